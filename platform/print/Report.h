#pragma once
// A small banded-report model: bands (title, page header, column header,
// group header/footer, detail, summary, page footer) holding labels, data
// texts with masks, system data, lines and images, laid out in millimetres
// with the PDF library's font metrics, so a layout is the same on every
// machine. Rendered to PDF, and to a text outline for tests.
//
// The preview goes through the interaction service (platform/ui/Interaction.h):
//
//   kind "TBandedReport.Preview"  subject: const print::report::LaidOut*
//                                 values in: "Titulo" (the report's title).
//                                 Returns true when the user printed from it.
#include <functional>
#include <string>
#include <vector>

#include "platform/print/Export.h"

namespace print::report {

enum class BandKind {
  Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter,
  // The bands of a sub-detail (rows of their own, printed after each master row).
  SubHeader, SubDetail, SubFooter
};
enum class Align { Left, Center, Right };

// Faces map to the PDF's standard fonts: Courier..., Times..., else Helvetica
// (Arial, Tahoma and the like).
struct Font {
  std::string name = "Arial";
  double size = 9;  // points
  bool bold = false;
  bool italic = false;
};

struct Element {
  enum Kind {
    Label,       // text
    DataText,    // field of the current row, through mask (FormatFloat / FormatDateTime)
    SysDate,     // text + the date of issue through mask (default "dd/mm/yyyy")
    SysDateTime, // text + date and time of issue (default "dd/mm/yyyy hh:nn:ss")
    PageNumber,  // text + the page number
    PageCount,   // text + the number of pages
    Memo,        // text (or the field's) wrapped at blanks and line breaks within
                 // width; the band stretches to hold every line
    Line,        // from (left, top) to (left + width, top + height)
    Image,       // image bytes (PNG or JPEG) stretched to the box
    Bar,         // a filled black rectangle: the box itself (bar codes)
  };
  Kind kind = Label;
  double left = 0, top = 0, width = 0, height = 0;  // mm, relative to the band
  std::string text;
  std::string field;
  std::string mask;
  Font font;
  Align align = Align::Left;  // within the element's width
  bool visible = true;
  std::string image;
  // Called before the element is placed, with the text it is about to print.
  std::function<void(Element&)> onPrint;
};

struct Band {
  BandKind kind = BandKind::Detail;
  double height = 5;  // mm
  std::vector<Element> elements;
  // Group header: the field whose change breaks the group. A group footer
  // prints at the break, when the rows have already moved to the next group
  // (or past the end): totals come from the events.
  std::string groupField;
  bool enabled = true;
  // Called before each time the band prints; false skips it this time.
  std::function<bool(Band&)> beforePrint;
  // Called after each time the band printed.
  std::function<void(Band&)> afterPrint;
};

// A list printed after each row of the report's own rows (or once, without
// rows): a header, a detail band per row of its own rows, a footer.
struct SubDetailBands {
  IRowSource* rows = nullptr;
  Band header, detail, footer;
  // Header and footer print also when the list has no rows.
  bool printIfEmpty = false;
};

struct PageSetup {
  double width = 210, height = 297;  // mm (A4 portrait)
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
  static PageSetup A4() { return {}; }
  static PageSetup Letter() { return {215.9, 279.4, 6.35, 6.35, 6.35, 6.35}; }
  // Width and height swapped.
  void Landscape();
  double ContentWidth() const { return width - marginLeft - marginRight; }
};

// One thing placed on a page, in mm from the page's top left corner.
struct Placed {
  enum Kind { Text, Line, Image, Bar } kind = Text;
  BandKind band = BandKind::Detail;
  double x = 0, y = 0, w = 0, h = 0;  // text: x of the text itself and its measured width
  std::string text;
  Font font;
  Align align = Align::Left;
  double boxLeft = 0, boxWidth = 0;  // the element's box the text is aligned in
  std::string image;
};

struct LaidOut {
  PageSetup page;
  std::vector<std::vector<Placed>> pages;
};

class TBandedReport {
 public:
  std::string Title;
  PageSetup Page;
  std::vector<Band> Bands;
  // The rows the detail bands iterate; null: the detail bands print once.
  IRowSource* Rows = nullptr;

  Band& AddBand(BandKind kind, double height);
  // In printing order, after each master row.
  std::vector<SubDetailBands> SubDetails;
  SubDetailBands& AddSubDetail(IRowSource* rows);

  // Runs the events, breaks pages, numbers them ("N of M" included).
  LaidOut Prepare();
  // The preview window; printing from it prints the report.
  void Preview();
  // To the process's printer (see Printer.h).
  void Print();
  std::string RenderPdf();
  // Whole or not at all; failures raise an Exception.
  void SavePdf(const std::string& path);
};

std::string RenderPdf(const LaidOut& layout);
// One line per placed item: "p1 PageHeader text 10.0,12.0 w=30.5 'Título'", mm to one decimal.
std::string RenderOutline(const LaidOut& layout);

// Width of a text in mm with the PDF font metrics.
double TextWidth(const Font& font, const std::string& text);
// The text broken at blanks into lines that fit width mm (a longer word stands alone).
std::vector<std::string> WrapText(const Font& font, const std::string& text, double width);

const char* BandName(BandKind kind);

}  // namespace print::report
