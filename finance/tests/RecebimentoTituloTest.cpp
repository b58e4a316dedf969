// The settlement of a customer's open titles during a goods return, driven
// as a user would through the return wizard's opener: staging, each kind's
// posting, the failure of any statement of a posting, and the undo.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "finance/U_RRelatorioNotaPromissoria.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Recebimento_Titulo_Banco.h"
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "finance/U_Recebimento_Titulo_Cheque.h"
#include "finance/U_Recebimento_Titulo_Cheque_Detalhe.h"
#include "finance/U_Recebimento_Titulo_Conversao.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "framework/C_DetailGridBase.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/tests/DataBase.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/testing/Testing.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

namespace {

namespace t = ui::testing;
using Tela = TF_Recebimento_Titulo;

// Every case works on the same small company: customer 10 with titles 1 to 4 and customer 20 with
// title 9. The helpers open the screen, choose a kind and mark titles, and the checks then read
// the tables directly through the session.
class RecebimentoTitulo : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    // The forms and their queries work through this adopted database, while the checks use the
    // session beneath it. Both are one connection, so a check also sees work that is not committed
    // yet.
    base_ = AdotaDataBase(db_.session.get());
    // Kinds 1 to 6 carry the six letters B, C, D, N, F and V. Kind 7 is reserved for another user,
    // and kind 8 has a letter the screen does not take. Account 1 is active and listed for kind 1,
    // account 2 is inactive, and account 3 is active but not listed. The row that links kind 1
    // with collection species 9 makes that pair forbidden.
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_HISTORICO_RECEBIMENTO, CODIGO_INDICE, CIDADE, UF)
VALUES (1, 'Frigorífico Matriz', 5, 1, 'Goiânia', 'GO');
INSERT INTO ZELOR_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'Real');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 900, 'Usuário', '1');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, CANCELAR_LIQUIDACAO)
VALUES (1, 900, 'Usuário', USER, '1');
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (10, 10, 'Açougue Boi Gordo', '10');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (20, 20, 'Mercado Sul', '20');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (10, 10, 'Açougue Boi Gordo');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (20, 20, 'Mercado Sul');
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DUP', 'Duplicata');
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (2, 'NPR', 'Nota Promissória');
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (3, 'CHQ', 'Cheque');
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (101, 1, '3101', 'Multas recebidas');
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (102, 1, '3102', 'Juros recebidos');
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (103, 1, '4101', 'Descontos concedidos');
INSERT INTO ZELOR_FIN.PARAMETROS (CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_CHEQUE, REC_ACRESCIMO1, REC_ACRESCIMO2, REC_DESCONTO1,
  REC_ACRESCIMO1_MULTA, REC_ACRESCIMO2_MORA, REC_DESCONTO1_DESCONTO_ATE, REC_DESCONTO1_ABATIMENTO,
  REC_ACRESCIMO1_PERMITE_VALOR, REC_ACRESCIMO2_PERMITE_VALOR, REC_DESCONTO1_PERMITE_VALOR, REC_DESCONTO2_PERMITE_VALOR,
  REC_ACRESCIMO1_PERMITE_CONTA, REC_ACRESCIMO2_PERMITE_CONTA, REC_DESCONTO1_PERMITE_CONTA, REC_DESCONTO2_PERMITE_CONTA)
VALUES (1, 3, 101, 102, 103, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Um');
INSERT INTO ZELOR_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_AGENCIA, CODIGO_BANCO, NOME) VALUES (1, 100, 1, 'Centro');
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA)
VALUES (1, '1234', 'Movimento', 'S', 1, 1);
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA)
VALUES (2, '5555', 'Encerrada', 'N', 1, 1);
INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA)
VALUES (3, '7777', 'Cobrança', 'S', 1, 1);
INSERT INTO ZELOR_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, TIPO) VALUES (3, 'C');
INSERT INTO ZELOR_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, PERMITE_ALTERAR_ESPECIE)
VALUES (5, 3, 'Recebimento de títulos', 0);
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO, SEQUENCIAL_CONTA_CORRENTE,
  PERMITE_ALTERAR_CONTA, CODIGO_HISTORICO_BANCARIO, PERMITE_ALTERAR_HISTORICO) VALUES (1, 'Banco', 1, 'B', 1, 1, 5, 1);
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO, SEQUENCIAL_CONTA_CORRENTE, PERMITE_ALTERAR_CONTA)
VALUES (2, 'Cheque pré', 1, 'C', 1, 0);
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (3, 'À vista', 1, 'D');
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (4, 'Cancelamento', 1, 'N');
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (5, 'Desconto em folha', 1, 'F');
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (6, 'Conversão', 1, 'V');
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (7, 'Restrita', 1, 'D');
INSERT INTO ZELOR_FIN.TIPO_BAIXA_USUARIO (CODIGO_TIPO_BAIXA, USUARIO) VALUES (7, 'OUTRO');
INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER, TIPO) VALUES (8, 'Compensação', 1, 'X');
INSERT INTO ZELOR_FIN.TIPO_BAIXA_CONTA_CORRENTE (CODIGO_TIPO_BAIXA, SEQUENCIAL_CONTA_CORRENTE) VALUES (1, 1);
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (9, 'Carteira');
INSERT INTO ZELOR_FIN.TIPO_BAIXA_ESPECIE_COBRANCA (ID_TIPO_BAIXA_ESPECIE_COBRANCA, CODIGO_TIPO_BAIXA, ID_ESPECIE_COBRANCA)
VALUES (1, 1, 9);
)", "fixture");
    // Customer 10: one due later, one 5 days overdue (fine 2,00, 0,10 a day),
    // one with 10% off until today, one of 400; customer 20: one of 150.
    Titulo(1, 10, "A-1", 100, "+ 10");
    // MULTA is an amount and MORA_DIARIA an amount for each day: 2 + 5 × 0.1 = 2.50, so this title
    // settles at 202.50 today.
    Titulo(2, 10, "A-2", 200, "- 5", "MULTA = 2, MORA_DIARIA = 0.1");
    // DESCONTO is a percentage: 10% of 300 is 30, which leaves 270. Today is the last day on which
    // it counts.
    Titulo(3, 10, "A-3", 300, "+ 10", "DESCONTO = 10, DATA_DESCONTO = TRUNC(SYSDATE)");
    Titulo(4, 10, "A-4", 400, "+ 20");
    Titulo(9, 20, "B-1", 150, "+ 10");
    // Runs after the titles because the UPDATE reaches only those already there. The sequence is
    // made again from 1000, so the keys of titles created by the screens cannot meet the fixed
    // keys 1 to 9.
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'R');
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO)
VALUES (50, 'Vendas de carne', 1, 1, 1);
UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = 50;
DROP SEQUENCE ZELOR_FIN.SQ_TITULO_RECEBER;
CREATE SEQUENCE ZELOR_FIN.SQ_TITULO_RECEBER START WITH 1000 INCREMENT BY 1;
)", "empenho");
    // Makes the fixture permanent, so a rollback inside a test takes back the work of that test
    // and not these rows.
    db_.session->Exec("commit");
    // The screens reach the search dialog through this global pointer, so it must exist before any
    // search button is used. TearDown deletes it and clears the pointer for the next case.
    ui::Create<TF_PesquisaGlobal>(nullptr, &F_PesquisaGlobal);
  }
  void TearDown() override {
    // A test that ended early may have left a failure armed; it is switched off before the
    // clean-up, which could otherwise run into it.
    db_.session->FailStatementFromNow(0);
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    // The adopted database goes after the form that may use it and before db_, which owns the
    // session.
    base_.reset();
  }
  // vencimento is appended to TRUNC(SYSDATE), so "- 5" means five days ago, and the tests do not
  // depend on the day they run. extra is a ready SET list for a second statement. Nothing is
  // committed here; a test that adds a title later commits it itself.
  void Titulo(int chave, int cliente, const char* numero, double valor, const char* vencimento, const char* extra = "") {
    db_.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                      "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, "
                      "VALOR, VALOR_RECEBIDO) VALUES (:K, :N, 1, 1, :C, 1, TRUNC(SYSDATE) - 30, TRUNC(SYSDATE) " +
                          std::string(vencimento) + ", :V, 0)",
                      {{"K", oracle::Value::Int(chave)},
                       {"N", oracle::Value::Str(numero)},
                       {"C", oracle::Value::Int(cliente)},
                       {"V", oracle::Value::Num(valor)}});
    if (*extra)
      db_.session->Exec(std::string("UPDATE ZELOR_FIN.TITULO_RECEBER SET ") + extra +
                            " WHERE SEQUENCIAL_TITULO_RECEBER = :K",
                        {{"K", oracle::Value::Int(chave)}});
  }
  // The database gives whole numbers and fractions in different members of the value, so both are
  // brought to double. Counts and whole amounts stay exact, which lets the tests compare them with
  // EXPECT_EQ.
  double Numero(const std::string& sql) {
    const oracle::Value v = db_.session->Scalar(sql);
    return v.kind == oracle::Value::Kind::Integer ? static_cast<double>(v.integer) : v.number;
  }
  // The screen as the goods-return wizard opens it, for the customer.
  void NaTela(int cliente, bool integral, const std::function<void(Tela&)>& faz) {
    // The handler is registered first because the screen is modal: the opener below returns only
    // after the handler has done its work and clicked "Sair".
    s_.ExpectModal<Tela>([&](Tela& f) {
      faz(f);
      t::Click(f.B_Sair);
    });
    BaixaTituloDevolucao(nullptr, cliente, integral);
    // Fails the test if an expected dialog did not come up, for instance when a button did
    // nothing.
    s_.Verify();
  }
  // Chooses the kind and marks the titles (list positions, 1-based).
  static void Escolhe(Tela& f, int tipo, const std::vector<int>& linhas = {}) {
    t::EnterText(f.Edit_Tipo_Baixa, std::to_string(tipo));
    // The kind is checked when its field loses the focus, so the click into the grid is what makes
    // it count. The marks are set after that.
    t::ClickInto(f.DBGrid1);
    // Without positions no row is marked, and the caller chooses the current title with Locate, as
    // the kinds for a single title need.
    if (!linhas.empty()) t::SelectRows(f.DBGrid1, linhas);
  }

  // Runs a posting with its k-th statement failing, for k = 1, 2, ... until
  // it goes through: after each failure nothing of it may be stored.
  void FalhaCadaComando(const std::function<void()>& posta, const std::function<bool()>& postou,
                        const std::function<void()>& confereNadaGravado) {
    // Ends as the number of the first attempt that met no failure, one more than the statements
    // the posting ran.
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE("falha no comando " + std::to_string(k));
      // The count starts at this call, so k = 1 hits the first statement of the posting and each
      // round moves the failure one statement further.
      db_.session->FailStatementFromNow(k);
      bool falhou = false;
      try {
        posta();
      } catch (const std::exception&) {
        // The exception is only noted. Whether the posting went through is decided by postou
        // below.
        falhou = true;
      }
      // Switched off before the checks, since they run statements of their own and would otherwise
      // be hit by the failure.
      db_.session->FailStatementFromNow(0);
      // The loop ends only here, once k is past the last statement and the posting has run to its
      // end.
      if (postou()) break;
      // A posting that neither went through nor threw would have lost the error silently. The
      // ASSERT leaves only this helper; the test goes on after the call.
      ASSERT_TRUE(falhou);
      confereNadaGravado();
    }
    // At least two statements must have failed in turn. A posting of fewer would say little about
    // doing everything or nothing.
    EXPECT_GT(k, 2);
  }

  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  // Declared last and so destroyed first, while the database the screens used is still there.
  t::Session s_;
};

TEST_F(RecebimentoTitulo, OpenerFixesTheReturnsCustomerAndListsItsOpenTitles) {
  NaTela(10, false, [&](Tela& f) {
    EXPECT_EQ(f.Label2->Caption(), "Açougue Boi Gordo");
    // Titles 1 to 4; title 9 belongs to customer 20 and must not show.
    EXPECT_EQ(f.Q_Titulo_Aberto->RecordCount(), 4);
    EXPECT_TRUE(f.b_detalhes->Enabled());
    // Comes from CANCELAR_LIQUIDACAO = '1' in the employee row of the connected user.
    EXPECT_EQ(f.permite_cancelar, 1);
    // The return has already fixed the customer, so the filters that could lead to other titles
    // are locked.
    for (TControl* c : std::initializer_list<TControl*>{f.DBLookupComboBox1, f.DBLookupComboBox3, f.DataBase, f.ComboBox1,
                                                        f.Edit2, f.Edit_Mes, f.b_cliente})
      EXPECT_FALSE(c->Enabled()) << c->Name();
  });
  // A click on a column title sorts the list by it.
  NaTela(10, false, [&](Tela& f) {
    t::ClickTitle(f.DBGrid1, 6);  // "Valor"
    std::vector<double> valores;
    for (f.Q_Titulo_Aberto->First(); !f.Q_Titulo_Aberto->Eof(); f.Q_Titulo_Aberto->Next())
      valores.push_back(f.Q_Titulo_Aberto->FieldByName("VALOR").AsFloat());
    // Either direction is accepted for the first click. What counts is that the second click
    // reverses it: the value that was last must then be first.
    EXPECT_TRUE(valores == std::vector<double>({100, 200, 300, 400}) || valores == std::vector<double>({400, 300, 200, 100}));
    t::ClickTitle(f.DBGrid1, 6);  // the other way round
    f.Q_Titulo_Aberto->First();
    EXPECT_EQ(f.Q_Titulo_Aberto->FieldByName("VALOR").AsFloat(), valores.back());
    EXPECT_EQ(f.Q_Titulo_Aberto->RecordCount(), 4);
  });
  // "&Detalhes": the title editor on the current title, nothing editable but "Sair".
  NaTela(10, false, [&](Tela& f) {
    // The editor opens on the title the list stands on, so the cursor is moved to title 3 and
    // "A-3" is expected.
    f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(3));
    s_.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& d) {
      EXPECT_EQ(d.DBEdit1->Text(), "A-3");
      EXPECT_FALSE(d.DBEdit1->Enabled());
      t::Click(d.B_Sair);
    });
    t::Click(f.b_detalhes);
  });
  // Created once, never dropped: a second screen finds the table and keeps its rows.
  db_.session->Exec("INSERT INTO work_recebimento (SEQUENCIAL_TITULO_RECEBER) VALUES (77)");
  // Customer 20 has one open title. The foreign row 77 in the work table must neither appear in
  // the list nor be removed.
  NaTela(20, false, [&](Tela& f) { EXPECT_EQ(f.Q_Titulo_Aberto->RecordCount(), 1); });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM work_recebimento WHERE SEQUENCIAL_TITULO_RECEBER = 77"), 1);
}

// "&Título a Receber" inside the return's transaction: the new title is
// saved into it and committed by nobody but the wizard's caller.
TEST_F(RecebimentoTitulo, WizardsNewTitleWaitsForTheReturnsTransaction) {
  // The rollback comes first. Its count of 0 is therefore proof that nothing was kept, and the
  // commit pass then starts without a DEV-1 and must find exactly one.
  for (bool confirma : {false, true}) {
    SCOPED_TRACE(confirma ? "commit" : "rollback");
    std::unique_ptr<TF_DevolucaoMercadoriaAssistente> assistente(
        ui::Create<TF_DevolucaoMercadoriaAssistente>(nullptr, &F_DevolucaoMercadoriaAssistente));
    // Stands for the caller's transaction around the whole return. The wizard's button has to work
    // inside it without ending it.
    base_->StartTransaction();
    s_.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
      // The editor must know that it runs within a return, because in this mode saving may not
      // commit.
      EXPECT_TRUE(ModoDevolucao());
      TQuery& t = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
      t.FieldByName("NUMERO_TITULO").SetAsString("DEV-1");
      t.FieldByName("CODIGO_CLIENTE").SetAsFloat(10);
      t.FieldByName("CODIGO_EMPENHO").SetAsFloat(50);
      t.FieldByName("VALOR").SetAsFloat(80);
      t.FieldByName("DATA_VENCIMENTO").SetAsDateTime(EncodeDate(2030, 1, 8));
      t::Click(e.B_Grava);
    });
    assistente->SpeedButton20Click(assistente.get());
    s_.Verify();
    // If the editor had committed, no transaction would be open here, and the rollback below could
    // no longer take the title back.
    ASSERT_TRUE(base_->InTransaction());
    if (confirma) base_->Commit();
    else base_->Rollback();
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'DEV-1'"), confirma ? 1 : 0);
  }
}

TEST_F(RecebimentoTitulo, KindFieldAcceptsOnlyTheSixLettersWithTheUsersRight) {
  // Three ways to refuse a kind: silently when the user may not use it or it does not exist, with
  // a message when its letter is not one of the six, and at the settlement button when a title's
  // species forbids it.
  NaTela(10, false, [&](Tela& f) {
    // No right (7) and unknown (99): silently refused.
    for (int codigo : {7, 99}) {
      t::EnterText(f.Edit_Tipo_Baixa, std::to_string(codigo));
      t::ClickInto(f.DBGrid1);
      EXPECT_FALSE(f.b_baixar->Enabled()) << codigo;
    }
    t::EnterText(f.Edit_Tipo_Baixa, "8");
    s_.ExpectMessage(mtInformation,
                     "Tipo de baixa inválida !\nSó serão permitidas os tipos de baixa 'Cheque Pré-Datado', 'Banco', "
                     "'Cancelamento', 'Desconto Folha', 'Conversão' e 'A Vista'.",
                     Buttons({mbOK}));
    // Leaving the field brings up the message, so it has to be expected before this click.
    t::ClickInto(f.DBGrid1);
    EXPECT_FALSE(f.b_baixar->Enabled());
    // A species that forbids the kind names its titles and stages nothing.
    db_.session->Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 9 WHERE SEQUENCIAL_TITULO_RECEBER IN (2, 4)");
    // Only A-2 and A-4 have the forbidden species. A-1 is marked as well, yet the message does not
    // name it, and none of the three is settled.
    Escolhe(f, 1, {1, 2, 4});
    s_.ExpectMessage(mtInformation,
                     "O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) título(s): A-2, A-4!",
                     Buttons({mbOK}));
    // No settlement dialog is expected here: the refusal must come before one opens.
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.MOVIMENTO_BANCARIO"), 0);
}

// F3 in a lookup field of the settlement screens runs its search button,
// and does nothing while the button is disabled; F9 runs a tab's query; a
// grid's menu runs the buttons beside it.
TEST_F(RecebimentoTitulo, KeysOfTheSettlementScreens) {
  auto escolhe = [&](const char* coluna, const Variant& valor) {
    // Captures by value because the handler runs later, at the key press. By then escolhe has
    // returned, and references to its parameters would point to nothing.
    s_.ExpectModal<TF_PesquisaGlobal>([=](TF_PesquisaGlobal& p) {
      ASSERT_TRUE(p.Query->Locate(coluna, valor));
      t::Click(p.B_OK);
    });
  };
  NaTela(10, false, [&](Tela& f) {
    escolhe("Código", Variant(1));
    // The key works on the field that has the focus, so the click decides which search F3 opens.
    t::ClickInto(f.Edit_Tipo_Baixa);
    t::Key(VK_F3);
    EXPECT_EQ(f.Label_Tipo_Baixa->Caption(), "Banco");
    t::ClickInto(f.DBGrid1);
    t::SelectRows(f.DBGrid1, {1});
    s_.ExpectModal<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& b) {
      // 99 is not a known history. The search replaces it with 5, and both the field and its label
      // must follow.
      t::EnterText(b.Edit_Historico, "99");
      escolhe("Código", Variant(5));
      t::Key(VK_F3);
      EXPECT_EQ(b.Edit_Historico->Text(), "5");
      EXPECT_EQ(b.Label_Historico->Caption(), "Recebimento de títulos");
      t::ClickInto(b.Edit_Especie);
      // No dialog is expected for this key. The history's row has PERMITE_ALTERAR_ESPECIE = 0,
      // which locks the species.
      t::Key(VK_F3);  // the history fixes the species: its search is disabled
      // The grid's menu: Enter changes the staged row, Ctrl+Delete asks to delete it.
      t::ClickInto(b.DBGrid1);
      s_.ExpectModal<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& e) { t::Click(e.B_Sair); });
      t::Key(VK_RETURN);
      // Answering no keeps the staged row, so the OK that follows still has a title to post.
      s_.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrNo);
      t::Key(VK_DELETE, ssCtrl);
      t::Click(b.B_OK);
    });
    t::Click(f.b_baixar);
    // F9 runs the query of the tab it is pressed in.
    t::ChooseTab(f.PageControl1, f.TabSheet2);
    // Both ends of the period are set to today, the day of the posting just made, so exactly that
    // one movement is found.
    f.DateEdit_Inicial->SetDate(DateOf(Now()));
    f.DateEdit_Final->SetDate(DateOf(Now()));
    t::ClickInto(f.DateEdit_Final);
    t::Key(VK_F9);
    EXPECT_EQ(f.Q_Baixa->RecordCount(), 1);
  });
  s_.Verify();
}

TEST_F(RecebimentoTitulo, StagingAddsFineAndInterestWhenOverdueAndTheDiscountUntilItsDate) {
  struct Caso {
    // One row for each way a title can stand today: overdue, within its discount, and neither.
    // acrescimo1 is the fine, acrescimo2 the interest and desconto1 the discount that staging must
    // put in the editor.
    int titulo;
    double bruto, acrescimo1, acrescimo2, desconto1;
    const char* contaCA1;  // kept only with an amount
  };
  // Title 2 brings the fine of 2 and five days at 0.1, and with them account 3101. Title 3 brings
  // 10% of 300. Title 1 is due later and has no discount, so its amounts stay zero and its account
  // empty.
  for (const Caso& c : std::vector<Caso>{{2, 200, 2, 0.5, 0, "3101"}, {3, 300, 0, 0, 30, ""}, {1, 100, 0, 0, 0, ""}}) {
    SCOPED_TRACE(c.titulo);
    NaTela(10, false, [&](Tela& f) {
      // No rows are marked: a cash settlement takes the title the list stands on, which the next
      // line sets.
      Escolhe(f, 3);
      f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(c.titulo));
      s_.ExpectModal<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& e) {
        TQuery* w = e.MainTable;
        EXPECT_DOUBLE_EQ(w->FieldByName("VALOR_BRUTO").AsFloat(), c.bruto);
        EXPECT_NEAR(w->FieldByName("ACRESCIMO1").AsFloat(), c.acrescimo1, 1e-9);
        EXPECT_NEAR(w->FieldByName("ACRESCIMO2").AsFloat(), c.acrescimo2, 1e-9);
        // The amounts come from a product or a percentage, so they are compared within a small
        // tolerance.
        EXPECT_NEAR(w->FieldByName("DESCONTO1").AsFloat(), c.desconto1, 1e-9);
        EXPECT_EQ(w->FieldByName("CONTA_CA1").AsString(), c.contaCA1);
        t::Click(e.B_Sair);
      });
      t::Click(f.b_baixar);
    });
  }
  // Leaving the editor posts nothing.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_FATURA"), 0);
}

// Cash, cancellation and payroll discount share one path: the editor shows the staged row, and
// saving it posts a receipt to RECEBIMENTO_FATURA with the chosen kind.
TEST_F(RecebimentoTitulo, SingleTitleKindsPostTheConfirmedRowAndAnIntegralReturnPostsZeros) {
  // Puts the tables back between two kinds, so that title 4 can be settled again. The receipts are
  // deleted directly, and the columns that the posting filled on the title are cleared with them;
  // otherwise the title would not be listed as open.
  auto desfaz = [&] {
    db_.session->Exec("DELETE FROM ZELOR_FIN.RECEBIMENTO_FATURA");
    db_.session->Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 0, DATA_BAIXA = NULL, CODIGO_TIPO_BAIXA = NULL, "
                      "USUARIO_BAIXA = NULL");
  };
  for (int tipo : {3, 4, 5}) {
    desfaz();
    NaTela(10, false, [&](Tela& f) {
      Escolhe(f, tipo);
      f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(4));
      // Saving without a change confirms the staged values, here 400 without any addition or
      // discount.
      s_.ExpectModal<TF_Recebimento_Titulo_Banco_Detalhe>(
          [&](TF_Recebimento_Titulo_Banco_Detalhe& e) { t::Click(e.B_Grava); });
      t::Click(f.b_baixar);
      // Settled: the title leaves the open list.
      EXPECT_FALSE(f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(4)));
    });
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 4 "
                     "AND VALOR_BRUTO = 400 AND VALOR_LIQUIDO = 400 AND CODIGO_TIPO_BAIXA = " +
                     std::to_string(tipo)),
              1)
        << tipo;
  }
  desfaz();
  // The second argument marks an integral return. Title 2 is taken on purpose: its fine of 2.00
  // and interest of 0.50 would appear in the receipt if the zeros were not applied.
  NaTela(10, true, [&](Tela& f) {
    Escolhe(f, 3);
    f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(2));  // overdue: fine and interest
    s_.ExpectModal<TF_Recebimento_Titulo_Banco_Detalhe>(
        [&](TF_Recebimento_Titulo_Banco_Detalhe& e) { t::Click(e.B_Grava); });
    t::Click(f.b_baixar);
  });
  // The accounts must be empty too, since an account is kept only with an amount.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 2 "
                   "AND VALOR_BRUTO = 0 AND VALOR_LIQUIDO = 0 AND ACRESCIMO1 = 0 AND DESCONTO1 = 0 "
                   "AND CONTA_ACRESCIMO1 IS NULL AND CONTA_ACRESCIMO2 IS NULL AND CONTA_DESCONTO1 IS NULL"),
            1);
}

// The editor keeps net = gross + additions − discounts. The radio group decides which of the two
// ends is typed and which is computed.
TEST_F(RecebimentoTitulo, ValuesEditorRecomputesTheDependentValueAndWantsAccountsForAmounts) {
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 3);
    f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(1));
    s_.ExpectModal<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& e) {
      TQuery* w = e.MainTable;
      // The user types the account's number, 3101, while the receipt stores its key, 101, as the
      // last query checks.
      t::EnterText(e.DBEdit_Conta_CA1, "3101");
      t::EnterText(e.DBEdit_Acrescimo1, "2,00");
      EXPECT_EQ(e.Label_CA1->Caption(), "Multas recebidas");
      t::EnterText(e.DBEdit_Acrescimo2, "0,50");
      s_.ExpectModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        ASSERT_TRUE(p.Query->Locate("Conta Contábil", Variant("3102")));
        t::Click(p.B_OK);
      });
      t::Click(e.b_conta_ca2);
      EXPECT_EQ(e.Label_CA2->Caption(), "Juros recebidos");
      t::EnterText(e.DBEdit_Conta_CD1, "4101");
      t::EnterText(e.DBEdit_Desconto1, "1,00");
      // Leaving the field completes the entry. The net value is then 100 + 2.00 + 0.50 − 1.00 =
      // 101.50.
      t::ClickInto(e.DBEdit_Bruto);
      EXPECT_NEAR(w->FieldByName("VALOR_LIQUIDO").AsFloat(), 101.50, 1e-9);
      // The other way round: the net value is typed and the gross one follows, 101.50 − 2.00 −
      // 0.50 + 1.00 = 100.
      t::ChooseItem(e.RadioGroup1, 1);
      t::EnterText(e.DBEdit_Liquido, "101,50");
      t::ClickInto(e.DBEdit_Acrescimo1);
      EXPECT_NEAR(w->FieldByName("VALOR_BRUTO").AsFloat(), 100, 1e-9);
      // An amount of a cent without its account is refused.
      t::EnterText(e.DBEdit_Desconto2, "0,01");
      s_.ExpectMessage(mtError, "Falta Conta Desconto 2 !", Buttons({mbOK}));
      t::Click(e.B_Grava);
      // With the amount back at zero no account is needed, and the same button now saves.
      // CONTA_DESCONTO2 stays null.
      t::EnterText(e.DBEdit_Desconto2, "0");
      t::Click(e.B_Grava);
    });
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 1 AND "
                   "VALOR_BRUTO = 100 AND ACRESCIMO1 = 2 AND CONTA_ACRESCIMO1 = 101 AND CONTA_DESCONTO2 IS NULL"),
            1);
}

// The dialog collects account, history and species for all marked titles and posts them as one
// movement, with a receipt for each title that points to it.
TEST_F(RecebimentoTitulo, BankSettlementPostsOneMovementForTheMarkedTitles) {
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 1, {1, 2, 4});
    s_.ExpectModal<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& b) {
      // Several titles give the document "DIVERSOS"; a single one gives its own number, as the
      // next test shows.
      EXPECT_EQ(b.Edit_Documento->Text(), "DIVERSOS");
      // Account, history and species are preset: the kind names account 1 and history 5, and that
      // history names species 3.
      EXPECT_EQ(b.Edit_Conta->Text(), "1234");
      EXPECT_EQ(b.Edit_Especie->Text(), "3");
      EXPECT_EQ(b.Label_Historico->Caption(), "Recebimento de títulos");
      // The label is compared with the sum of the staged rows, so the check holds whatever
      // additions or discounts staging has put in.
      EXPECT_EQ(b.Label_Total->Caption(),
                FormatFloat("#,###,###,##0.00", finance::SomaCampo(*f.Q_Recebimento_Titulo, "VALOR_LIQUIDO")));
      t::Click(b.B_OK);
    });
    t::Click(f.b_baixar);
    // Titles 1, 2 and 4 are settled, so only title 3 is left in the open list.
    EXPECT_EQ(f.Q_Titulo_Aberto->RecordCount(), 1);
  });
  // Ties the movement to its receipts: its value must equal the sum of the net values of exactly
  // those receipts that carry its key.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.MOVIMENTO_BANCARIO M WHERE M.DOCUMENTO = 'DIVERSOS' AND M.ORIGEM = 'R' "
                   "AND M.SEQUENCIAL_CONTA_CORRENTE = 1 AND M.CODIGO_HISTORICO = 5 AND M.CODIGO_EMPRESA = 1 "
                   "AND M.VALOR = (SELECT SUM(R.VALOR_LIQUIDO) FROM ZELOR_FIN.RECEBIMENTO_TITULO R "
                   "WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO)"),
            1);
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER IN (1, 2, 4)"), 3);
}

TEST_F(RecebimentoTitulo, BankDialogRefusesOtherAccountsAndMissingData) {
  // Nothing is posted in this test: each wrong entry is either sent back to its field or stopped
  // at OK, and the dialog is cancelled at the end.
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 1, {1});
    s_.ExpectModal<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& b) {
      EXPECT_EQ(b.Edit_Documento->Text(), "A-1");
      // Inactive, and one the kind may not use.
      for (const char* conta : {"5555", "7777"}) {
        t::EnterText(b.Edit_Conta, conta);
        // The check runs on leaving the field, so the message is expected before the click. The
        // focus then returns to the account, and the user cannot go on with a wrong one.
        s_.ExpectMessage(mtError, "Número de Conta Corrente Inválido !", Buttons({mbOK}));
        t::ClickInto(b.Edit_Documento);
        EXPECT_TRUE(b.Edit_Conta->Focused());
      }
      t::EnterText(b.Edit_Conta, "1234");
      t::EnterText(b.Edit_Historico, "99");
      t::ClickInto(b.Edit_Documento);
      // An unknown history leaves the species empty, and this is the missing piece that OK then
      // complains about.
      EXPECT_EQ(b.Edit_Especie->Text(), "");
      s_.ExpectMessage(mtError, "Falta Dados !", Buttons({mbOK}));
      t::Click(b.B_OK);
      // The history's search puts the code back, with its species.
      s_.ExpectModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        // Only one history exists, so the search already stands on it and OK can be clicked
        // without a Locate.
        EXPECT_EQ(p.Query->RecordCount(), 1);
        t::Click(p.B_OK);
      });
      t::Click(b.b_historico);
      EXPECT_EQ(b.Edit_Historico->Text(), "5");
      EXPECT_EQ(b.Edit_Especie->Text(), "3");
      t::Click(b.B_Cancela);
    });
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.MOVIMENTO_BANCARIO"), 0);
}

TEST_F(RecebimentoTitulo, AFailingStatementLeavesNothingOfABankPostingAndTheNextOkPostsOnce) {
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 1, {1, 2});
    s_.ExpectModal<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& b) {
      // Calls the button's handler directly, so its exception reaches the helper. The dialog
      // counts as posted when it has closed with mrOk.
      FalhaCadaComando([&] { b.B_OKClick(b.B_OK); }, [&] { return b.ModalResult() == mrOk; },
                       [&] {
                         EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.MOVIMENTO_BANCARIO"), 0);
                         EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO"), 0);
                         // The two staged rows have to survive a failure with their movement
                         // number, or the next OK would have nothing to post.
                         EXPECT_EQ(Numero("SELECT COUNT(*) FROM work_recebimento WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 1"), 2);
                         EXPECT_EQ(b.Edit_Conta->Text(), "1234");
                       });
    });
    t::Click(f.b_baixar);
  });
  // One movement and two receipts after all the failed attempts: none of them left a part behind,
  // and the last did not post twice.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.MOVIMENTO_BANCARIO"), 1);
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO"), 2);
}

TEST_F(RecebimentoTitulo, SettledMovementsListAndUndoOneTitleOrTheWholeMovement) {
  // Opens the screen anew for each settlement, so the list positions count the titles still open
  // at that moment.
  auto banco = [&](std::vector<int> linhas) {
    NaTela(10, false, [&](Tela& f) {
      Escolhe(f, 1, linhas);
      s_.ExpectModal<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& b) { t::Click(b.B_OK); });
      t::Click(f.b_baixar);
    });
  };
  banco({1, 2, 3});  // titles 1, 2, 3 in one movement
  banco({1});        // title 4 in another; nothing of customer 10 is left open ...
  Titulo(5, 10, "A-5", 50, "+ 30");  // ... but this one, whose local company the list runs for
  db_.session->Exec("commit");
  // Remembered to show that undoing a title of one movement does not change the value of the
  // other.
  const double outro = Numero("SELECT VALOR FROM ZELOR_FIN.MOVIMENTO_BANCARIO WHERE DOCUMENTO = 'A-4'");
  NaTela(10, false, [&](Tela& f) {
    t::ChooseTab(f.PageControl1, f.TabSheet2);
    // Both movements were made today, so a period of one day finds exactly these two.
    f.DateEdit_Inicial->SetDate(DateOf(Now()));
    f.DateEdit_Final->SetDate(DateOf(Now()));
    t::Click(f.b_executa_baixa);
    ASSERT_EQ(f.Q_Baixa->RecordCount(), 2);
    ASSERT_TRUE(f.Q_Baixa->Locate("DOCUMENTO", Variant("DIVERSOS")));
    // This handler fills the list of the movement's titles. Calling it makes that list follow the
    // row just found, before the details are counted or a title is cancelled.
    f.Q_BaixaAfterScroll(*f.Q_Baixa);
    EXPECT_EQ(f.Q_Detalhe->RecordCount(), 3);
    EXPECT_TRUE(f.b_cancelar_titulo->Enabled());
    // One of three: the movement keeps the other two's net value, the other movement its own.
    f.Q_Detalhe->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(1));
    t::Click(f.b_cancelar_titulo);
    EXPECT_EQ(f.Q_Detalhe->RecordCount(), 2);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.MOVIMENTO_BANCARIO M WHERE M.DOCUMENTO = 'DIVERSOS' AND M.VALOR = "
                     "(SELECT SUM(VALOR_LIQUIDO) FROM ZELOR_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER IN (2, 3))"),
              1);
    EXPECT_EQ(Numero("SELECT VALOR FROM ZELOR_FIN.MOVIMENTO_BANCARIO WHERE DOCUMENTO = 'A-4'"), outro);
    // The cancelled title is open again at once, without a new query by the user.
    EXPECT_TRUE(f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(1)));
    // The last title of a movement takes the movement with it.
    ASSERT_TRUE(f.Q_Baixa->Locate("DOCUMENTO", Variant("A-4")));
    f.Q_BaixaAfterScroll(*f.Q_Baixa);
    t::Click(f.b_cancelar_titulo);
    // A-4 was the only title of its movement, so no movement without titles may stay behind.
    EXPECT_EQ(f.Q_Baixa->RecordCount(), 1);
    // The whole movement, after the question.
    s_.ExpectMessage(mtConfirmation, "Deseja Realmente Cancelar a Baixa ?", Buttons({mbYes, mbNo})).Answer(mrYes);
    t::Click(f.b_cancelar_movimento);
    EXPECT_TRUE(f.Q_Baixa->IsEmpty());
    // Titles 1 to 4 are open again, together with A-5, which was never settled.
    EXPECT_EQ(f.Q_Titulo_Aberto->RecordCount(), 5);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.MOVIMENTO_BANCARIO"), 0);
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO"), 0);
}

namespace {
// A cheque typed into the editor and saved.
void DigitaCheque(TF_Recebimento_Titulo_Cheque_Detalhe& e, const char* numero, const char* valor) {
  // Bank 1 and agency 100 together lead to the agency row with key 1, which the cheque stores. The
  // fields are filled in that order, the bank first.
  t::EnterText(e.DBEdit_Banco, "1");
  t::EnterText(e.DBEdit_Agencia, "100");
  t::EnterText(e.DBEdit_Conta, "1234");
  t::EnterText(e.DBEdit_Cheque, numero);
  // A null valor leaves the amount the editor has preset.
  if (valor) t::EnterText(e.DBEdit_Valor, valor);
  // The cheque falls due 30 days from today, the date the stored rows are later compared with.
  t::EnterText(e.DBEdit_Vencimento_Original, FormatDateTime("dd/mm/yyyy", DateOf(Now()) + 30));
  // Leaves the date field before saving, so the entry is complete when the button is clicked.
  t::ClickInto(e.DBEdit_Portador);
  t::Click(e.B_Grava);
}
// The new title's due date, typed as its original one.
void Vence(TF_Recebimento_Titulo_Conversao_Detalhe& e) {
  t::EnterText(e.DBEdit_Vencimento_Original, FormatDateTime("dd/mm/yyyy", DateOf(Now()) + 60));
  t::ClickInto(e.DBEdit_Valor);
  // The actual due date is locked; it follows from the original date typed above.
  EXPECT_FALSE(e.DBEdit_Vencimento->Enabled());
}
}  // namespace

TEST_F(RecebimentoTitulo, ChequesOneTitleWithThreeChequesOrThreeTitlesWithOne) {
  // Title 4 (400,00) with three cheques; the first is preset to the whole value.
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 2, {4});
    s_.ExpectModal<TF_Recebimento_Titulo_Cheque>([&](TF_Recebimento_Titulo_Cheque& c) {
      s_.ExpectModal<TF_Recebimento_Titulo_Cheque_Detalhe>([&](TF_Recebimento_Titulo_Cheque_Detalhe& e) {
        // The first cheque is offered the whole value of the title. The test lowers it to 100 to
        // make room for two more.
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("VALOR").AsFloat(), 400);
        DigitaCheque(e, "101", "100,00");
      });
      t::Click(c.B_Adiciona);
      for (const char* numero : {"102", "103"}) {
        s_.ExpectModal<TF_Recebimento_Titulo_Cheque_Detalhe>([&](TF_Recebimento_Titulo_Cheque_Detalhe& e) {
          // From the second cheque on nothing is preset, so the user has to type the amount.
          EXPECT_TRUE(e.MainTable->FieldByName("VALOR").IsNull());
          DigitaCheque(e, numero, "150,00");
        });
        t::Click(c.B_Adiciona);
      }
      // 100 + 150 + 150 equals the title's 400, and only with equal totals does OK post.
      EXPECT_EQ(c.Label_Total_Cheques->Caption(), "400,00");
      t::Click(c.B_OK);
    });
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE WHERE SEQUENCIAL_TITULO_RECEBER = 4"), 1);
  // One settlement row for the title, but one link for each cheque that pays it.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE"), 3);
  // The customer and the cheque species 3 are not typed: they come from the title and from the
  // company's parameters.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CHEQUE_PRE WHERE SEQUENCIAL_AGENCIA = 1 AND SEQUENCIAL_ESPECIE_TITULO = 3 "
                   "AND CODIGO_CLIENTE = 10 AND NUMERO_COBRANCA = 0 AND VENCIMENTO = TRUNC(SYSDATE) + 30"),
            3);
  // Titles 1 and 3 with one cheque of their total: no second cheque.
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 2, {1, 2});
    s_.ExpectModal<TF_Recebimento_Titulo_Cheque>([&](TF_Recebimento_Titulo_Cheque& c) {
      s_.ExpectModal<TF_Recebimento_Titulo_Cheque_Detalhe>(
          [&](TF_Recebimento_Titulo_Cheque_Detalhe& e) { DigitaCheque(e, "201", nullptr); });
      t::Click(c.B_Adiciona);
      // Several titles can be paid by one cheque only, so the button is switched off once that
      // cheque is there.
      EXPECT_FALSE(c.B_Adiciona->Enabled());
      t::Click(c.B_OK);
    });
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE WHERE SEQUENCIAL_TITULO_RECEBER IN (1, 2)"), 2);
  // The one cheque is linked to both titles, which gives two rows in the join.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE L, ZELOR_FIN.CHEQUE_PRE C "
                   "WHERE C.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE AND C.NUMERO_CHEQUE = 201"),
            2);
}

TEST_F(RecebimentoTitulo, ChequeTotalsMustMatchToTheCentAndCancelTakesTheChequesBack) {
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 2, {1});
    s_.ExpectModal<TF_Recebimento_Titulo_Cheque>([&](TF_Recebimento_Titulo_Cheque& c) {
      s_.ExpectModal<TF_Recebimento_Titulo_Cheque_Detalhe>([&](TF_Recebimento_Titulo_Cheque_Detalhe& e) {
        // The search opens from inside the cheque editor, so its handler is registered here, just
        // before the button is clicked. There is one bank, and OK takes it.
        s_.ExpectModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) { t::Click(p.B_OK); });
        t::Click(e.b_banco);
        EXPECT_EQ(e.Label_Banco->Caption(), "Banco Um");
        // One cent short of the 100,00 of title 1: the smallest difference that must be refused.
        DigitaCheque(e, "301", "99,99");
      });
      t::Click(c.B_Adiciona);
      s_.ExpectMessage(mtWarning,
                       "Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !\nProcessamento Cancelado.",
                       Buttons({mbOK}));
      // The refusal leaves the dialog open, so the cheque could still be corrected.
      t::Click(c.B_OK);
      EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CHEQUE_PRE"), 1);  // stored as it was saved
      // The cheque is already in the table at this point. Closing the window must therefore delete
      // it, not merely drop the staged rows.
      t::CloseBox(&c);  // closing it any way cancels
    });
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CHEQUE_PRE"), 0);
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE"), 0);
}

TEST_F(RecebimentoTitulo, TypedReadLineMustHaveThirtyCharactersAndSplitsAsTheReadersPacket) {
  // This setting turns the cheque reader on; the bank field then becomes read-only and is filled
  // from the line.
  db_.session->Exec("INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, UTILIZA_LEITOR_CHEQUE) VALUES (1, 1)");
  db_.session->Exec("commit");
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 2, {1});
    s_.ExpectModal<TF_Recebimento_Titulo_Cheque>([&](TF_Recebimento_Titulo_Cheque& c) {
      s_.ExpectModal<TF_Recebimento_Titulo_Cheque_Detalhe>([&](TF_Recebimento_Titulo_Cheque_Detalhe& e) {
        EXPECT_TRUE(e.DBEdit_Banco->ReadOnly());
        // 29 and 31 characters, one on each side of the 30 that are accepted.
        for (const char* linha : {"12345678901234567890123456789", "1234567890123456789012345678901"}) {
          t::Click(e.B_CodigoBarra);
          t::EnterText(e.DBEdit_CodigoBarra, linha);
          s_.ExpectMessage(mtError, "Quantidade de caracteres inválida para o código de barras !", Buttons({mbOK}));
          t::ClickInto(e.DBEdit_Portador);
          // The focus comes back to the line, so the user can correct it at once.
          EXPECT_TRUE(e.DBEdit_CodigoBarra->Focused());
        }
        // Exactly 30 characters. The line begins with 001, and bank 1 must come out without the
        // leading zeros.
        t::EnterText(e.DBEdit_CodigoBarra, "001010012345678901234567123456");
        t::ClickInto(e.DBEdit_Portador);
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_BANCO").AsString(), "1");
        EXPECT_EQ(e.Label_Banco->Caption(), "Banco Um");
        // The line has changed the row, so leaving the editor asks whether to save. With the
        // answer no, no cheque is stored.
        s_.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
            .Answer(mrNo);
        t::Click(e.B_Sair);
      });
      t::Click(c.B_Adiciona);
      t::Click(c.B_Cancela);
    });
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CHEQUE_PRE"), 0);
}

// The marked titles are replaced by new ones of the same total. The new titles are staged one by
// one, and OK records the conversion with both sides in a single posting.
TEST_F(RecebimentoTitulo, ConversionOf1000Into400And600AndNotACentLess) {
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 6, {1, 2, 3, 4});
    s_.ExpectModal<TF_Recebimento_Titulo_Conversao>([&](TF_Recebimento_Titulo_Conversao& v) {
      EXPECT_EQ(v.Label_Cliente->Caption(), "10 - Açougue Boi Gordo");
      // 100 + 200 + 300 + 400. The fine and interest of title 2 and the discount of title 3 do not
      // enter a conversion.
      EXPECT_EQ(v.Label_Total->Caption(), "1.000,00");
      s_.ExpectModal<TF_Recebimento_Titulo_Conversao_Detalhe>([&](TF_Recebimento_Titulo_Conversao_Detalhe& e) {
        // The first new title is offered the whole total, with promissory note as its species.
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("VALOR").AsFloat(), 1000);
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_ESPECIE").AsString(), "NPR");
        Vence(e);
        t::EnterText(e.DBEdit_Banco, "1");
        // The species is changed once by typing and once through its search button. Both ways must
        // refresh the description, and the search ends on NPR, which the last query of this test
        // relies on.
        t::EnterText(e.DBEdit_Especie, "DUP");
        t::ClickInto(e.DBEdit_Valor);
        EXPECT_EQ(e.Label_Banco->Caption(), "Banco Um");
        EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_ESPECIE_TITULO").AsString(), "Duplicata");
        s_.ExpectModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
          ASSERT_TRUE(p.Query->Locate("Código", Variant("NPR")));
          t::Click(p.B_OK);
        });
        t::Click(e.codigos[2].botao);
        EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_ESPECIE_TITULO").AsString(), "Nota Promissória");
        t::EnterText(e.DBEdit_Valor, "400,00");
        t::Click(e.B_Grava);
      });
      t::Click(v.B_Adiciona);
      s_.ExpectModal<TF_Recebimento_Titulo_Conversao_Detalhe>([&](TF_Recebimento_Titulo_Conversao_Detalhe& e) {
        // The second title is offered what is still missing: 1000 − 400 = 600.
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("VALOR").AsFloat(), 600);
        Vence(e);
        // One cent less than needed, so that OK must refuse the total of 999,99.
        t::EnterText(e.DBEdit_Valor, "599,99");
        t::Click(e.B_Grava);
      });
      t::Click(v.B_Adiciona);
      s_.ExpectMessage(mtWarning,
                       "Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !\rProcessamento Cancelado.",
                       Buttons({mbOK}));
      t::Click(v.B_OK);
      s_.ExpectModal<TF_Recebimento_Titulo_Conversao_Detalhe>([&](TF_Recebimento_Titulo_Conversao_Detalhe& e) {
        t::EnterText(e.DBEdit_Valor, "600,00");
        t::Click(e.B_Grava);
      });
      // The list still stands on the title added last, and this is the one that gets its 600,00.
      t::Click(v.B_Modifica);
      // The refused OK has changed nothing, so the same dialog can go on. Each failing statement
      // must leave neither the conversion nor any of its items.
      FalhaCadaComando([&] { v.B_OKClick(v.B_OK); }, [&] { return v.ModalResult() == mrOk; },
                       [&] {
                         EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CONVERSAO_TITULO_RECEBER"), 0);
                         EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER"), 0);
                       });
    });
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CONVERSAO_TITULO_RECEBER WHERE CODIGO_CLIENTE = 10"), 1);
  // Four items, one for each title that was converted.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM IN (1, 2, 3, 4)"), 4);
  // The join adds a title's value once for each item that names it as the target. With values of
  // 400 and 600 the sum is 1000 only if each new title has exactly one such item.
  EXPECT_EQ(Numero("SELECT SUM(T.VALOR) FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I, ZELOR_FIN.TITULO_RECEBER T "
                   "WHERE T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO AND T.ORIGEM = 'D' "
                   "AND T.SEQUENCIAL_ESPECIE_TITULO = 2"),
            1000);
}

TEST_F(RecebimentoTitulo, ConversionNeedsOneCustomerAndItsCancelDeletesTheNewTitles) {
  db_.session->Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 20 WHERE SEQUENCIAL_TITULO_RECEBER = 4");
  db_.session->Exec("commit");
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 6, {1, 2});
    s_.ExpectModal<TF_Recebimento_Titulo_Conversao>([&](TF_Recebimento_Titulo_Conversao& v) {
      // Two new titles are saved and never confirmed with OK.
      for (int i = 0; i < 2; ++i) {
        s_.ExpectModal<TF_Recebimento_Titulo_Conversao_Detalhe>([&](TF_Recebimento_Titulo_Conversao_Detalhe& e) {
          Vence(e);
          t::Click(e.B_Grava);
        });
        t::Click(v.B_Adiciona);
      }
      // Both are already in the title table before any OK, marked with ORIGEM 'D'.
      EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE ORIGEM = 'D'"), 2);
      // Cancel has to delete them there; otherwise they would remain as open titles that nobody
      // agreed to.
      t::Click(v.B_Cancela);
    });
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE ORIGEM = 'D'"), 0);
  // Marked titles of two customers (one changed hands after the list was read).
  db_.session->Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 10 WHERE SEQUENCIAL_TITULO_RECEBER = 9");
  db_.session->Exec("commit");
  NaTela(10, false, [&](Tela& f) {
    // The screen has already read its list, so title 9 still shows under customer 10 while the
    // table says 20. The check must use the stored customer and not the one in the list.
    db_.session->Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 20 WHERE SEQUENCIAL_TITULO_RECEBER = 9");
    // Position 4 is now title 9: title 4 moved to customer 20 at the start of the test.
    Escolhe(f, 6, {1, 4});
    // The refusal comes from the settlement button, before the conversion dialog opens.
    s_.ExpectMessage(mtError, "ATENÇÃO: Os titulos devem ser do mesmo cliente !", Buttons({mbOK}));
    t::Click(f.b_baixar);
  });
}

TEST_F(RecebimentoTitulo, PromissoryNoteWritesDateAndValueInWordsOverTwoPaddedLines) {
  EXPECT_EQ(TF_RRelatorioNotaPromissoria::DataPorExtenso(EncodeDate(2025, 3, 1)),
            "um dia(s) do mês de março do ano de dois mil e vinte e cinco");
  EXPECT_EQ(TF_RRelatorioNotaPromissoria::ValorPorExtenso(1000), "mil reais");
  print::report::Font fonte;
  const std::string longo = TF_RRelatorioNotaPromissoria::ValorPorExtenso(987654.32);
  // The width of 100 is too small for the whole text, so it has to break into the second line.
  const auto [primeira, segunda] = TF_RRelatorioNotaPromissoria::DuasLinhas(fonte, 100, longo);
  std::string padding;
  // 80 pairs of a blank and a star. Both lines must end with at least this much filling, which
  // leaves no room to write anything after the words.
  for (int i = 0; i < 80; ++i) padding += " *";
  ASSERT_GT(primeira.size(), padding.size());
  EXPECT_EQ(primeira.substr(primeira.size() - padding.size()), padding);
  EXPECT_EQ(segunda.substr(segunda.size() - padding.size()), padding);
  // The words run on from the first line into the second, then the stars.
  const std::string juntas = primeira.substr(0, primeira.size() - padding.size()) + " " +
                             segunda.substr(0, segunda.size() - padding.size());
  std::string estrelas;
  // Longer than the stars that can be left in the joined text, so the comparison does not run out
  // of them.
  for (int i = 0; i < 300; ++i) estrelas += " *";
  // rfind with position 0 looks only at the start, so this asks whether the joined lines begin the
  // text followed by stars. A lost or doubled word at the break would fail here.
  EXPECT_EQ((longo + estrelas).rfind(juntas, 0), 0u) << juntas;
  EXPECT_NE(segunda.rfind(" *", 0), 0u) << segunda;  // words, not only stars
  // The note of a title with no settled titles behind it still prints the list's heading.
  LimpaClausulaIn(0);
  // The report takes its titles from this shared list of keys. The list is emptied first, so keys
  // left by earlier work cannot add other titles to the note.
  GravaClausulaIn(0, Variant(4));
  TF_RRelatorioNotaPromissoria nota(nullptr);
  nota.Q_Relatorio->Open();
  // Renders the report as text, which lets the test look for its wording without comparing a
  // layout.
  const std::string texto = print::report::RenderOutline(nota.Prepare());
  for (const char* esperado : {"Nota Promissória referente ao(s) Título(s) :", "Número Título", "Valor Liquidado",
                               "quatrocentos reais", "pagarei por esta única via de NOTA PROMISSÓRIA", "A-4"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado;
}

// A title's own settlement columns follow its receipts, so that the title
// list (which reads DATA_BAIXA and VALOR_RECEBIDO) shows it settled; a
// conversion settles its origin titles and is listed with the movements;
// each undo reopens exactly its titles.
TEST_F(RecebimentoTitulo, SettledTitlesCarryTheirSettlementAndUndosReopenThem) {
  // Puts the four settlement columns of a title into one text: date, amount received, kind and
  // user, with "-" for a null. An open title reads "-/0/-/-". The amount has a decimal comma and
  // no trailing zeros, so 202.50 reads "202,5".
  auto baixa = [&](int titulo) {
    return db_.session->Scalar("SELECT NVL(TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY'), '-') || '/' || TO_CHAR(VALOR_RECEBIDO) || "
                               "'/' || NVL(TO_CHAR(CODIGO_TIPO_BAIXA), '-') || '/' || NVL(USUARIO_BAIXA, '-') "
                               "FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + std::to_string(titulo))
        .text;
  };
  const std::string hoje = FormatDateTime("dd/mm/yyyy", DateOf(Now()));
  const std::string usuario = db_.session->User();
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 1, {1, 2});  // A-1 and A-2 (200,00 with fine 2,00 and interest 0,50)
    s_.ExpectModal<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& b) { t::Click(b.B_OK); });
    t::Click(f.b_baixar);
    // A-1 and A-2 have left the list, so position 2 is now A-4.
    Escolhe(f, 6, {2});  // A-4, 400,00, into one note
    s_.ExpectModal<TF_Recebimento_Titulo_Conversao>([&](TF_Recebimento_Titulo_Conversao& v) {
      s_.ExpectModal<TF_Recebimento_Titulo_Conversao_Detalhe>([&](TF_Recebimento_Titulo_Conversao_Detalhe& e) {
        Vence(e);
        t::Click(e.B_Grava);
      });
      t::Click(v.B_Adiciona);
      t::Click(v.B_OK);
    });
    t::Click(f.b_baixar);
    EXPECT_FALSE(f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(4)));
    // A-3 in cash, its 10% discount of the day taken.
    Escolhe(f, 3);
    // The cash kind takes the current title, so the cursor has to stand on A-3.
    ASSERT_TRUE(f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(3)));
    s_.ExpectModal<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& e) { t::Click(e.B_Grava); });
    t::Click(f.b_baixar);
  });
  // 300 less the 10% discount is 270, settled with kind 3, cash.
  EXPECT_EQ(baixa(3), hoje + "/270/3/" + usuario);
  EXPECT_EQ(baixa(1), hoje + "/100/1/" + usuario);
  // The amount received includes the additions: 200 + 2 + 0.50.
  EXPECT_EQ(baixa(2), hoje + "/202,5/1/" + usuario);
  EXPECT_EQ(baixa(4), hoje + "/400/6/" + usuario);
  NaTela(10, false, [&](Tela& f) {
    t::ChooseTab(f.PageControl1, f.TabSheet2);
    f.DateEdit_Inicial->SetDate(DateOf(Now()));
    f.DateEdit_Final->SetDate(DateOf(Now()));
    t::Click(f.b_executa_baixa);
    // All three settlements appear in one list and are told apart by their species text: "CONV."
    // for the conversion and "T I T" for the single title. The bank movement is found by its
    // document.
    ASSERT_TRUE(f.Q_Baixa->Locate("ESPECIE", Variant("CONV.")));
    f.Q_BaixaAfterScroll(*f.Q_Baixa);
    EXPECT_EQ(f.Q_Detalhe->RecordCount(), 1);
    s_.ExpectMessage(mtConfirmation, "Deseja Realmente Cancelar a Baixa ?", Buttons({mbYes, mbNo})).Answer(mrYes);
    t::Click(f.b_cancelar_movimento);
    // Undoing the conversion opens its origin title again.
    EXPECT_TRUE(f.Q_Titulo_Aberto->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(4)));
    ASSERT_TRUE(f.Q_Baixa->Locate("ESPECIE", Variant("T I T")));
    f.Q_BaixaAfterScroll(*f.Q_Baixa);
    s_.ExpectMessage(mtConfirmation, "Deseja Realmente Cancelar a Baixa ?", Buttons({mbYes, mbNo})).Answer(mrYes);
    t::Click(f.b_cancelar_movimento);
    ASSERT_TRUE(f.Q_Baixa->Locate("DOCUMENTO", Variant("DIVERSOS")));
    f.Q_BaixaAfterScroll(*f.Q_Baixa);
    ASSERT_TRUE(f.Q_Detalhe->Locate("SEQUENCIAL_TITULO_RECEBER", Variant(1)));
    // Only title 1 is taken out of the bank movement; title 2 stays settled in it.
    t::Click(f.b_cancelar_titulo);
  });
  // The undone titles have lost all four values, not only the date.
  EXPECT_EQ(baixa(4), "-/0/-/-");
  EXPECT_EQ(baixa(3), "-/0/-/-");
  EXPECT_EQ(baixa(1), "-/0/-/-");
  // Title 2 keeps its settlement unchanged, although the movement it belongs to was altered.
  EXPECT_EQ(baixa(2), hoje + "/202,5/1/" + usuario);
}

// Each undo is one transaction too: a failing statement leaves the movement as it was.
TEST_F(RecebimentoTitulo, AFailingStatementLeavesAnUndoUndone) {
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 1, {1, 2});
    s_.ExpectModal<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& b) { t::Click(b.B_OK); });
    t::Click(f.b_baixar);
  });
  // A second visit to the screen, so that the undo works on a movement that is already stored.
  NaTela(10, false, [&](Tela& f) {
    t::ChooseTab(f.PageControl1, f.TabSheet2);
    f.DateEdit_Inicial->SetDate(DateOf(Now()));
    f.DateEdit_Final->SetDate(DateOf(Now()));
    t::Click(f.b_executa_baixa);
    // The only movement found is the current one, and its two titles are shown.
    ASSERT_EQ(f.Q_Detalhe->RecordCount(), 2);
    const double valor = Numero("SELECT VALOR FROM ZELOR_FIN.MOVIMENTO_BANCARIO");
    // Filled by the condition below at each attempt and checked once more at the end.
    int titulos = 2;
    // The undo counts as done when fewer than two receipts are left. Until then the movement must
    // keep its value, and both titles must stay settled.
    FalhaCadaComando([&] { f.b_cancelar_tituloClick(&f); },
                     [&] { return (titulos = static_cast<int>(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO"))) < 2; },
                     [&] {
                       EXPECT_EQ(Numero("SELECT VALOR FROM ZELOR_FIN.MOVIMENTO_BANCARIO"), valor);
                       EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL "
                                        "AND VALOR_RECEBIDO > 0"), 2);
                     });
    // Exactly one receipt is left: the attempt that went through removed one title and not both.
    EXPECT_EQ(titulos, 1);
  });
}

TEST_F(RecebimentoTitulo, AFailingStatementLeavesNothingOfASingleTitleChequeOrMovementUndo) {
  // Checks that a table holds no rows at all; its name is printed when the check fails.
  auto nenhum = [&](const char* tabela) {
    EXPECT_EQ(Numero(std::string("SELECT COUNT(*) FROM ZELOR_FIN.") + tabela), 0) << tabela;
  };
  // A single title, confirmed in the editor each time it opens.
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 3);
    FalhaCadaComando(
        [&] {
          // The posting may fail before the editor opens, and its handler is then still waiting. A
          // new one is registered only when none is left, or unused handlers would pile up and
          // fail the final Verify.
          if (s_.Pending() == 0)
            s_.ExpectModal<TF_Recebimento_Titulo_Banco_Detalhe>(
                [&](TF_Recebimento_Titulo_Banco_Detalhe& e) { t::Click(e.B_Grava); });
          f.b_baixarClick(f.b_baixar);
        },
        [&] { return Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_FATURA") > 0; },
        [&] { nenhum("RECEBIMENTO_FATURA"); });
  });
  // One receipt, however many attempts came before it.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_FATURA"), 1);
  // Cheques: the settlement rows and links of one OK, never the cheques saved before it.
  NaTela(10, false, [&](Tela& f) {
    Escolhe(f, 2, {1, 2});
    s_.ExpectModal<TF_Recebimento_Titulo_Cheque>([&](TF_Recebimento_Titulo_Cheque& c) {
      s_.ExpectModal<TF_Recebimento_Titulo_Cheque_Detalhe>(
          [&](TF_Recebimento_Titulo_Cheque_Detalhe& e) { DigitaCheque(e, "401", nullptr); });
      t::Click(c.B_Adiciona);
      // The cheque is saved before this loop starts, so it is not part of the posting and must
      // still be there after each failure.
      FalhaCadaComando([&] { c.B_OKClick(c.B_OK); }, [&] { return c.ModalResult() == mrOk; },
                       [&] {
                         nenhum("RECEBIMENTO_TITULO_CHEQUE");
                         nenhum("LINK_RECEBIMENTO_CHEQUE");
                         EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CHEQUE_PRE"), 1);
                       });
    });
    t::Click(f.b_baixar);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE"), 2);
  // One cheque for two titles gives two settlement rows and two links.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE"), 2);
  // Undoing the cheque movement: the package's block is one statement of it.
  NaTela(10, false, [&](Tela& f) {
    t::ChooseTab(f.PageControl1, f.TabSheet2);
    f.DateEdit_Inicial->SetDate(DateOf(Now()));
    f.DateEdit_Final->SetDate(DateOf(Now()));
    t::Click(f.b_executa_baixa);
    ASSERT_TRUE(f.Q_Baixa->Locate("ESPECIE", Variant("P R E")));
    FalhaCadaComando(
        [&] {
          // The question is asked again at each attempt, so each one registers its own answer.
          s_.ExpectMessage(mtConfirmation, "Deseja Realmente Cancelar a Baixa ?", Buttons({mbYes, mbNo})).Answer(mrYes);
          f.b_cancelar_movimentoClick(&f);
        },
        [&] { return Numero("SELECT COUNT(*) FROM ZELOR_FIN.CHEQUE_PRE") == 0; },
        [&] {
          EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE"), 2);
          EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE"), 2);
        });
  });
  // After the undo nothing of the cheque settlement is left in either table.
  nenhum("RECEBIMENTO_TITULO_CHEQUE");
  nenhum("LINK_RECEBIMENTO_CHEQUE");
  // The cheques' titles are open again; the single title stays settled.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL"), 1);
}

}  // namespace
