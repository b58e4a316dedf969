// The family's frame: which component prints, when a note counts as printed,
// what a note already printed or cancelled gets, and the host's first number.
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/FrameNotaSaida.h"
#include "printing/outbound_invoice/tests/Fixture.h"

namespace invoice_test {
namespace {

// Adds two readings of the database, so that a test can compare what was printed with what was
// recorded.
class Frame : public InvoiceFixture {
 protected:
  // Joins situation and number into one text: "A/2" is a note still waiting under its provisional
  // number, "I/101" one printed and marked as 101.
  std::string Estado(int seq) {
    return Scalar("SELECT SITUACAO || '/' || NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
                  std::to_string(seq))
        .text;
  }
  double Sequencia() { return Numero("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"); }
};

TEST_F(Frame, PrintsThroughTheComponentTheLayoutNames) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  nota_saida::Layout layout;
  // A pointer to member picks the component on whichever screen the layout is run with. This
  // layout has only a header and is not Pelvoran's, so the test writes the keys and prepares the
  // screen itself instead of calling Imprime.
  layout.componente = &TF_Nota_Faturada::RDprint4;
  layout.geometria = {66, 96, Oito, S12cpp, true};
  layout.cabecalho = [](nota_saida::NotaAtual& n) { n.rd.Imp(2, 3, FormatFloat("000000", n.numero)); };
  GravaChaves(S(), {1});
  tela_->PreparaImpressao();
  nota_saida::ImprimeNotas(*tela_, layout);
  ASSERT_EQ(Impressos().size(), 1u);
  const print::Document& d = *Impressos()[0];
  EXPECT_EQ(d.component, "RDprint4");
  EXPECT_EQ(d.geometry.columns, 96);
  EXPECT_EQ(d.geometry.lpp, Oito);
  EXPECT_EQ(d.documentNumber, 101);
  EXPECT_EQ(Em(d, 2, 3), "000101");
  EXPECT_EQ(Estado(1), "I/101");
  // The host's own settings of the other components stay as they were.
  EXPECT_EQ(tela_->RDprint->TamanhoQteColunas, 170);
  EXPECT_EQ(tela_->RDprint1->TamanhoQteLinhas, 66);
}

// Three notes are printed and the sink throws on the second. The first must stay recorded, the
// second must keep its provisional number and its title's, and the third must not be reached. The
// sequence stops at 101, so number 102 is not lost.
TEST_F(Frame, ANoteIsMarkedOnlyOnceItsDocumentWasDelivered) {
  for (int seq : {1, 2, 3}) {
    InsereNota(S(), {.seq = seq, .notaSaida = seq});
    InsereTitulo(S(), seq, "730" + std::to_string(seq) + "-1", "09/04/2026", 100);
  }
  // The printer takes the first invoice and fails on the second.
  print::SetPrinter(std::make_shared<print::CallbackSink>([](const print::Document& d) {
    if (d.Printed() && d.documentNumber == 102) throw Exception("the invoice 102 could not be written: disk full");
  }));
  try {
    Imprime({1, 2, 3});
    FAIL() << "no exception";
  } catch (const EAbort&) {
    FAIL() << "a silent abort hides the failure";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "the invoice 102 could not be written: disk full");
  }
  EXPECT_EQ(Estado(1), "I/101");
  EXPECT_EQ(Estado(2), "A/2");
  EXPECT_EQ(Scalar("SELECT NUMERO_TITULO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 2").text, "7302-1");
  EXPECT_EQ(Estado(3), "A/3");
  EXPECT_EQ(Sequencia(), 101);
  EXPECT_FALSE(S().HoldsTableLock());
  EXPECT_EQ(print::OpenDocument(), nullptr) << "the failed note's report is closed";
}

TEST_F(Frame, AMarkingThatFailsAfterDeliverySaysTheInvoiceIsOnPaperUnrecorded) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  // Swaps the marking for a block that fails on a missing table. It still mentions all six
  // parameters the run fills in, so the failure comes from executing the block and not from
  // setting a parameter.
  tela_->Q_Atualiza_NotaC->SQL().SetText(
      "BEGIN UPDATE ZELOR_MAT.TABELA_QUE_NAO_EXISTE SET X = :nota WHERE Y = :empresa || :serie || :especie "
      "|| :sequencial_pedido || :sequencial_nota_saida; COMMIT; END;");
  try {
    Imprime({1});
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the rest of the database message free.
    EXPECT_EQ(std::string(e.what()).rfind("A nota fiscal 101 foi impressa, mas não foi registrada: ORA-00942", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(Impressos().size(), 1u);
  EXPECT_EQ(Estado(1), "A/1");
  EXPECT_FALSE(S().HoldsTableLock());
}

// The second connection changes note 2 after the run has begun but before that note is printed.
// The page must then show the stored 555 and the title as it stands, and the sequence ends at 101
// because only note 1 took a new number.
TEST_F(Frame, ANotePrintedByAnotherRunMeanwhileKeepsItsNumber) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  InsereNota(S(), {.seq = 2, .notaSaida = 2});
  InsereTitulo(S(), 2, "555-1", "09/04/2026", 100);
  auto outra = db_.Connect();
  // Another workstation prints note 2 while this run shows note 2's set-up dialog.
  usuario_.aoSetup = [&](int setup) {
    if (setup == 2)
      outra->Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET SITUACAO = 'I', NOTA_SAIDA = 555 WHERE SEQUENCIAL_NOTA_SAIDA = 2");
  };
  Imprime({1, 2});
  ASSERT_EQ(Impressos().size(), 2u);
  EXPECT_EQ(Em(*Impressos()[0], 4, 128), "000101");
  EXPECT_EQ(Em(*Impressos()[1], 4, 128), "000555");
  EXPECT_EQ(Em(*Impressos()[1], 18, 1), "555-1  09/04/2026  100,00");
  EXPECT_EQ(Estado(2), "I/555");
  EXPECT_EQ(Sequencia(), 101);
  EXPECT_FALSE(S().HoldsTableLock());
}

// The cancelled note comes first, since 40 is below 41, so a number wrongly spent on it would show
// on the next one: note 2 would print 301 instead of the host's 300.
TEST_F(Frame, ACancelledNotePrintsItsStoredNumberAndWritesNothing) {
  InsereNota(S(), {.seq = 1, .notaSaida = 40, .situacao = "C"});
  InsereTitulo(S(), 1, "40-1", "09/04/2026", 100);
  InsereNota(S(), {.seq = 2, .notaSaida = 41});
  tela_->NumeroInicial = tela_->NumeroNota = 300;
  Imprime({1, 2});
  ASSERT_EQ(Impressos().size(), 2u);
  EXPECT_EQ(Em(*Impressos()[0], 4, 128), "000040");
  EXPECT_EQ(Estado(1), "C/40");
  EXPECT_EQ(Scalar("SELECT NUMERO_TITULO FROM ZELOR_FIN.TITULO_RECEBER").text, "40-1");
  // it used up no number of the host's
  EXPECT_EQ(Em(*Impressos()[1], 4, 128), "000300");
  EXPECT_EQ(Estado(2), "I/300");
}

TEST_F(Frame, AHostFirstNumberAlreadyUsedIsRefusedBeforeAnythingIsWritten) {
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4520");
  InsereNota(S(), {.seq = 1, .notaSaida = 4520, .situacao = "I"});
  // InsereNota writes no SERIE, so the printed note is given the series of category 1 here, the
  // same one the two waiting notes belong to.
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET SERIE = '1' WHERE SEQUENCIAL_NOTA_SAIDA = 1");
  InsereNota(S(), {.seq = 2, .notaSaida = 2});
  InsereNota(S(), {.seq = 3, .notaSaida = 3});
  // 4519 and 4520 for the two notes: 4520 is held.
  tela_->NumeroInicial = tela_->NumeroNota = 4519;
  // The starting number 4519 is itself free; it is the second note that would need 4520. The
  // refusal therefore has to look at the whole range, and it comes before a set-up dialog opens or
  // a document is created.
  EXPECT_THROW(Imprime({2, 3}), EAbort);
  ASSERT_EQ(usuario_.mensagens.size(), 1u);
  EXPECT_EQ(usuario_.mensagens[0], "O número inicial 4519 já foi usado: a última nota impressa da empresa 1 é 4520.");
  EXPECT_EQ(usuario_.tipos[0], mtWarning);
  EXPECT_TRUE(Docs().empty());
  EXPECT_EQ(usuario_.setups, 0);
  EXPECT_EQ(Estado(2), "A/2");
  EXPECT_EQ(Sequencia(), 4520);
  EXPECT_FALSE(S().HoldsTableLock());
}

// Numbers 4000 and 4001 are unused, so both notes take them. The row must remain at 4520: moved
// back to 4001, it would later hand out numbers up to 4520 a second time.
TEST_F(Frame, AFreeFirstNumberBelowTheLastOneFillsTheGapWithoutMovingTheRowBack) {
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4520");
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  InsereNota(S(), {.seq = 2, .notaSaida = 2});
  tela_->NumeroInicial = tela_->NumeroNota = 4000;
  Imprime({1, 2});
  EXPECT_EQ(Estado(1), "I/4000");
  EXPECT_EQ(Estado(2), "I/4001");
  EXPECT_EQ(Sequencia(), 4520);
}

// Of the four rows only "7301" differs from 101: one already matches, and the null and the empty
// string compare as unknown. The count of 1 is checked for three spellings of the operator, then
// the print must change that row and leave the two nulls as they are.
TEST_F(Frame, AccountRowsWithoutADocumentAreNotADocumentThatDiffers) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  for (auto [id, documento] : std::vector<std::pair<int, const char*>>{{1, nullptr}, {2, "7301"}, {3, "101"}, {4, ""}})
    S().Exec("INSERT INTO ZELOR_VEN.CONTA_CORRENTE_ENTIDADE (SEQUENCIAL_CONTA_CORRENTE, ID_ENTIDADE, SEQUENCIAL_NOTA_SAIDA, "
             "DOCUMENTO) VALUES (:ID, 1, 1, :D)",
             {{"ID", oracle::Value::Int(id)}, {"D", documento ? oracle::Value::Str(documento) : oracle::Value()}});
  // Oracle's rule, as the engine applies it: a comparison with NULL is never true ('' is NULL).
  for (const char* op : {"<>", "!=", "^="})
    EXPECT_EQ(Numero(std::string("SELECT COUNT(*) FROM ZELOR_VEN.CONTA_CORRENTE_ENTIDADE WHERE DOCUMENTO ") + op + " '101'"), 1)
        << op;
  Imprime({1});
  EXPECT_TRUE(Scalar("SELECT DOCUMENTO FROM ZELOR_VEN.CONTA_CORRENTE_ENTIDADE WHERE SEQUENCIAL_CONTA_CORRENTE = 1").IsNull());
  EXPECT_EQ(Scalar("SELECT DOCUMENTO FROM ZELOR_VEN.CONTA_CORRENTE_ENTIDADE WHERE SEQUENCIAL_CONTA_CORRENTE = 2").text, "101");
  EXPECT_TRUE(Scalar("SELECT DOCUMENTO FROM ZELOR_VEN.CONTA_CORRENTE_ENTIDADE WHERE SEQUENCIAL_CONTA_CORRENTE = 4").IsNull());
}

TEST_F(Frame, GivingTheNumberBackKeepsTheHostsPendingWork) {
  InsereNota(S(), {.seq = 1, .notaSaida = 1});
  S().StartTransaction();
  S().Exec("INSERT INTO ZELOR_VEN.CONTA_CORRENTE_ENTIDADE (SEQUENCIAL_CONTA_CORRENTE, ID_ENTIDADE, DOCUMENTO) "
           "VALUES (90, 1, 'pendente')");
  // The simulated user closes the preview without printing, so the note's number is given back.
  // That must release the table lock without ending the transaction the host had already opened.
  usuario_.preview = true;
  Imprime({1});
  ASSERT_EQ(Docs().size(), 1u);
  EXPECT_FALSE(S().HoldsTableLock());
  EXPECT_TRUE(S().InTransaction());
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_VEN.CONTA_CORRENTE_ENTIDADE WHERE DOCUMENTO = 'pendente'"), 1);
  // Still the host's to keep or drop.
  S().Rollback();
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_VEN.CONTA_CORRENTE_ENTIDADE WHERE DOCUMENTO = 'pendente'"), 0);
}

// Runs the marking statement directly, without the frame around it, to show that the statement
// itself raises an error for a note in situation I. The note keeps 77 and the sequence stays at
// 100, so the refusal leaves no partial change.
TEST_F(Frame, TheMarkingRefusesANoteAlreadyPrinted) {
  InsereNota(S(), {.seq = 1, .notaSaida = 77, .situacao = "I"});
  TQuery& q = *tela_->Q_Atualiza_NotaC;
  q.ParamByName("nota").SetAsFloat(101);
  q.ParamByName("empresa").SetAsFloat(1);
  q.ParamByName("sequencial_pedido").SetAsFloat(1);
  q.ParamByName("sequencial_nota_saida").SetAsFloat(1);
  q.ParamByName("serie").SetAsString("1");
  q.ParamByName("especie").SetAsString("NF");
  EXPECT_THROW(q.ExecSQL(), EDatabaseError);
  EXPECT_EQ(Estado(1), "I/77");
  EXPECT_EQ(Sequencia(), 100);
}

}  // namespace
}  // namespace invoice_test
