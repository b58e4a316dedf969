// The login confirmation proves a user's password through a second connection.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/tests/DataBase.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;
using ui::testing::ClickInto;
using ui::testing::Key;
using ui::testing::Type;

constexpr const char* kSenha = "segredo1";

// Fixture with two separate connections: base_ is the one the library already works on, and the
// form's Database_Login is the one that tries the typed password. MARIA exists both as a database
// user, which decides the login, and as an employee, whose row carries the right that
// permiteClienteDevRomaneio reads.
class LoginConfirmacao : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    db_.database->CreateUser("MARIA", kSenha);
    base_ = AdotaDataBase(db_.session.get());
    db_.session->Exec("insert into ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) values (1, 1, 'Maria', '1')");
    // USERNAME ties the employee to the database user. The last column is the right itself, set to
    // 1 here and taken away at the end of the cancel test.
    db_.session->Exec("insert into ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, "
                      "PERMITE_CLIENTE_DEV_ROMANEIO) values (1, 1, 'Maria', 'MARIA', 1)");
    f_.reset(ui::Create<TF_Login_Confirmacao>(nullptr));
  }
  // Types the user and the password as a user would, then presses Enter in the password.
  void Entra(TF_Login_Confirmacao& d, const std::string& usuario, const std::string& senha) {
    ui::testing::EnterText(d.Usuario, usuario);
    ui::testing::EnterText(d.Senha, senha);
    Key(VK_RETURN);
  }
  // Run after the dialog has closed. It searches the messages recorded by the test session and the
  // parameters of the login connection, both the PASSWORD entry and the whole text, so that a copy
  // under another name is found too.
  void NadaRevelado(ui::testing::Session& s) {
    for (const auto& m : s.Messages()) EXPECT_EQ(m.text.find(kSenha), std::string::npos) << m.text;
    EXPECT_EQ(f_->Database_Login->Params.Values("PASSWORD"), "");
    EXPECT_EQ(f_->Database_Login->Params.Text().find(kSenha), std::string::npos);
    // The library's own connection is the one it had.
    EXPECT_EQ(base_->Handle(), db_.session.get());
  }
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Login_Confirmacao> f_;
};

TEST_F(LoginConfirmacao, RightPasswordInCapitalsAndUserInLowerCase) {
  ui::testing::Session s;
  s.ExpectModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& d) {
    EXPECT_EQ(d.Usuario->Text(), "ZELOR_TESTE");  // the session's user on activation
    // Neither field matches the stored spelling: the user is in lower case and the password in
    // capitals. Both are accepted, and current_user comes back as "MARIA".
    Entra(d, "maria", "SEGREDO1");
  });
  f_->ShowModal();
  s.Verify();
  EXPECT_TRUE(f_->conectou);
  EXPECT_EQ(f_->current_user, "MARIA");
  EXPECT_FALSE(f_->Database_Login->Connected());  // closed with the dialog
  EXPECT_TRUE(f_->permiteClienteDevRomaneio());
  NadaRevelado(s);
}

TEST_F(LoginConfirmacao, WrongPasswordAndUnknownUserGetOneMessage) {
  ui::testing::Session s;
  s.ExpectModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& d) {
    // A wrong password, an unknown user with a password that is right for someone else, and an
    // empty password. All three get the same text, so the message doesn't tell which half was
    // wrong.
    for (auto [usuario, senha] : {std::pair{"MARIA", "errada"}, {"NINGUEM", kSenha}, {"MARIA", ""}}) {
      s.ExpectMessage(mtError, "Senha e usuário não combinam !", Buttons({mbOK}));
      ui::testing::EnterText(d.Usuario, usuario);
      ui::testing::EnterText(d.Senha, senha);
      Click(d.B_OK);
      // A refusal keeps the dialog open with the focus in the password, ready for another try in
      // the same run.
      EXPECT_FALSE(d.ModalRunEnded());
      EXPECT_FALSE(d.conectou);
      EXPECT_EQ(d.ActiveControl(), d.Senha);
    }
    // A second attempt starts again with the texts now typed.
    Entra(d, "MARIA", kSenha);
  });
  f_->ShowModal();
  s.Verify();
  EXPECT_TRUE(f_->conectou);
  NadaRevelado(s);
}

TEST_F(LoginConfirmacao, EveryCancelLeavesItUnproved) {
  enum Via { EscUsuario, EscSenha, Botao, Menu };
  for (Via via : {EscUsuario, EscSenha, Botao, Menu}) {
    ui::testing::Session s;
    // Set to true beforehand, so that a false at the end proves the dialog cleared it and isn't
    // just the initial value.
    f_->conectou = true;
    s.ExpectModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& d) {
      // The correct password is in the field each time, which leaves the cancel as the only reason
      // for the login not being confirmed.
      ui::testing::EnterText(d.Senha, kSenha);
      switch (via) {
        case EscUsuario: ClickInto(d.Usuario); Key(VK_ESCAPE); break;
        case EscSenha: ClickInto(d.Senha); Key(VK_ESCAPE); break;
        case Botao: Click(d.B_Cancela); break;
        case Menu:  // no control carries the menu: its item runs by itself
          d.Cancel1->Click();
          // The item was clicked directly and not through the input helpers, so the test steps the
          // modal loop itself before it asks whether the run has ended.
          Application->ModalStep();
          break;
      }
      EXPECT_TRUE(d.ModalRunEnded()) << via;
    });
    f_->ShowModal();
    s.Verify();
    EXPECT_FALSE(f_->conectou) << via;
    EXPECT_FALSE(f_->Database_Login->Connected());
  }
  // Without an employee row (or its right) the answer is no.
  db_.session->Exec("update ZELOR_RH.FUNCIONARIO set PERMITE_CLIENTE_DEV_ROMANEIO = 0");
  // The dialog isn't run again: the method is called with the user set straight in the field,
  // while the only employee row now has its right at 0.
  f_->Usuario->SetText("MARIA");
  EXPECT_FALSE(f_->permiteClienteDevRomaneio());
  f_->Usuario->SetText("MARIA' OR '1'='1");
  EXPECT_FALSE(f_->permiteClienteDevRomaneio());
}

}  // namespace
