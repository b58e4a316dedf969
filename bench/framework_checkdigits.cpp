// Check digits of bank-slip bar codes and typed lines, as the payables screens
// and the bar-code reader validate them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/Rotinas.h"

namespace {

const std::vector<std::string>& BarCodes() {
  static const std::vector<std::string> codes = {
      "84931072247045585304352056174833801412690604", "81811414333776174093192544992070741374847771",
      "67931144494544373233249351643883170107375043", "10399315827940199530552034093056529413078716",
      "10398315827940199530552034093056529413078716"};
  return codes;
}

const std::vector<std::string>& TypedLines() {
  static const std::vector<std::string> lines = {
      "10390552053409305652094130787164931582794019953", "10390552053409305652094130787164931582794019954",
      "10390552063409305652094130787164931582794019953"};
  return lines;
}

void BM_ValidaCodigoBarras(benchmark::State& state) {
  const auto& codes = BarCodes();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ValidaCodigoBarras(codes[i]));
    i = i + 1 == codes.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValidaCodigoBarras);

void BM_ValidaLinhaDigitavel(benchmark::State& state) {
  const auto& lines = TypedLines();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ValidaLinhaDigitavel(lines[i]));
    i = i + 1 == lines.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValidaLinhaDigitavel);

// One bar code and one typed line per iteration: the target is 5 million
// validations per second per core for the pair.
void BM_ValidaPar(benchmark::State& state) {
  const auto& codes = BarCodes();
  const auto& lines = TypedLines();
  size_t i = 0, j = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ValidaCodigoBarras(codes[i]));
    benchmark::DoNotOptimize(ValidaLinhaDigitavel(lines[j]));
    i = i + 1 == codes.size() ? 0 : i + 1;
    j = j + 1 == lines.size() ? 0 : j + 1;
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_ValidaPar);

}  // namespace

BENCHMARK_MAIN();
