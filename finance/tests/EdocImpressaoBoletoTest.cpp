// The bank-slip engine on a small database: the run over the key list, the
// slip's content as the kit receives it, the approval seal and the stored
// slips.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "erpdb/Erpdb.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_MensagemNossoNumero.h"
#include "finance/U_ValidacaoHomologacaoBoleto.h"
#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_Preview.h"
#include "framework/tests/DataBase.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/Testing.h"

namespace {

// Runs the slip form against a small database seeded anew for each case, and checks the stored
// rows, the form's slip object and the dialogs. A case adjusts rows with Sql, selects titles with
// Chaves, queues the dialogs it expects on a testing session and then calls Gera. Results come
// back through Texto and Conta, or from the form itself. Dialogs have to be queued before the run
// that opens them, and Verify closes each session's account of them.
const unsigned kAviso = MB_OK | MB_ICONWARNING;

class EdocBoleto : public ::testing::Test {
 protected:
  // Also called by the table-driven cases to start each row on a new database. They must reset
  // base_ first, since it works on a raw pointer to the session that is replaced here. The folder
  // is kept across such calls.
  void SetUp() override {
    // The slips and their merged file go to the user's temporary folder:
    // one of this process's own, as the cases run side by side.
    if (pasta_.empty()) {
      pasta_ = ::testing::TempDir() + "edoc-boleto-" + std::to_string(getpid());
      std::filesystem::create_directories(pasta_);
      setenv("TMPDIR", pasta_.c_str(), 1);
    }
    setenv("ZELOR_SCRAMBLE_KEY", "chave-de-teste-com-quarenta-e-sete-caracteres!!", 1);
    // The command named true does nothing and reports success, so opening or printing a slip
    // starts no viewer and no printer.
    setenv("ZELOR_OPEN_COMMAND", "true", 1);
    setenv("ZELOR_PRINT_COMMAND", "true", 1);
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // Later cases assert on these values, so a change here reaches them: the 0.33 daily interest
    // is the old value in the divergence case, the null CARTEIRA_IMPRESSAO makes the slip show
    // 109, and the mixed punctuation of the two customers' numbers and postcodes exercises the
    // clean-up. Kind 2, of type CA, serves only as a kind that yields no slips.
    Sql(R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CALCULO_MORA) VALUES (1, 'METODO_A');
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, ENDERECO, CEP, BAIRRO, CIDADE, UF)
  VALUES (1, 'Frigorífico Modelo', '11.222.333/0001-81', 'Rua A', '79000000', 'Centro', 'Campo Grande', 'MS');
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME_BANCO, SEQ_CONTA_CORRENTE_DEFAULT) VALUES (341, 'Banco 341', 5);
INSERT INTO ZELOR_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_AGENCIA, DIGITO_AGENCIA, CODIGO_BANCO, NOME) VALUES (1, 1234, '5', 341, 'Centro');
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NOME, SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO_CONTA,
  CODIGO_CEDENTE, DIGITO_CEDENTE, CODIGO_EMPRESA, POSTO_AGENCIA)
  VALUES (5, 'Conta Cobrança', 1, '12345', '6', '1234567', '0', 1, '01');
INSERT INTO ZELOR_FIN.CARTEIRA (ID_CARTEIRA, CARTEIRA_IMPRESSAO, ESPECIE_BOLETO, DIAS_PROTESTO) VALUES (109, NULL, 'DM', 0);
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_CARTEIRA, PERCENTUAL_MORA_DIARIA, MULTA)
  VALUES (1, 'Cobrança', 'CO', 109, 0.33, 2);
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (2, 'Carteira', 'CA');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (77, 77, 'Mercado', '12345678000195');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES (78, 78, 'Maria', '01234567890', 'F');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF)
  VALUES (77, 77, 'Mercado Bom Preço', 'J', '12.345.678/0001-95', 'Av. B', '10', 'Vila', 'Dourados', '79800-000', 'MS');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF)
  VALUES (78, 78, 'Maria Souza', 'F', '01234567890', 'Rua C', '5', 'Sul', 'Maracaju', '79150000', 'MS');
)");
    // Titles 1 to 3 are worth 100.5, 200.5 and 300.5 and fall due on 31 December 2026. Title 2
    // alone belongs to the person, customer 78; the others belong to the company, customer 77.
    for (int t = 1; t <= 3; ++t)
      Sql("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
          "DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_CLIENTE, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA) "
          "VALUES (" + std::to_string(t) + ", '100/" + std::to_string(t) + "', 1, 1, DATE '2026-12-01', DATE '2026-12-31', " +
          std::to_string(100 * t) + ".5, " + (t == 2 ? "78" : "77") + ", 341, 5, 1)");
  }
  void Sql(const std::string& s) { db_.database->RunScript(*db_.session, s, "fixture"); }
  std::string Texto(const std::string& s) { return db_.session->Scalar(s).text; }
  int64_t Conta(const std::string& s) { return db_.session->Scalar(s).integer; }
  // Replaces the selection rather than adding to it: after Chaves({1}), a call with {2} leaves
  // title 2 alone in list 10, which is where the run finds its titles.
  void Chaves(std::initializer_list<int> titulos) {
    LimpaClausulaIn(10);
    for (int t : titulos) GravaClausulaIn(10, Variant(static_cast<double>(t)));
  }
  // The fixed base date lies fifteen days after the titles' due date, which matters to option 2.
  // The text "teste" ends up in JUSTIFICATIVA and "M" in ORIGEM. The second argument from the end
  // asks for the slip to be sent by e-mail and stays off here; the e-mail case calls GerarBoleto
  // directly.
  bool Gera(TF_eDocImpressaoBoleto& f, bool regerar = true, const std::string& operacao = "I", int opcao = 0) {
    return f.GerarBoleto("M", operacao, opcao, EncodeDate(2027, 1, 15), "teste", regerar, false, false);
  }

  // The error_code overload reports a failed deletion instead of throwing, so leftovers in the
  // folder cannot fail a case.
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
  }

  erpdb::TestDatabase db_;
  // Declared after db_ so that it is destroyed first, while the session it points to still exists.
  std::unique_ptr<TDatabase> base_;
  std::string pasta_;
};

// Regenerating adds rows and never replaces them, so the count goes 3, 3, 6 over the three runs,
// while the bank number drawn in the first run stays with its title. No dialog is queued, as all
// three runs are expected to be silent.
TEST_F(EdocBoleto, ARunStoresOneSlipPerTitleWithAValidTypedLineAndReusesThemUnlessRegenerating) {
  ui::testing::Session ui;
  TF_eDocImpressaoBoleto f(nullptr);
  f.Imprimir = 0;
  Chaves({1, 2, 3});
  ASSERT_TRUE(Gera(f));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 3);
  // own numbers drawn once per title, each distinct
  EXPECT_EQ(Conta("SELECT COUNT(DISTINCT NUMERO_TITULO_BANCO) FROM ZELOR_FIN.TITULO_RECEBER"), 3);
  for (int t = 1; t <= 3; ++t) {
    SCOPED_TRACE(t);
    const std::string linha =
        Texto("SELECT LINHA_DIGITAVEL_BOLETO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + std::to_string(t));
    // The typed line of a Brazilian bank slip has 47 digits. A wrong length stops the case here,
    // before the check digits are looked at.
    ASSERT_EQ(linha.size(), 47u);
    EXPECT_TRUE(ValidaLinhaDigitavel(linha));
    EXPECT_EQ(Texto("SELECT ORIGEM || '|' || JUSTIFICATIVA || '|' || USUARIO_CRIACAO FROM ZELOR_FIN.TITULO_RECEBER_BOLETO "
                    "WHERE SEQUENCIAL_TITULO_RECEBER = " + std::to_string(t)),
              "M|teste|" + UsuarioBanco());
  }
  EXPECT_TRUE(FileExists(PastaTemporaria() + "Merge.pdf"));
  const std::string numero = Texto("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1");

  // not regenerating: no new row, no new number
  ASSERT_TRUE(Gera(f, false));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 3);
  // regenerating: a new row per title, the same number
  ASSERT_TRUE(Gera(f, true));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 6);
  EXPECT_EQ(Texto("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1"), numero);
  ui.Verify();
}

// An account at the end of its range of own numbers is warned of, and the
// slip is made all the same.
TEST_F(EdocBoleto, AnAccountAtTheEndOfItsRangeWarnsAndStillMakesTheSlip) {
  Sql("UPDATE ZELOR_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_FIM = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 5");
  ui::testing::Session ui;
  TF_eDocImpressaoBoleto f(nullptr);
  f.Imprimir = 0;
  Chaves({1});
  // The form is modal, so the run waits inside GerarBoleto until this handler clicks the exit
  // button. Only the start of the caption is compared; the rest may vary.
  ui.ExpectModal<TF_MensagemNossoNumero>([&](TF_MensagemNossoNumero& m) {
    EXPECT_EQ(m.lblMensagem->Caption().rfind("A faixa de nosso-número acabou!", 0), 0u) << m.lblMensagem->Caption();
    ui::testing::Click(m.B_Sair);
  });
  ASSERT_TRUE(Gera(f));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 1);
  ui.Verify();
}

// Each row spoils one title and expects one error message followed by EAbort, which ends the run
// without a second message. In the last row title 2 is the spoiled one: title 1 has already been
// stored, giving a count of 1, and title 3 is not reached.
TEST_F(EdocBoleto, RunsThatCannotStartSayWhyAndStoreNothing) {
  struct Caso {
    const char* nome;
    std::string preparo;
    // An initializer_list only refers to its numbers. They live as long as the table because the
    // rows are initialised in place; a Caso copied out of the table must not outlive it.
    std::initializer_list<int> chaves;
    std::string mensagem;
    int64_t guardados = 0;  // the titles before the refused one keep their slips
  };
  const Caso casos[] = {
      {"settled", "UPDATE ZELOR_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2026-12-05' WHERE SEQUENCIAL_TITULO_RECEBER = 1", {1},
       "Não há boletos a serem impressos!"},
      {"not a collection kind", "UPDATE ZELOR_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 1",
       {1}, "Não há boletos a serem impressos!"},
      {"no bank", "UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 1", {1},
       "O título referente a nota  não esta relacionado a nenhum banco!"},
      {"no account", "UPDATE ZELOR_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 99 WHERE SEQUENCIAL_TITULO_RECEBER = 1",
       {1}, "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"},
      {"unauthorised note", "UPDATE ZELOR_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = 1",
       {1}, "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!"},
      {"a later title without account",
       "UPDATE ZELOR_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 99 WHERE SEQUENCIAL_TITULO_RECEBER = 2", {1, 2, 3},
       "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The old TDatabase has to go before SetUp replaces the session beneath it.
    base_.reset();
    SetUp();
    Sql(c.preparo);
    ui::testing::Session ui;
    TF_eDocImpressaoBoleto f(nullptr);
    Chaves(c.chaves);
    ui.ExpectMessage(mtError, c.mensagem, Buttons({mbOK}));
    EXPECT_THROW(Gera(f), EAbort);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), c.guardados);
    // COUNT over a column skips nulls, so this counts the titles that drew a bank number. It
    // equals the stored slips: a refused title uses up no number.
    EXPECT_EQ(Conta("SELECT COUNT(NUMERO_TITULO_BANCO) FROM ZELOR_FIN.TITULO_RECEBER"), c.guardados);
    ui.Verify();
  }
}

// Unlike the refusals shown in a dialog, these reach the caller as an exception carrying the
// reason, and no message box is queued. Title 2 is the bad one in each row, so the run is stopped
// with one slip behind it and one title still ahead.
TEST_F(EdocBoleto, ATitleTheSlipCannotCarryEndsTheRunWithTheReasonAndNoSlip) {
  const struct {
    const char* preparo;
    const char* motivo;
  } casos[] = {
      {"UPDATE ZELOR_FIN.TITULO_RECEBER SET VALOR = 123456789012 WHERE SEQUENCIAL_TITULO_RECEBER = 2",
       "Boleto: o valor do documento passa de dez dígitos."},
      {"UPDATE ZELOR_FIN.TITULO_RECEBER SET VALOR = -5 WHERE SEQUENCIAL_TITULO_RECEBER = 2",
       "Boleto: o valor do documento não pode ser negativo."},
      {"UPDATE ZELOR_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = DATE '1990-01-01' WHERE SEQUENCIAL_TITULO_RECEBER = 2",
       "Boleto: o vencimento 01/01/1990"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.preparo);
    base_.reset();
    SetUp();
    Sql(c.preparo);
    ui::testing::Session ui;
    TF_eDocImpressaoBoleto f(nullptr);
    f.Imprimir = 0;
    Chaves({1, 2, 3});
    // Written out instead of using EXPECT_THROW because the text is checked too, by its beginning:
    // the due-date reason goes on after the date. For the first row, 123456789012 already has
    // twelve digits before any cents, against the ten the slip holds.
    try {
      Gera(f);
      ADD_FAILURE() << "the run went on";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.motivo, 0), 0u) << e.what();
    }
    // the first title keeps its slip; the refused one stores nothing
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 1);
    // The total of 1 shows that title 3 was not made either; this line shows that the one slip is
    // not the refused title's.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 2"), 0);
    ui.Verify();
  }
}

TEST_F(EdocBoleto, TheSlipCarriesTheTitleAsTheBankRulesSay) {
  ui::testing::Session ui;
  Sql("UPDATE ZELOR_FIN.BANCO SET OBSERVACAO_BOLETO = 'Desconto até <data desconto>. Multa de <percentual multa>% após o "
      "vencimento. Texto sem ponto' WHERE CODIGO_BANCO = 341");
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET DATA_DESCONTO = DATE '2026-12-20', MULTA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 1");
  TF_eDocImpressaoBoleto f(nullptr);
  f.Imprimir = 0;
  Chaves({1});
  ASSERT_TRUE(Gera(f));
  // Bound once and read again after the later runs, which works only as long as the form refills
  // this same object instead of creating another. That is also what lets the end of the case look
  // for remains of an earlier title.
  const TgbTitulo& b = *f.gbBoleto;
  EXPECT_EQ(b.LocalPagamento, "APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ");
  // The seeded code 1234567 is padded with zeros to nine characters for bank 341. Bank 33, further
  // down, takes it as seven.
  EXPECT_EQ(b.Cedente.CodigoCedente, "001234567");
  EXPECT_EQ(b.Sacado.TipoInscricao, tiPessoaJuridica);
  // A company's fourteen digits lose their punctuation and gain a leading zero, making fifteen. A
  // person's eleven digits, in the second half, pass through unchanged.
  EXPECT_EQ(b.Sacado.NumeroCPFCGC, "012345678000195");
  EXPECT_EQ(b.Sacado.Endereco.CEP, "79800000");
  EXPECT_EQ(b.EspecieDocumento, edDuplicataMercantil);
  EXPECT_EQ(b.Carteira, "109");
  ASSERT_EQ(b.Instrucoes.Count(), 2);
  EXPECT_EQ(b.Instrucoes[0], "  ");
  // The date placeholder is filled as day/month/year and the fine of 2 becomes 2,00. The
  // observation is one instruction here, placed after a line of two blanks.
  EXPECT_EQ(b.Instrucoes[1], "Desconto até 20/12/2026. Multa de 2,00% após o vencimento. Texto sem ponto");
  EXPECT_EQ(f.V_DadosAgenciaBoleto, "1234|5||||");
  EXPECT_EQ(Texto("SELECT LINHA_INSTRUCAO_1 || '#' || LINHA_INSTRUCAO_2 || '#' || NVL(LINHA_INSTRUCAO_3, '-') "
                  "FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"),
            "Desconto até 20/12/2026.#Multa de 2,00% após o vencimento.#-");

  // another bank and a person as payer; nothing of the first title remains
  Sql("INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME_BANCO) VALUES (33, 'Banco 33')");
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_BANCO = 33 WHERE SEQUENCIAL_TITULO_RECEBER = 2");
  // Switched on for a run of title 1 and off again before title 2, so that the second run starts
  // with a guarantor left in the slip object and has to clear it. The guarantor's number is the
  // seeded company's, reduced to digits.
  Sql("UPDATE ZELOR_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 1, SACADOR_AVALISTA = 'Avalista'");
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_BANCO = 341 WHERE SEQUENCIAL_TITULO_RECEBER = 1");
  Chaves({1});
  ASSERT_TRUE(Gera(f));
  EXPECT_EQ(b.SacadoAvalista.NumeroCPFCGC, "11222333000181");
  Sql("UPDATE ZELOR_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0");
  Chaves({2});
  ASSERT_TRUE(Gera(f));
  // For bank 33 the place of payment is the payer's city rather than the fixed phrase seen for
  // bank 341.
  EXPECT_EQ(b.LocalPagamento, "Maracaju");
  EXPECT_EQ(b.Cedente.CodigoCedente, "1234567");  // bank 33, seven characters
  EXPECT_EQ(b.Sacado.TipoInscricao, tiPessoaFisica);
  EXPECT_EQ(b.Sacado.NumeroCPFCGC, "01234567890");
  EXPECT_EQ(b.SacadoAvalista.Nome, "");  // the previous title's guarantor is gone
  EXPECT_EQ(b.SacadoAvalista.NumeroCPFCGC, "");
  ui.Verify();
}

// With gerar at 1 a placeholder becomes a whole sentence, with 0 just the figure, so 1500 gives
// 1.500,00. In the second row option 1 drops the rebate sentence and zero days drop the protest
// one, leaving only the separator. Both flags are still 1 there: they tell that the placeholder
// was found, not that it produced text.
TEST_F(EdocBoleto, ObservationPlaceholdersFollowTheAccountsStandardTexts) {
  struct Caso {
    int gerar, opcao;
    double abatimento, dias;
    const char* esperado;
    int usouAbatimento;
  };
  const Caso casos[] = {
      {1, 0, 150, 5, " Conceder Abatimento de R$150,00 sobre o Valor do Título|Sujeito a Protesto após 5 dias do Vencimento", 1},
      {1, 1, 150, 0, "|", 1},
      {0, 0, 1500, 5, "1.500,00|5", 1},
  };
  for (const Caso& c : casos) {
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    // One row from DUAL stands for the title, holding just the columns these placeholders need.
    // to_string writes 150 as 150.000000, which SQL reads as the same number.
    q.SQL().SetText("SELECT 1 SEQUENCIAL_TITULO_RECEBER, " + std::to_string(c.abatimento) + " DESCONTO_ABATIMENTO, " +
                    std::to_string(c.dias) + " DIAS_PROTESTO FROM DUAL");
    q.Open();
    // Starting at -1 shows that the function sets both flags itself, since neither 0 nor 1 could
    // be left over from here.
    int abat = -1, dias = -1;
    EXPECT_EQ(SubstituiVariaveisBoleto(q, "<valor abatimento>|<dias protesto>", c.gerar, c.opcao, abat, dias), c.esperado);
    EXPECT_EQ(abat, c.usouAbatimento);
    EXPECT_EQ(dias, 1);
  }
}

// Follows one account through three states: under approval, where the run warns, makes the slip
// and stores the key; approved with unchanged parameters, where it is silent; and approved with
// one parameter changed, where each title is refused and its difference recorded.
TEST_F(EdocBoleto, AnAccountUnderApprovalIsSealedAndAnApprovedOneRefusesChangedParameters) {
  Sql("INSERT INTO ZELOR_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) "
      "VALUES (1, 1, 5, NULL)");
  TF_eDocImpressaoBoleto f(nullptr);
  f.Imprimir = 0;
  {
    ui::testing::Session ui;
    ui.ExpectBox(".:: Advertência ::.", "ATENÇÃO! Conta Corrente em Homologação!", kAviso);
    Chaves({1});
    ASSERT_TRUE(Gera(f));
    ui.Verify();
  }
  // The run turned the null HOMOLOGADO into 0 and stored the key as version 1. Approval itself is
  // not the run's doing; the case sets it by hand below.
  EXPECT_EQ(Texto("SELECT HOMOLOGADO || '|' || VERSAO_CHAVE_BOLETO FROM ZELOR_FIN.HOMOLOGACAO_BOLETO"), "0|1");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.HISTORICO_HOMOLOGACAO WHERE TIPO = 'B' AND SEQUENCIAL_TITULO_RECEBER = 1"), 1);
  const std::string selo = Texto("SELECT CHAVE_BOLETO FROM ZELOR_FIN.HOMOLOGACAO_BOLETO");
  // Decoding the seal must give 58 parts, the same range that RotuloPosicaoChave labels from 1 to
  // 58. Adding or removing a key part has to change the labels along with it.
  EXPECT_EQ(SeparaTexto(CodificaTexto("D", selo, ""), "|").size(), 58u);

  Sql("UPDATE ZELOR_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1");
  {
    ui::testing::Session ui;  // unchanged: no message, a slip
    // The key was sealed from title 1, yet title 2, with another customer and value, still
    // matches: the key covers the slip's parameters, not the title's own data.
    Chaves({2});
    ASSERT_TRUE(Gera(f));
    ui.Verify();
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 2);

  // a divergence of another user's title stays and does not block this run
  Sql("INSERT INTO ZELOR_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (ID_DIVERGENCIA_HOMOLOGACAO_BOLETO, SEQUENCIAL_CONTA_CORRENTE, "
      "ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO) VALUES (100, 5, 1, 3, 'Outro')");
  Sql("UPDATE ZELOR_FIN.ESPECIE_COBRANCA SET PERCENTUAL_MORA_DIARIA = 0.5 WHERE ID_ESPECIE_COBRANCA = 1");
  {
    ui::testing::Session ui;
    Chaves({1, 2});
    // Each title brings its own pair, the error and then the preview of the differences, which the
    // handler must close for the run to continue. Only after both titles does the closing message
    // say that nothing is left to print, and the run still returns true.
    for (int i = 0; i < 2; ++i) {
      ui.ExpectMessage(mtError, "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!",
                       Buttons({mbOK}));
      ui.ExpectModal<TF_Preview>([](TF_Preview& p) {
        EXPECT_NE(p.ppViewer1->Report, nullptr);
        p.B_SairClick(nullptr);
      });
    }
    ui.ExpectMessage(mtInformation, "Nenhum Boleto a Ser Impresso!", Buttons({mbOK}));
    ASSERT_TRUE(Gera(f));
    ui.Verify();
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 2);
  // A single field changed, so title 2 has a single row, with the old value taken from the stored
  // key and the new one from the rebuilt key, both written with a decimal comma.
  EXPECT_EQ(Texto("SELECT CAMPO_ALTERADO || '|' || VALOR_ANTIGO || '|' || VALOR_NOVO FROM ZELOR_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO "
                  "WHERE SEQUENCIAL_TITULO_RECEBER = 2"),
            "Mora Diária|0,33|0,5");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 3"), 1);
}

TEST_F(EdocBoleto, StoredSlipsAreWrittenBackInsideTheTemporaryFolderNewestFirst) {
  ui::testing::Session ui;
  // Bound parameters are used instead of a literal script because the slip's bytes go in as a
  // blob. The date is set explicitly, as it decides which of a title's slips is the newest.
  auto guarda = [&](int id, int titulo, const char* nome, const std::string& bytes, const char* dia) {
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    q.SQL().SetText("INSERT INTO ZELOR_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, "
                    "NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO) VALUES (:ID, :TITULO, :NOME, :BYTES, TO_DATE(:DIA, 'YYYY-MM-DD'))");
    q.ParamByName("ID").SetAsInteger(id);
    q.ParamByName("TITULO").SetAsInteger(titulo);
    q.ParamByName("NOME").SetAsString(nome);
    q.ParamByName("BYTES").SetAsBlob(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    q.ParamByName("DIA").SetAsString(dia);
    q.ExecSQL();
  };
  guarda(1, 1, "velho.pdf", "%PDF1", "2026-12-01");
  guarda(2, 1, "../../fora.pdf", "%PDF2", "2026-12-02");
  guarda(3, 2, "  ", "%PDF3", "2026-12-02");
  TF_eDocImpressaoBoleto f(nullptr);
  // Title 1 has two slips and the one of 2 December wins. Its stored name, ../../fora.pdf, loses
  // the folder part, so the file is written in the temporary folder itself.
  const std::string a = f.carregarBoleto(1);
  EXPECT_EQ(a, PastaTemporaria() + "fora.pdf");
  EXPECT_EQ(rtl::ReadFileBytes(a), "%PDF2");
  const std::string b = f.carregarBoleto(2);
  // A name made only of blanks counts as none, and the file gets one built from the title's key,
  // starting with Tit2 and ending in .pdf.
  EXPECT_EQ(b.rfind(PastaTemporaria() + "Tit2", 0), 0u) << b;
  EXPECT_EQ(b.substr(b.size() - 4), ".pdf");
  // Title 3 has no stored slip: loading gives an empty path and printing reports false, without a
  // message.
  EXPECT_EQ(f.carregarBoleto(3), "");
  EXPECT_FALSE(f.ImprimeBoletoGerado(3, true));
  EXPECT_TRUE(f.ImprimeBoletoGerado(1, true));
  // Whatever the stored name, the result holds no slash. A name that is nothing but two dots comes
  // back empty.
  for (const char* n : {"..", ".", "", "a/b/c.pdf", "..\\x.pdf"}) EXPECT_EQ(NomeArquivoGuardado(n).find('/'), std::string::npos);
  EXPECT_EQ(NomeArquivoGuardado(".."), "");
  ui.Verify();
}

TEST_F(EdocBoleto, ACreditBureauItemKeepsItsSlipAndLeavesTheTitleAlone) {
  ui::testing::Session ui;
  Sql("INSERT INTO ZELOR_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, SEQUENCIAL_TITULO_RECEBER) VALUES (9, 1)");
  TF_eDocImpressaoBoleto f(nullptr);
  f.Imprimir = 0;
  // Has to be set before the run. It sends the typed line and the place of payment to this item,
  // so the title keeps a null line and no row is added to the stored slips.
  f.ID_SERASA_PEFIN_ITEM = 9;
  Chaves({1});
  ASSERT_TRUE(Gera(f));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 0);
  EXPECT_EQ(Texto("SELECT NVL(LINHA_DIGITAVEL_BOLETO, '-') FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1"), "-");
  EXPECT_EQ(Conta("SELECT LENGTH(LINHA_DIGITAVEL) FROM ZELOR_FIN.SERASA_PEFIN_ITEM"), 47);
  EXPECT_EQ(Texto("SELECT LOCAL_PAGAMENTO FROM ZELOR_FIN.SERASA_PEFIN_ITEM"), "APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ");
  ui.Verify();
}

// With option 2 the slip falls due on the base date Gera passes, 15 January 2027, instead of the
// title's 31 December 2026, and the notice about the updated value is added as the last
// instruction.
TEST_F(EdocBoleto, TheUpdatedValueOptionMakesTheBaseDateTheDueDate) {
  ui::testing::Session ui;
  TF_eDocImpressaoBoleto f(nullptr);
  f.Imprimir = 0;
  Chaves({1});
  ASSERT_TRUE(Gera(f, true, "I", 2));
  EXPECT_EQ(f.gbBoleto->DataVencimento, EncodeDate(2027, 1, 15));
  ASSERT_GE(f.gbBoleto->Instrucoes.Count(), 2);
  EXPECT_EQ(f.gbBoleto->Instrucoes[f.gbBoleto->Instrucoes.Count() - 1],
            "VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
  ui.Verify();
}

// Title 2's customer has no address. When slips are being made, that title is passed over and the
// run still succeeds; when stored slips are re-sent with "N", the same lack makes the run return
// false, although title 1 has been notified by then.
TEST_F(EdocBoleto, ASentSlipBecomesOneNotificationToTheCustomersFinancialAddresses) {
  Sql(R"(
INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) VALUES (1, 'Boletos', 'cobranca@frigo.com');
INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, ASSUNTO, MENSAGEM)
  VALUES (1, 1, 'Boleto', 'Seu boleto', 'Segue o boleto de <CLIENTE_RAZAO_SOCIAL>: <LISTA_ANEXO>');
INSERT INTO ZELOR_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO, ID_AUTO_TEXTO) VALUES (1, 1, 1, 1);
INSERT INTO ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (1, 77, 'FI', 'a@mercado.com');
INSERT INTO ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (2, 77, 'CO', 'compras@mercado.com');
INSERT INTO ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (3, 77, 'FI', 'b@mercado.com');
INSERT INTO ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (4, 77, 'FI', 'c@mercado.com');
)");
  ui::testing::Session ui;
  TF_eDocImpressaoBoleto f(nullptr);
  f.Imprimir = 0;
  Chaves({1, 2});
  ASSERT_TRUE(f.GerarBoleto("M", "I", 0, EncodeDate(2027, 1, 15), "", true, false, false));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR.NOTIFICACAO"), 0);  // not asked to send
  ASSERT_TRUE(f.GerarBoleto("M", "I", 0, EncodeDate(2027, 1, 15), "", true, true, false));
  // title 1's customer has three financial addresses; title 2's has none and is not notified
  ASSERT_EQ(Conta("SELECT COUNT(*) FROM ZELOR.NOTIFICACAO"), 1);
  // The three FI addresses are joined with semicolons into one recipient field, and the CO address
  // is left out. CHAVE and TABELA tie the notification to title 1.
  EXPECT_EQ(Texto("SELECT REMETENTE || '|' || DESTINATARIO || '|' || CHAVE || '|' || TABELA FROM ZELOR.NOTIFICACAO"),
            "cobranca@frigo.com|a@mercado.com;b@mercado.com;c@mercado.com|1|ZELOR_FIN.TITULO_RECEBER");
  const std::string arquivo = Texto("SELECT NOME_ARQUIVO FROM ZELOR.NOTIFICACAO_ANEXO");
  EXPECT_EQ(arquivo.rfind("Tit", 0), 0u) << arquivo;
  // The attachment's name must also appear in the message, where it takes the place of the
  // LISTA_ANEXO mark.
  EXPECT_NE(Texto("SELECT MENSAGEM FROM ZELOR.NOTIFICACAO").find(arquivo), std::string::npos);
  // stored slips re-sent with "N": the first is notified again; the second
  // cannot be, which fails the run and prints nothing
  EXPECT_FALSE(f.GerarBoleto("M", "N", 0, EncodeDate(2027, 1, 15), "", false, true, false));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR.NOTIFICACAO"), 2);
  ui.Verify();
}

// The first part lacks the images folder and ends with an error message; the second has it and
// prints. Both end in EAbort, so here the exception alone does not mean failure: the component's
// trail tells what was done.
TEST_F(EdocBoleto, AnAccountOfTheAutomationComponentPrintsThroughItAndEndsTheRun) {
  Sql("INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME_BANCO, HTML_BOLETO_COBREBEMX) VALUES (104, 'Banco 104', '<html/>')");
  Sql("UPDATE ZELOR_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1");
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_BANCO = 104, NUMERO_TITULO_BANCO = '81234567', MORA_DIARIA = 0.5");
  Sql("UPDATE ZELOR.CONFIG_ZELOR SET CALCULO_MORA = 'METODO_C'");
  {
    ui::testing::Session ui;
    TF_eDocImpressaoBoleto f(nullptr);
    Chaves({1, 2});
    ui.ExpectMessage(mtError, "É necessário informar o caminho das imagens nos Parâmetros Financeiro! ", Buttons({mbOK}));
    EXPECT_THROW(Gera(f), EAbort);
    ui.Verify();
  }
  Sql("INSERT INTO ZELOR_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, CAMINHO_IMAGENS_COBREBEMX) VALUES (1, 1, 'C:\\cbx')");
  setenv("ZELOR_SLIP_COMPONENT_SMTP_USER", "boletos", 1);
  ui::testing::Session ui;
  TF_eDocImpressaoBoleto f(nullptr);
  Chaves({1, 2});
  EXPECT_THROW(Gera(f), EAbort);  // silent: no message expected
  ASSERT_NE(f.CobreBemX, nullptr);
  const std::vector<std::string>& rastro = f.CobreBemX->Rastro();
  // Compares whole trail lines, each written as path = value, so a line with a different value or
  // one more character is not found.
  auto tem = [&](const std::string& linha) { return std::find(rastro.begin(), rastro.end(), linha) != rastro.end(); };
  const std::string conta = "CobreBemX.ContaCorrente.";
  EXPECT_TRUE(tem(conta + "CodigoAgencia = 1234-5"));
  EXPECT_TRUE(tem(conta + "NumeroContaCorrente = 12345-6"));
  EXPECT_TRUE(tem(conta + "PadroesBoleto.PadroesBoletoImpresso.ArquivoLogotipo = C:\\cbx\\BannerCBX.gif"));
  EXPECT_TRUE(tem(conta + "PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto = PadraoReciboPersonalizado"));
  EXPECT_TRUE(tem(conta + "PadroesBoleto.PadroesBoletoEmail.SMTP.Senha = [redacted]"));
  const std::string doc = conta + "DocumentosCobranca[0].";
  EXPECT_TRUE(tem(doc + "CNPJSacado = 12345678000195"));
  EXPECT_TRUE(tem(doc + "NossoNumero = 1234567"));  // bank 104: without its first digit
  // The 0,5 is the title's own MORA_DIARIA, not the kind's 0.33. The next check makes sure that no
  // zero was assigned to the same property as well.
  EXPECT_TRUE(tem(doc + "PercentualJurosDiaAtraso = 0,5"));
  EXPECT_FALSE(tem(doc + "PercentualJurosDiaAtraso = 0"));  // the percentage is kept
  // The trail shows the seven digits as assigned, 81234567 without its 8. Reading the property
  // back gives eight characters, because the component adds a check digit to the value it was
  // given.
  EXPECT_EQ(VarToStr(f.CobreBemX->Objeto("DocumentosCobranca[0]")->Get("NossoNumero")).substr(0, 7), "1234567");
  EXPECT_EQ(VarToStr(f.CobreBemX->Objeto("DocumentosCobranca[0]")->Get("NossoNumero")).size(), 8u);  // check digit appended
  // the first title ended the run: nothing stored, the second not printed
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_BOLETO"), 0);
  EXPECT_EQ(f.CobreBemX->Chama("DocumentosCobranca.Count").AsInteger(), 1);
  ui.Verify();
}

}  // namespace
