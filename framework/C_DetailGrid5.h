#pragma once
// Second-generation record editor base: the protocol of TF_DetailGrid2 with
// the pending exit handler run by the buttons and the close question before
// the save, translated message texts and a line-based sort of its grids.
#include "framework/C_DetailGridBase.h"
#include "platform/ui/DBGrids.h"

class TF_DetailGrid5 : public TBaseDetailGrid {
 public:
  explicit TF_DetailGrid5(TComponent* owner);

  TToolButton* Template_Separator1;
  TToolButton* Template_Separator2;
  TsiLang* siLang_F_DetailGrid5;

  using TBaseDetailGrid::ExcluiRegistro;
  virtual void CliqueTitulo(TColumn* Column);
};
