#pragma once
// The second-generation listing page: every column of a data grid or of a
// grid-pack view (hidden ones included), numbers and (for views) texts and
// dates right-aligned, turned to landscape when the columns do not fit.
#include "framework/U_Relatorio_Default5.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/cxGrid.h"

class TF_Listagem5 : public TF_Relatorio_Default5 {
 public:
  explicit TF_Listagem5(TComponent* owner);
  const char* ClassName() const override { return "TF_Listagem5"; }
  TQRBand* DetailBand1;
  TQRBand* ColumnHeaderBand1;
  void CriaRelatorio(TDBGrid* Grid);
  void CriaRelatorio(TcxGridDBTableView* cxGridTV);
  void CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV);

 private:
  // One column: a header label and a data text; false when it does not fit.
  void Coluna(const std::string& titulo, const std::string& campo, int largura, TAlignment alinhamento);
};

extern TF_Listagem5* F_Listagem5;
