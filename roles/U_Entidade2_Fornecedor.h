#pragma once
// The party's supplier role screen (ZELOR_MAT.FORNECEDOR).
#include "roles/U_Entidade2_Papel.h"

class TF_Entidade2_Fornecedor : public TF_Entidade2_Papel {
 public:
  explicit TF_Entidade2_Fornecedor(TComponent* owner);
};
