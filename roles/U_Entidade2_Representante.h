#pragma once
// The party's sales-agent role screen (ZELOR_FIN.REPRESENTANTE).
#include "roles/U_Entidade2_Papel.h"

class TF_Entidade2_Representante : public TF_Entidade2_Papel {
 public:
  explicit TF_Entidade2_Representante(TComponent* owner);
};
