#pragma once
// One crop planted on a rural property in a season, over the property
// dialog's Q_CulturaSafra.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"

class TF_PropriedadeRuralCulturaDetalhe : public TF_DetailGrid5 {
 public:
  explicit TF_PropriedadeRuralCulturaDetalhe(TComponent* owner);

  TDBEdit* dbeCultura;
  TDBEdit* dbeVariedade;
  TDBEdit* dbeAreaPlantio;
  TDBEdit* dbeUnidadePlantio;
  TDBEdit* dbeProdutividade;
  TDBEdit* dbeUnidadeProdutividade;
  TDBRadioGroup* rgPeriodo;

  void FormShow(TObject* Sender) override;
};
