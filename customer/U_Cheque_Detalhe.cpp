/*
 * Edits one cheque, shows its settlements, instructions and cancellations, and adds or removes
 * instructions through a second form that it owns. The cheque row belongs to the owning list's
 * query, which FormShow takes as MainTable and most handlers reach through Cheque(). Lookups write
 * a code into the row and then run that field's exit handler, so typed and picked codes get the
 * same names and checks. FormShow decides which fields are open from the row's state and the
 * reader in use, and the exit handlers refuse bad input by raising Abort.
 */
#include "customer/U_Cheque_Detalhe.h"

#include "customer/U_Cheque.h"
#include "framework/U_LeitorCheque.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Cheque_Detalhe* F_Cheque_Detalhe = nullptr;
TF_Cheque_Detalhe_Instrucao* F_Cheque_Detalhe_Instrucao = nullptr;

namespace {

// Joins bank movements, direct receipts and invoice receipts into one history; the first SELECT
// gives the column names. The NVL calls keep sums whole: a null ACRESCIMO with JUROS 5 gives 5,
// where a plain sum would be null. The outer joins keep movements that have no bank entry or
// reason. VALOR_RECEBIDO is repeated on every row, so a cheque without history has no row to carry
// it.
const char* const kBaixa = R"(SELECT /*PRG# 3481*/ X.*, ZELOR_FIN.PKG_CHEQUE_PRE.Valor_Recebido(:sequencial, SYSDATE) VALOR_RECEBIDO
  FROM (SELECT DECODE(M.TIPO_MOVIMENTO, 1, 'Baixa', 'Devolução') TIPO, M.DATA_LIQUIDACAO DATA,
               DECODE(M.TIPO_MOVIMENTO, 1, TB.DESCRICAO, MD.DESCRICAO) HISTORICO,
               MB.CODIGO_ESPECIE ESPECIE, MB.DOCUMENTO, AG.CODIGO_BANCO BANCO, AG.CODIGO_AGENCIA AGENCIA,
               CC.NUMERO_CONTA CONTA, M.VALOR, NVL(M.ACRESCIMO, 0) + NVL(M.JUROS, 0) ACRESCIMOS,
               NVL(M.DESCONTO, 0) + NVL(M.ABATIMENTO, 0) DESCONTOS, M.VALOR_LIQUIDO, M.USUARIO, M.DATA_CRIACAO,
               M.OBSERVACAO OBSERVACOES
          FROM ZELOR_FIN.Movimento_Cheque_Pre M, ZELOR_FIN.Tipo_Baixa TB, ZELOR_FIN.Motivo_Devolucao MD,
               ZELOR_FIN.Movimento_Bancario MB, ZELOR_FIN.CONTA_CORRENTE CC, ZELOR_FIN.AGENCIA AG
         WHERE M.SEQUENCIAL_CHEQUE_PRE = :sequencial
           AND TB.CODIGO_TIPO_BAIXA(+) = M.CODIGO_TIPO_BAIXA
           AND MD.CODIGO_MOTIVO_DEVOLUCAO(+) = M.CODIGO_MOTIVO_DEVOLUCAO
           AND MB.SEQUENCIAL_MOVIMENTO_BANCARIO(+) = M.SEQUENCIAL_MOVIMENTO_BANCARIO
           AND CC.SEQUENCIAL_CONTA_CORRENTE(+) = MB.SEQUENCIAL_CONTA_CORRENTE
           AND AG.SEQUENCIAL_AGENCIA(+) = CC.SEQUENCIAL_AGENCIA
        UNION ALL
        SELECT 'Baixa', R.DATA, NULL, 'PRE', TO_CHAR(C.NUMERO_CHEQUE), C.CODIGO_BANCO, C.CODIGO_AGENCIA,
               C.NUMERO_CONTA, R.VALOR, NVL(R.ACRESCIMO, 0) + NVL(R.JUROS, 0), NVL(R.DESCONTO, 0) + NVL(R.ABATIMENTO, 0),
               R.VALOR_LIQUIDO, R.USUARIO, R.DATA_CRIACAO, R.OBSERVACAO
          FROM ZELOR_FIN.Recebimento_Cheque_Pre R, ZELOR_FIN.CHEQUE_PRE C
         WHERE R.SEQUENCIAL_CHEQUE_PRE = :sequencial
           AND C.SEQUENCIAL_CHEQUE_PRE = R.SEQUENCIAL_CHEQUE_PRE
        UNION ALL
        SELECT 'Baixa', R.DATA, NULL, 'BAI', TO_CHAR(C.NUMERO_CHEQUE), 0, '', '0', R.VALOR,
               NVL(R.ACRESCIMO, 0) + NVL(R.JUROS, 0), NVL(R.DESCONTO, 0) + NVL(R.ABATIMENTO, 0), R.VALOR_LIQUIDO,
               R.USUARIO, R.DATA_CRIACAO, R.OBSERVACAO
          FROM ZELOR_FIN.Recebimento_Cheque_Fatura R, ZELOR_FIN.CHEQUE_PRE C
         WHERE R.SEQUENCIAL_CHEQUE_PRE = :sequencial
           AND C.SEQUENCIAL_CHEQUE_PRE = R.SEQUENCIAL_CHEQUE_PRE) X
 ORDER BY X.DATA, X.BANCO)";

// The outer joins keep an instruction in the list even when its type or its user is no longer
// found. The key in the ORDER BY gives instructions of the same day a fixed order.
const char* const kInstrucao = R"(SELECT /*PRG# 3481*/ I.ID_INSTRUCAO_CHEQUE, I.CODIGO_INSTRUCAO_COBRANCA, I.SEQUENCIAL_CHEQUE_PRE,
       I.DATA, I.USUARIO, I.COMPLEMENTO, SUBSTR(I.OBSERVACAO, 1, 250) OBSERVACAO, U.USERNAME,
       IC.DESCRICAO DESCRICAO_INSTRUCAO_COBRANCA
  FROM ZELOR_FIN.INSTRUCAO_CHEQUE I, ZELOR_FIN.INSTRUCAO_COBRANCA IC, ALL_USERS U
 WHERE I.SEQUENCIAL_CHEQUE_PRE = :sequencial_cheque
   AND IC.CODIGO_INSTRUCAO_COBRANCA(+) = I.CODIGO_INSTRUCAO_COBRANCA
   AND U.USER_ID(+) = I.USUARIO_CRIACAO
 ORDER BY I.DATA, I.ID_INSTRUCAO_CHEQUE)";

// Text made only of blanks counts as empty, so a field holding two spaces is treated like a null
// one.
bool Vazio(const TField& f) { return f.IsNull() || Trim(f.AsString()).empty(); }

// Closing first lets a caller use the same query object for one statement after another.
TQuery& Consulta(TQuery& q, const std::string& sql) {
  q.Close();
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(sql);
  return q;
}

// Whether the latest block row of the party, chosen by `ultima`, says "B".
bool Bloqueado(const std::string& sql, const Variant& codigo) {
  // Without a code there is no party to check, so it counts as not blocked and no query is run. A
  // party without any history row is not blocked either.
  if (codigo.IsNull() || codigo.IsEmpty()) return false;
  TQuery q(nullptr);
  Consulta(q, sql);
  // The statements use :CODIGO more than once, and this one assignment has to serve every place.
  q.ParamByName("CODIGO").SetValue(codigo);
  q.Open();
  return !q.IsEmpty() && q.FieldByName("TIPO").AsString() == "B";
}

void Mostra(TControl* c, bool visivel) { c->SetVisible(visivel); }

// Changes the read-only flag and the colour together, so the look tells the user whether the field
// can be typed in. It does not touch Enabled, which FormShow handles separately.
void SomenteLeitura(TDBEdit* e, bool leitura, TColor cor) {
  e->SetReadOnly(leitura);
  e->SetColor(cor);
}

// The configured currencies: national, first and second foreign (a null one counts as 0).
const char* const kMoedas = "(C.MOEDA_NACIONAL, NVL(C.MOEDA_ESTRANGEIRA1, 0), NVL(C.MOEDA_ESTRANGEIRA2, 0))";

// Turns a missing setting into 0, which the callers treat as switched off.
int Inteiro(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger(); }

}  // namespace

// The row with the highest history id decides: a block followed by a row of another type no longer
// counts.
bool AgenteBloqueado(const Variant& Agente) {
  return Bloqueado(R"(SELECT H.TIPO FROM ZELOR_FIN.HIST_BLOQUEIO_REPRESENTANTE H
 WHERE H.CODIGO_REPRESENTANTE = :CODIGO
   AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM ZELOR_FIN.HIST_BLOQUEIO_REPRESENTANTE H2
                                   WHERE H2.CODIGO_REPRESENTANTE = :CODIGO))",
                   Agente);
}

// The latest date decides first, and the highest id only among rows of that date. If id 8 is dated
// the 10th and id 9 the 2nd of the same month, id 8 decides, whereas the rule for agents would
// take id 9.
bool ClienteBloqueado(const Variant& Cliente) {
  return Bloqueado(R"(SELECT H.TIPO FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H
 WHERE H.CODIGO_CLIENTE = :CODIGO
   AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H2
                                   WHERE H2.CODIGO_CLIENTE = :CODIGO
                                     AND H2.DATA = (SELECT MAX(H3.DATA) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H3
                                                     WHERE H3.CODIGO_CLIENTE = :CODIGO)))",
                   Cliente);
}

// Tells whether an instruction may be used on a cheque by this user. It shows its own message
// before returning false, so callers only have to move the focus and abort.
bool ValidaInstrucaoCheque(const Variant& Codigo) {
  if (Codigo.IsNull() || Codigo.IsEmpty()) return true;
  TQuery q(nullptr);
  Consulta(q, R"(SELECT I.CAMPO_MODIFICACAO, I.DESCRICAO,
       ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(I.CODIGO_INSTRUCAO_COBRANCA) PERMISSAO_USUARIO
  FROM ZELOR_FIN.INSTRUCAO_COBRANCA I
 WHERE I.CODIGO_INSTRUCAO_COBRANCA = :CODIGO)");
  q.ParamByName("CODIGO").SetValue(Codigo);
  q.Open();
  // An unknown code passes here, as does an empty one above; this check only judges instructions
  // that exist.
  if (q.IsEmpty()) return true;
  const std::string campo = q.FieldByName("CAMPO_MODIFICACAO").AsString();
  // The length test is needed because find looks for a substring: an empty text would be found at
  // 0, and so would two neighbouring letters such as HN. The letters must match the list in
  // b_instrucaoClick, or the search would offer instructions that are refused here.
  if (campo.size() != 1 || std::string("DFHNOPRV").find(campo) == std::string::npos) {
    MessageDlg("Instrução inválida para cheques !", mtError, Buttons({mbOK}));
    return false;
  }
  if (q.FieldByName("PERMISSAO_USUARIO").AsInteger() == 0) {
    MessageDlg("Operação não permitida! Usuário: \"" + UsuarioBanco() +
                   "\", não tem permissão na instrução de cobrança: \"" + q.FieldByName("DESCRICAO").AsString() +
                   "\".  Por favor, verifique!",
               mtError, Buttons({mbOK}));
    return false;
  }
  return true;
}

// Builds the tabs, fields, child queries and lookups. Nothing is opened here, because the key of
// the cheque is known only when the form is shown.
TF_Cheque_Detalhe::TF_Cheque_Detalhe(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Cheque");
  // The fields are bound to the data source of the list that owns this form; with another kind of
  // owner they stay unbound.
  auto* lista = dynamic_cast<TF_Cheque*>(owner);
  TDataSource* ds = lista ? lista->DSQ_Cheque : nullptr;

  Q_Baixa = make<TQuery>("Q_Baixa").Database("Data_Base").Sql(kBaixa);
  Q_Baixa->AfterOpen = [](TDataSet& d) {
    for (const char* c : {"VALOR", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_RECEBIDO"})
      d.FieldByName(c).DisplayFormat = ",0.00";
  };
  DS_Baixa = make<TDataSource>("DS_Baixa").DataSet(Q_Baixa);
  Q_Instrucao = make<TQuery>("Q_Instrucao").Database("Data_Base").Sql(kInstrucao);
  // Instructions are also cached until applied. Only an insert and a delete statement follow, so
  // an instruction is added or removed but not rewritten.
  Q_Instrucao->CachedUpdates = true;
  Upd_Instrucao = make<TUpdateSQL>("Upd_Instrucao");
  Upd_Instrucao->InsertSQL.SetText(R"(INSERT /*PRG# 3481*/ INTO ZELOR_FIN.INSTRUCAO_CHEQUE
  (ID_INSTRUCAO_CHEQUE, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_CHEQUE_PRE, DATA, USUARIO, COMPLEMENTO, OBSERVACAO)
VALUES
  (:ID_INSTRUCAO_CHEQUE, :CODIGO_INSTRUCAO_COBRANCA, :SEQUENCIAL_CHEQUE_PRE, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO))");
  Upd_Instrucao->DeleteSQL.SetText(
      "DELETE /*PRG# 3481*/ FROM ZELOR_FIN.INSTRUCAO_CHEQUE WHERE ID_INSTRUCAO_CHEQUE = :OLD_ID_INSTRUCAO_CHEQUE");
  Q_Instrucao->SetUpdateObject(Upd_Instrucao);
  Q_Instrucao->AfterInsert = [this](TDataSet& d) { Q_InstrucaoAfterInsert(d); };
  Q_Instrucao->BeforePost = [this](TDataSet& d) { Q_InstrucaoBeforePost(d); };
  DS_Instrucao = make<TDataSource>("DS_Instrucao").DataSet(Q_Instrucao);
  Q_HistoricoCancelamento = make<TQuery>("Q_HistoricoCancelamento").Database("Data_Base").Sql(R"(SELECT H.DATA_CRIACAO, H.DATA, H.USUARIO, H.VALOR
  FROM ZELOR_FIN.HISTORICO_CANCELAMENTO_LIQUIDA H
 WHERE H.TIPO = 'C'
   AND H.ID_DOCUMENTO = :sequencial
 ORDER BY H.DATA_CRIACAO DESC)");
  Q_HistoricoCancelamento->AfterOpen = [](TDataSet& d) { d.FieldByName("VALOR").DisplayFormat = "##,###,##0.00"; };
  DS_HistoricoCancelamento = make<TDataSource>("DS_HistoricoCancelamento").DataSet(Q_HistoricoCancelamento);
  Q_Empresa_Objeto = make<TQuery>("Q_Empresa_Objeto").Database("Data_Base").Sql(R"(SELECT E.RAMO_ATIVIDADE, E.CODIGO_OBJETO_CUSTO, O.DESCRICAO
  FROM ZELOR_FIS.EMPRESA E, ZELOR_GER.OBJETO_CUSTO O
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND O.CODIGO_OBJETO_CUSTO(+) = E.CODIGO_OBJETO_CUSTO)");
  // The editor has its own parameter query and port, separate from those of the list, which closes
  // its port before opening this form.
  Q_ParametroPerifericos = make<TQuery>("Q_ParametroPerifericos").Database("Data_Base").Sql(kSqlParametroPerifericos);

  B_Porta = BotaoBarra("B_Porta", "Configurar", "Configurar Leitor de código de barras")
                .OnClick(this, &TF_Cheque_Detalhe::B_PortaClick);
  ComPort = make<TComPort>("ComPort");
  ComLed1 = make<TComLed>("ComLed1");
  ComLed1->SetComPort(ComPort);
  ComLed1->Hint = "Leitor Desativado";
  ComPort->OnAfterOpen = [this](TObject*) { ComLed1->Hint = "Leitor Ativado"; };
  ComPort->OnAfterClose = [this](TObject*) { ComLed1->Hint = "Leitor Desativado"; };
  ComDataPacket1 = make<TComDataPacket>("ComDataPacket1");
  ComDataPacket1->SetComPort(ComPort);
  ComDataPacket1->OnPacket = [this](TObject* s, const std::string& p) { ComDataPacket1Packet(s, p); };

  PageControl1 = make<TPageControl>("PageControl1").Align(alClient);
  TabDocumento = make<TTabSheet>("TabDocumento").PageControl(PageControl1).Caption("Documento");
  TabBaixa = make<TTabSheet>("TabBaixa").PageControl(PageControl1).Caption("Histórico de Baixa");
  TabInstrucao = make<TTabSheet>("TabInstrucao").PageControl(PageControl1).Caption("Instruções");
  TabOrigem = make<TTabSheet>("TabOrigem").PageControl(PageControl1).Caption("Doc. Origem");
  TabCancelamento = make<TTabSheet>("TabCancelamento").PageControl(PageControl1).Caption("Hist. Cancelamento Baixa");
  Panel_Dados = make<TPanel>("Panel_Dados").Parent(TabDocumento).Align(alClient);

  // Creates a label and an edit bound to one column of the cheque. The label is handed out only
  // where it is needed later, as for lbEmpenho, whose caption FormShow changes.
  auto campo = [&](const char* nome, const char* rotulo, const char* coluna, TLabel** label = nullptr) {
    TLabel* l = make<TLabel>(std::string("lb_") + nome).Parent(Panel_Dados).Caption(rotulo);
    if (label) *label = l;
    return make<TDBEdit>(nome).Parent(Panel_Dados).DataSource(ds).DataField(coluna).Get();
  };
  // Attaches the exit handler to the field and creates the button without a click action; the loop
  // over buscas adds the click further down.
  auto botao = [&](const char* nome, TDBEdit* e, void (TF_Cheque_Detalhe::*saida)(TObject*)) {
    if (saida) e->OnExit = ui::Bind(this, saida);
    return make<TSpeedButton>(nome).Parent(Panel_Dados).Get();
  };
  DBEdit_Local = campo("DBEdit_Local", "Local", "CODIGO_EMPRESA_LOCAL");
  B_Empresa1 = botao("B_Empresa1", DBEdit_Local, &TF_Cheque_Detalhe::DBEdit_LocalExit);
  DBEdit_Empresa = campo("DBEdit_Empresa", "Empresa", "CODIGO_EMPRESA");
  b_Empresa = botao("b_Empresa", DBEdit_Empresa, &TF_Cheque_Detalhe::DBEdit_EmpresaExit);
  DBEdit_Cliente = campo("DBEdit_Cliente", "Cliente", "CODIGO_CLIENTE");
  b_cliente = botao("b_cliente", DBEdit_Cliente, &TF_Cheque_Detalhe::DBEdit_ClienteExit);
  DBEdit_Emitente = campo("DBEdit_Emitente", "Emitente", "CODIGO_CLIENTE_EMITENTE");
  b_emitente = botao("b_emitente", DBEdit_Emitente, &TF_Cheque_Detalhe::DBEdit_EmitenteExit);
  DBEdit_Agente = campo("DBEdit_Agente", "Agente", "CODIGO_REPRESENTANTE");
  b_agente = botao("b_agente", DBEdit_Agente, &TF_Cheque_Detalhe::DBEdit_AgenteExit);
  DBEdit9 = campo("DBEdit9", "Código de Barra", "CODIGO_BARRA");
  DBEdit9->OnExit = ui::Bind(this, &TF_Cheque_Detalhe::DBEdit9Exit);
  B_CodigoBarra = make<TSpeedButton>("B_CodigoBarra").Parent(Panel_Dados).Hint("Digitar o código de barras")
                      .OnClick(this, &TF_Cheque_Detalhe::B_CodigoBarraClick);
  DBEdit_Banco = campo("DBEdit_Banco", "Banco", "CODIGO_BANCO");
  b_banco = botao("b_banco", DBEdit_Banco, &TF_Cheque_Detalhe::DBEdit_BancoExit);
  DBEdit_Agencia = campo("DBEdit_Agencia", "Agência", "CODIGO_AGENCIA");
  DBEdit_Conta = campo("DBEdit_Conta", "Conta", "NUMERO_CONTA");
  DBEdit_Cheque = campo("DBEdit_Cheque", "Cheque", "NUMERO_CHEQUE");
  DBEdit_Empenho = campo("DBEdit_Empenho", "Empenho", "CODIGO_EMPENHO", &lbEmpenho);
  b_empenho = botao("b_empenho", DBEdit_Empenho, &TF_Cheque_Detalhe::DBEdit_EmpenhoExit);
  DBEdit_Especie = campo("DBEdit_Especie", "Espécie", "CODIGO_ESPECIE");
  B_Especie = botao("B_Especie", DBEdit_Especie, &TF_Cheque_Detalhe::DBEdit_EspecieExit);
  DBEdit_Indice = campo("DBEdit_Indice", "Moeda", "CODIGO_INDICE");
  b_indice = botao("b_indice", DBEdit_Indice, &TF_Cheque_Detalhe::DBEdit_IndiceExit);
  lbCotacaoDia = make<TLabel>("lbCotacaoDia").Parent(Panel_Dados).Caption("Cotação Dia").Visible(false);
  edCotacaoDia = make<TEdit>("edCotacaoDia").Parent(Panel_Dados).ReadOnly(true).Visible(false);
  DBEdit_ObjetoCusto = campo("DBEdit_ObjetoCusto", "Objeto Custo", "CODIGO_OBJETO_CUSTO");
  b_objeto_custo = botao("b_objeto_custo", DBEdit_ObjetoCusto, &TF_Cheque_Detalhe::DBEdit_ObjetoCustoExit);
  DBEdit_Valor = campo("DBEdit_Valor", "Valor", "VALOR");
  DBEdit_Valor->OnExit = ui::Bind(this, &TF_Cheque_Detalhe::DBEdit_ValorExit);
  DBEdit_VencimentoOriginal = campo("DBEdit_VencimentoOriginal", "Vencimento Original", "VENCIMENTO_ORIGINAL");
  DBEdit_VencimentoOriginal->OnExit = ui::Bind(this, &TF_Cheque_Detalhe::DBEdit_VencimentoOriginalExit);
  DBEdit_Vencimento = campo("DBEdit_Vencimento", "Vencimento", "VENCIMENTO");
  DBEdit_Portador = campo("DBEdit_Portador", "Portador", "PORTADOR");
  DBEdit_Data = campo("DBEdit_Data", "Emissão", "DATA");
  // These show values that the database calculates or looks up, so they are read-only in every
  // state of the form.
  for (auto [nome, rotulo, coluna] : {std::tuple{"DBEdit_ValorAtualizado", "Valor Atualizado", "VALOR_ATUALIZADO"},
                                      {"DBEdit_CotacaoDia", "Cotação", "DESCRICAO_INDICE"},
                                      {"DBEdit_DataBaixaPerda", "Data Baixa Perda", "DATA_BAIXA_PERDA"}})
    campo(nome, rotulo, coluna)->SetReadOnly(true);
  lbCustodia = make<TLabel>("lbCustodia").Parent(Panel_Dados).Caption("Enviar para Custódia").Visible(false);
  DBCheckBox1 = make<TDBCheckBox>("DBCheckBox1").Parent(Panel_Dados).Caption("Enviar para Custódia")
                    .DataSource(ds).DataField("CUSTODIA").Visible(false).Enabled(false);
  // The column holds numbers, so the box has to be told which texts stand for ticked and unticked.
  DBCheckBox1->SetValueChecked("1");
  DBCheckBox1->SetValueUnchecked("0");

  DBMemo_Origem = make<TDBMemo>("DBMemo_Origem").Parent(TabOrigem).Align(alClient).DataSource(ds).DataField("ORIGEM")
                      .ReadOnly(true);
  auto grade = [&](const char* nome, TTabSheet* aba, TDataSource* fonte,
                   std::initializer_list<std::pair<const char*, const char*>> colunas) {
    TDBGrid* g = make<TDBGrid>(nome).Parent(aba).Align(alClient).DataSource(fonte);
    g->SetOptions(g->Options() & ~dgEditing);
    for (auto [c, t] : colunas) {
      TColumn* col = g->Columns().Add();
      col->SetFieldName(c);
      col->Title().Caption = t;
    }
    return g;
  };
  DBGrid_Baixa = grade("DBGrid_Baixa", TabBaixa, DS_Baixa,
                       {{"TIPO", "Tipo"}, {"DATA", "Data"}, {"HISTORICO", "Histórico"}, {"ESPECIE", "Esp."},
                        {"DOCUMENTO", "Documento"}, {"BANCO", "Banco"}, {"AGENCIA", "Agência"}, {"CONTA", "Conta"},
                        {"VALOR", "Valor"}, {"ACRESCIMOS", "Acréscimos"}, {"DESCONTOS", "Descontos"},
                        {"VALOR_LIQUIDO", "Valor Líquido"}, {"OBSERVACOES", "Observações"},
                        {"USUARIO", "Usuário Baixa"}, {"DATA_CRIACAO", "Data Criação"}});
  // All but one of these totals come from the cheque row. The settled amount comes from the
  // history query, so it is blank when the history is empty.
  for (auto [nome, rotulo, coluna, fonte] :
       {std::tuple{"DBEdit_Original", "Original", "VALOR", ds}, {"DBEdit_Atualizado", "Atualizado", "VALOR_ATUALIZADO", ds},
        {"DBEdit_Liquidado", "Liquidado", "VALOR_RECEBIDO", DS_Baixa}, {"DBEdit_EmAberto", "Em Aberto", "VALOR_ABERTO", ds}}) {
    make<TLabel>(std::string("lb_") + nome).Parent(TabBaixa).Caption(rotulo);
    make<TDBEdit>(nome).Parent(TabBaixa).DataSource(fonte).DataField(coluna).ReadOnly(true);
  }
  DBGrid_Instrucao = grade("DBGrid_Instrucao", TabInstrucao, DS_Instrucao,
                           {{"DATA", "Data"}, {"USERNAME", "Usuário"}, {"DESCRICAO_INSTRUCAO_COBRANCA", "Descrição"},
                            {"COMPLEMENTO", "Complemento"}, {"OBSERVACAO", "Observação"}});
  b_add_instrucao = make<TSpeedButton>("b_add_instrucao").Parent(TabInstrucao).Caption("Adicionar")
                        .OnClick(this, &TF_Cheque_Detalhe::b_add_instrucaoClick);
  b_del_instrucao = make<TSpeedButton>("b_del_instrucao").Parent(TabInstrucao).Caption("Excluir")
                        .OnClick(this, &TF_Cheque_Detalhe::b_del_instrucaoClick);
  // The menu entries go through the buttons, so disabling a button also disables its entry in
  // effect.
  Adiciona1->OnClick = [this](TObject*) {
    if (b_add_instrucao->Enabled()) b_add_instrucao->Click();
  };
  Exclui1->OnClick = [this](TObject*) {
    if (b_del_instrucao->Enabled()) b_del_instrucao->Click();
  };
  DBGrid_Cancelamento = grade("DBGrid_Cancelamento", TabCancelamento, DS_HistoricoCancelamento,
                              {{"DATA_CRIACAO", "Cancelamento"}, {"USUARIO", "Usuário"}, {"DATA", "Baixa"},
                               {"VALOR", "Valor"}});

  // The lookups: the button focuses its field and searches; F3 clicks an enabled button.
  struct Busca {
    TDBEdit* campo;
    TSpeedButton* botao;
    // A function and not a fixed text, because two of the statements depend on the state at the
    // moment of the click: the customer search on the agent, the other on plano_contas_unificado.
    std::function<std::string()> sql;
    // True exactly for the statements that contain :WordSearch. The species search has no such
    // parameter and lists everything.
    bool palavra;
    // Makes F3 call Click without first looking at the button's Enabled flag; the currency lookup
    // is the one that sets it.
    bool f3Sempre;
  };
  const std::string empresas = R"(SELECT E.RAZAO_SOCIAL "Empresa", E.CODIGO_EMPRESA "Código" FROM ZELOR_FIS.Empresa E
 WHERE UPPER(E.RAZAO_SOCIAL) LIKE :WordSearch AND ZELOR.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 ORDER BY 1)";
  const std::string clientes = R"(SELECT C.RAZAO_SOCIAL "Razão Social", C.CODIGO_CLIENTE "Código", C.CGC "CGC"
  FROM ZELOR_FIN.Cliente C WHERE UPPER(C.RAZAO_SOCIAL) LIKE :WordSearch ORDER BY 1)";
  // Every statement returns the name first and the code second, because Pesquisa takes the result
  // from column 2.
  const std::vector<Busca> buscas = {
      {DBEdit_Empresa, b_Empresa, [=] { return empresas; }, true, false},
      {DBEdit_Local, B_Empresa1, [=] { return empresas; }, true, false},
      {DBEdit_Banco, b_banco,
       [] { return std::string(R"(SELECT B.NOME "Nome", B.CODIGO_BANCO "Código" FROM ZELOR_FIN.Banco B
 WHERE UPPER(B.NOME) LIKE :WordSearch ORDER BY 1)"); }, true, false},
      {DBEdit_Cliente, b_cliente,
       [this, clientes] {
         // With no agent in the row all customers are offered; with one, only the customers linked
         // to that agent. Pesquisa binds :REPRESENTANTE when the text contains it.
         if (Vazio(Cheque().FieldByName("CODIGO_REPRESENTANTE"))) return clientes;
         return std::string(R"(SELECT C.RAZAO_SOCIAL "Razão Social", C.CODIGO_CLIENTE "Código", C.CGC "CGC"
  FROM ZELOR_FIN.Cliente C, ZELOR_FIN.CLIENTE_REPRESENTANTE CR
 WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE
   AND UPPER(C.RAZAO_SOCIAL) LIKE :WordSearch ORDER BY 1)");
       }, true, false},
      {DBEdit_Emitente, b_emitente, [=] { return clientes; }, true, false},
      {DBEdit_Agente, b_agente,
       [] { return std::string(R"(SELECT R.RAZAO_SOCIAL "Nome", R.CODIGO_REPRESENTANTE "Código" FROM ZELOR_FIN.Representante R
 WHERE UPPER(R.RAZAO_SOCIAL) LIKE :WordSearch ORDER BY 1)"); }, true, false},
      {DBEdit_Empenho, b_empenho,
       [this] {
         std::string sql = R"(SELECT DISTINCT E.DESCRICAO "Descrição", E.CODIGO_EMPENHO "Código"
  FROM ZELOR_GER.Empenho E, ZELOR_GER.grupo_empenho G
 WHERE G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO AND G.TIPO IN ('R', 'I')
   AND E.Ativo = 1 AND E.tipo_empenho_financeiro = 1 AND UPPER(E.DESCRICAO) LIKE :WordSearch)";
         // The unified chart adds the account rule that Q_ChequeBeforePost applies on posting: an
         // account without children, of the cheque's company or of a company that has it as a
         // branch.
         if (plano_contas_unificado == 1)
           sql += R"(
   AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL C
                WHERE C.CONTA = E.CODIGO_EMPENHO
                  AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0
                  AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN
                       (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))))";
         return sql + "\n ORDER BY 2";
       }, true, false},
      {DBEdit_Especie, B_Especie,
       [] { return std::string(R"(SELECT E.DESCRICAO "Descrição", E.CODIGO_ESPECIE "Código" FROM ZELOR_FIN.especie_titulo E
 ORDER BY 1)"); }, false, false},
      {DBEdit_Indice, b_indice,
       [] { return std::string(R"(SELECT I.DESCRICAO "Descricao", I.CODIGO_INDICE "Código" FROM ZELOR_FIN.Indice I, ZELOR.CONFIG_ZELOR C
 WHERE I.CODIGO_INDICE IN )") + kMoedas + R"(
   AND UPPER(I.DESCRICAO) LIKE :WordSearch ORDER BY 1)"; }, true, true},
  };
  for (const Busca& b : buscas) {
    // The entry is captured by copy, since the vector ends with the constructor while the handlers
    // live as long as the form.
    b.botao->OnClick = [this, b](TObject*) { Pesquisa(b.campo, b.sql(), b.palavra); };
    b.campo->OnKeyDown = [b](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_F3 && (b.f3Sempre || b.botao->Enabled())) b.botao->Click();
    };
  }
  b_objeto_custo->OnClick = [this](TObject*) {
    if (DBEdit_ObjetoCusto->CanFocus()) DBEdit_ObjetoCusto->SetFocus();
    if (!F_PesquisaGlobal5) return;
    const Variant v = F_PesquisaGlobal5->Open(R"(SELECT O.CODIGO_OBJETO_CUSTO "Código", O.DESCRICAO "Descrição"
  FROM ZELOR_GER.objeto_custo O WHERE O.ATIVO = 1 ORDER BY O.DESCRICAO)",
                                              1, 2, 3, pgWordSearch, "");
    if (v.IsNull() || v.IsEmpty()) return;
    Cheque().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(v);
    // The exit handler fetches the description, as it would after typing the code.
    DBEdit_ObjetoCustoExit(DBEdit_ObjetoCusto);
  };
  DBEdit_ObjetoCusto->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3) b_objeto_custo->Click();
  };
}

void TF_Cheque_Detalhe::FormCreate(TObject* Sender) {
  TF_DetailGrid2::FormCreate(Sender);
  F_Cheque_Detalhe_Instrucao = ui::Create<TF_Cheque_Detalhe_Instrucao>(this, &::F_Cheque_Detalhe_Instrucao);
  // The instruction form creates its data source empty; it is tied to this form's query here,
  // before that form is ever shown.
  F_Cheque_Detalhe_Instrucao->DS_Instrucao->SetDataSet(Q_Instrucao);
  OnDestroy = ui::Bind(this, &TF_Cheque_Detalhe::FormDestroy);
}

void TF_Cheque_Detalhe::FormDestroy(TObject*) {
  // Another cheque editor may have set the global since, so it is cleared only if it points to the
  // form deleted here.
  if (::F_Cheque_Detalhe_Instrucao == F_Cheque_Detalhe_Instrucao) ::F_Cheque_Detalhe_Instrucao = nullptr;
  delete F_Cheque_Detalhe_Instrucao;
  F_Cheque_Detalhe_Instrucao = nullptr;
}

// Gives the cheque row to the handlers and raises a readable error, instead of using a null
// pointer, when no query has been set.
TQuery& TF_Cheque_Detalhe::Cheque() const {
  if (!MainTable) throw Exception("O cheque não está aberto.");
  return *MainTable;
}

// Accepts a missing query and answers false, so handlers that ask this first return quietly where
// Cheque() would raise.
bool TF_Cheque_Detalhe::Editando() const {
  return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

// Prepares the form for the cheque at hand on every show. The order matters: MainTable is set
// first, then the child queries are opened by its key, then the fields are locked by state, and
// the view-only mode comes last.
void TF_Cheque_Detalhe::FormShow(TObject* Sender) {
  FirstTabField = DBEdit_Local;
  TF_DetailGrid2::FormShow(Sender);
  if (auto* lista = dynamic_cast<TF_Cheque*>(Owner())) MainTable = lista->Q_Cheque;
  TQuery& q = Cheque();
  const Variant chave = q.FieldByName("SEQUENCIAL_CHEQUE_PRE").Value();
  // The same form object serves one cheque after another, so each child query is closed and opened
  // with the new key. The instruction query names its parameter differently.
  for (TQuery* filho : {Q_Baixa, Q_Instrucao, Q_HistoricoCancelamento}) {
    filho->Close();
    filho->ParamByName(filho == Q_Instrucao ? "sequencial_cheque" : "sequencial").SetValue(chave);
    filho->Open();
  }
  PageControl1->SetActivePage(TabDocumento);
  utiliza_leitor_cheque = Inteiro(LeConfiguracao("utiliza_leitor_cheque"));
  const bool leitor = utiliza_leitor_cheque == 1;

  const bool edicao = q.State() == dsEdit;
  const bool insercao = q.State() == dsInsert;
  // An existing cheque keeps its parties, company, bank data, value, currency and original due
  // date. The current due date stays open, so a cheque can be postponed while the first date is
  // kept.
  if (edicao) {
    SomenteLeitura(DBEdit_Valor, true, clBtnFace);
    SomenteLeitura(DBEdit_VencimentoOriginal, true, clBtnFace);
    SomenteLeitura(DBEdit_Vencimento, false, clWindow);
    for (TDBEdit* e : {DBEdit_Cliente, DBEdit_Agente, DBEdit_Emitente, DBEdit_Banco, DBEdit_Agencia, DBEdit_Conta,
                       DBEdit_Cheque, DBEdit_Empresa, DBEdit_Indice})
      SomenteLeitura(e, true, clBtnFace);
    for (TSpeedButton* b : {b_banco, b_cliente, b_emitente, b_agente, b_Empresa, b_indice}) b->SetEnabled(false);
    DBCheckBox1->SetChecked(q.FieldByName("CUSTODIA").AsFloat() != 0);
  } else {
    for (TDBEdit* e : {DBEdit_Valor, DBEdit_VencimentoOriginal, DBEdit_Cliente, DBEdit_Agente, DBEdit_Emitente,
                       DBEdit_Especie, DBEdit_Empresa, DBEdit_Indice})
      SomenteLeitura(e, false, clWindow);
    // With a reader in use these four are filled from the read line, so they are locked against
    // typing and the focus goes to DBEdit9 instead.
    for (TDBEdit* e : {DBEdit_Banco, DBEdit_Agencia, DBEdit_Conta, DBEdit_Cheque})
      SomenteLeitura(e, leitor, leitor ? clBtnFace : clWindow);
    b_banco->SetEnabled(!leitor);
    if (leitor && DBEdit9->CanFocus()) DBEdit9->SetFocus();
    for (TSpeedButton* b : {b_cliente, b_emitente, b_agente, B_Especie, b_Empresa, b_indice}) b->SetEnabled(true);
    DBCheckBox1->SetChecked(q.FieldByName("CUSTODIA").AsFloat() == 1);
  }
  // While editing, the three parties are disabled as well as read-only, so they cannot take the
  // focus.
  for (TDBEdit* e : {DBEdit_Cliente, DBEdit_Agente, DBEdit_Emitente}) e->SetEnabled(!edicao);
  if (insercao) DBCheckBox1->SetChecked(false);

  Mostra(B_Porta, leitor);
  if (leitor) {
    // Also fills Tipo_Leitor, which the next branch tests. If the reader cannot be set up, the
    // line can still be typed directly unless an existing cheque is being edited.
    if (!ConfiguraLeitorCheque(*ComPort, *ComDataPacket1, *Q_ParametroPerifericos, Tipo_Leitor)) {
      B_CodigoBarra->SetEnabled(false);
      SomenteLeitura(DBEdit9, edicao, edicao ? clBtnFace : clWindow);
    } else if (Tipo_Leitor != "L") {
      // With this kind of reader the field stays locked, and for a new cheque B_CodigoBarra
      // unlocks it for typing.
      SomenteLeitura(DBEdit9, true, clBtnFace);
      B_CodigoBarra->SetEnabled(insercao);
    } else {
      // Here the reading goes straight into the field, so it is open for a new cheque and the
      // button is not needed.
      SomenteLeitura(DBEdit9, !insercao, insercao ? clWindow : clBtnFace);
      B_CodigoBarra->SetEnabled(false);
    }
  } else {
    SomenteLeitura(DBEdit9, true, clBtnFace);
    B_CodigoBarra->SetEnabled(false);
  }
  if (edicao || insercao) {
    // The issue date can be typed only when the setting is 1; a missing setting locks it.
    const bool altera = Inteiro(LeConfiguracao("alterar_emissao_cheque")) == 1;
    SomenteLeitura(DBEdit_Data, !altera, altera ? clWindow : clMenu);
  }
  plano_contas_unificado = Inteiro(LeConfiguracao("plano_contas_unificado"));
  lbEmpenho->SetCaption(plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho");
  // On opening, the quotation is only displayed. Passing true would write to the row, which may
  // not be in an editing state.
  MostraCotacao(false);
  // Comes last so that it overrides everything enabled above. The exit button is turned on again,
  // or the form could not be left by it.
  if (ApenasConsulta) {
    HabilitaControles(this, false);
    B_Sair->SetEnabled(true);
  }
}

void TF_Cheque_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_DetailGrid2::FormClose(Sender, Action);
  if (utiliza_leitor_cheque != 1) return;
  try {
    ComPort->Close();
  } catch (const std::exception&) {
  }
}

void TF_Cheque_Detalhe::B_GravaClick(TObject* Sender) {
  // Checked before the base handler saves. A customer is required because leaving the agent field
  // clears it, so it can be empty again after having been filled.
  if (Vazio(Cheque().FieldByName("CODIGO_CLIENTE"))) {
    MessageDlg("É necessário selecionar um cliente!", mtWarning, Buttons({mbOK}));
    return;
  }
  TF_DetailGrid2::B_GravaClick(Sender);
}

// Runs one lookup for the given field: sets the statement, binds what it needs, writes the chosen
// code and runs the exit handler. If the user picks nothing, the row is not touched.
void TF_Cheque_Detalhe::Pesquisa(TDBEdit* campo, const std::string& sql, bool palavra) {
  if (campo->CanFocus()) campo->SetFocus();
  if (!F_PesquisaGlobal) return;
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(sql);
  // Both parameters exist only in some of the statements, so they are looked for and bound just
  // when present.
  if (TParam* p = q->Params().FindParam("REPRESENTANTE")) p->SetValue(Cheque().FieldByName("CODIGO_REPRESENTANTE").Value());
  if (TParam* p = q->Params().FindParam("EMPRESA")) p->SetValue(Cheque().FieldByName("CODIGO_EMPRESA").Value());
  // Column 2 holds the code in every statement passed here; column 1 is the name the user searches
  // by.
  F_PesquisaGlobal->ResultField = 2;
  F_PesquisaGlobal->WordSearch = palavra;
  const Variant v = F_PesquisaGlobal->Open();
  if (v.IsNull() || v.IsEmpty()) return;
  // The check comes before the write, so a blocked agent does not reach the row.
  if (campo == DBEdit_Agente && AgenteBloqueado(v)) {
    MessageDlg("Não é possível realizar esta operação com um agente bloqueado !", mtError, Buttons({mbOK}));
    return;
  }
  TQuery& cheque = Cheque();
  if (!Editando()) cheque.Edit();
  cheque.FieldByName(campo->DataField()).SetValue(v);
  // Writing the field from code does not raise the exit event. Calling the handler brings the name
  // up to date and applies the same refusals as typing; an Abort in it also ends this method.
  if (campo->OnExit) campo->OnExit(campo);
}

// The company's business line and cost object are read even without editing, but the row is
// changed only in an editing state.
void TF_Cheque_Detalhe::DBEdit_EmpresaExit(TObject*) {
  TQuery& q = Cheque();
  Q_Empresa_Objeto->Close();
  Q_Empresa_Objeto->ParamByName("CODIGO_EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").Value());
  Q_Empresa_Objeto->Open();
  if (!Editando()) return;
  q.FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(
      BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", q.FieldByName("CODIGO_EMPRESA").Value()));
  // For companies with this value the cost object and its description are taken over from the
  // company, replacing what the row had.
  if (!Q_Empresa_Objeto->IsEmpty() && Q_Empresa_Objeto->FieldByName("RAMO_ATIVIDADE").AsString() == "ESCO") {
    q.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(Q_Empresa_Objeto->FieldByName("CODIGO_OBJETO_CUSTO").Value());
    q.FieldByName("OBJETO_CUSTO").SetValue(Q_Empresa_Objeto->FieldByName("DESCRICAO").Value());
  }
}

void TF_Cheque_Detalhe::DBEdit_LocalExit(TObject*) {
  // Looking up the name writes to the row, which is allowed only while it is being edited.
  if (!Editando()) return;
  TQuery& q = Cheque();
  q.FieldByName("RAZAO_SOCIAL_LOCAL").SetValue(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                                                               q.FieldByName("CODIGO_EMPRESA_LOCAL").Value()));
}

void TF_Cheque_Detalhe::DBEdit_BancoExit(TObject*) {
  if (!Editando()) return;
  TQuery& q = Cheque();
  q.FieldByName("BANCO").SetValue(
      BuscaValorCampo("ZELOR_FIN.BANCO", "NOME", "CODIGO_BANCO", "", q.FieldByName("CODIGO_BANCO").Value()));
}

void TF_Cheque_Detalhe::DBEdit_ClienteExit(TObject*) {
  if (!Editando()) return;
  TQuery& q = Cheque();
  q.FieldByName("CLIENTE").SetValue(
      BuscaValorCampo("ZELOR_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", q.FieldByName("CODIGO_CLIENTE").Value()));
  // The handler also runs after a lookup, so a blocked customer is refused whether typed or
  // picked. Abort raises a silent exception after the message and keeps the user on the field.
  if (ClienteBloqueado(q.FieldByName("CODIGO_CLIENTE").Value())) {
    MessageDlg("Não é possível realizar esta operação com um cliente bloqueado !", mtError, Buttons({mbOK}));
    if (DBEdit_Cliente->CanFocus()) DBEdit_Cliente->SetFocus();
    Abort();
  }
}

void TF_Cheque_Detalhe::DBEdit_EmitenteExit(TObject*) {
  if (!Editando()) return;
  TQuery& q = Cheque();
  q.FieldByName("EMITENTE").SetValue(BuscaValorCampo("ZELOR_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                                                     q.FieldByName("CODIGO_CLIENTE_EMITENTE").Value()));
}

void TF_Cheque_Detalhe::DBEdit_AgenteExit(TObject*) {
  if (!Editando()) return;
  TQuery& q = Cheque();
  q.FieldByName("RAZAO_SOCIAL_REPRESENTANTE").SetValue(BuscaValorCampo(
      "ZELOR_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "", q.FieldByName("CODIGO_REPRESENTANTE").Value()));
  // The customer search is limited to the agent's customers, so the customer and its name are
  // cleared and must be chosen again for this agent.
  q.FieldByName("CODIGO_CLIENTE").Clear();
  q.FieldByName("CLIENTE").Clear();
  if (DBEdit_Cliente->CanFocus()) DBEdit_Cliente->SetFocus();
}

// Fetches the description while editing, then checks the code in every state of the row. An empty
// code passes here; Q_ChequeBeforePost refuses it when the cheque is posted.
void TF_Cheque_Detalhe::DBEdit_EmpenhoExit(TObject*) {
  TQuery& q = Cheque();
  if (Editando())
    q.FieldByName("EMPENHO").SetValue(
        BuscaValorCampo("ZELOR_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", q.FieldByName("CODIGO_EMPENHO").Value()));
  if (Vazio(q.FieldByName("CODIGO_EMPENHO"))) return;
  // Ends in Abort, so nothing after a call to it runs. The checks below depend on that and need no
  // return of their own.
  auto recusa = [this](const char* texto) {
    MessageDlg(texto, mtWarning, Buttons({mbOK}));
    if (DBEdit_Empenho->CanFocus()) DBEdit_Empenho->SetFocus();
    Abort();
  };
  TQuery c(nullptr);
  // The unified chart accepts only an account without children that belongs to the cheque's
  // company or to a company that has it as a branch; otherwise the code just has to exist.
  if (plano_contas_unificado != 0) {
    Consulta(c, R"(SELECT E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO
  FROM ZELOR_GER.EMPENHO E, ZELOR_FIS.CONTA_CONTABIL C
 WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO
   AND C.CONTA = E.CODIGO_EMPENHO
   AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0
   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F
                                 WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))");
    c.ParamByName("CODIGO_EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").Value());
  } else {
    Consulta(c, "SELECT E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO FROM ZELOR_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO");
  }
  c.ParamByName("CODIGO_EMPENHO").SetValue(q.FieldByName("CODIGO_EMPENHO").Value());
  c.Open();
  const bool unificado = plano_contas_unificado != 0;
  if (c.IsEmpty() && unificado) recusa("Conta Contábil não permitida!!");
  // Testing for an empty result first keeps ATIVO from being read without a row. Without the
  // unified chart an unknown code also ends here: 999 with no row is reported as deactivated.
  if (c.IsEmpty() || c.FieldByName("ATIVO").AsFloat() != 1)
    recusa(unificado ? "Conta Contábil Desativada!!" : "Empenho Desativado!!");
  if (c.FieldByName("TIPO_EMPENHO_FINANCEIRO").AsFloat() != 1)
    recusa(unificado ? "Conta Contábil não ativada para Financeiro!!" : "Empenho não ativado para Financeiro!!");
}

void TF_Cheque_Detalhe::DBEdit_EspecieExit(TObject*) {
  if (!Editando()) return;
  TQuery& q = Cheque();
  q.FieldByName("DESCRICAO_ESPECIE").SetValue(
      BuscaValorCampo("ZELOR_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "", q.FieldByName("CODIGO_ESPECIE").Value()));
}

void TF_Cheque_Detalhe::DBEdit_IndiceExit(TObject*) {
  if (!Editando()) return;
  TQuery& q = Cheque();
  auto recusa = [this](const char* texto) {
    MessageDlg(texto, mtWarning, Buttons({mbOK}));
    if (DBEdit_Indice->CanFocus()) DBEdit_Indice->SetFocus();
    Abort();
  };
  // Must come before the query, because AsInteger would turn a null currency into a number and
  // hide that it is missing.
  if (Vazio(q.FieldByName("CODIGO_INDICE"))) recusa("Moeda Inválida!");
  TQuery c(nullptr);
  Consulta(c, std::string(R"(SELECT I.DESCRICAO FROM ZELOR_FIN.INDICE I, ZELOR.CONFIG_ZELOR C
 WHERE I.CODIGO_INDICE = :CODIGO_INDICE AND I.CODIGO_INDICE IN )") + kMoedas);
  c.ParamByName("CODIGO_INDICE").SetAsInteger(q.FieldByName("CODIGO_INDICE").AsInteger());
  c.Open();
  if (c.IsEmpty()) recusa("Moeda inválida!");
  q.FieldByName("DESCRICAO_INDICE").SetValue(c.FieldByName("DESCRICAO").Value());
  // Only a currency that passed the check gets this far, and the row is being edited, so the
  // quotation may be written.
  MostraCotacao(true);
}

// Shows or hides the quotation for the row's currency. With atualiza the quotation is computed
// again and stored in the row; without it the text already in the row is shown.
void TF_Cheque_Detalhe::MostraCotacao(bool atualiza) {
  TQuery& q = Cheque();
  bool mostra = false;
  if (!Vazio(q.FieldByName("CODIGO_INDICE"))) {
    TQuery c(nullptr);
    // Returns a row when the currency is none of the configured ones. With currencies 1, 2 and a
    // null, the list is 1, 2, 0: code 5 gives a row and code 2 does not. Without the NVL in
    // kMoedas, a null in the list would make NOT IN unknown for 5, and no row would come back.
    Consulta(c, std::string("SELECT 1 FROM ZELOR.CONFIG_ZELOR C WHERE :CODIGO_INDICE NOT IN ") + kMoedas);
    c.ParamByName("CODIGO_INDICE").SetAsInteger(q.FieldByName("CODIGO_INDICE").AsInteger());
    c.Open();
    mostra = !c.IsEmpty();
  }
  lbCotacaoDia->SetVisible(mostra);
  edCotacaoDia->SetVisible(mostra);
  if (!mostra) return;
  if (atualiza) {
    TQuery c(nullptr);
    // Gives today's server date and the rate as one text. FM removes the padding and D00 keeps two
    // decimals, so a rate of 5.4 ends in 5.40 with the session's decimal sign.
    Consulta(c, "SELECT TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') || ' - ' || "
                "TO_CHAR(ZELOR_FIN.valor_indice(:CODIGO_INDICE, TRUNC(SYSDATE)), 'FM9999D00') COTACAO FROM DUAL");
    c.ParamByName("CODIGO_INDICE").SetValue(q.FieldByName("CODIGO_INDICE").Value());
    c.Open();
    q.FieldByName("COTACAO_DIA").SetValue(c.FieldByName("COTACAO").Value());
  }
  edCotacaoDia->SetText(q.FieldByName("COTACAO_DIA").AsString());
}

void TF_Cheque_Detalhe::DBEdit_ObjetoCustoExit(TObject*) {
  TQuery& q = Cheque();
  const Variant descricao = BuscaValorCampo("ZELOR_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "",
                                            q.FieldByName("CODIGO_OBJETO_CUSTO").Value());
  // An unchanged description ends the handler, so just passing through the field does not put the
  // row into edit state.
  if (q.FieldByName("OBJETO_CUSTO").Value() == descricao) return;
  if (!Editando()) q.Edit();
  q.FieldByName("OBJETO_CUSTO").SetValue(descricao);
}

void TF_Cheque_Detalhe::DBEdit_ValorExit(TObject*) {
  TQuery& q = Cheque();
  // The database functions know nothing of a cheque that is not saved yet, so the current and open
  // values are set to the typed value: 150 gives 150 in both. For a saved cheque the calculated
  // values are kept.
  if (q.State() != dsInsert) return;
  q.FieldByName("VALOR_ATUALIZADO").SetValue(q.FieldByName("VALOR").Value());
  q.FieldByName("VALOR_ABERTO").SetValue(q.FieldByName("VALOR").Value());
}

void TF_Cheque_Detalhe::DBEdit_VencimentoOriginalExit(TObject*) {
  TQuery& q = Cheque();
  if (q.State() != dsInsert) return;
  // A new cheque starts with both due dates equal, and the focus then skips to the holder field.
  // Leaving this field again copies the date once more.
  q.FieldByName("VENCIMENTO").SetValue(q.FieldByName("VENCIMENTO_ORIGINAL").Value());
  if (DBEdit_Portador->CanFocus()) DBEdit_Portador->SetFocus();
}

// Spreads one read line over the bank, agency, cheque and account fields of the row. The callers
// make sure that a new cheque is being entered and report any failure to the user.
void TF_Cheque_Detalhe::PreencheLeitura(const std::string& Texto) {
  TQuery& q = Cheque();
  // The line is split before the first write, so a reading that cannot be split leaves the row
  // unchanged.
  const TLeituraCheque leitura = DivideLeituraCheque(Texto);
  // A bank that is not a number fails on its field, after nothing else was written.
  q.FieldByName("CODIGO_BANCO").SetAsString(leitura.Banco);
  DBEdit_BancoExit(DBEdit_Banco);
  q.FieldByName("CODIGO_AGENCIA").SetAsString(leitura.Agencia);
  q.FieldByName("NUMERO_CHEQUE").SetAsString(leitura.Cheque);
  q.FieldByName("NUMERO_CONTA").SetAsString(leitura.Conta);
  q.FieldByName("CODIGO_BARRA").SetAsString(leitura.LinhaLeitura);
  // The bank data is complete at this point, so the user goes on with the agent.
  if (DBEdit_Agente->Enabled() && DBEdit_Agente->CanFocus()) DBEdit_Agente->SetFocus();
}

void TF_Cheque_Detalhe::ComDataPacket1Packet(TObject*, const std::string& Str) {
  // A reading is taken only by the active form and only for a new cheque; the bank data of an
  // existing one is not overwritten.
  if (!Screen || Screen->ActiveForm() != this || !MainTable || MainTable->State() != dsInsert) return;
  try {
    PreencheLeitura(Str);
  } catch (const std::exception&) {
    MessageDlg("Erro na leitura do cheque!", mtError, Buttons({mbOK}));
  }
}

void TF_Cheque_Detalhe::ConfiguraLeitor() {
  ConfiguraLeitorCheque(*ComPort, *ComDataPacket1, *Q_ParametroPerifericos, Tipo_Leitor);
}

void TF_Cheque_Detalhe::B_PortaClick(TObject*) {
  try {
    // An open port is closed first, so that the settings chosen in the dialog take effect when it
    // is opened again.
    if (ComPort->Connected()) ComPort->Close();
    ComPort->ShowSetupDialog();
    if (!ComPort->Connected()) ComPort->Open();
  } catch (const std::exception&) {
  }
}

void TF_Cheque_Detalhe::B_CodigoBarraClick(TObject*) {
  SomenteLeitura(DBEdit9, false, clWindow);
  // Focus is dropped first so that the SetFocus below is a real entry into the field that has just
  // been unlocked. DBEdit9Exit locks it again.
  if (!DBEdit9->Focused()) SetActiveControl(nullptr);
  if (DBEdit9->CanFocus()) DBEdit9->SetFocus();
}

// Splits a typed line into its fields, checks its length and locks the field again if the button
// had opened it.
void TF_Cheque_Detalhe::DBEdit9Exit(TObject*) {
  TQuery& q = Cheque();
  // Only an unlocked field is read here; when it is locked, the reader has already delivered its
  // line through ComDataPacket1Packet.
  if (utiliza_leitor_cheque == 1 && !DBEdit9->ReadOnly() && q.State() == dsInsert) {
    try {
      PreencheLeitura(DBEdit9->Text());
    } catch (const std::exception&) {
      MessageDlg("Erro na leitura do cheque!", mtError, Buttons({mbOK}));
    }
  }
  const std::string linha = q.FieldByName("CODIGO_BARRA").AsString();
  // For a new cheque the line must have 30 characters or be empty: 29 are refused and the focus
  // returns, while no line at all is accepted.
  if (q.State() == dsInsert && !linha.empty() && Length(linha) != 30) {
    MessageDlg("Quantidade de caracteres inválida para o código de barras !", mtError, Buttons({mbOK}));
    if (DBEdit9->CanFocus()) DBEdit9->SetFocus();
    Abort();
  }
  // The button is enabled only in the mode where the field is opened on request, so in the other
  // modes the field stays as FormShow left it.
  if (B_CodigoBarra->Enabled()) SomenteLeitura(DBEdit9, true, clBtnFace);
}

// Brings dates, value, agent and companies back from the table after an instruction was added or
// removed, so the editor does not go on with values read earlier.
void TF_Cheque_Detalhe::RelerCheque() {
  TQuery& q = Cheque();
  TQuery c(nullptr);
  Consulta(c, R"(SELECT VENCIMENTO, VENCIMENTO_ORIGINAL, VALOR, CODIGO_REPRESENTANTE, CODIGO_EMPRESA,
       CODIGO_EMPRESA_LOCAL FROM ZELOR_FIN.Cheque_Pre WHERE SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL)");
  c.ParamByName("SEQUENCIAL").SetValue(q.FieldByName("SEQUENCIAL_CHEQUE_PRE").Value());
  c.Open();
  // The row must be in an editing state before the fields are assigned, and it stays so
  // afterwards, even when the cheque is not found.
  if (!Editando()) q.Edit();
  if (c.IsEmpty()) return;
  for (const char* campo : {"VENCIMENTO", "VENCIMENTO_ORIGINAL", "VALOR", "CODIGO_REPRESENTANTE", "CODIGO_EMPRESA",
                            "CODIGO_EMPRESA_LOCAL"})
    q.FieldByName(campo).SetValue(c.FieldByName(campo).Value());
  q.FieldByName("DATA_BAIXA_PERDA").Clear();
}

void TF_Cheque_Detalhe::b_add_instrucaoClick(TObject*) {
  TQuery& q = Cheque();
  // An instruction refers to the cheque by key, so a new cheque is saved before its first
  // instruction. Saving ends the insert state, hence the return to editing.
  if (q.State() == dsInsert) {
    Grava();
    q.Edit();
  }
  F_Cheque_Detalhe_Instrucao->NovoRegistro(Q_Instrucao);
  // Runs however the instruction form was left, as no result is checked.
  RelerCheque();
}

// Asks the database whether the user may handle this kind of instruction before the delete goes to
// the instruction form. With no instruction in the list it does nothing.
void TF_Cheque_Detalhe::b_del_instrucaoClick(TObject*) {
  if (!Q_Instrucao->Active() || Q_Instrucao->IsEmpty()) return;
  TQuery c(nullptr);
  Consulta(c, "SELECT ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(:CODIGO) PERMISSAO FROM DUAL");
  c.ParamByName("CODIGO").SetValue(Q_Instrucao->FieldByName("CODIGO_INSTRUCAO_COBRANCA").Value());
  c.Open();
  if (c.FieldByName("PERMISSAO").AsFloat() == 0) {
    MessageDlg("Operação não permitida! Usuário: \"" + UsuarioBanco() +
                   "\", não tem permissão na instrução de cobrança.  Por favor, verifique!",
               mtInformation, Buttons({mbOK}));
    return;
  }
  F_Cheque_Detalhe_Instrucao->ExcluiRegistro(Q_Instrucao);
  RelerCheque();
}

void TF_Cheque_Detalhe::Q_InstrucaoAfterInsert(TDataSet& d) {
  d.FieldByName("ID_INSTRUCAO_CHEQUE").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_INSTRUCAO_CHEQUE"));
  // Ties the instruction to the cheque now open in the editor.
  d.FieldByName("SEQUENCIAL_CHEQUE_PRE").SetValue(Cheque().FieldByName("SEQUENCIAL_CHEQUE_PRE").Value());
  d.FieldByName("USUARIO").SetAsInteger(CodigoUsuarioBanco());
  d.FieldByName("USERNAME").SetAsString(UsuarioBanco());
  // A first value from the local clock; the instruction form's FormShow replaces it with the
  // server date.
  d.FieldByName("DATA").SetAsDateTime(Date());
}

void TF_Cheque_Detalhe::Q_InstrucaoBeforePost(TDataSet& d) {
  // The message has already been shown by the check. What remains is to return the focus to the
  // code and stop the post with Abort.
  if (ValidaInstrucaoCheque(d.FieldByName("CODIGO_INSTRUCAO_COBRANCA").Value())) return;
  if (F_Cheque_Detalhe_Instrucao && F_Cheque_Detalhe_Instrucao->DBEdit1->CanFocus())
    F_Cheque_Detalhe_Instrucao->DBEdit1->SetFocus();
  Abort();
}

TF_Cheque_Detalhe_Instrucao::TF_Cheque_Detalhe_Instrucao(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Instrução");
  // Has no dataset yet; TF_Cheque_Detalhe::FormCreate connects it to the instruction query after
  // this form is created.
  DS_Instrucao = make<TDataSource>("DS_Instrucao");
  TPanel* painel = make<TPanel>("Panel_Dados").Align(alClient);
  auto campo = [&](const char* nome, const char* rotulo, const char* coluna) {
    make<TLabel>(std::string("lb_") + nome).Parent(painel).Caption(rotulo);
    return make<TDBEdit>(nome).Parent(painel).DataSource(DS_Instrucao).DataField(coluna).Get();
  };
  DBEdit_Data = campo("DBEdit_Data", "Data", "DATA");
  DBEdit1 = campo("DBEdit1", "Instrução", "CODIGO_INSTRUCAO_COBRANCA");
  DBEdit1->OnExit = ui::Bind(this, &TF_Cheque_Detalhe_Instrucao::DBEdit1Exit);
  b_instrucao = make<TSpeedButton>("b_instrucao").Parent(painel).OnClick(this, &TF_Cheque_Detalhe_Instrucao::b_instrucaoClick);
  // F3 follows the button's state, so the search cannot be started by key while the button is
  // disabled.
  DBEdit1->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3 && b_instrucao->Enabled()) b_instrucao->Click();
  };
  DBEdit_Descricao = make<TDBEdit>("DBEdit_Descricao").Parent(painel).DataSource(DS_Instrucao)
                         .DataField("DESCRICAO_INSTRUCAO_COBRANCA").ReadOnly(true);
  DBEdit_Complemento = campo("DBEdit_Complemento", "Complemento", "COMPLEMENTO");
  make<TLabel>("lb_Observacao").Parent(painel).Caption("Observação");
  DBMemo_Observacao = make<TDBMemo>("DBMemo_Observacao").Parent(painel).DataSource(DS_Instrucao).DataField("OBSERVACAO")
                          .MaxLength(1024);
}

void TF_Cheque_Detalhe_Instrucao::FormShow(TObject* Sender) {
  FirstTabField = DBEdit_Data;
  TF_DetailGrid2::FormShow(Sender);
  // The date is always that of the server and without a time. It is written only in an editing
  // state, and the field is then disabled so that it cannot be changed.
  if (TDataSet* d = DS_Instrucao->DataSet(); d && (d->State() == dsInsert || d->State() == dsEdit))
    d->FieldByName("DATA").SetAsDateTime(DateOf(DataServidor()));
  DBEdit_Data->SetEnabled(false);
}

void TF_Cheque_Detalhe_Instrucao::B_NovoClick(TObject* Sender) {
  TF_DetailGrid2::B_NovoClick(Sender);
  // The date is disabled, so the first field the user can fill is the instruction code.
  if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
}

// Offers only instructions that ValidaInstrucaoCheque would accept: one of the eight letters and a
// permission for this user. The chosen code then goes through the exit handler like a typed one.
void TF_Cheque_Detalhe_Instrucao::b_instrucaoClick(TObject*) {
  if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
  if (!F_PesquisaGlobal) return;
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(R"(SELECT I.DESCRICAO "Descrição", I.CODIGO_INSTRUCAO_COBRANCA "Código"
  FROM ZELOR_FIN.Instrucao_Cobranca I
 WHERE I.CAMPO_MODIFICACAO IN ('N', 'O', 'D', 'V', 'R', 'P', 'H', 'F')
   AND ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.permissao_usuario(I.CODIGO_INSTRUCAO_COBRANCA) = 1
   AND UPPER(I.DESCRICAO) LIKE :WordSearch
 ORDER BY 1)");
  F_PesquisaGlobal->ResultField = 2;
  F_PesquisaGlobal->WordSearch = true;
  const Variant v = F_PesquisaGlobal->Open();
  if (v.IsNull() || v.IsEmpty()) return;
  DS_Instrucao->DataSet()->FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetValue(v);
  DBEdit1Exit(DBEdit1);
}

// Adapts the complement field to the instruction. For COMPLEMENTO 1 with type D the field opens
// with a date mask; with type V it is filled with a point and locked; for any other COMPLEMENTO it
// is filled with a point and disabled.
void TF_Cheque_Detalhe_Instrucao::DBEdit1Exit(TObject*) {
  TDataSet* d = DS_Instrucao->DataSet();
  // Everything below may write to the row, so the handler ends at once when it is only being
  // viewed.
  if (!d || !(d->State() == dsInsert || d->State() == dsEdit)) return;
  const Variant codigo = d->FieldByName("CODIGO_INSTRUCAO_COBRANCA").Value();
  TQuery q(nullptr);
  Consulta(q, R"(SELECT I.TIPO_COMPLEMENTO, I.DESCRICAO, I.COMPLEMENTO
  FROM ZELOR_FIN.INSTRUCAO_COBRANCA I WHERE I.CODIGO_INSTRUCAO_COBRANCA = :CODIGO)");
  q.ParamByName("CODIGO").SetValue(codigo);
  q.Open();
  if (!q.IsEmpty()) {
    // The mask of a previously chosen instruction would otherwise stay and reject a complement
    // that is not a date.
    DBEdit_Complemento->SetEditMask("");
    // Checked before the complement is touched, so a refused instruction leaves its text as it
    // was.
    if (!ValidaInstrucaoCheque(codigo)) {
      if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
      Abort();
    }
    if (q.FieldByName("COMPLEMENTO").AsString() == "1") {
      // An earlier instruction without complement may have disabled the field, so it is enabled
      // and unlocked before the type is looked at.
      DBEdit_Complemento->SetEnabled(true);
      SomenteLeitura(DBEdit_Complemento, false, clWindow);
      const std::string tipo = q.FieldByName("TIPO_COMPLEMENTO").AsString();
      if (tipo == "D") DBEdit_Complemento->SetEditMask("99/99/0000");
      if (tipo == "V") {
        d->FieldByName("COMPLEMENTO").SetAsString(".");
        DBEdit_Complemento->SetReadOnly(true);
      }
    } else {
      d->FieldByName("COMPLEMENTO").SetAsString(".");
      DBEdit_Complemento->SetEnabled(false);
      DBEdit_Complemento->SetColor(clMenu);
    }
  }
  // An unknown code gets a null description, so the name of the previous instruction does not
  // remain beside it.
  d->FieldByName("DESCRICAO_INSTRUCAO_COBRANCA").SetValue(q.IsEmpty() ? Variant() : q.FieldByName("DESCRICAO").Value());
}
