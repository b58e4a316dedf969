// On a small scaled database, no keyed lookup of the corpus (a statement that
// compares a table's key with a bind) scans one of the large tables: SQLite's
// plan for its translation finds the rows through an index.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "platform/oracle/Runtime.h"
#include "platform/oracle/tests/Corpus.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The tables the generated load fills.
const std::set<std::string> kLarge = {
    "ZELOR_VEN.ENTIDADE",       "ZELOR_VEN.RELACIONAMENTO_ENTIDADE", "ZELOR_FIN.CLIENTE",  "ZELOR_FIN.TITULO_RECEBER",
    "ZELOR_MAT.NOTA_SAIDA",     "ZELOR_MAT.ITEM_NOTA_SAIDA",         "ZELOR_MAT.FORNECEDOR", "ZELOR_FIN.TITULO_PAGAR"};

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
    // single-column primary keys of the large tables
    std::map<std::string, std::string> keyOf;
    for (const auto& t : kLarge) {
      auto pk = session->PrimaryKey(t);
      if (pk.size() == 1) keyOf[t] = pk[0];
    }
    const std::regex tableRe(R"((ZELOR_[A-Z]+\.[A-Z0-9_$#]+))");
    const std::regex keyedRe(R"(([A-Z0-9_$#]+)\s*=\s*:)");
    int keyed = 0;
    for (const std::string& text : oracle::testing::LoadCorpus()) {
      const std::string upper = Upper(text);
      std::set<std::string> tables;
      for (auto it = std::sregex_iterator(upper.begin(), upper.end(), tableRe); it != std::sregex_iterator(); ++it)
        if (kLarge.count((*it)[1])) tables.insert((*it)[1]);
      std::set<std::string> compared;
      for (auto it = std::sregex_iterator(upper.begin(), upper.end(), keyedRe); it != std::sregex_iterator(); ++it)
        compared.insert((*it)[1]);
      bool isKeyed = false;
      for (const auto& t : tables) isKeyed = isKeyed || (keyOf.count(t) && compared.count(keyOf[t]));
      if (!isKeyed) continue;
      oracle::PreparedPtr p;
      try {
        p = impl.Translate(text);
      } catch (const std::exception&) {
        continue;  // the corpus test reports what does not translate
      }
      if (p->cls != oracle::StmtClass::Query) continue;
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
      if (getenv("PLAN_DEBUG")) std::cout << p->sqliteText.substr(0, 200) << plan << "\n";
    }
    EXPECT_GE(keyed, 10);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
