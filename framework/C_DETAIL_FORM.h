#pragma once
// A small dialog with OK and Cancel; descendants bind B_OK themselves.
#include "framework/C_Base.h"

class TDetail_Form : public TForm, public TBarraPadrao {
 public:
  explicit TDetail_Form(TComponent* owner);

  TSpeedButton* B_OK;
  TSpeedButton* B_Sair;

  virtual void B_SairClick(TObject* Sender);
};
