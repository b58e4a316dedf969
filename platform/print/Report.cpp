/*
 * Lays out banded reports and draws the result. Layouter walks the rows, turns each band's
 * elements into texts and places them, in millimetres, on the pages of a LaidOut, which RenderPdf
 * draws and RenderOutline lists as text. Layout measures with the same base fonts that drawing
 * uses, so alignment and wrapping match the PDF. Preparing a report moves its row sources and runs
 * its band and element events, so every further Prepare does all of that again. Print and Preview
 * hand the PDF to the current print sink, if there is one.
 */
#include "platform/print/Report.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/print/Haru.h"
#include "platform/print/Printer.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"

namespace print::report {

namespace {

// PDF lengths are points: a width of 210 mm becomes about 595.3.
constexpr double kPtPerMm = 72.0 / 25.4;

// Matches by prefix, so "Courier New" becomes Courier; a name that is neither Courier nor Times
// falls back to Helvetica. Bold adds 1 and italic 2 to the index, so each table must keep the
// order plain, bold, italic, both.
const char* BaseFont(const Font& f) {
  std::string n = UpperCase(f.name);
  static const char* courier[] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};
  static const char* times[] = {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"};
  static const char* helvetica[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
  const char** family = n.rfind("COURIER", 0) == 0 ? courier : n.rfind("TIMES", 0) == 0 ? times : helvetica;
  return family[(f.bold ? 1 : 0) + (f.italic ? 2 : 0)];
}

// Fonts for measuring come from one document kept for the process.
HPDF_Font MeasuringFont(const Font& f) {
  // The font handles belong to this document, so the map may keep them only because the document
  // lives as long as it does. Size is not part of the key, since TextWidth scales the result.
  static haru::HaruDoc doc;
  static std::map<std::string, HPDF_Font> fonts;
  const char* name = BaseFont(f);
  auto it = fonts.find(name);
  if (it != fonts.end()) return it->second;
  HPDF_Font font = HPDF_GetFont(doc.pdf, name, "WinAnsiEncoding");
  doc.Check();
  return fonts[name] = font;
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

const char* BandName(BandKind kind) {
  switch (kind) {
    case BandKind::Title: return "Title";
    case BandKind::PageHeader: return "PageHeader";
    case BandKind::ColumnHeader: return "ColumnHeader";
    case BandKind::GroupHeader: return "GroupHeader";
    case BandKind::Detail: return "Detail";
    case BandKind::GroupFooter: return "GroupFooter";
    case BandKind::Summary: return "Summary";
    case BandKind::PageFooter: return "PageFooter";
    case BandKind::SubHeader: return "SubHeader";
    case BandKind::SubDetail: return "SubDetail";
    case BandKind::SubFooter: return "SubFooter";
  }
  return "";
}

// The library measures in thousandths of the font size: a sum of 5000 at 10 points is 50 points,
// about 17.6 mm.
double TextWidth(const Font& font, const std::string& text) {
  const std::string bytes = rtl::Utf8ToCp1252(text);
  HPDF_TextWidth tw = HPDF_Font_TextWidth(MeasuringFont(font), reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                          static_cast<HPDF_UINT>(bytes.size()));
  return tw.width * font.size / 1000.0 / kPtPerMm;
}

// Fills each line with as many words as fit. Runs of blanks shrink to one and blanks at either end
// vanish, as empty words are skipped; a text of blanks alone gives no lines at all.
std::vector<std::string> WrapText(const Font& font, const std::string& text, double width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i <= text.size()) {
    size_t blank = text.find(' ', i);
    if (blank == std::string::npos) blank = text.size();
    std::string word = text.substr(i, blank - i);
    i = blank + 1;
    if (word.empty()) continue;
    std::string candidate = line.empty() ? word : line + " " + word;
    // The first word of a line is taken whatever its width, so a word wider than the box stands
    // whole on its own line and runs over.
    if (!line.empty() && TextWidth(font, candidate) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Swaps only an upright page, so a second call does not turn it back. The margins stay with their
// sides.
void PageSetup::Landscape() {
  if (width < height) std::swap(width, height);
}

// Bands of the same kind print in the order they were added.
Band& TBandedReport::AddBand(BandKind kind, double height) {
  Band b;
  b.kind = kind;
  b.height = height;
  Bands.push_back(std::move(b));
  return Bands.back();
}

// The report reads through this pointer while it is laid out, so the source must still exist then.
// A null source makes PrintSubDetails skip the block.
SubDetailBands& TBandedReport::AddSubDetail(IRowSource* rows) {
  SubDetailBands s;
  s.rows = rows;
  s.header.kind = BandKind::SubHeader;
  s.detail.kind = BandKind::SubDetail;
  s.footer.kind = BandKind::SubFooter;
  SubDetails.push_back(std::move(s));
  return SubDetails.back();
}

namespace {

// Holds the state of one layout run. An object serves a single Run, because Run adds to
// footerHeight_ and moves out_ away at the end.
class Layouter {
 public:
  explicit Layouter(TBandedReport& report) : r_(report) {}

  LaidOut Run() {
    out_.page = r_.Page;
    // Taken once, so all pages show the same date and time however long the layout takes.
    issued_ = Now();
    // Must be summed before the first band prints, because Bottom() subtracts it when deciding on
    // page breaks.
    for (const Band& b : r_.Bands)
      if (b.enabled && b.kind == BandKind::PageFooter) footerHeight_ += b.height;
    NewPage();
    Print(BandKind::Title);
    Print(BandKind::ColumnHeader);
    // A report without a row source still prints its detail bands once, as a form would.
    if (!r_.Rows) {
      Print(BandKind::Detail);
      PrintSubDetails();
    } else {
      IRowSource& rows = *r_.Rows;
      std::vector<std::string> group;
      bool first = true;
      for (rows.First(); !rows.Eof(); rows.Next()) {
        // Groups are compared by all their field values together: going from ("A", "1") to ("A",
        // "2") closes and reopens every group band, not just the inner one.
        std::vector<std::string> values = GroupValues();
        if (!first && values != group) Print(BandKind::GroupFooter);
        if (first || values != group) Print(BandKind::GroupHeader);
        group = std::move(values);
        first = false;
        Print(BandKind::Detail);
        PrintSubDetails();
      }
      // If first is still true there were no rows and no group was opened, so there is none to
      // close.
      if (!first) Print(BandKind::GroupFooter);
    }
    Print(BandKind::Summary);
    FinishPage();
    // The number of pages is known only now.
    const std::string total = std::to_string(out_.pages.size());
    for (auto& page : out_.pages)
      for (Placed& p : page) {
        size_t at = p.kind == Placed::Text ? p.text.find(kCountMark) : std::string::npos;
        if (at == std::string::npos) continue;
        p.text.replace(at, std::string(kCountMark).size(), total);
        // The number differs in width from the mark, so right-aligned and centred texts must be
        // placed anew; Align can do so because the box was kept.
        Align(p);
      }
    return std::move(out_);
  }

 private:
  // The marks stand in for numbers not yet known when an element is evaluated. Place fills in the
  // page mark, and Run the count mark after the last page.
  static constexpr const char* kCountMark = "\x01#\x01";
  static constexpr const char* kPageMark = "\x02#\x02";

  // Compares display texts, so values that show alike belong to one group. Without group fields
  // the list is empty on each row, and the group never changes.
  std::vector<std::string> GroupValues() {
    std::vector<std::string> v;
    for (const Band& b : r_.Bands)
      if (b.enabled && b.kind == BandKind::GroupHeader && !b.groupField.empty())
        v.push_back(FieldText(b.groupField, ""));
    return v;
  }

  // Runs once per report row and rewinds each source every time. An empty source prints nothing
  // unless printIfEmpty is set, and then only header and footer. The footer prints with the source
  // at its end, where FieldText gives empty texts.
  void PrintSubDetails() {
    for (SubDetailBands& sub : r_.SubDetails) {
      if (!sub.rows) continue;
      sub.rows->First();
      if (sub.rows->Eof() && !sub.printIfEmpty) continue;
      PrintBand(sub.header, sub.rows);
      for (; !sub.rows->Eof(); sub.rows->Next()) PrintBand(sub.detail, sub.rows);
      PrintBand(sub.footer, sub.rows);
    }
  }

  // Without a current row the text is empty, before the field name is even looked up. A null field
  // also gives an empty text and not a formatted zero. The mask applies to numbers and dates only;
  // other kinds show their display text.
  std::string FieldText(const std::string& field, const std::string& mask) {
    IRowSource* source = rows_ ? rows_ : r_.Rows;
    if (!source || source->Eof()) return {};
    IRowSource& rows = *source;
    int i = rows.FieldIndex(field);
    if (i < 0) throw Exception("Campo não encontrado no relatório: " + field);
    if (rows.IsNull(i)) return {};
    if (!mask.empty()) {
      switch (rows.Kind(i)) {
        case FieldKind::Float:
        case FieldKind::Integer:
        case FieldKind::Number: return FormatFloat(mask, rows.AsFloat(i));
        case FieldKind::DateTime: return FormatDateTime(mask, TDateTime(rows.AsFloat(i)));
        default: break;
      }
    }
    return rows.DisplayText(i);
  }

  void NewPage() {
    out_.pages.emplace_back();
    y_ = r_.Page.marginTop;
    // Reset before the header prints. PrintBand does not count the header, so the first band after
    // it is placed even if it is taller than the page.
    bandsOnPage_ = 0;
    Print(BandKind::PageHeader);
  }

  void FinishPage() {
    // Footers start at a fixed height however full the page is. They skip PrintBand, whose break
    // test would call FinishPage again from here; so their band events do not run and they keep
    // their plain height.
    y_ = Bottom();
    for (const Band& b : r_.Bands)
      if (b.enabled && b.kind == BandKind::PageFooter) {
        std::vector<Element> elements = Evaluate(b);
        Place(b.kind, elements, b.height);
      }
  }

  // The lowest position for ordinary bands: 297 high with a bottom margin of 10 and footers of 15
  // gives 272.
  double Bottom() const { return r_.Page.height - r_.Page.marginBottom - footerHeight_; }

  void Print(BandKind kind) {
    for (Band& b : r_.Bands)
      if (b.kind == kind) PrintBand(b, nullptr);
  }

  // `rows`: where the band's fields come from, when not the report's rows.
  void PrintBand(Band& b, IRowSource* rows) {
    const BandKind kind = b.kind;
    if (!b.enabled) return;
    rows_ = rows;
    // Puts rows_ back to null on every exit, also when beforePrint refuses the band or a field
    // raises, so later bands read the report's own rows.
    struct Reset {
      IRowSource*& r;
      ~Reset() { r = nullptr; }
    } reset{rows_};
    // The event may change the band or refuse it, so it runs before the elements and the height
    // are read.
    if (b.beforePrint && !b.beforePrint(b)) return;
    // Evaluated before the break test, which needs the stretched height. The texts are kept across
    // a break, so onPrint runs once per printed band.
    std::vector<Element> elements = Evaluate(b);
    const double height = Height(b, elements);
    // A band that does not fit starts the next page, unless it is the first on its page.
    if (kind != BandKind::PageHeader && bandsOnPage_ > 0 && y_ + height > Bottom() + 1e-9) {
      // Page bands read the report's own rows.
      IRowSource* keep = rows_;
      rows_ = nullptr;
      FinishPage();
      NewPage();
      // Repeats the column headings on the new page. When the band is itself a column header this
      // would print it twice, and after a title Run prints the headings anyway.
      if (kind != BandKind::ColumnHeader && kind != BandKind::Title) Print(BandKind::ColumnHeader);
      rows_ = keep;
    }
    Place(b.kind, elements, height);
    if (kind != BandKind::PageHeader) ++bandsOnPage_;
    if (b.afterPrint) b.afterPrint(b);
  }

  // With a box at 10, 50 wide, and a text 20 wide, right gives 40, centre 25 and left 10. Only the
  // box is read for the position, so calling it again after a text change is fine.
  static void Align(Placed& p) {
    p.w = TextWidth(p.font, p.text);
    switch (p.align) {
      case report::Align::Right: p.x = p.boxLeft + p.boxWidth - p.w; break;
      case report::Align::Center: p.x = p.boxLeft + (p.boxWidth - p.w) / 2; break;
      default: p.x = p.boxLeft;
    }
  }

  // The band's elements with their texts for this print, events run.
  std::vector<Element> Evaluate(const Band& b) {
    std::vector<Element> out;
    for (const Element& source : b.elements) {
      // Works on a copy, so appended texts and changes made by onPrint last for this print only.
      Element e = source;
      switch (e.kind) {
        case Element::DataText: e.text = FieldText(e.field, e.mask); break;
        case Element::Memo:
          if (!e.field.empty()) e.text = FieldText(e.field, e.mask);
          break;
        // The element's own text stays in front as a label; the page number and count below do the
        // same.
        case Element::SysDate: e.text += FormatDateTime(e.mask.empty() ? "dd/mm/yyyy" : e.mask, issued_); break;
        case Element::SysDateTime:
          e.text += FormatDateTime(e.mask.empty() ? "dd/mm/yyyy hh:nn:ss" : e.mask, issued_);
          break;
        // Page numbers are known once the band has found its page.
        case Element::PageNumber: e.text += kPageMark; break;
        case Element::PageCount: e.text += kCountMark; break;
        default: break;
      }
      // Runs after the text is filled in, so the event can replace it or hide the element. Page
      // numbers are still marks at this point.
      if (e.onPrint) e.onPrint(e);
      // Elements dropped here do not stretch the band either, as Height sees only what is
      // returned.
      if (!e.visible || (e.kind == Element::Image && e.image.empty())) continue;
      out.push_back(std::move(e));
    }
    return out;
  }

  // Line spacing of 1.2 times the font size, in millimetres: 10 points give about 4.23.
  static double LineHeight(const Font& f) { return f.size * 1.2 * 25.4 / 72.0; }

  // Height and Place both use this, so the stretched band matches the lines placed. CR is dropped,
  // and the loop runs one step past the text to flush the last paragraph. An empty paragraph keeps
  // its line: "a\n\nb" gives three.
  static std::vector<std::string> MemoLines(const Element& e) {
    std::vector<std::string> lines;
    std::string paragraph;
    for (size_t i = 0; i <= e.text.size(); ++i) {
      if (i < e.text.size() && e.text[i] != '\n') {
        if (e.text[i] != '\r') paragraph += e.text[i];
        continue;
      }
      std::vector<std::string> wrapped = WrapText(e.font, paragraph, e.width);
      if (wrapped.empty()) wrapped.emplace_back();
      lines.insert(lines.end(), wrapped.begin(), wrapped.end());
      paragraph.clear();
    }
    return lines;
  }

  // The band's height, stretched to hold its memos.
  static double Height(const Band& b, const std::vector<Element>& elements) {
    // Only grows: a band of 10 with a 10-point memo of three lines starting at 2 becomes about
    // 14.7.
    double h = b.height;
    for (const Element& e : elements)
      if (e.kind == Element::Memo)
        h = std::max(h, e.top + static_cast<double>(MemoLines(e).size()) * LineHeight(e.font));
    return h;
  }

  void Place(BandKind band, const std::vector<Element>& elements, double height) {
    std::vector<Placed>& page = out_.pages.back();
    const double x0 = r_.Page.marginLeft;
    // Right only because any page break has already happened when a band is placed.
    const std::string pageNumber = std::to_string(out_.pages.size());
    for (const Element& e : elements) {
      Placed p;
      p.band = band;
      p.font = e.font;
      p.x = p.boxLeft = x0 + e.left;
      p.y = y_ + e.top;
      p.w = p.boxWidth = e.width;
      p.h = e.height;
      if (e.kind == Element::Line) {
        p.kind = Placed::Line;
      } else if (e.kind == Element::Bar) {
        p.kind = Placed::Bar;
      } else if (e.kind == Element::Image) {
        p.kind = Placed::Image;
        p.image = e.image;
      } else if (e.kind == Element::Memo) {
        p.kind = Placed::Text;
        p.align = e.align;
        p.h = LineHeight(e.font);
        for (const std::string& line : MemoLines(e)) {
          p.text = line;
          Align(p);
          // A blank line adds no item but still moves the next one down.
          if (!line.empty()) page.push_back(p);
          p.y += p.h;
        }
        continue;
      } else {
        p.kind = Placed::Text;
        p.text = e.text;
        size_t at = p.text.find(kPageMark);
        // Replaced before Align, so that the width is measured with the real number.
        if (at != std::string::npos) p.text.replace(at, std::string(kPageMark).size(), pageNumber);
        p.align = e.align;
        Align(p);
      }
      page.push_back(std::move(p));
    }
    y_ += height;
  }

  TBandedReport& r_;
  // Set while a sub-detail band prints; null means the report's own rows.
  IRowSource* rows_ = nullptr;
  LaidOut out_;
  TDateTime issued_;
  // Top of the next band, measured from the top of the page.
  double y_ = 0;
  double footerHeight_ = 0;
  int bandsOnPage_ = 0;
};

}  // namespace

LaidOut TBandedReport::Prepare() { return Layouter(*this).Run(); }

std::string RenderPdf(const LaidOut& layout) {
  haru::HaruDoc doc;
  HPDF_Doc pdf = doc.pdf;
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  const double pageW = layout.page.width * kPtPerMm, pageH = layout.page.height * kPtPerMm;
  std::map<std::string, HPDF_Image> images;
  // A copy, so that an empty layout can be given one blank page without touching the caller's.
  std::vector<std::vector<Placed>> pages = layout.pages;
  if (pages.empty()) pages.emplace_back();
  for (const std::vector<Placed>& items : pages) {
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(pageW));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(pageH));
    for (const Placed& p : items) {
      const double x = p.x * kPtPerMm;
      // PDF heights count up from the bottom edge: on a 297 mm page, y = 20 becomes about 785.2
      // points.
      const double top = pageH - p.y * kPtPerMm;
      if (p.kind == Placed::Text) {
        if (p.text.empty()) continue;
        HPDF_Font font = HPDF_GetFont(pdf, BaseFont(p.font), "WinAnsiEncoding");
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(p.font.size));
        std::string bytes = haru::ForWinAnsi(rtl::ToCodePoints(p.text));
        // Baseline at the ascent of the font below the element's top.
        HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top - p.font.size * 0.8),
                          bytes.c_str());
        HPDF_Page_EndText(page);
      } else if (p.kind == Placed::Line) {
        HPDF_Page_SetLineWidth(page, 0.5f);
        HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top));
        // Runs from the box's top left to its bottom right corner, so a height of 0 gives a
        // horizontal rule.
        HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x + p.w * kPtPerMm),
                         static_cast<HPDF_REAL>(top - p.h * kPtPerMm));
        HPDF_Page_Stroke(page);
      } else if (p.kind == Placed::Bar) {
        // A PDF rectangle is anchored at its lower left corner, hence the height taken off the
        // top; images are the same.
        HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top - p.h * kPtPerMm),
                            static_cast<HPDF_REAL>(p.w * kPtPerMm), static_cast<HPDF_REAL>(p.h * kPtPerMm));
        HPDF_Page_Fill(page);
      } else {
        // Keyed by the image's bytes, so a logo repeated on each page is loaded once. A failed
        // load is kept as null and not tried again.
        auto found = images.find(p.image);
        if (found == images.end()) {
          const auto* bytes = reinterpret_cast<const HPDF_BYTE*>(p.image.data());
          const auto size = static_cast<HPDF_UINT>(p.image.size());
          HPDF_Image loaded = p.image.rfind("\x89PNG", 0) == 0 ? HPDF_LoadPngImageFromMem(pdf, bytes, size)
                                                               : HPDF_LoadJpegImageFromMem(pdf, bytes, size);
          // An image that does not load (a damaged logo) is left out; the report still prints.
          if (!loaded || doc.error) {
            // Both the library's error and the wrapper's must be cleared, or the check at the end
            // of the page would still see the failed image.
            HPDF_ResetError(pdf);
            doc.error = 0;
            loaded = nullptr;
          }
          found = images.emplace(p.image, loaded).first;
        }
        HPDF_Image image = found->second;
        if (!image) continue;
        HPDF_Page_DrawImage(page, image, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top - p.h * kPtPerMm),
                            static_cast<HPDF_REAL>(p.w * kPtPerMm), static_cast<HPDF_REAL>(p.h * kPtPerMm));
      }
    }
    doc.Check();
  }
  return doc.Bytes();
}

// One line per placed item, for example: p1 Detail text 10.0,20.0 w=15.0 'Total'.
std::string RenderOutline(const LaidOut& layout) {
  std::string out;
  for (size_t i = 0; i < layout.pages.size(); ++i)
    for (const Placed& p : layout.pages[i]) {
      out += "p" + std::to_string(i + 1) + " " + BandName(p.band) + " ";
      const std::string at = Number(p.x) + "," + Number(p.y);
      switch (p.kind) {
        case Placed::Text: out += "text " + at + " w=" + Number(p.w) + " '" + p.text + "'"; break;
        case Placed::Line: out += "line " + at + " " + Number(p.w) + "x" + Number(p.h); break;
        case Placed::Image: out += "image " + at + " " + Number(p.w) + "x" + Number(p.h); break;
        case Placed::Bar: out += "bar " + at + " " + Number(p.w) + "x" + Number(p.h); break;
      }
      out += "\n";
    }
  return out;
}

std::string TBandedReport::RenderPdf() { return report::RenderPdf(Prepare()); }

// The PDF is complete before the file is touched, so a layout that raises leaves an existing file
// as it was.
void TBandedReport::SavePdf(const std::string& path) { WriteFileAtomically(path, RenderPdf()); }

void TBandedReport::Print() {
  // Rendered before the sink is looked up, so the events run and errors surface even when no
  // printer is set.
  std::string pdf = RenderPdf();
  if (std::shared_ptr<IPrintSink> sink = Printer()) sink->DeliverPdf(Title, pdf);
}

void TBandedReport::Preview() {
  LaidOut layout = Prepare();
  DialogRequest request;
  request.kind = "TBandedReport.Preview";
  request.values["Titulo"] = Title;
  // Points at the local layout, so it is valid only while the dialog runs.
  request.subject = static_cast<const LaidOut*>(&layout);
  if (!Interaction().ExecuteDialog(request)) return;
  // Draws the layout that was shown and does not prepare again, so rows and events are not run a
  // second time and the print matches the preview.
  std::string pdf = report::RenderPdf(layout);
  if (std::shared_ptr<IPrintSink> sink = Printer()) sink->DeliverPdf(Title, pdf);
}

}  // namespace print::report
