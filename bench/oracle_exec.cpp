// The corpus's SELECTs on the demo database: through the engine (Statement:
// binds by name, rows as Values) against the same translated SQLite text
// stepped directly on the same connection. Both keep their statements
// prepared (translation cache warm); in the second pair every run prepares
// anew (the engine then reuses its session's compiled statements).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "Drain.h"
#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "platform/oracle/Runtime.h"
#include "platform/oracle/tests/Corpus.h"

namespace {

// Runs the same set of queries through the engine and straight on SQLite, and reports the time of
// each side. Fixture builds a demo database in a temporary file and keeps the corpus queries that
// compile there, as source text for the engine and as translated text for SQLite. The warm
// benchmarks prepare before the loop and only bind and drain inside it; the EachRun pair also
// prepares inside it. WarmInTurn alternates the two sides within each iteration and gives their
// ratio.
struct Fixture {
  std::string path;
  std::shared_ptr<oracle::Database> db;
  std::shared_ptr<oracle::Session> session;
  // texts and translated grow together, so an index means the same query in both.
  std::vector<std::string> texts;               // corpus SELECTs the demo database has
  std::vector<oracle::PreparedPtr> translated;  // their translations

  Fixture() {
    path = (std::filesystem::temp_directory_path() / ("oracle-bench-" + std::to_string(getpid()) + ".db")).string();
    std::string password = std::to_string(std::random_device{}());
    password.insert(0, "b");
    erpdb::BuildDemoDatabase(path, {"BENCH", password});
    db = erpdb::OpenDatabase(path);
    session = db->Connect("BENCH", password);
    const std::vector<std::string> all = oracle::testing::LoadCorpus();
    auto& impl = static_cast<oracle::SessionImpl&>(*session);
    for (auto& t : all) {
      // A statement that cannot be translated or compiled on this database throws and is left out.
      // Both lists are filled only after Prepare has succeeded, so a failure cannot put them out
      // of step.
      try {
        auto p = impl.Translate(t);
        if (p->cls != oracle::StmtClass::Query) continue;
        session->Prepare(t);  // compiles on SQLite too
        texts.push_back(t);
        translated.push_back(p);
      } catch (const std::exception&) {
      }
    }
  }
  ~Fixture() {
    // The session and then the database are released before the files are deleted. The loop tries
    // 12 names, six for each of the two databases; a name that does not exist just makes remove
    // fail, which is ignored.
    session.reset();
    db.reset();
    for (const std::string& file : {path, erpdb::MasterFile(path)})
      for (const char* s : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"}) std::remove((file + s).c_str());
  }
  sqlite3* Handle() { return static_cast<oracle::SessionImpl&>(*session).Handle(); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// Parameters are numbered from 1. The statement must not be in the middle of a run, because SQLite
// then refuses the binding.
void BindNulls(sqlite3_stmt* s) {
  for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i) sqlite3_bind_null(s, i);
}

void EngineWarm(benchmark::State& state) {
  auto& f = F();
  std::vector<std::unique_ptr<oracle::Statement>> sts;
  for (auto& t : f.texts) sts.push_back(f.session->Prepare(t));
  for (auto _ : state) {
    int64_t n = 0;
    for (auto& st : sts) {
      // Every name gets a null Value, matching what BindNulls does on the direct side, so both run
      // with the same input.
      for (auto& b : st->BindNames()) st->Bind(b, oracle::Value());
      n += Drain(*st);
    }
    benchmark::DoNotOptimize(n);
  }
  state.counters["statements"] = static_cast<double>(sts.size());
}
BENCHMARK(EngineWarm)->Unit(benchmark::kMicrosecond);

void DirectWarm(benchmark::State& state) {
  auto& f = F();
  std::vector<sqlite3_stmt*> sts;
  for (auto& p : f.translated) {
    sqlite3_stmt* s = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and reused for long.
    sqlite3_prepare_v3(f.Handle(), p->sqliteText.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    sts.push_back(s);
  }
  for (auto _ : state) {
    int64_t n = 0;
    for (auto* s : sts) {
      BindNulls(s);
      n += DrainDirect(s);
    }
    benchmark::DoNotOptimize(n);
  }
  for (auto* s : sts) sqlite3_finalize(s);
}
BENCHMARK(DirectWarm)->Unit(benchmark::kMicrosecond);

// Both, pass by pass in turn, so a loaded machine slows them alike; the
// "ratio" counter is the engine's time over SQLite's.
void WarmInTurn(benchmark::State& state) {
  auto& f = F();
  std::vector<std::unique_ptr<oracle::Statement>> engine;
  for (auto& t : f.texts) engine.push_back(f.session->Prepare(t));
  std::vector<sqlite3_stmt*> direct;
  for (auto& p : f.translated) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(f.Handle(), p->sqliteText.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    direct.push_back(s);
  }
  using Clock = std::chrono::steady_clock;
  // The braces start both totals at zero; a plain Clock::duration would be uninitialized.
  Clock::duration inEngine{}, inSqlite{};
  for (auto _ : state) {
    int64_t n = 0;
    auto t0 = Clock::now();
    for (auto& st : engine) {
      for (auto& b : st->BindNames()) st->Bind(b, oracle::Value());
      n += Drain(*st);
    }
    auto t1 = Clock::now();
    // t1 ends the engine's share and begins SQLite's, so no time between the two is lost or
    // counted twice.
    for (auto* s : direct) {
      BindNulls(s);
      n += DrainDirect(s);
    }
    auto t2 = Clock::now();
    inEngine += t1 - t0;
    inSqlite += t2 - t1;
    benchmark::DoNotOptimize(n);
  }
  // These handles were prepared directly on the session's connection, so this function has to
  // finalize them itself.
  for (auto* s : direct) sqlite3_finalize(s);
  // Both totals are converted to seconds as doubles before dividing: 3 ms against 2 ms gives 1.5,
  // where whole-number durations would give 1.
  state.counters["ratio"] = std::chrono::duration<double>(inEngine) / std::chrono::duration<double>(inSqlite);
}
BENCHMARK(WarmInTurn)->Unit(benchmark::kMicrosecond);

void EnginePrepareEachRun(benchmark::State& state) {
  auto& f = F();
  for (auto _ : state) {
    int64_t n = 0;
    for (auto& t : f.texts) {
      // The statement lives for one turn of the loop, so its release is timed along with preparing
      // and draining.
      auto st = f.session->Prepare(t);
      n += Drain(*st);
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(EnginePrepareEachRun)->Unit(benchmark::kMicrosecond);

void DirectPrepareEachRun(benchmark::State& state) {
  auto& f = F();
  for (auto _ : state) {
    int64_t n = 0;
    for (auto& p : f.translated) {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v3(f.Handle(), p->sqliteText.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
      BindNulls(s);
      n += DrainDirect(s);
      // Finalizing inside the loop means SQLite compiles the text again on every run, with nothing
      // kept between passes.
      sqlite3_finalize(s);
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(DirectPrepareEachRun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
