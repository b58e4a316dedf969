#pragma once
// Earlier versions of the invoice additional-data text; one chosen goes back
// into the editor's memo (saved only when the editor saves).
#include "platform/ui/cxGrid.h"
#include "sales_parameters/C_DetailGridXE.h"

class TF_ParametrosVendaDetalheHistoricoDadosAdicionais : public TCF_DetailGridXE {
 public:
  explicit TF_ParametrosVendaDetalheHistoricoDadosAdicionais(TComponent* owner);
  TFDQuery* Q_historico;
  TDataSource* DS_historico;
  TcxGrid* cxGridHistorico;
  TcxGridDBTableView* cxGridHistoricoDBTV;

  void B_GravaClick(TObject* Sender) override;
  void cxGridHistoricoDBTVDblClick(TObject* Sender);
};
