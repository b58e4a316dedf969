/*
 * Provides three modal forms for blocking and releasing customers and entities. The first two
 * share CamposBloqueio, which works on their controls for the reason list, the reason text and the
 * customer situation, and LigaCamposBloqueio, which wires the events. The third works out from the
 * block history whether the next action is to block or to release. The forms gather values and end
 * with mrOk; no statement here changes the database.
 */
#include "customer/U_Motivo_Bloqueio_Cliente.h"

#include <memory>

#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

TF_Motivo_Bloqueio_Cliente* F_Motivo_Bloqueio_Cliente = nullptr;

namespace {

// Has no WHERE or ORDER BY, because AbreMotivos appends both.
const char* const kMotivos = "SELECT CODIGO_BLOQUEIO, MOTIVO_BLOQUEIO, TIPO_MOTIVO FROM ZELOR_FIN.V_BLOQUEIO_DESBLOQUEIO_CLIENTE";

}  // namespace

// Finds the code by position: the list was filled in query order and record numbers start at 1, so
// item 2 is record 3. Gives -1 when nothing is chosen or the query is closed. Although const, it
// moves the query's cursor.
int CamposBloqueio::Chave() const {
  const int i = lista->ItemIndex();
  if (i < 0 || !Q_Motivo->Active()) return -1;
  Q_Motivo->SetRecNo(i + 1);
  return Q_Motivo->FieldByName("CODIGO_BLOQUEIO").AsInteger();
}

// filtro is a bare SQL condition without WHERE, and an empty one lists all reasons. List and query
// must stay in the same order for Chave, so the list is refilled on each opening. The caller has
// to choose an item afterwards.
void CamposBloqueio::AbreMotivos(const std::string& filtro) {
  Q_Motivo->Close();
  Q_Motivo->SQL().SetText(std::string(kMotivos) + (filtro.empty() ? "" : " WHERE " + filtro) + " ORDER BY CODIGO_BLOQUEIO");
  Q_Motivo->Open();
  lista->Items()->Clear();
  for (Q_Motivo->First(); !Q_Motivo->Eof(); Q_Motivo->Next())
    lista->Items()->Add(Q_Motivo->FieldByName("MOTIVO_BLOQUEIO").AsString());
  Q_Motivo->First();
}

// Walks the query with n counting list positions from 0. A key that is not found clears the choice
// but leaves the reason text as it was.
void CamposBloqueio::EscolheChave(int chave) {
  int n = 0;
  for (Q_Motivo->First(); !Q_Motivo->Eof(); Q_Motivo->Next(), ++n)
    if (Q_Motivo->FieldByName("CODIGO_BLOQUEIO").AsInteger() == chave) {
      lista->SetItemIndex(n);
      CopiaMotivo();
      return;
    }
  lista->SetItemIndex(-1);
}

// Without a chosen item the text stays untouched.
void CamposBloqueio::CopiaMotivo() {
  if (lista->ItemIndex() >= 0) motivo->SetText(lista->Items()->Strings(lista->ItemIndex()));
}

void CamposBloqueio::MostraDescricao() {
  const std::string codigo = Trim(situacao->Text());
  // A blank code skips the lookup, and a null result empties the label, so no description of an
  // earlier code remains.
  const Variant d = codigo.empty() ? Variant(Null)
                                   : BuscaValorCampo("ZELOR_FIN.SITUACAO_CLIENTE", "DESCRICAO", "CODIGO_SITUACAO", "",
                                                     Variant(codigo));
  descricao->SetCaption(d.IsNull() ? "" : d.AsString());
}

void CamposBloqueio::Pesquisa() {
  situacao->SetFocus();
  // The search form and its query are shared, so its SQL and options are set anew before each
  // opening.
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(R"(SELECT S.DESCRICAO "Descrição", S.CODIGO_SITUACAO "Código"
  FROM ZELOR_FIN.SITUACAO_CLIENTE S
 WHERE UPPER(S.DESCRICAO) LIKE :WordSearch
 ORDER BY 1)");
  F_PesquisaGlobal->WordSearch = true;
  // Column 2 of the select is the code, which is what the situation field takes; column 1 is the
  // description.
  F_PesquisaGlobal->ResultField = 2;
  const Variant r = F_PesquisaGlobal->Open();
  // Without a result the present code and its description are kept.
  if (r.IsNull()) return;
  situacao->SetText(r.AsString());
  MostraDescricao();
}

// The handlers hold c by reference, so it must live as long as the controls. Both forms pass their
// campos_ member, already filled, since the pointers are used at once.
void LigaCamposBloqueio(TForm* form, CamposBloqueio& c) {
  c.lista->OnChange = [&c](TObject*) { c.CopiaMotivo(); };
  // Leaving the list fills in the reason only if the text is blank, so wording typed by the user
  // is kept.
  c.lista->OnExit = [&c](TObject*) {
    if (Trim(c.motivo->Text()).empty()) c.CopiaMotivo();
  };
  c.motivo->SetCharCase(ecUpperCase);
  c.motivo->SetMaxLength(30);
  c.busca->OnClick = [&c](TObject*) { c.Pesquisa(); };
  c.situacao->OnKeyDown = [&c](TObject*, uint16_t& tecla, TShiftState) {
    if (tecla == VK_F3) c.Pesquisa();
  };
  c.situacao->OnExit = [&c](TObject*) { c.MostraDescricao(); };
  (void)form;
}

TF_Motivo_Bloqueio_Cliente::TF_Motivo_Bloqueio_Cliente(TComponent* owner) : TFilter(owner) {
  SetCaption("Informe o motivo...");
  Q_Motivo = make<TQuery>("Q_Motivo").Database("Data_Base").Sql(kMotivos);
  make<TLabel>("Label_Motivo").Caption("Motivo");
  cbBloqueioCliente = make<TComboBox>("cbBloqueioCliente");
  edit_motivo = make<TEdit>("edit_motivo");
  make<TLabel>("Label_Situacao").Caption("Situação Cliente");
  edit_situacao = make<TEdit>("edit_situacao");
  b_situacao = make<TSpeedButton>("b_situacao");
  L_situacao = make<TLabel>("L_situacao");
  make<TLabel>("Label_Observacao").Caption("Observação");
  edtObservacao = make<TMemo>("edtObservacao");
  cxCheckBox1 = make<TCheckBox>("cxCheckBox1");
  // Filled once the controls exist and before the wiring. The values go in by position and must
  // follow the order of the struct's fields.
  campos_ = {Q_Motivo, cbBloqueioCliente, edit_motivo, edit_situacao, b_situacao, L_situacao};
  LigaCamposBloqueio(this, campos_);
  OnShow = ui::Bind(this, &TF_Motivo_Bloqueio_Cliente::FormShow);
}

// Setting the text in code does not leave the field, so the OnExit lookup would not run; the
// description is fetched here.
void TF_Motivo_Bloqueio_Cliente::SetSituacaoAtual(const std::string& Situacao) {
  edit_situacao->SetText(Situacao);
  campos_.MostraDescricao();
}

// Reads v_chave_motivo and v_tipo, which must be set before the form is shown. The text is cleared
// first because EscolheChave does not touch it when the key is not found.
void TF_Motivo_Bloqueio_Cliente::FormShow(TObject*) {
  edit_motivo->SetText("");
  campos_.AbreMotivos("");
  campos_.EscolheChave(v_chave_motivo);
  // An option is on only when its value for the current company is 1; null counts as off.
  auto parametro = [](const char* campo) {
    const Variant v = BuscaValorCampo("ZELOR_VEN.PARAMETROS", campo, "CODIGO_EMPRESA", "", EmpresaAtual());
    return !v.IsNull() && v.AsInteger() == 1;
  };
  // Any v_tipo other than "B" is treated as a release.
  const bool bloqueio = v_tipo == "B";
  const bool rede = parametro(bloqueio ? "BLOQUEIO_REDE" : "DESBLOQUEIO_REDE");
  cxCheckBox1->SetVisible(rede);
  // Checked exactly when visible, so the hidden box reads as unchecked.
  cxCheckBox1->SetChecked(rede);
  if (rede) cxCheckBox1->SetCaption(bloqueio ? "Bloqueio em Rede de Lojas" : "Desbloqueio em Rede de Lojas");
}

void TF_Motivo_Bloqueio_Cliente::B_OKClick(TObject* Sender) {
  TFilter::B_OKClick(Sender);
  SetModalResult(mrOk);
}

TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::TF_Historico_Cliente_Detalhe_Desbloqueio_Manual(TComponent* owner)
    : TFilter(owner) {
  SetCaption("Desbloqueio Manual de Clientes");
  Label_Aviso1 = make<TLabel>("Label_Aviso1").Caption("Atenção o Cliente será liberado,");
  Label_Aviso2 = make<TLabel>("Label_Aviso2").Caption("porém ficará sem limite de crédito até que este seja aprovado");
  Q_Motivo = make<TQuery>("Q_Motivo").Database("Data_Base").Sql(kMotivos);
  make<TLabel>("Label_Motivo").Caption("Motivo Liberação");
  CbBloqueioCliente = make<TComboBox>("CbBloqueioCliente");
  Edt_Motivo = make<TEdit>("Edt_Motivo");
  make<TLabel>("Label_Situacao").Caption("Situação Cliente");
  Edt_Situacao = make<TEdit>("Edt_Situacao");
  Sb_Situacao = make<TSpeedButton>("Sb_Situacao");
  Lbl_Situacao = make<TLabel>("Lbl_Situacao");
  make<TLabel>("Label_Observacao").Caption("Observação Liberação");
  edtObservacao = make<TMemo>("edtObservacao");
  make<TLabel>("Label_Limite").Caption("Limite Solicitado");
  Edt_LimiteSolicitado = make<TCurrencyEdit>("Edt_LimiteSolicitado");
  // Thousands separator and two decimals, with a leading minus for negative values.
  Edt_LimiteSolicitado->SetDisplayFormat(",0.00;-,0.00");
  Lbl_LimiteAguardandoAprovacao = make<TLabel>("Lbl_LimiteAguardandoAprovacao").Caption("Aguardando Aprovação");
  campos_ = {Q_Motivo, CbBloqueioCliente, Edt_Motivo, Edt_Situacao, Sb_Situacao, Lbl_Situacao};
  LigaCamposBloqueio(this, campos_);
  // The reason is the first release reason, not the user's to change.
  campos_.AbreMotivos("TIPO_MOTIVO = 1");
  // With no release reason the choice is -1, and CopiaMotivo then leaves the text alone.
  CbBloqueioCliente->SetItemIndex(CbBloqueioCliente->Items()->Count() > 0 ? 0 : -1);
  campos_.CopiaMotivo();
  CbBloqueioCliente->SetEnabled(false);
  Edt_Motivo->SetEnabled(false);
}

void TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::SetSituacao(const std::string& codigo) {
  Edt_Situacao->SetText(codigo);
  campos_.MostraDescricao();
}

void TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::B_OKClick(TObject* Sender) {
  // Tested before the base handler runs, so a limit of 0 or less stops the confirmation with the
  // form still open.
  if (Edt_LimiteSolicitado->Value() <= 0) {
    MessageDlg("Atenção! O Campo Limite Solicitado deve ser maior que 0 (Zero).", mtWarning, Buttons({mbOK}));
    if (Edt_LimiteSolicitado->Enabled()) Edt_LimiteSolicitado->SetFocus();
    return;
  }
  TFilter::B_OKClick(Sender);
  SetModalResult(mrOk);
}

TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::TF_Historico_Cliente_Detalhe_Bloqueio_Entidade(TComponent* owner)
    : TFilter(owner) {
  SetCaption("Detalhes Bloqueio");
  Q_Tipo_Entidade = make<TQuery>("Q_Tipo_Entidade").Database("Data_Base").Sql(R"(SELECT R.ID_TIPO_ENTIDADE, T.DESCRICAO
  FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE R, ZELOR_VEN.TIPO_ENTIDADE T
 WHERE R.ID_ENTIDADE = :ID_ENTIDADE
   AND T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE
 ORDER BY T.DESCRICAO)");
  make<TLabel>("Label_Tipo").Caption("Tipo Entidade");
  cbTipoEntidade = make<TComboBox>("cbTipoEntidade");
  // Recalculated when the list closes and again on leaving it, which also covers a choice made by
  // keyboard without opening the list.
  cbTipoEntidade->OnCloseUp = [this](TObject*) { CalculaAcao(); };
  cbTipoEntidade->OnExit = [this](TObject*) { CalculaAcao(); };
  make<TLabel>("Label_Motivo").Caption("Motivo");
  edMotivo = make<TEdit>("edMotivo");
  make<TLabel>("Label_Acao").Caption("Ação");
  lbAcao = make<TLabel>("lbAcao");
}

// Has to run before the form is used, as CalculaAcao reads the IdEntidade stored here. The first
// type by description is chosen, or none if the entity has no types.
void TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::AbreTipos(double idEntidade) {
  IdEntidade = idEntidade;
  Q_Tipo_Entidade->Close();
  Q_Tipo_Entidade->ParamByName("ID_ENTIDADE").SetAsFloat(idEntidade);
  Q_Tipo_Entidade->Open();
  cbTipoEntidade->Items()->Clear();
  for (Q_Tipo_Entidade->First(); !Q_Tipo_Entidade->Eof(); Q_Tipo_Entidade->Next())
    cbTipoEntidade->Items()->Add(Q_Tipo_Entidade->FieldByName("DESCRICAO").AsString());
  cbTipoEntidade->SetItemIndex(cbTipoEntidade->Items()->Count() > 0 ? 0 : -1);
  CalculaAcao();
}

// As in Chave, the list position plus 1 is the record number. Gives 0 when there is no type to
// choose.
double TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::TipoEntidade() const {
  const int i = cbTipoEntidade->ItemIndex();
  if (i < 0 || !Q_Tipo_Entidade->Active() || Q_Tipo_Entidade->IsEmpty()) return 0;
  Q_Tipo_Entidade->SetRecNo(i + 1);
  return Q_Tipo_Entidade->FieldByName("ID_TIPO_ENTIDADE").AsFloat();
}

// Takes the type's latest history entry, by date and then by highest id: with ids 8 and 9 both on
// the last date, 9 decides. The action is the opposite of that entry, so "B" leads to "D", and
// anything else, no history included, leads to "B".
void TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::CalculaAcao() {
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(R"(SELECT H.TIPO FROM ZELOR_VEN.HISTORICO_BLOQUEIO_ENTIDADE H
 WHERE H.ID_ENTIDADE = :ID_ENTIDADE AND H.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE
   AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM ZELOR_VEN.HISTORICO_BLOQUEIO_ENTIDADE H2
                                   WHERE H2.ID_ENTIDADE = H.ID_ENTIDADE AND H2.ID_TIPO_ENTIDADE = H.ID_TIPO_ENTIDADE
                                     AND H2.DATA = (SELECT MAX(H3.DATA) FROM ZELOR_VEN.HISTORICO_BLOQUEIO_ENTIDADE H3
                                                     WHERE H3.ID_ENTIDADE = H.ID_ENTIDADE
                                                       AND H3.ID_TIPO_ENTIDADE = H.ID_TIPO_ENTIDADE)))");
  q.ParamByName("ID_ENTIDADE").SetAsFloat(IdEntidade);
  q.ParamByName("ID_TIPO_ENTIDADE").SetAsFloat(TipoEntidade());
  q.Open();
  const bool bloqueado = !q.IsEmpty() && q.FieldByName("TIPO").AsString() == "B";
  tipo_ = bloqueado ? "D" : "B";
  lbAcao->SetCaption(bloqueado ? "Desbloquear" : "Bloquear");
}

void TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::B_OKClick(TObject* Sender) {
  TFilter::B_OKClick(Sender);
  SetModalResult(mrOk);
}
