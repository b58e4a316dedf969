#pragma once
// One dependant of the customer open in the registry, over the registry's
// Q_Dependentes.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"

class TF_Entidade2_Cliente_Dependente : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Dependente(TComponent* owner);

  TDBEdit* dbeNome;
  TDBEdit* dbeDataNascimento;
  TDBEdit* dbeRG;
  TDBEdit* dbeCPF;
  TDBRadioGroup* dbrgSexo;
  TDBComboBox* dbcGrauParentesco;
  TDBRadioGroup* dbrgInativo;

  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void B_SairClick(TObject* Sender) override;
  void dbeCPFExit(TObject* Sender);
};
