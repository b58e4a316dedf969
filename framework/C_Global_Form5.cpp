/*
 * Sets up a centred, fixed-border form and adds a one-pixel panel without bevel to its tool bar.
 */
#include "framework/C_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(TComponent* owner) : TForm(owner) {
  SetCaption("<Inserir um Título>");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  MontaBarra(this);
  Panel_Separator_1 = make<TPanel>("Panel_Separator_1").Parent(ToolBar1).Width(1).With([](TPanel& p) {
    p.SetBevelOuter(bvNone);
  });
}
