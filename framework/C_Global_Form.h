#pragma once
// Root of the first generation of base forms: the tool bar only.
#include "framework/C_Base.h"

class TF_Global_Form : public TForm, public TBarraPadrao {
 public:
  explicit TF_Global_Form(TComponent* owner);

  virtual void B_SairClick(TObject* Sender);
};
