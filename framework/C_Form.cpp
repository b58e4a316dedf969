/*
 * Builds a resizable screen on the base form's tool bar and binds its form events to virtual
 * methods that descendants can override. Escape reaches Sair1 through the popup menu, Sair1 clicks
 * B_Sair, and that handler ends in the base class's Close.
 */
#include "framework/C_Form.h"

TF_Single_Form::TF_Single_Form(TComponent* owner) : TF_Global_Form(owner) {
  // Replaces the bsSingle set by the base constructor, which has already run.
  SetBorderStyle(bsSizeable);
  // Lets the form see keys before the focused control, as FormKeyPress needs.
  SetKeyPreview(true);
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Cerra la pantalla").OnClick(this, &TF_Single_Form::B_SairClick);
  PopupMenu3 = make<TPopupMenu>("PopupMenu3");
  Sair1 = make<TMenuItem>("Sair1").Parent(PopupMenu3).Caption("&Salir").ShortCut(VK_ESCAPE)
              .OnClick(this, &TF_Single_Form::Sair1Click);
  SetPopupMenu(PopupMenu3);
  OnCreate = ui::Bind(this, &TF_Single_Form::FormCreate);
  OnShow = ui::Bind(this, &TF_Single_Form::FormShow);
  OnDestroy = ui::Bind(this, &TF_Single_Form::FormDestroy);
  OnKeyPress = ui::Bind(this, &TF_Single_Form::FormKeyPress);
}

void TF_Single_Form::B_SairClick(TObject* Sender) { TF_Global_Form::B_SairClick(Sender); }

void TF_Single_Form::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_Single_Form::FormCreate(TObject*) { Application->ProcessMessages(); }

void TF_Single_Form::FormShow(TObject*) {}

void TF_Single_Form::FormDestroy(TObject*) {}

void TF_Single_Form::FormKeyPress(TObject*, char16_t& Key) { AplicaRegraEnter(this, Key, {}); }
