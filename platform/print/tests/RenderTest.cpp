/*
 * Checks the forms a print::Document is rendered into: the character grid, the text page map, the
 * PDF and the files of a FolderSink. The grid and text tests use a document built by hand, while
 * the placement test prints through TRDprint and renders the captured result. PDFs are judged from
 * outside, by running command-line tools on a file in a temporary folder and searching their
 * output. Cell positions are turned into points at 72 to the inch, so the expected numbers follow
 * from the lines, columns and pitches.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/print/RDprint.h"
#include "platform/print/Render.h"
#include "platform/print/tests/PrintTestSupport.h"

using namespace print_test;

namespace {

// The fields of a run are line, column, text, style, cpi and sequence number. The sample has an
// overlap, a run past the last column and a line past the page length.
print::Document Sample() {
  print::Document d;
  d.geometry.lines = 6;
  d.geometry.columns = 20;
  d.outcome = print::Outcome::Printed;
  d.pages.resize(2);
  d.pages[0].runs = {
      {2, 3, "ABCDEFG", 0, 10, 1},
      {2, 5, "xy", print::Estilo::Negrito, 10, 2},  // over the earlier run
      {4, 18, "ção!!", 0, 10, 3},                    // runs past the last column
  };
  d.pages[1].runs = {{8, 1, "além", 0, 10, 1}};    // beyond the page length
  return d;
}

TEST(Grid, LaterRunsOverwriteAndNothingIsCut) {
  print::Document d = Sample();
  print::CellGrid g = print::BuildGrid(d.pages[0], d.geometry);
  EXPECT_EQ(g.lines, 6);
  // The grid grows to hold what was written: five characters from column 18 end at 22, although
  // the geometry has 20 columns.
  EXPECT_EQ(g.columns, 22);
  EXPECT_EQ(print::TextAt(d.pages[0], d.geometry, 2, 1, 10), "  ABxyEFG ");
  // Where runs overlap, the later one owns the cell: columns 5 and 6 belong to run 2, and column 7
  // falls back to run 1.
  EXPECT_EQ(print::RunAt(d.pages[0], d.geometry, 2, 5)->seq, 2);
  EXPECT_EQ(print::RunAt(d.pages[0], d.geometry, 2, 7)->seq, 1);
  EXPECT_EQ(print::TextAt(d.pages[0], d.geometry, 4, 18, 5), "ção!!");
  EXPECT_EQ(print::BuildGrid(d.pages[1], d.geometry).lines, 8);
}

TEST(TextRenderer, PagesAsCharacterGridsWithFormFeeds) {
  EXPECT_EQ(print::RenderText(Sample()),
            "\n"
            "  ABxyEFG\n"
            "\n"
            "                 ção!!\n"
            "\n"
            "\n"
            "\f"
            "\n\n\n\n\n\n\n"
            "além\n");
}

class PdfRenderer : public PrintFixture {};

struct PdfWord {
  int page;
  double xMin, yMin, xMax, yMax;
  std::string text;
};

// Words with their boxes (points from the page's top left), as pdftotext -bbox gives them.
std::vector<PdfWord> PdfWords(const std::string& pdf) {
  std::vector<PdfWord> words;
  CommandResult r = RunTool("pdftotext -bbox '" + pdf + "' -");
  std::istringstream in(r.output);
  int page = 0;
  for (std::string l; std::getline(in, l);) {
    // Words carry no page number of their own, so the page is counted from the page tags that come
    // before them.
    if (l.find("<page ") != std::string::npos) ++page;
    PdfWord w{page, 0, 0, 0, 0, ""};
    char text[256] = {0};
    // Only lines that yield all four box edges and a text are words. The width of 255 leaves room
    // in the 256-byte buffer for the closing zero.
    if (std::sscanf(l.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]", &w.xMin,
                    &w.yMin, &w.xMax, &w.yMax, text) == 5) {
      w.text = text;
      words.push_back(w);
    }
  }
  return words;
}

TEST_F(PdfRenderer, OpensAndShowsTheCellsInPlace) {
  TRDprint rd;
  rd.TamanhoQteLinhas = 66;
  rd.TamanhoQteColunas = 80;
  rd.TamanhoQteLPP = Seis;
  rd.FonteTamanhoPadrao = S10cpp;
  rd.Abrir();
  rd.Imp(1, 1, "NOTA FISCAL");
  rd.ImpF(1, 60, "000456", print::Estilo::Expandido);
  rd.Imp(3, 11, "Açougue São João - Pão de Açúcar");
  rd.ImpF(5, 1, "condensado", print::Estilo::Cpi17 | print::Estilo::Negrito);
  rd.ImpF(5, 41, "sublinhado", print::Estilo::Sublinhado | print::Estilo::Italico);
  rd.NovaPagina();
  rd.Imp(66, 71, "ultima");
  rd.Fechar();

  const std::string dir = TempFolder();
  const std::string pdf = dir + "/nota.pdf";
  WriteFile(pdf, print::RenderPdf(capture->Last()));

  CommandResult check = RunTool("qpdf --check '" + pdf + "'");
  EXPECT_EQ(check.status, 0) << check.output;
  CommandResult info = RunTool("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
  // 80 columns at 10 cpi by 66 lines at 6 lpi: 8 x 11 inches.
  EXPECT_NE(info.output.find("Page size:       576 x 792 pts"), std::string::npos) << info.output;

  // Every word where its cell is: 7.2 pt a column at 10 cpi, 12 pt a line at 6 lpi.
  std::vector<PdfWord> words = PdfWords(pdf);
  struct Want { const char* word; int page, line, column; } wanted[] = {
      {"NOTA", 1, 1, 1},     {"FISCAL", 1, 1, 6},     {"000456", 1, 1, 60},  {"Açougue", 1, 3, 11},
      {"Açúcar", 1, 3, 37},  {"condensado", 1, 5, 1}, {"sublinhado", 1, 5, 41}, {"ultima", 2, 66, 71},
  };
  for (const Want& w : wanted) {
    const PdfWord* found = nullptr;
    for (const PdfWord& x : words)
      if (x.text == w.word) found = &x;
    ASSERT_NE(found, nullptr) << w.word;
    EXPECT_EQ(found->page, w.page) << w.word;
    EXPECT_EQ(static_cast<int>(found->yMax / 12.0) + 1, w.line) << w.word;
    // Column 60, for example, starts at 59 x 7.2 = 424.8 pt.
    EXPECT_NEAR(found->xMin / 7.2 + 1, w.column, 0.01) << w.word;
  }
  // Expanded: 5 cpi, so six digits span 6 x 14.4 pt; condensed: 17 cpi.
  for (const PdfWord& x : words) {
    if (x.text == "000456") {
      EXPECT_NEAR(x.xMax - x.xMin, 86.4, 0.01);
    }
    if (x.text == "condensado") {
      // Nominal 17 cpi is physically 120/7, about 17.14, so ten characters span 42 pt.
      EXPECT_NEAR(x.xMax - x.xMin, 10 * 72 / (120.0 / 7), 0.01);
    }
  }

  // Bold and italic runs in their faces, every font in WinAnsi, none embedded.
  std::string fonts = RunTool("pdffonts '" + pdf + "'").output;
  // The blank after each name keeps "Courier " from matching "Courier-Bold".
  for (const char* face : {"Courier ", "Courier-Bold ", "Courier-Oblique "})
    EXPECT_NE(fonts.find(face), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("Custom"), std::string::npos) << fonts;

  CommandResult text = RunTool("pdftotext -layout '" + pdf + "' -");
  ASSERT_EQ(text.status, 0) << text.output;
  EXPECT_NE(text.output.find("Açougue São João - Pão de Açúcar"), std::string::npos) << text.output;
}

TEST(PdfRendererSize, SheetFollowsTheGeometry) {
  // Width is columns / pitch x 72 and height is lines / lpi x 72. At nominal 17 cpi a column is 72
  // x 7 / 120 = 4.2 pt, so 142 columns give 596.4 pt; dividing by a plain 17 would give about
  // 601.4.
  struct Case { int lines, columns; TTamanhoLPP lpp; TFonteTamanho pitch; const char* size; } cases[] = {
      {66, 160, Seis, S20cpp, "576 x 792"},  // 8 x 11 in
      {88, 165, Oito, S20cpp, "594 x 792"},  // 8.25 x 11 in
      {44, 142, Seis, S17cpp, "596.4 x 528"},
  };
  const std::string dir = TempFolder();
  for (const Case& c : cases) {
    print::Document d;
    d.geometry = {c.lines, c.columns, c.lpp, c.pitch};
    d.pages.resize(1);
    WriteFile(dir + "/s.pdf", print::RenderPdf(d));
    CommandResult info = RunTool("pdfinfo '" + dir + "/s.pdf'");
    EXPECT_NE(info.output.find(std::string("Page size:       ") + c.size + " pts"), std::string::npos)
        << info.output;
  }
}

TEST_F(PdfRenderer, FolderPrinterNamesFilesByDocumentNumberAndNeverReplacesOne) {
  const std::string dir = TempFolder();
  // The test keeps its own share of the sink so that it can ask for Outputs after the reports.
  auto folder = std::make_shared<print::FolderSink>(dir);
  print::SetPrinter(folder);
  TRDprint rd;
  ui.answers["TRDprint.Preview"] = [](DialogRequest&) { return false; };
  struct Run {
    bool preview;
    double number;
    const char* text;
  } runs[] = {{false, 4521, "impressa"}, {true, 4522, "previa"}, {false, 4521, "reimpressa"}, {false, 0, "sem numero"}};
  for (const Run& r : runs) {
    rd.OpcoesPreview.Preview = r.preview;
    rd.Abrir();
    // The number is set after Abrir, so the file name depends on its value later in the report.
    rd.DocumentNumber = r.number;
    rd.Imp(1, 1, r.text);
    rd.Fechar();
  }
  rd.Abrir();
  rd.Discard();  // abandoned: nothing written
  namespace fs = std::filesystem;
  for (const char* f : {"/004521.prn", "/004521.txt", "/004521.pdf", "/004522-preview.txt", "/004522-preview.pdf",
                        "/004521-2.prn", "/004521-2.pdf"})
    EXPECT_TRUE(fs::exists(dir + f)) << f;
  // A preview leaves text and PDF but no printer bytes.
  EXPECT_FALSE(fs::exists(dir + "/004522-preview.prn"));
  EXPECT_EQ(ReadFile(dir + "/004521.txt").substr(0, 9), "impressa\n");
  EXPECT_EQ(ReadFile(dir + "/004521-2.txt").substr(0, 11), "reimpressa\n");
  EXPECT_EQ(ReadFile(dir + "/004521.prn").substr(0, 2), "\x1b@");
  ASSERT_EQ(folder->Outputs().size(), 4u);
  EXPECT_TRUE(folder->Outputs()[1].preview);
  // Without a document number, the report's own number names it.
  EXPECT_EQ(fs::path(folder->Outputs()[3].base).filename().string().size(), 3u);
  EXPECT_TRUE(fs::exists(folder->Outputs()[3].base + ".prn"));
  // Three files for each of the three printed reports and two for the preview make 11; the
  // discarded report adds none.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 11);
}

}  // namespace
