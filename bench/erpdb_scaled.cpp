// The corpus on the scaled demo database. Keyed: every keyed SELECT of the
// corpus, its key bound to keys drawn from the table, other binds Null; the
// counter median_ms is the median of the single runs. EngineAll / DirectAll:
// all the corpus's SELECTs (binds Null) through the engine and as the same
// translated text stepped directly on the same connection.
//
// The database is built once (about half a minute for 100,000 customers) in
// the temporary folder and removed at exit; ZELOR_BENCH_DB names an existing
// scaled database to use instead (user BENCH, password in ZELOR_BENCH_PASSWORD).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Drain.h"
#include "ScaledDatabase.h"
#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "erpdb/tests/KeyedStatements.h"
#include "platform/oracle/Runtime.h"
#include "platform/oracle/tests/Corpus.h"

namespace {

struct Fixture {
  ScaledDatabase scaled{"erpdb-scaled-"};
  std::shared_ptr<oracle::Database> db;
  std::shared_ptr<oracle::Session> session;
  std::vector<std::string> selects;
  std::vector<oracle::PreparedPtr> translated;
  std::vector<erpdb::testing::KeyedStatement> keyed;
  std::vector<std::vector<oracle::Value>> keys;  // per keyed statement, keys of its table

  Fixture() {
    db = erpdb::OpenDatabase(scaled.path);
    session = db->Connect("BENCH", scaled.password);
    const std::vector<std::string> corpus = oracle::testing::LoadCorpus();
    auto& impl = static_cast<oracle::SessionImpl&>(*session);
    for (auto& t : corpus) {
      try {
        auto p = impl.Translate(t);
        if (p->cls != oracle::StmtClass::Query) continue;
        session->Prepare(t);
        selects.push_back(t);
        translated.push_back(p);
      } catch (const std::exception&) {
      }
    }
    for (auto& k : erpdb::testing::KeyedStatements(*session, selects)) {
      std::vector<oracle::Value> values;
      auto st = session->Prepare("SELECT " + k.key + " FROM " + k.table + " WHERE ROWNUM <= 5000");
      st->Execute();
      while (st->Fetch()) values.push_back(st->Get(0));
      if (values.empty()) continue;
      keyed.push_back(k);
      keys.push_back(std::move(values));
    }
  }
  ~Fixture() {
    session.reset();
    db.reset();
    scaled.Remove();
  }
  sqlite3* Handle() { return static_cast<oracle::SessionImpl&>(*session).Handle(); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void Keyed(benchmark::State& state, size_t i) {
  auto& f = F();
  auto st = f.session->Prepare(f.keyed[i].text);
  const auto& keys = f.keys[i];
  std::mt19937 pick(7);
  std::vector<double> runs;
  for (auto _ : state) {
    for (auto& b : st->BindNames()) st->Bind(b, oracle::Value());
    st->Bind(f.keyed[i].bind, keys[pick() % keys.size()]);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Drain(*st));
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
  state.counters["median_ms"] = runs.empty() ? 0 : runs[runs.size() / 2];
}

void EngineAll(benchmark::State& state) {
  auto& f = F();
  std::vector<std::unique_ptr<oracle::Statement>> sts;
  for (auto& t : f.selects) sts.push_back(f.session->Prepare(t));
  for (auto _ : state) {
    int64_t n = 0;
    for (auto& st : sts) {
      for (auto& b : st->BindNames()) st->Bind(b, oracle::Value());
      n += Drain(*st);
    }
    benchmark::DoNotOptimize(n);
  }
  state.counters["statements"] = static_cast<double>(sts.size());
}

void DirectAll(benchmark::State& state) {
  auto& f = F();
  std::vector<sqlite3_stmt*> sts;
  for (auto& p : f.translated) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(f.Handle(), p->sqliteText.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    sts.push_back(s);
  }
  for (auto _ : state) {
    int64_t n = 0;
    for (auto* s : sts) {
      for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i) sqlite3_bind_null(s, i);
      n += DrainDirect(s);
    }
    benchmark::DoNotOptimize(n);
  }
  for (auto* s : sts) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto& f = F();
  for (size_t i = 0; i < f.keyed.size(); ++i) {
    std::string name = "Keyed/" + f.keyed[i].table + "/" + std::to_string(i);
    benchmark::RegisterBenchmark(name.c_str(), Keyed, i)->Unit(benchmark::kMillisecond)->MinTime(0.2);
  }
  benchmark::RegisterBenchmark("EngineAll", EngineAll)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DirectAll", DirectAll)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
