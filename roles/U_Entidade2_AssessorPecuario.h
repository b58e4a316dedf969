#pragma once
// The party's livestock-adviser role screen (ZELOR_PEC.ASSESSOR_PECUARIO).
#include "roles/U_Entidade2_Papel.h"

class TF_Entidade2_AssessorPecuario : public TF_Entidade2_Papel {
 public:
  explicit TF_Entidade2_AssessorPecuario(TComponent* owner);
};
