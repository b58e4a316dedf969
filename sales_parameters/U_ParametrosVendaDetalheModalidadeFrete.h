#pragma once
// One freight mode of the NF-e, a row of the editor's freight-mode list. Its
// texts come from its translation component, in its one language.
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Translation.h"
#include "sales_parameters/C_DetailGridXE.h"

class TF_ParametrosVendaDetalheModalidadeFrete : public TCF_DetailGridXE {
 public:
  explicit TF_ParametrosVendaDetalheModalidadeFrete(TComponent* owner);
  TsiLang* siLang1;
  TLabel* Label1;
  TDBEdit* DBEdit18;
  TLabel* Label2;
  TDBEdit* DBEdit1;
  TDBRadioGroup* cxDBRadioGroup1;
};
