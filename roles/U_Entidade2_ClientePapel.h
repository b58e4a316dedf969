#pragma once
// The party's customer role, until the customer registry screen takes its place (ZELOR_FIN.CLIENTE).
#include "roles/U_Entidade2_Papel.h"

class TF_Entidade2_ClientePapel : public TF_Entidade2_Papel {
 public:
  explicit TF_Entidade2_ClientePapel(TComponent* owner);
};
