// Lurdavia's form: one report a run, each note numbered and marked once its
// pages are written, long notes carried over pages.
#include <gtest/gtest.h>

#include <cstdlib>

#include "printing/outbound_invoice/ImpressaoNotaSaidaLurdavia.h"
#include "printing/outbound_invoice/tests/Fixture.h"

namespace invoice_test {
namespace {

using oracle::Value;
using Layout = void (*)(TF_Nota_Faturada*&);

// Keeps the reports; the pending write of the `falha`-th call fails.
class SinkFalho : public print::CaptureSink {
 public:
  // Calls are counted from 1, so the default 0 matches none of them and the sink behaves like a
  // plain capture.
  int falha = 0;
  int chamadas = 0;
  // The throw comes before the base class is reached, so the pages of the failing call are not
  // captured as pending. The count runs on across the runs of a test, so a failure has to be set
  // relative to chamadas.
  void Pending(const print::Document& d, size_t primeira) override {
    if (++chamadas == falha) throw Exception("disco cheio");
    CaptureSink::Pending(d, primeira);
  }
};

// Seeds the one agent (7), category (1) and collection kind (1) that Nota points its rows at, and
// puts a sink that can fail in place of the fixture's capture. Tests build notes with Nota, print
// them with Roda and read cells back from the captured reports.
class LurdaviaTest : public InvoiceFixture {
 protected:
  void SetUp() override {
    InvoiceFixture::SetUp();
    capture_ = sink_;
    // The printer and capture_ must share this one sink, or the reports read back would not be
    // those the layout printed.
    print::SetPrinter(sink_);
    S().Exec("INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA) VALUES (7, 'ZECA')");
    S().Exec("INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (1, 'Venda')");
    S().Exec("INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto', 'BO')");
    S().Exec("INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, IMPRESSAO_VENCIMENTO_FAT) VALUES (1, 'N')");
    setenv("ZELOR_LURDAVIA_POSTO_FISCAL", "PF-0213", 1);
  }
  void TearDown() override {
    // The environment belongs to the whole test process, so the value is taken out again before
    // other tests run.
    unsetenv("ZELOR_LURDAVIA_POSTO_FISCAL");
    InvoiceFixture::TearDown();
  }

  // A note of the form's world: its shipment, sales agent, category and collection kind.
  void Nota(const invoice_test::Nota& n) {
    // Order and note share the key seq: the updates below find the order by SEQUENCIAL_PEDIDO =
    // seq, and note 1 gets shipment 501. InsereNota must come first, because an update of a row
    // not yet there changes nothing and reports no error.
    InsereNota(S(), n);
    S().Exec("INSERT INTO ZELOR_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO, TIPO_TRANSPORTE) "
             "VALUES (500 + :SEQ, 'HRT-4411', 'RO')", {{"SEQ", Value::Int(n.seq)}});
    S().Exec("UPDATE ZELOR_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 7, ID_ESPECIE_COBRANCA = 1, PEDIDO_CLIENTE = 'OC-88' "
             "WHERE SEQUENCIAL_PEDIDO = :SEQ", {{"SEQ", Value::Int(n.seq)}});
    S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 1 WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ",
             {{"SEQ", Value::Int(n.seq)}});
  }

  // Stores the keys, prepares the screen, sets the first number and calls the layout directly.
  // With inicial at 0 the number is drawn from the sequence table; another value, such as 4321, is
  // the host's own.
  void Roda(const std::vector<int>& seqs, Layout layout = impressao_nota_saida_lurdavia, double inicial = 0) {
    GravaChaves(S(), seqs);
    tela_->PreparaImpressao();
    tela_->NumeroInicial = tela_->NumeroNota = inicial;
    // The layouts take a reference to a pointer, which cannot bind to the temporary returned by
    // get(), hence the named variable.
    TF_Nota_Faturada* F_Nota_Faturada = tela_.get();
    layout(F_Nota_Faturada);
  }

  const print::Document& Unico() {
    const auto impressos = Impressos();
    // EXPECT, since the bare return inside ASSERT does not compile in a function that returns a
    // value.
    EXPECT_EQ(impressos.size(), 1u);
    return *impressos.front();
  }
  // Pages count from 0, lines and columns as on the form. When a cell was printed twice the later
  // run wins; a page that does not exist throws from at(), while an empty cell gives "<nada>".
  static std::string Na(const print::Document& d, size_t pagina, int linha, int coluna) {
    const print::TextRun* achado = nullptr;
    for (const print::TextRun& r : d.pages.at(pagina).runs)
      if (r.line == linha && r.column == coluna) achado = &r;
    return achado ? achado->text : "<nada>";
  }
  // Status and number in one string, so "I/101" is a note marked under 101 and "A/2" one left as
  // inserted with number 2.
  std::string Situacao(int seq) {
    return Scalar("SELECT SITUACAO || '/' || NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
                  std::to_string(seq)).text;
  }

  std::shared_ptr<SinkFalho> sink_ = std::make_shared<SinkFalho>();
};

TEST_F(LurdaviaTest, NotePrintsItsCellsAndIsMarkedUnderTheNextNumber) {
  Nota({.seq = 1});
  S().Exec("INSERT INTO ZELOR_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, BAIRRO, CIDADE, CNPJ, TELEFONE) "
           "VALUES (9, 'Fazenda Boa Vista, km 12', 'Zona Rural', 'Terenos', '55666777000188', '(67) 3246-1000')");
  // There is a single note, so no WHERE is needed. The property replaces the customer's address
  // and tax number but not the name, and the missing carrier is what prints O PROPRIO.
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 9, CODIGO_TRANSPORTADORA = NULL, "
           "OBSERVACOES = 'Entrega parcial', VALOR_ICMS_FRETE = 18.4");
  InsereProdutos(S(), 1, 1);
  // Marking swaps the part before the hyphen for the note's number and keeps the rest: T-1/2
  // becomes 101-1/2, on paper and in the table.
  InsereTitulo(S(), 1, "T-1/2", "10/04/2026", 6308.72);
  // The title's key is read back from the table, which works as a single row because this is the
  // only title.
  S().Exec("INSERT INTO ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, "
           "SEQUENCIAL_TITULO_RECEBER) SELECT 1, 1, SEQUENCIAL_TITULO_RECEBER FROM ZELOR_FIN.TITULO_RECEBER");
  Roda({1});
  const print::Document& d = Unico();
  EXPECT_TRUE(d.errors.empty()) << d.errors.front();  // every column fits the 137 set
  EXPECT_EQ(d.geometry.columns, 137);
  EXPECT_EQ(Em(d, 3, 130), "101");
  EXPECT_EQ(Em(d, 11, 24), "1- Açougue Boi Gordo Ltda");
  EXPECT_EQ(Em(d, 11, 101), "55.666.777/0001-88");  // the property's CNPJ, as a company's
  EXPECT_EQ(Em(d, 13, 24), "Fazenda Boa Vista, km 12");
  EXPECT_EQ(Em(d, 15, 24), "Terenos");
  EXPECT_EQ(Em(d, 16, 45), "Titulo : 101-1/2  VENC : 10/04/2026 Valor : 6308,72");
  EXPECT_EQ(Em(d, 19, 24), "   1020");
  // 320,50 kg at 38,90 give 12.467,45, the amount of each product row in these tests.
  EXPECT_EQ(Em(d, 19, 122), "  12.467,45");
  EXPECT_EQ(Em(d, 19, 133), "  12%");
  EXPECT_EQ(Em(d, 39, 45), "Entrega parcial");
  EXPECT_EQ(Em(d, 46, 24), "O PROPRIO");
  EXPECT_EQ(Em(d, 51, 55), "Ref. Pedido Nº OC-88");
  EXPECT_EQ(Em(d, 53, 78), "CODIGO DO POSTO FISCAL: PF-0213");
  EXPECT_EQ(Em(d, 58, 24), "ICMS do Frete R$ 18,40 , a ser recolhido em conta");
  EXPECT_EQ(Em(d, 59, 78), "7-ZECA");
  EXPECT_EQ(Em(d, 64, 124), "101");
  EXPECT_EQ(Situacao(1), "I/101");
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), 101);
  EXPECT_EQ(Scalar("SELECT NUMERO_TITULO FROM ZELOR_FIN.TITULO_RECEBER").text, "101-1/2");
  EXPECT_EQ(sink_->PendingPages(), 1u);
}

// 20 counted rows fit a page; from 21 the page closes with the carried total
// and the next opens with it. Discounts count twice on one line, observations
// twice on two; a page breaks whenever its rows reach the limit, so no body
// line ever reaches the foot.
TEST_F(LurdaviaTest, LongNotesCarryTheirTotalOverPages) {
  // Counted rows by case: 20 and 21 for the products, 10 x 2 + 10 = 30 with the discounts, and 30
  // x 2 = 60 for the observations, hence 1, 2, 2 and 3 pages at 20 a page.
  struct Caso {
    const char* nome;
    int produtos, descontos, observacoes;
    size_t paginas;
  } casos[] = {{"20 products", 20, 0, 0, 1},
               {"21 products", 21, 0, 0, 2},
               {"10 discounts, 10 products", 10, 10, 0, 2},
               {"30 observations", 0, 0, 30, 3}};
  int seq = 0;
  for (const Caso& c : casos) {
    Nota({.seq = ++seq});
    InsereProdutos(S(), seq, c.produtos);
    // Text rows are numbered on after the products, so no two rows of a note share a position.
    int ordem = c.produtos;
    for (int i = 0; i < c.descontos; ++i) InsereItemTexto(S(), seq, ++ordem, "DESCONTO COMERCIAL", -10);
    for (int i = 0; i < c.observacoes; ++i) InsereObsCorpo(S(), seq, ++ordem, "ICMS DIFERIDO\r\nART. 8");
    // The sink is not cleared between cases, so the new report is recognised by the count going up
    // by one.
    const size_t antes = Impressos().size();
    Roda({seq});
    ASSERT_EQ(Impressos().size(), antes + 1) << c.nome;
    const print::Document& d = *Impressos().back();
    EXPECT_EQ(d.pages.size(), c.paginas) << c.nome;
    // Everything printed before the foot (which starts on line 41) stays above it.
    for (size_t p = 0; p < d.pages.size(); ++p)
      for (const print::TextRun& r : d.pages[p].runs) {
        if (r.line == 41) break;
        EXPECT_LE(r.line, 39) << c.nome << " page " << p + 1 << ": " << r.text;
      }
    if (c.paginas == 1) {
      EXPECT_EQ(Na(d, 0, 39, 32), "<nada>") << c.nome;
      continue;
    }
    // A page that is carried over shows asterisks where the last page has its totals.
    EXPECT_EQ(Na(d, 0, 41, 24), "******") << c.nome;
    if (c.produtos > 0) {
      EXPECT_EQ(Na(d, 1, 19, 32).substr(0, 21), "DE TRANSPORTE .....  ") << c.nome;
    }
    // A note takes one number however many pages it fills.
    EXPECT_EQ(Na(d, 1, 3, 130), Na(d, 0, 3, 130)) << c.nome;
  }
  // Index 1 is the second case, 21 products. The first page carries 20 x 12.467,45 = 249.349,00,
  // and the 21st product, code 1020 + 20 = 1040, follows the carried line on the second.
  const print::Document& vinteEUm = *Impressos()[1];
  EXPECT_EQ(Na(vinteEUm, 0, 39, 32), "A TRANSPORTAR....    249.349,00");
  EXPECT_EQ(Na(vinteEUm, 1, 19, 32), "DE TRANSPORTE .....  249.349,00");
  EXPECT_EQ(Na(vinteEUm, 1, 20, 24), "   1040");
  EXPECT_EQ(Na(vinteEUm, 1, 41, 105), "            12.467,45");
}

TEST_F(LurdaviaTest, NumberingCases) {
  // A number ending in six zeros is skipped.
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999");
  Nota({.seq = 1});
  InsereProdutos(S(), 1, 1);
  Roda({1});
  // After 999999 comes 1000000, which is skipped for 1000001. The form shows its last six digits
  // while the table keeps the number whole; the zeros are not padding, as 101 prints as "101".
  EXPECT_EQ(Em(*Impressos().back(), 3, 130), "000001");
  EXPECT_EQ(Situacao(1), "I/1000001");

  // Printed already: its stored number, nothing written.
  S().Exec("UPDATE ZELOR_VEN.PEDIDO SET DATA_IMPRESSAO_NOTA = NULL");
  Roda({1});
  EXPECT_EQ(Em(*Impressos().back(), 3, 130), "000001");
  // The date was cleared before the reprint, so finding it still null shows that the order was not
  // marked again.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_VEN.PEDIDO WHERE DATA_IMPRESSAO_NOTA IS NULL"), 1);
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 1000001);

  // The host's first number: printed as given, nothing numbered or marked.
  Nota({.seq = 2, .notaSaida = 7});
  InsereProdutos(S(), 2, 1);
  Roda({2}, impressao_nota_saida_lurdavia, 4321);
  EXPECT_EQ(Em(*Impressos().back(), 3, 130), "4321");
  // Still open under its old number 7, although a page showing 4321 was printed.
  EXPECT_EQ(Situacao(2), "A/7");

  // ... and refused with several notes, before anything prints.
  Nota({.seq = 3, .notaSaida = 8});
  const size_t antes = Docs().size();
  EXPECT_THROW(Roda({2, 3}, impressao_nota_saida_lurdavia, 4321), EAbort);
  EXPECT_EQ(Docs().size(), antes);
  ASSERT_FALSE(usuario_.mensagens.empty());
  EXPECT_NE(usuario_.mensagens.back().find("imprima uma nota por vez"), std::string::npos);
}

// The run's report holds the notes marked before a failure, never the failed note's page.
TEST_F(LurdaviaTest, RunIsOneReportAndAFailureKeepsTheMarkedNotesOnly) {
  for (int seq : {1, 2, 3}) {
    // Each note starts with its own key as number, so "A/2" later tells an untouched note from a
    // numbered one.
    Nota({.seq = seq, .notaSaida = seq});
    InsereProdutos(S(), seq, 1);
  }
  Roda({1, 2});
  const print::Document& d = Unico();
  EXPECT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(d.documentNumber, 101);
  EXPECT_EQ(d.lastDocumentNumber, 102);

  // One pending write is made per note: the first added 1 lets note 1 through, the second picks
  // note 2.
  sink_->falha = sink_->chamadas + 1 + 1;  // the second note's pages cannot be written
  // Reopens all three notes but leaves the sequence at 102, so the next run begins at 103.
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET SITUACAO = 'A', NOTA_SAIDA = SEQUENCIAL_NOTA_SAIDA");
  EXPECT_THROW(Roda({1, 2, 3}), Exception);
  const print::Document& parcial = *Impressos().back();
  EXPECT_EQ(parcial.pages.size(), 1u);
  EXPECT_EQ(Na(parcial, 0, 3, 130), "103");
  EXPECT_EQ(Situacao(1), "I/103");
  EXPECT_EQ(Situacao(2), "A/2");
  EXPECT_EQ(Situacao(3), "A/3");
  // Note 2 had been given 104, but its failure left the sequence at 103, and the next run hands
  // 104 out again.
  EXPECT_EQ(Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA"), 103);
  // The lock went with the failed note: the next run numbers on.
  sink_->falha = 0;
  Roda({2});
  EXPECT_EQ(Situacao(2), "I/104");
}

TEST_F(LurdaviaTest, ListOfNotesMustBeNumbers) {
  Nota({.seq = 1});
  GravaChaves(S(), {1});
  tela_->PreparaImpressao();
  // Set between preparing and printing, which Roda leaves no room for. Pasted into a parenthesised
  // list, this text would close it and add a condition true for all rows, so the layout has to
  // refuse it before a report opens.
  tela_->ListaNotas = "1) OR (1=1";
  TF_Nota_Faturada* F_Nota_Faturada = tela_.get();
  EXPECT_THROW(impressao_nota_saida_lurdavia(F_Nota_Faturada), Exception);
  EXPECT_TRUE(Docs().empty());
  EXPECT_EQ(Situacao(1), "A/0");
}

TEST_F(LurdaviaTest, TwinPrintsTheIpiColumnsAndTheCompanyFormForAProperty) {
  Nota({.seq = 1, .cliente = 2});
  InsereProdutos(S(), 1, 1);
  // IPI at 5% of 12.467,45 is 623,37. The twin reads rate and amount from this row, which the item
  // reaches through ID_ITEM_SAIDA_PRODUTO.
  S().Exec("INSERT INTO ZELOR_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, ALIQUOTA_IPI, "
           "VALOR_IPI) VALUES (77, 1, 5, 623.37)");
  S().Exec("UPDATE ZELOR_MAT.ITEM_NOTA_SAIDA SET ID_ITEM_SAIDA_PRODUTO = 77");
  Roda({1}, ImpressaoNotaSaidaLurdaviaNovo);
  const print::Document& pessoa = *Impressos().back();
  EXPECT_EQ(Em(pessoa, 11, 101), "123.456.789-01");
  EXPECT_EQ(Em(pessoa, 19, 80), "000");
  EXPECT_EQ(Em(pessoa, 19, 111), "  12.467,45");
  EXPECT_EQ(Em(pessoa, 19, 123), "12%");
  EXPECT_EQ(Em(pessoa, 19, 127), " 5%");
  EXPECT_EQ(Em(pessoa, 19, 129), "   623,37");

  S().Exec("INSERT INTO ZELOR_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, CNPJ) VALUES (9, '55666777000188')");
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 9");
  // Reports pile up in the sink: index 0 is the run above, 1 the first layout and 2 the twin. The
  // note is already marked, so both are reprints.
  for (Layout l : {impressao_nota_saida_lurdavia, ImpressaoNotaSaidaLurdaviaNovo}) Roda({1}, l);
  // Customer 2 is a person, so this layout cuts the property's number to eleven digits,
  // 55666777000, and sets them as 556.667.770-00. The twin goes by the property and keeps all
  // fourteen.
  EXPECT_EQ(Em(*Impressos()[1], 11, 101), "556.667.770-00");  // the person form: the type alone decides
  EXPECT_EQ(Em(*Impressos()[2], 11, 101), "55.666.777/0001-88");
}

}  // namespace
}  // namespace invoice_test
