/*
 * Charts a product data set as horizontal bars and holds the print routine shared by both chart
 * forms. The constructor fixes the field names and Mostra supplies the data later, so the data set
 * must carry QUANTIDADE and DESCRICAO_GRAFICO.
 */
#include "customer/U_Grafico_Produto.h"

void ImprimeGrafico(TPrintDialog* dialogo, TDBChart* grafico) {
  // Adds page numbers to the options already set; cancelling the dialog prints nothing.
  dialogo->SetOptions(dialogo->Options() | poPageNums);
  if (dialogo->Execute()) grafico->Print();
}

TF_Grafico_Produto::TF_Grafico_Produto(TComponent* owner) : TF_Single_Form(owner) {
  SetCaption("Gráfico Produto");
  SetWindowState(wsMaximized);
  DBChart1 = make<TDBChart>("DBChart1").Align(alClient);
  DBChart1->LeftAxisTitle = "Produtos";
  DBChart1->Foot = "Quantidades";
  DBChart1->LegendVisible = false;
  DBChart1->View3D = false;
  Series1 = DBChart1->AddSeries<THorizBarSeries>();
  Series1->YValuesField = "QUANTIDADE";
  Series1->XLabelsSource = "DESCRICAO_GRAFICO";
  Series1->Style.colorEachPoint = true;
  Series1->Style.marksVisible = true;
  Series1->Style.order = print::chart::Order::Ascending;
  B_Imprime = BotaoBarra("B_Imprime", "&Imprime", "Imprime o relatório").OnClick(this, &TF_Grafico_Produto::B_ImprimeClick);
  PrintDialog1 = make<TPrintDialog>("PrintDialog1");
}

void TF_Grafico_Produto::B_ImprimeClick(TObject*) { ImprimeGrafico(PrintDialog1, DBChart1); }

void TF_Grafico_Produto::Mostra(TDataSet* produtos) {
  // The source must be set before RefreshData reads it.
  Series1->DataSource = produtos;
  DBChart1->RefreshData();
  ShowModal();
}
