#pragma once
// The plain screen of the first generation: "&Sair" on the tool bar, Esc
// through the form's menu, and the Enter rule (a memo does not keep Enter).
#include "framework/C_Global_Form.h"
#include "platform/ui/Menus.h"

class TF_Single_Form : public TF_Global_Form {
 public:
  explicit TF_Single_Form(TComponent* owner);

  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;

  void B_SairClick(TObject* Sender) override;
  // Clicks B_Sair, so that Esc runs whatever handler B_Sair has.
  virtual void Sair1Click(TObject* Sender);
  virtual void FormCreate(TObject* Sender);
  virtual void FormShow(TObject* Sender);
  virtual void FormDestroy(TObject* Sender);
  virtual void FormKeyPress(TObject* Sender, char16_t& Key);
};
