// The Crandel plants' forms: one report a run, a page a note, each note
// numbered, written and then marked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "printing/outbound_invoice/ImpressaoNotaSaidaCrandel.h"
#include "printing/outbound_invoice/tests/Fixture.h"

namespace invoice_test {
namespace {

using oracle::Value;
using Layout = void (*)(TF_Nota_Faturada*&);

// Runs both plant forms through the same Roda and checks page order, number drawing, marking and
// the producer lines at the foot. Roda stores the keys, prepares the screen and calls the layout
// passed to it. Numbers come from a sequence kept for each company, so SetUp adds company 2 with
// its own counter. Situacao shows a note's state and stored number together, which tells a marked
// note from an untouched one after cancelled or failed runs.
class CrandelTest : public InvoiceFixture {
 protected:
  void SetUp() override {
    InvoiceFixture::SetUp();
    S().Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Sorvane')");
    // The counter holds the last number drawn, so company 2's first note becomes 701.
    S().Exec("INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (2, 700)");
    // An environment variable outlives the test, so TearDown removes it again. The foot of company
    // 1 prints this value.
    setenv("ZELOR_CRANDEL_CNPJ_1", "11.222.333/0001-44", 1);
  }
  void TearDown() override {
    unsetenv("ZELOR_CRANDEL_CNPJ_1");
    InvoiceFixture::TearDown();
  }
  void Roda(const std::vector<int>& seqs, Layout layout = impressao_nota_saida_crandel) {
    GravaChaves(S(), seqs);
    tela_->PreparaImpressao();
    // The layouts take a reference to a pointer, which cannot bind to the temporary returned by
    // get(), hence the named variable.
    TF_Nota_Faturada* F_Nota_Faturada = tela_.get();
    layout(F_Nota_Faturada);
  }
  static std::string Na(const print::Document& d, size_t pagina, int linha, int coluna) {
    const print::TextRun* achado = nullptr;
    for (const print::TextRun& r : d.pages.at(pagina).runs)
      if (r.line == linha && r.column == coluna) achado = &r;
    return achado ? achado->text : "<nada>";
  }
  std::string Situacao(int seq) {
    return Scalar("SELECT SITUACAO || '/' || NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
                  std::to_string(seq)).text;
  }
};

TEST_F(CrandelTest, RunIsOneReportWithAPageANoteEachMarked) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  // This note is already in state I, so it keeps number 2 and draws none; the note after it gets
  // 102, not 103.
  InsereNota(S(), {.seq = 2, .notaSaida = 2, .situacao = "I"});
  InsereNota(S(), {.seq = 3, .notaSaida = 3});
  for (int seq : {1, 2, 3}) InsereProdutos(S(), seq, 1);
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 100");
  Roda({1, 2, 3});
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos().front();
  ASSERT_EQ(d.pages.size(), 3u);
  EXPECT_EQ(d.component, "RDprint4");
  EXPECT_TRUE(d.errors.empty());
  EXPECT_EQ(Na(d, 0, 3, 86), "000101");
  EXPECT_EQ(Na(d, 1, 3, 86), "000002");  // printed already: its stored number
  EXPECT_EQ(Na(d, 2, 3, 86), "000102");
  EXPECT_EQ(d.pages[0].runs.front().style, print::Estilo::Cpi10);
  EXPECT_EQ(Na(d, 0, 8, 2), "5101-Venda de produção do esta");
  EXPECT_EQ(Na(d, 0, 11, 2), "Açougue Boi Gordo Ltda");
  EXPECT_EQ(Na(d, 0, 11, 62), "10.020.030/0001-13");
  EXPECT_EQ(Na(d, 0, 19, 1), " 1020");
  EXPECT_EQ(Na(d, 0, 19, 83), " 12.467,45");
  EXPECT_EQ(Na(d, 0, 57, 1), "GADO ABATIDO NO FRIGOIFICO CRANDEL LTDA ");
  EXPECT_EQ(Na(d, 0, 58, 1), "POMERAST/SP - CNPJ 11.222.333/0001-44");
  EXPECT_EQ(Na(d, 0, 62, 86), "000101");
  EXPECT_EQ(Na(d, 0, 64, 75), "R$ 12.617,45");
  // These two hold the numbers of the first and last pages, not the lowest and highest: note 2 on
  // the middle page is lower than both.
  EXPECT_EQ(d.documentNumber, 101);
  EXPECT_EQ(d.lastDocumentNumber, 102);
  EXPECT_EQ(Situacao(1), "I/101");
  EXPECT_EQ(Situacao(2), "I/2");
  EXPECT_EQ(Situacao(3), "I/102");
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), 102);
  EXPECT_EQ(capture_->PendingPages(), 3u);
}

// The body observation starts where the item count moves the line; its
// lines wrap at 61 after a blank, which ends its line. Ten rows move it as nine do.
TEST_F(CrandelTest, LineAfterTheItemsFollowsTheirCount) {
  const std::pair<int, int> casos[] = {{9, 35}, {10, 35}, {12, 36}, {13, 37}};
  int seq = 0;
  for (const auto& [itens, linha] : casos) {
    InsereNota(S(), {.seq = ++seq, .notaSaida = seq});
    InsereProdutos(S(), seq, itens);
    // The line break inside the sentence prints as a blank, so the text is joined before it is
    // wrapped. The first line has 57 characters; "zero" and its blank would make 62, past the
    // limit of 61.
    S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = :T WHERE SEQUENCIAL_NOTA_SAIDA = :S",
             {{"T", Value::Str("Mercadoria transportada sob refrigeracao\r\nconstante entre zero e quatro graus "
                               "centigrados ate o destino")},
              {"S", Value::Int(seq)}});
    Roda({seq});
    // Each case is run on its own, so the newest document holds just this note, on its first page.
    const print::Document& d = *Impressos().back();
    EXPECT_EQ(Na(d, 0, linha, 11), "Mercadoria transportada sob refrigeracao constante entre ") << itens;
    EXPECT_EQ(Na(d, 0, linha + 1, 11), "zero e quatro graus centigrados ate o destino") << itens;
  }
}

TEST_F(CrandelTest, ObservationLinesStopAtLine56AndProducersFollowCompanyAndCategory) {
  // Company 1 prints its producer lines for category 209 but not for 210, so the two cases stand
  // on either side of that limit. Company 2 has other texts.
  struct Caso {
    int empresa, categoria;
    const char *linha57, *linha58;
  } casos[] = {{1, 209, "GADO ABATIDO NO FRIGOIFICO CRANDEL LTDA ", "POMERAST/SP - CNPJ 11.222.333/0001-44"},
               {1, 210, "<nada>", "<nada>"},
               {2, 500, "GADO ABATIDO NO FRIGORIFICO SORVANE LTDA ", "TAMBOREL/SP - CNPJ "}};
  int seq = 0;
  for (const Caso& c : casos) {
    InsereNota(S(), {.seq = ++seq, .notaSaida = seq, .empresa = c.empresa});
    InsereProdutos(S(), seq, 1);
    S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = :C WHERE SEQUENCIAL_NOTA_SAIDA = :S",
             {{"C", Value::Int(c.categoria)}, {"S", Value::Int(seq)}});
    // Each observation has 13 + 60 characters and needs two lines: the first takes 53 and 54, the
    // second 55 and 56, so nothing is left for the third.
    for (int o = 1; o <= 3; ++o) InsereObservacao(S(), seq, o, "Observacao " + std::to_string(o) + " " + std::string(60, 'x'));
    Roda({seq});
    const print::Document& d = *Impressos().back();
    EXPECT_EQ(Na(d, 0, 53, 2), "Observacao 1 ") << c.empresa;
    EXPECT_EQ(Na(d, 0, 56, 2), std::string(60, 'x')) << c.empresa;  // the second's wrapped line
    EXPECT_EQ(Na(d, 0, 57, 2), "<nada>") << c.empresa;             // the third is dropped
    EXPECT_EQ(Na(d, 0, 57, 1), c.linha57) << c.empresa << "/" << c.categoria;
    EXPECT_EQ(Na(d, 0, 58, 1), c.linha58) << c.empresa << "/" << c.categoria;
  }
}

TEST_F(CrandelTest, SixZeroNumbersAreSkippedAndCancelledDialogsNumberNothing) {
  // The next number would be 1000000, whose last six digits are all zero. It is passed over and
  // 1000001 is used, printed as 000001 but stored in full.
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999 WHERE CODIGO_EMPRESA = 1");
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  InsereProdutos(S(), 1, 1);
  Roda({1});
  const print::Document& d = *Impressos().back();
  EXPECT_EQ(Na(d, 0, 3, 86), "000001");
  EXPECT_EQ(Na(d, 0, 62, 86), "000001");
  EXPECT_EQ(Situacao(1), "I/1000001");

  InsereNota(S(), {.seq = 2, .notaSaida = 2});
  // Cancelling the printer dialog returns without an exception, whereas cancelling the set-up in
  // the north form ends in EAbort. Neither may draw a number or mark the note.
  usuario_.cancelaImpressora = true;
  Roda({2});
  usuario_.cancelaImpressora = false;
  usuario_.cancelaSetup = true;
  EXPECT_THROW(Roda({2}, impressao_nota_saida_crandelnorte), EAbort);
  // The one printed document is still that of the first run.
  EXPECT_EQ(Impressos().size(), 1u);
  EXPECT_EQ(Situacao(2), "A/2");
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), 1000001);
}

TEST_F(CrandelTest, NorthFormPrintsItsPositionsAndDueDates) {
  S().Exec("INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (5, 'Cobrança', 'CO')");
  InsereNota(S(), {.seq = 1, .notaSaida = 1, .empresa = 2});
  InsereProdutos(S(), 1, 1);
  S().Exec("UPDATE ZELOR_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 5");
  InsereTitulo(S(), 1, "1-1", "10/04/2026", 100);
  InsereTitulo(S(), 1, "1-2", "10/05/2026", 100);
  Roda({1}, impressao_nota_saida_crandelnorte);
  const print::Document& d = *Impressos().back();
  EXPECT_EQ(d.component, "RDprint");
  EXPECT_EQ(d.geometry.columns, 166);
  EXPECT_EQ(Na(d, 0, 2, 86), "000701");
  EXPECT_EQ(d.pages[0].runs.front().style, 0);
  EXPECT_EQ(Na(d, 0, 7, 2), "Venda de produção do estabel");
  EXPECT_EQ(Na(d, 0, 23, 1), " 1020");
  EXPECT_EQ(Na(d, 0, 45, 75), "03.114.556/0001-20");  // as stored
  EXPECT_EQ(Na(d, 0, 56, 1), "GADO ABATIDO NO FRIGORIFICO SORVANE LTDA ");
  EXPECT_EQ(Na(d, 0, 55, 1), "Venc. 10/04/2026  10/05/2026  ");
  EXPECT_EQ(Situacao(1), "I/701");
}

// A note that fails ends the run; the report keeps the pages of the notes marked before it.
TEST_F(CrandelTest, FailureMidRunKeepsTheMarkedNotesPagesOnly) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  InsereNota(S(), {.seq = 2, .notaSaida = 2, .empresa = 3});  // a company without numbering
  for (int seq : {1, 2}) InsereProdutos(S(), seq, 1);
  // The exception reaches the caller, yet the page finished before it is still printed. The second
  // note keeps its state and number and adds no page.
  EXPECT_THROW(Roda({1, 2}), Exception);
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos().front();
  EXPECT_EQ(d.pages.size(), 1u);
  EXPECT_EQ(Na(d, 0, 3, 86), "000101");
  EXPECT_EQ(Situacao(1), "I/101");
  EXPECT_EQ(Situacao(2), "A/2");
}

}  // namespace
}  // namespace invoice_test
