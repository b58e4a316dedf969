#pragma once
// Agent permissions: created and freed with the editor; nothing opens it.
#include "sales_parameters/C_DetailGridXE.h"

class TF_ParametrosVendaDetalheAgente : public TCF_DetailGridXE {
 public:
  explicit TF_ParametrosVendaDetalheAgente(TComponent* owner);
};
