/*
 * Builds a resizable OK/Cancel dialog that reports the choice through its modal result and passes
 * key presses to the shared Enter rule.
 */
#include "framework/C_Filter5.h"

TFilter5::TFilter5(TComponent* owner) : TForm(owner) {
  SetCaption("Filter5");
  SetBorderStyle(bsSizeable);
  SetKeyPreview(true);
  MontaBarra(this, 25);
  SpeedButton2 = BotaoBarra("SpeedButton2", "&OK").OnClick(this, &TFilter5::SpeedButton2Click);
  SpeedButton1 = BotaoBarra("SpeedButton1", "&Cancela").OnClick(this, &TFilter5::SpeedButton1Click);
  OnKeyPress = ui::Bind(this, &TFilter5::FormKeyPress);
}

void TFilter5::SpeedButton2Click(TObject*) {
  // The focus is dropped first: if leaving the control raises an exception, the modal result stays
  // unset.
  SetActiveControl(nullptr);
  SetModalResult(mrOk);
}

void TFilter5::SpeedButton1Click(TObject*) {
  SetActiveControl(nullptr);
  SetModalResult(mrCancel);
}

void TFilter5::FormKeyPress(TObject*, char16_t& Key) {
  AplicaRegraEnter(this, Key, {.SemFocoIgnora = true, .EngoleErros = true});
}
