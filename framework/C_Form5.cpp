/*
 * Builds a resizable screen on the second base form, with the form events bound to virtual
 * methods. Escape travels from the popup menu's Sair1 to a click on B_Sair, whose handler calls
 * Close itself because this base declares no click handler to defer to.
 */
#include "framework/C_Form5.h"

TF_Single_Form5::TF_Single_Form5(TComponent* owner) : TF_Global_Form5(owner) {
  SetBorderStyle(bsSizeable);
  // Without key preview the focused control would take Enter before FormKeyPress could apply the
  // rule.
  SetKeyPreview(true);
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a tela").OnClick(this, &TF_Single_Form5::B_SairClick);
  PopupMenu3 = make<TPopupMenu>("PopupMenu3");
  Sair1 = make<TMenuItem>("Sair1").Parent(PopupMenu3).Caption("&Sair").ShortCut(VK_ESCAPE)
              .OnClick(this, &TF_Single_Form5::Sair1Click);
  SetPopupMenu(PopupMenu3);
  OnCreate = ui::Bind(this, &TF_Single_Form5::FormCreate);
  OnShow = ui::Bind(this, &TF_Single_Form5::FormShow);
  OnDestroy = ui::Bind(this, &TF_Single_Form5::FormDestroy);
  OnKeyPress = ui::Bind(this, &TF_Single_Form5::FormKeyPress);
}

void TF_Single_Form5::B_SairClick(TObject*) { Close(); }

void TF_Single_Form5::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_Single_Form5::FormCreate(TObject*) { Application->ProcessMessages(); }

void TF_Single_Form5::FormShow(TObject*) {}

void TF_Single_Form5::FormDestroy(TObject*) {}

void TF_Single_Form5::FormKeyPress(TObject*, char16_t& Key) {
  AplicaRegraEnter(this, Key, {.MemoRecebeEnter = true});
}
