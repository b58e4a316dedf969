/*
 * Builds and runs the editing screen of one receivable title: the constructor creates the controls
 * and the queries of the tabs, and FormShow loads them and locks the fields according to state,
 * origin, rights and configuration. The title row is not held here but is the current row of the
 * list's main query, reached through Titulo(), so the list must be open first. Leaving a lookup
 * edit validates its code and copies the description into that row, and the search buttons end in
 * the same exits. Instructions, comments and observations have cached queries of their own;
 * observations are written in the title's transaction, and a saved instruction makes the title be
 * read again. In ModoDevolucao() with a transaction already open, the saves of the title and its
 * observations join it and leave the commit to its owner.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include <memory>
#include <string>
#include <vector>

#include "finance/U_GerarParcelasContasReceber.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/db/SaveStep.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Titulo_Receber_Novo_Detalhe* F_Titulo_Receber_Novo_Detalhe = nullptr;

namespace {

// Receipts of one title, gathered from five sources: bank receipts, cheque receipts, invoice
// receipts, invoice receipts still waiting for approval (SITUACAO 'P'), and the settlement
// recorded on the title itself. The last one appears when none of the three stored receipt tables
// has a row for the title, so a settlement is not listed twice. Column names come from the first
// SELECT, therefore a column added there must be added at the same position, with the same type,
// in the other four. ORDER BY 1, 7 sorts by DATA and then BANCO.
const char* const kBaixa = R"(SELECT R.DATA, NVL(M.DATA, R.DATA) DATA_LIQUIDACAO, R.CODIGO_TIPO_BAIXA TIPO_BAIXA,
       SUBSTR(TB.DESCRICAO, 1, 30) DESCRICAO_BAIXA, SUBSTR(M.CODIGO_ESPECIE_MOVIMENTO, 1, 3) ESPECIE,
       SUBSTR(NVL(M.DOCUMENTO, '0'), 1, 40) DOCUMENTO, NVL(AG.CODIGO_BANCO, 0) BANCO, AG.CODIGO_AGENCIA AGENCIA,
       NVL(CC.NUMERO_CONTA, '0') CONTA, 'Aprovação' SITUACAO,
       TO_NUMBER(NULL) ID_TRANSACAO_LIQUIDACAO,
       SUBSTR(IR.CIFRA, 1, 3) CIFRA, R.VALOR_BRUTO VALOR, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0) ACRESCIMOS,
       NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0) DESCONTOS, R.VALOR_LIQUIDO, R.VALOR_COTACAO, R.USUARIO,
       R.DATA_CRIACAO, NULL NUMERO_COMPROVANTE_RETENCAO, NULL DATA_PAGAMENTO, NULL NUMERO_FATURA, NULL OBSERVACAO
  FROM ZELOR_FIN.RECEBIMENTO_TITULO R, ZELOR_FIN.TIPO_BAIXA TB, ZELOR_FIN.MOVIMENTO_BANCARIO M,
       ZELOR_FIN.CONTA_CORRENTE CC, ZELOR_FIN.AGENCIA AG, ZELOR_FIN.INDICE IR
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
   AND TB.CODIGO_TIPO_BAIXA(+) = R.CODIGO_TIPO_BAIXA
   AND M.SEQUENCIAL_MOVIMENTO_BANCARIO(+) = R.SEQUENCIAL_MOVIMENTO_BANCARIO
   AND CC.SEQUENCIAL_CONTA_CORRENTE(+) = M.SEQUENCIAL_CONTA_CORRENTE
   AND AG.SEQUENCIAL_AGENCIA(+) = CC.SEQUENCIAL_AGENCIA
   AND IR.CODIGO_INDICE(+) = R.MOEDA_RECEBIMENTO
UNION ALL
SELECT R.DATA, NULL, R.CODIGO_TIPO_BAIXA, SUBSTR(TB.DESCRICAO, 1, 30), 'PRE', SUBSTR(TO_CHAR(CH.NUMERO_CHEQUE), 1, 40),
       NVL(CH.CODIGO_BANCO, 0), CH.CODIGO_AGENCIA, NVL(TO_CHAR(CH.NUMERO_CONTA), '0'), 'Aprovação',
       TO_NUMBER(NULL),
       SUBSTR(IR.CIFRA, 1, 3), R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0),
       NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0), R.VALOR_LIQUIDO, R.VALOR_COTACAO, R.USUARIO, R.DATA_CRIACAO,
       NULL, NULL, NULL, NULL
  FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R, ZELOR_FIN.TIPO_BAIXA TB, ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE L,
       ZELOR_FIN.CHEQUE_PRE CH, ZELOR_FIN.INDICE IR
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
   AND TB.CODIGO_TIPO_BAIXA(+) = R.CODIGO_TIPO_BAIXA
   AND L.ID_RECEBIMENTO_TITULO_CHEQUE(+) = R.ID_RECEBIMENTO_TITULO_CHEQUE
   AND CH.SEQUENCIAL_CHEQUE_PRE(+) = L.SEQUENCIAL_CHEQUE_PRE
   AND IR.CODIGO_INDICE(+) = R.MOEDA_RECEBIMENTO
UNION ALL
SELECT R.DATA, NULL, R.CODIGO_TIPO_BAIXA, SUBSTR(TB.DESCRICAO, 1, 30), 'FAT', SUBSTR(T.NUMERO_TITULO, 1, 40), 0, NULL, '0',
       'Aprovação', TO_NUMBER(NULL),
       SUBSTR((SELECT MAX(I.CIFRA) FROM ZELOR.CONFIG_ZELOR CF, ZELOR_FIN.INDICE I
                WHERE I.CODIGO_INDICE = CASE WHEN T.CODIGO_INDICE IN (CF.MOEDA_ESTRANGEIRA1, CF.MOEDA_ESTRANGEIRA2)
                                             THEN T.CODIGO_INDICE ELSE CF.MOEDA_NACIONAL END), 1, 3),
       R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0), NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0),
       R.VALOR_LIQUIDO, R.VALOR_COTACAO, R.USUARIO, R.DATA_CRIACAO, R.NUMERO_COMPROVANTE_RETENCAO, R.DATA_PAGAMENTO,
       R.NUMERO_FATURA, SUBSTR(R.OBSERVACAO, 1, 240)
  FROM ZELOR_FIN.RECEBIMENTO_FATURA R, ZELOR_FIN.TIPO_BAIXA TB, ZELOR_FIN.TITULO_RECEBER T
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
   AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
   AND TB.CODIGO_TIPO_BAIXA(+) = R.CODIGO_TIPO_BAIXA
UNION ALL
SELECT R.DATA, NULL, R.CODIGO_TIPO_BAIXA, SUBSTR(TB.DESCRICAO, 1, 30), 'FAT', SUBSTR(T.NUMERO_TITULO, 1, 40), 0, NULL, '0',
       'Aguardando Aprovação', TO_NUMBER(NULL),
       SUBSTR((SELECT MAX(I.CIFRA) FROM ZELOR.CONFIG_ZELOR CF, ZELOR_FIN.INDICE I
                WHERE I.CODIGO_INDICE = CASE WHEN T.CODIGO_INDICE IN (CF.MOEDA_ESTRANGEIRA1, CF.MOEDA_ESTRANGEIRA2)
                                             THEN T.CODIGO_INDICE ELSE CF.MOEDA_NACIONAL END), 1, 3),
       R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0), NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0),
       R.VALOR_LIQUIDO, R.VALOR_COTACAO, R.USUARIO, R.DATA_CRIACAO, R.NUMERO_COMPROVANTE_RETENCAO, R.DATA_PAGAMENTO,
       R.NUMERO_FATURA, SUBSTR(R.OBSERVACAO, 1, 240)
  FROM ZELOR_GER.RECEBIMENTO_FATURA_WF R, ZELOR_FIN.TIPO_BAIXA TB, ZELOR_FIN.TITULO_RECEBER T
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
   AND R.SITUACAO = 'P'
   AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
   AND TB.CODIGO_TIPO_BAIXA(+) = R.CODIGO_TIPO_BAIXA
UNION ALL
SELECT T.DATA_BAIXA, NULL, T.CODIGO_TIPO_BAIXA, SUBSTR(TB.DESCRICAO, 1, 30), 'BAI', SUBSTR(T.NUMERO_TITULO, 1, 40), 0, NULL,
       '0', 'Aprovação', TO_NUMBER(NULL),
       SUBSTR(I.CIFRA, 1, 3), T.VALOR, 0, 0, T.VALOR_RECEBIDO, 0, T.USUARIO_BAIXA, T.DATA_CRIACAO, NULL, NULL, NULL, NULL
  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.TIPO_BAIXA TB, ZELOR_FIN.INDICE I
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
   AND T.DATA_BAIXA IS NOT NULL
   AND TB.CODIGO_TIPO_BAIXA(+) = T.CODIGO_TIPO_BAIXA
   AND I.CODIGO_INDICE(+) = T.CODIGO_INDICE
   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_TITULO X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_FATURA X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
 ORDER BY 1, 7)";

// N national, E1/E2 the configured foreign currencies, I1/I2 the settled
// ones, D the title's own currency.
const char* const kResumo = R"(SELECT SUM(N) VALOR_LIQUIDO_N,
       CASE WHEN MAX(CONTA_MOEDA_INTERNACIONAL) <> 0 THEN SUM(I1)
            WHEN NVL(SUM(E1), 0) <> 0 THEN SUM(E1) ELSE SUM(I1) END VALOR_LIQUIDO_E1,
       CASE WHEN MAX(CONTA_MOEDA_INTERNACIONAL) <> 0 THEN SUM(I2)
            WHEN NVL(SUM(E2), 0) <> 0 THEN SUM(E2) ELSE SUM(I2) END VALOR_LIQUIDO_E2,
       SUM(D) VALOR_LIQUIDO_DOLAR
  FROM (SELECT DECODE(R.MOEDA_RECEBIMENTO, CF.MOEDA_NACIONAL, R.VALOR_LIQUIDO, 0) N,
               DECODE(R.MOEDA_RECEBIMENTO, CF.MOEDA_NACIONAL, R.VALOR_LIQUIDO, 0) D,
               DECODE(R.MOEDA_RECEBIMENTO, CF.MOEDA_ESTRANGEIRA1, R.VALOR_LIQUIDO, 0) E1,
               DECODE(R.MOEDA_RECEBIMENTO, CF.MOEDA_ESTRANGEIRA2, R.VALOR_LIQUIDO, 0) E2,
               DECODE(R.MOEDA_RECEBIMENTO, :MOEDA_INTERNACIONAL1, R.VALOR_LIQUIDO, 0) I1,
               DECODE(R.MOEDA_RECEBIMENTO, :MOEDA_INTERNACIONAL2, R.VALOR_LIQUIDO, 0) I2,
               NVL(CF.CONTA_MOEDA_INTERNACIONAL, 0) CONTA_MOEDA_INTERNACIONAL
          FROM ZELOR_FIN.RECEBIMENTO_TITULO R, ZELOR.CONFIG_ZELOR CF
         WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
        UNION ALL
        SELECT CASE WHEN NVL(R.MOEDA_RECEBIMENTO, -1) NOT IN (NVL(CF.MOEDA_ESTRANGEIRA1, -2), NVL(CF.MOEDA_ESTRANGEIRA2, -2))
                    THEN R.VALOR_LIQUIDO ELSE 0 END,
               CASE WHEN NVL(R.MOEDA_RECEBIMENTO, -1) NOT IN (NVL(CF.MOEDA_ESTRANGEIRA1, -2), NVL(CF.MOEDA_ESTRANGEIRA2, -2))
                    THEN R.VALOR_LIQUIDO ELSE 0 END,
               DECODE(R.MOEDA_RECEBIMENTO, CF.MOEDA_ESTRANGEIRA1, R.VALOR_LIQUIDO, 0),
               DECODE(R.MOEDA_RECEBIMENTO, CF.MOEDA_ESTRANGEIRA2, R.VALOR_LIQUIDO, 0), 0, 0,
               NVL(CF.CONTA_MOEDA_INTERNACIONAL, 0)
          FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R, ZELOR.CONFIG_ZELOR CF
         WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
        UNION ALL
        SELECT CASE WHEN NVL(T.CODIGO_INDICE, -1) <> NVL(CF.MOEDA_NACIONAL, -1)
                    THEN (SELECT SUM(ROUND(M.VALOR * M.TAXA_CONVERSAO, 2)) FROM ZELOR_FIN.MOVIMENTO_CONTRATO_CAMBIO M
                           WHERE M.SEQUENCIAL_RECEBIMENTO_FATURA = R.SEQUENCIAL_RECEBIMENTO_FATURA)
                    WHEN NVL(T.CODIGO_INDICE, -1) NOT IN (NVL(CF.MOEDA_ESTRANGEIRA1, -2), NVL(CF.MOEDA_ESTRANGEIRA2, -2))
                    THEN R.VALOR_LIQUIDO ELSE 0 END,
               CASE WHEN NVL(T.CODIGO_INDICE, -1) IN (NVL(CF.MOEDA_ESTRANGEIRA1, -2), NVL(CF.MOEDA_ESTRANGEIRA2, -2)) THEN 0
                    WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN R.VALOR_LIQUIDO
                    ELSE (SELECT SUM(M.VALOR) FROM ZELOR_FIN.MOVIMENTO_CONTRATO_CAMBIO M
                           WHERE M.SEQUENCIAL_RECEBIMENTO_FATURA = R.SEQUENCIAL_RECEBIMENTO_FATURA) END,
               DECODE(T.CODIGO_INDICE, CF.MOEDA_ESTRANGEIRA1, R.VALOR_LIQUIDO, 0),
               DECODE(T.CODIGO_INDICE, CF.MOEDA_ESTRANGEIRA2, R.VALOR_LIQUIDO, 0), 0, 0,
               NVL(CF.CONTA_MOEDA_INTERNACIONAL, 0)
          FROM ZELOR_FIN.RECEBIMENTO_FATURA R, ZELOR_FIN.TITULO_RECEBER T, ZELOR.CONFIG_ZELOR CF
         WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
           AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
           AND EXISTS (SELECT 1 FROM ZELOR_FIN.MOVIMENTO_CONTRATO_CAMBIO M
                        WHERE M.SEQUENCIAL_RECEBIMENTO_FATURA = R.SEQUENCIAL_RECEBIMENTO_FATURA)
        UNION ALL
        SELECT CASE WHEN NVL(T.CODIGO_INDICE, -1) NOT IN (NVL(CF.MOEDA_ESTRANGEIRA1, -2), NVL(CF.MOEDA_ESTRANGEIRA2, -2))
                    THEN R.VALOR_LIQUIDO ELSE 0 END,
               CASE WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN R.VALOR_LIQUIDO
                    ELSE R.VALOR_LIQUIDO / NULLIF(R.VALOR_COTACAO, 0) END,
               DECODE(T.CODIGO_INDICE, CF.MOEDA_ESTRANGEIRA1, R.VALOR_LIQUIDO, 0),
               DECODE(T.CODIGO_INDICE, CF.MOEDA_ESTRANGEIRA2, R.VALOR_LIQUIDO, 0), 0, 0,
               NVL(CF.CONTA_MOEDA_INTERNACIONAL, 0)
          FROM ZELOR_FIN.RECEBIMENTO_FATURA R, ZELOR_FIN.TITULO_RECEBER T, ZELOR.CONFIG_ZELOR CF
         WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
           AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
           AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.MOVIMENTO_CONTRATO_CAMBIO M
                            WHERE M.SEQUENCIAL_RECEBIMENTO_FATURA = R.SEQUENCIAL_RECEBIMENTO_FATURA))
HAVING COUNT(*) > 0)";

// The day's rate of the title's currency (the previous day's while the day
// is not quoted yet) and, for an export title, its exchange contracts: the
// rate they were closed at, what they settled and what is left open.
const char* const kCotacao = R"(SELECT D.COTACAO_HOJE, NVL(X.TAXA, D.COTACAO_HOJE) VALOR_CAMBIO,
       NVL(X.LIQUIDADO_CONVERSAO, 0) VALOR_LIQUIDADO_CONVERSAO, NVL(X.LIQUIDADO, 0) VALOR_LIQUIDADO,
       ROUND(NVL(:VALOR_LIQUIDO_E1, 0) * NVL(X.TAXA, D.COTACAO_HOJE), 2) VALOR_LIQE1_CONVERSAO,
       ROUND(NVL(:VALOR_LIQUIDO_E2, 0) * NVL(X.TAXA, D.COTACAO_HOJE), 2) VALOR_LIQE2_CONVERSAO,
       ROUND(GREATEST(NVL(:VALOR_TOTAL, :VALOR) - NVL(X.MOVIMENTADO, 0), 0) * D.COTACAO_HOJE, 2) VALOR_ABERTO_CONVERSAO
  FROM (SELECT CASE WHEN NVL(ZELOR_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE), 0) = 0
                    THEN ZELOR_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE - 1)
                    ELSE ZELOR_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END COTACAO_HOJE
          FROM DUAL) D,
       (SELECT SUM(M.VALOR * M.TAXA_CONVERSAO) / NULLIF(SUM(M.VALOR), 0) TAXA,
               SUM(ROUND(M.VALOR * M.TAXA_CONVERSAO, 2)) LIQUIDADO_CONVERSAO, SUM(M.VALOR) MOVIMENTADO,
               SUM(R.VALOR_LIQUIDO) LIQUIDADO
          FROM ZELOR_FIN.CONTRATO_CAMBIO C, ZELOR_FIN.MOVIMENTO_CONTRATO_CAMBIO M, ZELOR_FIN.RECEBIMENTO_FATURA R
         WHERE C.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
           AND M.ID_CONTRATO_CAMBIO = C.ID_CONTRATO_CAMBIO
           AND R.SEQUENCIAL_RECEBIMENTO_FATURA = M.SEQUENCIAL_RECEBIMENTO_FATURA) X)";

// Columns of one grid, with their captions.
struct Coluna {
  // Field name in the grid's dataset; it has to match a column or alias of that query's SELECT.
  const char* campo;
  // Caption shown to the user above the column.
  const char* titulo;
};
// Appends the columns in the order of the list, which is therefore the order on screen. Columns
// already in the grid are kept, so a second call on the same grid would add to them instead of
// replacing them.
void Colunas(TDBGrid* g, std::initializer_list<Coluna> cs) {
  for (const Coluna& c : cs) {
    TColumn* col = g->Columns().Add();
    col->SetFieldName(c.campo);
    col->Title().Caption = c.titulo;
  }
}

// A numeric configuration column, 0 when unset.
double NumeroConfiguracao(const char* Coluna) {
  // A null column gives 0, and text that is not a number gives 0 too through StrToFloatDef.
  // Callers thus cannot tell an unset option from one set to 0, and compare with the value that
  // switches the option on, such as 1.
  const Variant v = LeConfiguracao(Coluna);
  return v.IsNull() ? 0 : StrToFloatDef(VarToStr(v), 0);
}

// The test made before a handler writes a field of the title or of a list: both an edit and an
// insert count, a row merely being shown does not.
bool EmEdicao(const TDataSet& d) { return d.State() == dsEdit || d.State() == dsInsert; }

// Wraps a name in double quotes for message texts. Quotes inside the text are not doubled, so the
// result is for display and not for building a statement.
std::string Aspas(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Creates the controls and queries but opens no query: FormShow and PageControl1Change do that
// once a title is known. DS_Titulo_Receber has to come first because the bound edits and texts
// take it as they are made. Handlers attached here may name members created further down, as the
// BeforeOpen of Q_Cotacao does with Q_Resumo, since they run when a query is opened and not while
// the form is being built.
TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Detalhes do Título a Receber");
  DS_Titulo_Receber = make<TDataSource>("DS_Titulo_Receber");
  b_parcela = make<TSpeedButton>("b_parcela").Parent(ToolBar1).Caption("G&erar Parcelas")
                  .Hint("Gera as parcelas do Título").OnClick(this, &TF_Titulo_Receber_Novo_Detalhe::b_parcelaClick);
  // Starts hidden, like the situation panel below; ConfiguraEnvioAprovacao decides whether the
  // title takes part in approval. The caption is more than a label: B_EnviarAprovacaoClick reads
  // it to know whether it is sending or returning the title.
  B_EnviarAprovacao = make<TSpeedButton>("B_EnviarAprovacao").Parent(ToolBar1).Caption("Enviar Aprovação")
                          .Hint("Enviar para Aprovação").Visible(false)
                          .OnClick(this, &TF_Titulo_Receber_Novo_Detalhe::B_EnviarAprovacaoClick);

  Panel_Dados = make<TPanel>("Panel_Dados").Align(alTop);
  pnlSituacaoAprovacao = make<TPanel>("pnlSituacaoAprovacao").Parent(Panel_Dados).Visible(false);
  Label36 = make<TLabel>("Label36").Parent(pnlSituacaoAprovacao).Caption("Aprovação");
  DBText_DESCRICAO_SITUACAO = make<TDBText>("DBText_DESCRICAO_SITUACAO").Parent(pnlSituacaoAprovacao)
                                  .DataSource(DS_Titulo_Receber).DataField("DESCRICAO_SITUACAO_APROVACAO");
  // These helpers tie a control to the title row by field name. Everything made with edit or texto
  // reads from DS_Titulo_Receber, so controls of other queries, such as those of the negotiation
  // tab, are made separately.
  auto edit = [&](const char* nome, const char* campo, TWinControl* pai) {
    return static_cast<TDBEdit*>(make<TDBEdit>(nome).Parent(pai).DataSource(DS_Titulo_Receber).DataField(campo));
  };
  auto texto = [&](const char* nome, const char* campo, TWinControl* pai) {
    return static_cast<TDBText*>(make<TDBText>(nome).Parent(pai).DataSource(DS_Titulo_Receber).DataField(campo));
  };
  // Takes the handler as a member pointer, so the click runs on this form and a handler with
  // another signature does not compile.
  auto botao = [&](const char* nome, TWinControl* pai, void (TF_Titulo_Receber_Novo_Detalhe::*m)(TObject*)) {
    return static_cast<TSpeedButton*>(make<TSpeedButton>(nome).Parent(pai).OnClick(this, m));
  };
  using D = TF_Titulo_Receber_Novo_Detalhe;
  DBEdit_Chave = edit("DBEdit_Chave", "CHAVE", Panel_Dados);
  DBEdit_Chave->SetReadOnly(true);
  DBEdit11 = edit("DBEdit11", "CODIGO_EMPRESA_LOCAL", Panel_Dados);
  b_Local = botao("b_Local", Panel_Dados, &D::b_LocalClick);
  texto("DBText_EmpresaLocal", "RAZAO_SOCIAL_EMPRESA_ORIGEM", Panel_Dados);
  DBEdit30 = edit("DBEdit30", "CODIGO_EMPRESA", Panel_Dados);
  b_empresa = botao("b_empresa", Panel_Dados, &D::b_empresaClick);
  texto("DBText_Empresa", "RAZAO_SOCIAL_EMPRESA", Panel_Dados);
  DBEdit12 = edit("DBEdit12", "CODIGO_ESPECIE", Panel_Dados);
  B_Especie = botao("B_Especie", Panel_Dados, &D::B_EspecieClick);
  texto("DBText_Especie", "DESCRICAO_ESPECIE_TITULO", Panel_Dados);
  DBEdit1 = edit("DBEdit1", "NUMERO_TITULO", Panel_Dados);
  DBEdit2 = edit("DBEdit2", "CODIGO_CLIENTE", Panel_Dados);
  b_cliente = botao("b_cliente", Panel_Dados, &D::b_clienteClick);
  texto("DBText_Cliente", "RAZAO_SOCIAL_CLIENTE", Panel_Dados);
  Label_CNPJ = make<TLabel>("Label_CNPJ").Parent(Panel_Dados).Caption("");
  DBEdit14 = edit("DBEdit14", "CODIGO_CLIENTE_EMITENTE", Panel_Dados);
  b_emitente = botao("b_emitente", Panel_Dados, &D::b_emitenteClick);
  texto("DBText_Emitente", "EMITENTE", Panel_Dados);
  DBEdit16 = edit("DBEdit16", "CODIGO_REPRESENTANTE", Panel_Dados);
  b_representante = botao("b_representante", Panel_Dados, &D::b_representanteClick);
  texto("DBText_Agente", "RAZAO_SOCIAL_REPRESENTANTE", Panel_Dados);
  Label_Empenho = make<TLabel>("Label_Empenho").Parent(Panel_Dados).Caption("Empenho");
  DBEdit3 = edit("DBEdit3", "CODIGO_EMPENHO", Panel_Dados);
  b_empenho = botao("b_empenho", Panel_Dados, &D::b_empenhoClick);
  texto("DBText_Empenho", "DESCRICAO_EMPENHO", Panel_Dados);
  // The four cost object controls start hidden. DBEdit30Exit shows them together when the
  // company's parameters have OBRIGATORIO_OBJETO_CUSTO equal to 1.
  Label_ObjetoCusto = make<TLabel>("Label_ObjetoCusto").Parent(Panel_Dados).Caption("Objeto Custo").Visible(false);
  DBEdit15 = edit("DBEdit15", "CODIGO_OBJETO_CUSTO", Panel_Dados);
  DBEdit15->SetVisible(false);
  b_objeto_custo = make<TSpeedButton>("b_objeto_custo").Parent(Panel_Dados).Visible(false)
                       .OnClick(this, &D::b_objeto_custoClick);
  DBText_ObjetoCusto = texto("DBText_ObjetoCusto", "DESCRICAO_OBJETO_CUSTO", Panel_Dados);
  DBText_ObjetoCusto->SetVisible(false);
  DBEdit8 = edit("DBEdit8", "ID_ESPECIE_COBRANCA", Panel_Dados);
  b_Especie_Cobranca = botao("b_Especie_Cobranca", Panel_Dados, &D::b_Especie_CobrancaClick);
  texto("DBText_EspecieCobranca", "DESCRICAO_ESPECIE_COBRANCA", Panel_Dados);
  DBEdit27 = edit("DBEdit27", "CODIGO_BANCO", Panel_Dados);
  b_banco = botao("b_banco", Panel_Dados, &D::b_bancoClick);
  texto("DBText_Banco", "NOME_BANCO", Panel_Dados);
  Label_ContaCorrente = make<TLabel>("Label_ContaCorrente").Parent(Panel_Dados).Caption("Conta Corrente");
  DBEdit17 = edit("DBEdit17", "NUMERO_CONTA", Panel_Dados);
  b_conta_corrente = botao("b_conta_corrente", Panel_Dados, &D::b_conta_correnteClick);
  DBText_NomeContaCorrente = texto("DBText_NomeContaCorrente", "NOME_CONTA_CORRENTE", Panel_Dados);
  DBRadioGroup1 = make<TDBRadioGroup>("DBRadioGroup1").Parent(Panel_Dados).Caption("Origem")
                      .DataSource(DS_Titulo_Receber).DataField("ORIGEM");
  // The change handler hangs on the click event and also runs when a row is merely shown, so it
  // has to tell a choice of the user from a display by itself.
  DBRadioGroup1->OnClick = ui::Bind(this, &D::DBRadioGroup1Change);
  DBText_UsuarioCriacao = texto("DBText_UsuarioCriacao", "USUARIO_CRIACAO", Panel_Dados);
  DBText_UsuarioAprovacao = texto("DBText_UsuarioAprovacao", "USUARIO_APROVA", Panel_Dados);
  // Holds the account originally chosen when the title was moved to a correspondent bank; FormShow
  // shows it when SEQ_CONTA_CORRESPONDENTE is filled.
  Panel8 = make<TPanel>("Panel8").Parent(Panel_Dados).Visible(false);
  DBEdit_BancoCorrespondente = edit("DBEdit_BancoCorrespondente", "BANCO_CORRESPONDENTE", Panel8);
  DBEdit_ContaCorrespondente = edit("DBEdit_ContaCorrespondente", "NUMERO_CONTA_CORRES", Panel8);
  for (TDBEdit* e : {DBEdit_BancoCorrespondente, DBEdit_ContaCorrespondente}) e->SetReadOnly(true);

  // The exits validate a typed code and bring its description. The search buttons write the picked
  // code into the same field and then call the same exit, so a picked code goes through the same
  // checks as a typed one.
  DBEdit2->OnExit = ui::Bind(this, &D::DBEdit2Exit);
  DBEdit3->OnExit = ui::Bind(this, &D::DBEdit3Exit);
  DBEdit16->OnExit = ui::Bind(this, &D::DBEdit16Exit);
  DBEdit30->OnExit = ui::Bind(this, &D::DBEdit30Exit);
  DBEdit12->OnExit = ui::Bind(this, &D::DBEdit12Exit);
  DBEdit8->OnExit = ui::Bind(this, &D::DBEdit8Exit);
  // Enter and exit work as a pair here: the enter notes the bank before the change, and the exit
  // compares with it to decide whether the bank's default account has to replace the current one.
  DBEdit27->OnEnter = ui::Bind(this, &D::DBEdit27Enter);
  DBEdit27->OnExit = ui::Bind(this, &D::DBEdit27Exit);
  DBEdit11->OnExit = ui::Bind(this, &D::DBEdit11Exit);
  DBEdit14->OnExit = ui::Bind(this, &D::DBEdit14Exit);
  DBEdit15->OnExit = ui::Bind(this, &D::DBEdit15Exit);
  // A change marks the account number as unresolved, and the exit turns it into the key of the
  // account. Without the mark each pass through the edit would repeat the lookup.
  DBEdit17->OnChange = ui::Bind(this, &D::DBEdit17Change);
  DBEdit17->OnExit = ui::Bind(this, &D::DBEdit17Exit);

  // F3 in a lookup edit runs its search while the button is enabled.
  for (auto [e, b] : std::initializer_list<std::pair<TDBEdit*, TSpeedButton*>>{
           {DBEdit11, b_Local}, {DBEdit30, b_empresa}, {DBEdit12, B_Especie}, {DBEdit2, b_cliente},
           {DBEdit14, b_emitente}, {DBEdit16, b_representante}, {DBEdit3, b_empenho}, {DBEdit15, b_objeto_custo},
           {DBEdit8, b_Especie_Cobranca}, {DBEdit27, b_banco}, {DBEdit17, b_conta_corrente}})
    PesquisaComF3(e, b);

  // The change event loads the data of the chosen tab, so queries such as those of the conversion,
  // Serasa and commission tabs cost nothing until their tab is opened.
  PageControl1 = make<TPageControl>("PageControl1").Align(alClient).OnChange(this, &D::PageControl1Change);
  auto aba = [&](const char* nome, const char* titulo) {
    return static_cast<TTabSheet*>(make<TTabSheet>(nome).PageControl(PageControl1).Caption(titulo));
  };
  TabSheet1 = aba("TabSheet1", "Documento");
  TabSheet5 = aba("TabSheet5", "Instruções");
  TabBoleto = aba("TabBoleto", "Boleto");
  TabSheet4 = aba("TabSheet4", "Negociação");
  TabSheet2 = aba("TabSheet2", "Histórico Recebimento");
  TabConversao = aba("TabConversao", "Conversão");
  TabSerasa = aba("TabSerasa", "Serasa/PEFIN");
  TabSheet7 = aba("TabSheet7", "Lucros e Perdas");
  TabSheet3 = aba("TabSheet3", "Observações");
  TabSheet6 = aba("TabSheet6", "Comentários");
  TabSheet8 = aba("TabSheet8", "Comissão");
  TabSheet9 = aba("TabSheet9", "Hist. Cancelamento Baixa");

  // "Documento"
  Label_Emissao = make<TLabel>("Label_Emissao").Parent(TabSheet1).Caption("Emissão");
  DBEdit_Emissao = edit("DBEdit_Emissao", "DATA_EMISSAO", TabSheet1);
  DBEdit_VencimentoOriginal = edit("DBEdit_VencimentoOriginal", "DATA_VENCIMENTO_ORIGINAL", TabSheet1);
  DBEdit_Vencimento = edit("DBEdit_Vencimento", "DATA_VENCIMENTO", TabSheet1);
  DBEdit_Valor = edit("DBEdit_Valor", "VALOR", TabSheet1);
  DBEdit_Multa = edit("DBEdit_Multa", "MULTA", TabSheet1);
  DBEdit_Mora = edit("DBEdit_Mora", "MORA_DIARIA", TabSheet1);
  DBEdit_Desconto = edit("DBEdit_Desconto", "DESCONTO", TabSheet1);
  DBEdit_DataDesconto = edit("DBEdit_DataDesconto", "DATA_DESCONTO", TabSheet1);
  DBEdit_Abatimento = edit("DBEdit_Abatimento", "ABATIMENTO", TabSheet1);
  DBEdit_Abatimento->SetReadOnly(true);
  DBEdit_Despesas = edit("DBEdit_Despesas", "DESPESAS", TabSheet1);
  DBEdit_NumeroTituloBanco = edit("DBEdit_NumeroTituloBanco", "NUMERO_TITULO_BANCO", TabSheet1);
  DBEdit_NumeroTituloBanco->SetEnabled(false);
  DBEdit_Indice = edit("DBEdit_Indice", "CODIGO_INDICE", TabSheet1);
  b_indice = botao("b_indice", TabSheet1, &D::b_indiceClick);
  texto("DBText_Indice", "DESCRICAO_INDICE", TabSheet1);
  DBEdit_ValorAtualizado = edit("DBEdit_ValorAtualizado", "VALOR_ATUALIZADO", TabSheet1);
  DBEdit_Valor_Aberto = edit("DBEdit_Valor_Aberto", "VALOR_ABERTO", TabSheet1);
  DBEdit_Liquidacao = edit("DBEdit_Liquidacao", "DATA_BAIXA", TabSheet1);
  for (TDBEdit* e : {DBEdit_ValorAtualizado, DBEdit_Valor_Aberto, DBEdit_Liquidacao}) e->SetReadOnly(true);
  DBMemo_Observacao = static_cast<TDBMemo*>(
      make<TDBMemo>("DBMemo_Observacao").Parent(TabSheet1).DataSource(DS_Titulo_Receber).DataField("OBSERVACAO"));
  Label_CotacaoDia = make<TLabel>("Label_CotacaoDia").Parent(TabSheet1).Caption("Cotação Dia");
  DBText_CotacaoDia = texto("DBText_CotacaoDia", "COTACAO_DIA", TabSheet1);
  DBTextMoeda1 = texto("DBTextMoeda1", "CIFRA_MOEDA_NACIONAL", TabSheet1);
  DBTextMoeda2 = texto("DBTextMoeda2", "CIFRA_MOEDA_NACIONAL", TabSheet1);
  DBText_CotacaoEmissao = texto("DBText_CotacaoEmissao", "COTACAO_EMISSAO", TabSheet1);
  DBEdit_NotaSaida = edit("DBEdit_NotaSaida", "NOTA_SAIDA", TabSheet1);
  DBEdit_EspecieNota = edit("DBEdit_EspecieNota", "ESPECIE_NOTA", TabSheet1);
  DBEdit_SerieNota = edit("DBEdit_SerieNota", "SERIE_NOTA", TabSheet1);
  DBText_DataBaixaPerda = texto("DBText_DataBaixaPerda", "DATA_BAIXA_PERDA", TabSheet1);
  DBEdit_NossoNumeroCorrespondente = edit("DBEdit_NossoNumeroCorrespondente", "NOSSO_NUMERO_BCOCORRESPONDENTE", TabSheet1);
  for (TDBEdit* e : {DBEdit_NotaSaida, DBEdit_EspecieNota, DBEdit_SerieNota, DBEdit_NossoNumeroCorrespondente})
    e->SetReadOnly(true);
  DBEdit_DataFechamentoCambio = edit("DBEdit_DataFechamentoCambio", "DATA_FECHAMENTO_CAMBIO", TabSheet1);
  DBEdit_ValorFechamentoCambio = edit("DBEdit_ValorFechamentoCambio", "VALOR_FECHAMENTO_CAMBIO", TabSheet1);
  // The closing rate's exit is the discount's.
  DBEdit_ValorFechamentoCambio->OnExit = ui::Bind(this, &D::DBEdit_DescontoExit);
  DBEdit_VencimentoOriginal->OnExit = ui::Bind(this, &D::DBEdit_VencimentoOriginalExit);
  DBEdit_Valor->OnExit = ui::Bind(this, &D::DBEdit_ValorExit);
  DBEdit_Desconto->OnEnter = ui::Bind(this, &D::DBEdit_DescontoEnter);
  DBEdit_Desconto->OnExit = ui::Bind(this, &D::DBEdit_DescontoExit);
  DBEdit_Indice->OnExit = ui::Bind(this, &D::DBEdit_IndiceExit);
  // Rates and converted amounts of the title. TAXA is the average of the contract rates weighted
  // by amount: 100 at 5.00 and 300 at 5.40 give (500 + 1620) / 400 = 5.30. The open value is the
  // total less what the contracts moved, not below zero, at the day's rate: a total of 1000 with
  // 400 moved at a rate of 5 gives 3000.00. Without contracts TAXA is null and the day's rate
  // takes its place.
  Q_Cotacao = make<TQuery>("Q_Cotacao").Database("Data_Base").Sql(kCotacao);
  // The parameters are bound at every opening from the row as it stands, unsaved values included.
  // A caller therefore refreshes the rates by closing and opening the query, as DBEdit_ValorExit
  // does.
  Q_Cotacao->BeforeOpen = [this](TDataSet&) {
    TQuery& t = Titulo();
    // Despite its name, HOJE is the issue date of the title; the server's date stands in while
    // there is none. DateOf removes the time of day, since the statement also asks for the day
    // before with HOJE - 1.
    Q_Cotacao->ParamByName("HOJE").SetAsDateTime(
        DateOf(t.FieldByName("DATA_EMISSAO").IsNull() ? DataServidor() : t.FieldByName("DATA_EMISSAO").AsDateTime()));
    for (const char* c : {"VALOR", "CODIGO_INDICE", "SEQUENCIAL_TITULO_RECEBER"})
      Q_Cotacao->ParamByName(c).SetValue(t.FieldByName(c).Value());
    // The settled foreign totals come from the summary query. While it is closed or has no row an
    // empty Variant is bound, for which the statement has its NVL to 0.
    for (const char* c : {"VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2"})
      Q_Cotacao->ParamByName(c).SetValue(Q_Resumo->Active() && !Q_Resumo->IsEmpty() ? Q_Resumo->FieldByName(c).Value()
                                                                                   : Variant());
    // For a title without a converted total the statement falls back to VALOR through
    // NVL(:VALOR_TOTAL, :VALOR).
    Q_Cotacao->ParamByName("VALOR_TOTAL").SetValue(t.FieldByName("VALOR_TOTAL_CONVERTIDO").Value());
  };
  // FindField gives null for a column the statement does not return, so a column removed from the
  // SELECT loses its format instead of stopping the opening.
  Q_Cotacao->AfterOpen = [](TDataSet& d) {
    for (const char* f : {"VALOR_CAMBIO", "COTACAO_HOJE", "VALOR_LIQUIDADO_CONVERSAO", "VALOR_LIQUIDADO",
                          "VALOR_LIQE1_CONVERSAO", "VALOR_LIQE2_CONVERSAO", "VALOR_ABERTO_CONVERSAO"})
      if (TField* x = d.FindField(f)) x->DisplayFormat = ",0.00";
  };
  DS_Conversao = make<TDataSource>("DS_Conversao").DataSet(Q_Cotacao);

  // "Lucros e Perdas": the indexes offered are every index.
  DBEdit_DataLucroPerda = edit("DBEdit_DataLucroPerda", "DATA_LUCRO_PERDA", TabSheet7);
  Q_IndiceLucroPerda = make<TQuery>("Q_IndiceLucroPerda").Database("Data_Base").Sql(
      "SELECT CODIGO_INDICE, DESCRICAO FROM ZELOR_FIN.INDICE ORDER BY DESCRICAO");
  DS_IndiceLucroPerda = make<TDataSource>("DS_IndiceLucroPerda").DataSet(Q_IndiceLucroPerda);
  DBLookupComboBox_IndiceLucroPerda = static_cast<TDBLookupComboBox*>(make<TDBLookupComboBox>("DBLookupComboBox_IndiceLucroPerda")
                                          .Parent(TabSheet7).DataSource(DS_Titulo_Receber).DataField("CODIGO_INDICE_LUCRO_PERDA"));
  // The combo lists descriptions and stores the code: the key field is what goes into
  // CODIGO_INDICE_LUCRO_PERDA.
  DBLookupComboBox_IndiceLucroPerda->SetListSource(DS_IndiceLucroPerda);
  DBLookupComboBox_IndiceLucroPerda->SetKeyField("CODIGO_INDICE");
  DBLookupComboBox_IndiceLucroPerda->SetListField("DESCRICAO");
  // Leaving the combo computes VALOR_LUCRO_PERDA for the chosen index.
  DBLookupComboBox_IndiceLucroPerda->OnExit = ui::Bind(this, &D::DBLookupComboBox_IndiceLucroPerdaExit);
  DBEdit_ValorLucroPerda = edit("DBEdit_ValorLucroPerda", "VALOR_LUCRO_PERDA", TabSheet7);

  // "Histórico Recebimento"
  Q_Baixa = make<TQuery>("Q_Baixa").Database("Data_Base").Sql(kBaixa);
  DS_Baixa = make<TDataSource>("DS_Baixa").DataSet(Q_Baixa);
  DBGrid1 = make<TDBGrid>("DBGrid1").Parent(TabSheet2).Align(alClient).DataSource(DS_Baixa).ReadOnly(true);
  // Header clicks go through OrdenaAba, which declines to sort while the query has rows not yet
  // written.
  DBGrid1->OnTitleClick = [this](TColumn* c) { OrdenaAba(DBGrid1, c); };
  Colunas(DBGrid1, {{"DATA", "Recebimento"}, {"DATA_LIQUIDACAO", "Crédito Conta"}, {"TIPO_BAIXA", "Tipo Baixa"},
                    {"DESCRICAO_BAIXA", "Descrição"}, {"ESPECIE", "Espécie"}, {"DOCUMENTO", "Documento"},
                    {"BANCO", "Banco"}, {"AGENCIA", "Agência"}, {"CONTA", "Conta"}, {"SITUACAO", "Situação"},
                    {"ID_TRANSACAO_LIQUIDACAO", "Código Transação"}, {"CIFRA", "Moeda"}, {"VALOR", "Valor"},
                    {"ACRESCIMOS", "Acréscimos"}, {"DESCONTOS", "Descontos"}, {"VALOR_LIQUIDO", "Valor Líquido"},
                    {"VALOR_COTACAO", "Cotação"}, {"USUARIO", "Usuário"}, {"DATA_CRIACAO", "Data Criação"},
                    {"NUMERO_COMPROVANTE_RETENCAO", "Comprov. Retenção"}, {"DATA_PAGAMENTO", "Data Pagto"},
                    {"NUMERO_FATURA", "Fatura"}, {"OBSERVACAO", "Observação"}});
  Q_Baixa->AfterOpen = [](TDataSet& d) {
    for (const char* f : {"VALOR", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"})
      if (TField* x = d.FindField(f)) x->DisplayFormat = "##,###,##0.00";
  };
  // Settled totals by currency. Its two international currency parameters come from Q_ConfigZelor,
  // so that query has to be opened before this one. HAVING COUNT(*) > 0 makes a title with no
  // receipt return no row at all instead of one row of nulls, which is why the readers test
  // IsEmpty before taking a total.
  Q_Resumo = make<TQuery>("Q_Resumo").Database("Data_Base").Sql(kResumo);
  Q_Resumo->AfterOpen = [](TDataSet& d) {
    for (const char* f : {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_DOLAR"})
      if (TField* x = d.FindField(f)) x->DisplayFormat = ",0.00";
  };
  DS_Resumo = make<TDataSource>("DS_Resumo").DataSet(Q_Resumo);
  // The foreign currencies the title was settled in, by first bank movement.
  Q_ConfigZelor = make<TQuery>("Q_ConfigZelor").Database("Data_Base").Sql(R"(SELECT R.MOEDA_RECEBIMENTO, MIN(R.SEQUENCIAL_MOVIMENTO_BANCARIO) PRIMEIRO_MOVIMENTO,
       MAX(NVL(C.CONTA_MOEDA_INTERNACIONAL, 0)) CONTA_MOEDA_INTERNACIONAL
  FROM ZELOR_FIN.RECEBIMENTO_TITULO R, ZELOR.CONFIG_ZELOR C
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :CHAVE
   AND R.MOEDA_RECEBIMENTO <> C.MOEDA_NACIONAL
 GROUP BY R.MOEDA_RECEBIMENTO
 ORDER BY 2, 1)");
  // Holds the national, rate and foreign panels. ExibePaineisMoeda places them side by side or
  // leaves the national one alone, and LayoutResumo sets the height after counting the currency
  // rows.
  pnlResumo = make<TPanel>("pnlResumo").Parent(TabSheet2).Align(alBottom);
  pMoedaNacional = make<TPanel>("pMoedaNacional").Parent(pnlResumo);
  pCotacao = make<TPanel>("pCotacao").Parent(pnlResumo);
  pMoedaEstrangeira = make<TPanel>("pMoedaEstrangeira").Parent(pnlResumo);
  lbMoedaNacional = make<TLabel>("lbMoedaNacional").Parent(pMoedaNacional).Caption("Moeda Nacional");
  LbNacional = make<TLabel>("LbNacional").Parent(pMoedaNacional).Caption("Liquidado");
  LbEstrangeira1 = make<TLabel>("LbEstrangeira1").Parent(pMoedaNacional).Caption("Liquidado");
  LbEstrangeira2 = make<TLabel>("LbEstrangeira2").Parent(pMoedaNacional).Caption("Liquidado");
  LbEmAberto = make<TLabel>("LbEmAberto").Parent(pMoedaNacional).Caption("Em Aberto");
  lbMoedaEstrangeira = make<TLabel>("lbMoedaEstrangeira").Parent(pMoedaEstrangeira).Caption("");

  // "Negociação"
  Q_Bordero = make<TQuery>("Q_Bordero").Database("Data_Base").Sql(R"(SELECT B.SEQUENCIAL_BORDERO, B.DATA, B.CODIGO_BANCO, B.CODIGO_EMPRESA_COLIGADA,
       B.CODIGO_FACTORING, B.CODIGO_BANCO || ' ' || BC.NOME NOME_BANCO,
       ZELOR_FIN.CARTEIRA_ATUAL(:SEQUENCIAL_TITULO_RECEBER) || ' ' || CA.DESCRICAO CARTEIRA,
       (SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_BORDERO = B.SEQUENCIAL_BORDERO) QTD_TITULOS,
       CASE WHEN AG.SEQUENCIAL_AGENCIA IS NOT NULL THEN 'Agência: ' || AG.CODIGO_AGENCIA || ' ' || CC.NOME END CONTA_CORRENTE,
       CASE WHEN PF.ID_PRODUTO_FINANCEIRO IS NOT NULL THEN PF.ID_PRODUTO_FINANCEIRO || ' - ' || PF.DESCRICAO END PRODUTO_FINANCEIRO,
       TO_CHAR(B.CODIGO_FACTORING) FACTORING,
       NVL(B.TAXA, 0) TAXA, NVL(B.CUSTO_REGISTRO, 0) CUSTO_REGISTRO, 0 VALOR_TAXA_BANCO, NVL(B.VALOR_BRUTO, 0) VALOR_BRUTO,
       NVL(B.VALOR_JUROS, 0) VALOR_JUROS, NVL(B.VALOR_TARIFA, 0) VALOR_TARIFA, NVL(B.RECOMPRA, 0) RECOMPRA,
       NVL(B.OUTRAS_TAXAS, 0) OUTRAS_TAXAS, NVL(B.VALOR_LIQUIDO, 0) VALOR_LIQUIDO
  FROM ZELOR_FIN.BORDERO B, ZELOR_FIN.BANCO BC, ZELOR_FIN.CARTEIRA CA, ZELOR_FIN.CONTA_CORRENTE CC, ZELOR_FIN.AGENCIA AG,
       ZELOR_FIN.PRODUTO_FINANCEIRO PF
 WHERE B.SEQUENCIAL_BORDERO = :SEQUENCIAL
   AND BC.CODIGO_BANCO(+) = B.CODIGO_BANCO
   AND CC.SEQUENCIAL_CONTA_CORRENTE(+) = B.SEQUENCIAL_CONTA_CORRENTE
   AND AG.SEQUENCIAL_AGENCIA(+) = CC.SEQUENCIAL_AGENCIA
   AND PF.ID_PRODUTO_FINANCEIRO(+) = B.ID_PRODUTO_FINANCEIRO
   AND TO_CHAR(CA.CODIGO_CARTEIRA) = ZELOR_FIN.CARTEIRA_ATUAL(:SEQUENCIAL_TITULO_RECEBER))");
  DS_Bordero = make<TDataSource>("DS_Bordero").DataSet(Q_Bordero);
  // Both marks are cleared first, so that the choice of the title shown before does not stay. A
  // bordero of an affiliated company marks neither, and when a bank code and a factoring code are
  // both present the bank wins. The radio buttons are created below this line, which works because
  // the handler runs when the query opens.
  Q_Bordero->AfterOpen = [this](TDataSet& d) {
    for (const char* f : {"TAXA", "CUSTO_REGISTRO", "VALOR_TAXA_BANCO", "VALOR_BRUTO", "VALOR_JUROS", "VALOR_TARIFA",
                          "RECOMPRA", "OUTRAS_TAXAS", "VALOR_LIQUIDO"})
      if (TField* x = d.FindField(f)) x->DisplayFormat = "##,###,##0.00";
    rbBanco->SetChecked(false);
    rbFactoring->SetChecked(false);
    if (d.IsEmpty() || !d.FieldByName("CODIGO_EMPRESA_COLIGADA").IsNull()) return;
    if (!d.FieldByName("CODIGO_BANCO").IsNull()) rbBanco->SetChecked(true);
    else if (!d.FieldByName("CODIGO_FACTORING").IsNull()) rbFactoring->SetChecked(true);
  };
  // Shown for information and disabled; PageControl1Change sets it when the negotiation tab is
  // opened.
  cbRetornadoCarteira = make<TCheckBox>("cbRetornadoCarteira").Parent(TabSheet4)
                            .Caption("Título retornado para a Carteira de Cobrança").Enabled(false);
  rbFactoring = make<TRadioButton>("rbFactoring").Parent(TabSheet4).Caption("Factoring").Enabled(false);
  rbBanco = make<TRadioButton>("rbBanco").Parent(TabSheet4).Caption("Banco").Enabled(false);
  // Pairs of control name and bordero field. These texts read DS_Bordero instead of the title, so
  // they stay blank when the title belongs to no bordero.
  for (auto [nome, campo] : std::initializer_list<std::pair<const char*, const char*>>{
           {"DBText_Bordero", "SEQUENCIAL_BORDERO"}, {"DBText_DataBordero", "DATA"}, {"DBText_Carteira", "CARTEIRA"},
           {"DBText_QtdTitulos", "QTD_TITULOS"}, {"DBText_Factoring", "FACTORING"}, {"DBText_Taxa", "TAXA"},
           {"DBText_CustoRegistro", "CUSTO_REGISTRO"}, {"DBText_BancoBordero", "NOME_BANCO"},
           {"DBText_ContaBordero", "CONTA_CORRENTE"}, {"DBText_ProdutoFinanceiro", "PRODUTO_FINANCEIRO"},
           {"DBText_TaxaBanco", "VALOR_TAXA_BANCO"}, {"DBText_ValorBruto", "VALOR_BRUTO"}, {"DBText_Juros", "VALOR_JUROS"},
           {"DBText_Tarifa", "VALOR_TARIFA"}, {"DBText_Recompra", "RECOMPRA"}, {"DBText_OutrasTaxas", "OUTRAS_TAXAS"},
           {"DBText_ValorLiquido", "VALOR_LIQUIDO"}})
    make<TDBText>(nome).Parent(TabSheet4).DataSource(DS_Bordero).DataField(campo);

  // "Instruções"
  Q_Instrucao = make<TQuery>("Q_Instrucao").Database("Data_Base").Sql(R"(SELECT I.*, C.DESCRICAO, C.NECESSITA_APROVACAO, C.CAMPO_MODIFICACAO,
       I.USUARIO_CRIACAO USERNAME_CRIACAO, SUBSTR(I.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR
  FROM ZELOR_FIN.INSTRUCAO_TITULO I, ZELOR_FIN.INSTRUCAO_COBRANCA C
 WHERE I.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
   AND C.CODIGO_INSTRUCAO_COBRANCA(+) = I.CODIGO_INSTRUCAO_COBRANCA
 ORDER BY I.DATA_CRIACAO, I.SEQUENCIAL_INSTRUCAO_RECEBER)");
  // Changes stay in memory until ApplyUpdates sends them through the statements of Upd_Instrucao.
  // The SELECT joins two tables, so the statements spell out which columns of INSTRUCAO_TITULO are
  // written.
  Q_Instrucao->CachedUpdates = true;
  Upd_Instrucao = make<TUpdateSQL>("Upd_Instrucao");
  // USUARIO_CRIACAO is filled from the dataset's USERNAME field, which Q_InstrucaoAfterInsert
  // sets. Columns read from INSTRUCAO_COBRANCA, such as DESCRICAO, are not part of the insert.
  Upd_Instrucao->InsertSQL.SetText(R"(INSERT INTO ZELOR_FIN.INSTRUCAO_TITULO
  (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, USUARIO_CRIACAO,
   COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)
VALUES
  (:SEQUENCIAL_INSTRUCAO_RECEBER, :CODIGO_INSTRUCAO_COBRANCA, :SEQUENCIAL_TITULO_RECEBER, :DATA, :USUARIO, :USERNAME,
   :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO))");
  // Of a stored instruction only the observation is written back; a change to another field would
  // stay in memory and be lost at the next reading. The OLD_ parameter is the key as it was read.
  Upd_Instrucao->ModifySQL.SetText(R"(UPDATE ZELOR_FIN.INSTRUCAO_TITULO SET OBSERVACAO = :OBSERVACAO
 WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER)");
  Upd_Instrucao->DeleteSQL.SetText(R"(DELETE FROM ZELOR_FIN.INSTRUCAO_TITULO
 WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER)");
  Q_Instrucao->SetUpdateObject(Upd_Instrucao);
  // The events that follow hold the rules of an instruction: opening binds the title's key,
  // scrolling sets the buttons for the current row, inserting fills key, user and dates, and the
  // two Before events may refuse a save or a deletion.
  Q_Instrucao->BeforeOpen = [this](TDataSet& d) { Q_InstrucaoBeforeOpen(d); };
  Q_Instrucao->AfterOpen = [this](TDataSet& d) { Q_InstrucaoAfterOpen(d); };
  Q_Instrucao->AfterScroll = [this](TDataSet& d) { Q_InstrucaoAfterScroll(d); };
  Q_Instrucao->AfterInsert = [this](TDataSet& d) { Q_InstrucaoAfterInsert(d); };
  Q_Instrucao->BeforePost = [this](TDataSet& d) { Q_InstrucaoBeforePost(d); };
  Q_Instrucao->AfterPost = [this](TDataSet& d) { Q_InstrucaoAfterPost(d); };
  Q_Instrucao->BeforeDelete = [this](TDataSet& d) { Q_InstrucaoBeforeDelete(d); };
  // Without AutoEdit a bound control cannot put the row into edit just by being typed in; an edit
  // has to be started explicitly.
  DSQ_Instrucao_Titulo = make<TDataSource>("DSQ_Instrucao_Titulo").DataSet(Q_Instrucao).AutoEdit(false);
  DBGrid2 = make<TDBGrid>("DBGrid2").Parent(TabSheet5).Align(alClient).DataSource(DSQ_Instrucao_Titulo).ReadOnly(true)
                .Hint("Duplo clique para mostrar a observação");
  DBGrid2->OnTitleClick = [this](TColumn* c) { OrdenaAba(DBGrid2, c); };
  Colunas(DBGrid2, {{"SEQUENCIAL_INSTRUCAO_RECEBER", "Chave"}, {"DATA", "Data"}, {"USERNAME", "Usuário"},
                    {"CODIGO_INSTRUCAO_COBRANCA", "Instrução"}, {"DESCRICAO", "Descrição"},
                    {"COMPLEMENTO", "Complemento"}, {"OBSERVACAO_MOSTRAR", "Observação"},
                    {"NUMERO_REMESSA", "Remessa"}, {"SEQUENCIAL_RETORNO", "Retorno"},
                    {"DATA_REMESSA", "Data Remessa"}, {"DATA_RETORNO", "Data Retorno"},
                    {"USUARIO_VISTO", "Usuário Visto"}, {"DATA_VISTO", "Data Visto"},
                    {"USUARIO_APROVACAO", "Usuário Aprovação"}, {"DATA_APROVACAO", "Data Aprovação"},
                    {"DATA_CRIACAO", "Data Criação"}});
  // The grid shows the first 250 characters of the observation, so the double click opens the
  // whole text. It does nothing for a closed or empty list, for an instruction without text, or
  // while the viewing hook is not set.
  DBGrid2->OnDblClick = [this](TObject*) {
    if (Q_Instrucao->Active() && !Q_Instrucao->IsEmpty() && !Q_Instrucao->FieldByName("OBSERVACAO").AsString().empty() &&
        MostraObservacaoInstrucao)
      MostraObservacaoInstrucao(*this);
  };
  b_add_instrucao = botao("b_add_instrucao", TabSheet5, &D::b_add_instrucaoClick);
  b_add_instrucao->SetCaption("Adiciona");
  b_mod_Instrucao = botao("b_mod_Instrucao", TabSheet5, &D::b_mod_InstrucaoClick);
  b_mod_Instrucao->SetCaption("Modifica");
  b_del_instrucao = botao("b_del_instrucao", TabSheet5, &D::b_del_instrucaoClick);
  b_del_instrucao->SetCaption("Exclui");
  TPopupMenu* menuInstrucao = make<TPopupMenu>("PopupMenu3");
  // The menu items repeat the rule of their buttons: the shortcut does nothing while the button is
  // disabled, so the keyboard cannot reach an action the screen has turned off.
  Adiciona2 = make<TMenuItem>("Adiciona2").Menu(menuInstrucao).Caption("Adiciona").OnClick([this](TObject* s) {
    if (b_add_instrucao->Enabled()) b_add_instrucaoClick(s);
  });
  Exclui2 = make<TMenuItem>("Exclui2").Menu(menuInstrucao).Caption("Exclui").OnClick([this](TObject* s) {
    if (b_del_instrucao->Enabled()) b_del_instrucaoClick(s);
  });
  // Insert adds an instruction and Ctrl+Delete removes one; the combination keeps a plain Delete
  // from starting a deletion.
  Adiciona2->SetShortCut(VK_INSERT);
  Exclui2->SetShortCut(ShortCut(VK_DELETE, ssCtrl));
  DBGrid2->SetPopupMenu(menuInstrucao);

  // "Comentários"
  Q_Comentario = make<TQuery>("Q_Comentario").Database("Data_Base").Sql(R"(SELECT C.ID_COMENTARIO_TITULO_RECEBER, C.SEQUENCIAL_TITULO_RECEBER,
       C.DATA_OCORRENCIA, C.DATA_PROX_OCORRENCIA, C.COMENTARIO, SUBSTR(C.COMENTARIO, 1, 200) COMENTARIO_LISTA,
       C.USUARIO, C.ID_OCORRENCIA_TITULO_RECEBER, C.SEQUENCIAL_CHEQUE_PRE
  FROM ZELOR_FIN.COMENTARIO_TITULO_RECEBER C
 WHERE C.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 ORDER BY C.DATA_OCORRENCIA DESC, C.ID_COMENTARIO_TITULO_RECEBER DESC)");
  // Comments are cached like the instructions: the dialog edits the row in memory and the
  // statements below write it.
  Q_Comentario->CachedUpdates = true;
  Upd_Comentario = make<TUpdateSQL>("Upd_Comentario");
  Upd_Comentario->InsertSQL.SetText(R"(INSERT INTO ZELOR_FIN.COMENTARIO_TITULO_RECEBER
  (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, DATA_OCORRENCIA, DATA_PROX_OCORRENCIA, COMENTARIO, USUARIO,
   ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE)
VALUES
  (:ID_COMENTARIO_TITULO_RECEBER, :SEQUENCIAL_TITULO_RECEBER, :DATA_OCORRENCIA, :DATA_PROX_OCORRENCIA, :COMENTARIO, :USUARIO,
   :ID_OCORRENCIA_TITULO_RECEBER, :SEQUENCIAL_CHEQUE_PRE))");
  // Only the next follow-up date and the text can change after a comment is stored. Its author and
  // the date it occurred stay as inserted, and the rights to change or delete it depend on that
  // author.
  Upd_Comentario->ModifySQL.SetText(R"(UPDATE ZELOR_FIN.COMENTARIO_TITULO_RECEBER
   SET DATA_PROX_OCORRENCIA = :DATA_PROX_OCORRENCIA, COMENTARIO = :COMENTARIO
 WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER)");
  Upd_Comentario->DeleteSQL.SetText(R"(DELETE FROM ZELOR_FIN.COMENTARIO_TITULO_RECEBER
 WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER)");
  Q_Comentario->SetUpdateObject(Upd_Comentario);
  Q_Comentario->AfterInsert = [this](TDataSet& d) { Q_ComentarioAfterInsert(d); };
  DS_Comentario = make<TDataSource>("DS_Comentario").DataSet(Q_Comentario);
  DBGrid4 = make<TDBGrid>("DBGrid4").Parent(TabSheet6).Align(alClient).DataSource(DS_Comentario).ReadOnly(true)
                .Hint("Duplo clique para visualizar o comentário");
  Colunas(DBGrid4, {{"DATA_OCORRENCIA", "Data"}, {"COMENTARIO_LISTA", "Comentário"},
                    {"DATA_PROX_OCORRENCIA", "Próx. Acompanhamento"}, {"USUARIO", "Usuário"}});
  // The double click takes the same path as the change button, so opening another user's comment
  // this way meets the same refusal.
  DBGrid4->OnDblClick = [this](TObject* s) {
    if (Q_Comentario->Active() && !Q_Comentario->IsEmpty()) b_Mod_ComentarioClick(s);
  };
  b_add_adiciona = botao("b_add_adiciona", TabSheet6, &D::b_add_adicionaClick);
  b_add_adiciona->SetCaption("Adiciona");
  b_Mod_Comentario = botao("b_Mod_Comentario", TabSheet6, &D::b_Mod_ComentarioClick);
  b_Mod_Comentario->SetCaption("Modifica");
  b_Mod_Comentario->SetHint("O comentário só poderá ser alterado pelo mesmo usuário que criou.");
  b_exclui_comentario = botao("b_exclui_comentario", TabSheet6, &D::b_exclui_comentarioClick);
  b_exclui_comentario->SetCaption("Exclui");
  b_exclui_comentario->SetHint("A exclusão só será possível caso os paramêtros de venda estejam configurados.");
  // One row per company with the two deletion options, null read as 0, and the number of times the
  // current user is listed among the company's collection users. b_exclui_comentarioClick combines
  // the three.
  QParametroVenda = make<TQuery>("QParametroVenda").Database("Data_Base").Sql(R"(SELECT NVL(P.BO_PERMITE_USUARIO_EXCLUIR, 0) BO_PERMITE_USUARIO_EXCLUIR,
       NVL(P.BO_PERMITE_OUTROS_EXCLUIR, 0) BO_PERMITE_OUTROS_EXCLUIR,
       (SELECT COUNT(*) FROM ZELOR_VEN.PARAMETROS_USUARIO_COBRANCA U
         WHERE U.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND U.USUARIO = :USUARIO) USUARIO_COBRANCA
  FROM ZELOR_VEN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");

  // "Observações"
  Q_Observacao = make<TQuery>("Q_Observacao").Database("Data_Base").Sql(R"(SELECT O.ID_TITULO_RECEBER_OBSERVACAO, O.SEQUENCIAL_TITULO_RECEBER,
       O.OBSERVACAO1 DIA, O.OBSERVACAO2 N_NOTA, O.OBSERVACAO3 SERIE, O.OBSERVACAO4 VALOR
  FROM ZELOR_FIN.TITULO_RECEBER_OBSERVACAO O
 WHERE O.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
 ORDER BY O.ID_TITULO_RECEBER_OBSERVACAO)");
  // Lines typed in the grid wait in memory and are written with the title by B_GravaClick; a
  // deletion is the exception and is written at once.
  Q_Observacao->CachedUpdates = true;
  Upd_Observacao = make<TUpdateSQL>("Upd_Observacao");
  // The SELECT renames OBSERVACAO1 to OBSERVACAO4 as DIA, N_NOTA, SERIE and VALOR, and these
  // statements map them back. An alias changed in one place has to change in the statements and in
  // the grid's columns too.
  Upd_Observacao->InsertSQL.SetText(R"(INSERT INTO ZELOR_FIN.TITULO_RECEBER_OBSERVACAO
  (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4)
VALUES (:ID_TITULO_RECEBER_OBSERVACAO, :SEQUENCIAL_TITULO_RECEBER, :DIA, :N_NOTA, :SERIE, :VALOR))");
  Upd_Observacao->ModifySQL.SetText(R"(UPDATE ZELOR_FIN.TITULO_RECEBER_OBSERVACAO
   SET OBSERVACAO1 = :DIA, OBSERVACAO2 = :N_NOTA, OBSERVACAO3 = :SERIE, OBSERVACAO4 = :VALOR
 WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO)");
  Upd_Observacao->DeleteSQL.SetText(R"(DELETE FROM ZELOR_FIN.TITULO_RECEBER_OBSERVACAO
 WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO)");
  Q_Observacao->SetUpdateObject(Upd_Observacao);
  Q_Observacao->AfterInsert = [this](TDataSet& d) { Q_ObservacaoAfterInsert(d); };
  // After the post a line without day or value is removed again, which keeps unfinished lines out
  // of the table.
  Q_Observacao->AfterPost = [this](TDataSet& d) { Q_ObservacaoAfterPost(d); };
  Q_Observacao->AfterOpen = [](TDataSet& d) {
    if (TField* x = d.FindField("VALOR")) x->DisplayFormat = "##,###,##0.00";
  };
  DS_Observacao = make<TDataSource>("DS_Observacao").DataSet(Q_Observacao);
  // Typed in directly: unlike the other grids of this screen it is not set read only, as the
  // observations have no dialog of their own.
  DBGrid3 = make<TDBGrid>("DBGrid3").Parent(TabSheet3).Align(alClient).DataSource(DS_Observacao);
  DBGrid3->OnTitleClick = [this](TColumn* c) { OrdenaAba(DBGrid3, c); };
  Colunas(DBGrid3, {{"DIA", "Dia"}, {"N_NOTA", "Nota Nº"}, {"SERIE", "Série"}, {"VALOR", "Valor"}});
  b_add_pagar = botao("b_add_pagar", TabSheet3, &D::b_add_pagarClick);
  b_add_pagar->SetCaption("Adiciona");
  b_modifica_pagar = botao("b_modifica_pagar", TabSheet3, &D::b_modifica_pagarClick);
  b_modifica_pagar->SetCaption("Modifica");
  b_exclui_pagar = botao("b_exclui_pagar", TabSheet3, &D::b_exclui_pagarClick);
  b_exclui_pagar->SetCaption("Exclui");

  // "Boleto": the actions are the slip screens'; here only their enabling.
  pnlBoletoBotao = make<TPanel>("pnlBoletoBotao").Parent(TabBoleto).Align(alTop);
  auto boleto = [&](const char* nome, const char* titulo) {
    return static_cast<TSpeedButton*>(make<TSpeedButton>(nome).Parent(pnlBoletoBotao).Caption(titulo));
  };
  b_visualiza_boleto = boleto("b_visualiza_boleto", "Visualiza");
  b_envia_boleto = boleto("b_envia_boleto", "Envia");
  b_atualiza_boleto = boleto("b_atualiza_boleto", "Atualizar");
  b_substitui_boleto = boleto("b_substitui_boleto", "Substituir");
  b_complementar_boleto = boleto("b_complementar_boleto", "Complementar");

  // "Comissão" and "Hist. Cancelamento Baixa"
  Q_Comissao = make<TQuery>("Q_Comissao").Database("Data_Base").Sql(R"(SELECT V.*, R.RAZAO_SOCIAL
  FROM ZELOR_FIN.V_TITULO_CONTA_CORRENTE_AGENTE V, ZELOR_FIN.REPRESENTANTE R
 WHERE V.SEQUENCIAL_TITULO_RECEBER = :CHAVE
   AND R.CODIGO_REPRESENTANTE(+) = V.CODIGO_REPRESENTANTE)");
  Q_HistCancelamentoBaixa = make<TQuery>("Q_HistCancelamentoBaixa").Database("Data_Base").Sql(R"(SELECT V.*
  FROM ZELOR_FIN.V_CANCELAMENTO_TIT_RECEBER V
 WHERE V.SEQUENCIAL_TITULO_RECEBER = :CHAVE)");
  // Covers the commission tab with a list of titles when the commission went to others; outside
  // that case it is kept at height 0.
  Pnl_ComissaoConversao = make<TPanel>("Pnl_ComissaoConversao").Parent(TabSheet8)
                              .Caption("Comissão transferida para o(s) Título(s)");
  Lbl_TituloConversao = make<TLabel>("Lbl_TituloConversao").Parent(Pnl_ComissaoConversao).Caption("");
  // Titles created from this one by a conversion, leaving out the title itself. They are listed
  // when the settlement type of the origin has GERAR_ESTORNO_COMISSAO equal to 2; for other types
  // the query has no row and the panel stays closed.
  Q_Comissao_Transferida = make<TQuery>("Q_Comissao_Transferida").Database("Data_Base").Sql(R"(SELECT V.NUMERO_TITULO, V.SEQUENCIAL_TITULO_RECEBER
  FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I, ZELOR_FIN.V_TITULO_RECEBER V, ZELOR_FIN.TITULO_RECEBER O, ZELOR_FIN.TIPO_BAIXA B
 WHERE I.SEQUENCIAL_TITULO_ORIGEM = :P_SEQUENCIAL_TITULO_ORIGEM
   AND V.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO
   AND V.SEQUENCIAL_TITULO_RECEBER <> :P_SEQUENCIAL_TITULO_ORIGEM
   AND O.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM
   AND B.CODIGO_TIPO_BAIXA = O.CODIGO_TIPO_BAIXA
   AND B.GERAR_ESTORNO_COMISSAO = 2
 ORDER BY V.SEQUENCIAL_TITULO_RECEBER)");

  // "Conversão": the conversions the title is in, their origins (through the
  // key list 50) and the destinations of the last one.
  Q_Conversao = make<TQuery>("Q_Conversao").Database("Data_Base").Sql(R"(SELECT I.SEQUENCIAL_CONVERSAO
  FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I
 WHERE I.SEQUENCIAL_TITULO_ORIGEM = :P_SEQUENCIAL_TITULO_ORIGEM
UNION
SELECT I.SEQUENCIAL_CONVERSAO
  FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I
 WHERE I.SEQUENCIAL_TITULO_DESTINO = :P_SEQUENCIAL_TITULO_ORIGEM
 ORDER BY 1)");
  // The conversion numbers are not parameters: they are read from the rows of CLAUSULA_IN with key
  // 50, so PageControl1Change must fill that list before opening this query. DISTINCT keeps a
  // title that is the origin in several of those conversions from appearing more than once.
  Q_Origem = make<TQuery>("Q_Origem").Database("Data_Base").Sql(R"(SELECT DISTINCT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER CHAVE, X.DESCRICAO INDICE, E.CODIGO_ESPECIE,
       T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR
  FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I, ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO E, ZELOR_FIN.INDICE X
 WHERE I.SEQUENCIAL_CONVERSAO IN (SELECT C.NUMERO FROM ZELOR.CLAUSULA_IN C WHERE C.CHAVE = 50)
   AND T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM
   AND E.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO
   AND X.CODIGO_INDICE(+) = T.CODIGO_INDICE
 ORDER BY 1, 2)");
  // Takes a single conversion, the last one found for the title, where the origins are listed for
  // all of them.
  Q_Destino = make<TQuery>("Q_Destino").Database("Data_Base").Sql(R"(SELECT T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER CHAVE, X.DESCRICAO INDICE,
       E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR
  FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I, ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO E, ZELOR_FIN.INDICE X
 WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO
   AND T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO
   AND E.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO
   AND X.CODIGO_INDICE(+) = T.CODIGO_INDICE
 ORDER BY 3)");
  for (TQuery* q : {Q_Origem, Q_Destino})
    q->AfterOpen = [](TDataSet& d) {
      if (TField* x = d.FindField("VALOR")) x->DisplayFormat = ",0.00";
    };
  // Makes the data source of a query, named after the grid, and a read-only grid on it. The grid
  // is returned so that Colunas can be applied to it in the same statement.
  auto grade = [&](const char* nome, TQuery* q, TWinControl* pai) {
    TDataSource* ds = make<TDataSource>((std::string("DS_") + nome).c_str()).DataSet(q);
    return static_cast<TDBGrid*>(make<TDBGrid>(nome).Parent(pai).DataSource(ds).ReadOnly(true));
  };
  // "Serasa/PEFIN": the titles of the notice this title is in, and the slip
  // the notice generated.
  Q_OrigemSerasa = make<TQuery>("Q_OrigemSerasa").Database("Data_Base").Sql(R"(SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, X.DESCRICAO INDICE, E.CODIGO_ESPECIE, T.NUMERO_TITULO,
       T.DATA_VENCIMENTO, T.VALOR
  FROM ZELOR_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D, ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO E, ZELOR_FIN.INDICE X
 WHERE D.ID_SERASA_PEFIN_ITEM IN (SELECT P.ID_SERASA_PEFIN_ITEM FROM ZELOR_FIN.SERASA_PEFIN_ITEM_DOCUMENTO P
                                   WHERE P.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
                                     AND P.INDICADOR_TIPO_COMUNICADO = 'B')
   AND T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER
   AND E.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO
   AND X.CODIGO_INDICE(+) = T.CODIGO_INDICE
 ORDER BY T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER)");
  // The generated title and the header of the notice are outer joined, so a notice item appears
  // even before a title has been generated for it; its company is then blank.
  Q_BoletoSerasa = make<TQuery>("Q_BoletoSerasa").Database("Data_Base").Sql(R"(SELECT I.ID_SERASA_PEFIN_ITEM, I.DATA_EMISSAO, I.DATA_VENCIMENTO, I.VALOR_BOLETO, I.ID_ESPECIE_COBRANCA,
       I.SEQUENCIAL_TITULO_GERADO, I.NUMERO_TITULO, I.NUMERO_TITULO_BANCO, I.DATA_BASE, G.CODIGO_EMPRESA,
       N.DATA_FECHAMENTO, N.USUARIO_FECHAMENTO, N.NUMERO_REMESSA
  FROM ZELOR_FIN.SERASA_PEFIN_ITEM I, ZELOR_FIN.TITULO_RECEBER G, ZELOR_FIN.SERASA_PEFIN N
 WHERE I.ID_SERASA_PEFIN_ITEM IN (SELECT P.ID_SERASA_PEFIN_ITEM FROM ZELOR_FIN.SERASA_PEFIN_ITEM_DOCUMENTO P
                                   WHERE P.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
                                     AND P.INDICADOR_TIPO_COMUNICADO = 'B')
   AND G.SEQUENCIAL_TITULO_RECEBER(+) = I.SEQUENCIAL_TITULO_GERADO
   AND N.ID_SERASA_PEFIN(+) = I.ID_SERASA_PEFIN)");
  Q_OrigemSerasa->AfterOpen = [](TDataSet& d) {
    if (TField* x = d.FindField("VALOR")) x->DisplayFormat = ",0.00";
  };
  Q_BoletoSerasa->AfterOpen = [](TDataSet& d) {
    if (TField* x = d.FindField("VALOR_BOLETO")) x->DisplayFormat = ",0.00";
  };
  // Stays disabled until PageControl1Change finds a slip for this title in Q_BoletoSerasa.
  b_visualiza_boleto_serasa = make<TSpeedButton>("b_visualiza_boleto_serasa").Parent(TabSerasa).Caption("Visualiza")
                                  .Enabled(false);
  Colunas(grade("DBGridOrigemSerasa", Q_OrigemSerasa, TabSerasa),
          {{"CODIGO_EMPRESA", "Empresa"}, {"SEQUENCIAL_TITULO_RECEBER", "Chave"}, {"INDICE", "Índice"},
           {"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Número Título"}, {"DATA_VENCIMENTO", "Vencimento"},
           {"VALOR", "Valor"}});
  Colunas(grade("DBGridBoletoSerasa", Q_BoletoSerasa, TabSerasa),
          {{"CODIGO_EMPRESA", "Empresa"}, {"NUMERO_TITULO", "Número Título"}, {"NUMERO_TITULO_BANCO", "Número Título Banco"},
           {"DATA_EMISSAO", "Emissão"}, {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR_BOLETO", "Valor"}});
  Colunas(grade("DBGridOrigem", Q_Origem, TabConversao),
          {{"CODIGO_EMPRESA", "Empresa"}, {"CHAVE", "Chave"}, {"INDICE", "Índice"}, {"CODIGO_ESPECIE", "Espécie"},
           {"NUMERO_TITULO", "Número Título"}, {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR", "Valor"}});
  Colunas(grade("DBGridDestino", Q_Destino, TabConversao),
          {{"CODIGO_EMPRESA_LOCAL", "Local"}, {"CODIGO_EMPRESA", "Empresa"}, {"CHAVE", "Chave"}, {"INDICE", "Índice"},
           {"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Número Título"}, {"DATA_VENCIMENTO", "Vencimento"},
           {"VALOR", "Valor"}});
  // No column list is given for these two, as their statements select the columns of a view with
  // V.*.
  grade("DBGridComissao", Q_Comissao, TabSheet8);
  grade("DBGridHistCancelamento", Q_HistCancelamentoBaixa, TabSheet9);

  Q_Documento = make<TQuery>("Q_Documento").Database("Data_Base").Sql(R"(SELECT V.NUMERO_DOCUMENTO
  FROM ZELOR_FIN.V_RELACIONAMENTO_TITULO_RECEB V
 WHERE V.SEQUENCIAL_TITULO_RECEBER = :CHAVE)");
  // Opened once in FormShow for the title's company and then read by HabilitaCamposTitulo and
  // ConfiguraEnvioAprovacao, both of which test that it is active. Q_Parametro below is a
  // different query: it takes the whole row and is opened again whenever the company edit is left.
  Q_Parametros = make<TQuery>("Q_Parametros").Database("Data_Base").Sql(R"(SELECT P.CODIGO_ESPECIE_COBRANCA, P.JUROS_MORA, P.OBRIG_APROV_RECEBER_MANUAIS
  FROM ZELOR_FIN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
  Q_Parametro = make<TQuery>("Q_Parametro").Database("Data_Base").Sql(R"(SELECT P.*
  FROM ZELOR_FIN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
  Q_ParametrosVenda = make<TQuery>("Q_ParametrosVenda").Database("Data_Base").Sql(R"(SELECT P.DESCONTO_ABATIMENTO_BOLETO, P.CODIGO_INSTRUCAO_CANCELAMENTO
  FROM ZELOR_VEN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
  // Finds the ledger account by its number written as text, either in the title's company or in a
  // company of which it is a branch. It counts the cost objects linked to the account and returns
  // the highest code among them, which is the one and only object when the count is 1;
  // verifica_conta_contabil relies on exactly that case.
  Q_ContaContabil = make<TQuery>("Q_ContaContabil").Database("Data_Base").Sql(R"(SELECT C.CODIGO_CONTA_CONTABIL, NVL(C.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,
       (SELECT COUNT(*) FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L
         WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,
       (SELECT MAX(L.CODIGO_OBJETO_CUSTO) FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L
         WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) CODIGO_OBJETO_CUSTO,
       (SELECT MAX(O.DESCRICAO) FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L, ZELOR_GER.OBJETO_CUSTO O
         WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL
           AND O.CODIGO_OBJETO_CUSTO = L.CODIGO_OBJETO_CUSTO) DESCRICAO
  FROM ZELOR_FIS.CONTA_CONTABIL C
 WHERE C.CONTA = TO_CHAR(:CONTA)
   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))");

  // The field that gets the first focus; it is set here and again in FormShow just before the base
  // class shows the form.
  FirstTabField = DBEdit11;
  LigaDialogos();
  CriaAcoesBoleto();
}

// Sets the hooks through which the handlers open the other windows, with the mode as a letter: N
// inserts, A changes, E deletes. Each window is held by a unique_ptr and is destroyed when the
// hook returns. The handlers test a hook before calling it, so one that is not set leaves its
// button without effect.
void TF_Titulo_Receber_Novo_Detalhe::LigaDialogos() {
  using D = TF_Titulo_Receber_Novo_Detalhe;
  AbreDialogoInstrucao = [](D& ed, char modo) {
    std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Instrucao> d(
        new TF_Titulo_Receber_Novo_Detalhe_Instrucao(&ed, ed.DSQ_Instrucao_Titulo));
    // The window is made with plain new, so this step is run by hand before a record is handed to
    // it.
    d->AfterConstruction();
    // Every saved instruction may have changed the title: its row is read again in the same transaction.
    d->OnCommit = [&ed](bool exclusao) { ed.RecarregaTituloReceber(exclusao); };
    if (modo == 'N') d->NovoRegistro(ed.Q_Instrucao);
    else if (modo == 'A') d->AlteraRegistro(ed.Q_Instrucao);
    else if (modo == 'E') d->ExcluiRegistro(ed.Q_Instrucao);
  };
  // No OnCommit is given here, unlike the instruction dialog: a comment does not change the title,
  // so nothing has to be read again.
  AbreDialogoComentario = [](D& ed, char modo) {
    std::unique_ptr<TF_Acompanhamento_Titulo_Receber> d(new TF_Acompanhamento_Titulo_Receber(&ed, ed.DS_Comentario));
    d->AfterConstruction();
    if (modo == 'N') d->NovoRegistro(ed.Q_Comentario);
    else if (modo == 'A') d->AlteraRegistro(ed.Q_Comentario);
    else if (modo == 'E') d->ExcluiRegistro(ed.Q_Comentario, true, 0);
  };
  MostraObservacaoInstrucao = [](D& ed) {
    std::unique_ptr<TF_Titulo_Receber_Novo_Observacao_Instrucao> v(
        new TF_Titulo_Receber_Novo_Observacao_Instrucao(&ed, ed.DSQ_Instrucao_Titulo));
    v->AfterConstruction();
    // Set before the window is shown, so the text can be read but not changed from here.
    v->DBMemo1->SetReadOnly(true);
    v->ShowModal();
  };
  // Returns the key left in v_new_sequencial by the dialog; a 0 tells b_parcelaClick to stay on
  // the current title. The dialog starts from the original due date and the value of the row, with
  // one instalment and the second option of the term group chosen.
  AbreDialogoParcelas = [](D& ed) -> double {
    TQuery& t = *ed.MainTable;
    std::unique_ptr<TF_GerarParcelasContasReceber> d(
        ui::Create<TF_GerarParcelasContasReceber>(&ed, &F_GerarParcelasContasReceber));
    d->Label_Data_Inicial->SetCaption(DateToStr(t.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsDateTime()));
    d->Label_Valor_Parcela->SetCaption(FormatFloat("##,###,##0.00", t.FieldByName("VALOR").AsFloat()));
    d->Edit_Parcelas->SetText("1");
    d->RadioGroup_Prazo->SetItemIndex(1);
    d->ShowModal();
    return d->v_new_sequencial;
  };
}

// Fills the origin group with captions and stored letters in parallel. The positions matter, since
// the code tests the index and not the letter: 0 is Diversos, 1 Previsões, 2 Faturamento. New
// origins therefore belong after these three.
void TF_Titulo_Receber_Novo_Detalhe::FormCreate(TObject* Sender) {
  TF_DetailGrid2::FormCreate(Sender);
  // Captions and values are emptied together: the n-th caption stands for the n-th value, so the
  // two lists must keep the same length and order.
  DBRadioGroup1->Items()->Clear();
  DBRadioGroup1->Values()->Clear();
  std::vector<std::pair<const char*, const char*>> origens = {{"Diversos", "D"},    {"Previsões", "P"},
                                                              {"Faturamento", "F"}, {"Contrato", "T"},
                                                              {"Adiantamento", "A"}};
  // The optional origin goes in before Conversão, whose index is thus 5 without it and 6 with it.
  // Compare that origin by its letter O and not by position.
  if (VarToStr(LeConfiguracao("UTILIZA_ACADEMICO")) == "1") origens.push_back({"Mensalidades", "M"});
  origens.push_back({"Conversão", "O"});
  for (const auto& [texto, valor] : origens) {
    DBRadioGroup1->Items()->Add(texto);
    DBRadioGroup1->Values()->Add(valor);
  }
}

// Gives the open list or raises an exception, so callers need no test of their own. Handlers that
// may fire while there is no list, such as DBEdit17Change and DBRadioGroup1Change, look at the
// global pointer first.
TF_Titulo_Receber_Novo& TF_Titulo_Receber_Novo_Detalhe::Lista() const {
  if (!F_Titulo_Receber_Novo) throw Exception("A lista de títulos a receber não está aberta.");
  return *F_Titulo_Receber_Novo;
}

// The list and this screen share one query and one current row: a field set here is set there, and
// closing or reopening the query moves both.
TQuery& TF_Titulo_Receber_Novo_Detalhe::Titulo() const { return *Lista().Q_Titulo_Receber; }

bool TF_Titulo_Receber_Novo_Detalhe::Editando() const { return EmEdicao(Titulo()); }

// Locks an edit by making it read only and grey, or opens it again. Enabled is left alone, so an
// edit that was disabled stays unusable after being unlocked.
void TF_Titulo_Receber_Novo_Detalhe::Trava(TDBEdit* Edit, bool Travado) {
  Edit->SetReadOnly(Travado);
  Edit->SetColor(Travado ? clBtnFace : clWindow);
}

void TF_Titulo_Receber_Novo_Detalhe::Liga(TSpeedButton* Botao, bool Ligado) { Botao->SetEnabled(Ligado); }

// --- opening ----------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::FormShow(TObject* Sender) {
  // The order of the steps matters. Configuration is read first, the queries are opened next, the
  // exits then fill descriptions, and the locks follow because they look at those results. The
  // approval, slip and consultation rules come near the end so that they override what the earlier
  // steps enabled.
  TF_Titulo_Receber_Novo& lista = Lista();
  // 1-2
  PesquisarConta = false;
  // The percentages of the last collection species are forgotten, otherwise leaving the value of
  // this title would apply the interest and fine of the one shown before. DBEdit8Exit sets them
  // again when a species is chosen.
  mora = 0;
  multa = 0;
  // Read before anything else because the account checks, the searches and the company filters
  // further down branch on these two numbers.
  plano_contas_unificado = static_cast<int>(NumeroConfiguracao("PLANO_CONTAS_UNIFICADO"));
  nUtilizaEmpresaLocal = static_cast<int>(NumeroConfiguracao("UTILIZA_EMPRESA_LOCAL"));
  Label_Empenho->SetCaption(plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho");
  // 3
  TQuery& t = Titulo();
  Q_Documento->Close();
  Q_Documento->ParamByName("CHAVE").SetValue(t.FieldByName("CHAVE").Value());
  Q_Documento->Open();
  // Opened this early because the caption below, HabilitaCamposTitulo and ConfiguraEnvioAprovacao
  // all look at this row.
  Q_Parametros->Close();
  Q_Parametros->ParamByName("CODIGO_EMPRESA").SetValue(t.FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros->Open();
  // The test is for a stored 0, which differs from null: only an explicit 0 renames the issue
  // date. The same 0 makes HabilitaCamposTitulo lock the interest and the collection species.
  if (!Q_Parametros->IsEmpty() && !Q_Parametros->FieldByName("CODIGO_ESPECIE_COBRANCA").IsNull() &&
      Q_Parametros->FieldByName("CODIGO_ESPECIE_COBRANCA").AsFloat() == 0)
    Label_Emissao->SetCaption("Movimento");
  // 4
  FirstTabField = DBEdit11;
  TF_DetailGrid2::FormShow(Sender);
  // From here on Pesquisa and B_GravaClick reach the title through MainTable, which is the list's
  // own query.
  MainTable = lista.Q_Titulo_Receber;
  // Kept aside because verifica_conta_contabil may put a browsed row into edit during the opening,
  // and later steps still need to know whether the title is a new one.
  const bool inserindo = t.State() == dsInsert;
  // 5-6
  if (!inserindo && plano_contas_unificado == 1) verifica_conta_contabil(t.FieldByName("CODIGO_EMPENHO").AsFloat());
  // The correspondent panel has something to show only when the title was moved to a correspondent
  // account.
  Panel8->SetVisible(!t.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull());
  // 7
  const Variant chave = t.FieldByName("CHAVE").Value();
  // Needed even if the history tab is not visited: the step that locks the index asks whether this
  // query has a row.
  Q_Baixa->Close();
  Q_Baixa->ParamByName("SEQUENCIAL").SetValue(chave);
  Q_Baixa->Open();
  Q_Bordero->Close();
  Q_Bordero->ParamByName("SEQUENCIAL").SetValue(t.FieldByName("SEQUENCIAL_BORDERO").Value());
  Q_Bordero->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(chave);
  Q_Bordero->Open();
  // A title that is in no bordero has a null key here, the query finds nothing and the negotiation
  // tab disappears.
  TabSheet4->SetTabVisible(!Q_Bordero->IsEmpty());
  AbreBoletosTitulo();
  // 8
  Q_Instrucao->Close();
  // No parameter is set at this point, as Q_InstrucaoBeforeOpen binds the title's key at every
  // opening.
  Q_Instrucao->Open();
  Q_Observacao->Close();
  Q_Observacao->ParamByName("SEQUENCIAL").SetValue(chave);
  Q_Observacao->Open();
  // The tab depends on the cooperative code, but the query is opened in either case, because
  // B_GravaClick inserts, edits and posts in it at each save.
  TabSheet3->SetTabVisible(NumeroConfiguracao("CODIGO_COOPERATIVA") > 0);
  // 9
  Q_ConfigZelor->Close();
  Q_ConfigZelor->ParamByName("CHAVE").SetValue(chave);
  Q_ConfigZelor->Open();
  Q_Resumo->Close();
  Q_Resumo->ParamByName("SEQUENCIAL").SetValue(chave);
  // The summary has room for two settled foreign currencies. They are taken in the order of their
  // first bank movement, a third is not bound, and a missing one stays null.
  Variant moedas[2] = {Variant(Null), Variant(Null)};
  Q_ConfigZelor->First();
  for (int i = 0; i < 2 && !Q_ConfigZelor->Eof(); ++i, Q_ConfigZelor->Next())
    moedas[i] = Q_ConfigZelor->FieldByName("MOEDA_RECEBIMENTO").Value();
  Q_Resumo->ParamByName("MOEDA_INTERNACIONAL1").SetValue(moedas[0]);
  Q_Resumo->ParamByName("MOEDA_INTERNACIONAL2").SetValue(moedas[1]);
  Q_Resumo->Open();
  // 10-11
  Label_CNPJ->SetCaption(VarToStr(BuscaValorCampo("ZELOR_FIN.CLIENTE", "CGC", "CODIGO_CLIENTE", "",
                                         t.FieldByName("CODIGO_CLIENTE").Value())));
  PageControl1->SetActivePage(TabSheet1);
  // 12: a refused ledger account ends the opening here.
  if (!t.FieldByName("CODIGO_EMPENHO").IsNull()) DBEdit3Exit(DBEdit3);
  // Enter before exit, on purpose: the enter notes the stored bank as the old one, so the exit
  // finds no change and fills in the bank's name without replacing the title's account by the
  // bank's default one.
  DBEdit27Enter(DBEdit27);
  DBEdit27Exit(DBEdit27);
  // Loads the company's parameters into Q_Parametro and, when the company requires it, shows the
  // cost object controls.
  DBEdit30Exit(DBEdit30);
  // 13-14
  TabSheet7->SetTabVisible(VarToStr(LeConfiguracao("CONTROLA_LUCRO_PERDA")) == "1");
  // The index list is the same for every title, so it is opened the first time the tab is visible
  // and then kept open.
  if (TabSheet7->TabVisible() && !Q_IndiceLucroPerda->Active()) Q_IndiceLucroPerda->Open();
  // An instruction that changes field T takes the discount out of the user's hands. This has to
  // precede AjustaDataDesconto, which reads whether the discount edit is enabled.
  HabilitaDesconto(!ExisteInstrucaoAlteraCampo("T"));
  AjustaDataDesconto();
  // 15
  TravaPorSituacao();
  // 16
  const std::string origem = t.FieldByName("ORIGEM").AsString();
  // For a Diversos title the collection species may fix the bank: type CO without a correspondent
  // bank locks the bank edit and its button. Other species open them, except in a consultation.
  if (origem == "D" && !t.FieldByName("ID_ESPECIE_COBRANCA").IsNull()) {
    const std::string tipo = VarToStr(BuscaValorCampo("ZELOR_FIN.ESPECIE_COBRANCA", "TIPO", "ID_ESPECIE_COBRANCA", "",
                                             t.FieldByName("ID_ESPECIE_COBRANCA").Value()));
    if (tipo == "CO" && t.FieldByName("BANCO_CORRESPONDENTE").IsNull()) {
      DBEdit27->SetEnabled(false);
      DBEdit27->SetColor(clBtnFace);
      b_banco->SetEnabled(false);
    } else if (!lista.consulta) {
      DBEdit27->SetEnabled(true);
      DBEdit27->SetColor(clWindow);
      b_banco->SetEnabled(true);
    }
  }
  // 17-18
  gerou_parcela = 0;
  // This flag and the one before it report to FormClose what happened during the session; they are
  // cleared here so that an earlier title does not make the list refresh.
  gerou_abatimento_integral = 0;
  // Under METODO_C the number of an integrated title may be changed even though the locks by
  // situation closed it: either it has NUMERO_RECNO_DATAFLEX, or it has an integration date and
  // origin F. It therefore comes after TravaPorSituacao. The lookup may give no row, hence the
  // test of p.
  if (VarToStr(LeConfiguracao("CALCULO_FATURAMENTO")) == "METODO_C") {
    std::unique_ptr<TParams> p = BuscaValoresCampos("ZELOR_FIN.TITULO_RECEBER", "NUMERO_RECNO_DATAFLEX, DATA_INTEGRACAO, ORIGEM",
                                                    "SEQUENCIAL_TITULO_RECEBER", "", chave);
    if (p && !lista.consulta &&
        (!p->ParamByName("NUMERO_RECNO_DATAFLEX").IsNull() ||
         (!p->ParamByName("DATA_INTEGRACAO").IsNull() && p->ParamByName("ORIGEM").AsString() == "F"))) {
      DBEdit1->SetEnabled(true);
      Trava(DBEdit1, false);
    }
  }
  // 19
  if (DBRadioGroup1->ItemIndex() == 0) {
    // For a Diversos title the issuer edit follows the configuration. During a consultation with
    // the option on, the edit is left as it was instead of being opened.
    const bool emitente = NumeroConfiguracao("UTILIZA_EMITENTE_TITULO") != 0;
    if (emitente && !lista.consulta) {
      DBEdit14->SetEnabled(true);
      DBEdit14->SetColor(clWindow);
      b_emitente->SetEnabled(true);
    } else if (!emitente) {
      DBEdit14->SetEnabled(false);
      DBEdit14->SetColor(clBtnFace);
      b_emitente->SetEnabled(false);
    }
  }
  // 20-21
  const bool contaVisivel = VarToStr(LeConfiguracao("CONTA_CORRENTE_TITULO_RECEBER")) == "1";
  // The edit, its button, the name and the label go together; without the option a title carries
  // no visible account.
  for (TControl* c : std::initializer_list<TControl*>{DBEdit17, b_conta_corrente, DBText_NomeContaCorrente, Label_ContaCorrente})
    c->SetVisible(contaVisivel);
  const Variant nacional = LeConfiguracao("MOEDA_NACIONAL");
  // A title without an index counts as national. When no national currency is configured, a title
  // with an index counts as foreign.
  const bool estrangeira = !t.FieldByName("CODIGO_INDICE").IsNull() &&
                           (nacional.IsNull() || t.FieldByName("CODIGO_INDICE").AsFloat() != nacional.AsFloat());
  Label_CotacaoDia->SetVisible(estrangeira);
  DBText_CotacaoDia->SetVisible(estrangeira);
  // 22
  if (b_indice->Enabled()) {
    // A title with receipts keeps its currency, since the receipts were recorded against it. The
    // whole step is skipped when an earlier rule has already disabled the button, so it does not
    // reopen an index that was locked.
    const bool comBaixa = !Q_Baixa->IsEmpty();
    if (comBaixa) {
      DBEdit_Indice->SetEnabled(false);
      DBEdit_Indice->SetColor(clBtnFace);
      b_indice->SetEnabled(false);
    } else if (!lista.consulta) {
      DBEdit_Indice->SetEnabled(true);
      DBEdit_Indice->SetColor(clWindow);
      b_indice->SetEnabled(true);
    }
  }
  // 23-24
  LayoutResumo();
  DBEdit30Exit(DBEdit30);
  // 25-26
  if (t.State() == dsEdit && !BuscaValorCampo("ZELOR_FIN.ADIANTAMENTO_RESARCIMENTO", "ID_ADIANTAMENTO_RESARCIMENTO",
                                              "SEQUENCIAL_TITULO_RECEBER", "", chave)
                                  .IsNull()) {
    // The title belongs to a reimbursement advance, so its customer is fixed.
    DBEdit2->SetReadOnly(true);
    b_cliente->SetEnabled(false);
  }
  // Reference for ValidaContaCorrente, which checks the account when bank or account differ from
  // these. They are taken after the exits above, so what the opening itself filled in does not
  // count as a change.
  old_banco = t.FieldByName("CODIGO_BANCO").AsFloat();
  old_conta = t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
  // 27
  const bool origemLivre = inserindo && origem != "F";
  // Only the first two origins, Diversos and Previsões, can be picked by hand, and only while the
  // title is being inserted with an origin other than F. For a stored title all of them are
  // disabled.
  for (int i = 0; i < DBRadioGroup1->Items()->Count(); ++i) DBRadioGroup1->SetItemEnabled(i, origemLivre && i < 2);
  // 28
  HabilitaEmpresaLocal(!ExisteInstrucaoAlteraCampo("L"));
  // Comes after most of the locks, because the focus goes to the first edit that is enabled and
  // not read only.
  FocaPrimeiroCampo();
  // 30-31
  DBTextMoeda1->SetVisible(estrangeira);
  DBTextMoeda2->SetVisible(estrangeira);
  Q_ParametrosVenda->Close();
  Q_ParametrosVenda->ParamByName("CODIGO_EMPRESA").SetValue(t.FieldByName("CODIGO_EMPRESA").Value());
  Q_ParametrosVenda->Open();
  // 33
  if (t.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat() != 0) {
    // A title with SEQUENCIAL_ROMANEIO keeps the origin, the customer and both companies it came
    // with.
    DBRadioGroup1->SetEnabled(false);
    for (TDBEdit* e : {DBEdit2, DBEdit11, DBEdit30}) e->SetEnabled(false);
    DBEdit2->SetColor(clBtnFace);
    for (TSpeedButton* b : {b_cliente, b_Local, b_empresa}) b->SetEnabled(false);
  }
  // 34-35
  HabilitaDataEmissao();
  // Shows or hides the approval button and its panel; it uses Q_Parametros and the selected
  // origin, so both must be ready by now.
  ConfiguraEnvioAprovacao();
  // One of three outcomes applies. A manual Diversos title whose situation is not P is locked,
  // because it is in or through approval. Otherwise a normal opening only narrows the slip
  // buttons, and an opening from the collection parameters turns the whole screen into a
  // consultation.
  if (t.FieldByName("MANUAL").AsFloat() == 1 && origem == "D" && t.FieldByName("SITUACAO_APROVACAO").AsString() != "P") {
    HabilitaCamposTitulo(false);
  } else if (!lista.ConsultaParametrosCobranca) {
    LimitaBotoesBoletoAutorizado();
  } else {
    // The sweep disables the buttons too, so the exit button is enabled again afterwards to leave
    // the user a way out of the screen.
    DesabilitaComponentes(this);
    DBEdit11->SetEnabled(false);
    b_Local->SetEnabled(false);
    for (TSpeedButton* b : {b_envia_boleto, b_atualiza_boleto, b_substitui_boleto, b_complementar_boleto})
      b->SetEnabled(false);
    B_Sair->SetEnabled(true);
  }
  // 36
  Pnl_ComissaoConversao->SetAlign(alNone);
  // The alignment is taken off before the height is set: an aligned panel takes its size from its
  // parent and would not stay at 0.
  Pnl_ComissaoConversao->SetHeight(0);
}

// With data replication in use the company of a title cannot be changed, and the edit and its
// search button follow the same rule. The locking methods call this near their end, so it
// overrides what they did to the company.
void TF_Titulo_Receber_Novo_Detalhe::RegraEmpresa() {
  const bool replica = VarToStr(LeConfiguracao("UTILIZA_REPLICACAO_DADOS")) == "1";
  Trava(DBEdit30, replica);
  b_empresa->SetEnabled(!replica);
}

// Chooses the locks from state, origin and the user's right. A new title is open, a consultation
// is left as it is, and billed (F) or monthly fee (M) titles get the restricted set of
// HabilitaCamposTitulo. Others open for a forecast or for a user with ALTERAR_TITULO, and are
// locked for the rest. FormShow runs it before its own exceptions, which then loosen or tighten
// single fields.
void TF_Titulo_Receber_Novo_Detalhe::TravaPorSituacao() {
  TF_Titulo_Receber_Novo& lista = Lista();
  TQuery& t = Titulo();
  TDBEdit* datas[] = {DBEdit_Emissao, DBEdit_VencimentoOriginal, DBEdit_Vencimento};
  if (t.State() == dsInsert) {
    for (TDBEdit* e : {DBEdit1, DBEdit2, DBEdit16, DBEdit3, DBEdit15, DBEdit12, DBEdit8, DBEdit27, DBEdit30, DBEdit_Valor,
                       DBEdit_Multa, DBEdit_Mora, DBEdit_Desconto, DBEdit_Despesas, DBEdit_Indice})
      Trava(e, false);
    for (TDBEdit* e : datas) Trava(e, false);
    for (TSpeedButton* b : {b_banco, b_Especie_Cobranca, b_empresa, B_Especie, b_representante, b_cliente, b_empenho,
                            b_indice, b_objeto_custo})
      Liga(b, true);
    // The list was opened from a supplier advance, so the customer of the new title may be seen
    // but not changed.
    if (lista.AdiantamentoFornecedorDetalhe) {
      DBEdit2->SetReadOnly(true);
      b_cliente->SetEnabled(false);
    }
    return;
  }
  // Nothing is opened in a consultation.
  if (lista.consulta) return;
  const std::string origem = t.FieldByName("ORIGEM").AsString();
  if (origem == "F" || origem == "M") {
    HabilitaCamposTitulo(false);
    return;
  }
  // Compared as text: the right may be stored as 1 or '1'.
  const bool podeAlterar = origem != "P" && VarToStr(BuscaValorCampo("ZELOR_RH.FUNCIONARIO", "ALTERAR_TITULO", "USERNAME", "",
                                                            Variant(Trim(UsuarioBanco())))) == "1";
  // podeAlterar is false for a forecast, as its definition excludes origin P. A forecast therefore
  // opens its fields but keeps the customer locked, while a user with the right, on another
  // origin, may change the customer as well.
  if (origem == "P" || podeAlterar) {
    for (TDBEdit* e : {DBEdit12, DBEdit1, DBEdit16, DBEdit3, DBEdit15, DBEdit_Indice, DBEdit_Valor, DBEdit_Mora, DBEdit8})
      Trava(e, false);
    for (TDBEdit* e : datas) Trava(e, false);
    for (TSpeedButton* b : {B_Especie, b_Especie_Cobranca, b_representante, b_empenho, b_indice, b_objeto_custo})
      Liga(b, true);
    Trava(DBEdit2, !podeAlterar);
    Liga(b_cliente, podeAlterar);
  } else {
    for (TDBEdit* e : {DBEdit1, DBEdit16, DBEdit2, DBEdit3, DBEdit15, DBEdit_Indice, DBEdit_Valor, DBEdit_Mora, DBEdit8})
      Trava(e, true);
    for (TDBEdit* e : datas) Trava(e, true);
    for (TSpeedButton* b : {b_Especie_Cobranca, b_representante, b_cliente, b_empenho, b_indice, b_objeto_custo})
      Liga(b, false);
  }
  RegraEmpresa();
}

// Opens or locks the fields of the title as a whole. It is used for billed titles, for manual
// titles in approval, and after a title is sent to approval or returned. Locking is not the mirror
// image of opening: the bank remains open and the index is disabled instead of read only.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaCamposTitulo(bool Habilita) {
  TDBEdit* datas[] = {DBEdit_Emissao, DBEdit_VencimentoOriginal, DBEdit_Vencimento};
  if (Habilita) {
    for (TSpeedButton* b : {b_banco, b_Especie_Cobranca, b_empresa, B_Especie, b_representante, b_empenho, b_indice,
                            b_objeto_custo})
      Liga(b, true);
    // The customer keeps the rule of the supplier advance even when everything else is opened.
    const bool adiantamento = Lista().AdiantamentoFornecedorDetalhe;
    Trava(DBEdit2, adiantamento);
    Liga(b_cliente, !adiantamento);
    for (TDBEdit* e : {DBEdit8, DBEdit27, DBEdit_Multa, DBEdit_Mora, DBEdit_Desconto, DBEdit_Despesas, DBEdit30, DBEdit12,
                       DBEdit1, DBEdit16, DBEdit3, DBEdit15, DBEdit_Valor, DBEdit_Indice})
      Trava(e, false);
    for (TDBEdit* e : datas) Trava(e, false);
    return;
  }
  for (TDBEdit* e : {DBEdit1, DBEdit16, DBEdit2, DBEdit3, DBEdit15}) Trava(e, true);
  // The bank is deliberately opened inside the locking branch, so it can still be changed on a
  // title whose other data is fixed.
  Trava(DBEdit27, false);
  DBEdit_Indice->SetEnabled(false);
  DBEdit_Indice->SetColor(clBtnFace);
  for (TDBEdit* e : datas) Trava(e, true);
  for (TSpeedButton* b : {b_representante, b_cliente, b_empenho, b_indice, b_objeto_custo}) Liga(b, false);
  RegraEmpresa();
  Trava(DBEdit_Valor, true);
  // A collection species of 0 in the company's parameters also locks interest and species. A
  // billed title with both an integration date and NUMERO_RECNO_DATAFLEX then gets customer,
  // representative, species and interest back, so this exception must come after the locks it
  // undoes.
  if (Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
      !Q_Parametros->FieldByName("CODIGO_ESPECIE_COBRANCA").IsNull() &&
      Q_Parametros->FieldByName("CODIGO_ESPECIE_COBRANCA").AsFloat() == 0) {
    Trava(DBEdit_Mora, true);
    Trava(DBEdit8, true);
    TQuery& t = Titulo();
    if (t.FieldByName("ORIGEM").AsString() == "F" && !t.FieldByName("DATA_INTEGRACAO").IsNull() &&
        !t.FieldByName("NUMERO_RECNO_DATAFLEX").IsNull()) {
      for (TDBEdit* e : {DBEdit2, DBEdit16, DBEdit8, DBEdit_Mora}) Trava(e, false);
      for (TSpeedButton* b : {b_cliente, b_representante, b_Especie_Cobranca}) Liga(b, true);
    }
  }
}

// Goes through the components owned by the form and disables edits, memos, speed buttons, check
// boxes and combos. A component of another kind, such as a label or a grid, is left untouched.
// Callers must enable afterwards whatever has to keep working, as they do with the exit button.
void TF_Titulo_Receber_Novo_Detalhe::DesabilitaComponentes(TComponent* Form) {
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    if (auto* e = dynamic_cast<TCustomEdit*>(c)) {
      e->SetEnabled(false);
      e->SetColor(clBtnFace);
    } else if (auto* m = dynamic_cast<TCustomMemo*>(c)) {
      m->SetEnabled(false);
      m->SetColor(clBtnFace);
    } else if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
      b->SetEnabled(false);
    } else if (auto* k = dynamic_cast<TDBCheckBox*>(c)) {
      k->SetEnabled(false);
    } else if (auto* cb = dynamic_cast<TCustomComboBox*>(c)) {
      cb->SetEnabled(false);
    }
  }
}

// --- shared helpers -----------------------------------------------------------

bool TF_Titulo_Receber_Novo_Detalhe::ExisteInstrucaoAlteraCampo(const std::string& Campo) {
  // Asks the database whether a stored instruction of the title changes the given field; T governs
  // the discount and L the local company. Instructions still in memory are not counted, so callers
  // ask again after the dialog has saved. A title without a key matches nothing and the answer is
  // false.
  std::unique_ptr<TQuery> q = ConsultaPropria();
  q->SQL().SetText(R"(SELECT COUNT(*) QTDE
  FROM ZELOR_FIN.INSTRUCAO_TITULO I, ZELOR_FIN.INSTRUCAO_COBRANCA C
 WHERE I.SEQUENCIAL_TITULO_RECEBER = :CHAVE
   AND C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA
   AND C.CAMPO_MODIFICACAO = :CAMPO)");
  q->ParamByName("CHAVE").SetValue(Titulo().FieldByName("CHAVE").Value());
  // The letter is compared in upper case, so a caller may pass it either way.
  q->ParamByName("CAMPO").SetAsString(UpperCase(Campo));
  q->Open();
  return q->FieldByName("QTDE").AsInteger() > 0;
}

// Turns the local company edit and its search on or off together. Callers pass the negation of
// ExisteInstrucaoAlteraCampo("L").
void TF_Titulo_Receber_Novo_Detalhe::HabilitaEmpresaLocal(bool Habilita) {
  DBEdit11->SetEnabled(Habilita);
  DBEdit11->SetColor(Habilita ? clWindow : clMenu);
  b_Local->SetEnabled(Habilita);
}

// Discount and discount date go together. Only Enabled and the colour are set here; whether the
// date is read only is up to AjustaDataDesconto and the discount's enter event.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaDesconto(bool Habilita) {
  for (TDBEdit* e : {DBEdit_Desconto, DBEdit_DataDesconto}) {
    e->SetEnabled(Habilita);
    e->SetColor(Habilita ? clWindow : clMenu);
  }
}

// The list decides whether the issue date may be typed. Run near the end of the opening, it
// replaces the lock that TravaPorSituacao put on this edit.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaDataEmissao() {
  const bool pode = Lista().habilitarDataEmissao(Titulo());
  DBEdit_Emissao->SetEnabled(pode);
  Trava(DBEdit_Emissao, !pode);
}

// Keeps the discount date tied to the discount. With a discount other than zero in an enabled edit
// nothing changes. Otherwise the date is locked, and it is cleared as well if the title is being
// edited. When an instruction has disabled the discount the date is locked but kept, because it
// belongs to what the instruction set.
void TF_Titulo_Receber_Novo_Detalhe::AjustaDataDesconto() {
  TQuery& t = Titulo();
  if (DBEdit_Desconto->Enabled() && !t.FieldByName("DESCONTO").IsNull() && t.FieldByName("DESCONTO").AsFloat() != 0) return;
  if (DBEdit_Desconto->Enabled() && Editando()) t.FieldByName("DATA_DESCONTO").Clear();
  DBEdit_DataDesconto->SetReadOnly(true);
  DBEdit_DataDesconto->SetColor(clMenu);
}

// Lays out the summary. A national title shows one panel 608 wide; a foreign one narrows it to 409
// starting at 185, so it ends at 594, just before the rate panel at 602 and the foreign panel at
// 680. Changing one of these numbers means checking the others.
void TF_Titulo_Receber_Novo_Detalhe::ExibePaineisMoeda(bool Estrangeira) {
  pMoedaNacional->SetVisible(true);
  pCotacao->SetVisible(Estrangeira);
  pMoedaEstrangeira->SetVisible(Estrangeira);
  if (Estrangeira) {
    for (TPanel* p : {pCotacao, pMoedaEstrangeira, pMoedaNacional}) p->BringToFront();
    pCotacao->SetLeft(602);
    pMoedaEstrangeira->SetLeft(680);
    pMoedaNacional->SetLeft(185);
    pMoedaNacional->SetWidth(409);
  } else {
    pMoedaNacional->SetWidth(608);
  }
}

// The summary rows: the foreign "Liquidado" rows by the configured and the
// settled currencies, the "Em Aberto" row below the last one shown.
void TF_Titulo_Receber_Novo_Detalhe::LayoutResumo() {
  // Needs Q_ConfigZelor open, since it walks the currencies the title was settled in. FormShow
  // calls it after the queries and the index rules are done.
  TQuery& t = Titulo();
  std::unique_ptr<TQuery> q = ConsultaPropria();
  q->SQL().SetText(R"(SELECT (SELECT I.CIFRA FROM ZELOR_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_NACIONAL) CIFRA_NACIONAL,
       (SELECT I.CIFRA FROM ZELOR_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1) CIFRA_ESTRANGEIRA1,
       (SELECT I.CIFRA FROM ZELOR_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2) CIFRA_ESTRANGEIRA2,
       NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) CONTA_MOEDA_INTERNACIONAL
  FROM ZELOR.CONFIG_ZELOR C)");
  q->Open();
  std::string internacional[2];
  int liquidadas = 0;
  // Collects the symbols of at most two settled foreign currencies, the same two and in the same
  // order that FormShow binds to the summary query, so each label names the column beside it.
  for (Q_ConfigZelor->First(); liquidadas < 2 && !Q_ConfigZelor->Eof(); Q_ConfigZelor->Next())
    internacional[liquidadas++] = BuscaCifraMoeda(Q_ConfigZelor->FieldByName("MOEDA_RECEBIMENTO").AsFloat());
  lbMoedaNacional->SetCaption("Moeda Nacional (" + (q->IsEmpty() ? std::string() : q->FieldByName("CIFRA_NACIONAL").AsString()) + ") ");
  lbMoedaEstrangeira->SetCaption(t.FieldByName("CIFRA").AsString());
  ExibePaineisMoeda(t.FieldByName("CODIGO_INDICE").AsFloat() != NumeroConfiguracao("MOEDA_NACIONAL"));
  const double conta = q->IsEmpty() ? 0 : q->FieldByName("CONTA_MOEDA_INTERNACIONAL").AsFloat();
  auto rotulo = [](const std::string& cifra) { return "Liquidado (" + cifra + ") "; };
  // Start values for a summary without foreign rows: the open row at 58 in a panel 74 high. The
  // cases below move both to make room.
  int topo = 58, altura = 74;
  // No foreign currency configured, no international account option and nothing settled in foreign
  // currency: the two foreign rows are hidden.
  if (q->IsEmpty() || (q->FieldByName("CIFRA_ESTRANGEIRA1").IsNull() && conta == 0 && liquidadas == 0)) {
    LbEstrangeira1->SetVisible(false);
    LbEstrangeira2->SetVisible(false);
  } else if (conta != 1 && liquidadas == 0) {
    // Nothing settled abroad yet, so the rows take the two configured currencies.
    LbEstrangeira1->SetCaption(rotulo(q->FieldByName("CIFRA_ESTRANGEIRA1").AsString()));
    LbEstrangeira2->SetCaption(rotulo(q->FieldByName("CIFRA_ESTRANGEIRA2").AsString()));
    topo = 76, altura = 93;
  } else {
    // The rows follow what was really settled: two currencies put the open row at 87 in a height
    // of 104, one puts it at 73 in 87, and none, possible with the international account option
    // on, at 60 in 80.
    LbEstrangeira1->SetVisible(liquidadas >= 1);
    LbEstrangeira2->SetVisible(liquidadas >= 2);
    if (liquidadas >= 1) LbEstrangeira1->SetCaption(rotulo(internacional[0]));
    if (liquidadas >= 2) LbEstrangeira2->SetCaption(rotulo(internacional[1]));
    topo = liquidadas == 2 ? 87 : liquidadas == 1 ? 73 : 60;
    altura = liquidadas == 2 ? 104 : liquidadas == 1 ? 87 : 80;
  }
  LbEmAberto->SetTop(topo);
  pnlResumo->SetHeight(altura);
}

std::string TF_Titulo_Receber_Novo_Detalhe::BuscaCifraMoeda(double CodigoMoeda) {
  return VarToStr(BuscaValorCampo("ZELOR_FIN.INDICE", "CIFRA", "CODIGO_INDICE", "", Variant(CodigoMoeda)));
}

// Rate of an index on the server's current date, with the time of day cut off. Unlike the
// statement of Q_Cotacao it does not fall back to the day before when today has no rate.
double TF_Titulo_Receber_Novo_Detalhe::CotacaoIndice(double Indice) {
  std::unique_ptr<TQuery> q = ConsultaPropria();
  q->SQL().SetText("SELECT ZELOR_FIN.VALOR_INDICE(:INDICE, :DIA) VALOR FROM DUAL");
  q->ParamByName("INDICE").SetAsFloat(Indice);
  q->ParamByName("DIA").SetAsDateTime(DateOf(DataServidor()));
  q->Open();
  return q->FieldByName("VALOR").AsFloat();
}

// Once the title has a supplier authorisation code its slip may be viewed and sent but no longer
// changed. The panel is disabled as a whole first and the two buttons are then given back, so the
// order must stay.
void TF_Titulo_Receber_Novo_Detalhe::LimitaBotoesBoletoAutorizado() {
  if (Titulo().FieldByName("SUPPLIER_CODIGO_AUTORIZACAO").IsNull()) return;
  HabilitaControles(pnlBoletoBotao, false);
  b_visualiza_boleto->SetEnabled(true);
  b_envia_boleto->SetEnabled(true);
}

// Empties key, number and name together, so the row does not keep the name of one account beside
// the number of another. Outside an edit it does nothing.
void TF_Titulo_Receber_Novo_Detalhe::LimpaContaCorrente() {
  TQuery& t = Titulo();
  if (!Editando()) return;
  for (const char* f : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"}) t.FieldByName(f).Clear();
}

// The list is in the order in which the edits are to be tried. Locked edits are passed over, and
// when none qualifies the focus stays where it is.
void TF_Titulo_Receber_Novo_Detalhe::FocaPrimeiroCampo() {
  for (TDBEdit* e : {DBEdit11, DBEdit30, DBEdit12, DBEdit1, DBEdit2, DBEdit14, DBEdit16, DBEdit3, DBEdit15, DBEdit8,
                     DBEdit27, DBEdit17, DBEdit_BancoCorrespondente, DBEdit_ContaCorrespondente, DBEdit_Valor,
                     DBEdit_Multa, DBEdit_Mora}) {
    if (e->CanFocus() && !e->ReadOnly()) {
      e->SetFocus();
      return;
    }
  }
}

// The approval button appears when the company requires approval of manual titles, the title is
// manual and the origin is Diversos; all three are needed. It does nothing while the form is not
// visible, which also covers changes of the origin group before the opening.
void TF_Titulo_Receber_Novo_Detalhe::ConfiguraEnvioAprovacao() {
  if (!Visible()) return;
  TQuery& t = Titulo();
  const bool exige = Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
                     Q_Parametros->FieldByName("OBRIG_APROV_RECEBER_MANUAIS").AsString() == "1";
  const bool mostra = exige && t.FieldByName("MANUAL").AsFloat() == 1 && DBRadioGroup1->ItemIndex() == 0;
  B_EnviarAprovacao->SetVisible(mostra);
  pnlSituacaoAprovacao->SetVisible(mostra);
  if (!mostra) return;
  PintaSituacaoAprovacao();
  // P is the situation of a title still being edited, so the button offers to send it; in other
  // situations it offers to bring the title back. B_EnviarAprovacaoClick compares this caption, so
  // its text must be the same in both places.
  if (t.FieldByName("SITUACAO_APROVACAO").AsString() == "P") {
    B_EnviarAprovacao->SetCaption("Enviar Aprovação");
    B_EnviarAprovacao->SetHint("Enviar Título para Aprovação");
  } else {
    B_EnviarAprovacao->SetCaption("Retornar Edição");
    B_EnviarAprovacao->SetHint("Retornar Enviar Título Edição");
  }
}

// Colours the situation: N waiting is yellow, A approved is green, R refused is red with its own
// label, and anything else, an empty situation included, is blue as P.
void TF_Titulo_Receber_Novo_Detalhe::PintaSituacaoAprovacao() {
  Label36->SetCaption("Aprovação");
  // Set back to white at each call, because the yellow case turns the text black and the next
  // title would inherit it.
  DBText_DESCRICAO_SITUACAO->Font().Color = clWhite;
  std::string s = Titulo().FieldByName("SITUACAO_APROVACAO").AsString();
  if (s.empty()) s = "P";
  if (s == "N") {
    DBText_DESCRICAO_SITUACAO->Font().Color = clBlack;
    pnlSituacaoAprovacao->SetColor(clYellow);
  } else if (s == "A") {
    pnlSituacaoAprovacao->SetColor(RGB(0, 158, 15));
  } else if (s == "R") {
    Label36->SetCaption("Reprovação");
    pnlSituacaoAprovacao->SetColor(clRed);
  } else {
    pnlSituacaoAprovacao->SetColor(RGB(43, 120, 228));
  }
}

// Applies the ledger account's rules on cost centre and cost object. With a cost centre and
// exactly one linked object, that object is filled in and locked. With a cost centre and, say,
// three objects or none, the user chooses. Without a cost centre the object is cleared and locked.
// The result stays in Q_ContaContabil, where b_objeto_custoClick reads it.
void TF_Titulo_Receber_Novo_Detalhe::verifica_conta_contabil(double Conta) {
  TQuery& t = Titulo();
  Q_ContaContabil->Close();
  Q_ContaContabil->ParamByName("CONTA").SetAsFloat(Conta);
  Q_ContaContabil->ParamByName("CODIGO_EMPRESA").SetValue(t.FieldByName("CODIGO_EMPRESA").Value());
  Q_ContaContabil->Open();
  // The rules below write fields, so a row that is only being shown is put into edit first.
  // Callers should expect the state of the title to change.
  if (!Editando()) t.Edit();
  const double centro = Q_ContaContabil->FieldByName("POSSUI_CENTRO_CUSTO").AsFloat();
  const double objetos = Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsFloat();
  if (centro == 1 && objetos == 1) {
    t.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO").Value());
    t.FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("DESCRICAO").Value());
    b_objeto_custo->SetEnabled(false);
    DBEdit15->SetReadOnly(true);
  } else if (centro != 0) {
    b_objeto_custo->SetEnabled(true);
    DBEdit15->SetReadOnly(false);
  } else {
    t.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
    t.FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
    b_objeto_custo->SetEnabled(false);
    DBEdit15->SetReadOnly(true);
  }
}

// The account of an open title is checked against its bank (and local
// company) when either changed, and moved to the correspondent account of a
// bank that works through one.
void TF_Titulo_Receber_Novo_Detalhe::ValidaContaCorrente() {
  TQuery& t = Titulo();
  // The new pair is compared with old_banco and old_conta, which FormShow and the end of this
  // method record.
  new_banco = t.FieldByName("CODIGO_BANCO").AsFloat();
  new_conta = t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
  // Does not return: Abort raises, so the code after a refusal can rely on the check having
  // passed. The key and name are cleared while the typed number stays for correction, and
  // PesquisarConta is set so that leaving the account edit looks the number up again.
  auto recusa = [&](const std::string& texto, TMsgDlgType tipo) {
    PesquisarConta = true;
    MessageDlg(texto, tipo, Buttons({mbOK}));
    t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").Clear();
    t.FieldByName("NOME_CONTA_CORRENTE").Clear();
    if (DBEdit17->CanFocus()) DBEdit17->SetFocus();
    Abort();
  };
  auto limpaCorrespondente = [&] {
    for (const char* f : {"SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE", "NUMERO_CONTA_CORRES", "NOME_CONTA_CORRES",
                          "NOME_BANCO_CORRESPONDENTE"})
      t.FieldByName(f).Clear();
  };
  // A settled title is not checked or changed; only the reference pair at the end is renewed.
  if (t.FieldByName("DATA_BAIXA").IsNull()) {
    const bool comNumero = !t.FieldByName("NUMERO_CONTA").AsString().empty();
    if (comNumero && (new_conta != old_conta || new_banco != old_banco)) {
      std::unique_ptr<TQuery> q = ConsultaPropria();
      // Looks for the account within the title's bank, by key when there is one and by number
      // otherwise. The first row is used, hence the fixed order by key. The correspondent account,
      // its branch and its bank are outer joined, as an account may have none.
      q->SQL().SetText(R"(SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, C.CODIGO_EMPRESA, C.NUMERO_CONTA,
       NVL(B.BANCO_CORRESPONDENTE, 0) TRABALHA_CORRESPONDENTE, B.NOME NOME_BANCO,
       CR.SEQUENCIAL_CONTA_CORRENTE SEQ_CORRESPONDENTE, CR.NUMERO_CONTA NUMERO_CORRESPONDENTE,
       AR.CODIGO_BANCO BANCO_CORRESPONDENTE, BR.NOME NOME_BANCO_CORRESPONDENTE
  FROM ZELOR_FIN.CONTA_CORRENTE C, ZELOR_FIN.AGENCIA A, ZELOR_FIN.BANCO B,
       ZELOR_FIN.CONTA_CORRENTE CR, ZELOR_FIN.AGENCIA AR, ZELOR_FIN.BANCO BR
 WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
   AND A.CODIGO_BANCO = :BANCO
   AND B.CODIGO_BANCO = A.CODIGO_BANCO
   AND (C.SEQUENCIAL_CONTA_CORRENTE = :CONTA OR (:CONTA IS NULL AND C.NUMERO_CONTA = :NUMERO))
   AND CR.SEQUENCIAL_CONTA_CORRENTE(+) = C.SEQ_CONTA_CORRESPONDENTE
   AND AR.SEQUENCIAL_AGENCIA(+) = CR.SEQUENCIAL_AGENCIA
   AND BR.CODIGO_BANCO(+) = AR.CODIGO_BANCO
 ORDER BY C.SEQUENCIAL_CONTA_CORRENTE)");
      q->ParamByName("BANCO").SetValue(t.FieldByName("CODIGO_BANCO").Value());
      q->ParamByName("CONTA").SetValue(t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").Value());
      q->ParamByName("NUMERO").SetAsString(t.FieldByName("NUMERO_CONTA").AsString());
      q->Open();
      if (q->IsEmpty()) recusa("Conta corrente inválida ou não pertence ao banco informado!", mtError);
      // With local companies in use the account must belong to the local company of the title; the
      // comparison is with that company alone, not with its branches.
      if (nUtilizaEmpresaLocal == 1 &&
          q->FieldByName("CODIGO_EMPRESA").AsFloat() != t.FieldByName("CODIGO_EMPRESA_LOCAL").AsFloat())
        recusa("A Conta Corrente informada pertence a outra empresa. Por favor verifique!", mtError);
      t.FieldByName("NOME_CONTA_CORRENTE").SetValue(q->FieldByName("NOME").Value());
      // The ordinary case: the bank does not work through a correspondent, or the account has none
      // assigned. The key is stored, which matters when the account was found by its number, and
      // what remained of an earlier correspondent is removed.
      if (q->FieldByName("TRABALHA_CORRESPONDENTE").AsFloat() != 1 || q->FieldByName("SEQ_CORRESPONDENTE").IsNull()) {
        t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(q->FieldByName("SEQUENCIAL_CONTA_CORRENTE").Value());
        limpaCorrespondente();
      } else {
        // The title goes to the correspondent; the chosen account is kept beside it.
        t.FieldByName("SEQ_CONTA_CORRESPONDENTE").SetValue(q->FieldByName("SEQUENCIAL_CONTA_CORRENTE").Value());
        // The order of these assignments is essential: the chosen bank is saved as
        // BANCO_CORRESPONDENTE before CODIGO_BANCO is overwritten a few lines down. The other way
        // round both fields would hold the same bank.
        t.FieldByName("BANCO_CORRESPONDENTE").SetValue(t.FieldByName("CODIGO_BANCO").Value());
        t.FieldByName("NUMERO_CONTA_CORRES").SetValue(q->FieldByName("NUMERO_CONTA").Value());
        t.FieldByName("NOME_CONTA_CORRES").SetValue(q->FieldByName("NOME").Value());
        t.FieldByName("NOME_BANCO_CORRESPONDENTE").SetValue(q->FieldByName("NOME_BANCO").Value());
        t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(q->FieldByName("SEQ_CORRESPONDENTE").Value());
        t.FieldByName("CODIGO_BANCO").SetValue(q->FieldByName("BANCO_CORRESPONDENTE").Value());
        t.FieldByName("NOME_BANCO").SetValue(q->FieldByName("NOME_BANCO_CORRESPONDENTE").Value());
        t.FieldByName("NUMERO_CONTA").SetValue(q->FieldByName("NUMERO_CORRESPONDENTE").Value());
        // The search above returns the correspondent's number and bank but not its account name,
        // so the name is fetched separately.
        t.FieldByName("NOME_CONTA_CORRENTE").SetValue(
            BuscaValorCampo("ZELOR_FIN.CONTA_CORRENTE", "NOME", "SEQUENCIAL_CONTA_CORRENTE", "",
                            q->FieldByName("SEQ_CORRESPONDENTE").Value()));
      }
    } else if (new_conta != old_conta && !t.FieldByName("BANCO_CORRESPONDENTE").IsNull() &&
               !t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").IsNull()) {
      // Only an active account may be kept.
      const Variant ativa = BuscaValorCampo("ZELOR_FIN.CONTA_CORRENTE", "ATIVA", "SEQUENCIAL_CONTA_CORRENTE", "",
                                            t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").Value());
      // Reached with an empty account number, since a filled number with a changed account takes
      // the branch above. A value other than S, which includes an account that was not found, is
      // refused.
      if (VarToStr(ativa) != "S") recusa("Número da conta inválido! Verifique!", mtWarning);
    }
    // Emptying the number means the title has no account: key, name and the correspondent data go
    // with it.
    if (!comNumero) {
      t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").Clear();
      t.FieldByName("NOME_CONTA_CORRENTE").Clear();
      limpaCorrespondente();
    }
  }
  // The accepted pair becomes the new reference, so saving again without a change does not repeat
  // the check. For a correspondent these are the bank and account put in place of the chosen ones.
  old_banco = t.FieldByName("CODIGO_BANCO").AsFloat();
  old_conta = t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
}

// Opens the library's search on the accounts of the title's bank and returns the given column of
// the chosen row; column 5 is the account's key. The callers take a null as no choice made.
Variant TF_Titulo_Receber_Novo_Detalhe::pesquisaContaCorrente(int Coluna) {
  if (!F_PesquisaGlobal) return Variant(Null);  // the library's search dialog is not loaded
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  std::string sql = R"(SELECT C.NUMERO_CONTA "Conta", C.NOME "Nome", B.NOME "Banco", A.NOME "Agência",
       C.SEQUENCIAL_CONTA_CORRENTE "ID"
  FROM ZELOR_FIN.CONTA_CORRENTE C, ZELOR_FIN.AGENCIA A, ZELOR_FIN.BANCO B
 WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
   AND B.CODIGO_BANCO = A.CODIGO_BANCO
   AND A.CODIGO_BANCO = :CODIGO_BANCO
   AND C.NOME LIKE :WORDSEARCH)";
  // The company condition and its parameter come and go together: the same test guards the binding
  // below, because the parameter exists only when this text was appended.
  if (nUtilizaEmpresaLocal == 1)
    sql += R"(
   AND (C.CODIGO_EMPRESA = :EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA)))";
  q->SQL().SetText(sql);
  q->ParamByName("CODIGO_BANCO").SetValue(Titulo().FieldByName("CODIGO_BANCO").Value());
  if (nUtilizaEmpresaLocal == 1) q->ParamByName("EMPRESA").SetValue(Titulo().FieldByName("CODIGO_EMPRESA_LOCAL").Value());
  F_PesquisaGlobal->ResultField = Coluna;
  F_PesquisaGlobal->WordSearch = true;
  return F_PesquisaGlobal->Open();
}

// --- lookups --------------------------------------------------------------------

namespace {

// Opens the global search on `sql`; a value that comes back goes into the
// title's field and the field's exit runs.
void Pesquisa(TF_Titulo_Receber_Novo_Detalhe& ed, TDBEdit* edit, const std::string& sql, int coluna, bool palavra,
              const std::function<void(TQuery&)>& binds = {}) {
  // The edit takes the focus first, so leaving the previous control, with its checks, is over
  // before the search opens.
  if (edit->CanFocus()) edit->SetFocus();
  if (!F_PesquisaGlobal) return;  // the library's search dialog is not loaded
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(sql);
  // The parameters can be bound only after the text is set, since they are derived from it. The
  // word typed in the search is not bound here.
  if (binds) binds(*q);
  F_PesquisaGlobal->ResultField = coluna;
  F_PesquisaGlobal->WordSearch = palavra;
  const Variant r = F_PesquisaGlobal->Open();
  // Closing the search without a choice leaves the title untouched, its state included.
  if (r.IsNull()) return;
  TQuery& t = *ed.MainTable;
  // The row goes into edit only once there is a value to store. It is reached through MainTable,
  // which FormShow sets.
  if (!EmEdicao(t)) t.Edit();
  t.FieldByName(edit->DataField()).SetValue(r);
  // The exit is called directly because a value set by code does not make the user leave the edit.
  // It fetches the description and may refuse the code with an Abort, which then passes through
  // the search.
  if (edit->OnExit) edit->OnExit(edit);
}

}  // namespace

// The 2 is the column that goes back into the title, here the customer's code. The join restricts
// the list to customers whose entity is in V_ENTIDADE.
void TF_Titulo_Receber_Novo_Detalhe::b_clienteClick(TObject*) {
  Pesquisa(*this, DBEdit2, R"(SELECT C.RAZAO_SOCIAL "Razão Social", C.CODIGO_CLIENTE "Código", C.CGC "CGC"
  FROM ZELOR_FIN.CLIENTE C, ZELOR_VEN.V_ENTIDADE E
 WHERE E.ID_ENTIDADE = C.ID_ENTIDADE
   AND C.RAZAO_SOCIAL LIKE :WordSearch)", 2, true);
}

// Offers what DBEdit3Exit will accept: active and enabled for finance, here limited to groups of
// type R or I. With the unified chart of accounts the code must also exist as a ledger account of
// the company without child accounts.
void TF_Titulo_Receber_Novo_Detalhe::b_empenhoClick(TObject*) {
  std::string sql = R"(SELECT E.DESCRICAO "Descrição", E.CODIGO_EMPENHO "Código"
  FROM ZELOR_GER.EMPENHO E, ZELOR_GER.GRUPO_EMPENHO G
 WHERE G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO
   AND G.TIPO IN ('R', 'I')
   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND E.DESCRICAO LIKE :WordSearch)";
  if (plano_contas_unificado == 1)
    sql += R"(
   AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL C
                WHERE C.CONTA = TO_CHAR(E.CODIGO_EMPENHO)
                  AND (C.CODIGO_EMPRESA = :EMPRESA
                       OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))
                  AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0))";
  // The order goes on last because the optional condition above has to stay inside the WHERE.
  sql += "\n ORDER BY 2";
  const Variant empresa = Titulo().FieldByName("CODIGO_EMPRESA").Value();
  // Binds the company under the same test that added the condition, as the parameter is not in the
  // shorter statement.
  Pesquisa(*this, DBEdit3, sql, 2, true, [&](TQuery& q) {
    if (plano_contas_unificado == 1) q.ParamByName("EMPRESA").SetValue(empresa);
  });
}

void TF_Titulo_Receber_Novo_Detalhe::b_representanteClick(TObject*) {
  std::string sql = R"(SELECT R.RAZAO_SOCIAL "Razão Social", R.CODIGO_REPRESENTANTE "Código"
  FROM ZELOR_FIN.REPRESENTANTE R, ZELOR_VEN.V_ENTIDADE E
 WHERE E.ID_ENTIDADE = R.ID_ENTIDADE
   AND R.RAZAO_SOCIAL LIKE :WordSearch)";
  // With this option on, only the representatives linked to the title's customer are offered. A
  // title whose customer is still empty then finds none.
  const bool filtra = VarToStr(LeConfiguracao("FILTRA_AGENTE_TITULO_RECEBER")) == "1";
  if (filtra)
    sql += R"(
   AND R.CODIGO_REPRESENTANTE IN (SELECT CR.CODIGO_REPRESENTANTE FROM ZELOR_FIN.CLIENTE_REPRESENTANTE CR
                                   WHERE CR.CODIGO_CLIENTE = :CLIENTE))";
  const Variant cliente = Titulo().FieldByName("CODIGO_CLIENTE").Value();
  Pesquisa(*this, DBEdit16, sql, 2, true, [&](TQuery& q) {
    if (filtra) q.ParamByName("CLIENTE").SetValue(cliente);
  });
}

// The list is limited to companies the database user has permission for; the local company search
// below applies the same test.
void TF_Titulo_Receber_Novo_Detalhe::b_empresaClick(TObject*) {
  Pesquisa(*this, DBEdit30, R"(SELECT E.RAZAO_SOCIAL "Empresa", E.CODIGO_EMPRESA "Código"
  FROM ZELOR_FIS.EMPRESA E
 WHERE E.RAZAO_SOCIAL LIKE :WordSearch
   AND ZELOR.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1)", 2, true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_LocalClick(TObject*) {
  Pesquisa(*this, DBEdit11, R"(SELECT EMPRESA.RAZAO_SOCIAL "Empresa", EMPRESA.CODIGO_EMPRESA "Código"
  FROM ZELOR_FIS.EMPRESA EMPRESA
 WHERE EMPRESA.RAZAO_SOCIAL LIKE :WordSearch
   AND ZELOR.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1)", 2, true);
}

// Without a search word the whole list is shown, hence the false and no :WordSearch in the
// statement.
void TF_Titulo_Receber_Novo_Detalhe::B_EspecieClick(TObject*) {
  Pesquisa(*this, DBEdit12, R"(SELECT E.DESCRICAO "Descrição", E.CODIGO_ESPECIE "Código"
  FROM ZELOR_FIN.ESPECIE_TITULO E
 ORDER BY E.DESCRICAO)", 2, false);
}

// The code is the first column here, so the result column is 1 where most of the other searches
// use 2.
void TF_Titulo_Receber_Novo_Detalhe::b_Especie_CobrancaClick(TObject*) {
  Pesquisa(*this, DBEdit8, R"(SELECT E.ID_ESPECIE_COBRANCA "Código", E.DESCRICAO "Descrição"
  FROM ZELOR_FIN.ESPECIE_COBRANCA E
 WHERE E.DESCRICAO LIKE :WordSearch)", 1, true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_bancoClick(TObject*) {
  Pesquisa(*this, DBEdit27, R"(SELECT B.NOME "Nome", B.CODIGO_BANCO "Código"
  FROM ZELOR_FIN.BANCO B
 WHERE B.NOME LIKE :WordSearch)", 2, true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_emitenteClick(TObject*) {
  Pesquisa(*this, DBEdit14, R"(SELECT C.RAZAO_SOCIAL "Razão Social", C.CODIGO_CLIENTE "Código"
  FROM ZELOR_FIN.CLIENTE C, ZELOR_VEN.V_ENTIDADE E
 WHERE E.ID_ENTIDADE = C.ID_ENTIDADE
   AND C.RAZAO_SOCIAL LIKE :WordSearch)", 2, true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_indiceClick(TObject*) {
  TDBEdit* e = DBEdit_Indice->CanFocus() ? DBEdit_Indice : nullptr;
  Pesquisa(*this, e ? e : DBEdit_Indice, R"(SELECT I.DESCRICAO "Descricao", I.CODIGO_INDICE "Código"
  FROM ZELOR_FIN.INDICE I)", 2, false);
}

// Uses the other search dialog and therefore does by itself what Pesquisa does for the rest:
// focus, edit, store and exit.
void TF_Titulo_Receber_Novo_Detalhe::b_objeto_custoClick(TObject*) {
  if (DBEdit15->CanFocus()) DBEdit15->SetFocus();
  TQuery& t = Titulo();
  std::string sql = R"(SELECT O.DESCRICAO "Descrição", O.CODIGO_OBJETO_CUSTO "Código"
  FROM ZELOR_GER.OBJETO_CUSTO O
 WHERE O.ATIVO = 1)";
  if (plano_contas_unificado == 1) {
    // Run for its query result, which says how many cost objects the account has. It may also
    // fill, clear or lock the cost object before the search opens.
    verifica_conta_contabil(t.FieldByName("CODIGO_EMPENHO").AsFloat());
    // The list is narrowed when the account has more than one linked object. With one,
    // verifica_conta_contabil has dealt with it, and with none there is no link to narrow by.
    if (Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsFloat() > 1)
      sql += "\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT L.CODIGO_OBJETO_CUSTO FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L"
             " WHERE L.CODIGO_CONTA_CONTABIL = " +
             FloatToStr(Q_ContaContabil->FieldByName("CODIGO_CONTA_CONTABIL").AsFloat()) + ")";
  }
  if (!F_PesquisaGlobal5) return;
  const Variant r = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch, "");
  if (r.IsNull()) return;
  if (!Editando()) t.Edit();
  t.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(r);
  DBEdit15Exit(DBEdit15);
}

void TF_Titulo_Receber_Novo_Detalhe::b_conta_correnteClick(TObject*) {
  if (DBEdit17->CanFocus()) DBEdit17->SetFocus();
  // Column 5 is the key of the account, so the choice is exact even when several accounts share a
  // number.
  const Variant r = pesquisaContaCorrente(5);
  // The search settles the question of the account, so the pending lookup by number is dropped
  // whether or not one was chosen.
  PesquisarConta = false;
  if (r.IsNull()) return;
  TQuery& t = Titulo();
  if (!Editando()) t.Edit();
  t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(r);
  std::unique_ptr<TParams> c =
      BuscaValoresCampos("ZELOR_FIN.CONTA_CORRENTE", "NUMERO_CONTA, NOME", "SEQUENCIAL_CONTA_CORRENTE", "", r);
  // Number and name are copied from the account behind the chosen key, so the three fields agree.
  if (c) {
    t.FieldByName("NUMERO_CONTA").SetValue(c->ParamByName("NUMERO_CONTA").Value());
    t.FieldByName("NOME_CONTA_CORRENTE").SetValue(c->ParamByName("NOME").Value());
  }
}

// --- exits --------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit(TObject*) {
  TQuery& t = Titulo();
  // An empty code is accepted here, and nothing is checked while the title is only being shown.
  if (Trim(DBEdit2->Text()).empty() || t.State() == dsBrowse) return;
  const Variant codigo = t.FieldByName("CODIGO_CLIENTE").Value();
  std::unique_ptr<TParams> c = BuscaValoresCampos("ZELOR_FIN.CLIENTE", "RAZAO_SOCIAL, ID_ENTIDADE, CGC", "CODIGO_CLIENTE", "", codigo);
  if (!c) {
    // A code with no customer: said plainly, and the focus stays.
    t.FieldByName("RAZAO_SOCIAL_CLIENTE").SetAsString("");
    Label_CNPJ->SetCaption("");
    MessageDlg("Cliente " + Trim(DBEdit2->Text()) + " não cadastrado!", mtError, Buttons({mbOK}));
    if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
    Abort();
  }
  t.FieldByName("RAZAO_SOCIAL_CLIENTE").SetAsString(c->ParamByName("RAZAO_SOCIAL").AsString());
  const TParam& entidade = c->ParamByName("ID_ENTIDADE");
  // A customer without an entity is treated like one whose entity is inactive. The Abort stops
  // whatever made the edit lose the focus, while the customer's name is already in the row by
  // then.
  if (entidade.IsNull() || EntidadeAtiva(entidade.AsFloat()) == 0) {
    MessageDlg("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError,
               Buttons({mbOK}));
    Abort();
  }
  // The tax number is shown only for a customer that passed the checks.
  Label_CNPJ->SetCaption(c->ParamByName("CGC").AsString());
}

// Validates the account of the title. Besides the edit's own exit, FormShow calls it for a stored
// code, where a refusal ends the opening through the same Abort. Empty codes are not checked.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit3Exit(TObject*) {
  TQuery& t = Titulo();
  if (!Editando() || Trim(DBEdit3->Text()).empty()) return;
  const Variant codigo = t.FieldByName("CODIGO_EMPENHO").Value();
  t.FieldByName("DESCRICAO_EMPENHO").SetValue(BuscaValorCampo("ZELOR_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", codigo));
  // Comes before the refusals below, so the cost object is already adjusted when the account turns
  // out to be inactive.
  if (plano_contas_unificado == 1) verifica_conta_contabil(codigo.AsFloat());
  // Raises through Abort after the message, so each test below can assume that the earlier ones
  // passed.
  auto recusa = [&](const std::string& texto) {
    MessageDlg(texto, mtWarning, Buttons({mbOK}));
    if (DBEdit3->CanFocus()) DBEdit3->SetFocus();
    Abort();
  };
  std::unique_ptr<TQuery> q = ConsultaPropria();
  if (plano_contas_unificado != 0) {
    // In the unified chart the code must be a ledger account of the title's company, or of a
    // company it is a branch of, and have no child accounts, because entries go to the lowest
    // level. A code that is missing there gives no row and is reported as deactivated.
    q->SQL().SetText(R"(SELECT ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) POSSUI_FILHOS,
       E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO
  FROM ZELOR_GER.EMPENHO E, ZELOR_FIS.CONTA_CONTABIL C
 WHERE E.CODIGO_EMPENHO = :CODIGO
   AND C.CONTA = TO_CHAR(E.CODIGO_EMPENHO)
   AND (C.CODIGO_EMPRESA = :EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA)))");
    q->ParamByName("CODIGO").SetValue(codigo);
    q->ParamByName("EMPRESA").SetValue(t.FieldByName("CODIGO_EMPRESA").Value());
    q->Open();
    if (!q->IsEmpty() && q->FieldByName("POSSUI_FILHOS").AsFloat() != 0)
      recusa("Não pode haver lançamentos para conta " + Trim(DBEdit3->Text()) + " porque ela não é do Ultimo Nível");
    if (q->IsEmpty() || q->FieldByName("ATIVO").AsFloat() == 0) recusa("Conta Contábil Desativada!!");
    if (q->FieldByName("TIPO_EMPENHO_FINANCEIRO").AsFloat() == 0) recusa("Conta Contábil não ativada para Financeiro!!");
  } else {
    // Without the unified chart only the two flags of the code itself count; an unknown code is
    // again reported as deactivated.
    q->SQL().SetText("SELECT E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO FROM ZELOR_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :CODIGO");
    q->ParamByName("CODIGO").SetValue(codigo);
    q->Open();
    if (q->IsEmpty() || q->FieldByName("ATIVO").AsFloat() == 0) recusa("Empenho Desativado!!");
    if (q->FieldByName("TIPO_EMPENHO_FINANCEIRO").AsFloat() == 0) recusa("Empenho não ativado para Financeiro!!");
  }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit16Exit(TObject*) {
  TQuery& t = Titulo();
  if (!Editando()) return;
  std::unique_ptr<TParams> r = BuscaValoresCampos("ZELOR_FIN.REPRESENTANTE", "RAZAO_SOCIAL, ID_ENTIDADE", "CODIGO_REPRESENTANTE",
                                                  "", t.FieldByName("CODIGO_REPRESENTANTE").Value());
  // An unknown or empty code gives an empty name and ends without a message, as a title need not
  // have a representative. The return that follows also guarantees that r is not null in the check
  // of the entity.
  const std::string nome = r ? r->ParamByName("RAZAO_SOCIAL").AsString() : "";
  t.FieldByName("RAZAO_SOCIAL_REPRESENTANTE").SetAsString(nome);
  if (nome.empty()) return;
  if (r->ParamByName("ID_ENTIDADE").IsNull() || EntidadeAtiva(r->ParamByName("ID_ENTIDADE").AsFloat()) == 0) {
    MessageDlg("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError,
               Buttons({mbOK}));
    Abort();
  }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit30Exit(TObject*) {
  TQuery& t = Titulo();
  // The company's name is written only during an edit, but the parameters below are loaded in
  // either case, so the cost object also appears for a title that is just being viewed.
  if (Editando())
    t.FieldByName("RAZAO_SOCIAL_EMPRESA").SetAsString(
        VarToStr(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", t.FieldByName("CODIGO_EMPRESA").Value())));
  Q_Parametro->Close();
  Q_Parametro->ParamByName("CODIGO_EMPRESA").SetValue(t.FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametro->Open();
  // The OBRIGATORIO_OBJETO_CUSTO option of the company makes the four controls visible.
  if (!Q_Parametro->IsEmpty() && Q_Parametro->FieldByName("OBRIGATORIO_OBJETO_CUSTO").AsFloat() == 1)
    for (TControl* c : std::initializer_list<TControl*>{DBEdit15, Label_ObjetoCusto, b_objeto_custo, DBText_ObjetoCusto})
      c->SetVisible(true);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit12Exit(TObject*) {
  TQuery& t = Titulo();
  if (!Editando()) return;
  t.FieldByName("DESCRICAO_ESPECIE_TITULO").SetValue(
      BuscaValorCampo("ZELOR_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "", t.FieldByName("CODIGO_ESPECIE").Value()));
}

// The collection species drives bank, account, interest and fine. The percentages are only
// remembered here; DBEdit_ValorExit turns them into amounts, because they depend on the value.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit8Exit(TObject* Sender) {
  TQuery& t = Titulo();
  if (!Editando()) return;
  TField& especie = t.FieldByName("ID_ESPECIE_COBRANCA");
  // A title without a species shows the text for all of them, so that an empty code does not look
  // like a failed lookup.
  t.FieldByName("DESCRICAO_ESPECIE_COBRANCA").SetAsString(
      especie.IsNull() ? std::string("< Todos >")
                       : VarToStr(BuscaValorCampo("ZELOR_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", especie.Value())));
  auto liberaBanco = [&] {
    DBEdit27->SetEnabled(true);
    DBEdit27->SetColor(clWindow);
    b_banco->SetEnabled(true);
  };
  auto liberaJuros = [&] {
    for (TDBEdit* e : {DBEdit_Mora, DBEdit_Multa}) {
      e->SetEnabled(true);
      e->SetColor(clWindow);
    }
  };
  // For origins other than Diversos the species dictates nothing: bank, interest and fine are
  // opened.
  if (DBRadioGroup1->ItemIndex() != 0) {
    liberaBanco();
    liberaJuros();
  } else {
    std::unique_ptr<TParams> e = BuscaValoresCampos("ZELOR_FIN.ESPECIE_COBRANCA", "TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA",
                                                    "ID_ESPECIE_COBRANCA", "", especie.Value());
    // The account belonged to the bank in use before the species changed, so it is emptied before
    // a new bank brings its own.
    LimpaContaCorrente();
    if (e && e->ParamByName("TIPO").AsString() == "CO" && t.FieldByName("BANCO_CORRESPONDENTE").IsNull()) {
      t.FieldByName("CODIGO_BANCO").SetValue(e->ParamByName("CODIGO_BANCO").Value());
      // Exit first and enter second, the reverse of the opening: the exit still sees the previous
      // bank as the old one and brings the default account of the new bank. The enter then notes
      // the new bank, so a later exit does not replace the account once more.
      DBEdit27Exit(DBEdit27);
      DBEdit27Enter(DBEdit27);
      DBEdit27->SetEnabled(false);
      DBEdit27->SetColor(clBtnFace);
      b_banco->SetEnabled(false);
      // Taken over only for type CO without a correspondent bank; for other species both are set
      // to 0, which leaves interest and fine to be typed.
      mora = e->ParamByName("PERCENTUAL_MORA_DIARIA").AsFloat();
      multa = e->ParamByName("MULTA").AsFloat();
    } else {
      liberaBanco();
      mora = 0;
      multa = 0;
      liberaJuros();
    }
  }
  // The slip buttons depend on the species, so the rules of the current tab are applied again.
  PageControl1Change(Sender);
}

// Notes the bank before it is edited, with 0 for none, so that the exit can compare two plain
// numbers.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Enter(TObject*) {
  const TField& b = Titulo().FieldByName("CODIGO_BANCO");
  OldCodBanco = b.IsNull() ? 0 : b.AsFloat();
}

// Fills in the bank's name and, when the bank really changed, its default account. The comparison
// uses OldCodBanco from the enter event: going from 10 to 20 replaces the account, while passing
// through the edit with 10 unchanged does not touch an account chosen by hand.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Exit(TObject*) {
  TQuery& t = Titulo();
  NewCodBanco = t.FieldByName("CODIGO_BANCO").IsNull() ? 0 : t.FieldByName("CODIGO_BANCO").AsFloat();
  if (!Editando() || t.FieldByName("CODIGO_BANCO").IsNull()) return;
  t.FieldByName("NOME_BANCO").SetValue(
      BuscaValorCampo("ZELOR_FIN.BANCO", "NOME", "CODIGO_BANCO", "", t.FieldByName("CODIGO_BANCO").Value()));
  // Titles without the account option keep no account, so there is nothing to replace.
  if (VarToStr(LeConfiguracao("CONTA_CORRENTE_TITULO_RECEBER")) != "1" || NewCodBanco == OldCodBanco) return;
  std::unique_ptr<TQuery> q = ConsultaPropria();
  std::string sql = R"(SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA
  FROM ZELOR_FIN.BANCO B, ZELOR_FIN.CONTA_CORRENTE C
 WHERE B.CODIGO_BANCO = :BANCO
   AND C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE)";
  if (nUtilizaEmpresaLocal == 1)
    sql += R"(
   AND (C.CODIGO_EMPRESA = :EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA)))";
  q->SQL().SetText(sql);
  q->ParamByName("BANCO").SetAsFloat(NewCodBanco);
  if (nUtilizaEmpresaLocal == 1) q->ParamByName("EMPRESA").SetValue(t.FieldByName("CODIGO_EMPRESA").Value());
  q->Open();
  // A bank without a default account leaves the account fields as they are; ValidaContaCorrente
  // then compares them with the new bank.
  if (!q->IsEmpty() && !q->FieldByName("NUMERO_CONTA").IsNull()) {
    t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(q->FieldByName("SEQUENCIAL_CONTA_CORRENTE").Value());
    t.FieldByName("NUMERO_CONTA").SetValue(q->FieldByName("NUMERO_CONTA").Value());
  }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit11Exit(TObject*) {
  TQuery& t = Titulo();
  if (!Editando()) return;
  t.FieldByName("RAZAO_SOCIAL_EMPRESA_ORIGEM").SetAsString(
      VarToStr(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", t.FieldByName("CODIGO_EMPRESA_LOCAL").Value())));
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit14Exit(TObject*) {
  TQuery& t = Titulo();
  if (!Editando()) return;
  std::unique_ptr<TParams> c = BuscaValoresCampos("ZELOR_FIN.CLIENTE", "RAZAO_SOCIAL, ID_ENTIDADE", "CODIGO_CLIENTE", "",
                                                  t.FieldByName("CODIGO_CLIENTE_EMITENTE").Value());
  const std::string nome = c ? c->ParamByName("RAZAO_SOCIAL").AsString() : "";
  t.FieldByName("EMITENTE").SetAsString(nome);
  // The issuer is optional: an empty or unknown code ends here. It also ensures that c is not null
  // in the check below, since only a found customer gives a name.
  if (nome.empty()) return;
  if (c->ParamByName("ID_ENTIDADE").IsNull() || EntidadeAtiva(c->ParamByName("ID_ENTIDADE").AsFloat()) == 0) {
    MessageDlg("Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError,
               Buttons({mbOK}));
    Abort();
  }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit15Exit(TObject*) {
  TQuery& t = Titulo();
  if (!Editando() || Trim(DBEdit15->Text()).empty()) return;
  std::unique_ptr<TParams> o = BuscaValoresCampos("ZELOR_GER.OBJETO_CUSTO", "DESCRICAO, ATIVO", "CODIGO_OBJETO_CUSTO", "",
                                                  t.FieldByName("CODIGO_OBJETO_CUSTO").Value());
  // An unknown cost object clears the description without a message; only one that exists and is
  // inactive is refused.
  t.FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(o ? o->ParamByName("DESCRICAO").Value() : Variant(Null));
  if (o && o->ParamByName("ATIVO").AsFloat() == 0) {
    MessageDlg("Objeto de Custo Desativado!!", mtWarning, Buttons({mbOK}));
    if (DBEdit15->CanFocus()) DBEdit15->SetFocus();
    Abort();
  }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Change(TObject*) {
  // Also fires when the title's value is shown in the edit, so the mark is set only while there is
  // a list and its row is being edited.
  if (F_Titulo_Receber_Novo && Editando()) PesquisarConta = true;
}

// Turns the typed account number into the account's key. One match or none is settled directly,
// and several open the search so that the user decides.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Exit(TObject*) {
  if (!PesquisarConta) return;
  // Lowered before the work starts, so one change causes one lookup. ValidaContaCorrente raises it
  // again when it refuses the account.
  PesquisarConta = false;
  TQuery& t = Titulo();
  if (t.FieldByName("NUMERO_CONTA").AsString().empty()) {
    t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").Clear();
    t.FieldByName("NOME_CONTA_CORRENTE").Clear();
    return;
  }
  try {
    std::unique_ptr<TQuery> q = ConsultaPropria();
    std::string sql = R"(SELECT COUNT(*) QTDE
  FROM ZELOR_FIN.CONTA_CORRENTE C, ZELOR_FIN.AGENCIA A
 WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
   AND A.CODIGO_BANCO = :BANCO
   AND C.NUMERO_CONTA = :NUMERO)";
    if (nUtilizaEmpresaLocal == 1)
      sql += R"(
   AND (C.CODIGO_EMPRESA = :EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA)))";
    q->SQL().SetText(sql);
    q->ParamByName("BANCO").SetValue(t.FieldByName("CODIGO_BANCO").Value());
    q->ParamByName("NUMERO").SetAsString(t.FieldByName("NUMERO_CONTA").AsString());
    if (nUtilizaEmpresaLocal == 1) q->ParamByName("EMPRESA").SetValue(t.FieldByName("CODIGO_EMPRESA_LOCAL").Value());
    q->Open();
    // At most one account of the bank has this number, so no question is needed. The lookup that
    // follows goes by the number alone, and null is stored when nothing is found; that the account
    // belongs to the bank is checked by ValidaContaCorrente.
    if (q->FieldByName("QTDE").AsInteger() < 2) {
      std::unique_ptr<TParams> c = BuscaValoresCampos("ZELOR_FIN.CONTA_CORRENTE", "SEQUENCIAL_CONTA_CORRENTE, NOME",
                                                      "NUMERO_CONTA", "", Variant(t.FieldByName("NUMERO_CONTA").AsString()));
      t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(c ? c->ParamByName("SEQUENCIAL_CONTA_CORRENTE").Value() : Variant(Null));
      t.FieldByName("NOME_CONTA_CORRENTE").SetValue(c ? c->ParamByName("NOME").Value() : Variant(Null));
      return;
    }
    MessageDlg("Existem várias contas correntes com o número informado..\r Informe a conta corrente desejada na pesquisa a seguir!",
               mtWarning, Buttons({mbOK}));
    const Variant r = pesquisaContaCorrente(5);
    t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(r);
    // Cancelling the search empties the number as well, so the title does not keep a number that
    // could mean several accounts.
    if (r.IsNull()) {
      t.FieldByName("NUMERO_CONTA").Clear();
      t.FieldByName("NOME_CONTA_CORRENTE").Clear();
    } else {
      t.FieldByName("NOME_CONTA_CORRENTE").SetValue(
          BuscaValorCampo("ZELOR_FIN.CONTA_CORRENTE", "NOME", "SEQUENCIAL_CONTA_CORRENTE", "", r));
    }
  } catch (const EAbort&) {
    // An Abort is a deliberate stop and must reach the caller; other failures end below with the
    // account emptied instead of half filled.
    throw;
  } catch (...) {
    LimpaContaCorrente();
  }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit_IndiceExit(TObject*) {
  TQuery& t = Titulo();
  const double nacional = NumeroConfiguracao("MOEDA_NACIONAL");
  const bool estrangeira = t.FieldByName("CODIGO_INDICE").AsFloat() != nacional;
  // The currency symbols beside the amounts are shown for foreign titles only, and this has to
  // follow the index also when the row is not being edited.
  DBTextMoeda1->SetVisible(estrangeira);
  DBTextMoeda2->SetVisible(estrangeira);
  if (Editando()) {
    t.FieldByName("DESCRICAO_INDICE").SetValue(
        BuscaValorCampo("ZELOR_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "", t.FieldByName("CODIGO_INDICE").Value()));
    const bool cotacao = !t.FieldByName("CODIGO_INDICE").IsNull() && estrangeira;
    if (cotacao) {
      std::unique_ptr<TQuery> q = ConsultaPropria();
      // The text for the label is composed by the database: its current date, then today's rate
      // with five decimals. It is information for the screen; the calculations use CotacaoIndice
      // and Q_Cotacao.
      q->SQL().SetText("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') || ' - R$ ' || "
                       "TO_CHAR(ZELOR_FIN.VALOR_INDICE(:INDICE, TRUNC(SYSDATE)), 'FM9999D00000') COTACAO FROM DUAL");
      q->ParamByName("INDICE").SetValue(t.FieldByName("CODIGO_INDICE").Value());
      q->Open();
      t.FieldByName("COTACAO_DIA").SetValue(q->FieldByName("COTACAO").Value());
    }
    Label_CotacaoDia->SetVisible(cotacao);
    DBText_CotacaoDia->SetVisible(cotacao);
  }
  // The other amounts take over the display format of VALOR, so that they show the same number of
  // decimals.
  const std::string formato = t.FieldByName("VALOR").DisplayFormat;
  for (const char* f : {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO", "DESPESAS", "ABATIMENTO"})
    if (TField* x = t.FindField(f)) x->DisplayFormat = formato;
}

// Common handler of the header clicks. A grid without a data source, or on something other than a
// query, is left alone, as the cast then gives null.
void TF_Titulo_Receber_Novo_Detalhe::OrdenaAba(TDBGrid* Grid, TColumn* Column) {
  // Sorting reads the rows again: rows not yet written (the observations of a
  // title still being made) would be lost, so such a grid keeps its order.
  auto* q = Grid->DataSource() ? dynamic_cast<TQuery*>(Grid->DataSource()->DataSet()) : nullptr;
  if (!q || !q->Active() || q->UpdatesPending() || q->State() == dsEdit || q->State() == dsInsert) return;
  OrdenaGridPeloTitulo(Grid, Column);
}

void TF_Titulo_Receber_Novo_Detalhe::DBLookupComboBox_IndiceLucroPerdaExit(TObject*) {
  TQuery& t = Titulo();
  // Without an index there is nothing to convert, and the value on the screen stays as it is.
  if (!Editando() || t.FieldByName("CODIGO_INDICE_LUCRO_PERDA").IsNull()) return;
  // From the stored title: its open value in the chosen index on its stored due date.
  std::unique_ptr<TQuery> q = ConsultaPropria();
  q->SQL().SetText(R"(SELECT ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) *
       ZELOR_FIN.VALOR_INDICE(:INDICE, T.DATA_VENCIMENTO) VALOR
  FROM ZELOR_FIN.TITULO_RECEBER T
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)");
  q->ParamByName("INDICE").SetValue(t.FieldByName("CODIGO_INDICE_LUCRO_PERDA").Value());
  q->ParamByName("CHAVE").SetValue(t.FieldByName("CHAVE").Value());
  q->Open();
  // A title not yet stored has no row to calculate from, so its value is left alone. Otherwise an
  // open value of 1000.00 at an index of 1.05 gives 1050.00.
  if (q->IsEmpty()) return;
  t.FieldByName("VALOR_LUCRO_PERDA").SetValue(q->FieldByName("VALOR").Value());
}

// Derives amounts from the value just typed: conversions for a new title, the currency panels,
// then interest and fine from the collection species. Nothing is derived when the title is not
// being edited.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit_ValorExit(TObject*) {
  TQuery& t = Titulo();
  if (!Editando()) return;
  const double valor = t.FieldByName("VALOR").AsFloat();
  if (t.State() == dsInsert && !t.FieldByName("CODIGO_INDICE").IsNull()) {
    // Closing and opening makes the BeforeOpen handler bind the new value, so the exchange fields
    // below belong to it.
    Q_Cotacao->Close();
    Q_Cotacao->Open();
    const double cotacao = CotacaoIndice(t.FieldByName("CODIGO_INDICE").AsFloat());
    // For an index other than 1 the amounts exist in both currencies: 1000 at a rate of 5.20 gives
    // 5200 as open, converted and updated value, while VALOR_TOTAL_CONVERTIDO keeps the 1000 in
    // the title's own currency. Index 1 leaves the open value and that total alone.
    if (t.FieldByName("CODIGO_INDICE").AsFloat() != 1) {
      t.FieldByName("VALOR_ABERTO").SetAsFloat(valor * cotacao);
      t.FieldByName("VALOR_TOTAL_CONVERTIDO").SetAsFloat(valor);
    }
    t.FieldByName("VALOR_CONVERTIDO").SetAsFloat(valor * cotacao);
    t.FieldByName("VALOR_ATUALIZADO").SetAsFloat(valor * cotacao);
    t.FieldByName("VALOR_CAMBIO").SetValue(Q_Cotacao->FieldByName("VALOR_CAMBIO").Value());
    t.FieldByName("COTACAO_HOJE").SetValue(Q_Cotacao->FieldByName("COTACAO_HOJE").Value());
  }
  const bool estrangeira = t.FieldByName("CODIGO_INDICE").AsFloat() != NumeroConfiguracao("MOEDA_NACIONAL");
  ExibePaineisMoeda(estrangeira);
  if (estrangeira) lbMoedaEstrangeira->SetCaption(BuscaCifraMoeda(t.FieldByName("CODIGO_INDICE").AsFloat()));
  // Interest and fine of the species apply to Diversos titles; the other origins keep what they
  // have.
  if (DBRadioGroup1->ItemIndex() != 0) return;
  // The collection species' percentages wait for the value.
  auto metodo = [](const char* coluna) { return UpperCase(VarToStr(LeConfiguracao(coluna))); };
  // Under METODO_C the species' figure is the daily amount itself; otherwise it is a percentage:
  // 0.2 on a value of 1000 gives 1000 * 0.2 / 100 = 2.00. The derived amount is locked, as it
  // would be replaced the next time the value is left.
  if (mora != 0) {
    t.FieldByName("MORA_DIARIA").SetAsFloat(metodo("CALCULO_MORA") == "METODO_C" ? mora : valor * mora / 100);
    Trava(DBEdit_Mora, true);
  } else {
    Trava(DBEdit_Mora, false);
  }
  // Here the option works the other way round from the interest: METODO_C makes the figure a
  // percentage, so 2 on 1000 gives 20.00, and otherwise the figure is the fine itself. Keep the
  // two tests apart when changing one of them.
  if (multa != 0) {
    t.FieldByName("MULTA").SetAsFloat(metodo("CALCULO_MULTA") == "METODO_C" ? valor * multa / 100 : multa);
    Trava(DBEdit_Multa, true);
  } else {
    Trava(DBEdit_Multa, false);
  }
}

// Opens the date as soon as the discount is entered, so the user can move on to it; the discount's
// exit locks it again if no discount was given.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit_DescontoEnter(TObject*) { Trava(DBEdit_DataDesconto, false); }

void TF_Titulo_Receber_Novo_Detalhe::DBEdit_DescontoExit(TObject*) {
  TQuery& t = Titulo();
  // An emptied discount is stored as 0, which AjustaDataDesconto then takes as having none.
  if (Editando() && t.FieldByName("DESCONTO").IsNull()) t.FieldByName("DESCONTO").SetAsFloat(0);
  AjustaDataDesconto();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit_VencimentoOriginalExit(TObject*) {
  TQuery& t = Titulo();
  // The due date follows the original one while the title is new, or while it is edited after
  // instalments were generated. For another stored title the two dates may differ and are left
  // alone.
  if (!(t.State() == dsInsert || (gerou_parcela == 1 && Editando()))) return;
  t.FieldByName("DATA_VENCIMENTO").SetValue(t.FieldByName("DATA_VENCIMENTO_ORIGINAL").Value());
  // The copied date is not to be typed over, so its edit is disabled and the focus jumps past it
  // to the index.
  DBEdit_Vencimento->SetEnabled(false);
  if (DBEdit_Indice->CanFocus()) DBEdit_Indice->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::DBRadioGroup1Change(TObject*) {
  // The group may change before the list exists or while its query is closed, when there is no row
  // to read.
  if (!F_Titulo_Receber_Novo || !Titulo().Active()) return;
  ConfiguraEnvioAprovacao();
  const int i = DBRadioGroup1->ItemIndex();
  // Reopens customer, account and bank for the new origin.
  for (TDBEdit* e : {DBEdit2, DBEdit3}) e->SetEnabled(true);
  for (TSpeedButton* b : {b_cliente, b_empenho}) b->SetEnabled(true);
  DBEdit27->SetEnabled(true);
  DBEdit27->SetColor(clWindow);
  b_banco->SetVisible(true);
  // Only a choice of the user empties the customer: the group also changes
  // when a forecast title is shown (the field then holds the choice already).
  const bool escolha = DBRadioGroup1->Value() != Titulo().FieldByName("ORIGEM").AsString();
  // A forecast need not have a customer, so choosing that origin drops the one entered before.
  if (i == 1 && escolha && Editando()) Titulo().FieldByName("CODIGO_CLIENTE").Clear();
  // Forecast and billing titles have an issuer in either case; the others have one when the
  // configuration uses issuers.
  const bool emitente = i == 1 || i == 2 || NumeroConfiguracao("UTILIZA_EMITENTE_TITULO") != 0;
  DBEdit14->SetEnabled(emitente);
  DBEdit14->SetColor(emitente ? clWindow : clBtnFace);
  b_emitente->SetEnabled(emitente);
  // The bank account makes sense only together with a bank, so its edit and button copy the bank's
  // state and colour.
  DBEdit17->SetEnabled(DBEdit27->Enabled());
  DBEdit17->SetColor(DBEdit27->Color());
  b_conta_corrente->SetEnabled(DBEdit17->Enabled());
}

// --- life cycle -------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::FormActivate(TObject* Sender) {
  TF_DetailGrid2::FormActivate(Sender);
  // Activation happens again whenever the form comes back to the front, so the locks of the
  // consultation are laid anew each time. The exit button is enabled last for the same reason as
  // in FormShow.
  if (!F_Titulo_Receber_Novo || !F_Titulo_Receber_Novo->ConsultaParametrosCobranca) return;
  DesabilitaComponentes(this);
  DBEdit11->SetEnabled(false);
  b_Local->SetEnabled(false);
  for (TSpeedButton* b : {b_envia_boleto, b_atualiza_boleto, b_substitui_boleto, b_complementar_boleto}) b->SetEnabled(false);
  B_Sair->SetEnabled(true);
}

void TF_Titulo_Receber_Novo_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  // In return mode the base class does not handle the closing; the rest of this method still runs.
  if (!ModoDevolucao()) TF_DetailGrid2::FormClose(Sender, Action);
  if (F_Titulo_Receber_Novo) {
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    // An instruction brought the title's updated value to zero, so the list is searched again to
    // show its new situation.
    if (gerou_abatimento_integral == 1) lista.B_PesquisaClick(lista.B_Pesquisa);
    if (gerou_parcela == 1) {
      // Instalments were generated, so the list is brought back to a plain state, open titles of
      // no particular company and without a search word, and then searched. The filters have to be
      // set before the final search, which reads them.
      lista.Q_Titulo_Receber->Close();
      lista.Q_Titulo_Receber->ParamByName("CHAVE").SetAsFloat(0);
      lista.DBLookupComboBox1->SetKeyValue(Variant(0));
      lista.cbAbertos->SetChecked(true);
      lista.cbLiquidados->SetChecked(false);
      lista.cbVencidos->SetChecked(false);
      lista.ComboBox1->SetItemIndex(0);
      // Called by hand, as setting the index from code does not fire the change event.
      lista.ComboBox1Change(lista.ComboBox1);
      lista.ComboBox2->SetItemIndex(0);
      lista.Word_Search->SetText("");
      lista.B_PesquisaClick(lista.B_Pesquisa);
    }
    // The link to a supplier advance is for one title only; the next one opened must not inherit
    // it.
    lista.id_adiantamento_fornecedor = 0;
  }
  // LayoutResumo added currency symbols to these captions, so they go back to the plain text for
  // the next title.
  for (TLabel* l : {LbNacional, LbEstrangeira1, LbEstrangeira2}) l->SetCaption("Liquidado");
  lbMoedaNacional->SetCaption("Moeda Nacional");
}

void TF_Titulo_Receber_Novo_Detalhe::B_SairClick(TObject* Sender) {
  // In return mode the form simply closes, without the base class's handling of the exit button.
  if (ModoDevolucao()) {
    Close();
    return;
  }
  TF_DetailGrid2::B_SairClick(Sender);
}

void TF_Titulo_Receber_Novo_Detalhe::B_NovoClick(TObject* Sender) {
  // The base class starts the new record first; what follows removes leftovers of the title shown
  // before, such as its tax number, its percentages and the lock on its company.
  TF_DetailGrid2::B_NovoClick(Sender);
  Label_CNPJ->SetCaption("");
  b_parcela->SetEnabled(true);
  mora = 0;
  multa = 0;
  DBEdit30->SetEnabled(true);
  DBEdit30->SetColor(clWindow);
  b_empresa->SetEnabled(true);
  if (F_Titulo_Receber_Novo) F_Titulo_Receber_Novo->id_adiantamento_fornecedor = 0;
}

// Loads the chosen tab and then applies the general rules again. It also runs at the end of
// DBEdit8Exit, since a new collection species changes the slip buttons.
void TF_Titulo_Receber_Novo_Detalhe::PageControl1Change(TObject*) {
  TQuery& t = Titulo();
  TF_Titulo_Receber_Novo& lista = Lista();
  // The commission notice is closed on every change and opened again below if the new tab needs
  // it.
  Pnl_ComissaoConversao->SetAlign(alNone);
  Pnl_ComissaoConversao->SetHeight(0);
  TTabSheet* aba = PageControl1->ActivePage();
  if (aba == TabSheet6) {
    Q_Comentario->Close();
    Q_Comentario->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(t.FieldByName("CHAVE").Value());
    Q_Comentario->Open();
  } else if (aba == TabBoleto) {
    bool liga = true;
    // Under METODO_A a title with a collection species and no outgoing invoice gets its slip
    // buttons without the species being read. Otherwise they need a species of type CO or a billed
    // title of origin F.
    const bool semLeitura = !t.FieldByName("ID_ESPECIE_COBRANCA").IsNull() &&
                            t.FieldByName("SEQUENCIAL_NOTA_SAIDA").IsNull() &&
                            VarToStr(LeConfiguracao("CALCULO_FATURAMENTO")) == "METODO_A";
    if (!semLeitura) {
      const std::string tipo = VarToStr(BuscaValorCampo("ZELOR_FIN.ESPECIE_COBRANCA", "TIPO", "ID_ESPECIE_COBRANCA", "",
                                               t.FieldByName("ID_ESPECIE_COBRANCA").Value()));
      liga = tipo == "CO" || t.FieldByName("ORIGEM").AsString() == "F";
    }
    for (TSpeedButton* b : {b_visualiza_boleto, b_envia_boleto, b_atualiza_boleto, b_substitui_boleto, b_complementar_boleto})
      b->SetEnabled(liga);
  }
  const Variant chave = t.FieldByName("CHAVE").Value();
  if (aba == TabConversao) {
    Q_Conversao->Close();
    Q_Conversao->ParamByName("P_SEQUENCIAL_TITULO_ORIGEM").SetValue(chave);
    Q_Conversao->Open();
    // The list with key 50 is shared by number, so what an earlier title left in it is cleared
    // before this one's conversions are written. It must be complete before Q_Origem opens,
    // because that query reads it.
    LimpaClausulaIn(50);
    for (Q_Conversao->First(); !Q_Conversao->Eof(); Q_Conversao->Next())
      GravaClausulaIn(50, Variant(Q_Conversao->FieldByName("SEQUENCIAL_CONVERSAO").AsFloat()));
    Q_Origem->Close();
    Q_Origem->Open();
    Q_Destino->Close();
    // After the loop the query rests on its last row, which is the highest conversion number
    // thanks to its ORDER BY; that is the conversion whose destinations are shown. With no
    // conversion a null is bound and the grid is empty.
    Q_Destino->ParamByName("SEQUENCIAL_CONVERSAO").SetValue(
        Q_Conversao->IsEmpty() ? Variant(Null) : Q_Conversao->FieldByName("SEQUENCIAL_CONVERSAO").Value());
    Q_Destino->Open();
  } else if (aba == TabSerasa) {
    for (TQuery* q : {Q_OrigemSerasa, Q_BoletoSerasa}) {
      q->Close();
      q->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(chave);
      q->Open();
    }
    b_visualiza_boleto_serasa->SetEnabled(!Q_BoletoSerasa->IsEmpty());
  } else if (aba == TabSheet8) {
    Q_Comissao->Close();
    Q_Comissao->ParamByName("CHAVE").SetValue(chave);
    Q_Comissao->Open();
    Q_Comissao_Transferida->Close();
    Q_Comissao_Transferida->ParamByName("P_SEQUENCIAL_TITULO_ORIGEM").SetValue(chave);
    Q_Comissao_Transferida->Open();
    if (!Q_Comissao_Transferida->IsEmpty()) {
      // The panel takes the whole tab, hiding the commission grid, because the commission now
      // belongs to the titles listed in it.
      Pnl_ComissaoConversao->SetAlign(alClient);
      std::string titulos;
      for (Q_Comissao_Transferida->First(); !Q_Comissao_Transferida->Eof(); Q_Comissao_Transferida->Next())
        titulos += Q_Comissao_Transferida->FieldByName("NUMERO_TITULO").AsString() + ", chave " +
                   Q_Comissao_Transferida->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsString() + "\r";
      Lbl_TituloConversao->SetCaption(titulos);
    }
  } else if (aba == TabSheet9) {
    Q_HistCancelamentoBaixa->Close();
    Q_HistCancelamentoBaixa->ParamByName("CHAVE").SetValue(chave);
    Q_HistCancelamentoBaixa->Open();
  }
  if (aba == TabSheet4) cbRetornadoCarteira->SetChecked(t.FieldByName("RETORNADO_CARTEIRA_COBRANC").AsFloat() == 1);
  // Asked again at each change of tab, as instructions may have been added or removed in the
  // meantime.
  HabilitaDesconto(!ExisteInstrucaoAlteraCampo("T"));
  HabilitaEmpresaLocal(!ExisteInstrucaoAlteraCampo("L"));
  // Comes after the buttons were set for the slip tab, so an authorised title loses the ones that
  // would change its slip. A consultation disables everything again at this point.
  if (!lista.ConsultaParametrosCobranca) {
    LimitaBotoesBoletoAutorizado();
  } else {
    DesabilitaComponentes(this);
    DBEdit11->SetEnabled(false);
    b_Local->SetEnabled(false);
    for (TSpeedButton* b : {b_envia_boleto, b_atualiza_boleto, b_substitui_boleto, b_complementar_boleto})
      b->SetEnabled(false);
    B_Sair->SetEnabled(true);
  }
  // A title with nothing left open and something already received shows a rate of 0 for the day,
  // since no amount remains to be converted. The field is changed only during an edit.
  if (t.FieldByName("VALOR_ABERTO").AsFloat() == 0 && Q_Resumo->Active() && !Q_Resumo->IsEmpty() &&
      (Q_Resumo->FieldByName("VALOR_LIQUIDO_N").AsFloat() > 0 || Q_Resumo->FieldByName("VALOR_LIQUIDO_E2").AsFloat() > 0 ||
       Q_Resumo->FieldByName("VALOR_LIQUIDO_E1").AsFloat() > 0) &&
      Editando())
    t.FieldByName("COTACAO_HOJE").SetAsFloat(0);
}

void TF_Titulo_Receber_Novo_Detalhe::b_parcelaClick(TObject*) {
  TQuery& t = Titulo();
  // Looks at the edit and not at the field, so an emptied edit counts even before its text reaches
  // the row.
  if (Trim(DBEdit_Valor->Text()).empty()) {
    MessageDlg("Valor deve ser digitado !", mtError, Buttons({mbOK}));
    if (DBEdit_Valor->CanFocus()) DBEdit_Valor->SetFocus();
    return;
  }
  // The dialog splits the stored title, so pending changes have to be written first.
  if (Editando()) Grava();
  // The instalment dialog belongs to the settlement screens; without it
  // nothing is split.
  if (!AbreDialogoParcelas) return;
  double chave = AbreDialogoParcelas(*this);
  // With no new key from the dialog the same title is opened again.
  if (chave == 0) chave = t.FieldByName("CHAVE").AsFloat();
  t.Close();
  // The list's filters are widened, with company 0 and the three situations on, so that the key
  // decides which title is read.
  t.ParamByName("EMPRESA").SetAsFloat(0);
  t.ParamByName("CHAVE").SetAsFloat(chave);
  for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) t.ParamByName(p).SetAsString("S");
  t.Open();
  t.Edit();
  PageControl1->SetActivePage(TabSheet1);
  if (DBEdit_VencimentoOriginal->CanFocus()) DBEdit_VencimentoOriginal->SetFocus();
  // Lets the original due date of the reopened title set its due date again, and tells FormClose
  // to reset the list.
  gerou_parcela = 1;
}

// --- approval ------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::B_EnviarAprovacaoClick(TObject*) {
  TF_Titulo_Receber_Novo& lista = Lista();
  TQuery& t = Titulo();
  // Approval works on the stored title, so changes are saved first. The save may leave the row out
  // of edit, hence the second test.
  if (Editando()) {
    if (!ModoDevolucao() && RegistroAlterado(&t)) Grava();
    if (!Editando()) t.Edit();
  }
  if (!t.FieldByName("DATA_BAIXA").IsNull()) {
    MessageDlg("Operação não permitida! O Título já foi baixado.", mtError, Buttons({mbOK}));
    return;
  }
  // While an approval is pending the title can be neither sent nor returned here; it has to pass
  // through the approval first.
  if (t.FieldByName("SITUACAO_APROVACAO").AsString() == "N") {
    MessageDlg("Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo processo de Aprovação "
               "para Reabrir e realizar novas alterações!.",
               mtError, Buttons({mbOK}));
    return;
  }
  // The direction comes from the caption set by ConfiguraEnvioAprovacao or by the last successful
  // click. A different wording here would turn each click into a return.
  const bool envia = B_EnviarAprovacao->Caption() == "Enviar Aprovação";
  const std::string pergunta = t.FieldByName("SITUACAO_APROVACAO").AsString() == "A"
                                   ? "Título a Receber já Aprovado! Deseja Deseja remover a aprovação?"
                                   : std::string("Deseja ") + (envia ? "Enviar para Aprovação" : "Retornar para Edição") +
                                         " o Título à Receber?";
  if (MessageDlg(pergunta, mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  // N marks the title as waiting for approval, P as open for editing again.
  const std::string situacao = envia ? "N" : "P";
  const double chave = t.FieldByName("CHAVE").AsFloat();
  try {
    // The report is rendered before anything is written, and the situation
    // and the stored report go in one transaction: a failure leaves neither.
    TF_Titulo_Receber_Novo::ArquivoRelatorio arquivo;
    bool comRelatorio = false;
    if (envia) {
      TQuery& r = *lista.Q_RelatorioTituloReceber;
      r.Close();
      r.ParamByName("CHAVE").SetAsFloat(chave);
      r.ParamByName("HOJE").SetAsDateTime(DateOf(DataServidor()));
      r.Open();
      // Without a row there is no report to store, and the situation changes all the same. The
      // query is closed again once the report has been rendered in memory.
      comRelatorio = !r.IsEmpty();
      if (comRelatorio) arquivo = lista.PreparaRelatorioAprovacao();
      r.Close();
    }
    TDatabase& base = *t.Database();
    // The update and the attachment share one transaction, so a title is not marked as waiting
    // without its report. The second argument is true when return mode already has a transaction
    // open.
    db::RunInTransaction(base, ModoDevolucao() && base.InTransaction(), [&] {
      std::unique_ptr<TQuery> bloco = ConsultaPropria();
      // The date and user of an earlier approval are cleared with the new situation, since they no
      // longer apply in either direction.
      bloco->SQL().SetText(R"(BEGIN
  UPDATE ZELOR_FIN.TITULO_RECEBER
     SET SITUACAO_APROVACAO = :SITUACAO_APROVACAO, DATA_APROVACAO = NULL, USUARIO_APROVACAO = NULL
   WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER;
END;)");
      bloco->ParamByName("SITUACAO_APROVACAO").SetAsString(situacao);
      bloco->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(chave);
      bloco->ExecSQL();
      if (comRelatorio) lista.GravaRelatorioAprovacao(chave, arquivo);
    });
    // Changed only after the transaction went through: the caption decides what the next click
    // does, so after a failure it must still show the old direction.
    B_EnviarAprovacao->SetCaption(envia ? "Retornar Edição" : "Enviar Aprovação");
    B_EnviarAprovacao->SetHint(envia ? "Retornar Enviar Título Edição" : "Enviar Título para Aprovação");
    if (!Editando()) t.Edit();
    // The database was updated directly, so the same values are put into the row in memory;
    // otherwise the screen would show the old situation until the next reading.
    t.FieldByName("SITUACAO_APROVACAO").SetAsString(situacao);
    t.FieldByName("DESCRICAO_SITUACAO_APROVACAO").SetAsString(envia ? "Aguardando Aprovação" : "Pendente");
    t.FieldByName("USUARIO_APROVA").Clear();
    t.FieldByName("DATA_APROVA").Clear();
    t.FieldByName("SITUACAO_APROVA").SetAsString(situacao);
    PintaSituacaoAprovacao();
    // A title waiting for approval is locked, and one returned to editing is opened.
    HabilitaCamposTitulo(!envia);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // The failure is shown and the form stays open, with button, fields and situation as they were
    // before the click.
    MessageDlg(std::string("Falha ao enviar o Título à Receber para Aprovação. Erro: ") + e.what(), mtError, Buttons({mbOK}));
  }
}

// --- instructions -------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforeOpen(TDataSet&) {
  Q_Instrucao->ParamByName("SEQUENCIAL").SetValue(Titulo().FieldByName("CHAVE").Value());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterOpen(TDataSet& d) {
  if (TField* f = d.FindField("DATA")) f->DisplayFormat = "DD/MM/YYYY HH:NN";
  // Run by hand so that the buttons are right even for an empty list.
  Q_InstrucaoAfterScroll(d);
}

// Sets the buttons for the current instruction. It can be deleted while it has neither gone out in
// a remittance nor come in from a return, and not during a consultation.
void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterScroll(TDataSet& d) {
  const bool vazio = d.IsEmpty();
  const bool consulta = F_Titulo_Receber_Novo && F_Titulo_Receber_Novo->consulta;
  const bool exclui = !vazio && d.FieldByName("SEQUENCIAL_RETORNO").IsNull() && d.FieldByName("NUMERO_REMESSA").IsNull() &&
                      !consulta;
  b_del_instrucao->SetEnabled(exclui);
  Exclui2->SetEnabled(exclui);
  bool modifica = !vazio;
  // With approval in use, an instruction that needed approval and received it can no longer be
  // modified. Without that option any row can.
  if (modifica && NumeroConfiguracao("APROVACAO_PAGAMENTO") != 0)
    modifica = !(d.FieldByName("NECESSITA_APROVACAO").AsFloat() == 1 && d.FieldByName("SITUACAO_APROVACAO").AsString() == "A");
  b_mod_Instrucao->SetEnabled(modifica);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterInsert(TDataSet& d) {
  // The key is drawn when the row is created, so the instruction has it before it is written. The
  // title's key comes from the current row of the list.
  d.FieldByName("SEQUENCIAL_INSTRUCAO_RECEBER").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_INSTRUCAO_TITULO"));
  d.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").Value());
  d.FieldByName("USUARIO").SetAsFloat(CodigoUsuarioBanco());
  d.FieldByName("USERNAME").SetAsString(UsuarioBanco());
  // The server's clock is read once for both fields, so date and creation date are identical. The
  // order of creation later decides which instruction may be deleted.
  const TDateTime agora = DataServidor();
  d.FieldByName("DATA").SetAsDateTime(agora);
  d.FieldByName("DATA_CRIACAO").SetAsDateTime(agora);
}

// Refuses an instruction without a code, without permission for the user, of the kind that changes
// the collection species, or created by a financial return. Each refusal ends in Abort, so the row
// stays in edit and nothing is written.
void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforePost(TDataSet& d) {
  if (d.FieldByName("CODIGO_INSTRUCAO_COBRANCA").IsNull()) {
    MessageDlg("É necessário informar uma instrução de cobrança! Por Favor verifique! .", mtError, Buttons({mbOK}));
    Abort();
  }
  std::unique_ptr<TQuery> q = ConsultaPropria();
  q->SQL().SetText(R"(SELECT C.CAMPO_MODIFICACAO, C.DESCRICAO,
       ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(C.CODIGO_INSTRUCAO_COBRANCA) PERMISSAO
  FROM ZELOR_FIN.INSTRUCAO_COBRANCA C
 WHERE C.CODIGO_INSTRUCAO_COBRANCA = :CODIGO)");
  q->ParamByName("CODIGO").SetValue(d.FieldByName("CODIGO_INSTRUCAO_COBRANCA").Value());
  q->Open();
  if (q->FieldByName("PERMISSAO").AsFloat() == 0) {
    MessageDlg("Operação não permitida! Usuário: " + Aspas(Trim(UsuarioBanco())) +
                   ", não tem permissão na instrução de cobrança: " + Aspas(q->FieldByName("DESCRICAO").AsString()) +
                   ".  Por favor, verifique",
               mtInformation, Buttons({mbOK}));
    Abort();
  }
  if (q->FieldByName("CAMPO_MODIFICACAO").AsString() == "I") {
    Application->MessageBox("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a partir "
                            "do programa específico para inclusão de instruções -> " +
                                Aspas("Cadastro de Instruções"),
                            ".:: Atenção ::.", MB_ICONINFORMATION);
    Abort();
  }
  // The grid's text is a computed column of the SELECT, so it is copied by hand to follow the
  // observation until the query is read again.
  d.FieldByName("OBSERVACAO_MOSTRAR").SetValue(d.FieldByName("OBSERVACAO").Value());
  if (!d.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").IsNull()) {
    MessageDlg("Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução "
               "Financeira) para efetuar a manutenção da instrução.",
               mtError, Buttons({mbOK}));
    Abort();
  }
}

// An instruction may have led to a different index, so the currency symbols are decided again.
void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterPost(TDataSet&) {
  const bool estrangeira = Titulo().FieldByName("CODIGO_INDICE").AsFloat() != NumeroConfiguracao("MOEDA_NACIONAL");
  DBTextMoeda1->SetVisible(estrangeira);
  DBTextMoeda2->SetVisible(estrangeira);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforeDelete(TDataSet& d) {
  const Variant atualiza = BuscaValorCampo("ZELOR_FIN.INSTRUCAO_COBRANCA", "ATUALIZA_TITULO", "CODIGO_INSTRUCAO_COBRANCA", "",
                                           d.FieldByName("CODIGO_INSTRUCAO_COBRANCA").Value());
  // Instructions that update the title have to be undone in reverse order. If one was created at
  // 10:00 and another at 11:00, the first cannot be deleted until the second is gone. Instructions
  // that do not update the title are free of this.
  if (VarToStr(atualiza) == "1") {
    std::unique_ptr<TQuery> q = ConsultaPropria();
    q->SQL().SetText(R"(SELECT MAX(I.DATA_CRIACAO) ULTIMA
  FROM ZELOR_FIN.INSTRUCAO_TITULO I, ZELOR_FIN.INSTRUCAO_COBRANCA C
 WHERE I.SEQUENCIAL_TITULO_RECEBER = :CHAVE
   AND C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA
   AND C.ATUALIZA_TITULO = 1)");
    q->ParamByName("CHAVE").SetValue(d.FieldByName("SEQUENCIAL_TITULO_RECEBER").Value());
    q->Open();
    // Both times come from the same stored column, so comparing the raw values for equality is
    // enough.
    if (q->FieldByName("ULTIMA").AsDateTime().Val != d.FieldByName("DATA_CRIACAO").AsDateTime().Val) {
      MessageDlg("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
                 "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser "
                 "excluída.",
                 mtError, Buttons({mbOK}));
      Abort();
    }
  }
  if (!d.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").IsNull()) {
    MessageDlg("Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução "
               "Financeira) para efetuar a manutenção da instrução.",
               mtError, Buttons({mbOK}));
    Abort();
  }
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_instrucaoClick(TObject*) {
  TQuery& t = Titulo();
  // The instruction acts on the stored title, so changes made on the screen are saved before the
  // dialog opens.
  if (Editando()) {
    if (!ModoDevolucao() && RegistroAlterado(&t)) Grava();
    if (!Editando()) t.Edit();
  }
  if (AbreDialogoInstrucao) AbreDialogoInstrucao(*this, 'N');
  // An updated value of 0 after the dialog is taken as a full rebate; FormClose then refreshes the
  // list.
  if (t.FieldByName("VALOR_ATUALIZADO").AsFloat() == 0) gerou_abatimento_integral = 1;
  // The new instruction may govern the local company or the discount, so both are decided again
  // from the database.
  HabilitaEmpresaLocal(!ExisteInstrucaoAlteraCampo("L"));
  HabilitaDesconto(!ExisteInstrucaoAlteraCampo("T"));
  // Saving the instruction reads the title again and leaves it in browse, so the edit is resumed
  // for the user to go on.
  if (!Editando()) t.Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_mod_InstrucaoClick(TObject*) {
  TQuery& t = Titulo();
  if (Editando()) {
    // Saves whenever the row is in edit, without first asking whether something changed as the
    // insertion does.
    Grava();
    if (!Editando()) t.Edit();
  }
  if (AbreDialogoInstrucao) AbreDialogoInstrucao(*this, 'A');
  if (!Editando()) t.Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_del_instrucaoClick(TObject*) {
  TQuery& t = Titulo();
  if (!Q_Instrucao->Active() || Q_Instrucao->IsEmpty()) return;
  std::unique_ptr<TQuery> q = ConsultaPropria();
  // Two rights are asked for in one row: the user's general right to delete instructions, 0 when
  // the user has no employee record, and the permission for this particular instruction. Both must
  // be present.
  q->SQL().SetText(R"(SELECT NVL((SELECT MAX(F.PERMITE_EXCLUIR_INSTRUCOES) FROM ZELOR_RH.FUNCIONARIO F
                  WHERE F.USERNAME = TRIM(USER)), 0) PERMITE_EXCLUIR_INSTRUCOES,
       ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(:CODIGO) PERMISSAO
  FROM DUAL)");
  q->ParamByName("CODIGO").SetValue(Q_Instrucao->FieldByName("CODIGO_INSTRUCAO_COBRANCA").Value());
  q->Open();
  if (q->FieldByName("PERMITE_EXCLUIR_INSTRUCOES").AsFloat() == 0) {
    MessageDlg("Usuário não possui permissão para excluir a Instrução !", mtInformation, Buttons({mbOK}));
    Abort();
  }
  if (q->FieldByName("PERMISSAO").AsFloat() == 0) {
    MessageDlg("Operação não permitida! Usuário: " + Aspas(Trim(UsuarioBanco())) +
                   ", não tem permissão na instrução de cobrança.  Por favor, verifique!",
               mtInformation, Buttons({mbOK}));
    Abort();
  }
  if (AbreDialogoInstrucao) AbreDialogoInstrucao(*this, 'E');
  // With the instruction gone, the fields it had locked may be open again.
  HabilitaEmpresaLocal(!ExisteInstrucaoAlteraCampo("L"));
  HabilitaDesconto(!ExisteInstrucaoAlteraCampo("T"));
  if (!Editando()) t.Edit();
}

// --- comments -------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::Q_ComentarioAfterInsert(TDataSet& d) {
  d.FieldByName("ID_COMENTARIO_TITULO_RECEBER").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_COMENTARIO_TITULO_RECEBER"));
  // The moment of the comment is taken from the local clock, where the instructions use the
  // server's. The author stored here is what the change and deletion rules compare with.
  d.FieldByName("DATA_OCORRENCIA").SetAsDateTime(Now());
  d.FieldByName("USUARIO").SetAsString(UsuarioBanco());
  d.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").Value());
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_adicionaClick(TObject*) {
  if (AbreDialogoComentario) AbreDialogoComentario(*this, 'N');
}

void TF_Titulo_Receber_Novo_Detalhe::b_Mod_ComentarioClick(TObject*) {
  if (!Q_Comentario->Active() || Q_Comentario->IsEmpty()) return;
  // The names are compared exactly, so another user, whatever the rights, can read the comment in
  // the list but not change it.
  if (Q_Comentario->FieldByName("USUARIO").AsString() != UsuarioBanco()) {
    Application->MessageBox("Não foi possível alterar o comentário. Apenas o usuário de criação poderá altera-lo!",
                            "Mensagem do Sistema", MB_ICONINFORMATION);
    return;
  }
  if (AbreDialogoComentario) AbreDialogoComentario(*this, 'A');
}

void TF_Titulo_Receber_Novo_Detalhe::b_exclui_comentarioClick(TObject*) {
  if (!Q_Comentario->Active() || Q_Comentario->IsEmpty()) return;
  const std::string usuario = UsuarioBanco();
  QParametroVenda->Close();
  QParametroVenda->ParamByName("CODIGO_EMPRESA").SetValue(Titulo().FieldByName("CODIGO_EMPRESA").Value());
  QParametroVenda->ParamByName("USUARIO").SetAsString(usuario);
  QParametroVenda->Open();
  const bool autor = Q_Comentario->FieldByName("USUARIO").AsString() == usuario;
  // Deletion takes one of two ways: the author, if the company lets authors delete, or a listed
  // collection user, if it lets others delete. A company without a parameter row allows neither.
  const bool pode = !QParametroVenda->IsEmpty() &&
                    ((QParametroVenda->FieldByName("BO_PERMITE_USUARIO_EXCLUIR").AsFloat() == 1 && autor) ||
                     (QParametroVenda->FieldByName("BO_PERMITE_OUTROS_EXCLUIR").AsFloat() == 1 &&
                      QParametroVenda->FieldByName("USUARIO_COBRANCA").AsFloat() > 0));
  if (!pode) {
    Application->MessageBox("Não foi possível excluir o comentário. Por favor, verifique os parametros de " +
                                Aspas("Crédito e Cobrança") + " nos Parâmetros de Vendas!",
                            "Mensagem do Sistema", MB_ICONINFORMATION);
    return;
  }
  if (AbreDialogoComentario) AbreDialogoComentario(*this, 'E');
}

// --- observations ----------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterInsert(TDataSet& d) {
  d.FieldByName("ID_TITULO_RECEBER_OBSERVACAO").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_TITULO_RECEBER_OBSERVACAO"));
  d.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").Value());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterPost(TDataSet& d) {
  // A line needs day and value to be kept. This also removes the empty line that B_GravaClick
  // inserts for a title without observations.
  if (d.FieldByName("DIA").AsString().empty() || d.FieldByName("VALOR").AsString().empty()) d.Delete();
}

// Writes a cached list on its own. The parameter hides the method of the same name, so inside this
// method Lista is the query that was passed in.
void TF_Titulo_Receber_Novo_Detalhe::AplicaLista(TQuery& Lista) {
  TDatabase& base = *Lista.Database();
  if (ModoDevolucao() && base.InTransaction()) {
    // The outer owner may still roll back, so the cached changes are not marked as written in this
    // case.
    db::RunInOuterTransaction(base, [&] { Lista.ApplyUpdates(); });
    return;
  }
  db::RunInTransaction(base, false, [&] { Lista.ApplyUpdates(); });
  // Reached only when the transaction succeeded. After a failure the changes remain in the cache
  // and can be applied again.
  Lista.CommitUpdates();
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_pagarClick(TObject*) {
  TQuery& t = Titulo();
  // An observation refers to the key of its title, so a new title is saved before the first line
  // is added; in return mode the save is left to the outer process.
  if (t.State() == dsInsert) {
    if (!ModoDevolucao()) Grava();
    if (!Editando()) t.Edit();
  }
  Q_Observacao->Insert();
  if (DBGrid3->CanFocus()) DBGrid3->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::b_modifica_pagarClick(TObject*) {
  if (Q_Observacao->IsEmpty()) return;
  Q_Observacao->Edit();
  if (DBGrid3->CanFocus()) DBGrid3->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::b_exclui_pagarClick(TObject*) {
  if (Q_Observacao->IsEmpty()) return;
  Q_Observacao->Delete();
  // A deletion is written at once and does not wait for the title to be saved, so leaving the
  // screen without saving does not bring the line back.
  AplicaLista(*Q_Observacao);
}

void TF_Titulo_Receber_Novo_Detalhe::B_GravaClick(TObject* Sender) {
  // Clicking the button does not necessarily take the focus from the edit, so its exit is run
  // here; otherwise the last typed code would be saved without its check and description.
  if (TWinControl* ativo = ActiveControl(); ativo && dynamic_cast<TDBEdit*>(ativo)) ui::RunPendingExit(*this, false);
  // The current line is put into edit or insert so that Post always has something to do and its
  // AfterPost can drop a line without day or value.
  if (!EmEdicao(*Q_Observacao)) {
    if (Q_Observacao->IsEmpty()) Q_Observacao->Insert();
    else Q_Observacao->Edit();
  }
  Q_Observacao->Post();
  if (ModoDevolucao() && MainTable->Database()->InTransaction()) {
    // The transaction belongs to the return process: observations and title are written into it
    // and the form closes, leaving commit or rollback to the owner.
    db::RunInOuterTransaction(*MainTable->Database(), [&] {
      Q_Observacao->ApplyUpdates();
      if (EmEdicao(*MainTable)) MainTable->Post();
      MainTable->ApplyUpdates();
    });
    Close();
  } else {
    // The observation lines go with the title, in its transaction.
    const std::function<void(bool)> antes = OnCommit;
    // The wrapper hooks into the base class's save, so the lines are applied before the earlier
    // OnCommit runs, and a failure in either undoes the title as well.
    OnCommit = [this, antes](bool exclusao) {
      Q_Observacao->ApplyUpdates();
      if (antes) antes(exclusao);
    };
    try {
      TF_DetailGrid2::B_GravaClick(Sender);
    } catch (...) {
      // The earlier hook must come back on failure too. Otherwise the next attempt would wrap the
      // wrapper and apply the lines twice.
      OnCommit = antes;
      throw;
    }
    OnCommit = antes;
    // Only now is it certain that the save went through, so the cached lines can be marked as
    // written.
    Q_Observacao->CommitUpdates();
  }
  HabilitaDesconto(!ExisteInstrucaoAlteraCampo("T"));
  HabilitaEmpresaLocal(!ExisteInstrucaoAlteraCampo("L"));
}

// Called by the instruction dialog on each commit. The database may have changed the title through
// the instruction, and writing the row held in memory would put the old values back over it.
void TF_Titulo_Receber_Novo_Detalhe::RecarregaTituloReceber(bool) {
  // The row is read again through a statement that writes nothing; the
  // list's own statement comes back whatever happens.
  TF_Titulo_Receber_Novo& lista = Lista();
  TQuery& t = Titulo();
  const std::string modifica = lista.Upd_Titulo_Receber->ModifySQL.Text();
  // The member statement is replaced only for the duration of this method, and both ways out below
  // restore it; left in place, later saves of the title would write nothing.
  lista.Upd_Titulo_Receber->ModifySQL.SetText("BEGIN NULL; END;");
  try {
    const Variant chave = t.FieldByName("CHAVE").Value();
    // Posting and applying clears the pending edit out of the cache, so the query can be closed.
    // The post still fires the events of the list's query.
    if (EmEdicao(t)) t.Post();
    if (ModoDevolucao() && t.Database()->InTransaction()) {
      db::RunInOuterTransaction(*t.Database(), [&] { t.ApplyUpdates(); });
    } else {
      db::RunInTransaction(*t.Database(), false, [&] { t.ApplyUpdates(); });
      // Cached changes are marked as written only when the transaction was opened and finished
      // here, the same distinction as in AplicaLista.
      t.CommitUpdates();
    }
    // The list's query may hold several titles, so after reading it again the screen returns to
    // its own one by key, taken before the row was posted.
    t.Close();
    t.Open();
    t.Locate("CHAVE", chave);
  } catch (...) {
    lista.Upd_Titulo_Receber->ModifySQL.SetText(modifica);
    throw;
  }
  lista.Upd_Titulo_Receber->ModifySQL.SetText(modifica);
}
