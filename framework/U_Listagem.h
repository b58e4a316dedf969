#pragma once
// The listing page of first-generation list screens: one column header and
// one data field per visible grid column, turned to landscape when the
// columns do not fit a portrait page.
#include "framework/U_Relatorio_Default.h"
#include "platform/ui/DBGrids.h"

class TF_Listagem : public TF_Relatorio_Default {
 public:
  explicit TF_Listagem(TComponent* owner);
  const char* ClassName() const override { return "TF_Listagem"; }
  TQRBand* ColumnHeaderBand1;
  TQRBand* DetailBand1;
  void CriaRelatorio(TDBGrid* Grid);
};

extern TF_Listagem* F_Listagem;
