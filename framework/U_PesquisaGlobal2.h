#pragma once
// The search dialog over any SELECT: the caller's text as a derived table,
// narrowed by a column, an operator and a bound value, ordered by a title click.
#include <string>

#include "framework/U_PesquisaGlobal.h"

class TF_PesquisaGlobal2 : public TForm {
 public:
  explicit TF_PesquisaGlobal2(TComponent* owner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TSpeedButton* B_Tabela;
  TPanel* Panel1;
  TComboBox* ComboBox1;
  TComboBox* ComboBox2;
  TEdit* Word_Search;
  TButton* B_Pesquisa;
  TRadioButton* RadioMaiuscula;
  TRadioButton* RadioMinuscula;
  TRadioButton* RadioIdentico;
  TDBGrid* DBGrid1;
  TDataSource* DataSource1;
  TQuery* Query;
  TPopupMenu* PopupMenu1;
  TMenuItem* Pesquisar1;
  TMenuItem* N1;
  TMenuItem* OK1;
  TMenuItem* Cancela1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Localizar1;

  int32_t ResultField = 1;
  bool WordSearch = false;
  TForm* TableForm = nullptr;

  Variant Open(const std::string& SQL, int32_t ResultField, int32_t DefaultField, int32_t DefaultOperator,
               pgStyle Style);

  void FormShow(TObject* Sender);
  void B_PesquisaClick(TObject* Sender);
  void Localizar1Click(TObject* Sender);
  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);

 protected:
  // The comparison of a search condition; the value goes to the parameter.
  std::string Predicado(const std::string& operador, const std::string& valor);
  // Rebuilds the query and runs the dialog; the chosen row's column or Null.
  Variant Executa(const std::string& SQL, const std::string& OrderField, int32_t ResultField, int32_t DefaultField,
                  int32_t DefaultOperator, pgStyle Style);
  // Runs the search; true when the query has rows.
  void Pesquisa();
  virtual void PreparaColunas(int32_t DefaultField);
  virtual void Estilo(pgStyle Style);
  std::string valorPesquisa_;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
