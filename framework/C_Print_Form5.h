#pragma once
// The report-option dialog of the second generation: preview, print, export,
// send and close, the same guard over preview and print as the first
// generation's, and the slots descendants fill for their exports.
#include <string>

#include "framework/C_Base.h"
#include "platform/db/DBTables.h"
#include "platform/print/Export.h"
#include "platform/print/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormRules.h"
#include "platform/ui/Translation.h"

class TF_Print_Form5 : public TForm, public TBarraPadrao {
 public:
  explicit TF_Print_Form5(TComponent* owner);

  TPrintDialog* PrintDialog1;
  TSpeedButton* B_Sair;
  TSpeedButton* B_Imprime;
  TSpeedButton* B_Visualiza;
  TSpeedButton* B_Envia;
  TSpeedButton* B_Exportar;
  TToolButton* ToolButton1;
  TsiLang* siLang_F_Print_Form5;
  // The spreadsheet writer's settings: first sheet "Relatório", typed cells.
  print::XlsxOptions XLS;

  TQuery* MainTable = nullptr;
  print::report::TBandedReport* ppRelatorio = nullptr;
  int QuantidadeColunas = 0;
  int forma_exportar = 0;
  std::string caminho;

  virtual void FormCreate(TObject* Sender);
  virtual void FormShow(TObject* Sender);
  // The Enter rule; a memo keeps Enter.
  virtual void FormKeyPress(TObject* Sender, char16_t& Key);
  virtual void B_VisualizaClick(TObject* Sender);
  virtual void B_ImprimeClick(TObject* Sender);
  virtual void B_SairClick(TObject* Sender);

  // The report in the preview window, released afterwards.
  void Preview(TObject* Sender, print::report::TBandedReport* Report);
  // The query's rows into a spreadsheet by field type (digits of a text
  // field stay text): first NumeroTotalColunas fields (0: all), after the
  // overwrite question.
  void exportar_excel(TQuery* Q_Registro, const std::string& caminho, int NumeroTotalColunas);
  // The same, overwriting silently, then offers to open it.
  void exportar_excel2(TQuery* Q_Registro, const std::string& caminho);
  void exportar_pdf(print::report::TBandedReport* ppRelatorio, const std::string& caminho);
  void exportar_relatorio(TQuery* Q_Registro, print::report::TBandedReport* ppRelatorio, int NumeroTotalColunas);
  // Opens the file with the system's program for it; a warning when none.
  static void AbrePlanilha(const std::string& caminho);

 private:
  // The descendant's preview and print handlers, run one at a time.
  ui::GuardedClicks BotoesProtegidos;
  // False when the file exists and the user keeps it.
  bool PodeGravar(const std::string& caminho);
};

extern TF_Print_Form5* F_Print_Form5;
