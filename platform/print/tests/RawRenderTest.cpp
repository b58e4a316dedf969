// The printer bytes of a report read back as a printer would: every text at
// the cell of the page map, in its pitch, one byte per character.
#include <gtest/gtest.h>

#include "platform/print/RDprint.h"
#include "platform/print/Render.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "platform/print/tests/RawDecode.h"

using namespace print_test;

namespace {

class RawRenderer : public PrintFixture {
 protected:
  // A 20 cpi form at 6 LPI with accents, every pitch the layouts use, and a second page.
  const print::Document& Report(TAcentuacao acentuacao) {
    TRDprint rd;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 160;
    rd.FonteTamanhoPadrao = S20cpp;
    rd.AccentMode = acentuacao;
    rd.Abrir();
    rd.Imp(4, 96, "XX");
    rd.ImpF(4, 128, "004521", print::Estilo::Expandido);
    rd.ImpF(9, 1, "Venda de produção do estabelecimento", print::Estilo::Cpi17);
    rd.Imp(9, 52, "5.101");
    rd.Imp(12, 1, "Açougue São João Ltda \"Boi\"");
    rd.ImpF(46, 79, "HRT-4411", print::Estilo::Cpi12);
    rd.ImpF(46, 105, "03.114.556/0001-20", print::Estilo::Negrito);
    rd.Imp(46, 140, "fim");
    rd.NovaPagina();
    rd.ImpF(2, 3, "Página 2 – Σ", print::Estilo::Cpi10 | print::Estilo::Expandido);
    rd.Fechar();
    return capture->Last();
  }
};

TEST_F(RawRenderer, EveryTextLandsAtItsCellInItsPitch) {
  const print::Document& d = Report(Transliterado);
  const std::string raw = print::RenderRaw(d);
  // Initialise, 1/6 inch, 66 lines a page, then the page's 20 cpi.
  EXPECT_EQ(raw.substr(0, 11), std::string("\x1b@\x1b" "2\x1b" "C\x42\x1bM\x1b\x0f", 11));

  const std::vector<DecodedPage> pages = DecodeRaw(raw, d.geometry);
  std::vector<std::vector<std::string>> text = TextPages(print::RenderText(d));
  // The page map keeps characters the printer's code page lacks; on paper they are "?".
  for (std::string& l : text[1])
    if (size_t at = l.find("Σ"); at != std::string::npos) l.replace(at, 2, "?");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Lines(), text[0]);
  std::vector<std::string> second = pages[1].Lines();
  EXPECT_EQ(second, text[1]);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1], "  Página 2 – ?");

  struct Pitch {
    int page, line, column, cpi;
    bool expanded, bold;
  } pitches[] = {{0, 4, 96, 20, false, false},  {0, 4, 128, 10, true, false}, {0, 9, 1, 17, false, false},
                 {0, 9, 52, 20, false, false},  {0, 46, 79, 12, false, false}, {0, 46, 105, 20, false, true},
                 {0, 46, 140, 20, false, false}, {1, 2, 3, 10, true, false}};
  for (const Pitch& p : pitches) {
    SCOPED_TRACE("line " + std::to_string(p.line) + ", column " + std::to_string(p.column));
    auto it = pages[static_cast<size_t>(p.page)].cells.find({p.line, p.column});
    ASSERT_NE(it, pages[static_cast<size_t>(p.page)].cells.end());
    EXPECT_EQ(it->second.pitch, p.cpi);
    EXPECT_EQ(it->second.expanded, p.expanded);
    EXPECT_EQ(it->second.bold, p.bold);
  }
  // Lines end CR LF, pages in a form feed.
  EXPECT_EQ(raw.substr(raw.size() - 3), "\r\n\f");
}

TEST_F(RawRenderer, SemAcentoPrintsLettersWithoutAccentsInTheSameCells) {
  const print::Document& d = Report(SemAcento);
  const std::vector<DecodedPage> pages = DecodeRaw(print::RenderRaw(d), d.geometry);
  const std::vector<std::string> lines = pages[0].Lines();
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[8].substr(0, 36), "Venda de producao do estabelecimento");
  EXPECT_EQ(lines[11], "Acougue Sao Joao Ltda  Boi");
  EXPECT_EQ(pages[1].Lines()[1], "  Pagina 2 – ?");
}

TEST_F(RawRenderer, EightLinesPerInchAndTheModelsOwnSequences) {
  TRDprint rd;
  rd.TamanhoQteLinhas = 44;
  rd.TamanhoQteLPP = Oito;
  rd.FonteTamanhoPadrao = S17cpp;
  rd.Model.initialise = "27 64 27 120 48";  // a model that also asks for draft quality
  rd.Abrir();
  rd.Imp(1, 2, "A");
  rd.Fechar();
  const std::string raw = print::RenderRaw(capture->Last());
  EXPECT_EQ(raw.substr(0, 13), std::string("\x1b@\x1bx0\x1b" "0\x1b" "C\x2c\x1bP\x1b\x0f", 13));
  // Column 2 at 17 cpi (120/7 characters per inch) is 3.5/60 inch in: ESC $ 4 0.
  EXPECT_NE(raw.find(std::string("\x1b$\x04\x00" "A\r\n\f", 8)), std::string::npos);

  // A page of 5 characters per inch: plain text is double width at 10.
  rd.FonteTamanhoPadrao = S05cpp;
  rd.Abrir();
  rd.Imp(1, 3, "B");
  rd.Fechar();
  const std::vector<DecodedPage> pages = DecodeRaw(print::RenderRaw(capture->Last()), capture->Last().geometry);
  const DecodedCell& b = pages[0].cells.at({1, 3});
  EXPECT_EQ(b.ch, U'B');
  EXPECT_EQ(b.pitch, 10);
  EXPECT_TRUE(b.expanded);
}

}  // namespace
