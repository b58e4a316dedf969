#pragma once
// First-generation filter dialog: the user composes an SQL condition in a
// memo, helped by field and operator buttons, and an ordering; the result
// wraps the list's initial SQL as a derived table.
#include <string>
#include <vector>

#include "platform/db/DBTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TF_FiltroGlobal : public TForm {
 public:
  explicit TF_FiltroGlobal(TComponent* owner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TLabel* Label1;
  TListBox* ListFieldWhere;
  TGroupBox* GroupBox1;
  TSpeedButton* SpeedButton3;
  TSpeedButton* SpeedButton6;
  TSpeedButton* SpeedButton14;
  TSpeedButton* SpeedButton16;
  TSpeedButton* SpeedButton13;
  TSpeedButton* SpeedButton15;
  TSpeedButton* SpeedButton7;
  TSpeedButton* SpeedButton11;
  TSpeedButton* SpeedButton10;
  TSpeedButton* SpeedButton12;
  TSpeedButton* SpeedButton9;
  TSpeedButton* SpeedButton8;
  TSpeedButton* SpeedButton4;
  TSpeedButton* SpeedButton5;
  TLabel* Label2;
  TSpeedButton* SpeedButton1;
  TSpeedButton* SpeedButton2;
  TMemo* MemoWhere;
  TTabSheet* TabSheet2;
  TLabel* Label3;
  TListBox* ListFieldOrder;
  TButton* B_adiciona;
  TButton* B_Remove;
  TCheckBox* ckDesc;
  TLabel* Label4;
  TListBox* ListFieldOrderSelect;
  TQuery* Query1;

  std::string SQLCommand;
  std::string ResultCommand;
  // One entry per parameter of the list's query, in order: value, name, type.
  std::vector<TParam> ParametersValues;
  int ParametersCount = 0;
  std::string Valor;
  std::string SQL_MAINTABLE;
  std::string CONDICAO_EXTRA;
  // The values of the parameters CONDICAO_EXTRA names (its bound form).
  std::vector<TParam> PARAMETROS_EXTRA;

  std::string Filtro(TQuery* MainTable, bool Oculto);
  std::string Expressao(const std::string& titulo, const std::string& operador);
  std::string ExpressaoLike(int opcao);

  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void B_adicionaClick(TObject* Sender);
  void B_RemoveClick(TObject* Sender);
  void ListFieldOrderDblClick(TObject* Sender);
  void ListFieldOrderSelectDblClick(TObject* Sender);
  void ListFieldWhereDblClick(TObject* Sender);
  void SpeedButton12Click(TObject* Sender);

 private:
  TQuery* MTable = nullptr;
  std::string StrWhere;
  // The value as SQL for the field selected in ListFieldWhere.
  std::string ValorParaCampo(const std::string& valor);
  std::string CampoSelecionado() const;
  void Acrescenta(const std::string& texto);
};

extern TF_FiltroGlobal* F_FiltroGlobal;
