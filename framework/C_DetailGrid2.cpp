#include "framework/C_DetailGrid2.h"

#include "framework/C_Base.h"

#include "framework/C_EntryGrid2.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/SaveStep.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

namespace DetailGrid {

void SalvaObjetos(TCustomForm& form, TSavedObjects& salvos, int& count, const TComponent* botaoSair,
                  const TComponent* itemSair) {
  ui::LockControls(form, salvos, count, {botaoSair, itemSair});
}

void RestauraObjetos(TCustomForm& form, TSavedObjects& salvos, int& count) { ui::RestoreControls(form, salvos, count); }

void TeclaEnter(TCustomForm& form, char16_t& Key) { ui::ApplyEnterRule(form, Key, {.memoKeepsEnter = true}); }

void ExecutaOnExit(TCustomForm& form, bool qualquerControle) { ui::RunPendingExit(form, qualquerControle); }

void AplicaNaTransacao(TQuery& tabela, const std::function<void()>& altera, const std::function<void()>& aposAplicar,
                       const std::function<void()>& desfaz) {
  db::ApplyInTransaction(tabela, altera, aposAplicar, desfaz);
}

}  // namespace DetailGrid

TF_DetailGrid2::TF_DetailGrid2(TComponent* owner) : TForm(owner) {
  SetCaption("F_DetailGrid2");
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  Novo1 = make<TMenuItem>("Novo1").Menu(PopupMenu1).Caption("&Novo").ShortCut(45).OnClick(this, &TF_DetailGrid2::Novo1Click);
  Grava1 = make<TMenuItem>("Grava1").Menu(PopupMenu1).Caption("&Grava").ShortCut(16467)
               .OnClick(this, &TF_DetailGrid2::Grava1Click);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  Sair1 = make<TMenuItem>("Sair1").Menu(PopupMenu1).Caption("&Sair").ShortCut(27).OnClick(this, &TF_DetailGrid2::Sair1Click);
  PopupMenu2 = make<TPopupMenu>("PopupMenu2");
  Adiciona1 = make<TMenuItem>("Adiciona1").Menu(PopupMenu2).Caption("&Adiciona").ShortCut(45);
  Modifica1 = make<TMenuItem>("Modifica1").Menu(PopupMenu2).Caption("&Modifica").ShortCut(32781);
  Exclui1 = make<TMenuItem>("Exclui1").Menu(PopupMenu2).Caption("&Exclui").ShortCut(16430);
  siLang_F_DetailGrid2 = make<TsiLang>("siLang_F_DetailGrid2");
  siLang_F_DetailGrid2->AddCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
  siLang_F_DetailGrid2->AddCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
  siLang_F_DetailGrid2->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
  siLang_F_DetailGrid2->AddCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Color(clWhite).Height(37).Align(alTop);
  Bevel_Panel = make<TBevel>("Bevel_Panel").Parent(Panel_ToolBar).Height(3).Align(alBottom);
  Panel_TopToolBar = make<TPanel>("Panel_TopToolBar").Color(clWhite).Height(5).Align(alTop);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ButtonHeight(26).ShowCaptions(true);
  B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Grava e insere um novo registro");
  B_Novo->OnClick = ui::Bind(this, &TF_DetailGrid2::B_NovoClick);
  B_Grava = BotaoBarra(this, ToolBar1, "B_Grava", "&Grava", "Grava e fecha a tela");
  B_Grava->OnClick = ui::Bind(this, &TF_DetailGrid2::B_GravaClick);
  B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
  B_Sair->OnClick = ui::Bind(this, &TF_DetailGrid2::B_SairClick);
  if (DataModule_Library) siLang_F_DetailGrid2->SetDispatcher(DataModule_Library->siLangDispatcher_Main);
  OnActivate = ui::Bind(this, &TF_DetailGrid2::FormActivate);
  OnClose = ui::Bind(this, &TF_DetailGrid2::FormClose);
  OnCreate = ui::Bind(this, &TF_DetailGrid2::FormCreate);
  OnKeyPress = ui::Bind(this, &TF_DetailGrid2::FormKeyPress);
  OnShow = ui::Bind(this, &TF_DetailGrid2::FormShow);
  OnCommit = [](bool) {};
  OnCancel = [] {};
}

void TF_DetailGrid2::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove) ui::ForgetControl(SavedObjects, AComponent);
}

void TF_DetailGrid2::FormCreate(TObject*) {
  OnCommit = [](bool) {};
  OnCancel = [] {};
  SavedObjectsCount = 0;
}

void TF_DetailGrid2::FormShow(TObject*) {
  try {
    if (FirstTabField && FirstTabField->Enabled() && FirstTabField->CanFocus()) FirstTabField->SetFocus();
  } catch (...) {
    // An unset or unreachable first field leaves the focus where it is.
  }
}

void TF_DetailGrid2::FormActivate(TObject*) {
  if (!SaveObjectsNow) return;
  DetailGrid::SalvaObjetos(*this, SavedObjects, SavedObjectsCount, B_Sair, Sair1);
  SaveObjectsNow = false;
}

void TF_DetailGrid2::FormKeyPress(TObject*, char16_t& Key) { DetailGrid::TeclaEnter(*this, Key); }

// A user without insert rights gets no "new" from the editor either.
void TF_DetailGrid2::AplicaDireitoInsercao() {
  if (NO_Insert) {
    if (!NovoBloqueado) {
      B_Novo->SetEnabled(false);
      Novo1->SetEnabled(false);
      NovoBloqueado = true;
    }
  } else if (NovoBloqueado) {
    B_Novo->SetEnabled(true);
    Novo1->SetEnabled(true);
    NovoBloqueado = false;
  }
}

void TF_DetailGrid2::FimDaEdicao() {
  if (MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert)) MainTable->Cancel();
}

void TF_DetailGrid2::NovoRegistro(TQuery* MTable) {
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  DetailGrid::RestauraObjetos(*this, SavedObjects, SavedObjectsCount);
  MainTable = MTable;
  SaveObjectsNow = false;
  AplicaDireitoInsercao();
  Novo();
  ShowModal();
  FimDaEdicao();
}

void TF_DetailGrid2::AlteraRegistro(TQuery* MTable) {
  MainTable = MTable;
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  if (SavedObjectsCount > 0) DetailGrid::RestauraObjetos(*this, SavedObjects, SavedObjectsCount);
  AplicaDireitoInsercao();
  SaveObjectsNow = NO_Update;
  Altera();
  ShowModal();
  FimDaEdicao();
}

void TF_DetailGrid2::ExcluiRegistro(TQuery* MTable) {
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  MainTable = MTable;
  DetailGrid::AplicaNaTransacao(
      *MainTable, [this] { MainTable->Delete(); }, [this] { OnCommit(true); }, [this] { Cancela(); });
}

void TF_DetailGrid2::ConsultaRegistro(TQuery* MTable) {
  MainTable = MTable;
  B_Grava->SetEnabled(false);
  B_Novo->SetEnabled(false);
  Grava1->SetEnabled(false);
  Novo1->SetEnabled(false);
  ShowModal();
  B_Grava->SetEnabled(true);
  B_Novo->SetEnabled(true);
  Grava1->SetEnabled(true);
  Novo1->SetEnabled(true);
  NovoBloqueado = false;
}

void TF_DetailGrid2::Novo() { MainTable->Insert(); }
void TF_DetailGrid2::Altera() { MainTable->Edit(); }
void TF_DetailGrid2::Cancela() { MainTable->CancelUpdates(); }
void TF_DetailGrid2::ExecutaOnExit() { DetailGrid::ExecutaOnExit(*this, false); }

void TF_DetailGrid2::Grava() {
  ExecutaOnExit();
  DetailGrid::AplicaNaTransacao(
      *MainTable, [this] { MainTable->Post(); }, [this] { OnCommit(false); }, [this] { Altera(); });
}

void TF_DetailGrid2::B_NovoClick(TObject*) {
  if (NO_Insert) return;
  Grava();
  Novo();
  if (OnShow) OnShow(B_Novo);
}

void TF_DetailGrid2::B_GravaClick(TObject*) {
  Grava();
  Close();
}

void TF_DetailGrid2::B_SairClick(TObject*) { Close(); }
void TF_DetailGrid2::Novo1Click(TObject*) { B_Novo->Click(); }
void TF_DetailGrid2::Grava1Click(TObject*) { B_Grava->Click(); }
void TF_DetailGrid2::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_DetailGrid2::FormClose(TObject*, TCloseAction& Action) {
  if (!MainTable || NO_Update || !MainTable->CachedUpdates) return;
  if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
  switch (MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, Buttons({mbYes, mbNo, mbCancel}))) {
    case mrYes: Grava(); break;
    case mrNo: Cancela(); break;
    default: Action = caNone; break;
  }
}
