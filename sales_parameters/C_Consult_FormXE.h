#pragma once
// Consultation screen: a print button the descendant handles.
#include "sales_parameters/C_Single_FormXE.h"

class TCF_Consult_FormXE : public TCF_Single_FormXE {
 public:
  explicit TCF_Consult_FormXE(TComponent* owner);

  TSpeedButton* B_Imprime;
};
