// libFuzzer target: any text through the tokenizer, parser and translator,
// and what translates through SQLite with the engine's functions. Bad SQL
// must give an exception, never a crash or a hang.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/oracle/Engine.h"
#include "platform/oracle/sql/Functions.h"
#include "platform/oracle/sql/Translator.h"
#include "platform/oracle/sql/Values.h"
#include "platform/oracle/tests/SqlTestCatalog.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Built once, as a static of the fuzz entry, and shared by all inputs, since opening a database
// and registering the functions for each input would be slow.
struct World {
  World() : catalog(true), tr(catalog) {
    catalog.AddSystemRoutines();
    catalog.AddTable("ZELOR", "T", {{"ID", oracle::OraType::Number}, {"NOME", oracle::OraType::Varchar2, 40},
                                    {"DATA", oracle::OraType::Date}});
    sqlite3_open(":memory:", &db);
    ctx.user = "ZELOR";
    // A fixed time makes an input that calls SYSDATE behave the same on each run.
    ctx.clock = [] { return oracle::sql::EncodeDateTime(2026, 1, 2, 3, 4, 5); };
    ctx.nextVal = [](const std::string&) { return int64_t{1}; };
    ctx.currVal = [](const std::string&) { return int64_t{1}; };
    oracle::sql::RegisterFunctions(db, &ctx);
    sqlite3_exec(db,
                 "CREATE TABLE \"SYS.DUAL\"(DUMMY TEXT); INSERT INTO \"SYS.DUAL\" VALUES('X');"
                 "CREATE TABLE \"ZELOR.T\"(ID NUMERIC, NOME TEXT, DATA TEXT);"
                 "INSERT INTO \"ZELOR.T\" VALUES (1, 'a', '2026-01-01 00:00:00'), (2, NULL, NULL);",
                 nullptr, nullptr, nullptr);
    // SQLite calls this about every 10000 virtual machine instructions, and a nonzero result
    // aborts the running statement. The 201st call stops it, so a runaway join ends after roughly
    // two million instructions.
    sqlite3_progress_handler(db, 10000, [](void*) { return ++steps > 200 ? 1 : 0; }, nullptr);
  }
  // Static because the handler is a plain C function pointer and can capture nothing.
  static inline int steps = 0;
  // Must stay declared before tr, which is constructed from it.
  oracle::sql::fakes::TestCatalog catalog;
  oracle::sql::Translator tr;
  oracle::sql::FunctionContext ctx;
  sqlite3* db = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  std::string sql(reinterpret_cast<const char*>(data), size);
  try {
    oracle::ParseBindNames(sql);
    oracle::sql::Translation t = w.tr.TranslateUncached(sql);
    if (t.kind != oracle::sql::TranslationKind::Query && t.kind != oracle::sql::TranslationKind::Dml) return 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(w.db, t.sqlite.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      // SQLite numbers parameters from 1, hence i + 1.
      for (size_t i = 0; i < t.params.size(); ++i) sqlite3_bind_text(st, static_cast<int>(i + 1), "1", -1, SQLITE_STATIC);
      World::steps = 0;
      w.ctx.BeginStatement();
      for (int rows = 0; rows < 100 && sqlite3_step(st) == SQLITE_ROW; ++rows) {
      }
    }
    // Also reached when the prepare failed; finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_exec(w.db, "ROLLBACK", nullptr, nullptr, nullptr);
  } catch (const Exception&) {
  }
  return 0;
}
