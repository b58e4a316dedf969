// The continuous form: a long note over pages with its carried total.
#include <gtest/gtest.h>

#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"
#include "printing/outbound_invoice/tests/Fixture.h"

namespace invoice_test {
namespace {

using oracle::Value;

// Prints long notes on the continuous form and the two plant forms that share its paging, and
// checks where each page starts, ends and carries its total. Tests fill a note with products or
// texts, pass its sequence number to Roda and read cells from the returned document. Because Roda
// expects exactly one new printed document each time, a single test can print several notes one
// after another.
class ContinuoTest : public InvoiceFixture {
 protected:
  void SetUp() override {
    InvoiceFixture::SetUp();
    S().Exec("UPDATE ZELOR_VEN.PARAMETROS SET PERCENTUAL_BASE = 1");
  }
  const print::Document& Roda(int seq, void (*layout)(TF_Nota_Faturada*&) = impressao_nota_saida_dornivex_continuo) {
    GravaChaves(S(), {seq});
    tela_->PreparaImpressao();
    TF_Nota_Faturada* F_Nota_Faturada = tela_.get();
    const size_t antes = Impressos().size();
    layout(F_Nota_Faturada);
    // The function returns a value, so the fatal ASSERT macros cannot be used here. A failed count
    // is recorded and the last document is still returned.
    EXPECT_EQ(Impressos().size(), antes + 1);
    return *Impressos().back();
  }
  static std::string Na(const print::Document& d, size_t pagina, int linha, int coluna) {
    // A missing page gives its own text instead of an exception, so a wrong page count shows up as
    // a failed comparison.
    if (pagina >= d.pages.size()) return "<sem página>";
    std::string achado = "<nada>";
    for (const print::TextRun& r : d.pages[pagina].runs)
      if (r.line == linha && r.column == coluna) achado = r.text;
    return achado;
  }
  // The eleven blanks suit totals of ten characters such as 311.686,25; a shorter or longer amount
  // would need another gap.
  static std::string Transporte(const char* rotulo, const char* total) {
    return std::string(rotulo) + std::string(11, ' ') + total;
  }
};

// Each product of the fixture totals 12.467,45.
TEST_F(ContinuoTest, PagesCarryTheTotalOfTheRowsBeforeThem) {
  struct Caso {
    int linhas;
    size_t paginas;
  } casos[] = {{25, 1}, {26, 2}, {50, 3}};
  int seq = 0;
  for (const Caso& c : casos) {
    InsereNota(S(), {.seq = ++seq});
    InsereProdutos(S(), seq, c.linhas);
    const print::Document& d = Roda(seq);
    ASSERT_EQ(d.pages.size(), c.paginas) << c.linhas;
    EXPECT_EQ(Na(d, 0, 52, 2), "   1044") << c.linhas;  // the 25th row, last of the first page
    if (c.paginas == 1) {
      EXPECT_EQ(Na(d, 0, 53, 10), "<nada>");
      // This amount is the same with 25 and with 50 products, so it is not added up from the rows.
      EXPECT_EQ(Na(d, 0, 57, 145), "12.467,45");
      continue;
    }
    // 25 rows of 12.467,45 make 311.686,25; after 24 more the carried total is 49 rows,
    // 610.905,05.
    EXPECT_EQ(Na(d, 0, 53, 10), Transporte("A TRANSPORTAR....", "311.686,25"));
    EXPECT_EQ(Na(d, 0, 57, 145), "********");
    EXPECT_EQ(Na(d, 0, 65, 126), "**");
    EXPECT_EQ(Na(d, 1, 4, 147), Na(d, 0, 4, 147));  // the header again
    EXPECT_EQ(Na(d, 1, 28, 10), Transporte("DE TRANSPORTE....", "311.686,25"));
    EXPECT_EQ(Na(d, 1, 29, 2), "   1045");
    if (c.paginas == 3) {
      // 25 + 24 + 1: the second page holds 24 rows, up to line 52.
      EXPECT_EQ(Na(d, 1, 52, 2), "   1068");
      EXPECT_EQ(Na(d, 1, 53, 10), Transporte("A TRANSPORTAR....", "610.905,05"));
      EXPECT_EQ(Na(d, 2, 29, 2), "   1069");
      EXPECT_EQ(Na(d, 2, 57, 145), "12.467,45");
    }
  }
}

TEST_F(ContinuoTest, OnlyProductAndTextRowsMoveTheCarriedTotal) {
  InsereNota(S(), {.seq = 1, .frete = 150});
  InsereProdutos(S(), 1, 23);
  // The negative amount still counts: 23 × 12.467,45 = 286.751,35, less 467,45, carries
  // 286.283,90.
  InsereItemTexto(S(), 1, 24, "Desconto comercial", -467.45);
  // The body observation's second line is the 26th body line: it starts page two.
  InsereObsCorpo(S(), 1, 25, "Entrega agendada\r\nDoca 3\r\n");
  // The SUFRAMA discount prints beside "Doca 3" on page two and is not part of the carried total.
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET DESCONTO_SUFRAMA = 99");
  const print::Document& d = Roda(1);
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(Na(d, 0, 51, 14), "Desconto comercial");
  EXPECT_EQ(Na(d, 0, 51, 140), "<nada>");  // a negative row prints no amount
  EXPECT_EQ(Na(d, 0, 52, 11), "Entrega agendada");
  EXPECT_EQ(Na(d, 0, 53, 10), Transporte("A TRANSPORTAR....", "286.283,90"));
  EXPECT_EQ(Na(d, 1, 28, 10), Transporte("DE TRANSPORTE....", "286.283,90"));
  EXPECT_EQ(Na(d, 1, 29, 11), "Doca 3");
  EXPECT_EQ(Na(d, 1, 29, 140), "     99,00");
  EXPECT_EQ(Na(d, 1, 30, 11), "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ 150,00");
}

TEST_F(ContinuoTest, FreightOfACompanyInMSShowsItsIcms) {
  S().Exec("UPDATE ZELOR_FIS.EMPRESA SET UF = 'MS'");
  InsereNota(S(), {.seq = 1, .frete = 200});
  InsereProdutos(S(), 1, 1);
  const print::Document& d = Roda(1);
  EXPECT_EQ(Na(d, 0, 29, 11), "Base Cálculo FRETE:");
  EXPECT_EQ(Na(d, 0, 29, 30), "   200,00");
  // 12 per cent of the freight of 200,00 is 24,00.
  EXPECT_EQ(Na(d, 0, 29, 58), "    24,00");
  EXPECT_EQ(Na(d, 0, 29, 74), "12,00");
}

// Strevald: 24 body lines on the first page (28-51), 23 on the next;
// Haldrune: 25 (27-51) and 24, one line higher.
TEST_F(ContinuoTest, PlantFormsHoldTheirOwnNumberOfLines) {
  struct Caso {
    const char* nome;
    void (*layout)(TF_Nota_Faturada*&);
    int primeira, ultima;  // lines of the first page's first and last body rows
    int transporte;        // "DE TRANSPORTE" on a further page
    // With the page exactly full, one row too many on either page would open a third and fail the
    // page count.
    int linhas;            // body rows that fill two pages exactly
  } casos[] = {{"Strevald", impressao_nota_saida_strevald, 28, 51, 28, 24 + 23},
               {"Haldrune", impressao_nota_saida_dornivex_haldrune, 27, 51, 27, 25 + 24}};
  int seq = 0;
  for (const Caso& c : casos) {
    InsereNota(S(), {.seq = ++seq});
    InsereProdutos(S(), seq, c.linhas);
    const print::Document& d = Roda(seq, c.layout);
    ASSERT_EQ(d.pages.size(), 2u) << c.nome;
    // The product code stands in column 1 on the first form and in column 2 on the other.
    const int codigo = c.layout == impressao_nota_saida_strevald ? 1 : 2;
    EXPECT_EQ(Na(d, 0, c.primeira, codigo), "   1020") << c.nome;
    // Only the 17 characters of the label are compared, since the forms carry 24 and 25 rows and
    // so different amounts.
    EXPECT_EQ(Na(d, 0, c.ultima + 1, 10).substr(0, 17), "A TRANSPORTAR....") << c.nome;
    EXPECT_EQ(Na(d, 1, c.transporte, 10).substr(0, 17), "DE TRANSPORTE....") << c.nome;
    // Codes start at 1020, so the last of 47 rows is 1066 and the last of 49 is 1068.
    EXPECT_EQ(Na(d, 1, c.ultima, codigo), "   " + std::to_string(1019 + c.linhas)) << c.nome;
  }
}

TEST_F(ContinuoTest, HaldruneNamesTheProducerOfCompanyNine) {
  S().Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'Unidade Norte')");
  // Numbers are drawn by company, so the new company gets its own counter.
  S().Exec("INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (9, 900)");
  InsereNota(S(), {.seq = 1, .empresa = 9});
  InsereProdutos(S(), 1, 1);
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET SIF = '4410'");
  EXPECT_EQ(Na(Roda(1, impressao_nota_saida_dornivex_haldrune), 0, 66, 3),
            "MERCADORIA PRODUZIDA POR HASKILDE IND. COM. ALIM. LTDA. SIF 4410");
  // The same note on the continuous form shows the company's stored name instead, so the fixed
  // producer name belongs to the other form alone.
  EXPECT_EQ(Na(Roda(1, impressao_nota_saida_dornivex_continuo), 0, 71, 3),
            "MERCADORIA PRODUZIDA POR Unidade Norte SIF 4410");
}

}  // namespace
}  // namespace invoice_test
