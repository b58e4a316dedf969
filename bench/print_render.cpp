// Rendering a long character-cell report: 1,000 pages of 66 x 160 cells,
// every cell written (eight runs of 20 characters a line, mixed pitches and
// styles), to PDF and to text; and 1,000 invoice pages to the printer's bytes
// and to PDF in the same run (target: the bytes in at most half the PDF's time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <initializer_list>
#include <utility>

#include "platform/print/Render.h"

namespace {

// Builds the document once, on the first call, and hands out the same object afterwards. The PDF
// and text benchmarks fetch it before their loops, so making its 528,000 runs is not timed and
// both render identical pages.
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
          // The text is 20 characters long, so the runs start at columns 1, 21 and so on up to
          // 141, and the last one ends exactly at column 160, the page width. The sequence number
          // goes on across pages and is not restarted.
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
  // The size is kept from the last pass, not summed, so the counter shows the bytes of one whole
  // document.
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

// An outbound invoice page as the base layout fills it: header, a title,
// twelve product rows, observations, totals, carrier and volumes.
const print::Document& Invoices() {
  // Built once as well, and fetched by its benchmarks before timing starts. A page takes 140 runs,
  // 108 of them in the product rows, so the document holds 140,000.
  static const print::Document d = [] {
    print::Document doc;
    doc.geometry = {66, 160, Seis, S20cpp};
    doc.outcome = print::Outcome::Printed;
    int seq = 0;
    // seq is captured by reference, so the numbering follows the order of the calls and continues
    // from page to page. The pitch is derived from the same style the run carries, which keeps the
    // two in agreement.
    auto run = [&](print::Page& page, int line, int column, const char* text, int style = 0) {
      page.runs.push_back({line, column, text, style, print::RunCpi(style, S20cpp), ++seq});
    };
    for (int p = 0; p < 1000; ++p) {
      print::Page page;
      run(page, 4, 96, "XX");
      run(page, 4, 128, "004521", print::Estilo::Expandido);
      run(page, 9, 1, "Venda de produção do estabelecimento", print::Estilo::Cpi17);
      run(page, 9, 52, "5.101");
      run(page, 12, 1, "Açougue Boi Gordo Ltda");
      run(page, 12, 96, "10.020.030/0001-13");
      run(page, 12, 138, "10/03/2026");
      run(page, 14, 1, "Rua das Palmeiras, 1200");
      run(page, 14, 83, "Centro");
      run(page, 14, 111, "79002-000");
      run(page, 16, 1, "Campo Grande");
      run(page, 16, 68, "(67) 3321-0001");
      run(page, 16, 96, "283.123.456");
      run(page, 18, 1, "4521-1  09/04/2026  1.234,50");
      for (int row = 0; row < 12; ++row) {
        const int line = 22 + row;
        // The list type is spelled out because a nested braced list gives auto nothing to deduce a
        // type from.
        for (auto [column, text] : std::initializer_list<std::pair<int, const char*>>{
                 {1, " 1020"}, {9, "Contrafilé bovino resfriado"}, {76, "02013"}, {84, "000"}, {93, "KG"},
                 {97, " 320,50"}, {108, "     38,90"}, {127, " 12.467,45"}, {145, "12,0"}})
          run(page, line, column, text);
      }
      run(page, 35, 11, "Inspecao S.I.F. 1234 - manter refrigerado entre 0 e 4 graus");
      for (int column : {19, 50, 85, 115, 140}) run(page, 41, column, "12.467,45");
      for (int column : {19, 50, 85, 115, 140}) run(page, 43, column, "1.496,09");
      run(page, 46, 2, "Transportes Pantanal Ltda");
      run(page, 46, 79, "HRT-4411", print::Estilo::Cpi12);
      run(page, 46, 105, "03.114.556/0001-20");
      run(page, 48, 2, "Rodovia BR-163");
      run(page, 50, 20, "CAIXAS");
      run(page, 50, 105, "812,40");
      run(page, 51, 23, "Pedido No. - 7301");
      doc.pages.push_back(std::move(page));
    }
    return doc;
  }();
  return d;
}

void BM_RenderRaw_1000InvoicePages(benchmark::State& state) {
  const print::Document& d = Invoices();
  size_t bytes = 0;
  for (auto _ : state) bytes = print::RenderRaw(d).size();
  state.counters["raw_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderRaw_1000InvoicePages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RenderPdf_1000InvoicePages(benchmark::State& state) {
  const print::Document& d = Invoices();
  size_t bytes = 0;
  for (auto _ : state) bytes = print::RenderPdf(d).size();
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderPdf_1000InvoicePages)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in one run, alternating, so that the ratio compares like with like.
void BM_RawAgainstPdf_1000InvoicePages(benchmark::State& state) {
  const print::Document& d = Invoices();
  using Clock = std::chrono::steady_clock;
  double raw = 0, pdf = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    // The result is a temporary that dies at the end of this statement, so freeing it is counted
    // in the span that produced it. t1 both ends this span and starts the next.
    benchmark::DoNotOptimize(print::RenderRaw(d));
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(print::RenderPdf(d));
    auto t2 = Clock::now();
    raw += std::chrono::duration<double, std::milli>(t1 - t0).count();
    pdf += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = raw / n;
  state.counters["pdf_ms"] = pdf / n;
  // Both sums cover the same passes, so dividing them equals dividing the averages: 30 ms against
  // 75 ms gives 0.4, within the target.
  state.counters["raw_to_pdf"] = raw / pdf;  // target <= 0.5
}
BENCHMARK(BM_RawAgainstPdf_1000InvoicePages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
