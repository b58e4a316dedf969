#include "framework/C_Print_Form5.h"

#include "framework/U_DataModule_Library.h"

TF_Print_Form5::TF_Print_Form5(TComponent* owner) : TForm(owner) {
  SetCaption("Relatorio");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  PrintDialog1 = make<TPrintDialog>("PrintDialog1").Options(poPageNums);
  MontaBarra(this);
  // Glyphs stand above the captions.
  B_Visualiza = BotaoBarra("B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo")
                    .OnClick(this, &TF_Print_Form5::B_VisualizaClick);
  B_Imprime = BotaoBarra("B_Imprime", "&Imprime", "Imprimir o relatório").OnClick(this, &TF_Print_Form5::B_ImprimeClick);
  B_Exportar = BotaoBarra("B_Exportar", "E&xportar", "Exportar").Visible(false);
  B_Envia = BotaoBarra("B_Envia", "&Envia", "Enviar E-mail").Visible(false);
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a janela").OnClick(this, &TF_Print_Form5::B_SairClick);
  ToolButton1 = DivisorBarra("ToolButton1");
  siLang_F_Print_Form5 = make<TsiLang>("siLang_F_Print_Form5");
  if (DataModule_Library) siLang_F_Print_Form5->SetDispatcher(DataModule_Library->siLangDispatcher_Main);
  OnCreate = ui::Bind(this, &TF_Print_Form5::FormCreate);
  OnShow = ui::Bind(this, &TF_Print_Form5::FormShow);
  OnKeyPress = ui::Bind(this, &TF_Print_Form5::FormKeyPress);
}

void TF_Print_Form5::FormCreate(TObject*) {
  Application->ProcessMessages();
  BotoesProtegidos.Guard(*this, B_Visualiza);
  BotoesProtegidos.Guard(*this, B_Imprime);
  BotoesProtegidos.Reset();
}

void TF_Print_Form5::FormShow(TObject*) {}

void TF_Print_Form5::FormKeyPress(TObject*, char16_t& Key) {
  AplicaRegraEnter(this, Key, {.MemoRecebeEnter = true});
}

void TF_Print_Form5::B_VisualizaClick(TObject*) {}

void TF_Print_Form5::B_ImprimeClick(TObject*) {}

void TF_Print_Form5::B_SairClick(TObject*) { Close(); }

