/*
 * Turns finished report pages into what renderers and callers look up: control sequences as bytes,
 * the pitch of a run, and pages as a grid of character cells. BuildGrid is the base of the cell
 * lookups: TextAt and RunAt build a whole grid on each call, so code that reads many cells does
 * better to keep one grid and use At.
 */
#include "platform/print/Document.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace print {

PrinterModel PrinterModel::Epson() {
  PrinterModel m;
  m.name = "Modelo Personalizado - (Epson)";
  m.lineAdvance8 = "27 48";
  m.lineAdvance6 = "27 50";
  m.formFeed = "12";
  m.pageLength = "27 67";
  m.bold = "27 69";
  m.italic = "27 52";
  m.underline = "27 45 49";
  m.expanded = "27 14";
  m.cpi10 = "18 27 80";
  m.cpi12 = "18 27 77";
  m.cpi15 = "18 27 103";
  m.cpi17 = "27 80 27 15";
  m.cpi20 = "27 77 27 15";
  m.reset = "27 80 18 20 27 53 27 70 27 45 48";
  m.initialise = "27 64";
  return m;
}

std::string ControlBytes(const std::string& sequence) {
  std::string bytes;
  // -1 means no number is pending, so doubled blanks add no byte.
  int value = -1;
  auto flush = [&] {
    if (value >= 0) bytes.push_back(static_cast<char>(value));
    value = -1;
  };
  for (char c : sequence) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      // Checked after each digit, so 256 is refused at its last digit and a long number cannot
      // overflow value.
      if (value > 255) throw EConvertError("Sequência de controle inválida: " + sequence);
    } else if (c == ' ' || c == ',') {
      flush();
    } else {
      throw EConvertError("Sequência de controle inválida: " + sequence);
    }
  }
  // The last number has no separator after it to flush it.
  flush();
  return bytes;
}

int NominalCpi(TFonteTamanho pitch) {
  switch (pitch) {
    case S05cpp: return 5;
    case S10cpp: return 10;
    case S12cpp: return 12;
    case S17cpp: return 17;
    case S20cpp: return 20;
    case S15cpp: return 15;
  }
  return 10;
}

double RunCpi(int style, TFonteTamanho defaultPitch) {
  double cpi = NominalCpi(defaultPitch);
  bool pitchBit = true;
  if (style & Estilo::Cpi10) cpi = 10;
  else if (style & Estilo::Cpi12) cpi = 12;
  else if (style & Estilo::Cpi17) cpi = 17;
  else if (style & Estilo::Cpi20) cpi = 20;
  else if (style & Estilo::Cpi15) cpi = 15;
  else pitchBit = false;
  // Expanded with Cpi12 gives 6. Expanded alone gives 5, even over a default of 17.
  if (style & Estilo::Expandido) cpi = pitchBit ? cpi / 2 : 5;
  return cpi;
}

double PhysicalCpi(double nominal) { return nominal == 17 ? 120.0 / 7.0 : nominal; }

// Runs need a line and column of at least 1, since cells are indexed from line - 1 and column - 1.
CellGrid BuildGrid(const Page& page, const Geometry& geometry) {
  CellGrid grid;
  grid.lines = std::max(geometry.lines, 1);
  grid.columns = std::max(geometry.columns, 1);
  std::vector<std::u32string> texts;
  texts.reserve(page.runs.size());
  for (const TextRun& r : page.runs) {
    texts.push_back(rtl::ToCodePoints(r.text));
    grid.lines = std::max(grid.lines, r.line);
    // Counted in code points, not UTF-8 bytes: 5 characters at column 78 end at 82, and the grid
    // widens past an 80-column page.
    grid.columns = std::max(grid.columns, r.column + static_cast<int>(texts.back().size()) - 1);
  }
  grid.cells.assign(static_cast<size_t>(grid.lines) * static_cast<size_t>(grid.columns), Cell{});
  // Runs are kept in call order, so a later run lands over an earlier one.
  for (size_t i = 0; i < page.runs.size(); ++i) {
    const TextRun& r = page.runs[i];
    Cell* row = &grid.cells[static_cast<size_t>(r.line - 1) * static_cast<size_t>(grid.columns)];
    for (size_t k = 0; k < texts[i].size(); ++k) {
      Cell& c = row[static_cast<size_t>(r.column - 1) + k];
      c.ch = texts[i][k];
      c.run = static_cast<int>(i);
    }
  }
  return grid;
}

std::string TextAt(const Page& page, const Geometry& geometry, int line, int column, int length) {
  CellGrid grid = BuildGrid(page, geometry);
  std::u32string out;
  for (int c = column; c < column + length; ++c) {
    if (line < 1 || line > grid.lines || c < 1 || c > grid.columns) out.push_back(U' ');
    else out.push_back(grid.At(line, c).ch);
  }
  return rtl::FromCodePoints(out);
}

const TextRun* RunAt(const Page& page, const Geometry& geometry, int line, int column) {
  CellGrid grid = BuildGrid(page, geometry);
  if (line < 1 || line > grid.lines || column < 1 || column > grid.columns) return nullptr;
  int run = grid.At(line, column).run;
  // The pointer goes into page.runs, so it is good only while the page lives and its runs are not
  // changed.
  return run < 0 ? nullptr : &page.runs[static_cast<size_t>(run)];
}

}  // namespace print
