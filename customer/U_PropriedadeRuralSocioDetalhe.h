#pragma once
// One partner of a rural property, over the property dialog's Q_Socios.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"

class TF_PropriedadeRuralSocioDetalhe : public TF_DetailGrid5 {
 public:
  explicit TF_PropriedadeRuralSocioDetalhe(TComponent* owner);

  TDBEdit* dbeNome;

  void FormShow(TObject* Sender) override;
};
