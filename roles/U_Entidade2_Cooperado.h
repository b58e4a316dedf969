#pragma once
// The party's cooperative-member role screen (ZELOR_COOP.COOPERADO).
#include "roles/U_Entidade2_Papel.h"

class TF_Entidade2_Cooperado : public TF_Entidade2_Papel {
 public:
  explicit TF_Entidade2_Cooperado(TComponent* owner);
};
