#pragma once
// Second-generation list screen base: its own main query with cached
// updates, buttons that follow the user's rights and whether there are rows,
// the criteria of the last filter kept between filters, and line-based sorts.
#include <string>

#include "framework/C_EntryGridBase.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

class TF_FiltroGlobal2;
class TcxGridDBTableView;
class TcxGridDBColumn;

class TF_EntryGrid5 : public TBaseEntryGrid {
 public:
  explicit TF_EntryGrid5(TComponent* owner);

  TDataSource* DS_MainTable;
  TUpdateSQL* UPD_MainTable;
  TClientDataSet* Q_Criterio_Filtro2;
  TUpdateSQL* Upd_Criterio;
  TPanel* Template_Panel1;
  TToolButton* Template_Separator1;
  TToolButton* Template_Separator2;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Pesquisa_Principal;
  TToolButton* Template_Separator3;
  TsiLang* siLang_F_EntryGrid5;

  void Ativa_Desativa_Botoes();
  virtual void CliqueTitulo(TColumn* Column);
  virtual void CliqueTituloCxGrid(TcxGridDBTableView* pGrid, TcxGridDBColumn* Column);

  void FormShow(TObject* Sender) override;
  virtual void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyPress(TObject* Sender, char16_t& Key) override;
  void B_FiltroClick(TObject* Sender) override;
  void B_PrintClick(TObject* Sender) override;
  virtual void B_LocalizaClick(TObject* Sender);
  virtual void MainTableAfterOpen(TDataSet& DataSet);
  virtual void MainTableAfterPost(TDataSet& DataSet);
  virtual void MainTableAfterDelete(TDataSet& DataSet);

 private:
  TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
};

// Copies every row of one criteria table into another, emptied first.
void CopiaCriterios(TDataSet& origem, TClientDataSet& destino);
