#include <algorithm>
#include <cmath>

#include "platform/print/Render.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

namespace print {

namespace {

constexpr char kEsc = 27;

// What the printer is set to: the pitch sequence sent last and the styles on.
struct PrinterState {
  int pitch = 0;  // nominal cpi of the last pitch sequence; 0 before any
  bool bold = false, italic = false, underline = false, expanded = false;
};

struct Sequences {
  std::string lineAdvance8, lineAdvance6, formFeed, pageLength, bold, italic, underline, expanded;
  std::string cpi10, cpi12, cpi15, cpi17, cpi20, reset, initialise;
  explicit Sequences(const PrinterModel& m)
      : lineAdvance8(ControlBytes(m.lineAdvance8)),
        lineAdvance6(ControlBytes(m.lineAdvance6)),
        formFeed(ControlBytes(m.formFeed)),
        pageLength(ControlBytes(m.pageLength)),
        bold(ControlBytes(m.bold)),
        italic(ControlBytes(m.italic)),
        underline(ControlBytes(m.underline)),
        expanded(ControlBytes(m.expanded)),
        cpi10(ControlBytes(m.cpi10)),
        cpi12(ControlBytes(m.cpi12)),
        cpi15(ControlBytes(m.cpi15)),
        cpi17(ControlBytes(m.cpi17)),
        cpi20(ControlBytes(m.cpi20)),
        reset(ControlBytes(m.reset)),
        initialise(ControlBytes(m.initialise)) {}
  const std::string& Pitch(int cpi) const {
    switch (cpi) {
      case 12: return cpi12;
      case 15: return cpi15;
      case 17: return cpi17;
      case 20: return cpi20;
      default: return cpi10;
    }
  }
};

// The pitch sequence a run needs: its pitch bit, else the page's; expanded
// without a pitch bit is double width of 10 cpi.
int BasePitch(int style, TFonteTamanho defaultPitch) {
  if (style & Estilo::Cpi10) return 10;
  if (style & Estilo::Cpi12) return 12;
  if (style & Estilo::Cpi17) return 17;
  if (style & Estilo::Cpi20) return 20;
  if (style & Estilo::Cpi15) return 15;
  if (style & Estilo::Expandido) return 10;
  const int cpi = NominalCpi(defaultPitch);
  return cpi == 5 ? 10 : cpi;
}

// One byte per cell, so that no field moves a column on paper.
class ByteMap {
 public:
  ByteMap(TAcentuacao accents, int codePage) : accents_(accents), codePage_(codePage) {}
  char operator()(char32_t c) const {
    if (c < 0x20) return ' ';
    if (accents_ == SemAcento)
      if (const char* plain = rtl::AccentReplacement(c)) return plain[0];
    if (c < 0x80) return static_cast<char>(c);
    const std::string b = rtl::Utf8ToCodePage(rtl::EncodeUtf8(c), codePage_);
    return b.size() == 1 ? b[0] : '?';
  }

 private:
  TAcentuacao accents_;
  int codePage_;
};

}  // namespace

std::string RenderRaw(const Document& document) {
  const Sequences seq(document.model);
  const ByteMap bytes(document.accents, document.codePage == 0 ? 1252 : document.codePage);
  const Geometry& g = document.geometry;
  const int defaultPitch = BasePitch(0, g.pitch);
  const double cellUnits = 60.0 / PhysicalCpi(NominalCpi(g.pitch));  // 1/60 inch per column

  std::string out;
  out.reserve(document.pages.size() * 4096);
  out += seq.initialise;
  out += g.lpp == Oito ? seq.lineAdvance8 : seq.lineAdvance6;
  out += seq.pageLength;
  out.push_back(static_cast<char>(std::clamp(g.lines, 1, 127)));
  PrinterState state;
  auto setPitch = [&](int cpi) {
    if (state.pitch == cpi) return;
    out += seq.Pitch(cpi);
    state.pitch = cpi;
  };
  setPitch(defaultPitch);

  for (const Page& page : document.pages) {
    const CellGrid grid = BuildGrid(page, g);
    int lastLine = 0;
    for (const TextRun& r : page.runs) lastLine = std::max(lastLine, r.line);
    for (int line = 1; line <= lastLine; ++line) {
      const Cell* row = &grid.At(line, 1);
      int c = 0;
      while (c < grid.columns) {
        const int run = row[c].run;
        if (run < 0 || row[c].ch == U' ') {
          ++c;
          continue;
        }
        const int start = c;
        const TextRun& r = page.runs[static_cast<size_t>(run)];
        // Absolute position, as the PDF places it: from the run's own column at its pitch.
        const double x = (r.column - 1) * cellUnits + (start + 1 - r.column) * 60.0 / PhysicalCpi(r.cpi);
        const int units = std::max(0, static_cast<int>(std::lround(x)));
        const bool bold = r.style & Estilo::Negrito, italic = r.style & Estilo::Italico;
        // A page of 5 characters per inch prints its plain texts in double width.
        const bool underline = r.style & Estilo::Sublinhado;
        const bool expanded =
            (r.style & Estilo::Expandido) || (!(r.style & Estilo::Pitches) && g.pitch == S05cpp);
        if ((state.bold && !bold) || (state.italic && !italic) || (state.underline && !underline) ||
            (state.expanded && !expanded)) {
          out += seq.reset;
          state = PrinterState{10};
        }
        // A run off the page's pitch, or expanded, says so itself: its bytes
        // never depend on what the printer was left at.
        const int pitch = BasePitch(r.style, g.pitch);
        if (pitch != defaultPitch || expanded) state.pitch = 0;
        setPitch(pitch);
        if (bold && !state.bold) out += seq.bold;
        if (italic && !state.italic) out += seq.italic;
        if (underline && !state.underline) out += seq.underline;
        if (expanded) out += seq.expanded;
        state.bold = bold;
        state.italic = italic;
        state.underline = underline;
        state.expanded = expanded;
        out.push_back(kEsc);
        out.push_back('$');
        out.push_back(static_cast<char>(units % 256));
        out.push_back(static_cast<char>(units / 256));
        // Blanks inside a run are the run's own; trailing ones need no bytes.
        int end = c;
        while (end < grid.columns && row[end].run == run) ++end;
        int last = end;
        while (last > start && row[last - 1].ch == U' ') --last;
        for (int k = start; k < last; ++k) out.push_back(bytes(row[k].ch));
        c = end;
      }
      out += "\r\n";
      // A line feed ends one-line double width.
      state.expanded = false;
    }
    out += seq.formFeed;
    state.expanded = false;
  }
  return out;
}

}  // namespace print
