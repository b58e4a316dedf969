// Open-and-fetch of 100,000 rows of a 10-column table through TQuery, against
// the same statement stepped on the engine's session and directly on SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/db/DBTables.h"
#include "platform/db/RowCodec.h"
#include "platform/oracle/Engine.h"

namespace {

// Names ten columns, the number the fetch loops below read by index; change them together.
constexpr const char* kSelect = "SELECT ID, N1, N2, N3, N4, S1, S2, S3, S4, D1 FROM BENCH";

// Holds the engine, its session and the TDatabase over it in the order they depend on each other,
// so destruction runs safely in reverse.
struct Data {
  std::shared_ptr<oracle::Database> engine;
  std::shared_ptr<oracle::Session> session;
  std::unique_ptr<TDatabase> database;
  Data() {
    engine = oracle::Database::Open(":memory:");
    engine->CreateUser("ZELOR", "bench");
    session = engine->Connect("ZELOR", "bench");
    session->Exec("CREATE TABLE D (N NUMBER(3))");
    for (int i = 0; i < 100; ++i) session->Exec("INSERT INTO D (N) VALUES (:N)", {{"N", oracle::Value::Int(i)}});
    session->Exec(
        "CREATE TABLE BENCH (ID NUMBER(10), N1 NUMBER(12,2), N2 NUMBER(12,2), N3 NUMBER(12,2), N4 NUMBER(12,2), "
        "S1 VARCHAR2(30), S2 VARCHAR2(30), S3 VARCHAR2(30), S4 VARCHAR2(30), D1 DATE)");
    // No column list is given, so the SELECT must follow the table's column order. X takes each
    // value from 0 to 99,999 once, as in 12 * 1000 + 34 * 10 + 5 = 12,345. The row for X = 8 holds
    // 12, 2, 8.25 and 16, then 'nome 8', 'cidade 8', 'UF' and 'observacao 8'.
    session->Exec(
        "INSERT INTO BENCH SELECT X, X * 1.5, X / 4, X + 0.25, X * 2, 'nome ' || X, 'cidade ' || X, 'UF', "
        "'observacao ' || X, SYSDATE FROM (SELECT A.N * 1000 + B.N * 10 + C.N X FROM D A, D B, D C WHERE C.N < 10)");
    database = std::make_unique<TDatabase>();
    database->DatabaseName = "Data_Base";
    database->SetHandle(session.get());
  }
};

Data& Shared() {
  static Data data;
  return data;
}

// Reads the row buffer's size: what a fetched row costs in memory.
struct Probe : TQuery {
  double BytesPerRow() {
    size_t bytes = 0;
    // Capacity is counted, not size, because the spare room of the buffer is memory the row
    // occupies as well.
    for (const auto& r : Rows()) bytes += sizeof(r) + r.data.capacity() + 16;  // 16: the allocator's header
    // An empty result gives 0 instead of dividing by zero.
    return Rows().empty() ? 0 : static_cast<double>(bytes) / static_cast<double>(Rows().size());
  }
  double ValueBytesPerRow() {
    double bytes = 0;
    for (const auto& r : Rows()) {
      std::vector<oracle::Value> v;
      // The stored rows are encoded, so each is decoded first to weigh its plain values.
      db::DecodeRow(r.data, v);
      // A text counts its length in bytes and every other kind counts 8, NULL included. Against
      // BytesPerRow this shows the overhead of storing a row.
      for (const auto& x : v) bytes += x.kind == oracle::Value::Kind::Text ? static_cast<double>(x.text.size()) : 8;
    }
    return Rows().empty() ? 0 : bytes / static_cast<double>(Rows().size());
  }
};

void BM_TQueryOpenFetch(benchmark::State& state) {
  Data& d = Shared();
  Probe q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(kSelect);
  for (auto _ : state) {
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
    // Measuring and closing are kept out of the timing. The sizes must be taken before Close,
    // while the query still holds its rows.
    state.PauseTiming();
    if (state.iterations() == 0) {
      state.counters["row_bytes"] = q.BytesPerRow();
      state.counters["value_bytes"] = q.ValueBytesPerRow();
    }
    q.Close();
    state.ResumeTiming();
  }
  // Iterations times the 100,000 rows of the table lets the library report rows per second; the
  // figure must follow the size of BENCH.
  state.SetItemsProcessed(state.iterations() * 100000);
  (void)d;
}

void BM_EngineStatementFetch(benchmark::State& state) {
  Data& d = Shared();
  for (auto _ : state) {
    // Prepared anew in each iteration, so preparing is part of the measured time, as it is in the
    // direct SQLite loop.
    auto st = d.session->Prepare(kSelect);
    st->Execute();
    int64_t rows = 0;
    while (st->Fetch()) {
      for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(st->Get(i));
      ++rows;
    }
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_SqliteStepDirect(benchmark::State& state) {
  Data& d = Shared();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(d.engine->Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the database file");
    return;
  }
  // On the SQLite side the table's name includes its owner, so it is quoted as one identifier with
  // the dot inside.
  const char* sql = "SELECT ID, N1, N2, N3, N4, S1, S2, S3, S4, D1 FROM \"ZELOR.BENCH\"";
  sqlite3_stmt* probe = nullptr;
  // A trial run of the preparation reports a bad statement once, with SQLite's message, before the
  // timed loop starts.
  if (sqlite3_prepare_v2(db, sql, -1, &probe, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  sqlite3_finalize(probe);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int64_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < 10; ++i) {
        // Texts are copied into a string of their exact byte length, so the direct run also pays
        // for building the value. Everything else is read as a double.
        if (sqlite3_column_type(st, i) == SQLITE_TEXT)
          benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                               static_cast<size_t>(sqlite3_column_bytes(st, i))));
        else
          benchmark::DoNotOptimize(sqlite3_column_double(st, i));
      }
      ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(rows);
  }
  // Every statement has been finalized by now, which sqlite3_close requires to succeed.
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * 100000);
}

}  // namespace

BENCHMARK(BM_TQueryOpenFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineStatementFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteStepDirect)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
