/*
 * Builds the page on the base report's own two lines, then routes BeforePrint through both
 * handlers to the base's handler.
 */
#include "framework/U_Relatorio_Default5.h"

TF_Relatorio_Default5::TF_Relatorio_Default5(TComponent* owner) : TF_Relatorio_Default(owner) {
  SetName("F_Relatorio_Default5");
  PrintIfEmpty = true;
  ReportTitle = "Visualização";
  QRLabel1->Font.name = "Arial";
  QRLabel1->Font.size = 14;
  QRLabel4->Caption = " ZELOR - Sistemas Corporativos";
  // The unqualified QRShape2 is this class's field and hides the base's, which only the qualified
  // name reaches.
  QRShape2 = QRShape1;
  ShapeRodape = TF_Relatorio_Default::QRShape2;
  ShapeRodape->SetName("ShapeRodape");
  QRShape2->SetName("QRShape2");
  BeforePrint = [this](TObject* s) {
    QuickRepBeforePrint(s);
    QRBand2BeforePrint(s);
  };
}

void TF_Relatorio_Default5::QuickRepBeforePrint(TObject* Sender) { F_Relatorio_DefaultBeforePrint(Sender); }
void TF_Relatorio_Default5::QRBand2BeforePrint(TObject* Sender) { F_Relatorio_DefaultBeforePrint(Sender); }
