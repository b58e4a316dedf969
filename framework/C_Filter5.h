#pragma once
// The OK/Cancel dialog of the second generation: OK ends the modal run with
// mrOk, Cancel with mrCancel, each after the focused control's exit handler.
#include "framework/C_Base.h"

class TFilter5 : public TForm, public TBarraPadrao {
 public:
  explicit TFilter5(TComponent* owner);

  TSpeedButton* SpeedButton2;  // "&OK"
  TSpeedButton* SpeedButton1;  // "&Cancela"

  virtual void SpeedButton2Click(TObject* Sender);
  virtual void SpeedButton1Click(TObject* Sender);
  // The Enter rule; a memo does not keep Enter, without a focused control the
  // key is left alone, and an error while moving is swallowed.
  virtual void FormKeyPress(TObject* Sender, char16_t& Key);
};
