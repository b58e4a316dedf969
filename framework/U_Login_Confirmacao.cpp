/*
 * Checks a user name and password by trying to connect with them. B_OKClick copies the settings of
 * the "Data_Base" connection to Database_Login, puts in the typed name and password and opens it;
 * whether that connects is the answer. The caller reads it from conectou and current_user after
 * the dialog closes, and FormClose drops the extra connection. permiteClienteDevRomaneio is a
 * separate question, asked on "Data_Base" about the name in the edit.
 */
#include "framework/U_Login_Confirmacao.h"

#include "framework/U_LibraryDB.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

TF_Login_Confirmacao* F_Login_Confirmacao = nullptr;

TF_Login_Confirmacao::TF_Login_Confirmacao(TComponent* owner) : TFilter(owner) {
  SetCaption("Login");
  Image1 = make<TImage>("Image1");
  Label1 = make<TLabel>("Label1").Caption("Digite o nome do usuário e a senha");
  Label2 = make<TLabel>("Label2").Caption("Usuário");
  Label3 = make<TLabel>("Label3").Caption("Senha");
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  Ok1 = make<TMenuItem>("Ok1").Menu(PopupMenu1).Caption("Ok").ShortCut(VK_RETURN);
  Cancel1 = make<TMenuItem>("Cancel1").Menu(PopupMenu1).Caption("Cancel").ShortCut(VK_ESCAPE)
                .OnClick(this, &TF_Login_Confirmacao::BitBtn2Click);
  Usuario = make<TEdit>("Usuario").CharCase(ecUpperCase).TabStop(true)
                .OnExit(this, &TF_Login_Confirmacao::UsuarioExit);
  Usuario->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { UsuarioKeyDown(s, k, sh); };
  // The password is lower-cased as typed.
  Senha = make<TEdit>("Senha").CharCase(ecLowerCase).PasswordChar('*').TabStop(true);
  Senha->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { SenhaKeyDown(s, k, sh); };
  Query1 = make<TQuery>("Query1");
  Query1->DatabaseName = "Data_Base";
  Query1->SQL().SetText("SELECT /*PRG #4760*/ * FROM DUAL");
  Database_Login = make<TDatabase>("Database_Login");
  Database_Login->AliasName = "Data_Base";
  Database_Login->DatabaseName = "Database_Senha";
  Database_Login->HandleShared = true;
  // The name and password come from Params, which B_OKClick fills, so the connection must not ask
  // for them itself.
  Database_Login->LoginPrompt = false;
  Database_Login->SessionName = "Default";
  OnActivate = ui::Bind(this, &TF_Login_Confirmacao::FormActivate);
  OnShow = ui::Bind(this, &TF_Login_Confirmacao::FormShow);
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// Each activation puts the session's user back in the edit, replacing a name typed before.
void TF_Login_Confirmacao::FormActivate(TObject*) { Usuario->SetText(UsuarioBanco()); }

void TF_Login_Confirmacao::FormShow(TObject*) { Query1->Open(); }

void TF_Login_Confirmacao::FormClose(TObject*, TCloseAction&) { Database_Login->Close(); }

void TF_Login_Confirmacao::UsuarioExit(TObject*) { Usuario->SetText(AnsiUpperCase(Usuario->Text())); }

void TF_Login_Confirmacao::UsuarioKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_ESCAPE) B_CancelaClick(B_Cancela);
}

void TF_Login_Confirmacao::SenhaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_RETURN) B_OKClick(B_OK);
  else if (Key == VK_ESCAPE) B_CancelaClick(B_Cancela);
}

void TF_Login_Confirmacao::FormKeyPress(TObject*, char16_t&) {}

void TF_Login_Confirmacao::B_OKClick(TObject*) {
  try {
    Query1->Open();
    // Closed first so that a connection left from an earlier attempt cannot pass for a success of
    // this one.
    Database_Login->Close();
    TDatabase* biblioteca = TDatabase::Find("Data_Base");
    // Must come before the SetValue calls: Assign also brings the main connection's own entries,
    // which the typed name and password then replace.
    if (biblioteca) Database_Login->Params.Assign(biblioteca->Params);
    else Database_Login->Params.Clear();
    Database_Login->Params.SetValue("SERVER NAME", biblioteca ? biblioteca->Params.Values("SERVER NAME") : "");
    Database_Login->Params.SetValue("USER NAME", Usuario->Text());
    Database_Login->Params.SetValue("PASSWORD", Senha->Text());
    Database_Login->Open();
  } catch (...) {
    // Every failure of the proof ends in the same message below.
  }
  // The typed password stays in Params only for that one Open.
  Database_Login->Params.SetValue("PASSWORD", "");
  // Open either connects or raises into the catch above, so this state is the whole result.
  // current_user changes on success alone.
  if (Database_Login->Connected()) {
    current_user = Usuario->Text();
    conectou = true;
    Close();
    return;
  }
  conectou = false;
  MessageDlg("Senha e usuário não combinam !", mtError, Buttons({mbOK}));
  if (Senha->CanFocus()) Senha->SetFocus();
}

// conectou is cleared after the inherited handler, so a cancel ends as not connected whatever that
// handler did.
void TF_Login_Confirmacao::B_CancelaClick(TObject* Sender) {
  TFilter::B_CancelaClick(Sender);
  conectou = false;
  Close();
}

void TF_Login_Confirmacao::BitBtn2Click(TObject*) {
  conectou = false;
  Close();
}

bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("SELECT PERMITE_CLIENTE_DEV_ROMANEIO\n  FROM ZELOR_RH.FUNCIONARIO\n WHERE USERNAME = :USUARIO");
  q.ParamByName("USUARIO").SetAsString(Usuario->Text());
  q.Open();
  // No row, a null or a value other than 1 means no permission.
  const bool permite = !q.IsEmpty() && !q.Fields()[0].IsNull() && q.Fields()[0].AsInteger() == 1;
  q.Close();
  return permite;
}
