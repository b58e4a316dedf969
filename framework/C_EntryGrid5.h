#pragma once
// Second-generation list screen base: its own main query with cached
// updates, buttons that follow the user's rights and whether there are rows,
// the criteria of the last filter kept between filters, and line-based sorts.
#include <string>

#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

class TF_FiltroGlobal2;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
class TcxGridDBColumn;

class TF_EntryGrid5 : public TForm {
 public:
  explicit TF_EntryGrid5(TComponent* owner);

  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Altera1;
  TMenuItem* Exclui1;
  TMenuItem* N1;
  TMenuItem* Filtro1;
  TMenuItem* Imprime1;
  TMenuItem* N2;
  TMenuItem* Sair1;
  TQuery* MainTable;
  TDataSource* DS_MainTable;
  TUpdateSQL* UPD_MainTable;
  TClientDataSet* Q_Criterio_Filtro2;
  TUpdateSQL* Upd_Criterio;
  TPanel* Template_Panel1;
  TPanel* Panel_ToolBar;
  TPanel* Panel_TopToolBar;
  TToolBar* ToolBar1;
  TToolButton* Template_Separator1;
  TSpeedButton* B_Novo;
  TSpeedButton* B_Altera;
  TSpeedButton* B_Exclui;
  TToolButton* Template_Separator2;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Pesquisa_Principal;
  TSpeedButton* B_Filtro;
  TSpeedButton* B_Print;
  TToolButton* Template_Separator3;
  TSpeedButton* B_Sair;
  TBevel* Bevel_Panel;
  TsiLang* siLang_F_EntryGrid5;

  TComponent* Report = nullptr;
  TDBGrid* Grid = nullptr;
  TcxGridDBTableView* cxGridTV = nullptr;
  TcxGridDBBandedTableView* cxGridBandTV = nullptr;
  TStringList* ReportFields = nullptr;
  std::string Log_Zelor;

  void Ativa_Desativa_Botoes();
  void CliqueTitulo(TColumn* Column);
  void CliqueTituloCxGrid(TcxGridDBTableView* pGrid, TcxGridDBColumn* Column);

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyPress(TObject* Sender, char16_t& Key);
  void B_FiltroClick(TObject* Sender);
  void B_PrintClick(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void Novo1Click(TObject* Sender);
  void Altera1Click(TObject* Sender);
  void Exclui1Click(TObject* Sender);
  void Filtro1Click(TObject* Sender);
  void Imprime1Click(TObject* Sender);
  void Sair1Click(TObject* Sender);
  void MainTableAfterOpen(TDataSet& DataSet);
  void MainTableAfterPost(TDataSet& DataSet);
  void MainTableAfterDelete(TDataSet& DataSet);

 private:
  TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};

// Copies every row of one criteria table into another, emptied first.
void CopiaCriterios(TDataSet& origem, TClientDataSet& destino);
