#pragma once
// Root of the second generation of base forms: the tool bar only.
#include "framework/C_Base.h"

class TF_Global_Form5 : public TForm, public TBarraPadrao {
 public:
  explicit TF_Global_Form5(TComponent* owner);

  TPanel* Panel_Separator_1;
};
