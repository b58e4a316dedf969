#pragma once
// The party's employee role screen (ZELOR_RH.FUNCIONARIO, TIPO 'PR').
#include "roles/U_Entidade2_Papel.h"

class TF_Entidade2_Funcionario : public TF_Entidade2_Papel {
 public:
  explicit TF_Entidade2_Funcionario(TComponent* owner);
};
