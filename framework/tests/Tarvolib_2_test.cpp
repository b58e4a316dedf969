// Load, session adoption and release of the library, run in-process.
#include <gtest/gtest.h>

#include "erpdb/Erpdb.h"
#include "framework/Tarvolib_2.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5Report.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/Testing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

// Each test gets a new test database and a newly loaded library. Load makes no connection, so a
// test that needs the session hands it over itself through DBSync. The session belongs to db_,
// which is destroyed only after TearDown has released the library.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    Tarvolib_2::Load();
  }
  // Some tests call LibExit themselves. It leaves DataModule_Library null, so this check keeps it
  // from running twice.
  void TearDown() override {
    if (DataModule_Library) Tarvolib_2::LibExit();
  }
  // The row goes in through the same session that DBSync later reads, with no commit here. The
  // order lands in n_value, which decides the place of the parameter in the list.
  void Row(const std::string& name, const std::string& value, int order) {
    db_.session->Exec("insert into zelor.zelor_session (name, c_value, n_value) values (:n, :c, :v)",
                      {{"n", oracle::Value::Str(name)}, {"c", oracle::Value::Str(value)}, {"v", oracle::Value::Int(order)}});
  }
  erpdb::TestDatabase db_;
};

TEST_F(Frame, LoadLeavesTheDatabaseClosedAndTheDateFormatSet) {
  ASSERT_NE(DataModule_Library, nullptr);
  EXPECT_FALSE(DataModule_Library->Database1->Connected());
  EXPECT_EQ(DataModule_Library->Database1->DatabaseName, "Data_Base");
  EXPECT_EQ(FormatSettings.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
  EXPECT_FALSE(DataModule_Library->cxLocalizer->Active());  // no translation file beside the program
}

TEST_F(Frame, LanguageFromTheSessionRows) {
  struct Case {
    const char* value;  // nullptr: no row
    int language;
  } cases[] = {{nullptr, 1}, {"2", 2}, {"3", 3}, {"", 1}, {"dois", 1}, {"2.5", 1}};
  // DBSync deletes the rows it has read, so no case sees the row of the one before. The sequence
  // matters too: the empty value comes right after "3", so getting 1 proves a return to the
  // default and not a language left in place.
  for (const Case& c : cases) {
    if (c.value) Row("*BDE*LANGUAGE", c.value, 1);
    Tarvolib_2::DBSync(nullptr, db_.session.get(), nullptr);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.language) << (c.value ? c.value : "none");
  }
}

// The session starts in language 2 because the default is 1: a fallback to the default could then
// not pass for the language being kept.
TEST_F(Frame, ALanguageOutsideTheListIsReportedAndTheOneInForceStays) {
  Row("*BDE*LANGUAGE", "2", 1);
  Tarvolib_2::DBSync(nullptr, db_.session.get(), nullptr);
  ui::testing::Session s;
  for (const char* valor : {"7", "0", "-1"}) {
    Row("*BDE*LANGUAGE", valor, 1);
    // The expected box has to be registered before DBSync, which shows it during the call.
    s.ExpectMessage(mtWarning,
                    std::string("Idioma inválido nos parâmetros da sessão (LANGUAGE=") + valor +
                        "). O idioma atual foi mantido.",
                    Buttons({mbOK}));
    Tarvolib_2::DBSync(nullptr, db_.session.get(), nullptr);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 2) << valor;
    // A refused language does not stop the adoption: the host's session is still the handle in
    // use.
    EXPECT_EQ(DataModule_Library->Database1->Handle(), db_.session.get());
  }
  s.Verify();
}

TEST_F(Frame, AnUnreadableTranslationFileIsReportedAndLoadingGoesOn) {
  // The process id in the name keeps test runs in parallel from writing to the same file.
  const std::string arquivo = rtl::TempFolder() + "traducao-" + std::to_string(getpid()) + ".ini";
  ui::UseApplication use(Tarvolib_2::LibApplication());
  ui::testing::Session s;
  {
    std::ofstream f(arquivo, std::ios::binary);
    // The length is given because the text begins with a zero byte; built from the pointer alone,
    // the string would end there and the file would be empty.
    f << std::string("\x00\x01 sem idiomas \xff", 16);
  }
  // Only the file's path is required in the message; the rest of the wording is left open.
  s.ExpectErrorBox("").TextMatches([&](const std::string& t) { return t.find(arquivo) != std::string::npos; });
  DataModule_Library->CarregaTraducao(arquivo);
  EXPECT_FALSE(DataModule_Library->cxLocalizer->Active());
  {
    std::ofstream f(arquivo);
    f << "[Portuguese]\nsNovo=Novo\n[Spanish]\nsNovo=Nuevo\n";
  }
  // The same path is loaded again after being rewritten, so an earlier failure must not block a
  // later good load. No second box is registered for this call.
  DataModule_Library->CarregaTraducao(arquivo);
  EXPECT_TRUE(DataModule_Library->cxLocalizer->Active());
  EXPECT_EQ(DataModule_Library->cxLocalizer->LanguageIndex(), 1);
  s.Verify();
  std::remove(arquivo.c_str());
}

TEST_F(Frame, ParametersReadInOrderAndRowsDeleted) {
  // The rows are inserted with orders 2, 1 and 3, so a list in insertion order would put SERVER
  // NAME first and fail the comparison below.
  Row("*BDE*SERVER NAME", "banco", 2);
  Row("*BDE*DEFAULT COMPANY", "7", 1);
  Row("*BDE*DEFAULT COMPANY", "8", 3);
  DataModule_Library->Database1->Params.Add("VELHO=1");
  Tarvolib_2::DBSync(nullptr, db_.session.get(), nullptr);
  TDatabase* base = DataModule_Library->Database1;
  // The list is replaced whole; "*BDE*" removed wherever it stands.
  EXPECT_EQ(base->Params.Text(), "DEFAULT COMPANY=7\r\nSERVER NAME=banco\r\nDEFAULT COMPANY=8\r\n");
  // A name may stand twice in the list; the lookup returns the first one, so order 1 with "7" wins
  // over order 3 with "8".
  EXPECT_EQ(base->Params.Values("DEFAULT COMPANY"), "7");
  EXPECT_EQ(db_.session->Scalar("select count(*) from zelor.zelor_session").integer, 0);
  EXPECT_EQ(base->Handle(), db_.session.get());
  // Adopting runs no after-connect step: no company was set by the library.
  EXPECT_TRUE(db_.session->Scalar("select ZELOR.PKG_ZELOR.GET_EMPRESA from dual").IsNull() ||
              db_.session->Scalar("select ZELOR.PKG_ZELOR.GET_EMPRESA from dual").integer != 7);
}

TEST_F(Frame, LibExitFreesTheDataModule) {
  Tarvolib_2::LibExit();
  EXPECT_EQ(DataModule_Library, nullptr);
}

TEST_F(Frame, TheReportSearchStaysUntilTheApplicationGoes) {
  ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
  // The application owns this form, not the data module, which is why it outlives LibExit and goes
  // only with Unload.
  EXPECT_EQ(F_PesquisaGlobal5Report->Owner(), Tarvolib_2::LibApplication());
  Tarvolib_2::LibExit();
  EXPECT_NE(F_PesquisaGlobal5Report, nullptr);  // LibExit does not free it
  Tarvolib_2::Unload();
  EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
}

TEST_F(Frame, ServerClockCheck) {
  Tarvolib_2::DBSync(nullptr, db_.session.get(), nullptr);
  const TDateTime servidor = EncodeDateTime(2026, 12, 19, 12, 0, 0, 0);
  db_.database->SetClock([servidor] { return servidor.Val; });
  ui::UseApplication use(Tarvolib_2::LibApplication());
  ui::testing::Session s;
  struct Case {
    double diferenca;  // local minus server, in days
    bool confere;
  } cases[] = {{0.125, true}, {-0.125, true}, {0.125 + 1.0 / 1440, false}, {-(0.125 + 1.0 / 1440), false}, {0, true}};
  // The limit is 0.125 day, three hours, and is inclusive in both directions. One minute more
  // (1/1440 day) on either side brings the warning and a false result.
  for (const Case& c : cases) {
    rtl::SetClock([&] { return TDateTime(servidor.Val + c.diferenca); });
    if (!c.confere)
      s.ExpectMessage(mtWarning, "Data/hora do servidor é muito diferente do computador local.", Buttons({mbOK}))
          .Answer(mrOk);
    EXPECT_EQ(Tarvolib_2::RelogioConfere(), c.confere) << c.diferenca;
  }
  // The replacement clock refers to local variables of the loop, so it must be taken out before
  // other code asks for the time.
  rtl::ResetClock();
  s.Verify();
}

// A connection of its own runs the three after-connect statements.
TEST_F(Frame, AfterConnectSetsRoleLanguageAndCompany) {
  const std::string segredos = rtl::TempFolder() + "/zelor-roles-" + std::to_string(getpid());
  {
    std::ofstream f(segredos);
    f << "ZELOR_USER=PapelDeTeste29\n";
  }
  chmod(segredos.c_str(), 0600);
  setenv("ZELOR_ROLE_PASSWORDS", segredos.c_str(), 1);
  db_.database->CreateUser("PROPRIO", "senha-propria");
  db_.database->CreateRole("ZELOR_USER");
  db_.database->GrantRole("ZELOR_USER", "PROPRIO");
  // The host's live connection, through which a second one finds the database.
  TDatabase host(nullptr);
  host.DatabaseName = "Host_Base";
  host.SetHandle(db_.session.get());

  // An absent, empty or non-numeric company ends as 1; only "7" is taken as given.
  struct Case {
    const char* empresa;  // nullptr: no parameter
    int64_t esperada;
  } cases[] = {{"7", 7}, {nullptr, 1}, {"", 1}, {"sete", 1}};
  for (const Case& c : cases) {
    TDatabase* base = DataModule_Library->Database1;
    base->Close();
    // Without clearing, the DEFAULT COMPANY=7 of the first case would stay in the list and hide
    // the default expected from the later ones.
    base->Params.Clear();
    base->Params.Add("SERVER NAME=" + db_.database->Path());
    base->Params.Add("USER NAME=PROPRIO");
    base->Params.Add("PASSWORD=senha-propria");
    if (c.empresa) base->Params.Add(std::string("DEFAULT COMPANY=") + c.empresa);
    base->Open();
    EXPECT_EQ(base->Handle()->Scalar("select ZELOR.PKG_ZELOR.GET_EMPRESA from dual").integer, c.esperada);
    // A different handle shows that Open made a connection of its own instead of reusing the
    // host's.
    EXPECT_NE(base->Handle(), db_.session.get());
  }
  DataModule_Library->Database1->Close();

  // Without the setting the opening stops with a clear error.
  unsetenv("ZELOR_ROLE_PASSWORDS");
  // The failure has to arrive as an exception whose message names the setting. ADD_FAILURE does
  // not leave the test, so the file is removed on either path.
  try {
    DataModule_Library->Database1->Open();
    ADD_FAILURE() << "opened without the role password";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("ZELOR_ROLE_PASSWORDS"), std::string::npos) << e.Message();
  }
  std::remove(segredos.c_str());
}

}  // namespace
