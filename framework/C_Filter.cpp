/*
 * Builds a small dialog whose OK and Cancel buttons both just close it, and hands its key presses
 * to the shared Enter rule.
 */
#include "framework/C_Filter.h"

TFilter::TFilter(TComponent* owner) : TForm(owner) {
  SetCaption("Filter");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  // Without key preview the focused control would get the key and the form's handler would not
  // run.
  SetKeyPreview(true);
  MontaBarra(this, 25);
  B_OK = BotaoBarra("B_OK", "&OK").OnClick(this, &TFilter::B_OKClick);
  B_Cancela = BotaoBarra("B_Cancela", "&Cancela").OnClick(this, &TFilter::B_CancelaClick);
  OnKeyPress = ui::Bind(this, &TFilter::FormKeyPress);
}

void TFilter::B_OKClick(TObject*) { Close(); }

void TFilter::B_CancelaClick(TObject*) { Close(); }

void TFilter::FormKeyPress(TObject*, char16_t& Key) { AplicaRegraEnter(this, Key, {.MemoRecebeEnter = true}); }
