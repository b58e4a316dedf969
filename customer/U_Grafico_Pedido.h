#pragma once
// The monthly billing of the credit detail's customers as a line chart.
#include "framework/C_Form.h"
#include "platform/db/DBTables.h"
#include "platform/print/DBChart.h"
#include "platform/ui/Dialogs.h"

class TF_Grafico_Pedido : public TF_Single_Form {
 public:
  explicit TF_Grafico_Pedido(TComponent* owner);

  TQuery* QueryGrafico;
  TDBChart* DBChart1;
  TLineSeries* Series1;
  TSpeedButton* B_Imprime;
  TPrintDialog* PrintDialog1;

  void B_ImprimeClick(TObject* Sender);
  // Fills the chart from the opened query and shows it modally.
  void Mostra();
};
