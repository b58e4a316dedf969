/*
 * Edits one credit document of the current customer in the customer form's Q_Documentacao. The
 * code is typed, or picked with the button or F3, and both ways end in dbeDocumentoExit, which
 * accepts only documents of the customer's registration type and copies the description. Grava
 * then works out the due date of a new row before the base class saves it. The registration type
 * and customer code are read from qryCliente at each lookup, so that query must be on the right
 * customer.
 */
#include "customer/U_Entidade2_Cliente_Documento_Credito.h"

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

TF_Entidade2_Cliente_Documento_Credito* F_Entidade2_Cliente_Documento_Credito = nullptr;

namespace {
TQuery* Documentos() { return F_Entidade2_Cliente->Q_Documentacao; }
Variant TipoCadastro() { return F_Entidade2_Cliente->qryCliente->FieldByName("ID_TIPO_CADASTRO").Value(); }
// A null code is turned into 0, so the lookups below bind a number even when nothing was entered.
Variant TipoDocumento() {
  TField& f = Documentos()->FieldByName("ID_TIPO_CADASTRO_DOCUMENTO");
  return f.IsNull() ? Variant(0) : f.Value();
}
}  // namespace

TF_Entidade2_Cliente_Documento_Credito::TF_Entidade2_Cliente_Documento_Credito(TComponent* owner)
    : TF_DetailGrid2(owner) {
  SetCaption("Cliente - Documento Crédito");
  TDataSource* ds = F_Entidade2_Cliente->DS_Documentacao;
  make<TLabel>("lbDocumento").Parent(this).Caption("Documento");
  dbeDocumento = make<TDBEdit>("dbeDocumento").Parent(this).DataSource(ds).DataField("ID_TIPO_CADASTRO_DOCUMENTO")
                     .OnExit(this, &TF_Entidade2_Cliente_Documento_Credito::dbeDocumentoExit);
  b_documento = make<TSpeedButton>("b_documento").Parent(this)
                    .OnClick(this, &TF_Entidade2_Cliente_Documento_Credito::b_documentoClick);
  dbeDocumento->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3) b_documento->Click();
  };
  dbeDescricao = make<TDBEdit>("dbeDescricao").Parent(this).DataSource(ds).DataField("DESCRICAO").ReadOnly(true);
}

void TF_Entidade2_Cliente_Documento_Credito::FormShow(TObject* Sender) {
  FirstTabField = dbeDocumento;
  TF_DetailGrid2::FormShow(Sender);
  // Done after the base handler, so that nothing it does to the button can bring it back.
  B_Novo->SetVisible(false);
  B_Novo->SetEnabled(false);
}

void TF_Entidade2_Cliente_Documento_Credito::b_documentoClick(TObject*) {
  if (!F_PesquisaGlobal) return;
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  // Offers only documents of the customer's registration type that have no CLIENTE_DOCUMENTOS row
  // for this customer yet, which keeps the user from picking a stored one twice.
  q->SQL().SetText(R"(SELECT T.DESCRICAO "Descrição", T.ID_TIPO_CADASTRO_DOCUMENTO "Código"
  FROM ZELOR_FIN.TIPO_CADASTRO_DOCUMENTO T
 WHERE T.ID_TIPO_CADASTRO = :ID_TIPO_CADASTRO
   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.CLIENTE_DOCUMENTOS D
                    WHERE D.CODIGO_CLIENTE = :CODIGO_CLIENTE
                      AND D.ID_TIPO_CADASTRO_DOCUMENTO = T.ID_TIPO_CADASTRO_DOCUMENTO)
   AND UPPER(T.DESCRICAO) LIKE :WordSearch
 ORDER BY T.ID_TIPO_CADASTRO_DOCUMENTO)");
  q->ParamByName("ID_TIPO_CADASTRO").SetValue(TipoCadastro());
  q->ParamByName("CODIGO_CLIENTE").SetValue(F_Entidade2_Cliente->qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  F_PesquisaGlobal->WordSearch = true;
  // Points at the second selected column, the code; the description comes first in the list.
  F_PesquisaGlobal->ResultField = 2;
  const Variant v = F_PesquisaGlobal->Open();
  if (v.IsNull() || v.IsEmpty()) return;
  TQuery* d = Documentos();
  // A field can be set only in edit or insert, so a pick made while browsing opens the edit.
  if (d->State() != dsEdit && d->State() != dsInsert) d->Edit();
  d->FieldByName("ID_TIPO_CADASTRO_DOCUMENTO").SetValue(v);
  // Setting the field from code does not fire the control's exit event, so the check and the
  // description copy are called by hand.
  dbeDocumentoExit(dbeDocumento);
}

void TF_Entidade2_Cliente_Documento_Credito::dbeDocumentoExit(TObject*) {
  auto q = NovaConsulta({"SELECT DESCRICAO FROM ZELOR_FIN.TIPO_CADASTRO_DOCUMENTO",
                         " WHERE ID_TIPO_CADASTRO = :ID_TIPO_CADASTRO AND ID_TIPO_CADASTRO_DOCUMENTO = :ID"});
  q->ParamByName("ID_TIPO_CADASTRO").SetValue(TipoCadastro());
  q->ParamByName("ID").SetValue(TipoDocumento());
  q->Open();
  if (q->IsEmpty()) {
    MessageDlg("Este documento não pertence ao tipo de cadastro informado no cliente !", mtWarning, Buttons({mbOK}));
    if (dbeDocumento->CanFocus()) dbeDocumento->SetFocus();
    // Abort raises a silent exception, so the caller stops as well and the description is not
    // copied.
    Abort();
  }
  TQuery* d = Documentos();
  if (d->State() == dsEdit || d->State() == dsInsert) d->FieldByName("DESCRICAO").SetValue(q->FieldByName("DESCRICAO").Value());
}

void TF_Entidade2_Cliente_Documento_Credito::Grava() {
  TQuery* d = Documentos();
  // Only a new row gets a due date; changing a stored one keeps its date.
  if (d->State() == dsInsert) {
    auto q = NovaConsulta({"SELECT NVL(PRAZO_ENTREGA, 0) FROM ZELOR_FIN.TIPO_CADASTRO_DOCUMENTO",
                           " WHERE ID_TIPO_CADASTRO_DOCUMENTO = :ID"});
    q->ParamByName("ID").SetValue(TipoDocumento());
    q->Open();
    // With a term of 30 and a server date of 10 March, the document is due on 9 April. A null term
    // counts as 0 days, and an unknown document leaves the date as it was.
    if (!q->IsEmpty())
      d->FieldByName("DATA_VENCIMENTO").SetAsDateTime(IncDay(DataServidor(), q->Fields()[0].AsInteger()));
  }
  TF_DetailGrid2::Grava();
}
