/*
 * Lets the user choose a customer, a period and a title status, then previews or prints the credit
 * analysis page from queries held on this dialog. The tax number typed in Edit_Cliente is checked
 * on leaving the field; on printing, Prepara validates the period and writes the customer codes
 * under key 1 of ZELOR.CLAUSULA_IN. The title and cheque queries read that list, so it must be
 * filled before they open. Imprime then binds the parameters, opens the queries, sets the number
 * formats and hands the dialog to the page, which lives only for that run.
 */
#include "customer/U_Relatorio_Analise_Credito_Vesquil.h"

#include <memory>

#include "customer/U_Rel_Analise_Credito_Vesquil.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Exceptions.h"

TF_Relatorio_Analise_Credito_Vesquil* F_Relatorio_Analise_Credito_Vesquil = nullptr;

namespace {

// Goes straight after an IN, so the same SQL serves one customer or a whole network; an empty list
// under key 1 gives no rows. It must stay defined above kTitulo and kCheque, which are built from
// it at start-up in order of definition.
const std::string kClientes = "(SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 1)";
// Begins with its own IN, so it is appended directly to a column name, unlike kClientes. A company
// passes when it is permitted, takes part in credit and collection, and is absent from the
// excluded list.
const std::string kEmpresas = R"( IN (SELECT E.CODIGO_EMPRESA FROM ZELOR_FIS.EMPRESA E, ZELOR.EMPRESAS_PERMITIDAS P
                    WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND E.PARTICIPA_CREDITO_COBRANCA = 1
                      AND E.CODIGO_EMPRESA NOT IN (SELECT X.CODIGO_EMPRESA FROM ZELOR_FIN.CREDITO_EMPRESAS_EXCLUIDAS X)))";

// One receipt kind of a title: its date, net value, additions and discounts.
std::string Recebimentos(const std::string& tabela) {
  // The three receipt tables are read through this one select so that their columns line up in the
  // UNION ALL inside kTitulo. NVL keeps a missing part from making the whole sum null: ACRESCIMO1
  // of 5 with a null ACRESCIMO2 gives 5. The table name is pasted into the SQL text, so pass only
  // fixed names.
  return "SELECT R.SEQUENCIAL_TITULO_RECEBER, R.DATA, R.VALOR_LIQUIDO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0) "
         "ACRESCIMO, NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0) DESCONTO FROM " + tabela + " R";
}

// The first half takes open titles with no receipt in the three receipt tables; the second gives a
// row per receipt, so no title is in both. The outer GROUP BY then merges a title's receipts of
// the same date. ATRASO is receipt date minus extended due date: due on the 10th and received on
// the 12th gives 2, and it is null with no receipt. A title due today counts as VALOR_VENCER, not
// VALOR_ATRASO. A partly paid title stays 'A' while its own DATA_BAIXA is null. The period filters
// the issue date.
const std::string kTitulo = R"(/* Traz os Abertos e Liquidados e Abertos Parciais e Liquidados Parciais*/
SELECT Y.*, SUM(Y.VALOR_ATRASO) OVER () TOTAL_VALOR_ATRASO, SUM(Y.VALOR_VENCER) OVER () TOTAL_VALOR_VENCER,
       SUM(Y.VALOR_ATRASO) OVER () + SUM(Y.VALOR_VENCER) OVER () SALDO_TOTAL, SUM(Y.SALDO) OVER () TOTAL_SALDO_ABERTO
  FROM (SELECT X.CHAVE, X.NUMERO_TITULO, X.REPRESENTANTE, X.DATA_EMISSAO, X.ESPECIE, X.VALOR_TITULO, X.DATA_VENCIMENTO,
               X.DATA_BAIXA, SUM(X.VALOR) VALOR, SUM(X.ACRESCIMO) ACRESCIMO, SUM(X.DESCONTO) DESCONTO,
               X.VALOR_RECEBIDO, X.VALOR_ABERTO, X.ATRASO, X.SITUACAO, X.ULTIMA_DATA_VALOR,
               CASE WHEN X.DATA_VENCIMENTO < TRUNC(SYSDATE) THEN X.VALOR_ABERTO ELSE 0 END VALOR_ATRASO,
               CASE WHEN X.DATA_VENCIMENTO >= TRUNC(SYSDATE) THEN X.VALOR_ABERTO ELSE 0 END VALOR_VENCER,
               X.VALOR_ABERTO SALDO
          FROM (SELECT T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.NUMERO_TITULO,
                       T.CODIGO_REPRESENTANTE || ' - ' || RP.RAZAO_SOCIAL REPRESENTANTE, T.DATA_EMISSAO,
                       EC.DESCRICAO ESPECIE, T.VALOR VALOR_TITULO, T.DATA_VENCIMENTO, TO_DATE(NULL) DATA_BAIXA,
                       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR,
                       ZELOR_FIN.SOMA_ACRESCIMO_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER) ACRESCIMO,
                       ZELOR_FIN.SOMA_DESCONTO_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER) DESCONTO, 0 VALOR_RECEBIDO,
                       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ABERTO,
                       TO_NUMBER(NULL) ATRASO, DECODE(T.DATA_BAIXA, NULL, 'A', 'L') SITUACAO,
                       ZELOR_FIN.ULTIMA_COMPRA_DATA_VALOR(T.CODIGO_CLIENTE) ULTIMA_DATA_VALOR
                  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.REPRESENTANTE RP, ZELOR_FIN.ESPECIE_COBRANCA EC
                 WHERE T.CODIGO_CLIENTE IN )" + kClientes + R"(
                   AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL
                   AND T.CODIGO_EMPRESA)" + kEmpresas + R"(
                   AND NVL(T.CODIGO_EMPENHO, 0) NOT IN (SELECT X.CODIGO_EMPENHO FROM ZELOR_FIN.CREDITO_EMPENHOS_EXCLUIDOS X)
                   AND T.DATA_BAIXA IS NULL
                   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_TITULO R WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
                   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
                   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_FATURA R WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
                   AND RP.CODIGO_REPRESENTANTE(+) = T.CODIGO_REPRESENTANTE
                   AND EC.ID_ESPECIE_COBRANCA(+) = T.ID_ESPECIE_COBRANCA
                UNION ALL
                SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.CODIGO_REPRESENTANTE || ' - ' || RP.RAZAO_SOCIAL,
                       T.DATA_EMISSAO, EC.DESCRICAO, T.VALOR, T.DATA_VENCIMENTO, B.DATA, B.VALOR_LIQUIDO, B.ACRESCIMO,
                       B.DESCONTO, ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE),
                       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE),
                       TRUNC(B.DATA) - ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(T.CODIGO_EMPRESA, T.DATA_VENCIMENTO),
                       DECODE(T.DATA_BAIXA, NULL, 'A', 'L'), ZELOR_FIN.ULTIMA_COMPRA_DATA_VALOR(T.CODIGO_CLIENTE)
                  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.REPRESENTANTE RP, ZELOR_FIN.ESPECIE_COBRANCA EC,
                       ()" + Recebimentos("ZELOR_FIN.RECEBIMENTO_TITULO") + "\n                        UNION ALL " +
                            Recebimentos("ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE") + "\n                        UNION ALL " +
                            Recebimentos("ZELOR_FIN.RECEBIMENTO_FATURA") + R"() B
                 WHERE T.CODIGO_CLIENTE IN )" + kClientes + R"(
                   AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL
                   AND T.CODIGO_EMPRESA)" + kEmpresas + R"(
                   AND NVL(T.CODIGO_EMPENHO, 0) NOT IN (SELECT X.CODIGO_EMPENHO FROM ZELOR_FIN.CREDITO_EMPENHOS_EXCLUIDOS X)
                   AND B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                   AND RP.CODIGO_REPRESENTANTE(+) = T.CODIGO_REPRESENTANTE
                   AND EC.ID_ESPECIE_COBRANCA(+) = T.ID_ESPECIE_COBRANCA) X
         WHERE X.SITUACAO = :SITUACAO OR :SITUACAO = 'T'
         GROUP BY X.CHAVE, X.NUMERO_TITULO, X.REPRESENTANTE, X.DATA_EMISSAO, X.ESPECIE, X.VALOR_TITULO, X.DATA_VENCIMENTO,
                  X.DATA_BAIXA, X.VALOR_RECEBIDO, X.VALOR_ABERTO, X.ATRASO, X.SITUACAO, X.ULTIMA_DATA_VALOR) Y
 ORDER BY Y.DATA_VENCIMENTO, Y.NUMERO_TITULO, Y.DATA_BAIXA)";

// The cheque's latest movement up to now; its receipts; or neither.
const std::string kCheque = R"(-- CHEQUE
SELECT Z.*, SUM(Z.VALOR_ABERTO) OVER () TOTAL_ABERTO
  FROM (SELECT X.CODIGO_BANCO, X.CODIGO_EMPRESA, X.NUMERO_CHEQUE, X.CODIGO_REPRESENTANTE, X.DATA_BAIXA, X.VENCIMENTO,
               X.VENCIMENTO_ORIGINAL, X.SACADO, X.VALOR, X.VALOR_ABERTO, X.TIPO_MOVIMENTO, X.DATA_LIQUIDACAO,
               X.ACRESCIMO, X.DESCONTO, X.VALOR_LIQUIDO,
               CASE WHEN X.TIPO_MOVIMENTO = 2 THEN 'D' WHEN X.DATA_BAIXA IS NULL THEN 'A' ELSE 'L' END SITUACAO,
               TRUNC(X.DATA_BAIXA) - ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(X.CODIGO_EMPRESA, X.VENCIMENTO) ATRASO
          FROM (SELECT C.SEQUENCIAL_CHEQUE_PRE, C.CODIGO_BANCO, C.CODIGO_EMPRESA, C.NUMERO_CHEQUE, C.CODIGO_REPRESENTANTE,
                       C.DATA_BAIXA, C.VENCIMENTO, C.VENCIMENTO_ORIGINAL, CL.RAZAO_SOCIAL SACADO, C.VALOR,
                       ZELOR_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, SYSDATE) VALOR_ABERTO,
                       M.TIPO_MOVIMENTO, M.DATA_LIQUIDACAO,
                       DECODE(M.TIPO_MOVIMENTO, 2, -1, 1) * NVL(C.ACRESCIMO, 0) ACRESCIMO,
                       DECODE(M.TIPO_MOVIMENTO, 2, -1, 1) * NVL(C.DESCONTO, 0) DESCONTO,
                       DECODE(M.TIPO_MOVIMENTO, 2, -1, 1) * NVL(C.VALOR_BAIXADO, 0) VALOR_LIQUIDO
                  FROM ZELOR_FIN.CHEQUE_PRE C, ZELOR_FIN.CLIENTE CL, ZELOR_FIN.MOVIMENTO_CHEQUE_PRE M
                 WHERE M.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE
                   AND M.SEQUENCIAL_MOVIMENTO_BANCARIO = (SELECT MAX(M2.SEQUENCIAL_MOVIMENTO_BANCARIO)
                                                            FROM ZELOR_FIN.MOVIMENTO_CHEQUE_PRE M2
                                                           WHERE M2.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE
                                                             AND M2.DATA_LIQUIDACAO <= SYSDATE)
                   AND CL.CODIGO_CLIENTE = C.CODIGO_CLIENTE
                UNION ALL
                SELECT C.SEQUENCIAL_CHEQUE_PRE, C.CODIGO_BANCO, C.CODIGO_EMPRESA, C.NUMERO_CHEQUE, C.CODIGO_REPRESENTANTE,
                       C.DATA_BAIXA, C.VENCIMENTO, C.VENCIMENTO_ORIGINAL, CL.RAZAO_SOCIAL, C.VALOR,
                       ZELOR_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, SYSDATE), 1, R.DATA,
                       NVL(R.ACRESCIMO, 0), NVL(R.DESCONTO, 0), NVL(R.VALOR_LIQUIDO, 0)
                  FROM ZELOR_FIN.CHEQUE_PRE C, ZELOR_FIN.CLIENTE CL, ZELOR_FIN.RECEBIMENTO_CHEQUE_PRE R
                 WHERE R.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE AND R.DATA <= SYSDATE
                   AND CL.CODIGO_CLIENTE = C.CODIGO_CLIENTE
                UNION ALL
                SELECT C.SEQUENCIAL_CHEQUE_PRE, C.CODIGO_BANCO, C.CODIGO_EMPRESA, C.NUMERO_CHEQUE, C.CODIGO_REPRESENTANTE,
                       C.DATA_BAIXA, C.VENCIMENTO, C.VENCIMENTO_ORIGINAL, CL.RAZAO_SOCIAL, C.VALOR,
                       ZELOR_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, SYSDATE), 1, TO_DATE(NULL), 0, 0, 0
                  FROM ZELOR_FIN.CHEQUE_PRE C, ZELOR_FIN.CLIENTE CL
                 WHERE CL.CODIGO_CLIENTE = C.CODIGO_CLIENTE
                   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.MOVIMENTO_CHEQUE_PRE M
                                    WHERE M.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE AND M.DATA_LIQUIDACAO <= SYSDATE)
                   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.RECEBIMENTO_CHEQUE_PRE R
                                    WHERE R.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE AND R.DATA <= SYSDATE)) X,
               ZELOR_FIN.CHEQUE_PRE C
         WHERE C.SEQUENCIAL_CHEQUE_PRE = X.SEQUENCIAL_CHEQUE_PRE
           AND C.SEQUENCIAL_CHEQUE_PRE > 0
           AND NVL(C.DATA, SYSDATE) <= SYSDATE
           AND C.CODIGO_CLIENTE IN )" + kClientes + R"(
           AND C.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM ZELOR_FIS.EMPRESA E WHERE E.PARTICIPA_CREDITO_COBRANCA = 1)
           AND C.VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL) Z
 WHERE (:SITUACAO = 'L' AND Z.VALOR_ABERTO = 0) OR (:SITUACAO = 'A' AND Z.VALOR_ABERTO > 0)
    OR (:SITUACAO = 'D' AND Z.TIPO_MOVIMENTO = 2) OR :SITUACAO = 'T'
 ORDER BY Z.VENCIMENTO, Z.CODIGO_BANCO, Z.NUMERO_CHEQUE, Z.DATA_LIQUIDACAO)";

}  // namespace

// Builds the queries and controls but opens nothing; the handlers below set the parameters before
// each Open.
TF_Relatorio_Analise_Credito_Vesquil::TF_Relatorio_Analise_Credito_Vesquil(TComponent* owner) : TF_Print_Form(owner) {
  SetCaption("Análise de Crédito");
  auto consulta = [&](const char* nome, const std::string& sql) {
    return static_cast<TQuery*>(make<TQuery>(nome).Database("Data_Base").Sql(sql));
  };
  // SITUACAO_CLIENTE is the reason of the latest block record: first the latest date, then the
  // highest id for that customer. With ids 7 and 9 both on the last date, the reason of 9 is
  // shown; with no history it is null. The outer join keeps customers without a situation. The
  // filter is the typed tax number, not the key list, so the registry data stays that of the
  // chosen customer even when the network is included.
  Q_Cliente = consulta("Q_Cliente", R"(SELECT DISTINCT C.CODIGO_CLIENTE, C.CODIGO_CLIENTE || '-' || C.RAZAO_SOCIAL NOME_CLIENTE,
       S.DESCRICAO DESCRICAO_SITUACAO, C.NOME_FANTAZIA, C.ENDERECO, C.NUMERO, C.BAIRRO, C.CGC, C.INSCRICAO_ESTADUAL, C.FONE,
       C.FAX, C.CIDADE, C.CEP, C.UF, C.LIMITE_CREDITO, C.LIMITE_PEDIDO, TO_CHAR(C.DATA_CADASTRO, 'DD/MM/YYYY') DATA_CADASTRO,
       C.SUFRAMA,
       (SELECT H.MOTIVO FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H
         WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE
           AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H2
                                           WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE
                                             AND H2.DATA = (SELECT MAX(H3.DATA) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H3
                                                             WHERE H3.CODIGO_CLIENTE = C.CODIGO_CLIENTE))) SITUACAO_CLIENTE
  FROM ZELOR_FIN.CLIENTE C, ZELOR_FIN.SITUACAO_CLIENTE S
 WHERE C.CGC = :CGC
   AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE)");
  // A customer without a sales region gives no row here, while a region without representatives
  // still gives one, thanks to the outer joins. A region with several representatives gives a row
  // for each.
  Q_Representante = consulta("Q_Representante", R"(SELECT R.SEQUENCIAL_REGIAO_VENDA, R.NOME NOME_REGIAO,
       RR.CODIGO_REPRESENTANTE || ' - ' || RP.RAZAO_SOCIAL NOME_REPRESENTANTE
  FROM ZELOR_FIN.CLIENTE C, ZELOR_FIN.REGIAO_VENDA R, ZELOR_FIN.REGIAO_REPRESENTANTE RR, ZELOR_FIN.REPRESENTANTE RP
 WHERE C.CGC = :CGC
   AND R.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA
   AND RR.SEQUENCIAL_REGIAO_VENDA(+) = R.SEQUENCIAL_REGIAO_VENDA
   AND RP.CODIGO_REPRESENTANTE(+) = RR.CODIGO_REPRESENTANTE)");
  Q_Titulo = consulta("Q_Titulo", kTitulo);
  // A cheque can come back on several rows, one for its latest movement and one for each receipt.
  // Movement type 2 turns the amounts negative, so a VALOR_BAIXADO of 100 appears as -100, and
  // marks the row 'D'. The filter for 'A' and 'L' looks at the open value rather than at the
  // SITUACAO column: above zero is open, exactly zero is settled. The period here filters the due
  // date, whereas for titles it filters the issue date.
  Q_Cheque = consulta("Q_Cheque", kCheque);
  // Adding a day and taking off one second stretches the final date to 23:59:59, so occurrences
  // recorded during the last day are included. A final date of the 31st at midnight reaches the
  // 31st at 23:59:59.
  Q_Ocorrencia = consulta("Q_Ocorrencia", R"(SELECT O.DATA, O.HISTORICO
  FROM ZELOR_FIN.OCORRENCIA_CLIENTE O
 WHERE O.CODIGO_CLIENTE IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 1)
   AND O.DATA BETWEEN :DATA_INICIAL AND (:DATA_FINAL + 1 -1 /(24*60*60))
 ORDER BY O.DATA)");
  // The first half finds the typed customer and those that name it as head office; the second
  // finds the head office and its other branches. For a branch B of head office A, the halves give
  // B, then A, B and the remaining branches. UNION, not UNION ALL, removes the repeats so that
  // each pair of tax number and code is stored once.
  qryMatrizFilial = consulta("qryMatrizFilial", R"(SELECT C.CGC, C.CODIGO_CLIENTE
  FROM ZELOR_FIN.CLIENTE C
 WHERE C.CGC = :CGC OR C.CGC_MATRIZ = :CGC
UNION
SELECT C.CGC, C.CODIGO_CLIENTE
  FROM ZELOR_FIN.CLIENTE C
 WHERE C.CGC = :CGC_MATRIZ OR C.CGC_MATRIZ = :CGC_MATRIZ)");
  // Used only to learn whether the typed tax number exists.
  Q_Verifica_Cliente = consulta("Q_Verifica_Cliente", "SELECT CGC, codigo_cliente FROM ZELOR_FIN.CLIENTE\nWHERE (CGC = :CGC)");

  Edit_Cliente = make<TEdit>("Edit_Cliente");
  Edit_Cliente->OnExit = ui::Bind(this, &TF_Relatorio_Analise_Credito_Vesquil::Edit_ClienteExit);
  // F3 in the field does the same as the search button.
  Edit_Cliente->OnKeyDown = [this](TObject*, uint16_t& tecla, TShiftState) {
    if (tecla == VK_F3) b_clienteClick(Edit_Cliente);
  };
  b_cliente = make<TSpeedButton>("b_cliente").OnClick(this, &TF_Relatorio_Analise_Credito_Vesquil::b_clienteClick);
  Label1 = make<TLabel>("Label1");
  DateEdit1 = make<TDateEdit>("DateEdit1");
  DateEdit2 = make<TDateEdit>("DateEdit2");
  RG_Titulos = make<TRadioGroup>("RG_Titulos").Caption(" Títulos ");
  for (const char* t : {"Abertos", "Pagos", "Todos"}) RG_Titulos->Items()->Add(t);
  RG_Titulos->SetItemIndex(2);
  CheckBox_Ocorrencia = make<TCheckBox>("CheckBox_Ocorrencia").Caption("Imprimir Ocorrências");
}

// The global is cleared only when it still points to this instance, so destroying one dialog
// doesn't wipe the pointer to another.
TF_Relatorio_Analise_Credito_Vesquil::~TF_Relatorio_Analise_Credito_Vesquil() {
  if (F_Relatorio_Analise_Credito_Vesquil == this) F_Relatorio_Analise_Credito_Vesquil = nullptr;
}

void TF_Relatorio_Analise_Credito_Vesquil::FormShow(TObject* Sender) { TF_Print_Form::FormShow(Sender); }

// Runs when the user leaves the field and is also called directly by b_clienteClick after a
// search, so both ways of entering a customer get the same check.
void TF_Relatorio_Analise_Credito_Vesquil::Edit_ClienteExit(TObject*) {
  const std::string cgc = Edit_Cliente->Text();
  // An empty field gives a message and returns normally, without touching the label or the query.
  if (cgc.empty()) {
    MessageDlg("Cliente não cadastrado !", mtError, Buttons({mbOK}));
    Edit_Cliente->SetFocus();
    return;
  }
  const Variant nome = BuscaValorCampo("ZELOR_FIN.CLIENTE", "RAZAO_SOCIAL", "CGC", "", Variant(cgc));
  // An unknown tax number blanks the label, so the name of the previous customer doesn't remain
  // beside it.
  Label1->SetCaption(nome.IsNull() ? "" : nome.AsString());
  Q_Verifica_Cliente->Close();
  Q_Verifica_Cliente->ParamByName("CGC").SetAsString(cgc);
  Q_Verifica_Cliente->Open();
  if (Q_Verifica_Cliente->IsEmpty()) {
    MessageDlg("Cliente inexistente !", mtError, Buttons({mbOK}));
    Edit_Cliente->SetFocus();
    // Abort raises a silent exception, so the code that called this handler stops as well instead
    // of carrying on with an unknown customer.
    Abort();
  }
}

// Opens the global search on customers by name and puts the chosen tax number in the field.
void TF_Relatorio_Analise_Credito_Vesquil::b_clienteClick(TObject*) {
  Edit_Cliente->SetFocus();
  // Reuses the search form when one already exists; otherwise creates one that this call owns and
  // destroys.
  std::unique_ptr<TF_PesquisaGlobal> proprio;
  if (!F_PesquisaGlobal) proprio.reset(ui::Create<TF_PesquisaGlobal>(this, &F_PesquisaGlobal));
  // Declared after proprio, so it is destroyed first: the global is reset before the form it
  // points to is deleted, on an early return or an exception too. A form that existed before the
  // call is left alone.
  struct Esquece {
    std::unique_ptr<TF_PesquisaGlobal>& p;
    ~Esquece() {
      if (p) F_PesquisaGlobal = nullptr;
    }
  } esquece{proprio};
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(R"(SELECT razao_social "Razão Social", CGC, Codigo_CLIENTE "Código"
  FROM ZELOR_FIN.Cliente
 WHERE razao_social like :wordsearch)");
  F_PesquisaGlobal->WordSearch = true;
  // The second column of the select is CGC, the value Edit_Cliente is checked against, so this
  // number must follow any change in the column order.
  F_PesquisaGlobal->ResultField = 2;
  const Variant r = F_PesquisaGlobal->Open();
  // No choice made: the field keeps what it had.
  if (r.IsNull()) return;
  Edit_Cliente->SetText(r.AsString());
  // Setting the text doesn't leave the field, so the check and the name label are run by hand.
  Edit_ClienteExit(Edit_Cliente);
}

// Rebuilds the customer list that the title, cheque and occurrence queries read under key 1.
void TF_Relatorio_Analise_Credito_Vesquil::PreparaClientesRelatorio() {
  // Emptied first so that customers of an earlier report don't mix with this one.
  LimpaClausulaIn(1);
  const std::string cgc = Edit_Cliente->Text();
  const Variant codigo = BuscaValorCampo("ZELOR_FIN.CLIENTE", "CODIGO_CLIENTE", "CGC", "", Variant(cgc));
  if (FConsiderarRede) {
    const Variant matriz = BuscaValorCampo("ZELOR_FIN.CLIENTE", "CGC_MATRIZ", "CGC", "", Variant(cgc));
    qryMatrizFilial->Close();
    qryMatrizFilial->ParamByName("CGC").SetAsString(cgc);
    // A customer with no head office uses its own tax number for both parameters; the two halves
    // of the query then match the same customers and UNION drops the repeats.
    qryMatrizFilial->ParamByName("CGC_MATRIZ").SetAsString(matriz.IsNull() || matriz.AsString().empty() ? cgc
                                                                                                       : matriz.AsString());
    qryMatrizFilial->Open();
    if (!qryMatrizFilial->IsEmpty()) {
      for (qryMatrizFilial->First(); !qryMatrizFilial->Eof(); qryMatrizFilial->Next())
        GravaClausulaIn(1, qryMatrizFilial->FieldByName("CODIGO_CLIENTE").Value());
      // The network already contains the typed customer, so returning here avoids writing its code
      // twice. An empty network result falls through to the single code below.
      return;
    }
  }
  // An unknown tax number leaves the list empty, and the queries built on it then return no rows.
  if (!codigo.IsNull()) GravaClausulaIn(1, codigo);
}

// Turns the radio choice into the code bound to :SITUACAO; with "T" both queries let every status
// through. The default also covers no selection.
std::string TF_Relatorio_Analise_Credito_Vesquil::Situacao() const {
  switch (RG_Titulos->ItemIndex()) {
    case 0: return "A";
    case 1: return "L";
    default: return "T";
  }
}

// The dates are checked before the key list is touched, so a refused period leaves the previous
// list as it was. Binding the parameters and opening the report queries is left to Imprime.
bool TF_Relatorio_Analise_Credito_Vesquil::Prepara() {
  if (DateEdit1->IsEmpty() || DateEdit2->IsEmpty()) {
    MessageDlg("Período inicial e/ou final inválido", mtError, Buttons({mbOK}));
    DateEdit1->SetFocus();
    return false;
  }
  // Equal dates pass, giving a report of a single day.
  if (DateEdit2->Date().Val < DateEdit1->Date().Val) {
    MessageDlg("Período inicial não pode ser maior que o final", mtError, Buttons({mbOK}));
    DateEdit1->SetFocus();
    return false;
  }
  PreparaClientesRelatorio();
  return true;
}

// Common path of both buttons; the flag chooses between printing and preview.
void TF_Relatorio_Analise_Credito_Vesquil::Imprime(bool imprimir) {
  if (!Prepara()) return;
  // Asked before the page is built and the queries are opened, so cancelling costs only the
  // refilled key list.
  if (imprimir && !PrintDialog1->Execute()) return;
  std::unique_ptr<TF_Rel_Analise_Credito_Vesquil> pagina(new TF_Rel_Analise_Credito_Vesquil(this));
  // The global points at the page only while this run lasts.
  F_Rel_Analise_Credito_Vesquil = pagina.get();
  // Destroyed before pagina, as it is declared after it, so the global never points to a deleted
  // page, even if a query raises an exception.
  struct Esquece {
    ~Esquece() { F_Rel_Analise_Credito_Vesquil = nullptr; }
  } esquece;
  const std::string situacao = Situacao();
  // Titles and cheques share the status and the period. They are closed before new values are
  // bound, so the Open below runs with the current choices instead of keeping old rows.
  for (TQuery* q : {Q_Titulo, Q_Cheque}) {
    q->Close();
    q->ParamByName("SITUACAO").SetAsString(situacao);
    q->ParamByName("DATA_INICIAL").SetAsDateTime(DateEdit1->Date());
    q->ParamByName("DATA_FINAL").SetAsDateTime(DateEdit2->Date());
  }
  // These two go by the typed tax number and don't depend on the key list.
  for (TQuery* q : {Q_Cliente, Q_Representante}) {
    q->Close();
    q->ParamByName("CGC").SetAsString(Edit_Cliente->Text());
    q->Open();
  }
  Q_Titulo->Open();
  Q_Cheque->Open();
  // Set after Open, when the result fields are there to be formatted. The pattern gives a
  // thousands separator and two decimals, so 1234.5 shows as 1,234.50 with the separators of the
  // locale, and zero as 0.00.
  for (const char* c : {"VALOR_TITULO", "VALOR", "SALDO", "ACRESCIMO", "DESCONTO"}) Q_Titulo->FieldByName(c).DisplayFormat = ",0.00";
  for (const char* c : {"VALOR", "VALOR_LIQUIDO", "DESCONTO", "ACRESCIMO"}) Q_Cheque->FieldByName(c).DisplayFormat = ",0.00";
  for (const char* c : {"LIMITE_CREDITO", "LIMITE_PEDIDO"}) Q_Cliente->FieldByName(c).DisplayFormat = "###,###,##0.00";
  // The layout comes after the opening and formatting, so the page is laid out on queries that
  // already hold this run's data.
  pagina->Monta(*this);
  if (imprimir) {
    // Each copy is a separate Print call, and a copy count of zero still prints once.
    for (int i = 0; i < std::max(1, PrintDialog1->Copies()); ++i) pagina->Print();
  } else {
    pagina->Preview();
  }
}

void TF_Relatorio_Analise_Credito_Vesquil::B_VisualizaClick(TObject*) { Imprime(false); }
void TF_Relatorio_Analise_Credito_Vesquil::B_ImprimeClick(TObject*) { Imprime(true); }
