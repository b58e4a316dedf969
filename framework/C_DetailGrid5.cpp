#include "framework/C_DetailGrid5.h"

#include "framework/C_Base.h"

#include "framework/C_EntryGrid2.h"
#include "framework/U_ClausulaSQL.h"
#include "framework/U_DataModule_Library.h"
#include "platform/ui/FormRules.h"
#include "framework/U_LibraryDB.h"
#include "platform/ui/Dialogs.h"

TF_DetailGrid5::TF_DetailGrid5(TComponent* owner) : TForm(owner) {
  SetCaption("F_DetailGrid5");
  SetBorderStyle(bsSingle);
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  Novo1 = make<TMenuItem>("Novo1").Menu(PopupMenu1).Caption("&Novo").ShortCut(45).OnClick(this, &TF_DetailGrid5::Novo1Click);
  Grava1 = make<TMenuItem>("Grava1").Menu(PopupMenu1).Caption("&Grava").ShortCut(16467)
               .OnClick(this, &TF_DetailGrid5::Grava1Click);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  Sair1 = make<TMenuItem>("Sair1").Menu(PopupMenu1).Caption("&Sair").ShortCut(27).OnClick(this, &TF_DetailGrid5::Sair1Click);
  PopupMenu2 = make<TPopupMenu>("PopupMenu2");
  Adiciona1 = make<TMenuItem>("Adiciona1").Menu(PopupMenu2).Caption("&Adiciona").ShortCut(45);
  Modifica1 = make<TMenuItem>("Modifica1").Menu(PopupMenu2).Caption("&Modifica").ShortCut(13);
  Exclui1 = make<TMenuItem>("Exclui1").Menu(PopupMenu2).Caption("&Exclui").ShortCut(16430);
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Color(clWhite).Height(37).Align(alTop);
  Panel_TopToolBar = make<TPanel>("Panel_TopToolBar").Color(clWhite).Height(5).Align(alTop);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ButtonHeight(26).ButtonWidth(70).ShowCaptions(true);
  Template_Separator1 = make<TToolButton>("Template_Separator1").Parent(ToolBar1).Style(tbsSeparator).Width(5);
  B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro");
  B_Novo->OnClick = ui::Bind(this, &TF_DetailGrid5::B_NovoClick);
  B_Grava = BotaoBarra(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela");
  B_Grava->OnClick = ui::Bind(this, &TF_DetailGrid5::B_GravaClick);
  Template_Separator2 = make<TToolButton>("Template_Separator2").Parent(ToolBar1).Style(tbsDivider);
  B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
  B_Sair->OnClick = ui::Bind(this, &TF_DetailGrid5::B_SairClick);
  Bevel_Panel = make<TBevel>("Bevel_Panel").Parent(Panel_ToolBar).Height(3).Align(alBottom);
  siLang_F_DetailGrid5 = make<TsiLang>("siLang_F_DetailGrid5");
  siLang_F_DetailGrid5->AddCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
  siLang_F_DetailGrid5->AddCaption("B_Novo", {"&Novo", "&Nuevo", "&New"});
  siLang_F_DetailGrid5->AddCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
  siLang_F_DetailGrid5->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
  siLang_F_DetailGrid5->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
  siLang_F_DetailGrid5->AddCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
  siLang_F_DetailGrid5->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
  siLang_F_DetailGrid5->AddString(
      "IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?"});
  if (DataModule_Library) siLang_F_DetailGrid5->SetDispatcher(DataModule_Library->siLangDispatcher_Main);
  OnActivate = ui::Bind(this, &TF_DetailGrid5::FormActivate);
  OnClose = ui::Bind(this, &TF_DetailGrid5::FormClose);
  OnCreate = ui::Bind(this, &TF_DetailGrid5::FormCreate);
  OnKeyPress = ui::Bind(this, &TF_DetailGrid5::FormKeyPress);
  OnShow = ui::Bind(this, &TF_DetailGrid5::FormShow);
  OnCommit = [](bool) {};
  OnCancel = [] {};
}

void TF_DetailGrid5::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove) ui::ForgetControl(SavedObjects, AComponent);
}

void TF_DetailGrid5::FormCreate(TObject*) {
  OnCommit = [](bool) {};
  OnCancel = [] {};
  if (ActiveControl()) FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject*) {
  if (FirstTabField && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(TObject*) {
  if (!SaveObjectsNow) return;
  DetailGrid::SalvaObjetos(*this, SavedObjects, SavedObjectsCount, B_Sair, Sair1);
  SaveObjectsNow = false;
}

void TF_DetailGrid5::FormKeyPress(TObject*, char16_t& Key) { DetailGrid::TeclaEnter(*this, Key); }

void TF_DetailGrid5::AplicaDireitoInsercao() {
  if (NO_Insert != NovoBloqueado) {
    B_Novo->SetEnabled(!NO_Insert);
    Novo1->SetEnabled(!NO_Insert);
    NovoBloqueado = NO_Insert;
  }
}

void TF_DetailGrid5::FimDaEdicao() {
  if (MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert)) MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(TQuery* MTable) {
  MainTable = MTable;
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  DetailGrid::RestauraObjetos(*this, SavedObjects, SavedObjectsCount);
  SaveObjectsNow = false;
  AplicaDireitoInsercao();
  Novo();
  ShowModal();
  FimDaEdicao();
}

void TF_DetailGrid5::AlteraRegistro(TQuery* MTable) {
  MainTable = MTable;
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  if (SavedObjectsCount > 0) DetailGrid::RestauraObjetos(*this, SavedObjects, SavedObjectsCount);
  AplicaDireitoInsercao();
  SaveObjectsNow = NO_Update;
  Altera();
  ShowModal();
  FimDaEdicao();
}

void TF_DetailGrid5::ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno) {
  if (Pergunta) Retorno = MessageDlg(siLang_F_DetailGrid5->GetText("IDS_0"), mtConfirmation, Buttons({mbYes, mbNo}));
  if (Retorno != mrYes) return;
  MainTable = MTable;
  DetailGrid::AplicaNaTransacao(
      *MainTable, [this] { MainTable->Delete(); }, [this] { OnCommit(true); }, [this] { Cancela(); });
}

void TF_DetailGrid5::ConsultaRegistro(TQuery* MTable) {
  MainTable = MTable;
  const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled(), grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
  B_Grava->SetEnabled(false);
  B_Novo->SetEnabled(false);
  Grava1->SetEnabled(false);
  Novo1->SetEnabled(false);
  auto devolve = [&] {
    B_Grava->SetEnabled(grava);
    B_Novo->SetEnabled(novo);
    Grava1->SetEnabled(grava1);
    Novo1->SetEnabled(novo1);
  };
  try {
    ShowModal();
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}

void TF_DetailGrid5::Novo() { MainTable->Insert(); }
void TF_DetailGrid5::Altera() { MainTable->Edit(); }
void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }
void TF_DetailGrid5::ExecutaOnExit() { DetailGrid::ExecutaOnExit(*this, true); }

void TF_DetailGrid5::Grava() {
  DetailGrid::AplicaNaTransacao(
      *MainTable, [this] { MainTable->Post(); }, [this] { OnCommit(false); }, [this] { Altera(); });
}

void TF_DetailGrid5::CliqueTitulo(TColumn* Column) { ui::SortByColumnTitle(Column, "", db::WhereMarkerRule::WhenNoOrderByMarker); }

void TF_DetailGrid5::B_NovoClick(TObject*) {
  if (NO_Insert) return;
  ExecutaOnExit();
  Grava();
  Novo();
  if (OnShow) OnShow(B_Novo);
}

void TF_DetailGrid5::B_GravaClick(TObject*) {
  ExecutaOnExit();
  Grava();
  Close();
}

void TF_DetailGrid5::B_SairClick(TObject*) { Close(); }
void TF_DetailGrid5::Novo1Click(TObject*) { B_Novo->Click(); }
void TF_DetailGrid5::Grava1Click(TObject*) { B_Grava->Click(); }
void TF_DetailGrid5::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_DetailGrid5::FormClose(TObject*, TCloseAction& Action) {
  if (!MainTable || NO_Update) return;
  if (MainTable->State() == dsEdit || MainTable->State() == dsInsert) ExecutaOnExit();
  if (!MainTable->CachedUpdates) return;
  if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
  switch (MessageDlg(siLang_F_DetailGrid5->GetText("IDS_1"), mtConfirmation, Buttons({mbYes, mbNo, mbCancel}))) {
    case mrYes: Grava(); break;
    case mrNo: Cancela(); break;
    default: Action = caNone; break;
  }
}
