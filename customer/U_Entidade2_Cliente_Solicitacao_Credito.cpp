/*
 * Edits one credit-limit request through the data source of the registry's Q_Limite, so the
 * registry form must exist first. Showing the form decides what may change: value and situation
 * are open only on a new request. The situation code can be typed or searched, and both ways end
 * in the same exit handler, which looks up its description. The simulator takes the requested
 * value and hands it back only while that value may still be changed.
 */
#include "customer/U_Entidade2_Cliente_Solicitacao_Credito.h"

#include <memory>

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Simulador_Credito.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal2.h"
#include "platform/rtl/Strings.h"

TF_Entidade2_Cliente_Solicitacao_Credito* F_Entidade2_Cliente_Solicitacao_Credito = nullptr;

namespace {
TQuery* Limite() { return F_Entidade2_Cliente->Q_Limite; }
bool Editando(TQuery* q) { return q->State() == dsEdit || q->State() == dsInsert; }
}  // namespace

TF_Entidade2_Cliente_Solicitacao_Credito::TF_Entidade2_Cliente_Solicitacao_Credito(TComponent* owner)
    : TF_DetailGrid2(owner) {
  SetCaption("Solicitação de Crédito");
  TDataSource* ds = F_Entidade2_Cliente->DS_Limite;
  auto edit = [&](const char* nome, const char* campo) -> TDBEdit* {
    return make<TDBEdit>(nome).Parent(this).DataSource(ds).DataField(campo);
  };
  make<TLabel>("lbData").Parent(this).Caption("Data Solicitação");
  dbeData = edit("dbeData", "DATA");
  dbeData->SetReadOnly(true);
  make<TLabel>("lbUsuario").Parent(this).Caption("Usuário");
  dbeUsuario = edit("dbeUsuario", "USUARIO");
  dbeUsuario->SetReadOnly(true);
  make<TLabel>("lbValor").Parent(this).Caption("Valor");
  dbeValor = edit("dbeValor", "VALOR_SOLICITADO");
  make<TLabel>("lbObservacao").Parent(this).Caption("Observação");
  dbmObservacao = make<TDBMemo>("dbmObservacao").Parent(this).DataSource(ds).DataField("OBSERVACAO");
  make<TLabel>("lbSituacao").Parent(this).Caption("St Solicitada");
  dbeCodigoSituacao = edit("dbeCodigoSituacao", "CODIGO_SITUACAO");
  dbeCodigoSituacao->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Solicitacao_Credito::dbeCodigoSituacaoExit);
  sbPesquisaSituacao = make<TSpeedButton>("sbPesquisaSituacao").Parent(this)
                           .OnClick(this, &TF_Entidade2_Cliente_Solicitacao_Credito::sbPesquisaSituacaoClick);
  // F3 follows the button's state, so it does nothing on a stored request, where FormShow disables
  // the search.
  dbeCodigoSituacao->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3 && sbPesquisaSituacao->Enabled()) sbPesquisaSituacao->Click();
  };
  lbDescricaoSituacao = make<TLabel>("lbDescricaoSituacao").Parent(this).Caption("");
  btnSimulador = make<TButton>("btnSimulador").Parent(this).Caption("Simulador")
                     .OnClick(this, &TF_Entidade2_Cliente_Solicitacao_Credito::btnSimuladorClick);
}

void TF_Entidade2_Cliente_Solicitacao_Credito::FormShow(TObject* Sender) {
  FirstTabField = dbmObservacao;
  TF_DetailGrid2::FormShow(Sender);
  // Only a row being inserted counts as new; a stored request opened for editing keeps its value
  // and situation locked.
  const bool novo = Limite()->State() == dsInsert;
  for (TControl* c : std::initializer_list<TControl*>{dbeValor, dbeCodigoSituacao, sbPesquisaSituacao})
    c->SetEnabled(novo);
  if (novo && dbeCodigoSituacao->CanFocus()) dbeCodigoSituacao->SetFocus();
  const Variant empresa = EmpresaAtual();
  // The simulator shows only for companies of activity "AGRI"; with no current company, 0 is
  // looked up instead.
  btnSimulador->SetVisible(RamoAtividadeEmpresa(empresa.IsNull() ? 0 : empresa.AsFloat()) == "AGRI");
  // The description label is not bound to the row, so it is filled by hand for the request just
  // opened.
  dbeCodigoSituacaoExit(dbeCodigoSituacao);
}

void TF_Entidade2_Cliente_Solicitacao_Credito::sbPesquisaSituacaoClick(TObject*) {
  if (!F_PesquisaGlobal2) return;
  const Variant v = F_PesquisaGlobal2->Open(
      R"(SELECT CODIGO_SITUACAO "Código", DESCRICAO "Descrição" FROM ZELOR_FIN.SITUACAO_CLIENTE)", 1, 2, 1,
      pgWordSearch);
  if (v.IsNull() || v.IsEmpty()) return;
  TQuery* q = Limite();
  // The row must be in edit or insert state before the code is written.
  if (!Editando(q)) q->Edit();
  q->FieldByName("CODIGO_SITUACAO").SetValue(v);
  dbeCodigoSituacaoExit(dbeCodigoSituacao);
}

void TF_Entidade2_Cliente_Solicitacao_Credito::dbeCodigoSituacaoExit(TObject*) {
  // Cleared first, so an empty code leaves no description from the previous one.
  lbDescricaoSituacao->SetCaption("");
  const std::string codigo = Trim(dbeCodigoSituacao->Text());
  if (codigo.empty()) return;
  const Variant d = BuscaValorCampo("ZELOR_FIN.SITUACAO_CLIENTE", "DESCRICAO", "CODIGO_SITUACAO", "", Variant(codigo));
  lbDescricaoSituacao->SetCaption(d.IsNull() || d.IsEmpty() ? "" : d.AsString());
}

void TF_Entidade2_Cliente_Solicitacao_Credito::btnSimuladorClick(TObject*) {
  ExecutaOnExit();
  TQuery* q = Limite();
  // Held until the end of the method because its value is read after the window closes.
  std::unique_ptr<TF_Simulador_Credito> s(ui::Create<TF_Simulador_Credito>(this));
  s->valor = q->FieldByName("VALOR_SOLICITADO").IsNull() ? 0 : q->FieldByName("VALOR_SOLICITADO").AsFloat();
  // This is the same test that guards the write after ShowModal: OK is available only if the
  // result can be stored.
  s->B_OK->SetEnabled(Editando(q) && dbeValor->Enabled());
  s->ShowModal();
  // Whatever closed the simulator, a request still being written takes its value.
  if (Editando(q) && dbeValor->Enabled()) q->FieldByName("VALOR_SOLICITADO").SetAsFloat(s->valor);
}
