#pragma once
// The party's contract-worker role screen (ZELOR_RH.FUNCIONARIO, TIPO 'TR').
#include "roles/U_Entidade2_Papel.h"

class TF_Entidade2_Terceiro : public TF_Entidade2_Papel {
 public:
  explicit TF_Entidade2_Terceiro(TComponent* owner);
};
