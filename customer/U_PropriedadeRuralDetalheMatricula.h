#pragma once
// One land registration of a rural property, over the property dialog's Q_Matricula.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"

class TF_PropriedadeRuralDetalheMatricula : public TF_DetailGrid5 {
 public:
  explicit TF_PropriedadeRuralDetalheMatricula(TComponent* owner);

  TDBEdit* dbeNumero;

  void FormShow(TObject* Sender) override;
};
