// The base outbound layout against the host screen: the printed cells, the
// row limit, preview, reprints, a cancelled set-up and the numbering.
#include <string>
#include <vector>

#include "printing/outbound_invoice/tests/Fixture.h"
#include "platform/print/Render.h"
#include "platform/print/tests/RawDecode.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace invoice_test {
namespace {

// One expected field of the page map. Line and column count from 1, and the text must match
// exactly, leading blanks included, since amounts are padded to their width.
struct CelulaEsperada {
  int linha, coluna;
  std::string texto;
};

// Adds nothing to the fixture, which supplies the session, the screen, the stub user and the
// capture. The tests share its starting point: the sequence at 100, so the first number drawn is
// 101.
class Pelvoran : public InvoiceFixture {};

TEST_F(Pelvoran, PrintsTheNoteCellsNumbersAndMarksIt) {
  // The freight of 150 brings the clause row into the body and lifts the total from 12.467,45 to
  // 12.617,45.
  InsereNota(S(), {.seq = 1, .notaSaida = 1, .frete = 150});
  InsereProdutos(S(), 1, 1);
  InsereItemTexto(S(), 1, 2, "Desconto comercial", 0);
  // Two cases in one text: the line break makes two body rows, and the accents are dropped, so
  // Inspeção prints as Inspecao while product and customer names keep theirs.
  InsereObsCorpo(S(), 1, 3, "Inspeção S.I.F. 1234\r\nManter refrigerado");
  InsereTitulo(S(), 1, "7301-1", "09/04/2026", 1234.5);
  InsereObservacao(S(), 1, 1, "Entrega na doca 3.");

  Imprime({1});

  // ASSERT, since the next line indexes the first report.
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos()[0];
  EXPECT_EQ(d.geometry.lines, 66);
  EXPECT_EQ(d.geometry.columns, 160);
  EXPECT_EQ(d.geometry.lpp, Seis);
  EXPECT_EQ(d.geometry.pitch, S20cpp);
  EXPECT_TRUE(d.spooler);
  EXPECT_EQ(d.previewButton, Ativo);
  const CelulaEsperada celulas[] = {
      {4, 96, "XX"},
      {4, 128, "000101"},
      {9, 1, "Venda de produção do estabelecimento par"},
      {9, 52, "5.101"},
      {12, 1, "Açougue Boi Gordo Ltda"},
      {12, 96, "10.020.030/0001-13"},
      {12, 138, "10/03/2026"},
      {14, 1, "Rua das Palmeiras"},
      {14, 83, "Centro"},
      {14, 111, "79002-000"},
      {14, 138, "11/03/2026"},
      {16, 1, "Campo Grande"},
      {16, 68, "(67) 3321-0001"},
      {16, 90, "MS"},
      {16, 96, "283.123.456"},
      // the title carries the invoice number it is renumbered to
      {18, 1, "101-1  09/04/2026  1.234,50"},
      {22, 1, " 1020"},
      {22, 9, "Contrafilé bovino resfriado"},
      {22, 76, "02013"},
      {22, 84, "000"},
      {22, 93, "KG"},
      {22, 97, " 320,50"},
      {22, 108, "     38,90"},
      {22, 127, " 12.467,45"},
      {22, 145, "12,0"},
      {23, 9, "Desconto comercial"},
      {24, 11, "Inspecao S.I.F. 1234"},
      {25, 11, "Manter refrigerado"},
      {26, 11, "Entrega na doca 3."},
      // fewer than 12 rows: a blank line before the freight line
      {28, 11, "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ 150,00"},
      {41, 19, "12.467,45"},
      {41, 50, "1.496,09"},
      {41, 85, "0,00"},
      {41, 115, "0,00"},
      {41, 140, "12.467,45"},
      {43, 19, "150,00"},
      {43, 50, "0,00"},
      {43, 85, "12,50"},
      {43, 115, "0,00"},
      {43, 140, "12.617,45"},
      {46, 2, "Transportes Pantanal Ltda"},
      {46, 73, "2"},
      {46, 79, "HRT-4411"},
      {46, 105, "03.114.556/0001-20"},
      {48, 2, "Rodovia BR-163"},
      {48, 70, "Campo Grande"},
      {48, 97, "MS"},
      {48, 105, "28.331.208-4"},
      {50, 11, "42"},
      {50, 20, "CAIXAS"},
      {50, 51, "FRIGOTESTE"},
      {50, 105, "812,40"},
      {50, 138, "780,25"},
      {51, 23, "Pedido No. - 7301"},
  };
  // EXPECT with the position in its message, so one run reports all the cells that differ.
  for (const CelulaEsperada& c : celulas)
    EXPECT_EQ(Em(d, c.linha, c.coluna), c.texto) << "line " << c.linha << ", column " << c.coluna;
  // Run gives null for a cell that was not printed, which keeps an absent field apart from a blank
  // one.
  EXPECT_EQ(Run(d, 23, 135), nullptr) << "a text row of 0 prints no amount";
  EXPECT_EQ(Run(d, 4, 128)->style, print::Estilo::Expandido);
  EXPECT_EQ(Run(d, 9, 1)->style, print::Estilo::Cpi17);
  EXPECT_EQ(Run(d, 46, 79)->style, print::Estilo::Cpi12);

  // Marked: number, series, kind, order date, titles, numbering row, account document.
  EXPECT_EQ(Scalar("SELECT SITUACAO || '/' || NOTA_SAIDA || '/' || SERIE || '/' || ESPECIE FROM ZELOR_MAT.NOTA_SAIDA").text,
            "I/101/1/NF");
  EXPECT_EQ(Scalar("SELECT NUMERO_TITULO FROM ZELOR_FIN.TITULO_RECEBER").text, "101-1");
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), 101);
  EXPECT_FALSE(Scalar("SELECT DATA_IMPRESSAO_NOTA FROM ZELOR_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1").IsNull());
  // A drawn number stays on the screen as it was printed. It is not moved on to 102, unlike a
  // first number given by the host.
  EXPECT_EQ(tela_->NumeroNota, 101);
  EXPECT_FALSE(S().HoldsTableLock());
}

// The printer's bytes of the note, read back: every field at the line and
// column of the page map, accents included, each in the pitch it was given.
TEST_F(Pelvoran, ThePrinterBytesHoldEveryFieldInItsCell) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1, .frete = 150});
  InsereProdutos(S(), 1, 2);
  InsereObsCorpo(S(), 1, 3, "Inspeção S.I.F. 1234");
  InsereTitulo(S(), 1, "7301-1", "09/04/2026", 1234.5);
  InsereObservacao(S(), 1, 1, "Entrega na doca 3, às 6h.");
  Imprime({1});
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos()[0];
  // The printed document is turned into printer bytes and decoded again into cells keyed by line
  // and column, so the test covers the control codes as well as the layout.
  const std::vector<print_test::DecodedPage> pages = print_test::DecodeRaw(print::RenderRaw(d), d.geometry);
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<std::string> lines = pages[0].Lines();
  // The byte and the plain text renderings are separate outputs of one document and must agree
  // line by line.
  EXPECT_EQ(lines, print_test::TextPages(print::RenderText(d))[0]);
  ASSERT_GT(lines.size(), 12u);
  EXPECT_EQ(Copy(lines[11], 1, 22), "Açougue Boi Gordo Ltda");
  for (const print::TextRun& r : d.pages[0].runs) {
    SCOPED_TRACE("line " + std::to_string(r.line) + ", column " + std::to_string(r.column));
    auto cell = pages[0].cells.find({r.line, r.column});
    // A run that is empty or opens with a blank leaves no mark at its own column: " 1020" placed
    // at column 1 is first seen at column 2. The lookup would fail for these, so they are passed
    // over.
    if (r.text.empty() || r.text[0] == ' ') continue;
    ASSERT_NE(cell, pages[0].cells.end());
    const bool expanded = r.style & print::Estilo::Expandido;
    EXPECT_EQ(cell->second.expanded, expanded);
    // Expanded is tested first, because double width halves the 20 characters per inch to 10
    // whatever else is set. After it come the two explicit pitches, and a run without either uses
    // the page's 20.
    EXPECT_EQ(cell->second.pitch, expanded ? 10 : r.style & print::Estilo::Cpi17 ? 17 : r.style & print::Estilo::Cpi12 ? 12 : 20);
  }
}

TEST_F(Pelvoran, TaxNumberAndRegistrationByKindOfPerson) {
  // Customer 1 is a company, 2 a person and 3 a company with a tax number of zeros, which is
  // printed in full and not taken for a missing one.
  struct Caso {
    int cliente;
    std::string documento, inscricao;
  } casos[] = {{1, "10.020.030/0001-13", "283.123.456"},
               {2, "123.456.789-01", "ISENTO PF"},
               {3, "00.000.000/0000-00", "ISENTO"}};
  // Key, stored number and customer are the same value, so the report at index i belongs to
  // casos[i].
  for (const Caso& c : casos) InsereNota(S(), {.seq = c.cliente, .notaSaida = c.cliente, .cliente = c.cliente});
  Imprime({1, 2, 3});
  ASSERT_EQ(Impressos().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Em(*Impressos()[i], 12, 96), casos[i].documento);
    EXPECT_EQ(Em(*Impressos()[i], 16, 96), casos[i].inscricao);
    // Three notes in one run draw 101, 102 and 103, each in a report of its own.
    EXPECT_EQ(Em(*Impressos()[i], 4, 128), "00010" + std::to_string(i + 1));
  }
  // A company whose tax number has no digits prints an empty field, not bare separators.
  S().Exec("UPDATE ZELOR_FIN.CLIENTE SET CGC = 'sem registro' WHERE CODIGO_CLIENTE = 1");
  // Without clearing, index 0 would still be the report printed before the tax number was changed.
  capture_->Clear();
  Imprime({1});
  ASSERT_EQ(Impressos().size(), 1u);
  EXPECT_EQ(Run(*Impressos()[0], 12, 96), nullptr);
}

TEST_F(Pelvoran, TitlesFlowAlongTheLinesAndWrapBeforeColumn146) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  // Width is measured after renumbering: 7301-1 prints as 101-1, which makes 5 + 2 + 10 + 2 + 8 =
  // 27 characters.
  for (int i = 1; i <= 5; ++i) InsereTitulo(S(), 1, "7301-" + std::to_string(i), "0" + std::to_string(i) + "/04/2026", 1234.5);
  Imprime({1});
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos()[0];
  // 27 characters each, ten blanks apart: the fifth would end at column 175.
  EXPECT_EQ(Em(d, 18, 1), "101-1  01/04/2026  1.234,50");
  EXPECT_EQ(Em(d, 18, 38), "101-2  02/04/2026  1.234,50");
  EXPECT_EQ(Em(d, 18, 75), "101-3  03/04/2026  1.234,50");
  EXPECT_EQ(Em(d, 18, 112), "101-4  04/04/2026  1.234,50");
  EXPECT_EQ(Em(d, 19, 1), "101-5  05/04/2026  1.234,50");
}

TEST_F(Pelvoran, AValidSuframaRegistrationHidesTheIcmsRate) {
  // The rate is hidden when three conditions hold together: a registration, its check flag at 1
  // and a date not yet past. The first case expires on the form's issue date, 10/03/2026, so the
  // last day still counts, and each later case breaks one condition.
  struct Caso {
    const char* nome;
    int valida;
    const char* suframa;
    const char* validade;
    bool aliquota;
  } casos[] = {{"valid", 1, "200123456", "10/03/2026", false},
               {"expired", 1, "200123456", "09/03/2026", true},
               {"not checked", 0, "200123456", "31/12/2030", true},
               {"no registration", 1, nullptr, "31/12/2030", true}};
  int seq = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++seq;
    // All the cases use customer 1, so the row of the case before has to go first.
    S().Exec("DELETE FROM ZELOR_VEN.CLIENTE_SUFRAMA");
    S().Exec("INSERT INTO ZELOR_VEN.CLIENTE_SUFRAMA (CODIGO_CLIENTE, SUFRAMA, VALIDA_SUFRAMA, DATA_VALIDADE_SUFRAMA) "
             "VALUES (1, :S, :V, TO_DATE(:D, 'DD/MM/YYYY'))",
             {{"S", oracle::Value::Str(c.suframa ? c.suframa : "")}, {"V", oracle::Value::Int(c.valida)},
              {"D", oracle::Value::Str(c.validade)}});
    InsereNota(S(), {.seq = seq, .notaSaida = seq});
    InsereProdutos(S(), seq, 2);
    capture_->Clear();
    Imprime({seq});
    ASSERT_EQ(Impressos().size(), 1u);
    for (int linha : {22, 23}) EXPECT_EQ(Run(*Impressos()[0], linha, 145) != nullptr, c.aliquota);
  }
}

TEST_F(Pelvoran, AnObservationPrintsAtMost429CharactersOnThreeLines) {
  std::string texto;
  // No blanks, so the text can be split by length alone. The alphabet repeats every 26 letters and
  // 143 is not a multiple of 26, so a cut one place off changes what the line shows.
  for (int i = 0; i < 500; ++i) texto += static_cast<char>('a' + i % 26);
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  InsereProdutos(S(), 1, 1);
  InsereObservacao(S(), 1, 1, texto);
  Imprime({1});
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos()[0];
  // Pieces of 143 start at characters 1, 144 and 287, and the last ends at 3 x 143 = 429. The
  // other 71 of the 500 are dropped, with no fourth line on 26.
  EXPECT_EQ(Em(d, 23, 11), Copy(texto, 1, 143));
  EXPECT_EQ(Em(d, 24, 11), Copy(texto, 144, 143));
  EXPECT_EQ(Em(d, 25, 11), Copy(texto, 287, 143));
  EXPECT_EQ(Run(d, 26, 11), nullptr);
}

TEST_F(Pelvoran, VolumeQuantityZeroLeavesOnlyTheQuantityBlank) {
  // The default quantity prints as 42; zero must leave the cell empty instead of showing "0",
  // without taking the kind, brand or weight along.
  InsereNota(S(), {.seq = 1, .notaSaida = 1, .quantidadeVolumes = 0});
  Imprime({1});
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos()[0];
  EXPECT_EQ(Run(d, 50, 11), nullptr);
  EXPECT_EQ(Em(d, 50, 20), "CAIXAS");
  EXPECT_EQ(Em(d, 50, 51), "FRIGOTESTE");
  EXPECT_EQ(Em(d, 50, 138), "780,25");
}

TEST_F(Pelvoran, ThirteenRowsPrintFourteenAreRefusedAfterTheNotesBefore) {
  // 12 products and the freight line: 13 counted rows.
  InsereNota(S(), {.seq = 1, .notaSaida = 1, .frete = 80});
  InsereProdutos(S(), 1, 12);
  InsereTitulo(S(), 1, "7301-1", "09/04/2026", 100);
  // 13 products and the freight line: 14.
  InsereNota(S(), {.seq = 2, .notaSaida = 2, .frete = 80});
  InsereProdutos(S(), 2, 13);
  InsereTitulo(S(), 2, "7302-1", "09/04/2026", 100);
  InsereNota(S(), {.seq = 3, .notaSaida = 3});

  // Notes are handled one after another, so the refusal of the second comes after the first is
  // printed and marked, and ends the run before the third.
  EXPECT_THROW(Imprime({1, 2, 3}), EAbort);

  ASSERT_EQ(usuario_.mensagens.size(), 1u);
  // The abort carries no text to the user, so the reason has to come from this one message box.
  EXPECT_EQ(usuario_.mensagens[0], "A nota possui mais itens que o permitido!");
  EXPECT_EQ(usuario_.tipos[0], mtInformation);
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos()[0];
  EXPECT_EQ(Em(d, 4, 128), "000101");
  EXPECT_EQ(Em(d, 33, 1), " 1031");
  // 12 rows: no blank line before the freight line
  EXPECT_EQ(Copy(Em(d, 34, 11), 1, 10), "VENDA SOB.");
  EXPECT_EQ(Scalar("SELECT SITUACAO || NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1").text, "I101");
  // The refused note keeps everything as it was, its titles included, and frees the number.
  EXPECT_EQ(Scalar("SELECT SITUACAO || NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 2").text, "A2");
  EXPECT_EQ(Scalar("SELECT NUMERO_TITULO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 2").text, "7302-1");
  // The first note's number. The 102 meant for the refused note was not stored, so the next run
  // can use it.
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 101);
  EXPECT_EQ(Scalar("SELECT SITUACAO FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 3").text, "A");
  EXPECT_FALSE(S().HoldsTableLock());
  // Printer set-up is asked for once per note: the refused note had got that far, the third did
  // not.
  EXPECT_EQ(usuario_.setups, 2);
}

TEST_F(Pelvoran, PreviewShowsTheNumberButWritesNothing) {
  struct Caso {
    const char* nome;
    double inicial;
    const char* numero;
    // With a drawn number the field ends at 101, with the host's at 500. Nothing is marked in a
    // preview, so there is no step to the next number.
    double depois;  // NumeroNota after the run: the number shown, not advanced
  } casos[] = {{"drawn number", 0, "000101", 101}, {"host's first number", 500, "000500", 500}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    S().Exec("DELETE FROM ZELOR_FIN.TITULO_RECEBER");
    S().Exec("DELETE FROM ZELOR_MAT.NOTA_SAIDA");
    S().Exec("DELETE FROM ZELOR_VEN.PEDIDO");
    // Two notes, so that a number moving on between previews would show in the second.
    for (int seq : {1, 2}) {
      InsereNota(S(), {.seq = seq, .notaSaida = seq});
      InsereTitulo(S(), seq, "730" + std::to_string(seq) + "-1", "09/04/2026", 100);
    }
    capture_->Clear();
    usuario_.preview = true;
    // Both fields are set in each case, as the run before leaves NumeroNota at the number it
    // showed.
    tela_->NumeroInicial = tela_->NumeroNota = c.inicial;
    Imprime({1, 2});

    ASSERT_EQ(Docs().size(), 2u);
    for (const print::Document& d : Docs()) {
      EXPECT_EQ(d.outcome, print::Outcome::Previewed);
      // The preview button is off in a preview, whereas a printed report carries it active.
      EXPECT_EQ(d.previewButton, Desabilitado);
      EXPECT_EQ(Em(d, 4, 128), c.numero);
    }
    EXPECT_EQ(tela_->NumeroNota, c.depois);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_MAT.NOTA_SAIDA WHERE SITUACAO = 'I'"), 0);
    // The titles keep their 73 prefix; renumbering would have given them the note's number
    // instead.
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO LIKE '73%'"), 2);
    EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 100);
    EXPECT_FALSE(S().HoldsTableLock());
  }
}

TEST_F(Pelvoran, HostsFirstNumberRunsOnWithEachMarkedNote) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  // an invoice already printed between them does not use a number up
  InsereNota(S(), {.seq = 2, .notaSaida = 2, .situacao = "I"});
  InsereNota(S(), {.seq = 3, .notaSaida = 3});
  // The host's number goes in both fields: note 1 takes 700, note 2 reprints its stored 2, note 3
  // takes 701.
  tela_->NumeroInicial = tela_->NumeroNota = 700;
  Imprime({1, 2, 3});
  ASSERT_EQ(Impressos().size(), 3u);
  EXPECT_EQ(Em(*Impressos()[0], 4, 128), "000700");
  EXPECT_EQ(Em(*Impressos()[1], 4, 128), "000002");
  EXPECT_EQ(Em(*Impressos()[2], 4, 128), "000701");
  // Here the field ends on the next free number, 702, while the table holds the last one used,
  // 701.
  EXPECT_EQ(tela_->NumeroNota, 702);
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 701);
}

TEST_F(Pelvoran, AReprintShowsTheStoredNumberAndWritesNothing) {
  InsereNota(S(), {.seq = 1, .notaSaida = 77, .situacao = "I"});
  InsereTitulo(S(), 1, "77-1", "09/04/2026", 100);
  InsereNota(S(), {.seq = 2, .notaSaida = 78});
  Imprime({1, 2});
  ASSERT_EQ(Impressos().size(), 2u);
  EXPECT_EQ(Em(*Impressos()[0], 4, 128), "000077");
  EXPECT_EQ(Em(*Impressos()[0], 18, 1), "77-1  09/04/2026  100,00");
  // the next note draws the next free number
  EXPECT_EQ(Em(*Impressos()[1], 4, 128), "000101");
  EXPECT_EQ(Numero("SELECT NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1"), 77);
  // One step from 100, for the second note; the reprint drew nothing.
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 101);
  EXPECT_FALSE(S().HoldsTableLock());
}

TEST_F(Pelvoran, ACancelledSetupNumbersAndMarksNothing) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  InsereTitulo(S(), 1, "7301-1", "09/04/2026", 100);
  usuario_.cancelaSetup = true;
  // Cancelling the set-up ends the run as an abort, and the note, its title and the sequence must
  // be as before, with the table lock given back.
  EXPECT_THROW(Imprime({1}), EAbort);
  EXPECT_TRUE(Impressos().empty());
  EXPECT_EQ(Scalar("SELECT SITUACAO FROM ZELOR_MAT.NOTA_SAIDA").text, "A");
  EXPECT_EQ(Scalar("SELECT NUMERO_TITULO FROM ZELOR_FIN.TITULO_RECEBER").text, "7301-1");
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 100);
  EXPECT_FALSE(S().HoldsTableLock());
}

TEST_F(Pelvoran, NoNotesUnderKeyZeroOpenNoReport) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  // A row under key 2 names note 1. The run has no keys of its own, so printing that note would
  // mean that another key's list had been picked up.
  S().Exec("INSERT INTO ZELOR.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1)");
  Imprime({});
  EXPECT_TRUE(Docs().empty());
  // No set-up is asked for either: the empty list is noticed before the user sees a dialog.
  EXPECT_EQ(usuario_.setups, 0);
  EXPECT_EQ(Scalar("SELECT SITUACAO FROM ZELOR_MAT.NOTA_SAIDA").text, "A");
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 100);
}

TEST_F(Pelvoran, AFailureInsideANoteReleasesTheNumberLock) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  // The screen's own title query is pointed at a table that does not exist, so the error arises
  // while the note is being read and not at the start of the run.
  tela_->Q_Fatura->SQL().SetText("SELECT NUMERO_TITULO FROM ZELOR_FIN.TABELA_QUE_NAO_EXISTE");
  EXPECT_THROW(Imprime({1}), Exception);
  EXPECT_FALSE(S().HoldsTableLock());
  EXPECT_TRUE(Impressos().empty());
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 100);
}

TEST_F(Pelvoran, ACompanyWithoutNumberingIsToldAndNothingIsWritten) {
  // The numbering table has no row for company 2.
  InsereNota(S(), {.seq = 1, .notaSaida = 1, .empresa = 2});
  // Written out because EXPECT_THROW checks the type but not the text. EAbort is itself an
  // Exception, so its handler has to stand first, or the general one would take it.
  try {
    Imprime({1});
    FAIL() << "no exception";
  } catch (const EAbort&) {
    FAIL() << "a silent abort hides the reason";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Não há numeração de notas fiscais para a empresa 2.");
  }
  EXPECT_FALSE(S().HoldsTableLock());
  EXPECT_EQ(Scalar("SELECT SITUACAO FROM ZELOR_MAT.NOTA_SAIDA").text, "A");
}

}  // namespace
}  // namespace invoice_test
