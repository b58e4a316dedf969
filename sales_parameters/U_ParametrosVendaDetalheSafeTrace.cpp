// The Safe Trace integration page: the web-service settings its program
// reads, the failure notification, and the customers taking part, whose
// flag is the customer's own and is written at once.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

// The page is built once as a set of controls bound to the sales parameters record, then switched
// between editable and read-only by HabilitaIntegracaoSafeTrace. The integration check box drives
// that switch, and so does a named step that reads the record's own flag. The notification text
// goes through a lookup button and an exit handler that fills in its description. The customer
// buttons go round the record: they update the customer table through AtualizaClienteSafeTrace and
// reopen the list. PreparaVerificacao has to run before the page is built, because the grid and
// the closing call here use its data source and query.
void TF_ParametrosVendaDetalhe::CriaAbaSafeTrace() {
  // Without the main form the source is null, and the controls are still created but bound to no
  // data.
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  // The tab is taken by position, so reordering the tabs of pgcIntegracao would put these controls
  // on another page.
  TTabSheet* aba = pgcIntegracao->Pages(2);
  auto edita = [this, ds](TWinControl* pai, const char* nome, const char* rotulo, const char* campo) {
    make<TLabel>(std::string("lbl") + nome).Parent(pai).Caption(rotulo);
    return make<TDBEdit>(nome).Parent(pai).DataSource(ds).DataField(campo).Get();
  };
  ckbRealizaIntegracaoSafeTrace = make<TDBCheckBox>("ckbRealizaIntegracaoSafeTrace").Parent(aba)
                                      .Caption("Realiza Integração Safe Trace").DataSource(ds)
                                      .DataField("INTEGRA_SAFE_TRACE")
                                      .With([](TDBCheckBox& c) {
                                        // Stored as 1 and 0, the same values that the step further
                                        // down compares with.
                                        c.SetValueChecked("1");
                                        c.SetValueUnchecked("0");
                                      })
                                      .Get();
  ckbRealizaIntegracaoSafeTrace->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::ckbRealizaIntegracaoSafeTraceClick);
  TGroupBox* ws = make<TGroupBox>("gpWebServiceSafeTrace").Parent(aba).Caption("Web Service").Get();
  edtUsuarioSafeTrace = edita(ws, "edtUsuarioSafeTrace", "Usuário", "USUARIO_SAFE_TRACE");
  // The password is kept as typed (the service's program reads it so); it is never shown.
  edtSenhaSafeTrace = edita(ws, "edtSenhaSafeTrace", "Senha", "SENHA_SAFE_TRACE");
  edtSenhaSafeTrace->SetPasswordChar('*');
  edtHostSafeTrace = edita(ws, "edtHostSafeTrace", "Host", "HOST_SAFE_TRACE");
  edtUrlSafeTrace = edita(ws, "edtUrlSafeTrace", "URL", "URL_SAFE_TRACE");
  TGroupBox* aviso = make<TGroupBox>("gbNotificacaoSafeTrace").Parent(aba)
                         .Caption("Notificação em caso de falha de envio/estrutura").Get();
  edtDestinatarioSafeTrace = edita(aviso, "edtDestinatarioSafeTrace", "Destinatário", "DESTINATARIO_SAFE_TRACE");
  edtAutoTextoSafeTrace = edita(aviso, "edtAutoTextoSafeTrace", "Auto Texto", "ID_AUTO_TEXTO_SAFE_TRACE");
  btnAutoTextoSafeTrace = make<TSpeedButton>("btnAutoTextoSafeTrace").Parent(aviso).Get();
  txtAutoTextoSafeTrace = make<TDBText>("txtAutoTextoSafeTrace").Parent(aviso).Get();
  txtAutoTextoSafeTrace->SetDataSource(ds);
  txtAutoTextoSafeTrace->SetDataField("DESC_AUTO_TEXTO_SAFE_TRACE");
  btnAutoTextoSafeTrace->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnAutoTextoSafeTraceClick);
  edtAutoTextoSafeTrace->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtAutoTextoSafeTraceExit);
  // The key presses the button instead of opening the search itself, so the handler's test for a
  // disabled button covers the keyboard too.
  edtAutoTextoSafeTrace->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    if (Key == 114) btnAutoTextoSafeTrace->Click();
  };
  TGroupBox* clientes = make<TGroupBox>("gbClientesAtivosSafeTrace").Parent(aba).Caption("Clientes Ativos na Integração")
                            .Get();
  cxGridClientesSafeTrace = make<TcxGrid>("cxGridClientesSafeTrace").Parent(clientes);
  cxGridClientesSafeTraceDBTableView1 = make<TcxGridDBTableView>("cxGridClientesSafeTraceDBTableView1");
  cxGridClientesSafeTrace->SetActiveView(cxGridClientesSafeTraceDBTableView1);
  cxGridClientesSafeTraceDBTableView1->DataController().SetDataSource(DS_ClientesSafeTrace);
  // The list is for display; customers enter and leave it through the two buttons below.
  cxGridClientesSafeTraceDBTableView1->OptionsData.Editing = false;
  // The field names must match the columns selected by Q_ClientesSafeTrace.
  for (auto [titulo, campo] : {std::pair{"Código", "CODIGO_CLIENTE"}, std::pair{"CNPJ", "CGC"},
                               std::pair{"Razão Social", "RAZAO_SOCIAL"}}) {
    TcxGridDBColumn* c = cxGridClientesSafeTraceDBTableView1->CreateColumn();
    c->DataBinding.FieldName = campo;
    c->SetCaption(titulo);
  }
  btnIncluirClienteSafeTrace = make<TSpeedButton>("btnIncluirClienteSafeTrace").Parent(clientes).Get();
  btnIncluirClienteSafeTrace->SetHint("Incluir Clientes Integração Safe Trace");
  btnIncluirClienteSafeTrace->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnIncluirClienteSafeTraceClick);
  btnExcluirClienteSafeTrace = make<TSpeedButton>("btnExcluirClienteSafeTrace").Parent(clientes).Get();
  btnExcluirClienteSafeTrace->SetHint("Excluir Cliente Integração Safe Trace");
  btnExcluirClienteSafeTrace->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnExcluirClienteSafeTraceClick);
  // The step can switch the page on but not off; the off state is the starting point set by the
  // call after it.
  DefinePasso("HabilitaIntegracaoSafeTrace", [this] {
    if (Inteiro("INTEGRA_SAFE_TRACE") == 1) HabilitaIntegracaoSafeTrace(true);
  });
  HabilitaIntegracaoSafeTrace(false);
}

// Ignored while the global form pointer is still null.
void TF_ParametrosVendaDetalhe::ckbRealizaIntegracaoSafeTraceClick(TObject*) {
  if (F_ParametrosVendaDetalhe) HabilitaIntegracaoSafeTrace(ckbRealizaIntegracaoSafeTrace->Checked());
}

// The edits become read-only and grey instead of disabled, so their values stay visible while the
// integration is off.
void TF_ParametrosVendaDetalhe::HabilitaIntegracaoSafeTrace(bool Ativo) {
  for (TDBEdit* e : {edtHostSafeTrace, edtUrlSafeTrace, edtUsuarioSafeTrace, edtSenhaSafeTrace,
                     edtDestinatarioSafeTrace, edtAutoTextoSafeTrace}) {
    e->SetReadOnly(!Ativo);
    e->SetColor(Ativo ? clWindow : clBtnFace);
  }
  for (TSpeedButton* b : {btnAutoTextoSafeTrace, btnIncluirClienteSafeTrace, btnExcluirClienteSafeTrace})
    b->SetEnabled(Ativo);
  // Closing first means a repeated call with true reads the customers again, and a call with false
  // leaves the grid without rows.
  Q_ClientesSafeTrace->Close();
  if (Ativo) Q_ClientesSafeTrace->Open();
}

void TF_ParametrosVendaDetalhe::btnAutoTextoSafeTraceClick(TObject*) {
  if (!btnAutoTextoSafeTrace->Enabled()) return;
  if (edtAutoTextoSafeTrace->CanFocus()) edtAutoTextoSafeTrace->SetFocus();
  // The filter on process 7 is repeated in edtAutoTextoSafeTraceExit. If the two differed, a text
  // picked here could be refused there.
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT ID_AUTO_TEXTO \"Código\", NOME \"Descrição\", ASSUNTO \"Assunto\" FROM ZELOR.AUTO_TEXTO "
      "WHERE ID_PROCESSO_NOTIFICACAO = 7 ORDER BY ID_AUTO_TEXTO",
      1, 2, 2, pgWordSearch, "");
  // Nothing was chosen, so the record is left as it was and is not put into edit state.
  if (v.IsNull()) return;
  F_ParametrosVenda->dsMainTable->Edit();
  Campo("ID_AUTO_TEXTO_SAFE_TRACE").SetValue(v);
  // Setting the field does not fire the edit's OnExit, so the handler is called by hand to fetch
  // the description.
  edtAutoTextoSafeTraceExit(edtAutoTextoSafeTrace);
}

// An empty or zero code is accepted and just blanks the description. A code that is not found
// warns, returns the focus to the edit and aborts, so the caller does not go on with an unknown
// text.
void TF_ParametrosVendaDetalhe::edtAutoTextoSafeTraceExit(TObject*) {
  TField& id = Campo("ID_AUTO_TEXTO_SAFE_TRACE");
  if (id.IsNull() || id.AsFloat() == 0) {
    Campo("DESC_AUTO_TEXTO_SAFE_TRACE").SetAsString("");
    return;
  }
  Variant nome = BuscaValorCampo("ZELOR.AUTO_TEXTO", "NOME", "ID_AUTO_TEXTO", id.Value(), "ID_PROCESSO_NOTIFICACAO = 7");
  if (nome.IsNull()) {
    txtAutoTextoSafeTrace->SetCaption("");
    MessageDlg("ATENÇÃO! Auto Texto não localizado. Por favor verifique.", mtWarning, Buttons({mbOK}));
    if (edtAutoTextoSafeTrace->CanFocus()) edtAutoTextoSafeTrace->SetFocus();
    Abort();
  }
  Campo("DESC_AUTO_TEXTO_SAFE_TRACE").SetValue(nome);
}

void TF_ParametrosVendaDetalhe::btnIncluirClienteSafeTraceClick(TObject*) {
  if (!btnIncluirClienteSafeTrace->Enabled()) return;
  // The search offers customers whose flag is 0, so one already in the list cannot be picked
  // again.
  Variant codigo = F_PesquisaGlobalXE->Open(
      "SELECT CODIGO_CLIENTE \"Código\", CGC \"CNPJ\", RAZAO_SOCIAL \"Razão Social\" FROM ZELOR_FIN.CLIENTE "
      "WHERE ATIVO_SAFE_TRACE = 0 ORDER BY RAZAO_SOCIAL",
      1, 3, 2, pgWordSearch, "");
  if (codigo.IsNull()) return;
  AtualizaClienteSafeTrace(1, codigo);
  // The update bypasses this dataset, so it is reopened to show the new row.
  Q_ClientesSafeTrace->Close();
  Q_ClientesSafeTrace->Open();
}

void TF_ParametrosVendaDetalhe::btnExcluirClienteSafeTraceClick(TObject*) {
  // A closed or empty list has no current row to take the customer code from.
  if (!btnExcluirClienteSafeTrace->Enabled() || !Q_ClientesSafeTrace->Active() || Q_ClientesSafeTrace->IsEmpty()) return;
  if (MessageDlg("Deseja excluir o Cliente selecionado?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  AtualizaClienteSafeTrace(0, Q_ClientesSafeTrace->FieldByName("CODIGO_CLIENTE").Value());
  Q_ClientesSafeTrace->Close();
  Q_ClientesSafeTrace->Open();
}

// Ativo is 1 to add and 0 to remove. The block commits by itself, so cancelling the parameters
// record later does not undo the change, and other work pending in the same session is committed
// with it.
void TF_ParametrosVendaDetalhe::AtualizaClienteSafeTrace(int Ativo, const Variant& CodigoCliente) {
  ConsultaSessao c;
  c.q.SQL().SetText(
      "BEGIN\n"
      "  UPDATE ZELOR_FIN.CLIENTE SET ATIVO_SAFE_TRACE = :ATIVO_SAFE_TRACE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE;\n"
      "  COMMIT;\n"
      "END;");
  c.q.ParamByName("ATIVO_SAFE_TRACE").SetAsInteger(Ativo);
  c.q.ParamByName("CODIGO_CLIENTE").SetValue(CodigoCliente);
  c.q.ExecSQL();
}
