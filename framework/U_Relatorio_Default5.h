#pragma once
// The second-generation banded base report page: the page of
// TF_Relatorio_Default printed also when empty, titled "Visualização", with
// its header line named QRShape2 and a footer line ShapeRodape.
#include "framework/U_Relatorio_Default.h"

class TF_Relatorio_Default5 : public TF_Relatorio_Default {
 public:
  explicit TF_Relatorio_Default5(TComponent* owner);
  const char* ClassName() const override { return "TF_Relatorio_Default5"; }
  // This generation's names for the two lines of the page.
  TQRShape* QRShape2;
  TQRShape* ShapeRodape;
  void QuickRepBeforePrint(TObject* Sender);
  void QRBand2BeforePrint(TObject* Sender);
};
