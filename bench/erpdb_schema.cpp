// Cost of the test fixture every area uses: a fresh database with the whole
// ERP schema and a connected session. It grows with the schema; keep it well
// under a second so that suites stay fast.
#include <benchmark/benchmark.h>

#include "erpdb/Erpdb.h"

static void BM_CreateTestDatabase(benchmark::State& state) {
  for (auto _ : state) {
    auto db = erpdb::CreateTestDatabase();
    benchmark::DoNotOptimize(db.session.get());
  }
}
BENCHMARK(BM_CreateTestDatabase)->Unit(benchmark::kMillisecond);

static void BM_MensagemErro(benchmark::State& state) {
  auto db = erpdb::CreateTestDatabase();
  auto st = db.session->Prepare("select zelor.pkg_erro.mensagem_erro(:1) mensagem from dual");
  for (auto _ : state) {
    st->Bind("1", oracle::Value::Str("ORA-00001: unique constraint (ZELOR_VEN.VEN0580_0002) violated"));
    st->Execute();
    st->Fetch();
    benchmark::DoNotOptimize(st->Get(0).text);
  }
}
BENCHMARK(BM_MensagemErro);
BENCHMARK_MAIN();
