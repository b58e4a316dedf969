#pragma once
// Why a customer's credit limit changed, and until when it is in evaluation.
#include "framework/C_Form.h"
#include "platform/ui/Editors.h"
#include "platform/ui/StdCtrls.h"

class TF_Historico_Cliente_Detalhe_Motivo : public TF_Single_Form {
 public:
  explicit TF_Historico_Cliente_Detalhe_Motivo(TComponent* owner);

  TMemo* edtMotivo;
  TDateEdit* edtPrazoAvaliacao;
  TSpeedButton* B_Confirmar;

  void B_ConfirmarClick(TObject* Sender);
};
