/*
 * Adds the consultation buttons after a divider, with legend and chart hidden until a descendant
 * shows them; no click handlers are bound here.
 */
#include "framework/C_Consult_Form.h"

TF_Consult_Form::TF_Consult_Form(TComponent* owner) : TF_Single_Form(owner) {
  ToolButton1 = DivisorBarra("ToolButton1");
  b_legenda = BotaoBarra("b_legenda", "&Legenda").Visible(false);
  b_grafico = BotaoBarra("b_grafico", "&Gráfico", "Exibe gráfico").Visible(false);
  b_detalhe = BotaoBarra("b_detalhe", "&Detalhes", "Exibe detalhes");
  b_imprime = BotaoBarra("b_imprime", "&Imprime", "Imprime os dados");
  PrintDialog1 = make<TPrintDialog>("PrintDialog1");
}
