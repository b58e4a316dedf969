#pragma once
// The OK/Cancel dialog of the first generation. Both buttons close it, so a
// modal run ends with the cancel result either way: descendants do their work
// in their own B_OKClick and then call this one (and set mrOk if they mean it).
#include "framework/C_Base.h"

class TFilter : public TForm, public TBarraPadrao {
 public:
  explicit TFilter(TComponent* owner);

  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;

  virtual void B_OKClick(TObject* Sender);
  virtual void B_CancelaClick(TObject* Sender);
  // The Enter rule; a memo keeps Enter.
  virtual void FormKeyPress(TObject* Sender, char16_t& Key);
};
