/*
 * Builds a list screen around a query it creates itself. Opening, posting to or deleting from
 * MainTable leads through its events to Ativa_Desativa_Botoes, which sets buttons and menu items
 * from the rights flags and the presence of rows; that is why FormShow reads the rights before it
 * opens the query. The filter criteria go from Q_Criterio_Filtro2 into a dialog built for each use
 * and come back only when it is confirmed. The two title handlers find the query behind a column
 * and leave the reordering to shared sort helpers.
 */
#include "framework/C_EntryGrid5.h"

#include "framework/C_Base.h"

#include <memory>

#include "framework/C_EntryGrid2.h"
#include "framework/C_FiltroGlobal2.h"
#include "framework/U_ClausulaSQL.h"
#include "framework/U_DataModule_Library.h"
#include "platform/ui/FormRules.h"
#include "platform/ui/cxGrid.h"

// The target is emptied even when the source is closed, and then stays open with no rows. Fields
// are matched by position up to the shorter of the two lists, so both tables need the same column
// order. The source cursor ends up past the last row.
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

TF_EntryGrid5::TF_EntryGrid5(TComponent* owner) : TBaseEntryGrid(owner) {
  SetCaption("EntryGrid5");
  MontaMenu();
  // No SQL is set here, so the text must be supplied before FormShow opens the query.
  MainTable = make<TQuery>("MainTable");
  MainTable->DatabaseName = "Data_Base";
  MainTable->CachedUpdates = true;
  UPD_MainTable = make<TUpdateSQL>("UPD_MainTable");
  MainTable->SetUpdateObject(UPD_MainTable);
  // The lambdas call virtual methods. An override that does not call the base version also has to
  // refresh the buttons itself.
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
  MontaBarra(this, 26, 70, Template_Panel1);
  Template_Separator1 = make<TToolButton>("Template_Separator1").Parent(ToolBar1).Style(tbsSeparator).Width(5);
  MontaBotoesRegistro();
  Template_Separator2 = DivisorBarra("Template_Separator2");
  B_Localiza = BotaoBarra("B_Localiza", "&Localiza", "Localiza um registro")
                   .OnClick(this, &TF_EntryGrid5::B_LocalizaClick);
  B_Pesquisa_Principal = BotaoBarra("B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro");
  // Starts hidden and without a click handler, so a screen that wants it has to show it and bind
  // it. Ativa_Desativa_Botoes does not touch it.
  B_Pesquisa_Principal->SetVisible(false);
  MontaBotoesFiltro();
  Template_Separator3 = DivisorBarra("Template_Separator3");
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a janela");
  siLang_F_EntryGrid5 = make<TsiLang>("siLang_F_EntryGrid5");
  // The texts in each list are Portuguese, Spanish and English, in that order.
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
  // The library data module may not exist yet; the form then works without a dispatcher.
  if (DataModule_Library) siLang_F_EntryGrid5->SetDispatcher(DataModule_Library->siLangDispatcher_Main);
  LigaEventos();
  OnClose = ui::Bind(this, &TF_EntryGrid5::FormClose);
}

void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormShow(TObject*) {
  // Each show starts with an empty criteria table, so criteria last only while the form stays
  // open.
  Q_Criterio_Filtro2->Close();
  Q_Criterio_Filtro2->CreateDataSet();
  if (Application) Application->ProcessMessages();
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  MainTable->Open();
  // Needed when MainTable was already open: Open then does nothing and AfterOpen does not fire, so
  // the buttons would miss the rights just read.
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormKeyPress(TObject*, char16_t& Key) { ui::ApplyEnterRule(*this, Key, {}); }

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  auto liga = [](TSpeedButton* b, bool v) {
    // A hidden button keeps the enabled state it had, and its menu item copies that state below.
    if (b->Visible()) b->SetEnabled(v);
  };
  liga(B_Novo, !NO_Insert);
  // With three rows and NO_Delete set, change and print are on and delete is off. With no rows,
  // only "new" can be on, subject to NO_Insert.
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
  // Destroyed before dialogo, being declared after it, so the member is already null when the form
  // is freed, even if the filter throws.
  struct Solta {
    TF_FiltroGlobal2*& ref;
    ~Solta() { ref = nullptr; }
  } solta{F_FiltroGlobal2};
  CopiaCriterios(*Q_Criterio_Filtro2, *dialogo->Q_Criterio);
  dialogo->Filtro(MainTable);
  // If the dialog was not confirmed, the criteria of the previous filter stay for the next time.
  if (dialogo->OK) CopiaCriterios(*dialogo->Q_Criterio, *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::CliqueTitulo(TColumn* Column) { ui::SortByColumnTitle(Column, "", db::WhereMarkerRule::WhenAbsentFromText); }

void TF_EntryGrid5::CliqueTituloCxGrid(TcxGridDBTableView* pGrid, TcxGridDBColumn* /*Column*/) {
  ui::CursorGuard cursor;
  // The sort follows the view's focused column; the column passed in is ignored.
  TcxGridDBColumn* coluna = pGrid ? pGrid->Controller.FocusedColumn : nullptr;
  if (!coluna) return;
  // The view is looked up by name among this form's components, so one that the form does not own
  // is not sorted.
  auto* vista = dynamic_cast<TcxGridDBTableView*>(FindComponent(pGrid->Name()));
  auto* Q = vista ? dynamic_cast<TQuery*>(vista->DataController().DataSet()) : nullptr;
  if (!Q) return;
  // An ascending column becomes descending; an unsorted or descending one becomes ascending.
  const std::string direcao = coluna->SortOrder() == soAscending ? "DESC" : "ASC";
  db::SortByColumn(*Q, coluna->DataBinding.FieldName, direcao, db::WhereMarkerRule::WhenAbsentFromText);
}

void TF_EntryGrid5::B_PrintClick(TObject*) { ImprimeGrade(siLang_F_EntryGrid5->GetText("IDS_0") + Caption(), false); }

void TF_EntryGrid5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }
