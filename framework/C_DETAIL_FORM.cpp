/*
 * Builds the dialog's bar with two buttons: cancel closes the form, while OK is left unbound.
 */
#include "framework/C_DETAIL_FORM.h"

TDetail_Form::TDetail_Form(TComponent* owner) : TForm(owner) {
  SetCaption("Detail_Form");
  MontaBarra(this);
  B_OK = BotaoBarra("B_OK", "&OK", "Grava e insere um novo registro");
  B_Sair = BotaoBarra("B_Sair", "&Cancela", "Fechar a tela").OnClick(this, &TDetail_Form::B_SairClick);
}

void TDetail_Form::B_SairClick(TObject*) { Close(); }
