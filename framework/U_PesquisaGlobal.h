#pragma once
// The global search dialogs: a modal list of a query's rows that the user
// narrows down and confirms; the dialog hands back one column of the row.
// TF_PesquisaGlobal runs the caller's own query (its condition on the bound
// parameter WordSearch); the later generations wrap any SELECT.
#include <string>
#include <vector>

#include "platform/db/DBTables.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The title-click sort of query-bound grids: the query's own condition stays,
// a second click on the same title reverses the order.
void OrdenaGridPorColuna(TDBGrid*& Grid, TColumn* Column);

class TF_PesquisaGlobal : public TForm {
 public:
  explicit TF_PesquisaGlobal(TComponent* owner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TSpeedButton* B_Tabela;
  TPanel* Panel1;
  TLabel* Label1;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;
  TRadioButton* RadioButton3;
  TEdit* Word_Search;
  TButton* B_Pesquisa;
  TDBGrid* DBGrid1;
  TDataSource* DataSource1;
  TQuery* Query;
  TPopupMenu* PopupMenu1;
  TMenuItem* Pesquisar1;
  TMenuItem* N1;
  TMenuItem* OK1;
  TMenuItem* Cancela1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Pesquisar2;

  int32_t ResultField = 1;
  bool WordSearch = false;
  TForm* TableForm = nullptr;

  Variant Open();
  Variant GetResults(int32_t index) const;

  void FormShow(TObject* Sender);
  void B_PesquisaClick(TObject* Sender);
  void Pesquisar2Click(TObject* Sender);
  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);

 private:
  void DefineParametro();
  std::vector<Variant> Results;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
