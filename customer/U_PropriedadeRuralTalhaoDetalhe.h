#pragma once
// One field plot of a rural property with its previous and current crop and
// variety, over the property dialog's Q_Talhao.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"

class TF_PropriedadeRuralTalhaoDetalhe : public TF_DetailGrid5 {
 public:
  explicit TF_PropriedadeRuralTalhaoDetalhe(TComponent* owner);

  TDBEdit* dbeNome;
  TDBEdit* dbeArea;
  TDBEdit* dbeUnidadeArea;
  TDBEdit* dbeCoordenada;
  TDBEdit* dbeCulturaAnterior;
  TDBEdit* dbeCulturaAtual;
  TDBEdit* dbeVariedadeAnterior;
  TDBEdit* dbeVariedadeAtual;

  void FormShow(TObject* Sender) override;
};
