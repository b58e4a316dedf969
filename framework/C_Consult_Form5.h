#pragma once
// The consultation screen of the second generation: search, detail and print
// buttons, and the column-title sort its descendants bind to their grids.
#include "framework/C_Form5.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

class TF_Consult_Form5 : public TF_Single_Form5 {
 public:
  explicit TF_Consult_Form5(TComponent* owner);

  TToolButton* ToolButton1;
  TSpeedButton* B_Localiza;
  TSpeedButton* b_detalhe;
  TSpeedButton* b_imprime;
  TSpeedButton* b_grafico;
  TPrintDialog* PrintDialog1;

  // Takes the focus away from the focused control (its exit handler runs);
  // descendants call it first and then search.
  virtual void B_LocalizaClick(TObject* Sender);
  // Re-sorts the grid's query by the clicked column, always ascending; bound
  // to a grid's title click: make<TDBGrid>(...).OnTitleClick(this, &TF_X::CliqueTitulo).
  // The query must not end in an ORDER BY of its own.
  virtual void CliqueTitulo(TColumn* Column);
};
