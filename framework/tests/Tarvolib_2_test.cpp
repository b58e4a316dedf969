// Load, session adoption and release of the library, run in-process.
#include <gtest/gtest.h>

#include "erpdb/Erpdb.h"
#include "framework/Tarvolib_2.h"
#include "framework/U_DataModule_Library.h"
#include "platform/rtl/FormatSettings.h"

namespace {

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    Tarvolib_2::Load();
  }
  void TearDown() override {
    if (DataModule_Library) Tarvolib_2::LibExit();
  }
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
  for (const Case& c : cases) {
    if (c.value) Row("*BDE*LANGUAGE", c.value, 1);
    Tarvolib_2::DBSync(nullptr, db_.session.get(), nullptr);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.language) << (c.value ? c.value : "none");
  }
}

TEST_F(Frame, ParametersReadInOrderAndRowsDeleted) {
  Row("*BDE*SERVER NAME", "banco", 2);
  Row("*BDE*DEFAULT COMPANY", "7", 1);
  Row("*BDE*DEFAULT COMPANY", "8", 3);
  DataModule_Library->Database1->Params.Add("VELHO=1");
  Tarvolib_2::DBSync(nullptr, db_.session.get(), nullptr);
  TDatabase* base = DataModule_Library->Database1;
  // The list is replaced whole; "*BDE*" removed wherever it stands.
  EXPECT_EQ(base->Params.Text(), "DEFAULT COMPANY=7\r\nSERVER NAME=banco\r\nDEFAULT COMPANY=8\r\n");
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

}  // namespace
