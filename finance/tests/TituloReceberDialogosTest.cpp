// The dialogs a receivable title opens: its instalments, a collection
// instruction and the bank-slip number range check.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "finance/U_GerarParcelasContasReceber.h"
#include "finance/U_MensagemNossoNumero.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "framework/tests/DataBase.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/testing/Testing.h"

namespace {

namespace t = ui::testing;

// Fixture shared by every test here: a fresh test database, the adopted connection the forms work
// through, the title list form, and a UI session that answers dialogs. A test first puts the list
// on a title with NaLista and then opens a dialog. Expected messages and modals must be registered
// in s_ before the action that raises them.
class TituloReceberDialogos : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    // The adapter gets a raw pointer, so db_ keeps ownership of the session and has to outlive
    // base_.
    base_ = AdotaDataBase(db_.session.get());
    // Title 1 is already settled and has a bank number, so a copy that wrongly carried those
    // fields over would show. Title 2 has a suffix after a slash. The sequence is recreated at
    // 1000 so that generated keys never mix with the low keys inserted by hand. The employee's
    // USERNAME is Oracle's USER, which ties the connected user to company 1.
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 900, 'Usuário', '1');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (1, 900, 'Usuário', USER);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (1, 'Vendas', 1, 1);
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
DROP SEQUENCE ZELOR_FIN.SQ_TITULO_RECEBER;
CREATE SEQUENCE ZELOR_FIN.SQ_TITULO_RECEBER START WITH 1000 INCREMENT BY 1;
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
  CODIGO_EMPENHO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO,
  VALOR, NUMERO_TITULO_BANCO, VALOR_RECEBIDO, DATA_BAIXA)
VALUES (1, '500-1', 1, 1, 1, 10, 1, TO_DATE('01/12/2024', 'DD/MM/YYYY'), TO_DATE('10/01/2025', 'DD/MM/YYYY'),
  TO_DATE('10/01/2025', 'DD/MM/YYYY'), 250, '000123', 250, TO_DATE('10/01/2025', 'DD/MM/YYYY'));
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
  CODIGO_EMPENHO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR)
VALUES (2, '700-1/B', 1, 1, 1, 10, 1, TO_DATE('01/12/2024', 'DD/MM/YYYY'), TO_DATE('10/01/2025', 'DD/MM/YYYY'),
  TO_DATE('10/01/2025', 'DD/MM/YYYY'), 80);
)", "fixture");
    db_.session->Exec("commit");
    lista_.reset(ui::Create<TF_Titulo_Receber_Novo>(nullptr, &F_Titulo_Receber_Novo));
  }
  // Reverse order of creation: the form goes before the connection its queries use, and db_ itself
  // is destroyed later as a member.
  void TearDown() override {
    lista_.reset();
    base_.reset();
  }
  // Reopens the list query on a single title by its key. The ASSERT leaves only this helper, so a
  // test carries on after the failure is recorded.
  void NaLista(int chave) {
    TQuery* q = lista_->Q_Titulo_Receber;
    q->Close();
    q->ParamByName("CHAVE").SetAsFloat(chave);
    q->Open();
    // The list shows a title only with its company, local company, ledger account and kind.
    ASSERT_EQ(q->FieldByName("CHAVE").AsFloat(), chave);
  }
  // Returns one text line per generated title, in key order, for example "500-2 09/02/2025 250 - -
  // -". Keys below 1000 are left out, which hides the titles inserted by hand. NVL turns a null
  // into "-", because Oracle concatenation would otherwise drop it silently.
  std::vector<std::string> Parcelas(const char* prefixo) {
    std::vector<std::string> r;
    auto st = db_.session->Prepare(
        "SELECT NUMERO_TITULO || ' ' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || ' ' || TO_CHAR(VALOR) || ' ' || "
        "NVL(NUMERO_TITULO_BANCO, '-') || ' ' || NVL(TO_CHAR(VALOR_RECEBIDO), '-') || ' ' || NVL(TO_CHAR(DATA_BAIXA), '-') "
        "FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER >= 1000 AND NUMERO_TITULO LIKE '" +
        std::string(prefixo) + "%' ORDER BY SEQUENCIAL_TITULO_RECEBER");
    st->Execute();
    while (st->Fetch()) r.push_back(st->Get(0).text);
    return r;
  }
  // Runs the dialog as the title editor opens it: count, term and days.
  void Gera(const std::string& quantidade, int prazo, const std::function<void()>& mensagens, const char* dias = "30") {
    std::unique_ptr<TF_GerarParcelasContasReceber> d(
        ui::Create<TF_GerarParcelasContasReceber>(nullptr, &F_GerarParcelasContasReceber));
    // The starting date is set by hand and equals the due date of both seeded titles, so the
    // expected dates count from 10/01/2025.
    d->Label_Data_Inicial->SetCaption("10/01/2025");
    // The lambda does not run here but while ShowModal is active, so everything it captures must
    // live until then.
    s_.ExpectModal<TF_GerarParcelasContasReceber>([&](TF_GerarParcelasContasReceber& f) {
      t::EnterText(f.Edit_Parcelas, quantidade);
      t::ChooseItem(f.RadioGroup_Prazo, prazo);
      // The days are filled in only for term 1; with term 0 the dias argument has no effect.
      if (prazo == 1) t::EnterText(f.Edit_Dias, dias);
      // The caller's message expectations are registered after the fields are filled and just
      // before OK, the click that raises them.
      mensagens();
      t::Click(f.B_OK);
      t::Click(f.B_Sair);
    });
    d->ShowModal();
    s_.Verify();
    // Read after the dialog has closed: the key of the last title made, or 0 when none was.
    novo_ = d->v_new_sequencial;
  }

  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Titulo_Receber_Novo> lista_;
  t::Session s_;
  double novo_ = 0;
};

const char* const kConfirma = "Confirma a criação das parcelas?";
const char* const kSucesso = "Parcelas geradas com sucesso !";

// With 30 days the due dates are 10/01/2025 plus 30, 60 and 90 days: 09/02, 11/03 and 10/04. Each
// copy keeps the full value of 250; the amount is not divided among the instalments.
TEST_F(TituloReceberDialogos, InstalmentsCopyTheTitleWithTheirOwnNumbersAndDates) {
  NaLista(1);
  Gera("3", 1, [&] {
    s_.ExpectMessage(mtInformation, kConfirma, Buttons({mbYes, mbNo})).Answer(mrYes);
    s_.ExpectMessage(mtWarning, kSucesso, Buttons({mbOK}));
  });
  // The copies have no settlement and no bank number of their own yet.
  EXPECT_EQ(Parcelas("500"), (std::vector<std::string>{"500-2 09/02/2025 250 - - -", "500-3 11/03/2025 250 - - -",
                                                        "500-4 10/04/2025 250 - - -"}));
  // Three titles take keys 1000, 1001 and 1002 from the sequence, and the dialog reports the last
  // one.
  EXPECT_EQ(novo_, 1002);
  NaLista(2);
  Gera("2", 0, [&] {
    s_.ExpectMessage(mtInformation, kConfirma, Buttons({mbYes, mbNo})).Answer(mrYes);
    s_.ExpectMessage(mtWarning, kSucesso, Buttons({mbOK}));
  });
  // The counter is raised in front of the slash and the suffix stays, so "700-1/B" gives "700-2/B"
  // and "700-3/B". Term 0 leaves every copy on the title's own due date.
  EXPECT_EQ(Parcelas("700"), (std::vector<std::string>{"700-2/B 10/01/2025 80 - - -", "700-3/B 10/01/2025 80 - - -"}));
  // None asked for: nothing made, the message all the same.
  Gera("0", 1, [&] {
    s_.ExpectMessage(mtInformation, kConfirma, Buttons({mbYes, mbNo})).Answer(mrYes);
    s_.ExpectMessage(mtWarning, kSucesso, Buttons({mbOK}));
  });
  EXPECT_EQ(novo_, 0);
}

// Covers two refusals, a number clash and a fractional count, and checks after each that no title
// was left behind.
TEST_F(TituloReceberDialogos, InstalmentsStopBeforeMakingAnyWhenOneNumberIsTakenOrTheCountIsNotWhole) {
  // Takes number 500-3 with the same company, client, issue date and kind as title 1, so the clash
  // is with the second of the three instalments. Key 3 lies below 1000, so Parcelas does not list
  // this row.
  db_.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                    "CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) "
                    "SELECT 3, '500-3', CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, DATA_EMISSAO, "
                    "DATA_VENCIMENTO, VALOR FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1");
  db_.session->Exec("commit");
  NaLista(1);
  Gera("3", 1, [&] {
    s_.ExpectMessage(mtInformation, kConfirma, Buttons({mbYes, mbNo})).Answer(mrYes);
    s_.ExpectMessage(mtWarning,
                     "Operação não permitida! Já existe um título a receber com este mesmo número, cliente, data emissão, "
                     "espécie e empresa!",
                     Buttons({mbOK}));
  });
  // 500-2 was free, yet it must be absent too: one clash stops the whole batch.
  EXPECT_TRUE(Parcelas("500").empty());
  // The error box is the only message expected; the confirmation question is not reached with a
  // count of "2,5".
  Gera("2,5", 1, [&] {
    s_.ExpectErrorBox("").TextMatches([](const std::string& m) { return m.find("2,5") != std::string::npos; });
  });
  EXPECT_TRUE(Parcelas("500").empty());
}

TEST_F(TituloReceberDialogos, RangeCheckWarnsAtTheEndOfTheRangeOrNearItWhenAsked) {
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (1, 'Banco Um', 'B', 0);
INSERT INTO ZELOR_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_AGENCIA, CODIGO_BANCO) VALUES (1, 10, 1);
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, NOME)
VALUES (1, 1, '4321', '7', 'Cobrança');
)", "faixa");
  // Common tail of the warnings. {ATUAL} is a placeholder that the loop replaces with the next
  // number for each case.
  const std::string rodape = "\rNosso-Número: \r Atual  -> {ATUAL}\r Limite -> 1000\r\rEntre em contato com o Banco "
                             "Banco Um, para obter uma nova faixa.";
  // One row per case. The numbers and the limit are text because they are pasted into the UPDATE
  // statements, which lets fim be the SQL word NULL.
  struct Caso {
    const char* tipo;
    const char* ultimo;  // the bank's or the account's last number
    int flag, resta;
    const char* fim;
    std::string mensagem;  // "" for none
  };
  const std::string acabando = "A faixa de nosso-número atual está acabando!!";
  // The next number is the last one plus 1. From 998 it is 999, one short of the limit 1000, which
  // warns only if flag is 1 and the margin of 5 covers it. From 999 it is 1000, the limit itself,
  // which warns even with flag 0. A NULL limit gives no warning at all.
  for (const Caso& c : std::vector<Caso>{
           {"B", "998", 0, 5, "1000", ""},
           {"B", "998", 1, 5, "1000", acabando + rodape},
           {"B", "999", 0, 0, "1000", "A faixa de nosso-número acabou!" + rodape},
           {"C", "999", 0, 0, "1000", "A faixa de nosso-número da conta corrente 4321-7(Cobrança) acabou!" + rodape},
           {"B", "999", 0, 0, "NULL", ""},
           {"X", "999", 0, 0, "1", "A faixa de nosso-número da conta corrente 4321-7(Cobrança) acabou!" + rodape},
       }) {
    // Names the case in a failure report, since all of them share the same assertions.
    SCOPED_TRACE(std::string(c.tipo) + c.ultimo + c.fim);
    db_.session->Exec(std::string("UPDATE ZELOR_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = '") + c.tipo +
                      "', NUMERO_BOLETO = " + c.ultimo);
    // For type X the account has no last number while the bank still holds 999. The expected
    // current number is 1, which shows that the account's counter is used and that null counts as
    // zero.
    db_.session->Exec(std::string("UPDATE ZELOR_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = ") +
                      (std::string(c.tipo) == "X" ? "NULL" : c.ultimo) + ", NOSSO_NUMERO_FIM = " + c.fim +
                      ", FLAG_MENSAGEM = " + std::to_string(c.flag) + ", QUANTIDADE_RESTA_MSG = " +
                      std::to_string(c.resta));
    std::string esperada = c.mensagem;
    // The 7 is the length of "{ATUAL}". A case with an empty message has no placeholder and is
    // left as it is.
    if (const auto p = esperada.find("{ATUAL}"); p != std::string::npos)
      esperada.replace(p, 7, std::string(c.tipo) == "X" ? "1" : std::to_string(std::stoi(c.ultimo) + 1));
    // Type X runs with limit 1 instead of 1000. The search must succeed, because replace throws
    // when given npos; the X row's message does contain the text.
    if (std::string(c.tipo) == "X") esperada.replace(esperada.find("Limite -> 1000"), 14, "Limite -> 1");
    // A modal is registered only where a message is expected; the silent cases go to Verify with
    // nothing pending.
    if (!esperada.empty())
      s_.ExpectModal<TF_MensagemNossoNumero>([&](TF_MensagemNossoNumero& m) {
        EXPECT_EQ(m.lblMensagem->Caption(), esperada);
        t::Click(m.B_Sair);
      });
    VerificaFaixaNossoNumero(1, 1);
    s_.Verify();
  }
  // An account of no bank of that code: nothing, and no error either.
  VerificaFaixaNossoNumero(2, 1);
}

// Adds collection instructions and an empty, editable instruction dataset with its data source,
// which the dialogs bind to.
class Instrucao : public TituloReceberDialogos {
 protected:
  void SetUp() override {
    TituloReceberDialogos::SetUp();
    // Each code stands for one rule: 1 takes a complement of kind D, 2 one of kind V, 3 is not
    // visible on receivable titles, and 4 is visible but has a user row for somebody else. Codes 1
    // and 2 have no user rows and are open to the connected user.
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, VISIVEL_TITULO_RECEBER)
VALUES (1, 'Protestar', '1', 'D', 1);
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, VISIVEL_TITULO_RECEBER)
VALUES (2, 'Conceder abatimento', '1', 'V', 1);
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, VISIVEL_TITULO_RECEBER)
VALUES (3, 'Só da remessa', '0', 0);
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, VISIVEL_TITULO_RECEBER)
VALUES (4, 'Baixar', '0', 1);
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USUARIO) VALUES (4, 'OUTRO');
)", "instrucoes");
    db_.session->Exec("commit");
    q_ = std::make_unique<TQuery>();
    q_->DatabaseName = "Data_Base";
    // The condition 1 = 0 returns no rows but still gives the dataset all its fields, including
    // DESCRICAO from the joined table.
    q_->SQL().SetText("SELECT I.*, C.DESCRICAO FROM ZELOR_FIN.INSTRUCAO_TITULO I, ZELOR_FIN.INSTRUCAO_COBRANCA C "
                      "WHERE C.CODIGO_INSTRUCAO_COBRANCA(+) = I.CODIGO_INSTRUCAO_COBRANCA AND 1 = 0");
    // Posted changes stay in the dataset's cache instead of going to the table; both tests cancel
    // their record in any case.
    q_->CachedUpdates = true;
    q_->Open();
    ds_ = std::make_unique<TDataSource>();
    ds_->SetDataSet(q_.get());
  }
  // The data source goes before the query it points to, and both go before the base fixture closes
  // the connection.
  void TearDown() override {
    ds_.reset();
    q_.reset();
    TituloReceberDialogos::TearDown();
  }
  std::unique_ptr<TQuery> q_;
  std::unique_ptr<TDataSource> ds_;
};

// The rules run when focus leaves the code field, so each code is typed and then another control
// is clicked. Expected messages are registered between those two steps.
TEST_F(Instrucao, CodeRulesByComplementKindVisibilityAndRight) {
  NaLista(1);
  TQuery* titulo = lista_->Q_Titulo_Receber;
  titulo->Append();  // the title itself is new: the instruction is dated today, for good
  std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Instrucao> e(new TF_Titulo_Receber_Novo_Detalhe_Instrucao(nullptr, ds_.get()));
  s_.ExpectModal<TF_Titulo_Receber_Novo_Detalhe_Instrucao>([&](TF_Titulo_Receber_Novo_Detalhe_Instrucao& f) {
    EXPECT_FALSE(f.DBEdit_Data->Enabled());
    EXPECT_EQ(DateOf(q_->FieldByName("DATA").AsDateTime()), DateOf(Now()));
    t::EnterText(f.DBEdit_Codigo, "1");
    t::ClickInto(f.DBEdit_Complemento);
    // Kind D makes the complement a date, hence the date mask.
    EXPECT_EQ(f.DBEdit_Complemento->EditMask(), "99/99/0000");
    EXPECT_EQ(q_->FieldByName("DESCRICAO").AsString(), "Protestar");
    t::EnterText(f.DBEdit_Codigo, "2");
    t::ClickInto(f.DBMemo_Observacao);
    // Kind V writes "." as the complement and locks the field.
    EXPECT_EQ(q_->FieldByName("COMPLEMENTO").AsString(), ".");
    EXPECT_TRUE(f.DBEdit_Complemento->ReadOnly());
    // Code 3 exists in the table but is reported as not valid because its visibility is 0.
    t::EnterText(f.DBEdit_Codigo, "3");
    s_.ExpectMessage(mtError, "A instrução de cobrança informada não é válida.", Buttons({mbOK}));
    t::ClickInto(f.DBMemo_Observacao);
    t::EnterText(f.DBEdit_Codigo, "4");
    s_.ExpectMessage(mtInformation,
                     "Operação não permitida! Usuário: \"" + db_.user +
                         "\", não tem permissão na instrução de cobrança: \"Baixar\".  Por favor, verifique",
                     Buttons({mbOK}));
    t::ClickInto(f.DBMemo_Observacao);
    // After a refusal the focus returns to the code field although the memo was clicked.
    EXPECT_TRUE(f.DBEdit_Codigo->Focused());
    q_->Cancel();
    f.Close();
  });
  e->NovoRegistro(q_.get());
  s_.Verify();
  // Drops the title appended above, which was never posted.
  titulo->Cancel();
}

// Tests both sides of the boundary: 500 characters show no scroll bar, 501 show a vertical one.
TEST_F(Instrucao, ObservationViewScrollsOnlyPast500Characters) {
  for (int tamanho : {500, 501}) {
    q_->Append();
    q_->FieldByName("OBSERVACAO").SetAsString(std::string(static_cast<size_t>(tamanho), 'x'));
    std::unique_ptr<TF_Titulo_Receber_Novo_Observacao_Instrucao> v(
        new TF_Titulo_Receber_Novo_Observacao_Instrucao(nullptr, ds_.get()));
    s_.ExpectModal<TF_Titulo_Receber_Novo_Observacao_Instrucao>([&](TF_Titulo_Receber_Novo_Observacao_Instrucao& f) {
      EXPECT_EQ(f.DBMemo1->ScrollBars(), tamanho > 500 ? ssVertical : ssNone);
      EXPECT_FALSE(f.B_Cancela->Visible());
      t::Click(f.B_OK);
    });
    v->ShowModal();
    q_->Cancel();
  }
}

// Adds helpers for the complementary slip dialog: one inserts titles tied to bank 1 and account 1,
// the other builds the form.
class Complementar : public TituloReceberDialogos {
 protected:
  // The vencimento argument is pasted in as SQL, so it may be an expression such as TRUNC(SYSDATE)
  // - 3; the key and number are bound. The issue date is 40 days back, which keeps it before the
  // due dates used here.
  void Titulo(int chave, const char* numero, const char* vencimento = "TRUNC(SYSDATE) + 5") {
    db_.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                      "CODIGO_EMPRESA_LOCAL, CODIGO_EMPENHO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, DATA_EMISSAO, "
                      "DATA_VENCIMENTO, VALOR, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE) VALUES (:K, :N, 1, 1, 1, 10, 1, "
                      "TRUNC(SYSDATE) - 40, " +
                          std::string(vencimento) + ", 90, 1, 1)",
                      {{"K", oracle::Value::Int(chave)}, {"N", oracle::Value::Str(numero)}});
    db_.session->Exec("commit");
  }
  std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> Forma() {
    return std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(
        new TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(nullptr));
  }
};

// Titles 20 and 21 both carry 1234-2, one with the suffix /A, and each gets its own proposal. The
// list stays on title 20 throughout, so the key passed in decides the result.
TEST_F(Complementar, NumberProposalSkipsNumbersTaken) {
  Titulo(20, "1234-2");
  Titulo(21, "1234-2/A");
  NaLista(20);
  auto f = Forma();
  EXPECT_EQ(f->GeraNumeroTitulo(20), "1234-3");
  EXPECT_EQ(f->GeraNumeroTitulo(21), "1234-3/A");
  Titulo(22, "1234-3");
  // Once 1234-3 is stored, the same call moves on to 1234-4: the proposal looks at the table on
  // every call.
  EXPECT_EQ(f->GeraNumeroTitulo(20), "1234-4");
}

// Walks one dialog through generate, refused undo and successful undo. The same button does both
// jobs, and its caption tells which one comes next.
TEST_F(Complementar, GeneratesTheTitleAndUndoesItUntilItsSlipIsStored) {
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Um');
INSERT INTO ZELOR_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_AGENCIA, CODIGO_BANCO) VALUES (1, 10, 1);
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME, CODIGO_EMPRESA)
VALUES (1, 1, '4321', 'Cobrança', 1);
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO) VALUES (5, 'Correspondente', 'CO', 1);
)", "banco");
  // Due three days ago, so the dialog has to propose today rather than the title's own date.
  Titulo(30, "800-1", "TRUNC(SYSDATE) - 3");
  NaLista(30);
  auto f = Forma();
  s_.ExpectModal<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(
      [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& c) {
        EXPECT_EQ(c.Edit_Numero_Titulo->Text(), "800-2");
        EXPECT_EQ(DateOf(c.DateEdit_Vencimento->Date()), DateOf(Now()));  // past due: today instead
        EXPECT_FALSE(c.B_Detalhe->Enabled());
        // A kind of type 'CO' on a title without a correspondent bank locks the bank to the kind's.
        t::EnterText(c.Edit_Especie_Cobranca, "5");
        // Leaving the kind field applies the rule that fills in and locks the bank.
        t::ClickInto(c.DateEdit_Vencimento);
        EXPECT_EQ(c.Edit_Banco->Text(), "1");
        EXPECT_EQ(c.Label_Banco->Caption(), "Banco Um");
        EXPECT_FALSE(c.Edit_Banco->Enabled());
        c.Edit_Conta->SetText("4321");
        // The message ends in the generated key, so only its beginning is compared; rfind with
        // position 0 is a starts-with test.
        s_.ExpectMessage(mtInformation, "", Buttons({mbOK})).TextMatches([](const std::string& m) {
          return m.rfind("Conversão realizada com sucesso! Gerado a Chave ", 0) == 0;
        });
        t::Click(c.B_Gravar);
        EXPECT_EQ(c.B_Gravar->Caption(), "&Desfazer");
        EXPECT_TRUE(c.B_Detalhe->Enabled());
        // The generated key is needed to attach a slip to exactly this title.
        const double gerado = c.Q_TituloReceberGerado->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
        EXPECT_EQ(c.Q_TituloReceberGerado->FieldByName("NUMERO_TITULO").AsString(), "800-2");
        // A stored slip keeps it.
        db_.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
                          "SEQUENCIAL_TITULO_RECEBER) VALUES (1, :T)",
                          {{"T", oracle::Value::Num(gerado)}});
        // Confirming is not enough: the slip is looked for after the answer, so the question and
        // the refusal both appear, in this order.
        s_.ExpectMessage(mtConfirmation, "Deseja realmente desfazer a Conversão do Título?", Buttons({mbYes, mbNo}))
            .Answer(mrYes);
        s_.ExpectMessage(mtError, "Operação não permitida o boleto já foi impresso!", Buttons({mbOK}));
        t::Click(c.B_Gravar);
        // With the slip row gone, the same click now goes through and the button returns to
        // "&Gravar".
        db_.session->Exec("DELETE FROM ZELOR_FIN.TITULO_RECEBER_BOLETO");
        s_.ExpectMessage(mtConfirmation, "Deseja realmente desfazer a Conversão do Título?", Buttons({mbYes, mbNo}))
            .Answer(mrYes);
        s_.ExpectMessage(mtInformation, "Conversão desfeita com sucesso!", Buttons({mbOK}));
        t::Click(c.B_Gravar);
        EXPECT_EQ(c.B_Gravar->Caption(), "&Gravar");
        t::Click(c.B_Sair);
      });
  f->ShowModal();
  s_.Verify();
  // The undo must remove the generated row from the table, not just reset the dialog.
  EXPECT_EQ(db_.session->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '800-2'").integer, 0);
}

}  // namespace
