#pragma once
// One collection species of the customer open in the registry, over the
// registry's Q_Especie_Cobranca. Its save applies into the registry's open
// transaction and commits nothing.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"

class TF_Entidade2_Cliente_Detalhe_Especie_Cobranca : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Detalhe_Especie_Cobranca(TComponent* owner);

  TDBEdit* dbeEspecie;
  TSpeedButton* b_especie;
  TDBEdit* dbeDescricao;
  TDBEdit* dbeTipo;
  TDBCheckBox* dbcPadrao;

  void FormShow(TObject* Sender) override;
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void Grava() override;
  void B_GravaClick(TObject* Sender) override;
  void B_SairClick(TObject* Sender) override;
  void dbeEspecieExit(TObject* Sender);
};
