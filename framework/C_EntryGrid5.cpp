#include "framework/C_EntryGrid5.h"

#include "framework/C_Base.h"

#include <memory>

#include "framework/C_EntryGrid2.h"
#include "framework/C_FiltroGlobal2.h"
#include "framework/U_ClausulaSQL.h"
#include "framework/U_DataModule_Library.h"
#include "platform/ui/FormRules.h"
#include "framework/U_Listagem5.h"

void CopiaCriterios(TDataSet& origem, TClientDataSet& destino) {
  destino.Close();
  destino.CreateDataSet();
  if (!origem.Active()) return;
  for (origem.First(); !origem.Eof(); origem.Next()) {
    destino.Append();
    for (int i = 0; i < destino.FieldCount() && i < origem.FieldCount(); ++i)
      destino.Fields()[i].SetValue(origem.Fields()[i].Value());
    destino.Post();
  }
}

TF_EntryGrid5::TF_EntryGrid5(TComponent* owner) : TForm(owner) {
  SetCaption("EntryGrid5");
  SetPosition(poScreenCenter);
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  Novo1 = make<TMenuItem>("Novo1").Menu(PopupMenu1).Caption("&Novo").ShortCut(45).OnClick(this, &TF_EntryGrid5::Novo1Click);
  Altera1 = make<TMenuItem>("Altera1").Menu(PopupMenu1).Caption("&Altera").ShortCut(32781)
                .OnClick(this, &TF_EntryGrid5::Altera1Click);
  Exclui1 = make<TMenuItem>("Exclui1").Menu(PopupMenu1).Caption("&Exclui").ShortCut(16430)
                .OnClick(this, &TF_EntryGrid5::Exclui1Click);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  Filtro1 = make<TMenuItem>("Filtro1").Menu(PopupMenu1).Caption("&Filtro").ShortCut(16454)
                .OnClick(this, &TF_EntryGrid5::Filtro1Click);
  Imprime1 = make<TMenuItem>("Imprime1").Menu(PopupMenu1).Caption("&Imprime").ShortCut(16464)
                 .OnClick(this, &TF_EntryGrid5::Imprime1Click);
  N2 = make<TMenuItem>("N2").Menu(PopupMenu1).Caption("-");
  Sair1 = make<TMenuItem>("Sair1").Menu(PopupMenu1).Caption("&Sair").ShortCut(32883).OnClick(this, &TF_EntryGrid5::Sair1Click);
  MainTable = make<TQuery>("MainTable");
  MainTable->DatabaseName = "Data_Base";
  MainTable->CachedUpdates = true;
  UPD_MainTable = make<TUpdateSQL>("UPD_MainTable");
  MainTable->SetUpdateObject(UPD_MainTable);
  MainTable->AfterOpen = [this](TDataSet& d) { MainTableAfterOpen(d); };
  MainTable->AfterPost = [this](TDataSet& d) { MainTableAfterPost(d); };
  MainTable->AfterDelete = [this](TDataSet& d) { MainTableAfterDelete(d); };
  DS_MainTable = make<TDataSource>("DS_MainTable").DataSet(MainTable);
  Q_Criterio_Filtro2 = CriaTabelaCriterios(this, "Q_Criterio_Filtro2");
  Upd_Criterio = make<TUpdateSQL>("Upd_Criterio");
  Upd_Criterio->ModifySQL.SetText("/* inserido para permitir alterar */");
  Upd_Criterio->InsertSQL.SetText("/* inserido para permitir inserir */");
  Upd_Criterio->DeleteSQL.SetText("/* inserido para permitir excluir */");
  Template_Panel1 = make<TPanel>("Template_Panel1").Height(41).Align(alTop);
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Parent(Template_Panel1).Color(clWhite).Align(alClient);
  Panel_TopToolBar = make<TPanel>("Panel_TopToolBar").Parent(Template_Panel1).Color(clWhite).Height(5).Align(alTop);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ButtonHeight(26).ButtonWidth(70).ShowCaptions(true);
  Template_Separator1 = make<TToolButton>("Template_Separator1").Parent(ToolBar1).Style(tbsSeparator).Width(5);
  B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
  B_Altera = BotaoBarra(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
  B_Altera->OnClick = ui::Bind(this, &TF_EntryGrid5::B_AlteraClick);
  B_Exclui = BotaoBarra(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
  B_Exclui->OnClick = ui::Bind(this, &TF_EntryGrid5::B_ExcluiClick);
  Template_Separator2 = make<TToolButton>("Template_Separator2").Parent(ToolBar1).Style(tbsDivider);
  B_Localiza = BotaoBarra(this, ToolBar1, "B_Localiza", "&Localiza", "Localiza um registro");
  B_Localiza->OnClick = ui::Bind(this, &TF_EntryGrid5::B_LocalizaClick);
  B_Pesquisa_Principal = BotaoBarra(this, ToolBar1, "B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro");
  B_Pesquisa_Principal->SetVisible(false);
  B_Filtro = BotaoBarra(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
  B_Filtro->OnClick = ui::Bind(this, &TF_EntryGrid5::B_FiltroClick);
  B_Print = BotaoBarra(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
  B_Print->OnClick = ui::Bind(this, &TF_EntryGrid5::B_PrintClick);
  Template_Separator3 = make<TToolButton>("Template_Separator3").Parent(ToolBar1).Style(tbsDivider);
  B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
  B_Sair->OnClick = ui::Bind(this, &TF_EntryGrid5::B_SairClick);
  Bevel_Panel = make<TBevel>("Bevel_Panel").Parent(Template_Panel1).Height(3).Align(alBottom);
  siLang_F_EntryGrid5 = make<TsiLang>("siLang_F_EntryGrid5");
  siLang_F_EntryGrid5->AddCaption("B_Altera", {"&Altera", "&Edita", "&Edit"});
  siLang_F_EntryGrid5->AddCaption("Altera1", {"&Altera", "&Edita", "&Edit"});
  siLang_F_EntryGrid5->AddCaption("B_Exclui", {"&Exclui", "&Borra", "&Delete"});
  siLang_F_EntryGrid5->AddCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
  siLang_F_EntryGrid5->AddCaption("B_Filtro", {"&Filtro", "&Filtro", "&Filter"});
  siLang_F_EntryGrid5->AddCaption("Filtro1", {"&Filtro", "&Filtro", "&Filter"});
  siLang_F_EntryGrid5->AddCaption("B_Localiza", {"&Localiza", "En&contra", "&Find"});
  siLang_F_EntryGrid5->AddCaption("B_Novo", {"&Novo", "&Nuevo", "&New"});
  siLang_F_EntryGrid5->AddCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
  siLang_F_EntryGrid5->AddCaption("B_Print", {"&Imprime", "&Imprime", "&Print"});
  siLang_F_EntryGrid5->AddCaption("Imprime1", {"&Imprime", "&Imprime", "&Print"});
  siLang_F_EntryGrid5->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
  siLang_F_EntryGrid5->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
  siLang_F_EntryGrid5->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
  if (DataModule_Library) siLang_F_EntryGrid5->SetDispatcher(DataModule_Library->siLangDispatcher_Main);
  OnClose = ui::Bind(this, &TF_EntryGrid5::FormClose);
  OnCreate = ui::Bind(this, &TF_EntryGrid5::FormCreate);
  OnDestroy = ui::Bind(this, &TF_EntryGrid5::FormDestroy);
  OnKeyPress = ui::Bind(this, &TF_EntryGrid5::FormKeyPress);
  OnShow = ui::Bind(this, &TF_EntryGrid5::FormShow);
}

void TF_EntryGrid5::FormCreate(TObject*) {}
void TF_EntryGrid5::FormDestroy(TObject*) { MainTable->Close(); }
void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormShow(TObject*) {
  Q_Criterio_Filtro2->Close();
  Q_Criterio_Filtro2->CreateDataSet();
  if (Application) Application->ProcessMessages();
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  MainTable->Open();
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormKeyPress(TObject*, char16_t& Key) {
  if (Key != 13) return;
  if (auto* grade = dynamic_cast<TCustomDBGrid*>(ActiveControl())) {
    const int proxima = grade->SelectedIndex() + 1;
    grade->SetSelectedIndex(proxima < grade->FieldCount() ? proxima : 0);
    return;
  }
  Key = 0;
  SelectNext(ActiveControl(), true, true);
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  auto liga = [](TSpeedButton* b, bool v) {
    if (b->Visible()) b->SetEnabled(v);
  };
  liga(B_Novo, !NO_Insert);
  const bool temLinha = MainTable->Active() && !MainTable->IsEmpty();
  liga(B_Altera, temLinha);
  liga(B_Print, temLinha);
  liga(B_Exclui, temLinha && !NO_Delete);
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::MainTableAfterOpen(TDataSet&) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost(TDataSet&) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete(TDataSet&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::B_FiltroClick(TObject*) {
  std::unique_ptr<TF_FiltroGlobal2> dialogo(ui::Create<TF_FiltroGlobal2>(this, &F_FiltroGlobal2));
  struct Solta {
    TF_FiltroGlobal2*& ref;
    ~Solta() { ref = nullptr; }
  } solta{F_FiltroGlobal2};
  CopiaCriterios(*Q_Criterio_Filtro2, *dialogo->Q_Criterio);
  dialogo->Filtro(MainTable);
  if (dialogo->OK) CopiaCriterios(*dialogo->Q_Criterio, *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::CliqueTitulo(TColumn* Column) { ui::SortByColumnTitle(Column, "", db::WhereMarkerRule::WhenAbsentFromText); }

void TF_EntryGrid5::CliqueTituloCxGrid(TcxGridDBTableView* pGrid, TcxGridDBColumn* /*Column*/) {
  ui::CursorGuard cursor;
  TcxGridDBColumn* coluna = pGrid ? pGrid->Controller.FocusedColumn : nullptr;
  if (!coluna) return;
  auto* vista = dynamic_cast<TcxGridDBTableView*>(FindComponent(pGrid->Name()));
  auto* Q = vista ? dynamic_cast<TQuery*>(vista->DataController().DataSet()) : nullptr;
  if (!Q) return;
  const std::string direcao = coluna->SortOrder() == soAscending ? "DESC" : "ASC";
  db::SortByColumn(*Q, coluna->DataBinding.FieldName, direcao, db::WhereMarkerRule::WhenAbsentFromText);
}

void TF_EntryGrid5::B_PrintClick(TObject*) {
  if (!Grid && !cxGridTV && !cxGridBandTV) return;
  std::unique_ptr<TF_Listagem5> listagem(new TF_Listagem5(Application));
  if (Grid)
    listagem->CriaRelatorio(Grid);
  else if (cxGridTV)
    listagem->CriaRelatorio(cxGridTV);
  else
    listagem->CriaRelatorio(cxGridBandTV);
  listagem->QRLabel1->Caption = siLang_F_EntryGrid5->GetText("IDS_0") + Caption();
  listagem->Preview();
}

void TF_EntryGrid5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }
void TF_EntryGrid5::B_SairClick(TObject*) { Close(); }
void TF_EntryGrid5::B_AlteraClick(TObject*) {}
void TF_EntryGrid5::B_ExcluiClick(TObject*) {}
void TF_EntryGrid5::Novo1Click(TObject*) { B_Novo->Click(); }
void TF_EntryGrid5::Altera1Click(TObject*) { B_Altera->Click(); }
void TF_EntryGrid5::Exclui1Click(TObject*) { B_Exclui->Click(); }
void TF_EntryGrid5::Filtro1Click(TObject*) { B_Filtro->Click(); }
void TF_EntryGrid5::Imprime1Click(TObject*) { B_Print->Click(); }
void TF_EntryGrid5::Sair1Click(TObject*) { B_Sair->Click(); }
