// Every statement of the system's SQL corpus parses and translates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/oracle/sql/Translator.h"
#include "platform/oracle/tests/Corpus.h"
#include "platform/oracle/tests/SqlTestCatalog.h"
#include "platform/rtl/Exceptions.h"

namespace {

using namespace oracle::sql;

using oracle::testing::LoadCorpus;

// Translates the loaded corpus one statement at a time against one shared catalog with the system
// routines added. An Exception is reported and the loop goes on, so one run lists the statements
// that fail instead of stopping at the first.
TEST(SqlCorpus, EveryStatementTranslates) {
  auto statements = LoadCorpus();
  // A missing or shortened corpus has to fail here, since a loop over nothing would pass.
  ASSERT_GE(statements.size(), 299u) << "corpus not found at " << ZELOR_SQL_CORPUS;
  fakes::TestCatalog catalog(true);
  catalog.AddSystemRoutines();
  Translator tr(catalog);
  size_t ok = 0;
  for (const auto& s : statements) {
    try {
      Translation t = tr.TranslateUncached(s);
      EXPECT_NE(t.kind, TranslationKind::Empty) << s;
      ++ok;
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
    }
  }
  std::cout << "corpus: " << ok << "/" << statements.size() << " translated" << std::endl;
  EXPECT_EQ(ok, statements.size());
}

}  // namespace
