#include "sales_parameters/C_Print_FormXE.h"

#include "platform/ui/FormRules.h"

TF_Print_FormXE::TF_Print_FormXE(TComponent* owner) : TCF_Global_FormXE(owner) {
  SetCaption("Relatorio");
  PrintDialog1 = make<TPrintDialog>("PrintDialog1").Options(poPageNums);
  B_Visualiza = BotaoBarra("B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo");
  B_Imprime = BotaoBarra("B_Imprime", "&Imprime", "Imprimir o relatório");
  B_Exportar = BotaoBarra("B_Exportar", "E&xportar", "Exportar");
  B_Exportar->SetVisible(false);
  B_Envia = BotaoBarra("B_Envia", "&Envia", "Enviar E-mail");
  B_Envia->SetVisible(false);
  ToolButton1 = make<TToolButton>("ToolButton1").Parent(ToolBar1).Style(tbsDivider);
  B_Sair = BotaoBarra("B_Sair", "&Sair", "Fechar a janela");
  B_Sair->OnClick = ui::Bind(this, &TF_Print_FormXE::B_SairClick);
  // The descendant's handlers run under the guard.
  B_Visualiza->OnClick = [this](TObject*) {
    ui::RunGuarded(*this, BotaoClicado, [this](TObject* s) { B_VisualizaClick(s); }, B_Visualiza);
  };
  B_Imprime->OnClick = [this](TObject*) {
    ui::RunGuarded(*this, BotaoClicado, [this](TObject* s) { B_ImprimeClick(s); }, B_Imprime);
  };
  OnCreate = ui::Bind(this, &TF_Print_FormXE::FormCreate);
  OnShow = ui::Bind(this, &TF_Print_FormXE::FormShow);
}

void TF_Print_FormXE::FormCreate(TObject*) { BotaoClicado = false; }
void TF_Print_FormXE::FormShow(TObject*) {}
void TF_Print_FormXE::FormKeyPress(TObject*, char16_t& Key) {
  ui::ApplyEnterRule(*this, Key, {.memoKeepsEnter = true});
}
void TF_Print_FormXE::B_VisualizaClick(TObject*) {}
void TF_Print_FormXE::B_ImprimeClick(TObject*) {}
void TF_Print_FormXE::B_SairClick(TObject*) { Close(); }
