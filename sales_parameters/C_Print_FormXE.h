#pragma once
// Report dialog: preview and print under one guard (a second click while one
// runs is refused), hidden export and send buttons, and close.
#include <string>

#include "platform/db/DB.h"
#include "platform/print/Report.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_Global_FormXE.h"

class TF_Print_FormXE : public TCF_Global_FormXE {
 public:
  explicit TF_Print_FormXE(TComponent* owner);

  TPrintDialog* PrintDialog1;
  TSpeedButton* B_Visualiza;
  TSpeedButton* B_Imprime;
  TSpeedButton* B_Exportar;
  TSpeedButton* B_Envia;
  TToolButton* ToolButton1;
  TSpeedButton* B_Sair;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormKeyPress(TObject* Sender, char16_t& Key) override;
  virtual void B_VisualizaClick(TObject* Sender);
  virtual void B_ImprimeClick(TObject* Sender);
  void B_SairClick(TObject* Sender);

  // The report as a PDF file at the path (an existing file only when the user agrees).
  void exportar_pdf(print::report::TBandedReport& Relatorio, const std::string& Caminho);
  // The query's rows as a spreadsheet (sheet "Relatório") at the path.
  void exportar_excel2(TDataSet& Consulta, const std::string& Caminho);
  // The export dialog over a report and its query.
  void ExportarRelatorio(print::report::TBandedReport* Relatorio, TDataSet* Consulta);

 private:
  bool BotaoClicado = false;
};
