#pragma once
// The quantities of each product the credit detail's customers ordered, as
// horizontal bars.
#include "framework/C_Form.h"
#include "platform/db/DBTables.h"
#include "platform/print/DBChart.h"
#include "platform/ui/Dialogs.h"

class TF_Grafico_Produto : public TF_Single_Form {
 public:
  explicit TF_Grafico_Produto(TComponent* owner);

  TDBChart* DBChart1;
  THorizBarSeries* Series1;
  TSpeedButton* B_Imprime;
  TPrintDialog* PrintDialog1;

  void B_ImprimeClick(TObject* Sender);
  // Charts the products data set (quantity per product) and shows it modally.
  void Mostra(TDataSet* produtos);
};

// Both charts: the print dialog with page numbers, then the chart in landscape.
void ImprimeGrafico(TPrintDialog* dialogo, TDBChart* grafico);
