/*
 * Sets up a centred, fixed-border form with the shared tool bar and an overridable closing
 * handler.
 */
#include "framework/C_Global_Form.h"

TF_Global_Form::TF_Global_Form(TComponent* owner) : TForm(owner) {
  SetCaption("<Inserir um Título>");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  MontaBarra(this);
}

void TF_Global_Form::B_SairClick(TObject*) { Close(); }
