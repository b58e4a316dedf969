// SUM of a NUMBER(15,2) column of 1,000,000 rows through the engine (decimal,
// exact at the column's scale) against SUM of a REAL column of as many rows
// stepped on SQLite directly, in the same database file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "platform/oracle/Runtime.h"

namespace {

constexpr int kRows = 1000000;

struct Fixture {
  std::shared_ptr<oracle::Database> db;
  std::shared_ptr<oracle::Session> session;

  Fixture() {
    oracle::DatabaseOptions o;
    o.passwordHashIterations = 64;
    db = oracle::Database::Open(":memory:", o);
    db->CreateUser("BENCH", "bench");
    session = db->Connect("BENCH", "bench");
    session->Exec("CREATE TABLE VALORES (ID NUMBER(10), VALOR NUMBER(15,2))");
    // the rows as the engine stores them (rounded to the scale), written directly for speed
    const char* fill =
        "CREATE TABLE raw_real (v REAL);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO \"BENCH.VALORES\" (ID, VALOR) SELECT i, round((i % 100000) * 0.37 + 0.01, 2) FROM n;"
        "INSERT INTO raw_real (v) SELECT VALOR FROM \"BENCH.VALORES\";";
    sqlite3_exec(Handle(), "BEGIN", nullptr, nullptr, nullptr);
    char* err = nullptr;
    if (sqlite3_exec(Handle(), fill, nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "fill: %s\n", err);
      sqlite3_free(err);
    }
    sqlite3_exec(Handle(), "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3* Handle() { return static_cast<oracle::SessionImpl&>(*session).Handle(); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void EngineSumNumber15_2(benchmark::State& state) {
  auto& f = F();
  auto st = f.session->Prepare("SELECT SUM(VALOR) FROM VALORES");
  double sum = 0;
  for (auto _ : state) {
    st->Execute();
    st->Fetch();
    sum = st->Get(0).number;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(EngineSumNumber15_2)->Unit(benchmark::kMillisecond);

void SqliteSumReal(benchmark::State& state) {
  auto& f = F();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(f.Handle(), "SELECT sum(v) FROM raw_real", -1, &s, nullptr);
  for (auto _ : state) {
    sqlite3_step(s);
    benchmark::DoNotOptimize(sqlite3_column_double(s, 0));
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  state.counters["rows"] = kRows;
}
BENCHMARK(SqliteSumReal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
