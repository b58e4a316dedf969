#include <algorithm>
#include <string>

#include "platform/print/Haru.h"
#include "platform/print/Render.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace print {
using haru::HaruDoc;
using haru::ForWinAnsi;

std::string RenderPdf(const Document& document, const PdfOptions& options) {
  HaruDoc doc;
  HPDF_Doc pdf = doc.pdf;
  if (options.compress) HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_Font fonts[4] = {
      HPDF_GetFont(pdf, "Courier", "WinAnsiEncoding"),
      HPDF_GetFont(pdf, "Courier-Bold", "WinAnsiEncoding"),
      HPDF_GetFont(pdf, "Courier-Oblique", "WinAnsiEncoding"),
      HPDF_GetFont(pdf, "Courier-BoldOblique", "WinAnsiEncoding"),
  };
  doc.Check();

  const Geometry& g = document.geometry;
  const double lineHeight = 72.0 / g.LinesPerInch();
  const double cellWidth = 72.0 / PhysicalCpi(NominalCpi(g.pitch));
  std::vector<Page> blank(document.pages.empty() ? 1 : 0);
  const std::vector<Page>& pages = document.pages.empty() ? blank : document.pages;

  for (const Page& source : pages) {
    CellGrid grid = BuildGrid(source, g);
    // The sheet holds the form; runs beyond it widen or lengthen the sheet so nothing is lost.
    double width = options.marginLeft + options.marginRight + cellWidth * std::max(grid.columns, 1);
    for (const TextRun& r : source.runs) {
      double chars = 0;
      for (unsigned char b : r.text) chars += (b & 0xC0) != 0x80;
      width = std::max(width, options.marginLeft + options.marginRight + (r.column - 1) * cellWidth +
                                  chars * 72.0 / PhysicalCpi(r.cpi));
    }
    const double height = options.marginTop + options.marginBottom + lineHeight * grid.lines;
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height));

    struct Underline { double x, y, w; };
    std::vector<Underline> underlines;
    HPDF_Page_BeginText(page);
    HPDF_Font currentFont = nullptr;
    double currentSize = 0, currentScale = 0;
    std::u32string segment;
    for (int line = 1; line <= grid.lines; ++line) {
      const Cell* row = &grid.At(line, 1);
      const double baseline = height - options.marginTop - line * lineHeight + 0.25 * lineHeight;
      int c = 0;
      while (c < grid.columns) {
        int run = row[c].run;
        if (run < 0) { ++c; continue; }
        int start = c;
        segment.clear();
        while (c < grid.columns && row[c].run == run) segment.push_back(row[c++].ch);
        const TextRun& r = source.runs[static_cast<size_t>(run)];
        const double cpi = PhysicalCpi(r.cpi);
        const double advance = 72.0 / cpi;
        // Dot-matrix pitches narrow the characters, not their height.
        double size = 0.85 * lineHeight;
        double scale = advance / (0.6 * size) * 100.0;
        // The PDF stretches a font at most threefold: a wide pitch on close
        // lines (expanded at 8 lines per inch) takes a larger font instead.
        if (scale > 300.0) {
          size = advance / (0.6 * 3.0);
          scale = 300.0;
        }
        HPDF_Font font = fonts[((r.style & Estilo::Negrito) ? 1 : 0) + ((r.style & Estilo::Italico) ? 2 : 0)];
        if (font != currentFont || size != currentSize) {
          HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
          currentFont = font;
          currentSize = size;
        }
        if (scale != currentScale) {
          HPDF_Page_SetHorizontalScalling(page, static_cast<HPDF_REAL>(scale));
          currentScale = scale;
        }
        const double x = options.marginLeft + (r.column - 1) * cellWidth + (start + 1 - r.column) * advance;
        std::string bytes = ForWinAnsi(segment);
        HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(baseline), bytes.c_str());
        if (r.style & Estilo::Sublinhado)
          underlines.push_back({x, baseline - 0.12 * lineHeight, advance * static_cast<double>(segment.size())});
      }
    }
    HPDF_Page_EndText(page);
    if (!underlines.empty()) {
      HPDF_Page_SetLineWidth(page, 0.5f);
      for (const Underline& u : underlines) {
        HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(u.x), static_cast<HPDF_REAL>(u.y));
        HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(u.x + u.w), static_cast<HPDF_REAL>(u.y));
      }
      HPDF_Page_Stroke(page);
    }
    doc.Check();
  }
  return doc.Bytes();
}

}  // namespace print
