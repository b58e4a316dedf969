#pragma once
// First-generation list screen base: the rows of one main query in a grid
// the descendant places, new/change/delete/filter/print/close from the tool
// bar and the popup menu, the user's rights read at each show, the filter
// through TF_FiltroGlobal and the column-title sort.
#include <string>

#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TcxGridDBTableView;
class TcxGridDBBandedTableView;

// The user's rights on the screen being opened (true = forbidden), through a
// query of its own on "Data_Base".
void LeDireitosUsuario(bool& NO_Insert, bool& NO_Update, bool& NO_Delete);

// Sorts the query behind a grid column by that column (the grid is not consulted).
void OrdenaGridPeloTitulo(TDBGrid* Grid, TColumn* Column);

class TF_EntryGrid2 : public TForm {
 public:
  explicit TF_EntryGrid2(TComponent* owner);

  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Altera1;
  TMenuItem* Exclui1;
  TMenuItem* N1;
  TMenuItem* Filtro1;
  TMenuItem* Imprime1;
  TMenuItem* N2;
  TMenuItem* Sair1;
  TMenuItem* N3;
  TMenuItem* Permisses1;
  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_Novo;
  TSpeedButton* B_Altera;
  TSpeedButton* B_Exclui;
  TToolButton* ToolButton5;
  TSpeedButton* B_Filtro;
  TSpeedButton* B_Print;
  TToolButton* ToolButton6;
  TSpeedButton* B_Sair;
  TPanel* Panel_TopToolBar;
  TBevel* Bevel_Panel;

  std::string SQL_INICIAL_Filtro;
  std::string ULTIMO_CRITERIO_Filtro;
  std::string ULTIMO_ORDER_BY_Filtro;
  std::string ULTIMA_CONDICAO_EXTRA;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  TQuery* MainTableFiltro = nullptr;
  TComponent* Report = nullptr;
  TDBGrid* Grid = nullptr;
  TcxGridDBTableView* cxGridTV = nullptr;
  TcxGridDBBandedTableView* cxGridBandTV = nullptr;
  TQuery* MainTable = nullptr;
  TStringList* ReportFields = nullptr;
  std::string Log_Zelor;

  void SetMaintableFiltro(TQuery* Query) { MainTableFiltro = Query; }
  std::string GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
  std::string GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
  void AplicaFiltro(const std::string& Condicao);
  void AtualizaValueFields(const std::string& pChaveUnica);
  void OnCliqueTitulo(TColumn* Column);

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyPress(TObject* Sender, char16_t& Key);
  void FormShow(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_FiltroClick(TObject* Sender);
  void B_PrintClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void Novo1Click(TObject* Sender);
  void Altera1Click(TObject* Sender);
  void Exclui1Click(TObject* Sender);
  void Filtro1Click(TObject* Sender);
  void Imprime1Click(TObject* Sender);
  void Sair1Click(TObject* Sender);

 private:
  // The filter steps shared by the user's filter and AplicaFiltro.
  void Filtra(const std::string& Condicao, bool Oculto);
};
