#pragma once
// The plain screen of the second generation: "&Sair" on the tool bar, Esc
// through the form's menu, and the Enter rule (a memo keeps Enter).
#include "framework/C_Global_Form5.h"
#include "platform/ui/Menus.h"

class TF_Single_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Single_Form5(TComponent* owner);

  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;

  virtual void B_SairClick(TObject* Sender);
  // Clicks B_Sair, so that Esc runs whatever handler B_Sair has.
  virtual void Sair1Click(TObject* Sender);
  virtual void FormCreate(TObject* Sender);
  virtual void FormShow(TObject* Sender);
  virtual void FormDestroy(TObject* Sender);
  virtual void FormKeyPress(TObject* Sender, char16_t& Key);
};
