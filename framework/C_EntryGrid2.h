#pragma once
// First-generation list screen base: the rows of one main query in a grid
// the descendant places, new/change/delete/filter/print/close from the tool
// bar and the popup menu, the user's rights read at each show, the filter
// through TF_FiltroGlobal and the column-title sort.
#include <string>
#include <vector>

#include "framework/C_EntryGridBase.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// The user's rights on the screen being opened (true = forbidden), through a
// query of its own on "Data_Base".
void LeDireitosUsuario(bool& NO_Insert, bool& NO_Update, bool& NO_Delete);

// Refuses an action that would write or drop the list query's unsaved edits
// along with its own: shows "Há alterações não gravadas …" and ends the
// action with a silent abort. With `registroAtual`, an unposted change of the
// current record counts too.
void RecusaComAlteracoesPendentes(TQuery* Query, bool registroAtual);

// Sorts the query behind a grid column by that column (the grid is not consulted).
void OrdenaGridPeloTitulo(TDBGrid* Grid, TColumn* Column);

class TF_EntryGrid2 : public TBaseEntryGrid {
 public:
  explicit TF_EntryGrid2(TComponent* owner);

  TMenuItem* N3;
  TMenuItem* Permisses1;
  TToolButton* ToolButton5;
  TToolButton* ToolButton6;

  std::string SQL_INICIAL_Filtro;
  std::string ULTIMO_CRITERIO_Filtro;
  std::string ULTIMO_ORDER_BY_Filtro;
  std::string ULTIMA_CONDICAO_EXTRA;
  using TBaseEntryGrid::NO_Delete;
  using TBaseEntryGrid::NO_Insert;
  using TBaseEntryGrid::NO_Update;
  TQuery* MainTableFiltro = nullptr;

  void SetMaintableFiltro(TQuery* Query) { MainTableFiltro = Query; }
  std::string GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
  std::string GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
  // A condition written in code, with the remembered criterion and order.
  void AplicaFiltro(const std::string& Condicao);
  // The bound form: the condition names parameters (":pNome") and `Parametros`
  // gives their values, so that a value the user typed never enters the text.
  // Every name must have a value and none may be one of the list's own.
  void AplicaFiltro(const std::string& Condicao, const std::vector<TParam>& Parametros);
  void AtualizaValueFields(const std::string& pChaveUnica);
  virtual void OnCliqueTitulo(TColumn* Column);

  void FormShow(TObject* Sender) override;
  void FormKeyPress(TObject* Sender, char16_t& Key) override;
  void B_FiltroClick(TObject* Sender) override;
  void B_PrintClick(TObject* Sender) override;

 private:
  // The filter steps shared by the user's filter and AplicaFiltro.
  void Filtra(const std::string& Condicao, bool Oculto, const std::vector<TParam>& Parametros);
  // The values of ULTIMA_CONDICAO_EXTRA's parameters.
  std::vector<TParam> ParametrosExtra;
};
