#pragma once
// The export dialog of the report base: a path, a format (Excel or PDF) and Save.
#include "platform/db/DB.h"
#include "platform/print/Report.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_Consult_FormXE.h"

class TF_Print_FormXE;

class TF_RelatorioExportarXE : public TCF_Consult_FormXE {
 public:
  explicit TF_RelatorioExportarXE(TComponent* owner);
  TLabel* LabelCaminho;
  TEdit* edtCaminho;
  TSpeedButton* btnArquivo;
  TSaveDialog* SaveDialog1;
  TComboBox* cbFormato;
  TSpeedButton* btnSalvar;

  print::report::TBandedReport* Relatorio = nullptr;
  TDataSet* Consulta = nullptr;
  TF_Print_FormXE* Dono = nullptr;

  void btnArquivoClick(TObject* Sender);
  void btnSalvarClick(TObject* Sender);
};
