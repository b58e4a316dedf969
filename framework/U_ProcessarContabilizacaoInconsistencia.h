/*
 * Declares the form that owns the query, its grid and the report built over the same rows.
 */
#pragma once
// The accounting inconsistencies that the failed action recorded, listed for
// the user, with their report.
#include <memory>
#include <string>

#include "framework/C_Form5.h"
#include "platform/db/DBTables.h"
#include "platform/print/DataSetRows.h"
#include "platform/print/Report.h"
#include "platform/ui/cxGrid.h"

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(TComponent* owner);

  TDataSource* DS_Inconsistencia;
  TQuery* Q_Inconsistencia;
  TToolButton* ToolButton1;
  TSpeedButton* B_Imprime;
  print::report::TBandedReport Relatorio;
  std::unique_ptr<print::DataSetRows> Q_Relatorio;  // the report's rows
  TcxGrid* cxGrid1;
  TcxGridDBTableView* cxGrid1DBTableView1;
  std::string sEmpresaContabil;
  // Kept as members because they are filled in FormCreate and read later, each time the page
  // header prints.
  std::string sPeriodoContabil;

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  // Straight to the printer.
  void B_ImprimeClick(TObject* Sender);
  void RelatorioBeforePrint();

 private:
  void MontaRelatorio();
  // Not owned: they point into the elements of the page header band and are set just before it
  // prints, so they should not be relied on outside that event.
  print::report::Element* LabelEmpresa = nullptr;
  print::report::Element* LabelPeriodo = nullptr;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
