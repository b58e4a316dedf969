// The global search dialogs against the stand-in database.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/tests/DataBase.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// Open takes column numbers counted from 1 in this select: 1 is the code, 2 the name, 3 the ROWID,
// which the dialogs keep out of the searchable columns.
constexpr const char* kSql =
    "select codigo_empresa \"Código\", razao_social \"Descrição\", 'r' \"ROWID\" from ZELOR_FIS.EMPRESA";

class Pesquisa : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // Two names contain "Filial", so one search can give several rows; the doubled quote stores
    // O'Neil with a single apostrophe.
    for (const char* row : {"(1, 'Matriz')", "(2, 'Filial Norte')", "(3, 'Filial Sul')", "(4, 'O''Neil')"})
      db_.session->Exec(std::string("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values ") + row);
  }
  erpdb::TestDatabase db_;
  // Works on the session inside db_, so it is declared after it and destroyed before it.
  std::unique_ptr<TDatabase> base_;
};

TEST_F(Pesquisa, FifthGenerationConfirmsASingleRowAndStaysOnSeveral) {
  std::unique_ptr<TF_PesquisaGlobal5> f(ui::Create<TF_PesquisaGlobal5>(nullptr));
  ui::testing::Session s;
  // The steps are registered first because Open runs the dialog modally and returns only when it
  // ends.
  s.ExpectModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    EXPECT_EQ(d.ComboBox2->Text(), "Contendo");  // operator 3 of this list
    EXPECT_EQ(d.ComboBox1->Text(), "Descrição");
    EXPECT_EQ(d.ComboBox1->Items()->IndexOf("ROWID"), -1);
    EXPECT_FALSE(d.B_Localiza->Enabled());
    EnterText(d.Word_Search, "filial");
    EXPECT_TRUE(d.B_Localiza->Enabled());
    Click(d.B_Localiza);  // two rows: the dialog stays open on the first
    EXPECT_FALSE(d.ModalRunEnded());
    EXPECT_EQ(d.Query->RecordCount(), 2);
    EnterText(d.Word_Search, "o'neil");  // bound: the apostrophe is just a letter
    // One row is left, so the search itself confirms and closes the dialog; no click on OK is
    // needed.
    Click(d.B_Localiza);
  });
  // After the SQL come the result column, the default search column and the operator. Result
  // column 1 makes row (4, O'Neil) return "4".
  const Variant v = f->Open(kSql, 1, 2, 3, pgWordSearch, "Descrição");
  s.Verify();
  EXPECT_EQ(VarToStr(v), "4");
  EXPECT_FALSE(f->Query->Active());
}

TEST_F(Pesquisa, FifthGenerationDefaultOnTheRowidSearchesTheFirstColumn) {
  std::unique_ptr<TF_PesquisaGlobal5> f(ui::Create<TF_PesquisaGlobal5>(nullptr));
  ui::testing::Session s;
  s.ExpectModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    EXPECT_EQ(d.ComboBox1->Text(), "Código");
    d.ComboBox2->SetItemIndex(d.ComboBox2->Items()->IndexOf("="));
    EnterText(d.Word_Search, "3");
    Click(d.B_Localiza);  // one row: confirmed
  });
  // The default column 3 is the ROWID, which cannot be searched, so the dialog falls back to
  // "Código"; result column 2 then returns the name of row 3.
  const Variant v = f->Open(kSql, 2, 3, 3, pgWordSearch, "");
  s.Verify();
  EXPECT_EQ(VarToStr(v), "Filial Sul");
}

TEST_F(Pesquisa, SecondGenerationKeepsOneConditionAndTheOrder) {
  std::unique_ptr<TF_PesquisaGlobal2> f(ui::Create<TF_PesquisaGlobal2>(nullptr));
  ui::testing::Session s;
  s.ExpectModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) {
    EXPECT_EQ(d.ComboBox2->Text(), "Contendo");  // operator 1 of this list
    EnterText(d.Word_Search, "filial");
    Click(d.B_Pesquisa);
    // Searching again with the same text must replace the condition, not add to it.
    Click(d.B_Pesquisa);
    EXPECT_EQ(d.Query->RecordCount(), 2);
    d.DBGrid1TitleClick(d.DBGrid1->Columns()[0]);
    d.Query->Last();
    // The two "Filial" rows have codes 2 and 3, so ordering by code puts 3 last.
    EXPECT_EQ(d.Query->FieldByName("Código").AsInteger(), 3);
    ui::testing::ChooseItem(d.ComboBox2, "=");
    // Upper case still finds "Filial Sul": the "=" search ignores case.
    EnterText(d.Word_Search, "FILIAL SUL");
    Click(d.B_Pesquisa);
    EXPECT_EQ(d.Query->RecordCount(), 1);
    const std::string sql = d.Query->SQL().Text();
    // The typed text is bound as a parameter and never becomes part of the SQL, while the order
    // chosen by the title click survives the new search.
    EXPECT_EQ(sql.find("FILIAL"), std::string::npos);
    EXPECT_NE(sql.find("ORDER BY \"Código\""), std::string::npos);
    Click(d.B_OK);
  });
  EXPECT_EQ(VarToStr(f->Open(kSql, 2, 2, 1, pgWordSearch)), "Filial Sul");
  // OK on an empty result gives Null.
  s.ExpectModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) {
    EnterText(d.Word_Search, "nada disso");
    Click(d.B_Pesquisa);
    Click(d.B_OK);
  });
  EXPECT_TRUE(VarIsNull(f->Open(kSql, 2, 2, 1, pgWordSearch)));
  s.Verify();
}

TEST_F(Pesquisa, FirstGenerationBindsWordSearchAndCancelKeepsTheResults) {
  std::unique_ptr<TF_PesquisaGlobal> f(ui::Create<TF_PesquisaGlobal>(nullptr));
  // This dialog takes a complete select from its caller; with WordSearch set, the typed text goes
  // into :wordsearch.
  f->Query->SQL().SetText(
      "select codigo_empresa, razao_social from ZELOR_FIS.EMPRESA where upper(razao_social) like :wordsearch");
  f->WordSearch = true;
  f->ResultField = 2;
  ui::testing::Session s;
  s.ExpectModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
    EXPECT_EQ(d.Query->RecordCount(), 4);
    d.RadioButton2->SetChecked(true);
    // The surrounding blanks must not count: no name has a blank before "Filial", yet both rows
    // are found.
    EnterText(d.Word_Search, " filial ");
    Click(d.B_Pesquisa);
    EXPECT_EQ(d.Query->RecordCount(), 2);
    // Title clicks alternate the direction and keep the condition.
    d.DBGrid1TitleClick(d.DBGrid1->Columns()[0]);
    d.DBGrid1TitleClick(d.DBGrid1->Columns()[0]);
    EXPECT_NE(d.Query->SQL().Text().find("DESC /* ORDER DESC */"), std::string::npos);
    EXPECT_EQ(d.Query->RecordCount(), 2);
    // Two clicks on the same title end in descending order, so the first row is code 3, and OK
    // returns its second column.
    EXPECT_EQ(d.Query->FieldByName("CODIGO_EMPRESA").AsInteger(), 3);
    Click(d.B_OK);
  });
  EXPECT_EQ(VarToStr(f->Open()), "Filial Sul");
  s.ExpectModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) { Click(d.B_Cancela); });
  EXPECT_TRUE(VarIsNull(f->Open()));
  s.Verify();
  // Cancel returned Null, but the row confirmed in the earlier run can still be read. The select
  // has two columns, so asking for the third raises.
  EXPECT_EQ(VarToStr(f->GetResults(1)), "3");
  EXPECT_THROW(f->GetResults(3), Exception);
}

}  // namespace
