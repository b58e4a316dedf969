// Rendering a long character-cell report: 1,000 pages of 66 x 160 cells,
// every cell written (eight runs of 20 characters a line, mixed pitches and
// styles), to PDF and to text.
#include <benchmark/benchmark.h>

#include "platform/print/Render.h"

namespace {

const print::Document& BigReport() {
  static const print::Document d = [] {
    print::Document doc;
    doc.geometry = {66, 160, Seis, S20cpp};
    doc.outcome = print::Outcome::Printed;
    const int styles[] = {0, print::Estilo::Negrito, print::Estilo::Cpi17, 0, print::Estilo::Cpi12, 0, 0,
                          print::Estilo::Expandido};
    int seq = 0;
    for (int p = 0; p < 1000; ++p) {
      print::Page page;
      for (int line = 1; line <= 66; ++line)
        for (int k = 0; k < 8; ++k) {
          const int style = styles[(line + k) % 8];
          page.runs.push_back({line, 1 + 20 * k, "AÇOUGUE SÃO JOÃO 123", style,
                               print::RunCpi(style, S20cpp), ++seq});
        }
      doc.pages.push_back(std::move(page));
    }
    return doc;
  }();
  return d;
}

void BM_RenderPdf_1000Pages(benchmark::State& state) {
  const print::Document& d = BigReport();
  size_t bytes = 0;
  for (auto _ : state) bytes = print::RenderPdf(d).size();
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderPdf_1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenderText_1000Pages(benchmark::State& state) {
  const print::Document& d = BigReport();
  size_t bytes = 0;
  for (auto _ : state) bytes = print::RenderText(d).size();
  state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderText_1000Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
