#pragma once
// The report-option dialog of the second generation: preview, print, export,
// send and close, the same guard over preview and print as the first
// generation's, and the slots descendants fill for their exports.
#include <string>

#include "framework/C_Base.h"
#include "platform/db/DBTables.h"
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

  TQuery* MainTable = nullptr;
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

 private:
  // The descendant's preview and print handlers, run one at a time.
  ui::GuardedClicks BotoesProtegidos;
};
