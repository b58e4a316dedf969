// On a small scaled database, no keyed lookup of the corpus (a query or a
// change that compares a table's key with a bind) scans one of the large
// tables: SQLite's plan for its translation finds the rows through an index.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "platform/oracle/Runtime.h"
#include "erpdb/tests/KeyedStatements.h"
#include "platform/oracle/tests/Corpus.h"

namespace {

TEST(QueryPlans, KeyedLookupsOfTheCorpusUseAnIndex) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("erpdb_plan_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "scaled.db").string();
  erpdb::DemoOptions options{"DEMO", "senha-de-teste"};
  options.scale = 1000;
  erpdb::BuildDemoDatabase(path, options);
  {
    auto db = erpdb::OpenDatabase(path);
    auto session = db->Connect("DEMO", "senha-de-teste");
    auto& impl = static_cast<oracle::SessionImpl&>(*session);
    const auto& kLarge = erpdb::testing::ScaledTables();
    int keyed = 0;
    for (const auto& k : erpdb::testing::KeyedStatements(*session, oracle::testing::LoadCorpus())) {
      const std::string& text = k.text;
      oracle::PreparedPtr p;
      try {
        p = impl.Translate(text);
      } catch (const std::exception&) {
        continue;  // the corpus test reports what does not translate
      }
      if (p->cls != oracle::StmtClass::Query && p->cls != oracle::StmtClass::Write) continue;
      ++keyed;
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(impl.Handle(), ("EXPLAIN QUERY PLAN " + p->sqliteText).c_str(), -1, &st, nullptr),
                SQLITE_OK)
          << sqlite3_errmsg(impl.Handle()) << " in: " << p->sqliteText;
      // what each name of the plan stands for: `"SCHEMA.TABLE" AS "ALIAS"`
      std::map<std::string, std::string> source;
      static const std::regex fromRe(R"re("(ZELOR_[A-Z]+\.[A-Z0-9_$#]+)"(?: AS "([^"]+)")?)re");
      for (auto it = std::sregex_iterator(p->sqliteText.begin(), p->sqliteText.end(), fromRe);
           it != std::sregex_iterator(); ++it)
        source[(*it)[2].matched ? (*it)[2].str() : (*it)[1].str()] = (*it)[1];
      std::string plan;
      bool scans = false;
      while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        plan += "\n  " + detail;
        if (detail.rfind("SCAN ", 0) != 0) continue;
        std::string name = detail.substr(5, detail.find(' ', 5) == std::string::npos ? std::string::npos
                                                                                       : detail.find(' ', 5) - 5);
        if (source.count(name) && kLarge.count(source[name])) scans = true;
      }
      sqlite3_finalize(st);
      EXPECT_FALSE(scans) << text << plan;
    }
    EXPECT_GE(keyed, 10);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
