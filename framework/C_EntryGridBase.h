#pragma once
// What the list screens of both generations share: the popup menu and the
// tool-bar buttons, the menu items that click their buttons, the rights, the
// listing of the grid and the handlers a descendant replaces (all virtual).
// TF_EntryGrid2 and TF_EntryGrid5 derive from it as separate class trees.
#include <string>

#include "framework/C_Base.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TcxGridDBTableView;
class TcxGridDBBandedTableView;

class TBaseEntryGrid : public TForm, public TBarraPadrao {
 public:
  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Altera1;
  TMenuItem* Exclui1;
  TMenuItem* N1;
  TMenuItem* Filtro1;
  TMenuItem* Imprime1;
  TMenuItem* N2;
  TMenuItem* Sair1;
  TSpeedButton* B_Novo = nullptr;
  TSpeedButton* B_Altera = nullptr;
  TSpeedButton* B_Exclui = nullptr;
  TSpeedButton* B_Filtro = nullptr;
  TSpeedButton* B_Print = nullptr;
  TSpeedButton* B_Sair = nullptr;

  TQuery* MainTable = nullptr;
  TComponent* Report = nullptr;
  TDBGrid* Grid = nullptr;
  TcxGridDBTableView* cxGridTV = nullptr;
  TcxGridDBBandedTableView* cxGridBandTV = nullptr;
  TStringList* ReportFields = nullptr;
  std::string Log_Zelor;

  virtual void FormCreate(TObject* Sender);
  virtual void FormDestroy(TObject* Sender);
  virtual void FormShow(TObject* Sender) = 0;
  virtual void FormKeyPress(TObject* Sender, char16_t& Key) = 0;
  virtual void B_AlteraClick(TObject* Sender);
  virtual void B_ExcluiClick(TObject* Sender);
  virtual void B_FiltroClick(TObject* Sender) = 0;
  virtual void B_PrintClick(TObject* Sender) = 0;
  virtual void B_SairClick(TObject* Sender);
  virtual void Novo1Click(TObject* Sender);
  virtual void Altera1Click(TObject* Sender);
  virtual void Exclui1Click(TObject* Sender);
  virtual void Filtro1Click(TObject* Sender);
  virtual void Imprime1Click(TObject* Sender);
  virtual void Sair1Click(TObject* Sender);

 protected:
  explicit TBaseEntryGrid(TComponent* owner);
  // The popup menu up to Sair1.
  void MontaMenu();
  // B_Novo, B_Altera, B_Exclui, then (after what a generation puts between)
  // B_Filtro and B_Print, on ToolBar1.
  void MontaBotoesRegistro();
  void MontaBotoesFiltro();
  // The form's events and the buttons, bound to the virtual handlers.
  void LigaEventos();
  // The listing of Grid, cxGridTV or cxGridBandTV (the first set), titled;
  // `listagemAntiga`: a data grid is listed by the first-generation listing.
  void ImprimeGrade(const std::string& titulo, bool listagemAntiga);

  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};
