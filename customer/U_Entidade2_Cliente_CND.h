#pragma once
// One clearance certificate of debts of the customer open in the registry,
// over the registry's qryCND.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"

class TF_Entidade2_Cliente_CND : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_Cliente_CND(TComponent* owner);

  TDBEdit* dbeCodigo;
  TDBEdit* dbeNumero;
  TDBEdit* dbeProtocolo;
  TDBEdit* dbeDataValidade;

  void FormShow(TObject* Sender) override;
};
