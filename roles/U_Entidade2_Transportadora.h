#pragma once
// The party's carrier role screen (ZELOR_VEN.TRANSPORTADORA).
#include "roles/U_Entidade2_Papel.h"

class TF_Entidade2_Transportadora : public TF_Entidade2_Papel {
 public:
  explicit TF_Entidade2_Transportadora(TComponent* owner);
};
