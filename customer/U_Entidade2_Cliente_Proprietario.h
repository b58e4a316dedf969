#pragma once
// One owner (partner) of the customer open in the registry, edited over the
// registry's Q_Entidade2_Proprietario; the registry checks the row at post.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"

class TF_Entidade2_Cliente_Proprietario : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Proprietario(TComponent* owner);

  TDBEdit* dbeNome;
  TDBEdit* dbeCPF;
  TDBEdit* dbePercentual;
  TDBEdit* dbeDataEntrada;
  // The percentage as last typed.
  double percentual = 0;

  void FormShow(TObject* Sender) override;
};
