/*
 * Checks charts from the data to the finished output. The fixture's data set feeds a TDBChart,
 * whose series must come out ordered and with percentages, while plain chart::Chart values cover
 * bars, printing and pictures. Rendered PDFs are judged by the words pdftotext finds in them, and
 * printing by what a CaptureSink received.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>

#include "platform/db/DB.h"
#include "platform/print/DBChart.h"
#include "platform/print/Printer.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "platform/rtl/Paths.h"

namespace chart = print::chart;

namespace {

// The words a PDF shows, through poppler's text extraction.
std::string PdfText(const std::string& pdf) {
  // mkdtemp replaces the X's in place, so dir holds the real folder name afterwards. If it fails,
  // the empty result makes the callers' word searches fail.
  std::string dir = rtl::TempFolder() + "zelor-charttest-XXXXXX";
  if (!mkdtemp(dir.data())) return "";
  std::string file = dir + "/c.pdf";
  rtl::WriteFileBytes(file, pdf);
  std::string text;
  // The final "-" sends the text to standard output, where the pipe reads it; -layout keeps words
  // of one printed line together.
  if (FILE* p = popen(("pdftotext -layout " + file + " -").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    pclose(p);
  }
  std::remove(file.c_str());
  rmdir(dir.c_str());
  return text;
}

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.FieldDefs().Add("LABEL", ftString, 7);
    ds.FieldDefs().Add("ANO_MES", ftInteger);
    ds.FieldDefs().Add("VALOR", ftFloat);
    // The months are deliberately out of order and February has a null value, so both sorting and
    // null handling show in the results.
    ds.SetRows({{Variant("03/2026"), Variant(202603), Variant(300.0)},
                {Variant("01/2026"), Variant(202601), Variant(100.0)},
                {Variant("02/2026"), Variant(202602), Variant()}});
    ds.CreateDataSet();
  }
  TClientDataSet ds;
};

TEST_F(ChartTest, OrderChartReadsItsSeriesFromTheDataSet) {
  TDBChart c(nullptr);
  c.Title = "Cliente: ACME - Periodo: 01/01/2026 a 31/03/2026";
  c.Foot = "Período";
  c.LeftAxisTitle = "Valores em Reais";
  c.LegendPercent = true;
  c.View3DPercent = 10;
  auto* s = c.AddSeries<TLineSeries>();
  s->DataSource = &ds;
  s->XValuesField = "ANO_MES";
  s->YValuesField = "VALOR";
  s->XLabelsSource = "LABEL";
  s->Style.color = 0xFF0000;
  s->Style.squarePoints = true;
  s->Style.order = chart::Order::Ascending;
  c.RefreshData();

  // Ascending goes by x here: January (100), February (0), March (300). Sorting by value would
  // have put February first.
  auto ordered = s->Style.Ordered();
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].label, "01/2026");
  EXPECT_EQ(ordered[1].y, 0);  // a null value charts as 0
  EXPECT_EQ(ordered[2].x, 202603);
  // Shares are of the sum 100 + 0 + 300 = 400, so January has 100 / 400 = 25,0 % and March 75,0 %.
  // The null month keeps its legend entry.
  EXPECT_EQ(chart::LegendItems(c.ToChart()),
            (std::vector<std::string>{"01/2026  25,0 %", "02/2026  0,0 %", "03/2026  75,0 %"}));

  std::string text = PdfText(chart::RenderPdf(c.ToChart()));
  for (const char* want : {"Cliente: ACME - Periodo: 01/01/2026 a 31/03/2026", "Período", "01/2026", "300,00",
                           "75,0 %"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

// With the same Ascending order, horizontal bars sort by value instead of x: ALCATRA (3), PICANHA
// (12.5), COSTELA (40), although their x values run 0, 1, 2 in another order.
TEST_F(ChartTest, ProductBarsAscendWithTheirValuesWritten) {
  chart::Chart c;
  c.leftAxisTitle = "Produtos";
  c.foot = "Quantidades";
  // Without a legend, the product names found in the PDF must come from the chart itself.
  c.legendVisible = false;
  chart::Series s;
  s.kind = chart::Kind::HorizontalBar;
  s.colorEachPoint = true;
  s.marksVisible = true;
  s.order = chart::Order::Ascending;
  s.points = {{0, "PICANHA", 12.5}, {1, "ALCATRA", 3}, {2, "COSTELA", 40}};
  c.series.push_back(s);
  auto ordered = s.Ordered();
  EXPECT_EQ(ordered.front().label, "ALCATRA");
  EXPECT_EQ(ordered.back().label, "COSTELA");
  EXPECT_NE(chart::PaletteColor(0), chart::PaletteColor(1));
  std::string text = PdfText(chart::RenderPdf(c));
  for (const char* want : {"PICANHA", "12,50", "40,00", "Quantidades"})
    EXPECT_NE(text.find(want), std::string::npos) << want;
}

TEST_F(ChartTest, PrintsAndDrawsAsPicture) {
  // The sink stands in for the process-wide printer, so the job is kept in memory for inspection
  // until SetPrinter(nullptr) takes it out again.
  auto sink = std::make_shared<print::CaptureSink>();
  print::SetPrinter(sink);
  chart::Chart c;
  c.title = "Gráfico";
  c.series.push_back({});
  c.series[0].points = {{1, "A", 1}, {2, "B", 2}};
  chart::Print(c, "Gráfico Pedido");
  ASSERT_EQ(sink->Pdfs().size(), 1u);
  EXPECT_EQ(sink->Pdfs()[0].title, "Gráfico Pedido");
  // rfind with start 0 can match only at the beginning, so this tests that the bytes start with
  // %PDF.
  EXPECT_EQ(sink->Pdfs()[0].bytes.rfind("%PDF", 0), 0u);
  print::SetPrinter(nullptr);
  std::string png = chart::RenderPng(c, 30);
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
