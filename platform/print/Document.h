#pragma once
// A finished character-cell report: pages of text runs at line/column cells,
// each run with its pitch and style. Renderers and sinks see only this.
#include <cstdint>
#include <string>
#include <vector>

// Lines per inch of the printing component.
enum TTamanhoLPP { Seis = 0, Oito = 1 };
// Default pitch of the printing component, in its own order (S05cpp = 5 cpi).
enum TFonteTamanho { S05cpp = 0, S10cpp = 1, S12cpp = 2, S17cpp = 3, S20cpp = 4, S15cpp = 5 };
// The preview window's print button: usable, shown but disabled, hidden.
enum TBotaoImprimir { Ativo = 0, Desabilitado = 1, Oculto = 2 };
// Letters with accents on their way to the printer: removed through the
// system's accent table, or converted to the printer's code page.
enum TAcentuacao { SemAcento = 0, Transliterado = 1 };

namespace print {

// The style word of ImpF: a set of bits, at most one pitch among them.
namespace Estilo {
constexpr int Negrito = 1, Italico = 2, Sublinhado = 4, Expandido = 8;
constexpr int Cpi10 = 16, Cpi12 = 32, Cpi17 = 64, Cpi20 = 128, Cpi15 = 256;
constexpr int Pitches = Cpi10 | Cpi12 | Cpi17 | Cpi20 | Cpi15;
}  // namespace Estilo

// Nominal pitches in characters per inch, as the component names them: 5, 10, 12, 15, 17, 20.
int NominalCpi(TFonteTamanho pitch);
// The pitch a text is printed at: its pitch bit, else the default; expanded
// alone is 5 cpi, expanded with a pitch bit is double width of that pitch.
double RunCpi(int style, TFonteTamanho defaultPitch);
// Physical characters per inch of a nominal pitch (17 is condensed 10: 120/7).
double PhysicalCpi(double nominal);

// A printer model: its control sequences, each written as decimal byte values
// separated by blanks ("27 48").
struct PrinterModel {
  std::string name;
  std::string lineAdvance8;  // 1/8 inch line spacing
  std::string lineAdvance6;  // 1/6 inch line spacing
  std::string formFeed;
  std::string pageLength;    // followed by the page length in lines
  std::string bold, italic, underline, expanded;
  std::string cpi10, cpi12, cpi15, cpi17, cpi20;
  std::string reset;         // back to 10 cpi, every style off
  std::string initialise;
  // The Epson-like model every printer kind takes unless told otherwise.
  static PrinterModel Epson();
};

// The bytes of a sequence text ("27 67" gives ESC C); raises EConvertError on
// anything but byte values.
std::string ControlBytes(const std::string& sequence);

struct Geometry {
  int lines = 66;
  int columns = 80;
  TTamanhoLPP lpp = Seis;
  TFonteTamanho pitch = S10cpp;
  double LinesPerInch() const { return lpp == Oito ? 8.0 : 6.0; }
};

struct TextRun {
  int line = 0;
  int column = 0;
  std::string text;  // UTF-8
  int style = 0;     // the style word as given (0 for Imp)
  double cpi = 10;   // nominal pitch the run is printed at
  int seq = 0;       // order of the call within the report
};

struct Page {
  std::vector<TextRun> runs;
};

enum class Outcome { Open, Printed, Previewed, PrintedFromPreview, Abandoned };

struct Document {
  int number = 0;          // process-wide report sequence, from 1
  std::string component;   // Name of the component that opened it
  Geometry opened;         // geometry at Abrir
  Geometry geometry;       // geometry at Fechar: what the pages are rendered with
  std::vector<Page> pages;
  std::string port;
  std::string printer;
  bool spooler = true;
  bool preview = false;
  TBotaoImprimir previewButton = Ativo;
  int copies = 1;
  // The number of the document printed (an invoice number); 0 when the
  // layout gave none. Output files are named by it.
  double documentNumber = 0;
  // A run of several documents in one report: the last one's number (0: one document).
  double lastDocumentNumber = 0;
  TAcentuacao accents = Transliterado;
  int codePage = 1252;
  PrinterModel model = PrinterModel::Epson();
  Outcome outcome = Outcome::Open;
  std::vector<std::string> errors;  // error-event texts of refused positions
  // What the layout could not place (rows cut at the form's end): the page
  // map (RenderText) lists them after the last page.
  std::vector<std::string> warnings;

  // Reached the printer (directly or from the preview window).
  bool Printed() const { return outcome == Outcome::Printed || outcome == Outcome::PrintedFromPreview; }
};

// One cell of a page seen as a character grid (one character per cell, later
// runs over earlier ones).
struct Cell {
  char32_t ch = U' ';
  int run = -1;  // index into Page::runs, -1 for an untouched cell
};

struct CellGrid {
  int lines = 0;    // at least the page length; more when runs lie beyond it
  int columns = 0;  // at least the page width; more when a run runs past it
  std::vector<Cell> cells;
  const Cell& At(int line, int column) const {
    return cells[static_cast<size_t>(line - 1) * static_cast<size_t>(columns) + static_cast<size_t>(column - 1)];
  }
};

CellGrid BuildGrid(const Page& page, const Geometry& geometry);

// The characters at line/column (1-based) of a page, `length` characters,
// blanks where nothing was written.
std::string TextAt(const Page& page, const Geometry& geometry, int line, int column, int length);
// The run that wrote the cell, or null.
const TextRun* RunAt(const Page& page, const Geometry& geometry, int line, int column);

}  // namespace print
