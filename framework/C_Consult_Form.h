#pragma once
// The consultation screen of the first generation: buttons only, no behaviour.
#include "framework/C_Form.h"
#include "platform/ui/Dialogs.h"

class TF_Consult_Form : public TF_Single_Form {
 public:
  explicit TF_Consult_Form(TComponent* owner);

  TToolButton* ToolButton1;
  TSpeedButton* b_legenda;
  TSpeedButton* b_grafico;
  TSpeedButton* b_detalhe;
  TSpeedButton* b_imprime;
  TPrintDialog* PrintDialog1;
};
