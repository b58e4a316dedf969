/*
 * Takes one record of a caller's query through a modal form: the opening methods put the query
 * into insert, edit or view, show the form and, for insert and edit, cancel whatever is still
 * being edited once it closes. Saving and deleting share one pattern, a step on MainTable followed
 * by OnCommit, run by the db helpers in a transaction of their own or in one already open.
 * geracao_ selects the variant wherever the two generations differ. NovoRegistro and
 * AlteraRegistro read the rights flags anew; these steer the buttons, the locking of controls and
 * the close question.
 */
#include "framework/C_DetailGridBase.h"

#include "framework/C_EntryGrid2.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/SaveStep.h"
#include "platform/ui/Dialogs.h"

TBaseDetailGrid::TBaseDetailGrid(TComponent* owner, Geracao geracao) : TForm(owner), geracao_(geracao) {
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  OnCommit = [](bool) {};
  OnCancel = [] {};
}

void TBaseDetailGrid::MontaMenus(TShortCut atalhoModifica) {
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  Novo1 = make<TMenuItem>("Novo1").Menu(PopupMenu1).Caption("&Novo").ShortCut(45).OnClick(this, &TBaseDetailGrid::Novo1Click);
  Grava1 = make<TMenuItem>("Grava1").Menu(PopupMenu1).Caption("&Grava").ShortCut(16467)
               .OnClick(this, &TBaseDetailGrid::Grava1Click);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  Sair1 = make<TMenuItem>("Sair1").Menu(PopupMenu1).Caption("&Sair").ShortCut(27).OnClick(this, &TBaseDetailGrid::Sair1Click);
  PopupMenu2 = make<TPopupMenu>("PopupMenu2");
  Adiciona1 = make<TMenuItem>("Adiciona1").Menu(PopupMenu2).Caption("&Adiciona").ShortCut(45);
  Modifica1 = make<TMenuItem>("Modifica1").Menu(PopupMenu2).Caption("&Modifica").ShortCut(atalhoModifica);
  Exclui1 = make<TMenuItem>("Exclui1").Menu(PopupMenu2).Caption("&Exclui").ShortCut(16430);
}

// Needs B_Novo, B_Grava and B_Sair to exist already: they start as null and are dereferenced here.
// The handlers are virtual, so an override in a descendant is what the events reach.
void TBaseDetailGrid::LigaEventos() {
  B_Novo->OnClick = ui::Bind(this, &TBaseDetailGrid::B_NovoClick);
  B_Grava->OnClick = ui::Bind(this, &TBaseDetailGrid::B_GravaClick);
  B_Sair->OnClick = ui::Bind(this, &TBaseDetailGrid::B_SairClick);
  OnActivate = ui::Bind(this, &TBaseDetailGrid::FormActivate);
  OnClose = ui::Bind(this, &TBaseDetailGrid::FormClose);
  OnCreate = ui::Bind(this, &TBaseDetailGrid::FormCreate);
  OnKeyPress = ui::Bind(this, &TBaseDetailGrid::FormKeyPress);
  OnShow = ui::Bind(this, &TBaseDetailGrid::FormShow);
}

void TBaseDetailGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove) ui::ForgetControl(SavedObjects, AComponent);
}

std::string TBaseDetailGrid::Texto(const char* id, const char* portugues) const {
  return geracao_ == Geracao::Segunda && Textos ? Textos->GetText(id) : std::string(portugues);
}

void TBaseDetailGrid::FormCreate(TObject*) {
  // Callbacks assigned before this event runs are lost here. The empty bodies let OnCommit be
  // called without a test for an unset function.
  OnCommit = [](bool) {};
  OnCancel = [] {};
  if (geracao_ == Geracao::Primeira)
    SavedObjectsCount = 0;
  else if (ActiveControl())
    FirstTabField = ActiveControl();
}

void TBaseDetailGrid::FormShow(TObject*) {
  if (geracao_ == Geracao::Segunda) {
    if (FirstTabField && FirstTabField->CanFocus()) FirstTabField->SetFocus();
    return;
  }
  try {
    if (FirstTabField && FirstTabField->Enabled() && FirstTabField->CanFocus()) FirstTabField->SetFocus();
  } catch (const ui::InteractionFailure&) {
    // This type has to be caught first, or the catch-all below would swallow it together with the
    // focus errors that may be ignored.
    throw;
  } catch (...) {
    // An unset or unreachable first field leaves the focus where it is.
  }
}

void TBaseDetailGrid::FormActivate(TObject*) {
  if (!SaveObjectsNow) return;
  ui::LockControls(*this, SavedObjects, SavedObjectsCount, {B_Sair, Sair1});
  // Locks once per opening. Without the reset, a later activation would lock again and record the
  // already disabled controls as their original state.
  SaveObjectsNow = false;
}

void TBaseDetailGrid::FormKeyPress(TObject*, char16_t& Key) {
  ui::ApplyEnterRule(*this, Key, {.memoKeepsEnter = true});
}

// A user without insert rights gets no "new" from the editor either.
void TBaseDetailGrid::AplicaDireitoInsercao() {
  // Writes only when the right has changed since the last call. With NO_Insert and NovoBloqueado
  // both false, for example, a B_Novo that a descendant disabled for its own reasons stays
  // disabled.
  if (NO_Insert == NovoBloqueado) return;
  B_Novo->SetEnabled(!NO_Insert);
  Novo1->SetEnabled(!NO_Insert);
  NovoBloqueado = NO_Insert;
}

void TBaseDetailGrid::FimDaEdicao() {
  // Cancel drops only the edit in progress. Changes already posted to the cache stay, unlike with
  // Cancela, which empties it.
  if (MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert)) MainTable->Cancel();
}

void TBaseDetailGrid::RestauraSalvos() { ui::RestoreControls(*this, SavedObjects, SavedObjectsCount); }

void TBaseDetailGrid::NovoRegistro(TQuery* MTable) {
  if (geracao_ == Geracao::Segunda) MainTable = MTable;
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  RestauraSalvos();
  MainTable = MTable;
  // A new record is not locked by NO_Update, even if an earlier AlteraRegistro left the flag set.
  SaveObjectsNow = false;
  AplicaDireitoInsercao();
  NovoDoProtocolo();
  ShowModal();
  FimDaEdicao();
}

void TBaseDetailGrid::AlteraRegistro(TQuery* MTable) {
  MainTable = MTable;
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  if (SavedObjectsCount > 0) RestauraSalvos();
  AplicaDireitoInsercao();
  // Must be set before ShowModal, because FormActivate does the locking while the form is opening.
  // A user without update rights still gets the record in edit state, which FimDaEdicao cancels
  // afterwards.
  SaveObjectsNow = NO_Update;
  Altera();
  ShowModal();
  FimDaEdicao();
}

void TBaseDetailGrid::ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno) {
  // The delete applies, or on failure cancels, the whole cache of the query.
  RecusaComAlteracoesPendentes(MTable, false);
  // Without the question the caller's Retorno decides: mrYes deletes at once, and any other value
  // does nothing.
  if (Pergunta)
    Retorno = MessageDlg(Texto("IDS_0", "Deseja excluir registro?"), mtConfirmation, Buttons({mbYes, mbNo}));
  if (Retorno != mrYes) return;
  MainTable = MTable;
  // The return mode alone is not enough. If it is on but no transaction is open, the delete runs
  // in a transaction of its own.
  if (ModoDevolucao() && MainTable->Conn().InTransaction()) {
    db::ApplyInOuterTransaction(
        *MainTable, [this] { MainTable->Delete(); }, [this] { OnCommit(true); }, [this] { Cancela(); });
  } else {
    db::ApplyInTransaction(
        *MainTable, [this] { MainTable->Delete(); }, [this] { OnCommit(true); }, [this] { Cancela(); });
  }
}

void TBaseDetailGrid::ConsultaRegistro(TQuery* MTable) {
  MainTable = MTable;
  // The first generation enables all four afterwards, the second gives each its state back.
  const bool todos = geracao_ == Geracao::Primeira;
  // The destructor also runs when the modal call throws. In the first generation the call leaves
  // both "new" controls enabled, so NovoBloqueado must go back to false. With NO_Insert true, the
  // next AplicaDireitoInsercao then sees true against false and disables them again; a stale true
  // would make it return early.
  struct Libera {
    TBaseDetailGrid& f;
    bool on;
    ~Libera() {
      if (on) f.NovoBloqueado = false;
    }
  } libera{*this, todos};
  ui::ShowModalWithout(*this,
                       {ui::EnabledSwitch::Of(B_Grava), ui::EnabledSwitch::Of(B_Novo), ui::EnabledSwitch::Of(Grava1),
                        ui::EnabledSwitch::Of(Novo1)},
                       todos);
}

void TBaseDetailGrid::Novo() { MainTable->Insert(); }
void TBaseDetailGrid::Altera() { MainTable->Edit(); }
void TBaseDetailGrid::Cancela() { MainTable->CancelUpdates(); }
void TBaseDetailGrid::ExecutaOnExit() { ui::RunPendingExit(*this, geracao_ == Geracao::Segunda); }

namespace {
// The function-local static is built on first use, so a registration made while other units are
// still initialising finds it ready.
std::function<bool()>& VerificaModoDevolucao() {
  static std::function<bool()> verifica;
  return verifica;
}
}  // namespace

void RegistraModoDevolucao(std::function<bool()> Verifica) { VerificaModoDevolucao() = std::move(Verifica); }

bool ModoDevolucao() {
  const std::function<bool()>& v = VerificaModoDevolucao();
  return v && v();
}

void TBaseDetailGrid::Grava() {
  if (geracao_ == Geracao::Primeira) ExecutaOnExit();
  if (ModoDevolucao() && MainTable->Conn().InTransaction()) {
    // If the save fails, Altera puts the record back into edit so the user can correct it and try
    // again.
    db::ApplyInOuterTransaction(
        *MainTable, [this] { MainTable->Post(); }, [this] { OnCommit(false); }, [this] { Altera(); });
    return;
  }
  db::ApplyInTransaction(
      *MainTable, [this] { MainTable->Post(); }, [this] { OnCommit(false); }, [this] { Altera(); });
}

void TBaseDetailGrid::B_NovoClick(TObject*) {
  if (NO_Insert) return;
  if (geracao_ == Geracao::Segunda) ExecutaOnExit();
  GravaDoProtocolo();
  NovoDoProtocolo();
  // Runs the show handler again so that focus returns to the first field, as on a fresh opening;
  // the sender is B_Novo here.
  if (OnShow) OnShow(B_Novo);
}

void TBaseDetailGrid::B_GravaClick(TObject*) {
  if (geracao_ == Geracao::Segunda) ExecutaOnExit();
  GravaDoProtocolo();
  Close();
}

void TBaseDetailGrid::B_SairClick(TObject*) { Close(); }
void TBaseDetailGrid::Novo1Click(TObject*) { B_Novo->Click(); }
void TBaseDetailGrid::Grava1Click(TObject*) { B_Grava->Click(); }
void TBaseDetailGrid::Sair1Click(TObject*) { B_Sair->Click(); }

void TBaseDetailGrid::FormClose(TObject*, TCloseAction& Action) {
  if (!MainTable || NO_Update) return;
  // The pending exit handler has to run before the tests for changes below, so that what it writes
  // to the record counts as a change.
  if (geracao_ == Geracao::Segunda && (MainTable->State() == dsEdit || MainTable->State() == dsInsert))
    ExecutaOnExit();
  if (!MainTable->CachedUpdates) return;
  if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
  switch (MessageDlg(Texto("IDS_1", "Dados alterados. Deseja gravar o registro?"), mtConfirmation,
                     Buttons({mbYes, mbNo, mbCancel}))) {
    case mrYes: GravaDoProtocolo(); break;
    case mrNo: Cancela(); break;
    // Cancel, or closing the message box, keeps the form open with the edit untouched.
    default: Action = caNone; break;
  }
}
