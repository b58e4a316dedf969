// Number and date formatting runs for every printed cell and grid value.
#include <benchmark/benchmark.h>

#include "platform/rtl/SysUtils.h"

static void BM_FormatFloatGrouped(benchmark::State& state) {
  double v = 1234567.891;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFloat("###,###,##0.00", v));
    // Moves the value so that successive passes format different digits: cents of 89 first, then
    // 90.
    v += 0.01;
  }
}
BENCHMARK(BM_FormatFloatGrouped);

static void BM_FormatDateTime(benchmark::State& state) {
  TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  // The date is encoded before the loop, so formatting alone is timed; nn stands for the minutes,
  // since mm is the month.
  for (auto _ : state) benchmark::DoNotOptimize(FormatDateTime("dd/mm/yyyy hh:nn:ss", dt));
}
BENCHMARK(BM_FormatDateTime);

static void BM_StrToFloat(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StrToFloat("1234567,891"));
}
BENCHMARK(BM_StrToFloat);
BENCHMARK_MAIN();
