/*
 * Lists credit-limit requests by period and customer and passes creating, changing and deleting to
 * one editor form. FormCreate builds that editor and ties it to DS_MainTable, so both forms work
 * on the same MainTable and its current record. The filter fields reach the query only through its
 * parameters, which Reabre sets between closing and opening it. FormShow also checks the company's
 * setting and the user's permission, and closes the form when either is lacking.
 */
#include "customer/U_Solicita_Alteracao_Limite_Credito.h"

#include "customer/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"

TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito = nullptr;

namespace {

// A customer code of 0 makes the DECODE compare C.CODIGO_CLIENTE with itself, which selects all
// customers. DATA carries a time, so the + 1 keeps requests made during the last day: with both
// dates on day 10, the range runs from day 10 00:00 to day 11 00:00. The INFO_SITUACAO and
// ORIGEM_SOLICITACAO texts exist only in this result; the table stores the codes.
const char* const kMainTable = R"(SELECT L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO, L.VALOR_SOLICITADO, L.MOTIVO,
       L.SITUACAO, DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada', 'C', 'Recusada') INFO_SITUACAO,
       L.DATA_SITUACAO, L.VALOR_APROVADO, L.VALOR_ANTERIOR, L.VALOR_RECOMENDADO, L.OBSERVACAO,
       L.SEQUENCIAL_SITUACAO_CLIENTE, L.SITUACAO_APROVADA, L.DATA_APROVACAO, L.USUARIO_APROVACAO, L.ORIGEM,
       DECODE(L.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing', 'EN', 'Entidade Novo', 'ES', 'Entidade Solicitação',
              'PD', 'Pedido Desktop', 'PW', 'Pedido Web', 'FC', 'Perfil Cliente') ORIGEM_SOLICITACAO,
       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA
  FROM ZELOR_FIN.LIMITE_SOLICITACAO L, ZELOR_FIN.CLIENTE C
 WHERE C.CODIGO_CLIENTE = L.CODIGO_CLIENTE
   AND C.CODIGO_CLIENTE = decode(:codigo_cliente, 0, c.codigo_cliente, :codigo_cliente)
   AND L.DATA BETWEEN :DATA_INICIO AND :DATA_FINAL + 1
 ORDER BY L.DATA)";

}  // namespace

// Returns an empty Variant when there is no search form, which callers handle like a search that
// ended without a choice.
Variant PesquisaClienteSolicitacao() {
  if (!F_PesquisaGlobal5) return Variant();
  return F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\" "
      "FROM ZELOR_FIN.CLIENTE C ORDER BY C.RAZAO_SOCIAL",
      1, 2, 3, pgWordSearch, "");
}

// Sets up the query with its write statements, the filter panel and the grid. Query parameters are
// left unset here; FormShow fills them before the first opening.
TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(TComponent* owner) : TF_EntryGrid5(owner) {
  SetCaption("Solicitação de Limite de Crédito");
  MainTable->DatabaseName = "data_base";
  MainTable->SQL().SetText(kMainTable);
  MainTable->AfterInsert = [this](TDataSet& d) { MainTableAfterInsert(d); };
  // Writes only the reason and the requested value. A change to any other field of an existing
  // record is not stored, which is why the editor locks the customer code while editing. The OLD_
  // parameter carries the key as it was read.
  UPD_MainTable->ModifySQL.SetText(R"(UPDATE ZELOR_FIN.LIMITE_SOLICITACAO
   SET MOTIVO = :MOTIVO, VALOR_SOLICITADO = :VALOR_SOLICITADO
 WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO)");
  // Lists only columns of LIMITE_SOLICITACAO. The customer's name and tax number come from the
  // join and serve display alone, so they may be filled in the data set without being saved.
  UPD_MainTable->InsertSQL.SetText(R"(INSERT INTO ZELOR_FIN.LIMITE_SOLICITACAO
  (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO, VALOR_SOLICITADO, SITUACAO, ORIGEM)
VALUES
  (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :MOTIVO, :VALOR_SOLICITADO, :SITUACAO, :ORIGEM))");
  UPD_MainTable->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO");
  // Gives a row only if the company has sales parameters and the user has a permission record for
  // that company. FormShow therefore has to handle an empty result as well as flags of 0.
  Q_ValidaUsuario = make<TQuery>("Q_ValidaUsuario").Database("Data_Base").Sql(R"(SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, PA.SOLICITAR_CREDITO
  FROM ZELOR_VEN.PARAMETROS P, ZELOR_VEN.PERMISSAO_ANALISE_CREDITO PA
 WHERE P.CODIGO_EMPRESA = :EMPRESA
   AND PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA
   AND PA.USUARIO = :USUARIO)");

  B_Novo->OnClick = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::B_NovoClick);
  Panel_Filtro = make<TPanel>("Panel_Filtro").Align(alTop).Height(45);
  make<TLabel>("lbPeriodo").Parent(Panel_Filtro).Caption("Período");
  edDataInicio = make<TDateEdit>("edDataInicio").Parent(Panel_Filtro);
  make<TLabel>("lbAte").Parent(Panel_Filtro).Caption("até");
  edDataFinal = make<TDateEdit>("edDataFinal").Parent(Panel_Filtro);
  make<TLabel>("lbClienteFiltro").Parent(Panel_Filtro).Caption("Cliente");
  edtCliente = make<TCurrencyEdit>("edtCliente").Parent(Panel_Filtro)
                   .OnExit(this, &TF_Solicita_Alteracao_Limite_Credito::edtClienteExit);
  edtCliente->SetDecimalPlaces(0);
  edtCliente->SetDisplayFormat("0");
  B_ClienteSolicitaLimite = make<TSpeedButton>("B_ClienteSolicitaLimite").Parent(Panel_Filtro)
                                .OnClick(this, &TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick);
  // F3 goes through the button, so key and mouse share one search handler.
  edtCliente->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3) B_ClienteSolicitaLimite->Click();
  };
  lbCliente = make<TLabel>("lbCliente").Parent(Panel_Filtro).Caption("< Todos >");

  auto* view = gridManutencaoCreditoDBBandedTableView1 =
      make<TcxGridDBBandedTableView>("gridManutencaoCreditoDBBandedTableView1");
  view->DataController().SetDataSource(DS_MainTable);
  view->OptionsData = {false, false, false};
  view->OptionsView.GroupByBox = false;
  view->Bands = {{"Solicitação", true}, {"Aprovação", true}};
  // The last argument is an index into view->Bands: 0 puts the column under "Solicitação", 1 under
  // "Aprovação". Two columns may share a title such as "Valor" because the band tells them apart.
  auto coluna = [&](const char* nome, const char* campo, const char* titulo, int banda) {
    TcxGridDBColumn* c = make<TcxGridDBColumn>(nome).Caption(titulo);
    c->SetGridView(view);
    c->DataBinding.FieldName = campo;
    c->Position.BandIndex = banda;
    c->Options.Editing = false;
    return c;
  };
  coluna("colID", "ID_LIMITE_SOLICITACAO", "ID", 0);
  coluna("colOrigem", "ORIGEM_SOLICITACAO", "Origem", 0);
  coluna("colCodigoCliente", "CODIGO_CLIENTE", "Código Cliente", 0);
  coluna("colRazaoSocial", "RAZAO_SOCIAL", "Razão Social", 0);
  coluna("colData", "DATA", "Data", 0);
  coluna("colUsuario", "USUARIO", "Usuário", 0);
  coluna("colMotivo", "MOTIVO", "Motivo", 0);
  coluna("colValorSolicitado", "VALOR_SOLICITADO", "Valor", 0);
  coluna("colValorAprovado", "VALOR_APROVADO", "Valor", 1);
  coluna("colDataAprovacao", "DATA_APROVACAO", "Data", 1);
  coluna("colUsuarioAprovacao", "USUARIO_APROVACAO", "Usuário", 1);
  coluna("colSituacao", "INFO_SITUACAO", "Situação", 1);
  view->OnDblClick = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CellDblClick);
  view->OnCustomDrawCell = [this](TObject* s, TCanvas& c, int r, TcxGridDBColumn* col, bool sel, bool& done) {
    gridManutencaoCreditoDBBandedTableView1CustomDrawCell(s, c, r, col, sel, done);
  };
  gridManutencaoCredito = make<TcxGrid>("gridManutencaoCredito").Align(alClient);
  gridManutencaoCredito->SetActiveView(view);
  gridManutencaoCredito->SetPopupMenu(PopupMenu1);
  cxGridBandTV = view;
}

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  Detalhe = ui::Create<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(Application, &F_Solicita_Alteracao_Limite_Credito_Detalhe);
  // Needs the editor's controls and this list's DS_MainTable, so it comes after the editor is
  // created and before anything opens it.
  Detalhe->LigaLista(this);
  // The period starts as today only, by the workstation's clock, while new requests are stamped
  // with the server's time.
  edDataInicio->SetDate(Date());
  edDataFinal->SetDate(Date());
}

void TF_Solicita_Alteracao_Limite_Credito::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  // The editor is bound to this list's data source: it goes with it.
  if (F_Solicita_Alteracao_Limite_Credito_Detalhe == Detalhe) F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;
  delete Detalhe;
  Detalhe = nullptr;
}

// Closing first lets the new parameter values take effect, since an open result keeps the rows of
// the old filter.
void TF_Solicita_Alteracao_Limite_Credito::Reabre() {
  MainTable->Close();
  MainTable->ParamByName("codigo_cliente").SetAsFloat(edtCliente->Value());
  MainTable->ParamByName("DATA_INICIO").SetAsDateTime(edDataInicio->Date());
  MainTable->ParamByName("DATA_FINAL").SetAsDateTime(edDataFinal->Date());
  MainTable->Open();
}

void TF_Solicita_Alteracao_Limite_Credito::FormShow(TObject* Sender) {
  // The parameters are set before the inherited FormShow, so that the filter is already in place
  // should the table be opened there. Reabre then loads the list with the same values.
  MainTable->ParamByName("codigo_cliente").SetAsFloat(edtCliente->Value());
  MainTable->ParamByName("DATA_INICIO").SetAsDateTime(edDataInicio->Date());
  MainTable->ParamByName("DATA_FINAL").SetAsDateTime(edDataFinal->Date());
  TF_EntryGrid5::FormShow(Sender);
  Reabre();
  Q_ValidaUsuario->Close();
  Q_ValidaUsuario->ParamByName("EMPRESA").SetValue(EmpresaAtual());
  Q_ValidaUsuario->ParamByName("USUARIO").SetAsString(UsuarioBanco());
  Q_ValidaUsuario->Open();
  const char* recusa = nullptr;
  // No row is treated like a control that is switched off. The emptiness test must come first,
  // because the flags can only be read from an existing row.
  if (Q_ValidaUsuario->IsEmpty() || Q_ValidaUsuario->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO").AsFloat() == 0)
    recusa = "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de "
             "Crédito\" estiver marcado. Por favor, verifique!";
  else if (Q_ValidaUsuario->FieldByName("SOLICITAR_CREDITO").AsFloat() == 0)
    recusa = "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em "
             "Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito.";
  if (!recusa) return;
  MessageDlg(recusa, mtError, Buttons({mbOK}));
  // The form is still inside its own show handler, so closing is queued until that has finished.
  // IsLive covers the case where the form was destroyed before the queued call runs.
  Application->Post([this] {
    if (Application->IsLive(this)) Close();
  });
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_EntryGrid5::FormClose(Sender, Action);
  MainTable->Close();
}

void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  Reabre();
  edtClienteExit(edtCliente);
}

// The search button is clicked afterwards to reload the list, so the new request appears only if
// it matches the current period and customer.
void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(TObject*) {
  Detalhe->NovoRegistro(MainTable);
  B_Localiza->Click();
}

void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  Detalhe->AlteraRegistro(MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  Detalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_Solicita_Alteracao_Limite_Credito::B_PrintClick(TObject* Sender) { TF_EntryGrid5::B_PrintClick(Sender); }

void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CellDblClick(TObject*) {
  B_Altera->Click();
}

void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CustomDrawCell(
    TObject*, TCanvas& Canvas, int, TcxGridDBColumn*, bool Selected, bool& ADone) {
  if (MainTable->FieldByName("INFO_SITUACAO").AsString() == "Pendente") Canvas.Font.Color = clRed;
  // Comes after the pending test so that a selected row gets white text on dark blue even when the
  // request is pending; red would be hard to read there.
  if (Selected) {
    Canvas.Font.Color = clWhite;
    Canvas.Brush.Color = RGB(10, 36, 106);
  }
  // False leaves the drawing of the cell to the grid, which uses the font and brush set above.
  ADone = false;
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen(TDataSet& DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  // Applied on each opening, when the fields of the result are there to take a format.
  for (const char* c : {"VALOR_SOLICITADO", "VALOR_APROVADO"}) DataSet.FieldByName(c).DisplayFormat = "###,###,##0.00";
}

// Gives a new record the values the user doesn't enter. INFO_SITUACAO is computed by the SELECT
// and is empty on an inserted row, so it is set by hand to agree with SITUACAO "P"; the editor
// picks its colour from that text. ORIGEM "MA" is a default that DadosCliente replaces with its
// caller's code.
void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(TDataSet& d) {
  d.FieldByName("ID_LIMITE_SOLICITACAO").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_LIMITE_SOLICITACAO"));
  d.FieldByName("DATA").SetAsDateTime(DataServidor());
  d.FieldByName("USUARIO").SetAsString(UsuarioBanco());
  d.FieldByName("SITUACAO").SetAsString("P");
  d.FieldByName("INFO_SITUACAO").SetAsString("Pendente");
  d.FieldByName("ORIGEM").SetAsString("MA");
}

void TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick(TObject*) {
  const Variant v = PesquisaClienteSolicitacao();
  if (v.IsNull() || v.IsEmpty()) return;
  edtCliente->SetValue(v.AsFloat());
  // Updates the customer's name beside the code. The rows shown change only when the list is next
  // reopened.
  edtClienteExit(edtCliente);
}

// Code 0 means no customer filter and is accepted without a lookup. An unknown code is reset to 0
// before the focus returns, so leaving the field again takes the first branch and does not repeat
// the warning.
void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(TObject*) {
  if (edtCliente->Value() == 0) {
    lbCliente->SetCaption("< Todos >");
    return;
  }
  const Variant nome = BuscaValorCampo("ZELOR_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", edtCliente->Value());
  if (!nome.IsNull() && !nome.IsEmpty()) {
    lbCliente->SetCaption(nome.AsString());
    return;
  }
  MessageDlg("Cliente não Cadastrado no Sistema!", mtWarning, Buttons({mbOK}));
  edtCliente->SetValue(0);
  lbCliente->SetCaption("< Todos >");
  if (edtCliente->CanFocus()) edtCliente->SetFocus();
}
