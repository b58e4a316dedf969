#pragma once
// Asks again for a database user name and password and proves them by
// opening a second, short-lived connection with them: the database checks the
// password against its stored hash; the dialog never compares or keeps it.
#include <string>

#include "framework/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Menus.h"

class TF_Login_Confirmacao : public TFilter {
 public:
  explicit TF_Login_Confirmacao(TComponent* owner);

  TImage* Image1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TPopupMenu* PopupMenu1;
  TMenuItem* Ok1;
  TMenuItem* Cancel1;
  TEdit* Usuario;
  TEdit* Senha;
  TQuery* Query1;
  TDatabase* Database_Login;

  bool conectou = false;
  std::string current_user;
  int codigo_user = 0;

  // Whether the employee of the user in `Usuario` may take returns of customers.
  bool permiteClienteDevRomaneio();

  void FormActivate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void UsuarioExit(TObject* Sender);
  void UsuarioKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void SenhaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char16_t& Key) override;
  void B_OKClick(TObject* Sender) override;
  void B_CancelaClick(TObject* Sender) override;
  void BitBtn2Click(TObject* Sender);
};

extern TF_Login_Confirmacao* F_Login_Confirmacao;
