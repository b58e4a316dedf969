/*
 * Builds a report dialog whose preview and print buttons lead to virtual handlers left empty here.
 * The constructor binds the buttons, FormCreate then wraps the preview and print clicks in a
 * guard, and FormShow sets their enabled state from the user's rights each time the dialog
 * appears.
 */
#include "framework/C_Print_Form.h"

#include "framework/U_Library.h"

TF_Print_Form::TF_Print_Form(TComponent* owner) : TForm(owner) {
  SetCaption("Relatorio");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  MontaBarra(this);
  B_Visualiza = BotaoBarra("B_Visualiza", "&Visualiza", "Exibe o relatório no vídeo")
                    .OnClick(this, &TF_Print_Form::B_VisualizaClick);
  B_Imprime = BotaoBarra("B_Imprime", "&Imprime", "Imprime o relatório").OnClick(this, &TF_Print_Form::B_ImprimeClick);
  ToolButton7 = DivisorBarra("ToolButton7");
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fecha a tela").OnClick(this, &TF_Print_Form::B_SairClick);
  PrintDialog1 = make<TPrintDialog>("PrintDialog1").Options(poPageNums);
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  Visualiza1 = make<TMenuItem>("Visualiza1").Parent(PopupMenu1).Caption("&Visualiza").ShortCut(scCtrl | 'L');
  Imprime1 = make<TMenuItem>("Imprime1").Parent(PopupMenu1).Caption("&Imprime").ShortCut(scCtrl | 'P');
  N1 = make<TMenuItem>("N1").Parent(PopupMenu1).Caption("-");
  Sair1 = make<TMenuItem>("Sair1").Parent(PopupMenu1).Caption("&Sair").ShortCut(VK_ESCAPE);
  SetPopupMenu(PopupMenu1);
  OnCreate = ui::Bind(this, &TF_Print_Form::FormCreate);
  OnShow = ui::Bind(this, &TF_Print_Form::FormShow);
  OnKeyPress = ui::Bind(this, &TF_Print_Form::FormKeyPress);
}

void TF_Print_Form::FormCreate(TObject*) {
  Application->ProcessMessages();
  // Descendants' constructors have finished by now, so the guard wraps the handlers they bound. An
  // override of FormCreate has to call this one, or the two buttons lose the guard.
  BotoesProtegidos.Guard(*this, B_Visualiza);
  BotoesProtegidos.Guard(*this, B_Imprime);
  BotoesProtegidos.Reset();
}

void TF_Print_Form::FormShow(TObject*) {
  // The right is looked up under the form's own Name(), so renaming a form changes which right
  // applies to it.
  B_Imprime->SetEnabled(TemPermissao("print", Name()));
  B_Visualiza->SetEnabled(TemPermissao("print", Name()));
}

void TF_Print_Form::FormKeyPress(TObject*, char16_t& Key) { AplicaRegraEnter(this, Key, {}); }

void TF_Print_Form::B_VisualizaClick(TObject*) {}

void TF_Print_Form::B_ImprimeClick(TObject*) {}

void TF_Print_Form::B_SairClick(TObject*) { Close(); }

