/*
 * Prints small reports through TRDprint and checks the print::Document each one leaves in the
 * capture sink. A report runs from Abrir through Imp, ImpF and NovaPagina to Fechar; texts become
 * runs at line and column cells, and the document records outcome, geometry and errors. The open
 * document belongs to the process, not to one component, so several tests turn on which call
 * opens, abandons or ends it. Dialogs are answered by handlers placed in ui.answers before the
 * call that shows them.
 */
#include <gtest/gtest.h>

#include "platform/print/RDprint.h"
#include "platform/print/tests/PrintTestSupport.h"

using print::CaptureSink;
using print::Outcome;
using print_test::PrintFixture;

namespace {

// googletest builds a new fixture for each test, so rd carries no settings or handlers from one
// test to the next.
class RDprintTest : public PrintFixture {
 protected:
  // The base invoice form: 66 x 160 at 6 lpi, 20 cpi.
  void InvoiceForm(TRDprint& p) {
    p.TamanhoQteLinhas = 66;
    p.TamanhoQteColunas = 160;
    p.TamanhoQteLPP = Seis;
    p.FonteTamanhoPadrao = S20cpp;
    p.UsaGerenciadorImpr = true;
  }
  TRDprint rd;
};

TEST_F(RDprintTest, TextLandsAtItsCellsWithPitchAndStyle) {
  rd.SetName("RDprint");
  InvoiceForm(rd);
  rd.Abrir();
  rd.Imp(4, 96, "XX");
  rd.ImpF(4, 128, "000456", print::Estilo::Expandido);
  rd.ImpF(9, 1, "VENDA DE MERCADORIA", print::Estilo::Cpi17);
  rd.ImpF(12, 1, "AÇOUGUE SÃO JOÃO", print::Estilo::Negrito | print::Estilo::Cpi12);
  rd.NovaPagina();
  rd.Imp(1, 1, "segunda");
  rd.Fechar();

  ASSERT_EQ(docs().size(), 1u);
  const print::Document& d = docs()[0];
  EXPECT_EQ(d.outcome, Outcome::Printed);
  EXPECT_EQ(d.component, "RDprint");
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(CaptureSink::TextAt(d, 1, 4, 96, 2), "XX");
  // Columns 95 to 98: one cell more on each side shows that the two letters fill just 96 and 97.
  EXPECT_EQ(CaptureSink::TextAt(d, 1, 4, 95, 4), " XX ");
  // TextAt counts characters, not bytes: the name has 16 characters but 19 bytes in UTF-8.
  EXPECT_EQ(CaptureSink::TextAt(d, 1, 12, 1, 16), "AÇOUGUE SÃO JOÃO");
  EXPECT_EQ(CaptureSink::TextAt(d, 2, 1, 1, 7), "segunda");
  EXPECT_EQ(CaptureSink::TextAt(d, 2, 4, 96, 2), "  ");

  // The run starts at column 128, so column 130 is its third character: RunAt also finds a run
  // from a cell inside it.
  const print::TextRun* number = CaptureSink::RunAt(d, 1, 4, 130);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->text, "000456");
  EXPECT_EQ(number->cpi, 5);
  EXPECT_EQ(CaptureSink::RunAt(d, 1, 4, 96)->cpi, 20);  // Imp: the default pitch
  EXPECT_EQ(CaptureSink::RunAt(d, 1, 9, 1)->cpi, 17);
  const print::TextRun* name = CaptureSink::RunAt(d, 1, 12, 3);
  EXPECT_EQ(name->style, print::Estilo::Negrito | print::Estilo::Cpi12);
  EXPECT_EQ(name->cpi, 12);
  EXPECT_EQ(CaptureSink::RunAt(d, 1, 5, 1), nullptr);
  EXPECT_TRUE(d.errors.empty());
}

TEST(RunPitch, StyleBitsChooseOnePitch) {
  // A pitch bit in the style beats the default: 32 gives 12 cpi on a 20 cpi page. Bits 1, 2 and 4
  // leave the pitch alone, so 33 is still 12. Bit 8 with 64 halves 17 to 8.5; without a pitch bit
  // it gives 5 whatever the default, not half of 20 or of 12.
  struct Case { int style; TFonteTamanho deflt; double cpi; } cases[] = {
      {0, S20cpp, 20},   {0, S17cpp, 17},   {0, S05cpp, 5},    {0, S15cpp, 15},
      {16, S20cpp, 10},  {32, S20cpp, 12},  {33, S20cpp, 12},  {64, S10cpp, 17},
      {128, S10cpp, 20}, {256, S10cpp, 15}, {8, S20cpp, 5},    {8, S12cpp, 5},
      {8 | 16, S20cpp, 5}, {8 | 64, S20cpp, 8.5}, {1 | 2 | 4, S12cpp, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(print::RunCpi(c.style, c.deflt), c.cpi) << "style " << c.style;
}

TEST_F(RDprintTest, TextOutsideThePageIsDroppedWithTheErrorMessage) {
  InvoiceForm(rd);
  std::vector<std::string> events;
  rd.OnErro = [&](TObject* sender, const std::string& m) {
    EXPECT_EQ(sender, &rd);
    events.push_back(m);
  };
  struct Case { int line, column; bool kept; } cases[] = {
      {1, 1, true},    {1, 160, true},  {66, 1, true},     {67, 5, true},  // beyond the page length: kept
      {999, 2, true},  {0, 1, false},   {1, 0, false},     {-3, 4, false},
      {1000, 1, false}, {1, 161, false}, {5, 999, false},  {5, 1000, false},
  };
  rd.Abrir();
  for (const Case& c : cases) rd.Imp(c.line, c.column, "Z");
  rd.Fechar();

  const print::Document& d = capture->Last();
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(CaptureSink::TextAt(d, 1, c.line, c.column, 1) == "Z", c.kept) << c.line << "," << c.column;
    if (!c.kept)
      expected.push_back("Erro #09 - (POSIÇÃO INVÁLIDA) Linha " + std::to_string(c.line) + ", Coluna " +
                         std::to_string(c.column));
  }
  // The handler and the document must hold the same messages in the order of the calls.
  EXPECT_EQ(events, expected);
  EXPECT_EQ(d.errors, expected);
  EXPECT_EQ(d.pages[0].runs.size(), 5u);
}

TEST_F(RDprintTest, CancelledSetupAbandonsTheReportAndLaterCallsAreHarmless) {
  InvoiceForm(rd);
  int cancels = 0;
  rd.OnCancelaSetup = [&](TObject*) { ++cancels; };
  ui.answers["TRDprint.Setup"] = [](DialogRequest&) { return false; };

  rd.Abrir();
  rd.Imp(1, 1, "antes");
  EXPECT_FALSE(rd.Setup());
  EXPECT_EQ(cancels, 1);
  // The cancel itself ends the open document; it does not wait for Fechar.
  EXPECT_EQ(print::OpenDocument(), nullptr);
  EXPECT_NO_THROW({
    rd.Imp(2, 1, "depois");
    rd.ImpF(3, 1, "depois", print::Estilo::Negrito);
    rd.NovaPagina();
    rd.Fechar();
  });
  // The calls after the cancel leave no trace: still one document, with one page and the single
  // run written before Setup.
  ASSERT_EQ(docs().size(), 1u);
  EXPECT_EQ(docs()[0].outcome, Outcome::Abandoned);
  EXPECT_FALSE(docs()[0].Printed());
  EXPECT_EQ(docs()[0].pages.size(), 1u);
  EXPECT_EQ(docs()[0].pages[0].runs.size(), 1u);
  EXPECT_EQ(print::OpenDocument(), nullptr);
}

TEST_F(RDprintTest, ConfirmedSetupTakesCopiesAndThePreviewSwitch) {
  // The request arrives with the component's present values as text; what the handler writes back
  // takes effect because it returns true.
  ui.answers["TRDprint.Setup"] = [](DialogRequest& r) {
    EXPECT_EQ(r.values.at("Preview"), "0");
    EXPECT_EQ(r.values.at("Copias"), "1");
    r.values["Preview"] = "1";
    r.values["Copias"] = "3";
    r.values["Impressora"] = "Epson FX";
    return true;
  };
  const print::Document* previewed = nullptr;
  ui.answers["TRDprint.Preview"] = [&](DialogRequest& r) {
    // The subject points at the document being shown. It is read only inside the handler; after
    // Fechar the pointer is just compared with null.
    previewed = std::any_cast<const print::Document*>(r.subject);
    EXPECT_EQ(print::CaptureSink::TextAt(*previewed, 1, 2, 3, 4), "nota");
    return true;  // the user presses print, but the button is disabled
  };
  rd.Abrir();
  EXPECT_TRUE(rd.Setup());
  EXPECT_TRUE(rd.OpcoesPreview.Preview);
  EXPECT_EQ(rd.Copias, 3);
  rd.OpcoesPreview.BotaoImprimir = rd.OpcoesPreview.Preview ? Desabilitado : Ativo;
  rd.Imp(2, 3, "nota");
  rd.Fechar();

  ASSERT_NE(previewed, nullptr);
  // The setup dialog is shown[0] and the preview shown[1], where the disabled button appears as
  // "1".
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[1].values.at("BotaoImprimir"), "1");
  const print::Document& d = capture->Last();
  // The handler returned true, yet the outcome stays Previewed because the print button was
  // disabled.
  EXPECT_EQ(d.outcome, Outcome::Previewed);
  EXPECT_EQ(d.copies, 3);
  EXPECT_EQ(d.printer, "Epson FX");
}

TEST_F(RDprintTest, PrintingFromThePreviewCountsWhileTheButtonIsUsable) {
  ui.answers["TRDprint.Preview"] = [](DialogRequest&) { return true; };
  // BotaoImprimir is left at its default here, so the same answer of true does count as printing.
  rd.OpcoesPreview.Preview = true;
  rd.Abrir();
  rd.Fechar();
  EXPECT_EQ(capture->Last().outcome, Outcome::PrintedFromPreview);
  EXPECT_TRUE(capture->Last().Printed());
}

TEST_F(RDprintTest, TwoReportsInARowKeepTheComponentsSettings) {
  InvoiceForm(rd);
  rd.TamanhoQteLPP = Oito;
  rd.PortaComunicacao = "LPT2";
  for (const char* text : {"primeira", "segunda"}) {
    rd.Abrir();
    rd.Setup();
    rd.Imp(10, 20, text);
    rd.Fechar();
  }
  ASSERT_EQ(docs().size(), 2u);
  for (const print::Document& d : docs()) {
    EXPECT_EQ(d.outcome, Outcome::Printed);
    EXPECT_EQ(d.geometry.lines, 66);
    EXPECT_EQ(d.geometry.columns, 160);
    EXPECT_EQ(d.geometry.lpp, Oito);
    EXPECT_EQ(d.geometry.pitch, S20cpp);
    EXPECT_EQ(d.port, "LPT2");
    EXPECT_EQ(d.pages.size(), 1u);
  }
  EXPECT_EQ(docs()[1].number, docs()[0].number + 1);
  EXPECT_EQ(CaptureSink::TextAt(docs()[0], 1, 10, 20, 8), "primeira");
  // Eight cells are read for a seven-letter text: the last must be blank, not the final letter of
  // "primeira".
  EXPECT_EQ(CaptureSink::TextAt(docs()[1], 1, 10, 20, 8), "segunda ");
  EXPECT_EQ(rd.TamanhoQteColunas, 160);
  EXPECT_EQ(rd.TamanhoQteLPP, Oito);
  EXPECT_EQ(rd.PortaComunicacao, "LPT2");
}

TEST_F(RDprintTest, OneReportPerProcess) {
  TRDprint host, other;
  host.SetName("RDprint1");
  host.TamanhoQteColunas = 142;
  other.TamanhoQteColunas = 142;
  // The host opens; a layout writes through another component; the host closes.
  host.Abrir();
  // This component never called Abrir, so its text goes into the host's open document, and the
  // document keeps the host's name.
  other.ImpF(3, 5, "CERTIFICADO", print::Estilo::Cpi17);
  other.NovaPagina();
  other.Imp(1, 1, "folha 2");
  ASSERT_NE(print::OpenDocument(), nullptr);
  EXPECT_EQ(print::OpenDocument()->component, "RDprint1");
  host.Fechar();
  ASSERT_EQ(docs().size(), 1u);
  EXPECT_EQ(docs()[0].component, "RDprint1");
  EXPECT_EQ(CaptureSink::TextAt(docs()[0], 1, 3, 5, 11), "CERTIFICADO");
  EXPECT_EQ(CaptureSink::TextAt(docs()[0], 2, 1, 1, 7), "folha 2");

  // A report left open (a refused note) is abandoned by the next Abrir.
  host.Abrir();
  host.Imp(1, 1, "recusada");
  other.Abrir();
  other.Imp(1, 1, "seguinte");
  other.Fechar();
  // In order: the host's finished report, the one left open, and the one the other component
  // printed.
  ASSERT_EQ(docs().size(), 3u);
  EXPECT_EQ(docs()[1].outcome, Outcome::Abandoned);
  EXPECT_EQ(docs()[2].outcome, Outcome::Printed);
  EXPECT_EQ(CaptureSink::TextAt(docs()[2], 1, 1, 1, 8), "seguinte");
}

TEST_F(RDprintTest, GeometrySetAfterAbrirIsTheOnePrinted) {
  TRDprint host;
  host.TamanhoQteColunas = 142;
  host.FonteTamanhoPadrao = S17cpp;
  host.Abrir();
  // A certificate layout narrows the host-opened page.
  host.TamanhoQteColunas = 94;
  host.FonteTamanhoPadrao = S10cpp;
  // Column 100 would fit the 142 columns set at Abrir but lies outside the present 94, so it is
  // dropped with an error.
  host.Imp(1, 100, "fora");
  host.Imp(1, 90, "dentro");
  host.Fechar();
  const print::Document& d = capture->Last();
  // The opened geometry stays as it was at Abrir, while geometry follows the later changes.
  EXPECT_EQ(d.opened.columns, 142);
  EXPECT_EQ(d.geometry.columns, 94);
  EXPECT_EQ(d.geometry.pitch, S10cpp);
  EXPECT_EQ(d.errors.size(), 1u);
  EXPECT_EQ(CaptureSink::TextAt(d, 1, 1, 100, 4), "    ");
  // Only the starting column is held against the width: six letters from column 90 reach 95, one
  // past the last column, and are kept whole.
  EXPECT_EQ(CaptureSink::TextAt(d, 1, 1, 90, 6), "dentro");
}

}  // namespace
