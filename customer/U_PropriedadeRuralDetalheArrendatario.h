#pragma once
// One lease contract of a rural property, over the property dialog's Q_Arrendatario.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"

class TF_PropriedadeRuralDetalheArrendatario : public TF_DetailGrid5 {
 public:
  explicit TF_PropriedadeRuralDetalheArrendatario(TComponent* owner);

  TDBEdit* dbeValidade;

  void FormShow(TObject* Sender) override;
};
