#pragma once
// The search dialog of report filters: a caller's SELECT searched by column,
// operator and text, with an optional active/inactive filter (inactive rows
// in red) and, in multiple-selection mode, a mark column; returns the chosen
// keys as a list of texts.
#include <memory>
#include <string>
#include <vector>

#include "framework/U_PesquisaGlobal.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Menus.h"
#include "platform/ui/cxGrid.h"

struct TParametrosPesquisa {
  std::string Sql;
  Variant ResultField = 1;
  Variant DefaultField = 2;
  Variant DefaultOperator = 3;
  std::string nomeCampoAtivo;
  pgStyle Style = pgWordSearch;
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TForm {
 public:
  explicit TF_PesquisaGlobal5Report(TComponent* owner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TToolButton* ToolButton1;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Tabela;
  TPanel* Panel1;
  TComboBox* ComboBox1;
  TComboBox* ComboBox2;
  TEdit* Word_Search;
  TRadioButton* RadioMaiuscula;
  TRadioButton* RadioMinuscula;
  TRadioButton* RadioIdentico;
  TPanel* pnlAtivo;
  TCheckBox* chkAtivos;
  TCheckBox* chkInativos;
  TQuery* Query;
  TUpdateSQL* UPD_Query;
  TDataSource* DataSource1;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TcxGridDBColumn* grdColunSelecionado;
  // One per data column of the query: the grid grows with the SELECT.
  std::vector<TcxGridDBColumn*> ColunasDados;
  TcxGridDBColumn* grdAtivo;
  TcxGrid* cxGrid1;
  TPanel* pnlMultiplasSelecao;
  TSpeedButton* b_SelecionarTodos;
  TSpeedButton* b_DesmarcarTodos;
  TSpeedButton* b_InverterSelecao;
  TPopupMenu* PopupMenu1;
  TMenuItem* Pesquisar1;
  TMenuItem* N1;
  TMenuItem* OK1;
  TMenuItem* Cancela1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Localizar1;

  TParametrosPesquisa parametrosPesquisa;

  // The chosen values (the caller owns the list), or nullptr after Cancel or a failure.
  TStringList* Open();

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  void Localizar1Click(TObject* Sender);
  void Word_SearchChange(TObject* Sender);
  void chkAtivosClick(TObject* Sender);
  void b_SelecionarTodosClick(TObject* Sender);
  void b_DesmarcarTodosClick(TObject* Sender);
  void b_InverterSelecaoClick(TObject* Sender);
  void cxGrid1DBTableView1DblClick(TObject* Sender);
  void cxGrid1DBTableView1CustomDrawCell(TObject* Sender, TCanvas& Canvas, int RecordIndex, TcxGridDBColumn* Column,
                                         bool Selected, bool& ADone);

 private:
  std::string Predicado(const std::string& operador, const std::string& valor);
  void MontaConsulta();
  void LimpaParametros();
  // Runs the search; false when it stopped before querying.
  bool Pesquisa();
  void Marca(int modo);
  std::string valorPesquisa_;
  int colunaAtiva_ = -1;
  int colunaMarca_ = -1;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
