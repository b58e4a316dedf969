#pragma once
// Second-generation filter dialog: a small table of criteria (connector,
// field, operator, one or two values) rewrites the part of the list's query
// between the WHERE and ORDER BY markers, with every value bound.
#include <string>
#include <vector>

#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

// The in-memory criteria table of the dialog and of the list screens: five
// text columns, never written to the database.
TClientDataSet* CriaTabelaCriterios(TComponent* owner, const char* nome);

class TF_FiltroGlobal2 : public TForm {
 public:
  explicit TF_FiltroGlobal2(TComponent* owner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TPanel* Panel2;
  TLabel* Label5;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TDBNavigator* DBNavigator1;
  TDBCtrlGrid* DBCtrlGrid1;
  TDBComboBox* DBComboBox3;
  TDBComboBox* DBComboBox1;
  TDBComboBox* DBComboBox2;
  TDBEdit* DBEdit1;
  TDBEdit* DBEdit2;
  TDataSource* DS_Criterio;
  TClientDataSet* Q_Criterio;
  TQuery* QryTeste;

  bool OK = false;

  void Filtro(TQuery* MTable);
  void B_OK1Click(TObject* Sender);
  void B_Cancela1Click(TObject* Sender);
  void Q_CriterioAfterInsert(TDataSet& DataSet);
  void DBComboBox2Change(TObject* Sender);
  void DBEdit1Click(TObject* Sender);
  void DBEdit2Click(TObject* Sender);

 private:
  std::vector<TParam> ParametersValues;
  std::string CampoDefault;
};

extern TF_FiltroGlobal2* F_FiltroGlobal2;
