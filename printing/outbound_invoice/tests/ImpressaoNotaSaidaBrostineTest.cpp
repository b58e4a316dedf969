// Brostine's form: the printer dialog first, a report a note under its
// stored number, pages of 17 rows numbered by the pages really printed.
#include <gtest/gtest.h>

#include "printing/outbound_invoice/ImpressaoNotaSaidaBrostine.h"
#include "printing/outbound_invoice/tests/Fixture.h"

namespace invoice_test {
namespace {

using oracle::Value;

// Prints notes on this form and checks the captured cells together with what the run writes back
// to the note, its order and the numbering table. Roda stores the chosen keys, lets the screen
// prepare its list from them and then calls the layout, in that order. Single-page tests read
// cells with the fixture's Em, while paging tests use Na, which takes a page index. Each note
// yields its own document, so tests pick one through Ultimo or by its place in Impressos.
class BrostineTest : public InvoiceFixture {
 protected:
  void Roda(const std::vector<int>& seqs) {
    GravaChaves(S(), seqs);
    tela_->PreparaImpressao();
    TF_Nota_Faturada* F_Nota_Faturada = tela_.get();
    impressao_nota_saida_brostine(F_Nota_Faturada);
  }
  static std::string Na(const print::Document& d, size_t pagina, int linha, int coluna) {
    const print::TextRun* achado = nullptr;
    for (const print::TextRun& r : d.pages.at(pagina).runs)
      if (r.line == linha && r.column == coluna) achado = &r;
    return achado ? achado->text : "<nada>";
  }
  // Needs at least one printed document, because back() on an empty list is undefined. After
  // several runs it gives the newest one.
  const print::Document& Ultimo() { return *Impressos().back(); }
};

TEST_F(BrostineTest, NotePrintsUnderItsStoredNumberAndIsMarked) {
  InsereNota(S(), {.seq = 1, .notaSaida = 4410});
  S().Exec("UPDATE ZELOR_VEN.TRANSPORTADORA SET CGC = 'ISENTO'");
  S().Exec("UPDATE ZELOR_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1, SERIE = 'U', PERCENTUAL_BASE = 0");
  InsereProdutos(S(), 1, 1);
  InsereItemTexto(S(), 1, 2, "FRETE DESTACADO", 150);
  // The quantity 14 turns up as the "014" at the end of the printed description, while the weight
  // has its own column.
  S().Exec("UPDATE ZELOR_MAT.ITEM_NOTA_SAIDA SET QUANTIDADE = 14 WHERE CODIGO_PRODUTO IS NOT NULL");
  Roda({1});
  const print::Document& d = Ultimo();
  EXPECT_TRUE(d.errors.empty());
  EXPECT_EQ(d.documentNumber, 4410);
  EXPECT_EQ(Em(d, 3, 144), "004410");
  EXPECT_EQ(Run(d, 3, 144)->style, print::Estilo::Expandido);
  EXPECT_EQ(Em(d, 8, 56), "5.101");
  EXPECT_EQ(Em(d, 11, 104), "10.020.030/0001-13");
  EXPECT_EQ(Em(d, 11, 146), "10/03/2026");
  EXPECT_EQ(Em(d, 19, 2), "   1020");
  EXPECT_EQ(Em(d, 19, 14), "Contrafilé bovino resfriado - 014");
  EXPECT_EQ(Em(d, 19, 91), "     320,500");
  EXPECT_EQ(Em(d, 19, 106), "   38,9000");
  EXPECT_EQ(Em(d, 20, 14), "FRETE DESTACADO");
  EXPECT_EQ(Em(d, 20, 126), "    150,00");
  // The weight 320,500 at 38,9000 gives 12.467,45; the 150,00 of the text row is not part of this
  // cell.
  EXPECT_EQ(Em(d, 42, 138), "12.467,45");
  EXPECT_EQ(Em(d, 47, 128), "ISENTO");  // no digits: printed as stored
  EXPECT_EQ(Em(d, 54, 1), "Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota");
  EXPECT_EQ(Em(d, 55, 1), "   5101");
  EXPECT_EQ(Em(d, 63, 105), "Valor Total: 12.617,45");
  EXPECT_EQ(Em(d, 59, 2), "<nada>");  // one page: no page numbers
  // The three columns are joined into one string: state I, series U, number 4410.
  EXPECT_EQ(Scalar("SELECT SITUACAO || SERIE || NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA").text, "IU4410");
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_VEN.PEDIDO WHERE DATA_IMPRESSAO_NOTA IS NOT NULL"), 1);
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 100);  // no number drawn

  // Printed already: marked again with a new print date, the series from the parameters.
  S().Exec("UPDATE ZELOR_VEN.PEDIDO SET DATA_IMPRESSAO_NOTA = NULL");
  S().Exec("UPDATE ZELOR_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 0");
  Roda({1});
  EXPECT_EQ(Em(Ultimo(), 3, 144), "004410");
  // With CONTROLA_NUMERACAO_NOTA at 1 the note got series U; at 0 it gets 1, although PARAMETROS
  // still holds U.
  EXPECT_EQ(Scalar("SELECT SITUACAO || SERIE FROM ZELOR_MAT.NOTA_SAIDA").text, "I1");
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_VEN.PEDIDO WHERE DATA_IMPRESSAO_NOTA IS NOT NULL"), 1);
}

TEST_F(BrostineTest, CancelledPrinterDialogDoesNothing) {
  InsereNota(S(), {.seq = 1, .notaSaida = 4410});
  InsereProdutos(S(), 1, 1);
  usuario_.cancelaImpressora = true;
  Roda({1});
  // Docs must be empty, not just Impressos, so a cancelled dialog leaves no unprinted report
  // either.
  EXPECT_TRUE(Docs().empty());
  EXPECT_EQ(Scalar("SELECT SITUACAO FROM ZELOR_MAT.NOTA_SAIDA").text, "A");
}

// 17 rows a page; the pages are numbered by those really printed, body texts
// taking a row for each of their lines.
TEST_F(BrostineTest, LongNotesArePagedAndNumberedByThePagesPrinted) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  InsereProdutos(S(), 1, 18);
  InsereNota(S(), {.seq = 2, .notaSaida = 2});
  InsereProdutos(S(), 2, 1);
  // Order 1 belongs to the product, so the texts start at 2. Eleven texts of three lines plus the
  // product make 34 rows, exactly two pages of 17.
  for (int i = 2; i <= 12; ++i) InsereObsCorpo(S(), 2, i, "LOTE " + std::to_string(i) + "\r\nVALIDADE 30 DIAS\r\nSIF 2207");
  Roda({1, 2});
  ASSERT_EQ(Impressos().size(), 2u);
  const print::Document& dezoito = *Impressos()[0];
  ASSERT_EQ(dezoito.pages.size(), 2u);
  EXPECT_EQ(Na(dezoito, 0, 36, 28), "A TRANSPORTAR....    211.946,65");
  EXPECT_EQ(Na(dezoito, 0, 59, 2), "Folha 01 / 02 - Continua...");
  // On a page that is not the last, asterisks stand in for the amount.
  EXPECT_EQ(Na(dezoito, 0, 42, 12), "******");
  EXPECT_EQ(Na(dezoito, 1, 19, 10), "DE TRANSPORTE .....  211.946,65");
  EXPECT_EQ(Na(dezoito, 1, 20, 2), "   1037");
  EXPECT_EQ(Na(dezoito, 1, 11, 148), "10/03/2026");
  for (size_t p : {0u, 1u}) EXPECT_EQ(Na(dezoito, p, 39, 12), "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32");
  EXPECT_EQ(Na(dezoito, 1, 56, 2), "Folha 02 / 02");  // below the summary's last row (55)

  // 1 product and 11 body texts of three lines: 12 rows estimated at one
  // page, 34 printed on two; no body line reaches the observations (line 37).
  const print::Document& textos = *Impressos()[1];
  ASSERT_EQ(textos.pages.size(), 2u);
  EXPECT_EQ(Na(textos, 0, 20, 1), "LOTE 2");
  EXPECT_EQ(Na(textos, 0, 21, 1), "VALIDADE 30 DIAS");
  EXPECT_EQ(Na(textos, 0, 59, 2), "Folha 01 / 02 - Continua...");
  // Page one holds the product, five whole texts and the first line of the sixth, so page two
  // opens with that text's second line.
  EXPECT_EQ(Na(textos, 1, 20, 1), "VALIDADE 30 DIAS");  // the text goes on after the carried total
  EXPECT_EQ(Na(textos, 1, 56, 2), "Folha 02 / 02");
  for (size_t p = 0; p < textos.pages.size(); ++p)
    for (const print::TextRun& r : textos.pages[p].runs)
      if (r.column == 1 && r.line > 18 && r.line < 42) {
        EXPECT_LE(r.line, 36) << "page " << p + 1 << ": " << r.text;
      }
}

TEST_F(BrostineTest, ObservationsAndCustomersAbroad) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1, .cliente = 3});
  InsereProdutos(S(), 1, 1);
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET BASE_ICMS = 0");  // the observations print
  // A customer without a UF is treated as being abroad, which changes the fixed cells and drops
  // the tax summary checked below.
  S().Exec("UPDATE ZELOR_FIN.CLIENTE SET UF = NULL WHERE CODIGO_CLIENTE = 3");
  // The 400 characters have no blank, so they are cut at 152, giving lines of 152, 152 and 96.
  InsereObservacao(S(), 1, 1, std::string(152, 'a') + std::string(152, 'b') + std::string(96, 'c'));
  S().Exec("UPDATE ZELOR_VEN.PEDIDO SET OBSERVACAO_NOTA = :T", {{"T", Value::Str("Embarque no porto de Santos" + std::string(60, '.'))}});
  InsereTitulo(S(), 1, "1-1", "10/04/2026", 100);
  S().Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET ID_CONTRATO = 77");
  Roda({1});
  const print::Document& d = Ultimo();
  EXPECT_EQ(Em(d, 37, 1), std::string(152, 'a'));
  EXPECT_EQ(Em(d, 38, 1), std::string(152, 'b'));
  EXPECT_EQ(Em(d, 39, 1), std::string(96, 'c'));
  EXPECT_EQ(Em(d, 11, 104), "00.000.000/0000-00");
  EXPECT_EQ(Em(d, 15, 106), "ISENTO");
  EXPECT_EQ(Em(d, 52, 60), "77");
  // The order's text has 27 + 60 = 87 characters: 79 on the first line and the last 8 dots on the
  // next.
  EXPECT_EQ(Em(d, 54, 1), ("Embarque no porto de Santos" + std::string(60, '.')).substr(0, 79));
  EXPECT_EQ(Em(d, 55, 1), std::string(8, '.'));
  EXPECT_EQ(Em(d, 56, 1), "<nada>");  // no tax summary abroad
}

}  // namespace
}  // namespace invoice_test
