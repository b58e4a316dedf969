/*
 * Declares the export dialog, which receives its data through public pointers and keeps a private
 * exporter.
 */
#pragma once
// The export dialog: the format (spreadsheet or PDF) and the target file.
#include "framework/C_Consult_Form5.h"
#include "platform/db/DBTables.h"
#include "platform/print/Report.h"
#include "platform/ui/Dialogs.h"

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
 public:
  explicit TF_RelatorioExportar(TComponent* owner);

  TComboBox* cxComboFormaExportar;
  TSaveDialog* SaveDialog1;
  TEdit* caminho;
  TButton* b_arquivo;
  TLabel* Label11;
  TLabel* Label1;

  // This pointer and ppRelatorio start null and are not freed by this form; the chosen format
  // decides which of them is used.
  TQuery* Q_Registro = nullptr;
  print::report::TBandedReport* ppRelatorio = nullptr;
  int NumeroTotalColunas = 0;

  void FormCreate(TObject* Sender) override;
  void FormDestroy(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void b_arquivoClick(TObject* Sender);
  void B_LocalizaClick(TObject* Sender) override;

 private:
  // Owned here: created in FormCreate and deleted in FormDestroy.
  TF_Print_Form5* exportador_ = nullptr;
};

extern TF_RelatorioExportar* F_RelatorioExportar;
