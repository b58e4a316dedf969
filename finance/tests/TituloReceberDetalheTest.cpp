// The receivable title editor over the titles list, driven as a user would:
// the field locking by origin, right and approval state on one reused
// editor, the approval request and its stored report, the save rules and the
// goods-return transaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "erpdb/Erpdb.h"
#include "finance/U_GerarParcelasContasReceber.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "framework/C_DetailGridBase.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/tests/DataBase.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;

// Each test gets its own database and its own titles list, so titles, rights and parameters
// changed by one test do not reach the next. The tests and the editor work on the same titles
// query: a value set through Titulos() is what the open editor sees, and what the editor changes
// can be read back there.
class TituloReceberDetalhe : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // The seven titles differ in origin and approval state: 1 to 4 are not manual and carry
    // origins F, M, P and T, while 5 to 7 are manual with origin D and stand at P, A and N. The
    // employee is tied to the database USER and starts without ALTERAR_TITULO, so a test that
    // needs the right grants it first. Customer 11 hangs on the inactive entity 902, and account 2
    // belongs to a group of type D.
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (900, 900, 'Usuário', '1', 1);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (901, 901, 'Cliente', '2', 1);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (902, 902, 'Inativo', '3', 0);
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, ALTERAR_TITULO) VALUES (1, 900, 'Usuário', USER, 0);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, CGC) VALUES (10, 'Açougue Central', 901, '11222333000144');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, CGC) VALUES (11, 'Casa Fechada', 902, '55666777000188');
INSERT INTO ZELOR_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'R');
INSERT INTO ZELOR_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (2, 'D');
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (1, 'Vendas', 1, 1, 1);
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (2, 'Despesas', 2, 1, 1);
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
INSERT INTO ZELOR_FIN.PARAMETROS (CODIGO_EMPRESA, OBRIG_APROV_RECEBER_MANUAIS) VALUES (1, '1');
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
  CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ORIGEM, MANUAL,
  SITUACAO_APROVACAO)
SELECT 1, 'FAT-1', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'F', 0, NULL FROM DUAL UNION ALL
SELECT 2, 'MEN-2', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'M', 0, NULL FROM DUAL UNION ALL
SELECT 3, 'PRE-3', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'P', 0, NULL FROM DUAL UNION ALL
SELECT 4, 'CON-4', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'T', 0, NULL FROM DUAL UNION ALL
SELECT 5, 'MAN-5', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'D', 1, 'P' FROM DUAL UNION ALL
SELECT 6, 'APR-6', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'D', 1, 'A' FROM DUAL UNION ALL
SELECT 7, 'AGU-7', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'D', 1, 'N' FROM DUAL;
)", "titulos");
    // New titles take keys after the fixture's.
    for (int i = 0; i < 10; ++i) db_.session->Scalar("SELECT ZELOR_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL");
    // Creating the list also sets the global F_Titulo_Receber_Novo. The form has no owner, so
    // lista_ is what destroys it.
    lista_.reset(ui::Create<TF_Titulo_Receber_Novo>(nullptr, &F_Titulo_Receber_Novo));
    // The search fills the titles query. Rows changed later by plain SQL reach the list through
    // another search, which is why several tests repeat this call after their own script.
    lista_->B_PesquisaClick(nullptr);
  }
  // The return-mode callback is registered through a free function and not in the fixture, so it
  // is taken away here. Otherwise the callback of the goods-return test would still answer true
  // for the tests that run after it.
  void TearDown() override { RegistraModoDevolucao(nullptr); }

  TF_Titulo_Receber_Novo_Detalhe& Editor() { return *F_Titulo_Receber_Novo_Detalhe; }
  TQuery& Titulos() { return *lista_->Q_Titulo_Receber; }
  void Sql(const std::string& s) { db_.session->Exec(s); }
  // Integers and other numbers come back in different members of the value, so both are brought to
  // double. A null becomes -1, which none of the counts and amounts expected here equals, so an
  // empty result cannot pass for a count of 0.
  double Numero(const std::string& s) {
    const oracle::Value v = db_.session->Scalar(s);
    return v.IsNull() ? -1 : v.kind == oracle::Value::Kind::Integer ? static_cast<double>(v.integer) : v.number;
  }
  // A null is given a visible mark, so a failed comparison tells a column without a value apart
  // from one with the wrong text.
  std::string Texto(const std::string& s) {
    const oracle::Value v = db_.session->Scalar(s);
    return v.IsNull() ? "<null>" : v.text;
  }
  // Opens title `chave` in the editor; `driver` runs while it shows and the
  // editor is left with its changes cancelled.
  void Abre(ui::testing::Session& s, int chave, const std::function<void(TF_Titulo_Receber_Novo_Detalhe&)>& driver) {
    // A failed ASSERT returns from this helper alone, before the editor is opened; the calling
    // test goes on with its next statement.
    ASSERT_TRUE(Titulos().Locate("CHAVE", Variant(chave)));
    // The expectation has to be in place before the click below, because the click shows the
    // editor modally and returns after the driver has closed it. The driver therefore runs inside
    // B_AlteraClick, with the editor on screen.
    s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
      driver(e);
      // Cancel drops the edit of the current row and CancelUpdates drops posted changes still
      // waiting in the cache, so the next opening starts from the rows as they were loaded. What
      // the driver already saved to the database is not undone by either.
      Titulos().Cancel();
      Titulos().CancelUpdates();
      e.Close();
    });
    lista_->B_AlteraClick(nullptr);
  }

  // The order of these members matters. They are destroyed from last to first, so the list goes
  // while its database object still exists, and that object goes before the session whose raw
  // pointer it was given.
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Titulo_Receber_Novo> lista_;
};

// The editor is reused from one title to the next: the locking is rebuilt at
// each showing, and the fields a situation leaves alone keep the last state.
TEST_F(TituloReceberDetalhe, LockingByOriginRightAndApproval) {
  struct Caso {
    int chave;
    const char* direito;  // the user's alterar_titulo
    bool numero, cliente, especie, valor;  // true = editable
  };
  ui::testing::Session s;
  // The order of the rows is part of the test, as each opening inherits the field states of the
  // one before. Number and value go from locked to editable at the second row and back to locked
  // at the fourth, and the customer is locked again at the third, so a rule that sets a lock
  // without ever clearing it would fail.
  for (const Caso& c : std::vector<Caso>{
           {4, "0", false, false, true, false},  // other origin, no right: the species is left as it was (editable)
           {4, "1", true, true, true, true},     // other origin with the right
           {3, "0", true, false, true, true},    // forecast: the customer alone is locked
           {1, "1", false, false, true, false},  // invoiced: locked whatever the right
           {2, "1", false, false, true, false},  // monthly fee: as invoiced
           {5, "0", false, false, true, false},  // manual in edition: as other origins without the right
           {6, "1", false, false, true, false},  // manual, approved: locked
       }) {
    SCOPED_TRACE("title " + std::to_string(c.chave) + " right " + c.direito);
    // The right is changed between openings, with the list left as it is. The first two rows open
    // the same title 4 and differ in nothing but this value, so they can both pass only if the
    // editor reads the right again at each showing.
    Sql(std::string("UPDATE ZELOR_RH.FUNCIONARIO SET ALTERAR_TITULO = ") + c.direito);
    Abre(s, c.chave, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
      EXPECT_EQ(!e.DBEdit1->ReadOnly(), c.numero);
      EXPECT_EQ(!e.DBEdit2->ReadOnly(), c.cliente);
      EXPECT_EQ(!e.DBEdit12->ReadOnly(), c.especie);
      EXPECT_EQ(!e.DBEdit_Valor->ReadOnly(), c.valor);
      // The search button and the colour of the customer field must follow the same lock as the
      // field. Otherwise a locked customer could still be replaced through the search, or would
      // look editable to the user.
      EXPECT_EQ(e.b_cliente->Enabled(), c.cliente);
      EXPECT_EQ(e.DBEdit2->Color(), c.cliente ? clWindow : clBtnFace);
      EXPECT_DOUBLE_EQ(Titulos().FieldByName("CODIGO_CLIENTE").AsFloat(), 10);  // showing a forecast keeps its customer
    });
  }
  s.Verify();
}

TEST_F(TituloReceberDetalhe, ApprovalButtonOnlyForManualTitlesOfACompanyThatAsks) {
  ui::testing::Session s;
  struct Caso {
    int chave;
    bool visivel;
    const char* legenda;
  };
  // Title 5 is manual and in edition, so the button offers to send it. Title 6 is manual and
  // approved, so the same button offers the way back. Title 4 is not manual and shows no button,
  // which is why its caption is empty here and not compared.
  for (const Caso& c : std::vector<Caso>{{5, true, "Enviar Aprovação"}, {6, true, "Retornar Edição"}, {4, false, ""}}) {
    SCOPED_TRACE(c.chave);
    Abre(s, c.chave, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
      EXPECT_EQ(e.B_EnviarAprovacao->Visible(), c.visivel);
      if (c.visivel) {
        EXPECT_EQ(e.B_EnviarAprovacao->Caption(), c.legenda);
      }
    });
  }
  // The company stops asking: the button goes.
  Sql("UPDATE ZELOR_FIN.PARAMETROS SET OBRIG_APROV_RECEBER_MANUAIS = '0'");
  // Title 5 showed the button a moment ago and its row has not changed. The difference is the
  // company parameter alone, so it has to be read when the editor opens and not kept from an
  // earlier showing.
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) { EXPECT_FALSE(e.B_EnviarAprovacao->Visible()); });
  s.Verify();
}

TEST_F(TituloReceberDetalhe, SendForApprovalStoresTheReportAndReturnTakesItBack) {
  ui::testing::Session s;
  // Title 5 is taken through the whole cycle: from P to N by the button, to A by SQL, back to P by
  // the button, and to N once more. Each opening relies on the state the previous one stored.
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    // The question is announced before the click, because the click does not return until the
    // question has been answered.
    s.ExpectMessage(mtConfirmation, "Deseja Enviar para Aprovação o Título à Receber?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(e.B_EnviarAprovacao);
    // The table is read while the editor is still open and before Abre cancels anything. The
    // request must therefore have written the situation itself, without waiting for the save
    // button.
    EXPECT_EQ(Texto("SELECT SITUACAO_APROVACAO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 5"), "N");
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_ANEXO WHERE SEQUENCIAL_TITULO_RECEBER = 5"), 1);
    const oracle::Value pdf =
        db_.session->Scalar("SELECT RELATORIO_APROVACAO FROM ZELOR_FIN.TITULO_RECEBER_ANEXO WHERE SEQUENCIAL_TITULO_RECEBER = 5");
    // The first four bytes are enough to tell a PDF. The length is capped at the size of the
    // stored value, so an empty report gives an empty string and fails the comparison instead of
    // being read past its end.
    EXPECT_EQ(std::string(pdf.bytes.begin(), pdf.bytes.begin() + std::min<size_t>(4, pdf.bytes.size())), "%PDF");
    EXPECT_EQ(e.B_EnviarAprovacao->Caption(), "Retornar Edição");
    // The list row shows the new description without another search, so the request must also
    // refresh the row in memory and not just the table.
    EXPECT_EQ(Titulos().FieldByName("DESCRICAO_SITUACAO_APROVACAO").AsString(), "Aguardando Aprovação");
    EXPECT_TRUE(e.DBEdit_Valor->ReadOnly());
    EXPECT_EQ(e.pnlSituacaoAprovacao->Color(), clYellow);
    // Awaiting approval: refused before any question.
    s.ExpectMessage(mtError,
                    "Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo processo de "
                    "Aprovação para Reabrir e realizar novas alterações!.",
                    Buttons({mbOK}));
    // The title now stands at N, so the second click on the same button is neither a request nor a
    // return. Just the error is announced, with no yes or no question before it.
    Click(e.B_EnviarAprovacao);
  });
  // Approved outside, then taken back to edition: 'P', approver cleared, fields open.
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'A', USUARIO_APROVACAO = 'CHEFE', "
      "DATA_APROVACAO = SYSDATE WHERE SEQUENCIAL_TITULO_RECEBER = 5");
  // The approval was written behind the list's back. Without this search the row would still say
  // N, and the editor would open on a situation that is no longer the stored one.
  lista_->B_PesquisaClick(nullptr);
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    EXPECT_TRUE(e.DBEdit_Valor->ReadOnly());
    s.ExpectMessage(mtConfirmation, "Título a Receber já Aprovado! Deseja Deseja remover a aprovação?",
                    Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(e.B_EnviarAprovacao);
    EXPECT_FALSE(e.DBEdit_Valor->ReadOnly());
    EXPECT_EQ(e.B_EnviarAprovacao->Caption(), "Enviar Aprovação");
  });
  // The three columns are read as one text, with NVL turning an empty approver or date into a
  // dash. In Oracle a null adds nothing to a concatenation, so without the dashes P followed by
  // two empty columns would be harder to read in a failure.
  EXPECT_EQ(Texto("SELECT SITUACAO_APROVACAO || '/' || NVL(USUARIO_APROVACAO, '-') || '/' || "
                  "NVL(TO_CHAR(DATA_APROVACAO), '-') FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 5"),
            "P/-/-");
  // Sending again replaces the stored report: one row per title.
  lista_->B_PesquisaClick(nullptr);
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    s.ExpectMessage(mtConfirmation, "Deseja Enviar para Aprovação o Título à Receber?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(e.B_EnviarAprovacao);
  });
  // This is the second request for title 5, whose first report was still stored. A plain insert
  // would have left two rows here.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_ANEXO WHERE SEQUENCIAL_TITULO_RECEBER = 5"), 1);
  s.Verify();
}

// A report that cannot be written leaves the title as it was: neither the
// situation nor an attachment is stored.
TEST_F(TituloReceberDetalhe, ApprovalWithAFailingReportStoresNothing) {
  const char* antes = std::getenv("TMPDIR");
  // The text is copied because the pointer from getenv may stop being valid once setenv changes
  // the variable. After that, antes serves just to tell whether the variable existed at all.
  const std::string guarda = antes ? antes : "";
  // The report is made to fail by pointing the temporary directory at a path that does not exist.
  // The variable belongs to the whole process, so it is put back below, before the results are
  // checked.
  setenv("TMPDIR", "/nonexistent/zelor", 1);
  ui::testing::Session s;
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    s.ExpectMessage(mtConfirmation, "Deseja Enviar para Aprovação o Título à Receber?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    // The end of the message depends on the error that was raised, so the test checks its
    // beginning: rfind with position 0 finds the prefix at the very start of the text or not at
    // all.
    s.ExpectMessage(mtError, "", Buttons({mbOK})).TextMatches([](const std::string& t) {
      return t.rfind("Falha ao enviar o Título à Receber para Aprovação. Erro: ", 0) == 0;
    });
    Click(e.B_EnviarAprovacao);
    // The caption is still the one for sending, so after the failure the user can try again from
    // the same editor.
    EXPECT_EQ(e.B_EnviarAprovacao->Caption(), "Enviar Aprovação");
  });
  // A variable that had a value gets it back, and one that did not exist is removed. An empty
  // value is not the same as no variable, and the wrong directory left in place would break the
  // later tests that store a report.
  if (antes) setenv("TMPDIR", guarda.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_EQ(Texto("SELECT SITUACAO_APROVACAO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 5"), "P");
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_ANEXO"), 0);
  s.Verify();
}

TEST_F(TituloReceberDetalhe, CustomerExitRefusesUnknownAndInactiveCustomers) {
  ui::testing::Session s;
  // Title 4 has its customer locked for a user without this right, so it is granted before the
  // customer field is worked on.
  Sql("UPDATE ZELOR_RH.FUNCIONARIO SET ALTERAR_TITULO = 1");
  Abre(s, 4, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    TQuery& t = Titulos();
    t.FieldByName("CODIGO_CLIENTE").SetAsFloat(99);
    s.ExpectMessage(mtError, "Cliente 99 não cadastrado!", Buttons({mbOK}));
    // The exit handler is called directly, so the EAbort that stops the user from leaving the
    // field reaches the test. EAbort is the silent exception of the VCL: the user sees the
    // announced message and no second error box.
    EXPECT_THROW(e.DBEdit2Exit(e.DBEdit2), EAbort);
    // Customer 11 does exist, so the first check lets it through; the refusal comes from its
    // entity 902, which is stored with ATIVA 0.
    t.FieldByName("CODIGO_CLIENTE").SetAsFloat(11);
    s.ExpectMessage(mtError, "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                    Buttons({mbOK}));
    EXPECT_THROW(e.DBEdit2Exit(e.DBEdit2), EAbort);
    t.FieldByName("CODIGO_CLIENTE").SetAsFloat(10);
    // A valid customer passes without a message, and the same exit fills in what depends on it:
    // the CNPJ label and the name shown in the title's row.
    e.DBEdit2Exit(e.DBEdit2);
    EXPECT_EQ(e.Label_CNPJ->Caption(), "11222333000144");
    EXPECT_EQ(t.FieldByName("RAZAO_SOCIAL_CLIENTE").AsString(), "Açougue Central");
  });
  s.Verify();
}

// One save: a refusal keeps the row being inserted with what the user typed;
// the accepted save stores the due date moved past the weekend and a holiday,
// in the same save.
TEST_F(TituloReceberDetalhe, NewManualTitleRefusedThenSavedWithTheMovedDueDate) {
  // The due date typed below is Saturday 05/01/2030. The 6th is a Sunday and the 7th, a Monday, is
  // made a holiday here, so the first working day is Tuesday the 8th. Moving past the weekend
  // alone would stop at the 7th, so the expected date proves that both rules are applied together.
  Sql("INSERT INTO ZELOR_FIN.FERIADO (DATA) VALUES (TO_DATE('07/01/2030', 'DD/MM/YYYY'))");
  ui::testing::Session s;
  double chave = 0;
  // Abre is not used for new titles, as it locates an existing row and cancels at the end. Here
  // the save must stand, so the driver finishes with the accepted click on B_Grava.
  s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
    TQuery& t = Titulos();
    ASSERT_EQ(t.State(), dsInsert);
    EXPECT_EQ(t.FieldByName("ORIGEM").AsString(), "D");
    // The key is already assigned when the row is inserted, before the first save. It is kept
    // outside the driver so that the stored row can be found by it afterwards.
    chave = t.FieldByName("CHAVE").AsFloat();
    t.FieldByName("NUMERO_TITULO").SetAsString("NOVO-1");
    t.FieldByName("CODIGO_CLIENTE").SetAsFloat(10);
    t.FieldByName("CODIGO_EMPENHO").SetAsFloat(2);  // an expense account: refused
    t.FieldByName("VALOR").SetAsFloat(250);
    t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetAsDateTime(EncodeDate(2030, 1, 5));  // a Saturday
    t.FieldByName("DATA_VENCIMENTO").SetAsDateTime(EncodeDate(2030, 1, 5));
    s.ExpectMessage(mtError, "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !",
                    Buttons({mbOK}));
    Click(e.B_Grava);
    // After the refusal the row is still being inserted and keeps the amount typed, and nothing
    // has reached the table. Correcting the account is then enough for the second save; nothing
    // has to be entered again.
    EXPECT_EQ(t.State(), dsInsert);
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR").AsFloat(), 250);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'NOVO-1'"), 0);
    t.FieldByName("CODIGO_EMPENHO").SetAsFloat(1);
    Click(e.B_Grava);
  });
  lista_->B_NovoClick(nullptr);
  s.Verify();
  const std::string onde = " FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + FloatToStr(chave);
  EXPECT_EQ(Texto("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY')" + onde), "08/01/2030");
  // The three columns are read together: manual is 1, the situation is P for in edition, and the
  // origin is D. The test typed none of them, so they come from the insertion or the save.
  EXPECT_EQ(Texto("SELECT MANUAL || SITUACAO_APROVACAO || ORIGEM" + onde), "1PD");
  EXPECT_EQ(Numero("SELECT COUNT(*)" + onde + " AND USUARIO_CRIACAO = USER AND DATA_CRIACAO IS NOT NULL"), 1);
  // The species was not entered either. The value 1 is the single species of the fixture, so the
  // application filled it in.
  EXPECT_EQ(Numero("SELECT SEQUENCIAL_ESPECIE_TITULO" + onde), 1);
}

// The reimbursements may reach the advance exactly, never pass it.
TEST_F(TituloReceberDetalhe, SupplierAdvanceReimbursedExactlyButNotBeyond) {
  // The advance is 300. Against it stand 99.995 already paid, which the message shows as 100.00,
  // and the two reimbursing titles 3 and 4, of 100 each in the fixture. That adds up to the
  // advance exactly, so a single cent more on title 4 is the smallest excess.
  Sql("INSERT INTO ZELOR_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, DATA_CRIACAO, SEQUENCIAL_TITULO_PAGAR, "
      "VALOR_ADIANTAMENTO) VALUES (1, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 70, 300)");
  Sql("INSERT INTO ZELOR_MAT.VENCIMENTOS_NOTA (ID_VENCIMENTOS_NOTA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (1, 70, 99.995)");
  Sql("INSERT INTO ZELOR_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_RESARCIMENTO, ID_ADIANTAMENTO_FORNECEDOR, "
      "SEQUENCIAL_TITULO_RECEBER) VALUES (1, 1, 4)");
  Sql("INSERT INTO ZELOR_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_RESARCIMENTO, ID_ADIANTAMENTO_FORNECEDOR, "
      "SEQUENCIAL_TITULO_RECEBER) VALUES (2, 1, 3)");
  // With this right the customer of title 4 is normally editable. The lock checked below must
  // therefore come from the reimbursement link and not from the user's rights.
  Sql("UPDATE ZELOR_RH.FUNCIONARIO SET ALTERAR_TITULO = 1");
  ui::testing::Session s;
  Abre(s, 4, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    // The customer of a reimbursing title is fixed.
    EXPECT_TRUE(e.DBEdit2->ReadOnly());
    TQuery& t = Titulos();
    // Title 3 brings 100 and this one now 100.01, which makes the 200.01 of the message. With the
    // 100.00 compensated the total is 300.01 against an advance of 300, so the save is refused.
    t.FieldByName("VALOR").SetAsFloat(100.01);
    s.ExpectShowMessage("Este título pertence a um Adiantamento de Fornecedores do dia 02/03/2026.A somatória dos "
                        "ressarcimentos: 200.01 com valor compensado :100.00, ultrapassa o valor do adiantamento:300.00. "
                        "Por Favor, verifique!")
        .TextMatches([](const std::string& m) { return m.find("ultrapassa o valor do adiantamento:300") != std::string::npos; });
    Click(e.B_Grava);
    // The refused save leaves the row in edit, so the amount can be lowered to 100 and saved at
    // once. The total is then 300.00, which is still allowed.
    EXPECT_EQ(t.State(), dsEdit);
    t.FieldByName("VALOR").SetAsFloat(100);
    Click(e.B_Grava);
  });
  s.Verify();
  // The fixture also holds 100, so this shows that the refused 100.01 did not reach the table.
  EXPECT_EQ(Numero("SELECT VALOR FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 4"), 100);
}

// While the goods-return wizard owns the transaction, the editor's saves and
// the approval request join it: a rollback leaves nothing, a commit keeps all.
TEST_F(TituloReceberDetalhe, ReturnModeCommitsNothingOfItsOwn) {
  // The callback answers true for the whole test, as if the wizard were open all the time. The
  // transaction itself is started and ended by the test in each pass.
  RegistraModoDevolucao([] { return true; });
  lista_->DBLookupComboBox1->SetKeyValue(Variant(1));
  // The rollback pass has to come first. It must leave the tables as they were, so the second pass
  // can reuse the number DEV-1 and still expect exactly one row. In the other order the committed
  // row would still be counted after the rollback.
  for (bool confirma : {false, true}) {
    SCOPED_TRACE(confirma ? "commit" : "rollback");
    lista_->B_PesquisaClick(nullptr);
    base_->StartTransaction();
    ui::testing::Session s;
    s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
      TQuery& t = Titulos();
      t.FieldByName("NUMERO_TITULO").SetAsString("DEV-1");
      t.FieldByName("CODIGO_CLIENTE").SetAsFloat(10);
      t.FieldByName("CODIGO_EMPENHO").SetAsFloat(1);
      t.FieldByName("VALOR").SetAsFloat(80);
      t.FieldByName("DATA_VENCIMENTO").SetAsDateTime(EncodeDate(2030, 1, 8));
      // The title is saved first by a direct call, and Edit then opens the stored row again for
      // the rest. The editor thus makes two saves and one approval request inside the same outer
      // transaction.
      e.Grava();
      t.Edit();
      // The observation is inserted but not posted by the test when the approval is requested. The
      // count at the end shows that it is stored with the title and not lost on the way.
      e.Q_Observacao->Insert();
      e.Q_Observacao->FieldByName("DIA").SetAsString("08");
      e.Q_Observacao->FieldByName("VALOR").SetAsString("80");
      s.ExpectMessage(mtConfirmation, "Deseja Enviar para Aprovação o Título à Receber?", Buttons({mbYes, mbNo}))
          .Answer(mrYes);
      Click(e.B_EnviarAprovacao);
      Click(e.B_Grava);
    });
    lista_->B_NovoClick(nullptr);
    s.Verify();
    // Neither the saves, nor the request, nor closing the editor may have ended the transaction.
    // This is an ASSERT because the Commit or Rollback that follows needs the transaction to be
    // open.
    ASSERT_TRUE(base_->InTransaction());
    if (confirma) base_->Commit();
    else base_->Rollback();
    // The title, its situation N, the attachment and the observation must share one fate, so all
    // four counts are compared with the same number. A step that committed on its own would show
    // as 1 in the rollback pass.
    const double esperado = confirma ? 1 : 0;
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'DEV-1'"), esperado);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'DEV-1' "
                     "AND SITUACAO_APROVACAO = 'N'"), esperado);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_ANEXO"), esperado);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_OBSERVACAO"), esperado);
  }
}

// The settlement history reads five sources; the summary adds them up by
// currency.
TEST_F(TituloReceberDetalhe, SettlementsOfTheFiveSourcesAndTheirSummary) {
  // Title 5 receives a bank receipt of 100, a cheque of 50, an invoice receipt of 30 and two
  // workflow receipts, one of 20 at P and one of 10 at A. Title 6 has no receipts and is settled
  // in its own row, which is the fifth source.
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR) SELECT 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ZELOR.CONFIG_ZELOR);
UPDATE ZELOR.CONFIG_ZELOR SET MOEDA_NACIONAL = 1, MOEDA_ESTRANGEIRA1 = 2;
INSERT INTO ZELOR_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (1, 'Liquidação normal', 'L');
INSERT INTO ZELOR_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, DOCUMENTO, VALOR, CODIGO_ESPECIE_MOVIMENTO)
VALUES (1, DATE '2026-02-02', 'DOC-9', 100, 'CRD');
INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, CODIGO_TIPO_BAIXA,
  VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, DESCONTO2, MOEDA_RECEBIMENTO)
VALUES (5, 1, DATE '2026-02-01', 1, 100, 100, 2, 2, 1);
INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, VALOR)
VALUES (7, 341, 1520, '77810', 851203, 50);
INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER, DATA,
  CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_RECEBIMENTO)
VALUES (1, 5, DATE '2026-02-03', 1, 50, 50, 1);
INSERT INTO ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE (ID_LINK_RECEBIMENTO_CHEQUE, ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_CHEQUE_PRE)
VALUES (1, 1, 7);
INSERT INTO ZELOR_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA,
  VALOR_BRUTO, VALOR_LIQUIDO, NUMERO_FATURA)
VALUES (1, 5, DATE '2026-02-04', 1, 30, 30, 'F-30');
INSERT INTO ZELOR_GER.RECEBIMENTO_FATURA_WF (ID_RECEBIMENTO_FATURA_WF, SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA,
  VALOR_BRUTO, VALOR_LIQUIDO, SITUACAO)
SELECT 1, 5, DATE '2026-02-05', 1, 20, 20, 'P' FROM DUAL UNION ALL
SELECT 2, 5, DATE '2026-02-06', 1, 10, 10, 'A' FROM DUAL;
UPDATE ZELOR_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2026-02-07', VALOR_RECEBIDO = 100, USUARIO_BAIXA = 'CAIXA',
  CODIGO_TIPO_BAIXA = 1, CODIGO_INDICE = 1 WHERE SEQUENCIAL_TITULO_RECEBER = 6;
)", "baixas");
  // Title 6 has just been given a settlement date. Settled titles are asked for explicitly, so
  // that the second opening can find it in the list.
  lista_->cbLiquidados->SetChecked(true);
  lista_->B_PesquisaClick(nullptr);
  ui::testing::Session s;
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    TQuery& b = *e.Q_Baixa;
    // Five receipts were inserted for this title but four are shown: the workflow receipt of 10 at
    // situation A is left out, while the one at P appears as awaiting approval.
    ASSERT_EQ(b.RecordCount(), 4);
    EXPECT_EQ(e.lbMoedaNacional->Caption(), "Moeda Nacional (R$) ");
    std::string linhas;
    for (b.First(); !b.Eof(); b.Next())
      linhas += b.FieldByName("ESPECIE").AsString() + " " + b.FieldByName("DOCUMENTO").AsString() + " " +
                b.FieldByName("SITUACAO").AsString() + " " + b.FieldByName("VALOR_LIQUIDO").AsString() + "|";
    // The cheque row shows the number of the cheque. Both invoice rows show the number of the
    // title, MAN-5, even the one that was stored with an invoice number of its own.
    EXPECT_EQ(linhas, "CRD DOC-9 Aprovação 100|PRE 851203 Aprovação 50|FAT MAN-5 Aprovação 30|"
                      "FAT MAN-5 Aguardando Aprovação 20|");
    ASSERT_TRUE(b.Locate("ESPECIE", Variant("CRD")));
    // The settlement date is that of the bank movement, 2 February, and not the 1 February stored
    // in the receipt.
    EXPECT_EQ(b.FieldByName("DATA_LIQUIDACAO").AsDateTime().Val, EncodeDate(2026, 2, 2).Val);
    EXPECT_DOUBLE_EQ(b.FieldByName("ACRESCIMOS").AsFloat(), 2);
    EXPECT_EQ(b.FieldByName("VALOR").DisplayText(), "100,00");
    ASSERT_EQ(e.Q_Resumo->RecordCount(), 1);
    // The sum is 100 + 50 + 30 = 180. The 20 still awaiting approval is listed in the history but
    // not added here.
    EXPECT_DOUBLE_EQ(e.Q_Resumo->FieldByName("VALOR_LIQUIDO_N").AsFloat(), 180);
    EXPECT_DOUBLE_EQ(e.Q_Resumo->FieldByName("VALOR_LIQUIDO_DOLAR").AsFloat(), 180);
    EXPECT_FALSE(e.TabSheet4->TabVisible());  // no bordero
    // The other tabs load what they show.
    for (TTabSheet* aba : {e.TabConversao, e.TabSerasa, e.TabSheet8, e.TabSheet9, e.TabSheet2})
      ui::testing::ChooseTab(e.PageControl1, aba);
    // Title 5 is in no credit-bureau notice and in no conversion, so the tabs open without an
    // error and simply have nothing to offer.
    EXPECT_FALSE(e.b_visualiza_boleto_serasa->Enabled());
    EXPECT_TRUE(e.Q_Origem->IsEmpty());
    EXPECT_TRUE(e.Q_Comissao->Active());
  });
  // A title settled on itself, without receipts: its own row.
  Abre(s, 6, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    ASSERT_EQ(e.Q_Baixa->RecordCount(), 1);
    EXPECT_EQ(e.lbMoedaNacional->Caption(), "Moeda Nacional (R$) ");  // built afresh at each opening
    EXPECT_FALSE(e.LbEstrangeira1->Visible());  // no foreign symbol known, none settled
    EXPECT_EQ(e.Q_Baixa->FieldByName("ESPECIE").AsString(), "BAI");
    EXPECT_EQ(e.Q_Baixa->FieldByName("USUARIO").AsString(), "CAIXA");
    // The currency sign comes from the index stored in the title, code 1, because there is no
    // receipt to take it from.
    EXPECT_EQ(e.Q_Baixa->FieldByName("CIFRA").AsString(), "R$");
    // The summary adds up receipts. A title settled in its own row has none, so its history has
    // one line while the summary is empty.
    EXPECT_TRUE(e.Q_Resumo->IsEmpty());
  });
  s.Verify();
}

// A title in a third currency paid through an exchange contract: the
// summary takes the contract's conversion, the quotation query its rate; the
// profit-and-loss index values what is open at the due date; the closing
// rate's exit is the discount's; the history sorts by a title click.
TEST_F(TituloReceberDetalhe, ExchangeContractProfitAndLossAndSorting) {
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR) SELECT 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ZELOR.CONFIG_ZELOR);
UPDATE ZELOR.CONFIG_ZELOR SET MOEDA_NACIONAL = 1, MOEDA_ESTRANGEIRA1 = 2, CONTROLA_LUCRO_PERDA = 1;
INSERT INTO ZELOR_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO ZELOR_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', 'EUR');
INSERT INTO ZELOR_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (3, TRUNC(SYSDATE) + 30, 5.5);
INSERT INTO ZELOR_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (3, TRUNC(SYSDATE), 5.3);
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (1, 'Liquidação normal', 'L');
UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_INDICE = 3 WHERE SEQUENCIAL_TITULO_RECEBER = 5;
INSERT INTO ZELOR_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA,
  VALOR_BRUTO, VALOR_LIQUIDO, VALOR_COTACAO)
SELECT 1, 5, DATE '2026-02-01', 1, 30, 500, 5 FROM DUAL UNION ALL
SELECT 2, 5, DATE '2026-02-02', 1, 10, 60, 6 FROM DUAL;
INSERT INTO ZELOR_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, SEQUENCIAL_TITULO_RECEBER, CODIGO_INDICE, VALOR)
VALUES (1, 5, 3, 100);
INSERT INTO ZELOR_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO,
  SEQUENCIAL_RECEBIMENTO_FATURA, VALOR, TAXA_CONVERSAO)
VALUES (1, 1, 1, 100, 5.1234);
UPDATE ZELOR_RH.FUNCIONARIO SET ALTERAR_TITULO = 1;
)", "cambio");
  lista_->B_PesquisaClick(nullptr);
  ui::testing::Session s;
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    // 100 at 5,1234 through the contract; 60 at 6 without one.
    ASSERT_EQ(e.Q_Resumo->RecordCount(), 1);
    // The contract's movement of 100 at 5.1234 gives 512.34 and replaces the 500 stored in the
    // first receipt. The second receipt has no contract and counts with its own 60, so the total
    // is 572.34.
    EXPECT_NEAR(e.Q_Resumo->FieldByName("VALOR_LIQUIDO_N").AsFloat(), 512.34 + 60, 1e-9);
    // The first receipt counts as 100, which is both the contract's amount and its 500 at the rate
    // 5. The second is 60 at the rate 6, which is 10.
    EXPECT_NEAR(e.Q_Resumo->FieldByName("VALOR_LIQUIDO_DOLAR").AsFloat(), 100 + 10, 1e-9);
    e.Q_Cotacao->Close();
    e.Q_Cotacao->Open();
    // The first receipt also carries a rate of its own, 5. Reading 5.1234 here shows that the
    // contract's rate takes precedence over it.
    EXPECT_NEAR(e.Q_Cotacao->FieldByName("VALOR_CAMBIO").AsFloat(), 5.1234, 1e-9);
    EXPECT_NEAR(e.Q_Cotacao->FieldByName("VALOR_LIQUIDADO_CONVERSAO").AsFloat(), 512.34, 1e-9);

    TQuery& t = Titulos();
    t.Edit();
    EXPECT_TRUE(e.TabSheet7->TabVisible());
    t.FieldByName("CODIGO_INDICE_LUCRO_PERDA").SetAsFloat(3);
    e.DBLookupComboBox_IndiceLucroPerdaExit(e.DBLookupComboBox_IndiceLucroPerda);
    // The gross values of the receipts, 30 and 10, reduce the 100 of the title, not the net values
    // 500 and 60. The rate is the 5.5 quoted for the due date; today's 5.3 would give 318 instead
    // of 330.
    EXPECT_NEAR(t.FieldByName("VALOR_LUCRO_PERDA").AsFloat(), (100 - 30 - 10) * 5.5, 1e-9);  // open 60 at 5,5
    // Leaving the exchange-closing rate is leaving the discount: an empty discount becomes 0.
    t.FieldByName("DESCONTO").Clear();
    // The handler is reached through the event of the control and not by its name, so the test
    // also covers which handler the field is wired to.
    e.DBEdit_ValorFechamentoCambio->OnExit(e.DBEdit_ValorFechamentoCambio);
    EXPECT_EQ(t.FieldByName("DESCONTO").AsString(), "0");
    EXPECT_TRUE(e.DBEdit_NotaSaida->ReadOnly());

    ui::testing::ChooseTab(e.PageControl1, e.TabSheet2);
    EXPECT_DOUBLE_EQ(e.Q_Baixa->FieldByName("VALOR_LIQUIDO").AsFloat(), 500);
    // Before the click the receipt of 500 stands first. Sorting by the net value in ascending
    // order brings the 60 to the top, and the record count below shows that sorting loses no row.
    ui::testing::ClickTitle(e.DBGrid1, 15);  // "Valor Líquido"
    e.Q_Baixa->First();
    EXPECT_DOUBLE_EQ(e.Q_Baixa->FieldByName("VALOR_LIQUIDO").AsFloat(), 60);
    EXPECT_EQ(e.Q_Baixa->RecordCount(), 2);
  });
  // A title not stored yet gets no profit-and-loss value.
  s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
    TQuery& t = Titulos();
    t.FieldByName("CODIGO_INDICE_LUCRO_PERDA").SetAsFloat(3);
    e.DBLookupComboBox_IndiceLucroPerdaExit(e.DBLookupComboBox_IndiceLucroPerda);
    // The same index gave a value for title 5. Here the row is still being inserted, so the field
    // must stay empty and not show a calculated amount or a zero.
    EXPECT_TRUE(t.FieldByName("VALOR_LUCRO_PERDA").IsNull());
    // New titles do not go through Abre, so the driver drops the unsaved row itself before it
    // closes the editor.
    t.Cancel();
    t.CancelUpdates();
    e.Close();
  });
  lista_->B_NovoClick(nullptr);
  s.Verify();
}

// The negotiation tab shows the bordero a title went in, with its bank,
// account, portfolio and amounts (an empty amount as 0).
TEST_F(TituloReceberDetalhe, NegotiationTabShowsTheBordero) {
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.CARTEIRA (ID_CARTEIRA, CODIGO_CARTEIRA, DESCRICAO) VALUES (1, 17, 'Simples');
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, CODIGO_CARTEIRA) VALUES (5, 'Boleto', 17);
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Demo');
INSERT INTO ZELOR_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_AGENCIA, CODIGO_BANCO, NOME) VALUES (1, 1520, 341, 'Centro');
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA)
VALUES (1, '40113', 'Cobrança', 'S', 1, 1);
INSERT INTO ZELOR_FIN.PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO) VALUES (3, 'Desconto de duplicatas');
INSERT INTO ZELOR_FIN.BORDERO (SEQUENCIAL_BORDERO, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, ID_PRODUTO_FINANCEIRO, DATA, TAXA,
  VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 341, 1, 3, DATE '2026-03-02', 1.85, 100, 96.5);
UPDATE ZELOR_FIN.TITULO_RECEBER SET SEQUENCIAL_BORDERO = 1, ID_ESPECIE_COBRANCA = 5 WHERE SEQUENCIAL_TITULO_RECEBER = 4;
)", "bordero");
  // The list was loaded before the script linked title 4 to the bordero, so it is read again for
  // the link to be in the row the editor opens.
  lista_->B_PesquisaClick(nullptr);
  ui::testing::Session s;
  Abre(s, 4, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    ASSERT_TRUE(e.TabSheet4->TabVisible());
    TQuery& b = *e.Q_Bordero;
    std::string linha;
    for (const char* c : {"NOME_BANCO", "CONTA_CORRENTE", "PRODUTO_FINANCEIRO", "CARTEIRA", "QTD_TITULOS", "TAXA", "RECOMPRA",
                          "VALOR_LIQUIDO"})
      linha += b.FieldByName(c).DisplayText() + "|";
    // The portfolio 17 is reached through the collection species 5 of the title, and the title
    // count is 1 because title 4 is alone in the bordero. No repurchase amount was inserted, so it
    // shows as 0,00. The amounts use a decimal comma: 1.85 becomes 1,85 and 96.5 becomes 96,50.
    EXPECT_EQ(linha, "341 Banco Demo|Agência: 1520 Cobrança|3 - Desconto de duplicatas|17 Simples|1|1,85|0,00|96,50|");
    EXPECT_TRUE(e.rbBanco->Checked());
    EXPECT_FALSE(e.rbFactoring->Checked());
  });
  s.Verify();
}

TEST_F(TituloReceberDetalhe, InstructionRules) {
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, ATUALIZA_TITULO, CAMPO_MODIFICACAO)
SELECT 1, 'Prorrogar vencimento', 1, 'V' FROM DUAL UNION ALL
SELECT 2, 'Protestar', 0, NULL FROM DUAL UNION ALL
SELECT 3, 'Trocar espécie', 0, 'I' FROM DUAL UNION ALL
SELECT 4, 'Conceder desconto', 0, 'T' FROM DUAL;
INSERT INTO ZELOR_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA,
  DATA, DATA_CRIACAO, NUMERO_REMESSA)
SELECT 1, 5, 1, DATE '2026-01-01', DATE '2026-01-01', NULL FROM DUAL UNION ALL
SELECT 2, 5, 1, DATE '2026-01-02', DATE '2026-01-02', NULL FROM DUAL UNION ALL
SELECT 3, 5, 2, DATE '2026-01-03', DATE '2026-01-03', 77 FROM DUAL UNION ALL
SELECT 4, 5, 4, DATE '2026-01-04', DATE '2026-01-04', NULL FROM DUAL;
)", "instrucoes");
  ui::testing::Session s;
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    TQuery& i = *e.Q_Instrucao;
    ASSERT_EQ(i.RecordCount(), 4);
    ui::testing::ChooseTab(e.PageControl1, e.TabSheet5);
    // An instruction of the discount field locks the discount.
    EXPECT_FALSE(e.DBEdit_Desconto->Enabled());
    EXPECT_TRUE(e.DBEdit11->Enabled());
    // Sent in a remittance: not deletable.
    ASSERT_TRUE(i.Locate("SEQUENCIAL_INSTRUCAO_RECEBER", Variant(3)));
    EXPECT_FALSE(e.b_del_instrucao->Enabled());
    ASSERT_TRUE(i.Locate("SEQUENCIAL_INSTRUCAO_RECEBER", Variant(1)));
    EXPECT_TRUE(e.b_del_instrucao->Enabled());
    // Without the employee's right nothing is deleted.
    s.ExpectMessage(mtInformation, "Usuário não possui permissão para excluir a Instrução !", Buttons({mbOK}));
    Click(e.b_del_instrucao);
    // The right is granted while the editor stays open, and the next click already gets past the
    // refusal. The right must therefore be read at the click.
    Sql("UPDATE ZELOR_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 1");
    int dialogos = 0;
    // The hook stands in for the dialog and deletes from the query directly. The rules checked
    // next are thus those of the editor and its query, and the counter shows how often the editor
    // got as far as opening the dialog.
    e.AbreDialogoInstrucao = [&](TF_Titulo_Receber_Novo_Detalhe& ed, char modo) {
      ++dialogos;
      EXPECT_EQ(modo, 'E');
      ed.Q_Instrucao->Delete();
    };
    // Of two instructions that update the title, the older one stays.
    s.ExpectMessage(mtError,
                    "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem "
                    "ser excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a "
                    "ser excluída.",
                    Buttons({mbOK}));
    // This click does reach the hook and is counted. The refusal comes from the deletion itself,
    // which leaves all four rows in place.
    Click(e.b_del_instrucao);
    EXPECT_EQ(i.RecordCount(), 4);
    // Instruction 2 is the newest one that updates the title. Instructions 3 and 4 were created
    // later, but their kinds do not update it, so they do not stand in the way.
    ASSERT_TRUE(i.Locate("SEQUENCIAL_INSTRUCAO_RECEBER", Variant(2)));
    Click(e.b_del_instrucao);
    EXPECT_EQ(i.RecordCount(), 3);
    EXPECT_EQ(dialogos, 2);
    // A new instruction: the kind is required, and one that changes the
    // collection kind belongs to another screen.
    i.Insert();
    // The new row receives the key of the open title by itself; the test sets nothing before this
    // check.
    EXPECT_DOUBLE_EQ(i.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat(), 5);
    s.ExpectMessage(mtError, "É necessário informar uma instrução de cobrança! Por Favor verifique! .", Buttons({mbOK}));
    EXPECT_THROW(i.Post(), EAbort);
    i.FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetAsFloat(3);
    s.ExpectBox(".:: Atenção ::.", "", MB_ICONINFORMATION).TextMatches([](const std::string& m) {
      return m.rfind("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo", 0) == 0;
    });
    EXPECT_THROW(i.Post(), EAbort);
    // Both refused posts leave the row in insertion. Changing the kind to 2 is then enough for the
    // next Post to be accepted.
    EXPECT_EQ(i.State(), dsInsert);
    i.FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetAsFloat(2);
    i.FieldByName("OBSERVACAO").SetAsString("Protestar em 5 dias");
    i.Post();
    EXPECT_EQ(i.FieldByName("OBSERVACAO_MOSTRAR").AsString(), "Protestar em 5 dias");
    // The posted instruction is still waiting in the cache. It is dropped here, because Abre
    // cancels the updates of the titles query and not those of this one.
    i.CancelUpdates();
  });
  s.Verify();
}

// The tabs' buttons open the dialogs of their units; a saved instruction
// reads the title again, and the instalments come back as the list's row.
TEST_F(TituloReceberDetalhe, ButtonsOpenTheirDialogs) {
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, VISIVEL_TITULO_RECEBER)
VALUES (2, 'Protestar', '0', 1);
UPDATE ZELOR_FIN.TITULO_RECEBER SET DATA_VENCIMENTO_ORIGINAL = DATE '2030-01-10' WHERE SEQUENCIAL_TITULO_RECEBER = 5;
)", "dialogos");
  lista_->B_PesquisaClick(nullptr);
  namespace t = ui::testing;
  t::Session s;
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    t::ChooseTab(e.PageControl1, e.TabSheet5);
    // A dialog opened from the editor is announced inside the editor's own driver, as it runs on
    // top of the editor and must be closed before the click on the button returns.
    s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe_Instrucao>([&](TF_Titulo_Receber_Novo_Detalhe_Instrucao& d) {
      EXPECT_EQ(e.Q_Instrucao->State(), dsInsert);
      // The title is changed in the table while the dialog is open, as another user might do. The
      // value can appear in the editor only if the title is read again after the instruction is
      // saved.
      Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET OBSERVACAO = 'gravado por outro' WHERE SEQUENCIAL_TITULO_RECEBER = 5");
      t::EnterText(d.DBEdit_Codigo, "2");
      // Going into the memo takes the focus off the code field, as it would for a user, so the
      // code is complete before the instruction is saved.
      t::ClickInto(d.DBMemo_Observacao);
      e.Q_Instrucao->FieldByName("OBSERVACAO").SetAsString("Protestar em 5 dias");
      t::Click(d.B_Grava);
      // The dialog may already have closed itself on the save. It is closed here just when it is
      // still on screen, so the driver always leaves it closed.
      if (d.Visible()) d.Close();
    });
    t::Click(e.b_add_instrucao);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 5"), 1);
    EXPECT_EQ(Titulos().FieldByName("OBSERVACAO").AsString(), "gravado por outro");
    ASSERT_FALSE(e.Q_Instrucao->IsEmpty());
    s.ExpectModal<TF_Titulo_Receber_Novo_Observacao_Instrucao>([&](TF_Titulo_Receber_Novo_Observacao_Instrucao& v) {
      EXPECT_TRUE(v.DBMemo1->ReadOnly());
      t::Click(v.B_OK);
    });
    t::DblClick(e.DBGrid2);
    Sql("UPDATE ZELOR_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 1");
    // No hook is set in this test, so the deletion takes the full path through the dialog and asks
    // the user for confirmation.
    s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    t::Click(e.b_del_instrucao);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 5"), 0);

    t::ChooseTab(e.PageControl1, e.TabSheet6);
    s.ExpectModal<TF_Acompanhamento_Titulo_Receber>([&](TF_Acompanhamento_Titulo_Receber& c) {
      EXPECT_EQ(e.Q_Comentario->State(), dsInsert);
      e.Q_Comentario->FieldByName("COMENTARIO").SetAsString("Cliente promete pagar sexta");
      t::Click(c.B_Grava);
      if (c.Visible()) c.Close();
    });
    t::Click(e.b_add_adiciona);
    EXPECT_EQ(Texto("SELECT MAX(COMENTARIO) FROM ZELOR_FIN.COMENTARIO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 5"),
              "Cliente promete pagar sexta");

    s.ExpectModal<TF_GerarParcelasContasReceber>([&](TF_GerarParcelasContasReceber& p) {
      // The start date offered is the original due date set by the script. The current due date of
      // the title is thirty days from today, so the two cannot be mixed up unnoticed.
      EXPECT_EQ(p.Label_Data_Inicial->Caption(), "10/01/2030");
      EXPECT_EQ(p.Edit_Parcelas->Text(), "1");
      EXPECT_EQ(p.RadioGroup_Prazo->ItemIndex(), 1);
      s.ExpectMessage(mtInformation, "Confirma a criação das parcelas?", Buttons({mbYes, mbNo})).Answer(mrYes);
      s.ExpectMessage(mtWarning, "Parcelas geradas com sucesso !", Buttons({mbOK}));
      t::Click(p.B_OK);
      t::Click(p.B_Sair);
    });
    // The button is on for a new title only; its handler is what opens the dialog.
    e.b_parcelaClick(e.b_parcela);
    // One instalment was generated from MAN-5. Its number goes on to MAN-6, and the list now
    // stands on that new title and no longer on the one that was opened.
    EXPECT_EQ(Titulos().FieldByName("NUMERO_TITULO").AsString(), "MAN-6");
    EXPECT_EQ(e.gerou_parcela, 1);
  });
  s.Verify();
}

// Comments: changed by their author only; deleted by the author or a listed
// collection user, as the sales parameters allow.
TEST_F(TituloReceberDetalhe, CommentRights) {
  // Comment 1 belongs to the connected user and is the newer one; comment 2 belongs to somebody
  // else. Both deletion parameters start at 0, so nobody may delete until a case allows it.
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO, USUARIO,
  DATA_OCORRENCIA)
SELECT 1, 5, 'Cliente promete pagar sexta', USER, DATE '2026-01-02' FROM DUAL UNION ALL
SELECT 2, 5, 'Ligação sem resposta', 'OUTRO', DATE '2026-01-01' FROM DUAL;
INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, BO_PERMITE_USUARIO_EXCLUIR, BO_PERMITE_OUTROS_EXCLUIR) VALUES (1, 0, 0);
)", "comentarios");
  const std::string recusaExclusao =
      "Não foi possível excluir o comentário. Por favor, verifique os parametros de \"Crédito e Cobrança\" nos "
      "Parâmetros de Vendas!";
  ui::testing::Session s;
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    std::string chamadas;
    // The hook notes the mode and the comment it was called for instead of opening the dialog. A
    // text such as A1 means change comment 1 and E2 means delete comment 2, while an empty text
    // means the editor refused before getting there.
    e.AbreDialogoComentario = [&](TF_Titulo_Receber_Novo_Detalhe& ed, char modo) {
      chamadas += modo + std::to_string(ed.Q_Comentario->FieldByName("ID_COMENTARIO_TITULO_RECEBER").AsInteger());
    };
    ui::testing::ChooseTab(e.PageControl1, e.TabSheet6);
    TQuery& c = *e.Q_Comentario;
    ASSERT_EQ(c.RecordCount(), 2);
    EXPECT_EQ(c.FieldByName("ID_COMENTARIO_TITULO_RECEBER").AsInteger(), 1);  // newest first
    Click(e.b_Mod_Comentario);
    EXPECT_EQ(chamadas, "A1");
    ASSERT_TRUE(c.Locate("ID_COMENTARIO_TITULO_RECEBER", Variant(2)));
    s.ExpectBox("Mensagem do Sistema",
                "Não foi possível alterar o comentário. Apenas o usuário de criação poderá altera-lo!", MB_ICONINFORMATION);
    Click(e.b_Mod_Comentario);
    // The numbers are the comment to delete, whether authors may delete, whether others may
    // delete, and whether the connected user is on the list of collection users.
    struct Caso {
      int comentario, autor, outros, listado;
      bool exclui;
    };
    // The author needs the first parameter, and that parameter does not reach other people's
    // comments, as the third row shows. For these the second parameter is not enough either: the
    // user must also be on the list, which is the one difference between the last two rows.
    for (const Caso& k : std::vector<Caso>{{1, 0, 0, 0, false}, {1, 1, 0, 0, true}, {2, 1, 0, 0, false},
                                           {2, 0, 1, 0, false}, {2, 0, 1, 1, true}}) {
      SCOPED_TRACE(k.comentario);
      Sql("UPDATE ZELOR_VEN.PARAMETROS SET BO_PERMITE_USUARIO_EXCLUIR = " + std::to_string(k.autor) +
          ", BO_PERMITE_OUTROS_EXCLUIR = " + std::to_string(k.outros));
      // The list is emptied before each case, so that a user listed for one row does not stay
      // listed for the next. The editor stays open all the while, so the parameters and the list
      // have to be read at each click.
      Sql("DELETE FROM ZELOR_VEN.PARAMETROS_USUARIO_COBRANCA");
      if (k.listado) Sql("INSERT INTO ZELOR_VEN.PARAMETROS_USUARIO_COBRANCA (CODIGO_EMPRESA, USUARIO) VALUES (1, USER)");
      ASSERT_TRUE(c.Locate("ID_COMENTARIO_TITULO_RECEBER", Variant(k.comentario)));
      chamadas.clear();
      // The box is announced for the refused cases alone. An allowed deletion is recognised by the
      // hook's note and shows no such box.
      if (!k.exclui) s.ExpectBox("Mensagem do Sistema", recusaExclusao, MB_ICONINFORMATION);
      Click(e.b_exclui_comentario);
      EXPECT_EQ(chamadas, k.exclui ? "E" + std::to_string(k.comentario) : "");
    }
  });
  s.Verify();
}

// The collection species' interest and fine wait for the value; the
// configured method says which is a percentage.
TEST_F(TituloReceberDetalhe, InterestAndFineOfTheCollectionSpeciesByMethod) {
  // The configuration must have a row before the updates below can take effect; an UPDATE on an
  // empty table changes nothing and reports no error.
  Sql("INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR) SELECT 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ZELOR.CONFIG_ZELOR)");
  struct Caso {
    const char* metodo;
    double mora, multa;
  };
  ui::testing::Session s;
  // With a value of 1000 and 2 for both, METODO_A takes the interest as a percentage, 2% of 1000 =
  // 20, and the fine as the amount 2. METODO_C does the opposite, so the two rows mirror each
  // other.
  for (const Caso& c : std::vector<Caso>{{"METODO_A", 20, 2}, {"METODO_C", 2, 20}}) {
    SCOPED_TRACE(c.metodo);
    Sql(std::string("UPDATE ZELOR.CONFIG_ZELOR SET CALCULO_MORA = '") + c.metodo + "', CALCULO_MULTA = '" + c.metodo + "'");
    s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
      TQuery& t = Titulos();
      // The two rates are set straight on the editor, as if a collection species had been chosen
      // before the value was known. Leaving the value field is what turns them into the title's
      // interest and fine.
      e.mora = 2;
      e.multa = 2;
      t.FieldByName("VALOR").SetAsFloat(1000);
      e.DBEdit_ValorExit(e.DBEdit_Valor);
      EXPECT_DOUBLE_EQ(t.FieldByName("MORA_DIARIA").AsFloat(), c.mora);
      EXPECT_DOUBLE_EQ(t.FieldByName("MULTA").AsFloat(), c.multa);
      EXPECT_TRUE(e.DBEdit_Mora->ReadOnly());
      t.Cancel();
      e.Close();
    });
    lista_->B_NovoClick(nullptr);
  }
  s.Verify();
}

// A title converted twice: the origins of both conversions, the destinations
// of the last one; and the credit-bureau notice it is in.
TEST_F(TituloReceberDetalhe, ConversionsOfTheTitle) {
  // Conversion 10 turned titles 4 and 3 into 5, and conversion 11 turned title 4 into 6 and 7. The
  // editor is opened on title 4, which is an origin in both.
  Sql("INSERT INTO ZELOR_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, "
      "SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) "
      "SELECT 1, 10, 4, 5 FROM DUAL UNION ALL SELECT 2, 10, 3, 5 FROM DUAL UNION ALL "
      "SELECT 3, 11, 4, 6 FROM DUAL UNION ALL SELECT 4, 11, 4, 7 FROM DUAL");
  Sql("INSERT INTO ZELOR_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, SEQUENCIAL_TITULO_GERADO, VALOR_BOLETO, NUMERO_TITULO) "
      "VALUES (1, 6, 200, 'SER-1')");
  Sql("INSERT INTO ZELOR_FIN.SERASA_PEFIN_ITEM_DOCUMENTO (ID_SERASA_PEFIN_ITEM, INDICADOR_TIPO_COMUNICADO, "
      "SEQUENCIAL_TITULO_RECEBER) SELECT 1, 'B', 4 FROM DUAL UNION ALL SELECT 1, 'B', 5 FROM DUAL");
  ui::testing::Session s;
  Abre(s, 4, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    ui::testing::ChooseTab(e.PageControl1, e.TabConversao);
    std::set<int> origens, destinos;
    for (e.Q_Origem->First(); !e.Q_Origem->Eof(); e.Q_Origem->Next()) origens.insert(e.Q_Origem->FieldByName("CHAVE").AsInteger());
    for (e.Q_Destino->First(); !e.Q_Destino->Eof(); e.Q_Destino->Next())
      destinos.insert(e.Q_Destino->FieldByName("CHAVE").AsInteger());
    // Title 4 is an origin in three of the four items. The keys are gathered in sets, so neither
    // the order of the rows nor a repeated title affects the comparison.
    EXPECT_EQ(origens, (std::set<int>{3, 4}));
    // Title 5 came out of the earlier conversion 10 and is not among the destinations; those of
    // conversion 11 are 6 and 7.
    EXPECT_EQ(destinos, (std::set<int>{6, 7}));
    // The credit-bureau notice this title is in: its titles and the slip it made.
    ui::testing::ChooseTab(e.PageControl1, e.TabSerasa);
    std::set<int> avisados;
    for (e.Q_OrigemSerasa->First(); !e.Q_OrigemSerasa->Eof(); e.Q_OrigemSerasa->Next())
      avisados.insert(e.Q_OrigemSerasa->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger());
    // Title 5 is listed as well, though the editor is on title 4: the query goes from the title to
    // its notice and from there to all the titles in it.
    EXPECT_EQ(avisados, (std::set<int>{4, 5}));
    EXPECT_EQ(e.Q_BoletoSerasa->RecordCount(), 1);
    EXPECT_TRUE(e.b_visualiza_boleto_serasa->Enabled());
  });
  s.Verify();
}

// F3 in the customer field opens the search; the chosen customer goes in and
// its exit runs.
TEST_F(TituloReceberDetalhe, CustomerLookupByF3) {
  ui::Create<TF_PesquisaGlobal>(nullptr, &F_PesquisaGlobal);
  // The search form has no owner, so it is deleted here, and the global pointer is cleared so that
  // it does not point to a deleted form. A destructor does this even when the test returns early.
  struct Libera {
    ~Libera() {
      delete F_PesquisaGlobal;
      F_PesquisaGlobal = nullptr;
    }
  } libera;
  Sql("UPDATE ZELOR_RH.FUNCIONARIO SET ALTERAR_TITULO = 1");
  // The customer is emptied first, so that the 10 found afterwards can come from nowhere but the
  // search.
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 4");
  lista_->B_PesquisaClick(nullptr);
  ui::testing::Session s;
  Abre(s, 4, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    s.ExpectModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
      ASSERT_TRUE(d.Query->Locate("Código", Variant(10)));
      Click(d.B_OK);
    });
    // The handler takes the key by reference and sets it to 0 once it has dealt with it. That
    // tells a handled F3, which ends at 0, from an ignored one, which keeps its value.
    uint16_t tecla = VK_F3;
    e.DBEdit2->OnKeyDown(e.DBEdit2, tecla, 0);
    EXPECT_EQ(tecla, 0);
    EXPECT_DOUBLE_EQ(Titulos().FieldByName("CODIGO_CLIENTE").AsFloat(), 10);
    EXPECT_EQ(Titulos().FieldByName("RAZAO_SOCIAL_CLIENTE").AsString(), "Açougue Central");
    EXPECT_EQ(e.Label_CNPJ->Caption(), "11222333000144");
    // A locked customer field: F3 does nothing.
    e.b_cliente->SetEnabled(false);
    tecla = VK_F3;
    e.DBEdit2->OnKeyDown(e.DBEdit2, tecla, 0);
    EXPECT_EQ(tecla, VK_F3);
  });
  s.Verify();
}

// Choosing "Previsões" for a new title empties the customer.
TEST_F(TituloReceberDetalhe, ChoosingForecastEmptiesTheCustomer) {
  ui::testing::Session s;
  s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
    TQuery& t = Titulos();
    t.FieldByName("CODIGO_CLIENTE").SetAsFloat(10);
    EXPECT_TRUE(e.DBRadioGroup1->ItemEnabled(1));
    EXPECT_FALSE(e.DBRadioGroup1->ItemEnabled(2));  // a new title is diverse or a forecast
    // Item 1 of the group stands for the forecast. Choosing it writes origin P and clears the
    // customer 10 set above in the same step, without a save.
    e.DBRadioGroup1->SetItemIndex(1);
    EXPECT_EQ(t.FieldByName("ORIGEM").AsString(), "P");
    EXPECT_TRUE(t.FieldByName("CODIGO_CLIENTE").IsNull());
    t.Cancel();
    e.Close();
  });
  lista_->B_NovoClick(nullptr);
  s.Verify();
}

// A new dollar title: converted at the day's quotation, or the previous
// day's while the day is quoted 0.
TEST_F(TituloReceberDetalhe, NewForeignTitleConvertedAtTheQuotation) {
  // Today has a quotation row, but its value is 0. A search for the latest row would stop at it,
  // so the expected 5.25 of the day before shows that a zero is not taken as a rate.
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR) SELECT 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ZELOR.CONFIG_ZELOR);
UPDATE ZELOR.CONFIG_ZELOR SET MOEDA_NACIONAL = 1;
INSERT INTO ZELOR_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO ZELOR_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE), 0);
INSERT INTO ZELOR_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE) - 1, 5.25);
)", "dolar");
  ui::testing::Session s;
  s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
    TQuery& t = Titulos();
    t.FieldByName("CODIGO_INDICE").SetAsFloat(2);
    t.FieldByName("VALOR").SetAsFloat(100);
    // The currency and the value are written straight to the row, so the exit handler is called to
    // bring in the quotation and show the foreign currency panel.
    e.DBEdit_ValorExit(e.DBEdit_Valor);
    EXPECT_DOUBLE_EQ(t.FieldByName("COTACAO_HOJE").AsFloat(), 5.25);
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_TOTAL_CONVERTIDO").AsFloat(), 100);
    EXPECT_TRUE(e.pMoedaEstrangeira->Visible());
    EXPECT_EQ(e.lbMoedaEstrangeira->Caption(), "US$");
    t.Cancel();
    e.Close();
  });
  lista_->B_NovoClick(nullptr);
  s.Verify();
}

// The refresh after an instruction reads the stored row again and writes
// nothing of the row in memory; the list's modify statement comes back.
TEST_F(TituloReceberDetalhe, ReloadReadsTheStoredRowAndWritesNothing) {
  ui::testing::Session s;
  Abre(s, 4, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    // The statement is noted before the reload and compared afterwards. If it came back changed,
    // the later saves of the list would run a different update.
    const std::string modifica = lista_->Upd_Titulo_Receber->ModifySQL.Text();
    TQuery& t = Titulos();
    t.FieldByName("NUMERO_TITULO").SetAsString("NA-MEMORIA");
    Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET VALOR = 77 WHERE SEQUENCIAL_TITULO_RECEBER = 4");
    // The row in memory holds a changed number, and the table holds a changed value. After the
    // reload both fields must show what is stored, 77 and CON-4, so the number typed is given up
    // and not written on the way.
    e.RecarregaTituloReceber(false);
    EXPECT_DOUBLE_EQ(t.FieldByName("CHAVE").AsFloat(), 4);
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR").AsFloat(), 77);
    EXPECT_EQ(t.FieldByName("NUMERO_TITULO").AsString(), "CON-4");
    EXPECT_EQ(Texto("SELECT NUMERO_TITULO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 4"), "CON-4");
    EXPECT_EQ(lista_->Upd_Titulo_Receber->ModifySQL.Text(), modifica);
  });
  s.Verify();
}

// A title made for a transport document is linked to it in its own save.
TEST_F(TituloReceberDetalhe, TransportDocumentLinkWrittenWithTheTitle) {
  // The list carries the transport document over to the editor, so both members have to be set
  // before the new title is opened.
  lista_->cte = true;
  lista_->id_cte = 55;
  ui::testing::Session s;
  double chave = 0;
  s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
    TQuery& t = Titulos();
    chave = t.FieldByName("CHAVE").AsFloat();
    t.FieldByName("NUMERO_TITULO").SetAsString("CTE-1");
    t.FieldByName("CODIGO_CLIENTE").SetAsFloat(10);
    t.FieldByName("CODIGO_EMPENHO").SetAsFloat(1);
    t.FieldByName("VALOR").SetAsFloat(90);
    t.FieldByName("DATA_VENCIMENTO").SetAsDateTime(EncodeDate(2030, 1, 8));
    Click(e.B_Grava);
  });
  lista_->B_NovoClick(nullptr);
  s.Verify();
  // The link is looked up by the key taken during the insertion, so it must point to this very
  // title. The single click on save has to write the title and its link.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIS.CTE_TITULO_RECEBER WHERE ID_CTE = 55 AND SEQUENCIAL_TITULO_RECEBER = " +
                   FloatToStr(chave)),
            1);
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'CTE-1'"), 1);
}

}  // namespace
