// Translation of the system's SQL corpus (target: the whole corpus cold <= 50 ms).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/oracle/sql/Translator.h"
#include "platform/oracle/tests/Corpus.h"
#include "platform/oracle/tests/SqlTestCatalog.h"

namespace {

const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> statements = oracle::testing::LoadCorpus();
  return statements;
}

// A fresh translator each time: nothing cached.
void BM_TranslateCorpusCold(benchmark::State& state) {
  oracle::sql::fakes::TestCatalog catalog(true);
  catalog.AddSystemRoutines();
  for (auto _ : state) {
    oracle::sql::Translator tr(catalog);
    for (const auto& s : Corpus()) benchmark::DoNotOptimize(tr.Translate(s));
  }
  state.counters["statements"] = static_cast<double>(Corpus().size());
}
BENCHMARK(BM_TranslateCorpusCold)->Unit(benchmark::kMillisecond);

// The same statements again: served from the cache.
void BM_TranslateCorpusCached(benchmark::State& state) {
  oracle::sql::fakes::TestCatalog catalog(true);
  catalog.AddSystemRoutines();
  oracle::sql::Translator tr(catalog);
  for (const auto& s : Corpus()) tr.Translate(s);
  for (auto _ : state)
    for (const auto& s : Corpus()) benchmark::DoNotOptimize(tr.Translate(s));
}
BENCHMARK(BM_TranslateCorpusCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
