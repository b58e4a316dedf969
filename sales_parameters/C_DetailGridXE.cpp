/*
 * Runs a modal editor over a dataset the caller passes in. NovoRegistro and AlteraRegistro store
 * it in MainTable, read the user's rights, put the record in insert or edit, show the form and
 * afterwards cancel an edit still open. Saving and deleting go through db::ApplyInTransaction.
 * FormClose decides whether unsaved changes need a question, so MainTable must stay valid until
 * the form has closed.
 */
#include "sales_parameters/C_DetailGridXE.h"

#include "platform/db/SaveStep.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_Zelor7.h"

TCF_DetailGridXE::TCF_DetailGridXE(TComponent* owner) : TCF_Global_FormXE(owner) {
  B_Novo = BotaoBarra("B_Novo", "&Novo", "Gravar e inserir um registro");
  // The lambda calls the virtual handler, so a descendant's override answers the button; the menu
  // item below clicks the button and so follows it too.
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava = BotaoBarra("B_Grava", "&Grava", "Gravar e fechar a tela");
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a janela");
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  Detail_PopupMenu = make<TPopupMenu>("Detail_PopupMenu");
  SetPopupMenu(Detail_PopupMenu);
  Novo1 = ItemMenu(Detail_PopupMenu, "Novo1", "&Novo", 45);
  Novo1->OnClick = [this](TObject*) { B_Novo->Click(); };
  Grava1 = ItemMenu(Detail_PopupMenu, "Grava1", "&Grava", 16467);
  Grava1->OnClick = [this](TObject*) { B_Grava->Click(); };
  Sair1 = ItemMenu(Detail_PopupMenu, "Sair1", "&Sair", 16499);
  Sair1->OnClick = [this](TObject*) { B_Sair->Click(); };
  Child_PopupMenu = make<TPopupMenu>("Child_PopupMenu");
  Adiciona1 = ItemMenu(Child_PopupMenu, "Adiciona1", "&Adiciona", 16429);
  Modifica1 = ItemMenu(Child_PopupMenu, "Modifica1", "&Modifica", 16397);
  Exclui1 = ItemMenu(Child_PopupMenu, "Exclui1", "&Exclui", 16430);
  OnCommit = [] {};
  OnCancel = [] {};
  // Descendants that bind none of these clear them.
  OnCreate = ui::Bind(this, &TCF_DetailGridXE::FormCreate);
  OnShow = ui::Bind(this, &TCF_DetailGridXE::FormShow);
  OnActivate = ui::Bind(this, &TCF_DetailGridXE::FormActivate);
  OnClose = ui::Bind(this, &TCF_DetailGridXE::FormClose);
}

void TCF_DetailGridXE::FormCreate(TObject*) {
  OnCommit = [] {};
  OnCancel = [] {};
  if (ActiveControl()) FirstTabField = ActiveControl();
}

void TCF_DetailGridXE::FormShow(TObject*) {
  if (FirstTabField && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

// Runs inside ShowModal, after AlteraRegistro has set SaveObjectsNow. Without the update right it
// locks the controls except B_Sair and Sair1; clearing the flag keeps a later activation from
// saving the already locked state.
void TCF_DetailGridXE::FormActivate(TObject*) {
  if (!SaveObjectsNow) return;
  ui::LockControls(*this, SavedObjects, SavedObjectsCount, {B_Sair, Sair1}, 512);
  SaveObjectsNow = false;
}

void TCF_DetailGridXE::FormKeyPress(TObject*, char16_t& Key) {
  ui::ApplyEnterRule(*this, Key, {.memoKeepsEnter = true});
}

void TCF_DetailGridXE::Notification(TComponent* c, TOperation op) {
  TCF_Global_FormXE::Notification(c, op);
  // A freed control must leave the list, or a later restore would reach a dead pointer.
  if (op == opRemove) ui::ForgetControl(SavedObjects, c);
}

// A right is withheld only when the package returns 1; a null becomes 0 and leaves it granted.
void TCF_DetailGridXE::LeDireitos() {
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  q.SQL().Add(
      "SELECT NVL(zelor.pkg_zelor.get_NO_INSERT,0) NO_INSERT, NVL(zelor.pkg_zelor.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(zelor.pkg_zelor.get_NO_DELETE,0) NO_DELETE from DUAL");
  q.Open();
  NO_Insert = q.FieldByName("NO_INSERT").AsInteger() == 1;
  NO_Update = q.FieldByName("NO_UPDATE").AsInteger() == 1;
  NO_Delete = q.FieldByName("NO_DELETE").AsInteger() == 1;
  // Without the insert right the editor's own "&Novo" stays off too.
  B_Novo->SetEnabled(!NO_Insert);
  Novo1->SetEnabled(!NO_Insert);
}

// Covers closings that left the record open, such as a read-only showing, where AlteraRegistro
// calls Edit but FormClose returns at once.
void TCF_DetailGridXE::FimDaEdicao() {
  if (MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert)) MainTable->Cancel();
}

void TCF_DetailGridXE::NovoRegistro(TFDQuery* MTable) {
  MainTable = MTable;
  // Undoes the lock of an earlier read-only showing, because the same form can be used again for a
  // new record.
  ui::RestoreControls(*this, SavedObjects, SavedObjectsCount);
  SavedObjectsCount = 0;
  SaveObjectsNow = false;
  LeDireitos();
  Novo();
  ShowModal();
  FimDaEdicao();
}

void TCF_DetailGridXE::AlteraRegistro(TFDQuery* MTable) {
  MainTable = MTable;
  LeDireitos();
  if (!OnShow && !SavedObjects.empty()) OnShow = SavedObjects[0].OnShow;
  SaveObjectsNow = NO_Update;
  Altera();
  ShowModal();
  FimDaEdicao();
}

// With Pergunta false no question is asked and the caller's Retorno decides: mrYes deletes,
// anything else returns with MainTable untouched.
void TCF_DetailGridXE::ExcluiRegistro(TFDQuery* MTable, bool Pergunta, int Retorno) {
  // The delete right is the user's as much as the other two.
  LeDireitos();
  if (NO_Delete) {
    MessageDlg("Usuário sem permissão para excluir registros.", mtWarning, Buttons({mbOK}));
    return;
  }
  if (Pergunta) Retorno = MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo}));
  if (Retorno != mrYes) return;
  MainTable = MTable;
  db::ApplyInTransaction(
      *MainTable, [this] { MainTable->Delete(); }, {}, [this] { Cancela(); });
}

void TCF_DetailGridXE::ConsultaRegistro(TFDQuery* MTable) {
  MainTable = MTable;
  ui::ShowModalWithout(*this,
                       {ui::EnabledSwitch::Of(B_Grava), ui::EnabledSwitch::Of(B_Novo), ui::EnabledSwitch::Of(Grava1),
                        ui::EnabledSwitch::Of(Novo1)},
                       false);
}

void TCF_DetailGridXE::Novo() { MainTable->Insert(); }
void TCF_DetailGridXE::Altera() { MainTable->Edit(); }
void TCF_DetailGridXE::Cancela() { MainTable->CancelUpdates(); }
void TCF_DetailGridXE::ExecutaOnExit() { ui::RunPendingExit(*this, true); }

void TCF_DetailGridXE::Grava() {
  db::ApplyInTransaction(
      *MainTable, [this] { MainTable->Post(); }, {}, [this] { Altera(); });
}

void TCF_DetailGridXE::CliqueTitulo(TColumn* Column) {
  ui::SortByColumnTitle(Column, "", db::WhereMarkerRule::WhenNoOrderByMarker);
}

void TCF_DetailGridXE::B_NovoClick(TObject*) {
  if (NO_Insert) return;
  ExecutaOnExit();
  Grava();
  Novo();
  // The form is already on screen, so its show routine is called by hand for the new record.
  if (OnShow) OnShow(B_Novo);
}

void TCF_DetailGridXE::B_GravaClick(TObject*) {
  // Speed buttons take no focus, so the field being edited may still owe its exit event, which has
  // to run before the post.
  ExecutaOnExit();
  Grava();
  Close();
}

void TCF_DetailGridXE::B_SairClick(TObject*) { Close(); }

// A changed record still in edit is noticed through RegistroAlterado, one already posted to the
// cache through UpdatesPending. Cancel answers with caNone and keeps the form open.
void TCF_DetailGridXE::FormClose(TObject*, TCloseAction& Action) {
  if (!MainTable || NO_Update) return;
  if (MainTable->State() == dsEdit || MainTable->State() == dsInsert) ExecutaOnExit();
  if (!MainTable->CachedUpdates) return;
  if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
  switch (MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, Buttons({mbYes, mbNo, mbCancel}))) {
    case mrYes: Grava(); break;
    case mrNo: Cancela(); break;
    default: Action = caNone; break;
  }
}
