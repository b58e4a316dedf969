// Service invoices of the manual-invoice screen: items over pages, the
// electronic-invoice records marked only when the run was printed.
#include <gtest/gtest.h>

#include "host/TF_Nota_Avulsa.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaAvulsaServicoMoskedas.h"
#include "printing/outbound_invoice/tests/Fixture.h"

namespace invoice_test {
namespace {

using oracle::Value;

// Runs the service-invoice layout against the fixture's database and checks two results: the text
// captured at each line and column, and the state left on the electronic-invoice record. Nota and
// Item store the data, Roda lists the notes to print and calls the layout with the screen and its
// RDprint, then Na reads cells and Registro reads the state. The screen works on the session owned
// by the fixture, so it is built after the base SetUp and released before the base TearDown.
class ServicoTest : public InvoiceFixture {
 protected:
  void SetUp() override {
    InvoiceFixture::SetUp();
    avulsa_ = std::make_unique<TF_Nota_Avulsa>(nullptr);
    avulsa_->UsaSessao(db_.session.get());
  }
  void TearDown() override {
    avulsa_.reset();
    InvoiceFixture::TearDown();
  }
  // A manual note with its electronic-invoice record (state 'E').
  void Nota(int seq, int numero) {
    InsereNota(S(), {.seq = seq, .notaSaida = numero});
    S().Exec("INSERT INTO ZELOR_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO) VALUES (:S, 'E')", {{"S", Value::Int(seq)}});
    // The note and its electronic record share the key :S, which lets Registro look up the record
    // by the note's sequence number.
    S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET ORIGEM = 'M', ID_NOTA_FISCAL = :S WHERE SEQUENCIAL_NOTA_SAIDA = :S",
             {{"S", Value::Int(seq)}});
  }
  void Item(int seq, const std::string& descricao, double quantidade = 1) {
    // The counter is static, so item keys keep rising from one test to the next in the same
    // process and never repeat.
    static int id = 0;
    S().Exec("INSERT INTO ZELOR_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO, "
             "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, DESCRICAO) VALUES (:I, :S, 9001, :Q, 250, 250 * :Q, :D)",
             {{"I", Value::Int(++id)}, {"S", Value::Int(seq)}, {"Q", Value::Num(quantidade)}, {"D", Value::Str(descricao)}});
  }
  void Roda(const std::vector<int>& seqs) {
    // A test may call Roda several times; without this delete the notes of an earlier call would
    // be listed again, and Roda({}) would not give an empty list.
    S().Exec("DELETE FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 3");
    for (int seq : seqs)
      S().Exec("INSERT INTO ZELOR.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, :N)", {{"N", Value::Int(seq)}});
    impressao_nota_saida_avulsa_servico_Moskedas(avulsa_.get(), avulsa_->RDprint);
  }
  std::string Registro(int seq) {
    return Scalar("SELECT SITUACAO FROM ZELOR_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(seq)).text;
  }
  // If several runs start at the same cell the last one wins. A page index past the end throws
  // from at() instead of returning "<nada>".
  static std::string Na(const print::Document& d, size_t pagina, int linha, int coluna) {
    const print::TextRun* achado = nullptr;
    for (const print::TextRun& r : d.pages.at(pagina).runs)
      if (r.line == linha && r.column == coluna) achado = &r;
    return achado ? achado->text : "<nada>";
  }

  std::unique_ptr<TF_Nota_Avulsa> avulsa_;
};

TEST_F(ServicoTest, ItemsTaxAndRecordsOfAPrintedRun) {
  Nota(1, 3301);
  // Descriptions wrap at 84 characters: 85 take two lines (22 and 23), and 169 = 84 + 84 + 1 take
  // three (24 to 26).
  const std::string d85 = std::string(84, 'a') + "b";
  const std::string d169 = std::string(168, 'c') + "d";
  Item(1, d85);
  Item(1, d169, 0);
  S().Exec("INSERT INTO ZELOR_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_NOTA_SAIDA, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO) "
           "VALUES (1, '500', 5, 25)");
  // The update has no WHERE, so it must run before note 2 is inserted, or both pages would carry
  // the observation.
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = :T",
           {{"T", Value::Str("Serviço de desossa\r\n" + std::string(150, 'o'))}});
  Nota(2, 3302);
  Item(2, "Armazenagem refrigerada");
  Roda({1, 2});
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos().front();
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(Na(d, 0, 13, 140), "3301");
  EXPECT_EQ(Na(d, 0, 13, 60), "10/03/2026");
  EXPECT_EQ(Na(d, 0, 18, 13), "10.020.030/0001-13");
  EXPECT_EQ(Na(d, 0, 22, 1), "   9001");
  EXPECT_EQ(Na(d, 0, 22, 20), "    001");
  EXPECT_EQ(Na(d, 0, 22, 31), std::string(84, 'a'));
  EXPECT_EQ(Na(d, 0, 23, 31), "b");
  EXPECT_EQ(Na(d, 0, 23, 150), "    250,00");  // the prices on the description's last line
  EXPECT_EQ(Na(d, 0, 22, 150), "<nada>");
  EXPECT_EQ(Na(d, 0, 24, 20), "<nada>");  // quantity 0
  EXPECT_EQ(Na(d, 0, 26, 31), "d");
  // The body observation from line 47, each line wrapped at 140, printed once.
  EXPECT_EQ(Na(d, 0, 47, 2), "Servico de desossa");
  EXPECT_EQ(Na(d, 0, 48, 2), std::string(140, 'o'));
  EXPECT_EQ(Na(d, 0, 49, 2), std::string(10, 'o'));
  EXPECT_EQ(Na(d, 0, 54, 30), " 500,00");
  EXPECT_EQ(Na(d, 0, 54, 48), "    005");
  EXPECT_EQ(Na(d, 0, 54, 79), "     25,00");
  EXPECT_EQ(Na(d, 1, 13, 140), "3302");
  EXPECT_EQ(Na(d, 1, 54, 30), "   0,00");  // no tax rows
  EXPECT_EQ(Registro(1), "A");
  EXPECT_EQ(Registro(2), "A");
}

TEST_F(ServicoTest, TheTwentyFifthItemLineOpensAPage) {
  Nota(1, 3301);
  for (int i = 1; i <= 25; ++i) Item(1, "Servico " + std::to_string(i));
  Roda({1});
  const print::Document& d = *Impressos().front();
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(Na(d, 0, 45, 31), "Servico 24");
  EXPECT_EQ(Na(d, 1, 22, 31), "Servico 25");
  EXPECT_EQ(Na(d, 1, 13, 140), "3301");  // the header again
  EXPECT_EQ(Na(d, 0, 54, 150), "<nada>");  // the totals only on the last page
  // The 25 items at 250 add up to 6.250,00, so this total is not a sum of the printed rows.
  EXPECT_EQ(Na(d, 1, 54, 150), " 12.617,45");
}

// Only a printed run marks its records: a preview, a cancelled set-up or a
// printer that refuses the run leave them as they were; no notes, no report.
TEST_F(ServicoTest, NothingIsMarkedUnlessTheRunIsPrinted) {
  Nota(1, 3301);
  Item(1, "Desossa");
  usuario_.preview = true;
  Roda({1});
  EXPECT_EQ(Registro(1), "E");
  usuario_.preview = false;

  usuario_.cancelaSetup = true;
  Roda({1});
  EXPECT_EQ(Registro(1), "E");
  usuario_.cancelaSetup = false;

  // The sink throws only for a document that was really printed, so the failure comes at delivery,
  // after the report was built.
  print::SetPrinter(std::make_shared<print::CallbackSink>([](const print::Document& d) {
    if (d.Printed()) throw Exception("impressora desligada");
  }));
  EXPECT_THROW(Roda({1}), Exception);
  EXPECT_EQ(Registro(1), "E");
  print::SetPrinter(capture_);

  // An empty run may leave a document behind, but none that counts as printed.
  const size_t antes = Docs().size();
  Roda({});
  for (size_t i = antes; i < Docs().size(); ++i) EXPECT_FALSE(Docs()[i].Printed());
  // The same note now prints normally, which shows that the earlier refusals left it printable.
  Roda({1});
  EXPECT_EQ(Registro(1), "A");
}

}  // namespace
}  // namespace invoice_test
