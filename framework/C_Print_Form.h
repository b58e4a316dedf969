#pragma once
// The report-option dialog of the first generation: preview, print, close.
// Descendants supply B_VisualizaClick and B_ImprimeClick (by overriding them or
// by binding the buttons in their constructor); at creation the base puts its
// guard in front of whatever the buttons were bound to.
#include "framework/C_Base.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormRules.h"
#include "platform/ui/Menus.h"

class TF_Print_Form : public TForm, public TBarraPadrao {
 public:
  explicit TF_Print_Form(TComponent* owner);

  TSpeedButton* B_Visualiza;
  TSpeedButton* B_Imprime;
  TToolButton* ToolButton7;
  TSpeedButton* B_Sair;
  TPrintDialog* PrintDialog1;
  TPopupMenu* PopupMenu1;
  TMenuItem* Visualiza1;
  TMenuItem* Imprime1;
  TMenuItem* N1;
  TMenuItem* Sair1;

  virtual void FormCreate(TObject* Sender);
  // Enables the print and preview buttons as the print right allows.
  virtual void FormShow(TObject* Sender);
  virtual void FormKeyPress(TObject* Sender, char16_t& Key);
  virtual void B_VisualizaClick(TObject* Sender);
  virtual void B_ImprimeClick(TObject* Sender);
  virtual void B_SairClick(TObject* Sender);

 private:
  // The descendant's preview and print handlers, run one at a time.
  ui::GuardedClicks BotoesProtegidos;
};
