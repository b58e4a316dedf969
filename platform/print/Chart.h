#pragma once
// Business charts: line and horizontal-bar series with axes, titles, marks,
// a legend with percentages and a 3D depth. Drawn to PDF; to PNG through
// the PDF (for the browser view); printed through the process's printer.
#include <cstdint>
#include <string>
#include <vector>

namespace print::chart {

struct Point {
  double x = 0;
  std::string label;
  double y = 0;
};

enum class Kind { Line, HorizontalBar };
enum class Order { None, Ascending, Descending };

struct Series {
  Kind kind = Kind::Line;
  std::string title;
  uint32_t color = 0xFF0000;  // RGB
  bool squarePoints = false;  // line: a square at each point
  bool marksVisible = false;  // the value written at each point or bar end
  bool colorEachPoint = false;
  // Line series order by x; bar series by value.
  Order order = Order::None;
  std::vector<Point> points;

  std::vector<Point> Ordered() const;
};

struct Chart {
  std::string title;
  std::string foot;
  std::string leftAxisTitle;
  std::string valueFormat = ",0.00";  // FormatFloat mask of values and marks
  bool legendVisible = true;
  bool legendPercent = false;  // each entry with its share of the series' total
  bool view3D = false;
  int view3DPercent = 15;
  std::vector<Series> series;
};

// The legend's lines: "label  12,5 %" (with percentages) or "label", for the
// first series, in its order.
std::vector<std::string> LegendItems(const Chart& chart);
// One page, mm; A4 landscape by default.
std::string RenderPdf(const Chart& chart, double widthMm = 297, double heightMm = 210);
// The same page as a PNG picture at `dpi`; raises when no rasteriser runs.
std::string RenderPng(const Chart& chart, int dpi = 72, double widthMm = 297, double heightMm = 210);
// A4 landscape to the process's printer (Printer.h), under `title`.
void Print(const Chart& chart, const std::string& title);
// The distinct palette of bars drawn a colour each.
uint32_t PaletteColor(size_t index);

}  // namespace print::chart
