#pragma once
// The error form: every exception of a screen's event that nobody handled
// comes here through the application's hook. The database turns the technical
// message into the text the user sees; the technical text stays for the
// clipboard. Messages of the accounting integration ("CTB_ONLINE") show the
// inconsistencies it recorded instead.
#include <exception>
#include <string>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Erro : public TForm {
 public:
  explicit TF_Erro(TComponent* owner);

  TImage* Image1;
  TSpeedButton* SpeedButton1;
  TImage* Image2;
  TMemo* Memo1;
  TPopupMenu* PopupMenu1;
  TMenuItem* Copiarinformaestcnicas1;
  TMenuItem* Fechar1;

  // The application's exception handler. Errors of the database here propagate.
  void Translate(TObject* Sender, const std::exception& E);
  void SpeedButton1Click(TObject* Sender);
  void Copiarinformaestcnicas1Click(TObject* Sender);

 private:
  void MostraInconsistencias();
  std::string sMensagemTecnica;
};

extern TF_Erro* F_Erro;
