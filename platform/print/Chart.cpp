/*
 * Draws a chart as a one-page PDF through libharu; the PNG and the printed copy come from that
 * same page. RenderPdf starts from the page inside its margins, lets title, foot, legend and axis
 * title each take a strip, and plots the first series in what remains, on an axis from NiceScale.
 * Canvas turns top-down y values into PDF's bottom-up ones, so drawing goes through it rather than
 * straight to libharu.
 */
#include "platform/print/Chart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/print/Haru.h"
#include "platform/print/Printer.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"

extern char** environ;

namespace print::chart {
namespace {

constexpr double kPt = 72.0 / 25.4;  // points per mm

struct Canvas {
  HPDF_Page page;
  HPDF_Font font, bold;
  double height;  // page height in points: y is flipped so callers think top-down
  // 0xFF8000 gives about 1, 0.5 and 0. The colour stays on the page until changed, so each drawing
  // method sets its own.
  void Color(uint32_t rgb, bool fill) {
    float r = ((rgb >> 16) & 0xFF) / 255.f, g = ((rgb >> 8) & 0xFF) / 255.f, b = (rgb & 0xFF) / 255.f;
    if (fill) HPDF_Page_SetRGBFill(page, r, g, b);
    else HPDF_Page_SetRGBStroke(page, r, g, b);
  }
  void Line(double x1, double y1, double x2, double y2, uint32_t rgb = 0, double width = 0.5) {
    Color(rgb, false);
    // Colour and width come before MoveTo because libharu refuses them once a path is open.
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(width));
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(height - y1));
    HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(height - y2));
    HPDF_Page_Stroke(page);
  }
  void Rect(double x, double y, double w, double h, uint32_t fill, bool outline = true) {
    Color(fill, true);
    Color(0x404040, false);
    HPDF_Page_SetLineWidth(page, 0.4f);
    // PDF places a rectangle by its lower-left corner, hence the extra h: on a page 595 high, y
    // 100 and h 20 give 475.
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(height - y - h),
                        static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
    if (outline) HPDF_Page_FillStroke(page);
    else HPDF_Page_Fill(page);
  }
  double Width(const std::string& text, double size, bool isBold = false) {
    std::string bytes = haru::ForWinAnsi(rtl::ToCodePoints(text));
    // libharu reports thousandths of the font size: 5000 at size 8 is 40 points.
    return HPDF_Font_TextWidth(isBold ? bold : font, reinterpret_cast<const HPDF_BYTE*>(bytes.c_str()),
                               static_cast<HPDF_UINT>(bytes.size()))
               .width *
           size / 1000.0;
  }
  // x is the left edge, y the baseline (top-down); angle in degrees.
  void Text(double x, double y, const std::string& text, double size, bool isBold = false, double angle = 0) {
    std::string bytes = haru::ForWinAnsi(rtl::ToCodePoints(text));
    // Text is painted with the fill colour, so without this it would take that of the last Rect.
    Color(0, true);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, isBold ? bold : font, static_cast<HPDF_REAL>(size));
    double a = angle * M_PI / 180.0;
    // At 90 degrees the matrix is 0, 1, -1, 0 and the text climbs the page.
    HPDF_Page_SetTextMatrix(page, static_cast<HPDF_REAL>(std::cos(a)), static_cast<HPDF_REAL>(std::sin(a)),
                            static_cast<HPDF_REAL>(-std::sin(a)), static_cast<HPDF_REAL>(std::cos(a)),
                            static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(height - y));
    HPDF_Page_ShowText(page, bytes.c_str());
    HPDF_Page_EndText(page);
  }
  void Centered(double cx, double y, const std::string& text, double size, bool isBold = false) {
    Text(cx - Width(text, size, isBold) / 2, y, text, size, isBold);
  }
};

// Round steps (1, 2, 5 × 10^n) giving about six intervals over [lo, hi].
struct Scale {
  double lo, hi, step;
};
// A sixth of the range is rounded up to a round step, then both ends are widened to multiples of
// it. For 0 to 47, 7.83 becomes 10 and the scale 0 to 50; for 0 to 1230, 205 becomes 500 and the
// scale 0 to 1500.
Scale NiceScale(double lo, double hi) {
  // All-zero values would otherwise lead to log10(0); they get a scale of 0 to 1 in steps of 0.2.
  if (hi <= lo) hi = lo + 1;
  double raw = (hi - lo) / 6;
  double mag = std::pow(10, std::floor(std::log10(raw)));
  double norm = raw / mag;
  double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * mag;
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

std::string Value(const Chart& c, double v) { return FormatFloat(c.valueFormat, v); }

double Total(const std::vector<Point>& points) {
  double t = 0;
  for (const Point& p : points) t += p.y;
  return t;
}

}  // namespace

std::vector<Point> Series::Ordered() const {
  // Sorting a copy leaves the stored order alone, and the stable sort keeps ties in it.
  std::vector<Point> out = points;
  auto key = [this](const Point& p) { return kind == Kind::Line ? p.x : p.y; };
  if (order == Order::Ascending)
    std::stable_sort(out.begin(), out.end(), [&](const Point& a, const Point& b) { return key(a) < key(b); });
  if (order == Order::Descending)
    std::stable_sort(out.begin(), out.end(), [&](const Point& a, const Point& b) { return key(a) > key(b); });
  return out;
}

uint32_t PaletteColor(size_t index) {
  static const uint32_t colors[] = {0xFF0000, 0x00A000, 0xFFFF00, 0x0000FF, 0xFFFFFF, 0x808080, 0xFF00FF,
                                    0x008080, 0x000080, 0x800000, 0x00FF00, 0x808000, 0x800080, 0xC0C0C0};
  return colors[index % (sizeof colors / sizeof colors[0])];
}

std::vector<std::string> LegendItems(const Chart& chart) {
  std::vector<std::string> items;
  if (chart.series.empty()) return items;
  // RenderPdf plots from Ordered too, so entry i and drawn point i match and share a colour.
  auto points = chart.series.front().Ordered();
  double total = Total(points);
  for (const Point& p : points) {
    std::string item = p.label;
    if (chart.legendPercent) {
      double share = total != 0 ? 100.0 * p.y / total : 0;
      item += "  " + FormatFloat("0.0", share) + " %";
    }
    items.push_back(item);
  }
  return items;
}

std::string RenderPdf(const Chart& chart, double widthMm, double heightMm) {
  haru::HaruDoc doc;
  HPDF_SetCompressionMode(doc.pdf, HPDF_COMP_ALL);
  HPDF_Page page = HPDF_AddPage(doc.pdf);
  const double W = widthMm * kPt, H = heightMm * kPt;
  HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(W));
  HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(H));
  Canvas cv{page, HPDF_GetFont(doc.pdf, "Helvetica", "WinAnsiEncoding"),
            HPDF_GetFont(doc.pdf, "Helvetica-Bold", "WinAnsiEncoding"), H};
  doc.Check();

  const double margin = 10 * kPt;
  // The edges close in block by block, so order counts: the legend hangs from the top the title
  // leaves, and the axis title is centred between the final top and bottom.
  double top = margin, bottom = H - margin, left = margin, right = W - margin;
  if (!chart.title.empty()) {
    cv.Centered(W / 2, top + 12, chart.title, 12, true);
    top += 24;
  }
  if (!chart.foot.empty()) {
    cv.Centered(W / 2, bottom, chart.foot, 10);
    bottom -= 18;
  }
  std::vector<std::string> legend = chart.legendVisible ? LegendItems(chart) : std::vector<std::string>{};
  if (!legend.empty()) {
    double lw = 0;
    for (const auto& l : legend) lw = std::max(lw, cv.Width(l, 8));
    // The 22 is 16 up to the text (padding 4, swatch 8, gap 4) plus 6 after it. Three entries make
    // a box 44 high.
    double boxW = lw + 22, boxH = 12.0 * static_cast<double>(legend.size()) + 8;
    double bx = right - boxW, by = top;
    cv.Rect(bx, by, boxW, boxH, 0xFFFFFF);
    const Series& s = chart.series.front();
    for (size_t i = 0; i < legend.size(); ++i) {
      uint32_t color = s.colorEachPoint ? PaletteColor(i) : s.color;
      cv.Rect(bx + 4, by + 6 + 12.0 * static_cast<double>(i), 8, 8, color);
      cv.Text(bx + 16, by + 13 + 12.0 * static_cast<double>(i), legend[i], 8);
    }
    right = bx - 10;
  }
  if (!chart.leftAxisTitle.empty()) {
    // Rotated text climbs from its start, so it starts half its width below the middle: 60 wide
    // around 300 runs from 330 up to 270.
    cv.Text(left + 10, (top + bottom) / 2 + cv.Width(chart.leftAxisTitle, 10) / 2, chart.leftAxisTitle, 10, false, 90);
    left += 18;
  }
  if (chart.series.empty()) {
    doc.Check();
    return doc.Bytes();
  }
  const Series& s = chart.series.front();
  std::vector<Point> pts = s.Ordered();
  const bool bars = s.kind == Kind::HorizontalBar;

  // Values along y for lines, along x for bars.
  double vmin = 0, vmax = 0;
  // Starting from zero keeps zero on the scale, where bars begin: values 40 to 60 give an axis
  // from 0 to 60.
  for (const Point& p : pts) {
    vmin = std::min(vmin, p.y);
    vmax = std::max(vmax, p.y);
  }
  Scale sc = NiceScale(vmin, vmax);
  double labelW = 0;
  if (bars) {
    for (const Point& p : pts) labelW = std::max(labelW, cv.Width(p.label, 8));
  } else {
    // The half step of slack keeps the last tick when repeated adding drifts past hi.
    for (double v = sc.lo; v <= sc.hi + sc.step / 2; v += sc.step) labelW = std::max(labelW, cv.Width(Value(chart, v), 8));
  }
  double px = left + labelW + 8, py = top + 6, pw = right - px, ph = bottom - 20 - py;
  // A width of 600 at 15 percent gives a depth of 30. The front plane gives up that much at the
  // right and the top, which leaves room for the back wall.
  double depth = chart.view3D ? pw * chart.view3DPercent / 100.0 / 3 : 0;
  pw -= depth;
  py += depth;
  ph -= depth;
  if (pw <= 10 || ph <= 10) throw Exception("O gráfico não cabe na página.");

  // Walls: the back wall drawn behind the plot, shifted by the depth.
  if (depth > 0) {
    cv.Rect(px + depth, py - depth, pw, ph, 0xF0F0F0);
    cv.Line(px, py, px + depth, py - depth, 0x808080);
    cv.Line(px, py + ph, px + depth, py + ph - depth, 0x808080);
    cv.Line(px + pw, py + ph, px + pw + depth, py + ph - depth, 0x808080);
  }
  cv.Line(px, py, px, py + ph);
  cv.Line(px, py + ph, px + pw, py + ph);

  // On a scale of 0 to 50 and a length of 200, the value 30 lies 120 along.
  auto along = [&](double v, double length) { return (v - sc.lo) / (sc.hi - sc.lo) * length; };
  for (double v = sc.lo; v <= sc.hi + sc.step / 2; v += sc.step) {
    std::string t = Value(chart, v);
    if (bars) {
      double x = px + along(v, pw);
      cv.Line(x, py + ph, x, py + ph + 3);
      cv.Centered(x, py + ph + 12, t, 8);
    } else {
      double y = py + ph - along(v, ph);
      cv.Line(px - 3, y, px, y);
      cv.Text(px - 5 - cv.Width(t, 8), y + 3, t, 8);
    }
  }
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    const Point& p = pts[i];
    uint32_t color = s.colorEachPoint ? PaletteColor(i) : s.color;
    if (bars) {
      double slot = ph / static_cast<double>(n);
      // The bar fills 70 percent of its slot with 15 percent free on either side: 4 points over
      // 200 give slots of 50 and bars of 35.
      double y = py + slot * static_cast<double>(i) + slot * 0.15, h = slot * 0.7;
      // Bars run from the zero position, so a negative value extends to its left; Rect is given
      // the smaller x and a positive width.
      double x0 = px + along(0, pw), x1 = px + along(p.y, pw);
      cv.Rect(std::min(x0, x1), y, std::abs(x1 - x0), h, color);
      cv.Text(px - 5 - cv.Width(p.label, 8), y + h / 2 + 3, p.label, 8);
      if (s.marksVisible) cv.Text(std::max(x0, x1) + 3, y + h / 2 + 3, Value(chart, p.y), 7);
    } else {
      double slot = pw / static_cast<double>(std::max<size_t>(n, 1));
      // Points are spread evenly by index, and their x values matter only for sorting: 3 points
      // over 300 sit at 50, 150 and 250.
      double x = px + slot * (static_cast<double>(i) + 0.5);
      double y = py + ph - along(p.y, ph);
      // The segment to the next point is drawn before this point's square, so squares lie on top
      // of the line.
      if (i + 1 < n) {
        double nx = px + slot * (static_cast<double>(i) + 1.5), ny = py + ph - along(pts[i + 1].y, ph);
        cv.Line(x, y, nx, ny, s.color, 1.2);
      }
      if (s.squarePoints) cv.Rect(x - 2.5, y - 2.5, 5, 5, color);
      cv.Centered(x, py + ph + 12, p.label, 8);
      if (s.marksVisible) cv.Centered(x, y - 6, Value(chart, p.y), 7);
    }
  }
  doc.Check();
  return doc.Bytes();
}

std::string RenderPng(const Chart& chart, int dpi, double widthMm, double heightMm) {
  std::string pdf = RenderPdf(chart, widthMm, heightMm);
  // A folder of our own: nobody can plant a file at the names used inside it.
  std::string dir = rtl::TempFolder() + "zelor-chart-XXXXXX";
  // mkdtemp replaces the X's in place, so dir holds the real folder name from here on.
  if (!mkdtemp(dir.data())) throw Exception("Não foi possível criar uma pasta temporária para o gráfico.");
  std::string in = dir + "/chart.pdf", out = dir + "/chart";
  // Runs on return and on a throw alike, after the PNG has been read. The files go first because
  // rmdir takes only an empty folder.
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::remove((dir + "/chart.pdf").c_str());
      std::remove((dir + "/chart.png").c_str());
      rmdir(dir.c_str());
    }
  } cleanup{dir};
  rtl::WriteFileBytes(in, pdf);
  std::string dpiText = std::to_string(dpi);
  const char* argv[] = {"pdftoppm", "-png", "-singlefile", "-r", dpiText.c_str(), in.c_str(), out.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "pdftoppm", nullptr, nullptr, const_cast<char* const*>(argv), environ);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  // rc is tested first, as status means something only if the program started. Death by a signal
  // counts as failure too.
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw Exception("Não foi possível desenhar o gráfico como imagem (pdftoppm).");
  return rtl::ReadFileBytes(out + ".png");
}

void Print(const Chart& chart, const std::string& title) {
  // With no printer this returns quietly and the PDF is not rendered.
  if (auto printer = Printer()) printer->DeliverPdf(title, RenderPdf(chart));
}

}  // namespace print::chart
