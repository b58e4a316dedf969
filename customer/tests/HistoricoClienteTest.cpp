// The customer history list driven as a user would, against the stand-in
// database: the two region variants, the block filter, the typed search with
// hostile texts, the checks of the filters and the notification's tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "customer/U_Historico_Cliente.h"
#include "customer/U_Historico_Cliente_Detalhe.h"
#include "customer/U_Consulta_Titulo_Receber_Comentarios_Historico.h"
#include "customer/U_Grafico_Pedido.h"
#include "customer/U_Grafico_Produto.h"
#include "customer/U_Historico_Cliente_Detalhe_Notas.h"
#include "customer/U_Historico_Cliente_Detalhe_Motivo.h"
#include "customer/U_Relatorio_Analise_Credito_Vesquil.h"
#include "platform/print/Report.h"
#include "platform/ui/cxGrid.h"
#include "customer/U_Historico_Cliente_Detalhe_Ocorrencia.h"
#include "customer/U_Motivo_Bloqueio_Cliente.h"
#include "platform/rtl/DateUtils.h"
#include "framework/U_Library.h"
#include "erpdb/Erpdb.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/U_Notify.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/tests/DataBase.h"
#include "platform/oracle/Runtime.h"
#include "platform/ui/testing/Testing.h"

#include <sqlite3.h>

namespace {

using ui::testing::Check;
using ui::testing::ChooseTab;
using ui::testing::ChooseItem;
using ui::testing::Click;
using ui::testing::EnterText;

// Fixture in which each test starts from its own database, filled by SetUp, and drives the real
// screens through helpers. Cliente, Agente, Bloqueio and Titulo write rows straight into the
// tables. Abre and NoDetalhe open the list and the credit detail. Codigos, Motivo and Le read back
// what the list or the database holds. The expected numbers in the tests all derive from the rows
// in SetUp, so a change to one of those rows has to be followed through the amounts, counts and
// delays asserted further down.
class HistoricoCliente : public ::testing::Test {
 protected:
  // Inserts parents before children: company, employee, situations, reasons, regions and agents
  // first, then the customers that refer to them, then agent links, block history, titles and
  // cheques. The global search form comes last, once the data is committed.
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    auto& s = *db_.session;
    // The logged-in user (USER) owns region 10 only, while region 20 belongs to 'OUTRO'; the
    // region checks rest on that split. The reasons skip code 8, which lets a customer be blocked
    // with a code that has no description.
    db_.database->RunScript(s, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, PARTICIPA_CREDITO_COBRANCA) VALUES (1, 'Frigorífico Matriz', 1);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 900, 'Usuário', '1');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, VISUALIZAR_REGIOES)
VALUES (1, 900, 'Usuário', USER, 0);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (1, 1, 'Ativo');
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (0, 'Liberado', 0);
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (1, 'Aguardando Aprovação', 1);
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (2, 'Inadimplente', 0);
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (3, 'Cadastro Vencido', 0);
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (4, 'Sem Movimentação', 0);
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (5, 'Cliente Cancelado', 0);
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (6, 'Falta de Documentação', 0);
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (7, 'Negativado', 0);
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (10, 'Perca Mercantil', 0);
INSERT INTO ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (CODIGO_BLOQUEIO, DESCRICAO, TIPO_MOTIVO) VALUES (11, 'Com Restrição', 0);
INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (10, 'Centro');
INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (20, 'Sul');
INSERT INTO ZELOR_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES (USER, 10);
INSERT INTO ZELOR_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('OUTRO', 20);
INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (100, 'Agente Centro Ltda', 'Centro');
INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (200, 'Agente Sul Ltda', 'Sul');
INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT, SEQUENCIAL_REGIAO_VENDA) VALUES (100, 1, 10);
INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT, SEQUENCIAL_REGIAO_VENDA) VALUES (200, 2, 20);
)", "fixture");
    // The names double as search material: an apostrophe, a percent sign and SQL comment marks
    // have to survive the typed search as plain text. Four customers sit in region 10 and one,
    // customer 2, in region 20.
    Cliente(1, "Açougue Boi Gordo", 10, 1);
    Cliente(2, "Mercado O'Neil", 20, 1);
    Cliente(3, "Casa de Carnes 50%", 10, 1);
    Cliente(4, "Frigo -- Sul /* x */", 10, 1);
    Cliente(5, "Sem Situação", 10, 7);  // no valid situation: never listed
    // Customer 3 gets no agent on purpose. It shows up for a user who sees all regions and is
    // missing for the restricted user, although its region 10 is one of that user's.
    Agente("1", 1, 100);
    Agente("2", 2, 200);
    Agente("3", 4, 100);
    Agente("4", 5, 100);
    // Two rows on the latest day: the greater id (unblocked) counts.
    Bloqueio(1, 1, "-3", "B", "2");
    Bloqueio(2, 1, "-3", "D", "0");
    Bloqueio(3, 2, "-1", "B", "8");     // blocked, a reason without text
    Bloqueio(4, 3, "-1", "B", "NULL");  // blocked without a reason
    // Customer 4 was released five days ago and blocked again two days ago with reason 2, so its
    // latest state is blocked as "Inadimplente".
    Bloqueio(5, 4, "-5", "D", "0");
    Bloqueio(6, 4, "-2", "B", "2");
    // Customer 4: one overdue title (10 days), one due today, one future; a settled one paid late.
    Titulo(1, 4, "-10", 1000, "NULL");
    // The offset is pasted behind TRUNC(SYSDATE), so "+ 0" means due today. The open titles add up
    // to 1000 + 250.5 + 300 = 1550.5, a sum that returns in the list, the notification and the
    // detail.
    Titulo(2, 4, "+ 0", 250.5, "NULL");
    Titulo(3, 4, "+20", 300, "NULL");
    // Due 40 days ago and settled 30 days ago, which makes it 10 days late. Being settled, its 80
    // stays out of the open amounts but still appears in the title tab and in the delays of the
    // report.
    Titulo(4, 4, "-40", 80, "TRUNC(SYSDATE) - 30");
    s.Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO) "
           "VALUES (4, TRUNC(SYSDATE) - 30, 80, 80)");
    // Cheques of customer 4: one due today (overdue for cheques), one future.
    s.Exec("INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_CLIENTE, VENCIMENTO, VALOR) "
           "VALUES (1, 1, 4, TRUNC(SYSDATE), 40)");
    // Together the cheques add 40 + 60 = 100 to the debit, so customer 4 owes 1550.5 + 100 =
    // 1650.5 before a test adds more.
    s.Exec("INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_CLIENTE, VENCIMENTO, VALOR) "
           "VALUES (2, 1, 4, TRUNC(SYSDATE) + 5, 60)");
    // Sets the session's company to 1, the only company the fixture inserts and the one its titles
    // and cheques belong to.
    s.Exec("begin zelor.pkg_zelor.set_empresa(1); end;");
    s.Exec("commit");
    ui::Create<TF_PesquisaGlobal>(nullptr, &F_PesquisaGlobal);
  }
  // Takes things down in the reverse order of use: the screen goes first, while the search form
  // and the database object it was opened with still exist, and the database object goes last. The
  // global pointer is set to null after the delete so that no test starts with a dangling one.
  void TearDown() override {
    tela_.reset();
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    base_.reset();
  }
  // Uses one number for the party id, the party code and the customer code, which lets tests refer
  // to a customer by a single value. The tax number becomes '0' followed by the code, so customer
  // 1 has '01'; tests write '01' into CGC_MATRIZ to make others its branches. The credit limit is
  // 5000 for everyone. The name is bound, not pasted, because some names contain quotes.
  void Cliente(int codigo, const std::string& nome, int regiao, int situacao) {
    const oracle::Session::Binds b = {{"C", oracle::Value::Int(codigo)},
                                      {"N", oracle::Value::Str(nome)},
                                      {"R", oracle::Value::Int(regiao)},
                                      {"S", oracle::Value::Int(situacao)}};
    db_.session->Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                      "VALUES (:C, :C, :N, '1')", b);
    db_.session->Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, "
                      "SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_SITUACAO_CLIENTE, LIMITE_CREDITO, ESPECIE_PAGAMENTO, "
                      "TIPO_TROCA) VALUES (:C, :C, :N, '0' || :C, :R, :S, 5000, 1, 1)",
                      b);
    // Gives each customer a mail address built from its code, by which the notification test finds
    // the message for a given customer.
    db_.session->Exec("INSERT INTO ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                      "VALUES (:C, :C, 'FI', 'cliente' || :C || '@frigo.example')",
                      {{"C", oracle::Value::Int(codigo)}});
  }
  // Pastes the id as a quoted SQL text and the two codes as numbers. The link carries no region of
  // its own; the agent's region comes from REGIAO_REPRESENTANTE.
  void Agente(const char* id, int cliente, int agente) {
    db_.session->Exec("INSERT INTO ZELOR_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, "
                      "CODIGO_REPRESENTANTE) VALUES ('" + std::string(id) + "', " + std::to_string(cliente) + ", " +
                      std::to_string(agente) + ")");
  }
  // `dias` is a signed offset such as "-3" placed behind TRUNC(SYSDATE), and `motivo` is pasted
  // without quotes so that "NULL" becomes a real SQL null. USUARIO is left out, and tests later
  // use "USUARIO IS NOT NULL" to tell rows written through the screens from rows inserted here.
  void Bloqueio(int id, int cliente, const char* dias, const char* tipo, const char* motivo) {
    db_.session->Exec("INSERT INTO ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
                      "TIPO, TIPO_MOTIVO) VALUES (" + std::to_string(id) + ", " + std::to_string(cliente) +
                      ", TRUNC(SYSDATE) " + dias + ", '" + tipo + "', " + motivo + ")");
  }
  // `vencimento` is an offset from today and `baixa` a complete SQL expression, either "NULL" for
  // an open title or a date for a settled one. The number is 'T' plus the sequence, so title 3 is
  // "T3". The issue date is fixed at 60 days ago. A receipt isn't written here; a test that needs
  // one inserts it itself.
  void Titulo(int seq, int cliente, const char* vencimento, double valor, const char* baixa) {
    // The receivables list shows a title with its ledger account and species.
    db_.session->Exec("INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) SELECT 1, 'Vendas' FROM DUAL "
                      "WHERE NOT EXISTS (SELECT 1 FROM ZELOR_GER.EMPENHO WHERE CODIGO_EMPENHO = 1)");
    // Inserted only when absent, because this helper runs once per title and a second plain insert
    // would repeat the same key.
    db_.session->Exec("INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
                      "SELECT 1, 'DM', 'Duplicata' FROM DUAL "
                      "WHERE NOT EXISTS (SELECT 1 FROM ZELOR_FIN.ESPECIE_TITULO WHERE SEQUENCIAL_ESPECIE_TITULO = 1)");
    db_.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                      "CODIGO_EMPRESA_LOCAL, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, "
                      "CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, DATA_BAIXA) VALUES (" +
                      std::to_string(seq) + ", 'T" + std::to_string(seq) + "', 1, 1, 1, 1, " + std::to_string(cliente) +
                      ", TRUNC(SYSDATE) - 60, TRUNC(SYSDATE) " + vencimento + ", :V, " + baixa + ")",
                      {{"V", oracle::Value::Num(valor)}});
  }
  // Changes the flag on all employee rows, which is enough with the single employee of the
  // fixture. Tests set it before they open the list, and open the list again after changing it.
  void VeTodasRegioes(bool todas) {
    db_.session->Exec("UPDATE ZELOR_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = :V", {{"V", oracle::Value::Int(todas)}});
  }
  // The new screen is built before reset() destroys the previous one, as the argument is evaluated
  // first. A reference returned by an earlier call dangles afterwards, so callers must take the
  // new one, as the first test does with `todas`.
  TF_Historico_Cliente& Abre() {
    tela_.reset(ui::Create<TF_Historico_Cliente>(nullptr, &F_Historico_Cliente));
    tela_->Show();
    return *tela_;
  }
  // Walks the whole result and leaves the cursor past the last row, so a test that wants a certain
  // customer afterwards has to Locate it again. Being a set, the result says nothing about order
  // or repeated rows.
  std::set<int> Codigos() {
    std::set<int> r;
    TQuery* q = tela_->Q_Cliente;
    for (q->First(); !q->Eof(); q->Next()) r.insert(q->FieldByName("CODIGO_CLIENTE").AsInteger());
    return r;
  }
  // Opens the credit detail of a customer of the list and runs `f` on it.
  void NoDetalhe(int codigo, const std::function<void(TF_Historico_Cliente_Detalhe&)>& f) {
    // Opens the list on the first call only, with all regions visible, since some customers used
    // here have no agent link. Later calls in the same test reuse the list already loaded, so a
    // new customer has to be inserted before the first call.
    if (!tela_) {
      VeTodasRegioes(true);
      Click(Abre().btnLocalizar);
    }
    ui::testing::Session s;
    // The modal handler must be registered before the click on B_Novo, because that click runs the
    // detail and doesn't return until it is closed.
    s.ExpectModal<TF_Historico_Cliente_Detalhe>([&](TF_Historico_Cliente_Detalhe& d) {
      f(d);
      // Leaves the detail on behalf of `f` unless `f` has already closed it, so most tests don't
      // need to click the exit button themselves.
      if (!d.ModalRunEnded()) Click(d.B_Sair);
    });
    // A failed ASSERT returns from this helper only. The calling test goes on with its next
    // statement, and the failure is recorded all the same.
    ASSERT_TRUE(tela_->Q_Cliente->Locate("CODIGO_CLIENTE", Variant(codigo)));
    Click(tela_->B_Novo);
    s.Verify();
  }
  // One value of a statement on the test database.
  Variant Le(const std::string& sql) {
    // Reads through the same "Data_Base" alias as the screens and returns the first field of the
    // first row. No row gives an empty Variant, which the tests would see as "" after VarToStr
    // instead of as an error.
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    q.SQL().SetText(sql);
    q.Open();
    return q.IsEmpty() ? Variant() : q.Fields()[0].Value();
  }
  // Sets two employee rights with 0 or 1: adjusting the credit limit, and blocking or unblocking
  // by hand. The detail enables b_altera by the first and b_bloquear by the second.
  void Direitos(int ajustar, int bloquear) {
    db_.session->Exec("UPDATE ZELOR_RH.FUNCIONARIO SET AJUSTAR_LIMITE_CLIENTE = :A, PERMITE_BLOQ_MANUAL_CLIENTE = :B",
                      {{"A", oracle::Value::Int(ajustar)}, {"B", oracle::Value::Int(bloquear)}});
  }
  // Moves the list's cursor to the customer as a side effect. The code has to be in the loaded
  // list, since the result of Locate isn't looked at.
  std::string Motivo(int codigo) {
    tela_->Q_Cliente->Locate("CODIGO_CLIENTE", Variant(codigo));
    return tela_->Q_Cliente->FieldByName("MOTIVO_BLOQUEIO").AsString();
  }

  // Members are destroyed in reverse order of declaration, so the test database must stay first:
  // it then outlives the database object and the screen that work on it.
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Historico_Cliente> tela_;
};

TEST_F(HistoricoCliente, OpensEmptyThenListsByTheUsersRegionsAndAgentLinks) {
  auto& t = Abre();
  // The screen opens without rows; only a click on btnLocalizar runs the search.
  EXPECT_TRUE(Codigos().empty());
  EXPECT_EQ(t.ComboCampo->Text(), "Razão Social");
  EXPECT_EQ(t.ComboBox2->Text(), "Contendo");
  EXPECT_FALSE(t.colQTDE_ATRASOS->Visible());
  Click(t.btnLocalizar);
  // Restricted: region 10 only, and an agent link in the customer's region (3 has none).
  EXPECT_EQ(Codigos(), (std::set<int>{1, 4}));
  EXPECT_EQ(Motivo(1), "Liberado");
  EXPECT_EQ(Motivo(4), "Inadimplente");

  // Switches the user to all regions and opens the list anew. Customer 2 of region 20 and customer
  // 3 without an agent now join the list, while customer 5 stays out because its situation 7
  // doesn't exist.
  VeTodasRegioes(true);
  auto& todas = Abre();
  Click(todas.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{1, 2, 3, 4}));
  // Two ways to the same text: customer 2 is blocked with code 8, which has no description, and
  // customer 3 with no code at all.
  EXPECT_EQ(Motivo(2), "Nada Consta");
  EXPECT_EQ(Motivo(3), "Nada Consta");
  // The limit, the debit (open titles and cheques) and the balance.
  todas.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(4));
  EXPECT_DOUBLE_EQ(todas.Q_Cliente->FieldByName("VALOR_CREDITO_TOTAL").AsFloat(), 5000);
  // The settled title of 80 is not part of the debit. With 1650.5 owed, the balance below is 5000
  // - 1650.5 = 3349.5.
  EXPECT_DOUBLE_EQ(todas.Q_Cliente->FieldByName("VALOR_DEBITO_FINANCEIRO").AsFloat(), 1000 + 250.5 + 300 + 40 + 60);
  EXPECT_DOUBLE_EQ(todas.Q_Cliente->FieldByName("SALDO_LIMITE").AsFloat(), 5000 - 1650.5);
  // Only the title of ten days ago counts; neither the title nor the cheque due today does.
  EXPECT_EQ(todas.Q_Cliente->FieldByName("QTDE_VENCIDOS").AsInteger(), 1);

  // An agent chosen: only customers linked to it in their region.
  EnterText(todas.ceRepresentante, "200");
  // The exit handler looks up the agent and fills the label. It is called directly here, as in the
  // region test, where it raises EAbort and the test has to catch that.
  todas.ceRepresentanteExit(todas.ceRepresentante);
  EXPECT_EQ(todas.lbRepresentante->Caption(), "Agente Sul Ltda");
  Click(todas.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{2}));
}

// Covers the two optional filters one after the other. The block filter is switched off before the
// days filter comes on, so each expected set depends on one filter alone.
TEST_F(HistoricoCliente, BlockFilterAndDaysOverdue) {
  VeTodasRegioes(true);
  auto& t = Abre();
  Check(t.CheckBox2, true);
  EXPECT_TRUE(t.ComboBox1->Visible());
  Click(t.btnLocalizar);
  // "Todos": blocked with any reason code (8 included); no reason code: not listed.
  EXPECT_EQ(Codigos(), (std::set<int>{2, 4}));
  // Choosing a reason narrows the list from any code to that code: customer 2, with code 8, drops
  // out and customer 4, with code 2, stays.
  ChooseItem(t.ComboBox1, "Inadimplente");
  Click(t.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{4}));

  Check(t.CheckBox2, false);
  Check(t.CheckBox1, true);
  EXPECT_TRUE(t.colQTDE_ATRASOS->Visible());
  // 0 to 0: the oldest open title falls due today; customer 4's is 10 days old.
  Click(t.btnLocalizar);
  EXPECT_TRUE(Codigos().empty());
  // Widens the range to 0 to 10 days, bounds included. Customer 4's oldest open title is exactly
  // 10 days overdue, so it just fits, and no other customer has titles.
  t.SpinEdit2->SetValue(10);
  Click(t.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{4}));
  t.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(4));
  EXPECT_EQ(t.Q_Cliente->FieldByName("QTDE_ATRASOS").AsInteger(), 1);

  // Bounds the wrong way round: the message, the list unchanged.
  t.SpinEdit1->SetValue(11);
  ui::testing::Session s;
  s.ExpectMessage(mtError, "Dias atraso inicial não pode ser maior que o final", Buttons({mbOK}));
  // Calling the handler instead of clicking lets the test catch the EAbort that stops the search
  // after the message. The rows of the previous search must still be there afterwards.
  EXPECT_THROW(t.btnLocalizarClick(nullptr), EAbort);
  s.Verify();
  EXPECT_EQ(Codigos(), (std::set<int>{4}));
}

// Types texts full of quotes, comment marks and SQL conditions, and checks that each matches as
// plain text. If such a text reached the statement as SQL, "' OR '1'='1" would list customers
// instead of none. The lower-case and upper-case samples also fix that the search ignores case.
TEST_F(HistoricoCliente, TypedTextIsBoundAndFindsOnlyMatchingRows) {
  VeTodasRegioes(true);
  auto& t = Abre();
  // One search: the operator as shown in the combo, the typed text and the customer codes that
  // must come back.
  struct Caso {
    const char* operador;
    const char* texto;
    std::set<int> esperados;
  };
  // "Contendo" looks for the text anywhere, "Iniciado" at the start and "Finalizado" at the end.
  // "50%" finds customer 3, whose name contains it. The "<>" case lists all four customers,
  // because no name equals the odd text, and customer 5 must not slip in.
  for (const Caso& c : std::vector<Caso>{
           {"Contendo", "boi", {1}},
           {"Contendo", "o'neil", {2}},
           {"Contendo", "' OR '1'='1", {}},
           {"Contendo", "50%", {3}},
           {"Contendo", "%", {1, 2, 3, 4}},  // the pattern's own wildcard, as before
           {"Contendo", "-- sul", {4}},
           {"Contendo", "/*", {4}},
           {"Iniciado", "casa", {3}},
           {"Finalizado", "gordo", {1}},
           {"=", "MERCADO O'NEIL", {2}},
           {"<>", "x') OR 1=1 --", {1, 2, 3, 4}},
       }) {
    SCOPED_TRACE(std::string(c.operador) + " " + c.texto);
    ChooseItem(t.ComboCampo, "Razão Social");
    ChooseItem(t.ComboBox2, c.operador);
    t.edPesquisa->SetText(c.texto);
    Click(t.btnLocalizar);
    EXPECT_EQ(Codigos(), c.esperados);
  }
  // The code column forces "=" and wants a number.
  ChooseItem(t.ComboCampo, "Código");
  // Selecting the code column changes the operator by itself; the last loop case had left it at
  // "<>".
  EXPECT_EQ(t.ComboBox2->Text(), "=");
  t.edPesquisa->SetText("4");
  Click(t.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{4}));
  // Starts with a valid number but isn't one as a whole, so it is refused with a message and the
  // list keeps the result of the search for 4.
  t.edPesquisa->SetText("4 OR 1=1");
  ui::testing::Session s;
  s.ExpectMessage(mtError, "Valor Inválido!", Buttons({mbOK}));
  EXPECT_THROW(t.btnLocalizarClick(nullptr), EAbort);
  s.Verify();
  EXPECT_EQ(Codigos(), (std::set<int>{4}));
}

// Runs as the restricted user, without calling VeTodasRegioes(true). A region outside the user's
// own is refused on leaving the field, and so is an agent that doesn't work in the chosen region.
TEST_F(HistoricoCliente, RegionAndAgentChecks) {
  auto& t = Abre();
  ui::testing::Session s;
  s.ExpectMessage(mtWarning, "O usuário não tem permissão para visualizar esta região de Venda!", Buttons({mbOK}));
  EnterText(t.CEdit3, "20");
  EXPECT_THROW(t.CEdit3Exit(t.CEdit3), EAbort);
  // Replaces the refused region with the user's own. It remains set for the next check, where
  // agent 200 is refused because its only region is 20.
  EnterText(t.CEdit3, "10");
  t.CEdit3Exit(t.CEdit3);
  EXPECT_EQ(t.Label6->Caption(), "Centro");
  s.ExpectMessage(mtError, "Representante inexistente para esta Região de Venda!", Buttons({mbOK}));
  EnterText(t.ceRepresentante, "200");
  EXPECT_THROW(t.ceRepresentanteExit(t.ceRepresentante), EAbort);
  EnterText(t.ceRepresentante, "0");
  t.ceRepresentanteExit(t.ceRepresentante);
  EXPECT_EQ(t.lbRepresentante->Caption(), "< Todos >");
  s.Verify();
}

// Follows a notification from the marks in the list through the message form to the stored text.
// Each tag in the message must be replaced per customer, so two customers with very different
// balances are notified with one template.
TEST_F(HistoricoCliente, NotificationCarriesTheStatisticsTags) {
  db_.session->Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO VALUES (1, 'Financeiro', 'cobranca@frigo.example')");
  VeTodasRegioes(true);
  auto& t = Abre();
  Click(t.btnLocalizar);
  // Marking everything and then inverting must leave nothing marked. If a mark survived, the form
  // would show more than the two recipients chosen by hand below.
  Click(t.btnMarcarTodosImportar);
  Click(t.btnInverterTodosImportar);
  // Marks only in the cache: now customers 1 and 4 by hand.
  for (int codigo : {1, 4}) {
    t.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(codigo));
    // Edits the row through the dataset as the grid's check box would; Post keeps the mark in the
    // cached row.
    t.Q_Cliente->Edit();
    t.Q_Cliente->FieldByName("NOTIFICAR").SetAsInteger(1);
    t.Q_Cliente->Post();
  }
  ui::testing::Session s;
  s.ExpectMessage(mtConfirmation, "Deseja Gerar Notificações para os Clientes Selecionados?", Buttons({mbYes, mbNo}))
      .Answer(mrYes);
  // The handler runs while btnNotificar is being clicked. It registers the two messages of the
  // send button itself, since those appear only once that button is clicked inside the form.
  s.ExpectModal<TF_Notify>([&](TF_Notify& f) {
    EXPECT_EQ(f.qryDestinatario->RecordCount(), 2);
    f.edtAssunto->SetText("Cobrança");
    // The bars separate the tags so that each value can be read by its position. The last tag
    // becomes empty because the fixture's company has no CNPJ, which is why the expected texts end
    // in a bar.
    f.meMensagens->SetText(
        "<CLIENTE_RAZAO_SOCIAL>|<CLIENTE_LISTA_ATRASADOS>|<CLIENTE_TOTAL_ATRASADOS>|<CLIENTE_LISTA_VENCER>|"
        "<CLIENTE_TOTAL_VENCER>|<CLIENTE_LISTA_ABERTOS>|<CLIENTE_TOTAL_ABERTOS>|<CLIENTE_LIMITE_CREDITO>|"
        "<CLIENTE_SALDO_LIMITE_CREDITO>|<EMPRESA_CNPJ>");
    Click(f.b_SelecionarTodos);
    s.ExpectMessage(mtConfirmation, "Deseja Enviar as Notificações?", Buttons({mbYes, mbNo})).Answer(mrYes);
    s.ExpectMessage(mtWarning, "Notificações Geradas com Sucesso!", Buttons({mbOK}));
    Click(f.btnEnviar);
  });
  Click(t.btnNotificar);
  s.Verify();
  // For customer 4 titles and cheques are added together: overdue 1000 + 40 = 1040, due later 300
  // + 60 = 360, open 1550.5 + 100 = 1650.5. The title of 250.5 due today is open but in neither of
  // the other groups, so 1040 + 360 falls short of the open total by exactly that amount. Customer
  // 1 has no titles and gets zeros with its full limit.
  std::set<std::string> mensagens;
  for (const char* d : {"cliente1@frigo.example", "cliente4@frigo.example"})
    mensagens.insert(db_.session
                         ->Scalar("SELECT MENSAGEM FROM ZELOR.NOTIFICACAO WHERE DESTINATARIO = :D",
                                  {{"D", oracle::Value::Str(d)}})
                         .text);
  // Customer 4: titles overdue 1 (1.000,00), due later 1 (300,00), open 3 (1.550,50);
  // cheques overdue 1 (40,00, due today), due later 1 (60,00), open 2.
  EXPECT_EQ(mensagens, (std::set<std::string>{
                           "Açougue Boi Gordo|0,00|0,00|0,00|0,00|0,00|0,00|5.000,00|5.000,00|",
                           "Frigo -- Sul /* x */|2,00|1.040,00|2,00|360,00|5,00|1.650,50|5.000,00|3.349,50|",
                       }));
}

TEST_F(HistoricoCliente, SearchReachesTitlesAndBlockHistoryThroughIndexes) {
  for (bool todas : {false, true}) {
    VeTodasRegioes(todas);
    auto& t = Abre();
    // Turns on the days filter, the block filter and a text together, so the statement under test
    // contains the conditions of all of them at once.
    t.CheckBox1->SetChecked(true);
    t.CheckBox2->SetChecked(true);
    t.edPesquisa->SetText("boi");
    Click(t.btnLocalizar);
    auto& impl = static_cast<oracle::SessionImpl&>(*db_.session);
    // The screen holds Oracle SQL. The session's own translation is used, so the plan belongs to
    // the SQLite text that the search really executes.
    const oracle::PreparedPtr p = impl.Translate(t.Q_Cliente->SQL().Text());
    sqlite3_stmt* st = nullptr;
    // EXPLAIN QUERY PLAN returns one row per step without running the search. Column 3 of that row
    // is the readable step, such as "SCAN T" or "SEARCH T USING INDEX ...".
    ASSERT_EQ(sqlite3_prepare_v2(impl.Handle(), ("EXPLAIN QUERY PLAN " + p->sqliteText).c_str(), -1, &st, nullptr),
              SQLITE_OK);
    std::string plano;
    std::vector<std::string> varridas;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string passo = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
      // Keeps all steps for the failure output. An alias is matched whole, alone or followed by a
      // blank, so that "SCAN H2" doesn't count as a scan of H.
      plano += "\n  " + passo;
      // T: the titles; H, H2, HB: the block history; L, L2: the replicated credit rows.
      for (const char* alias : {"T", "H", "H2", "HB", "L", "L2"})
        if (passo == std::string("SCAN ") + alias || passo.rfind(std::string("SCAN ") + alias + " ", 0) == 0)
          varridas.push_back(alias);
    }
    sqlite3_finalize(st);
    EXPECT_TRUE(varridas.empty()) << plano;
    // The absence of scans would also hold if a table had dropped out of the statement. Requiring
    // an indexed search on these three aliases proves that they are still part of it.
    for (const char* alias : {"T", "H2", "HB"})
      EXPECT_NE(plano.find(std::string("SEARCH ") + alias + " USING"), std::string::npos) << alias << plano;
  }
}

// Opens the detail three times: on the head of a network, on a customer without one and on a
// branch. The head can switch between itself and the whole network, and the same totals must then
// come out of the statistics, the title tab and the branch's own header.
TEST_F(HistoricoCliente, CreditDetailOfACustomerAndOfItsNetwork) {
  // Customer 4 is a branch of customer 1.
  db_.session->Exec("UPDATE ZELOR_FIN.CLIENTE SET CGC_MATRIZ = '01' WHERE CODIGO_CLIENTE = 4");
  // Written to the customer row, whereas the helper's address lives in ENTIDADE_EMAIL; the
  // detail's e-mail field must show this one.
  db_.session->Exec("UPDATE ZELOR_FIN.CLIENTE SET E_MAIL = 'compras@boigordo.example' WHERE CODIGO_CLIENTE = 1");
  // A cheque returned for lack of funds: its latest movement is a return.
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.MOTIVO_DEVOLUCAO (CODIGO_MOTIVO_DEVOLUCAO, DESCRICAO) VALUES (11, 'Insuficiência de fundos');
INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_CLIENTE, VENCIMENTO, VALOR, NUMERO_CHEQUE)
VALUES (3, 1, 4, TRUNC(SYSDATE) - 8, 70, 851203);
INSERT INTO ZELOR_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE, SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_MOVIMENTO_BANCARIO,
  TIPO_MOVIMENTO, DATA_LIQUIDACAO) VALUES (1, 3, 50, 1, TRUNC(SYSDATE) - 8);
INSERT INTO ZELOR_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE, SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_MOVIMENTO_BANCARIO,
  TIPO_MOVIMENTO, DATA_LIQUIDACAO, CODIGO_MOTIVO_DEVOLUCAO) VALUES (2, 3, 51, 2, TRUNC(SYSDATE) - 6, 11);
)", "cheque devolvido");
  VeTodasRegioes(true);
  auto& t = Abre();
  Click(t.btnLocalizar);
  // Returns the customer codes stored in CLAUSULA_IN under key 1, which is where the detail leaves
  // the customers it works on. Reading them shows at once whether the network box took effect.
  auto chaves = [&] {
    std::set<int> r;
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    q.SQL().SetText("SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 1");
    for (q.Open(); !q.Eof(); q.Next()) r.insert(q.Fields()[0].AsInteger());
    return r;
  };
  ui::testing::Session s;
  s.ExpectModal<TF_Historico_Cliente_Detalhe>([&](TF_Historico_Cliente_Detalhe& f) {
    EXPECT_TRUE(f.cbConsiderarRede->Visible());
    EXPECT_EQ(chaves(), (std::set<int>{1}));
    // The head: its values under "Cliente".
    EXPECT_TRUE(f.lbLimiteCliente->Visible());
    EXPECT_FALSE(f.lbLimiteRede->Visible());
    EXPECT_EQ(f.lbLimiteCliente->Caption(), "5.000,00");
    EXPECT_EQ(f.Label_CGC->Caption(), "CNPJ");
    EXPECT_EQ(f.lbTipoPessoa->Caption(), "Jurídica");
    EXPECT_EQ(static_cast<TDBEdit*>(f.FindComponent("DBEdit_E_MAIL"))->Text(), "compras@boigordo.example");
    EXPECT_DOUBLE_EQ(f.DateEdit1->Date().Val, Date().Val - 180);
    EXPECT_DOUBLE_EQ(f.DateEdit2->Date().Val, Date().Val + 180);
    // Ticking the box adds branch 4 to head 1. Customer 1 has neither titles nor cheques, so all
    // amounts that follow come from customer 4.
    Click(f.cbConsiderarRede);
    EXPECT_EQ(chaves(), (std::set<int>{1, 4}));
    ChooseTab(f.PageControl1, f.TabEstatisticas);
    // Only title 1 is overdue. Among the cheques only the one due in five days is still to fall
    // due, since a cheque due today already counts as overdue.
    EXPECT_DOUBLE_EQ(f.Q_Titulo_Estat->FieldByName("VALOR_VENCIDOS").AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(f.Q_Cheque_Estat->FieldByName("VALOR_A_VENCER").AsFloat(), 60);
    EXPECT_EQ(f.Q_Titulo_Estat->FieldByName("VALOR_TOTAL_ABERTO").DisplayText(), "1.550,50");
    ChooseTab(f.PageControl1, f.TabTitulos);
    // Four titles and three cheques of the network; the returned one with its reason.
    EXPECT_EQ(f.Q_Titulo->RecordCount(), 7);
    EXPECT_EQ(f.Q_Titulo->FieldByName("QUANTIDADE_TITULO").AsInteger(), 7);
    // The key needs both parts, because titles and cheques are numbered separately: there is a
    // title 3 as well as a cheque 3.
    ASSERT_TRUE(f.Q_Titulo->Locate("TIPO;CHAVE", {Variant("CHE"), Variant(3)}));
    EXPECT_EQ(f.Q_Titulo->FieldByName("MOTIVO_DEVOLUCAO").AsString(), "Insuficiência de fundos");
    EXPECT_EQ(f.Q_Titulo->FieldByName("NUMERO_TITULO").AsString(), "851203");
    // A title's details: the receivables editor on that title, read-only.
    ASSERT_TRUE(f.Q_Titulo->Locate("TIPO;CHAVE", {Variant("TIT"), Variant(2)}));
    // The editor opens from inside the detail, so its handler is registered within the detail's
    // handler and on the same session.
    s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
      EXPECT_EQ(e.DBEdit1->Text(), "T2");
      EXPECT_TRUE(e.DBEdit1->ReadOnly());
      EXPECT_FALSE(e.Grava1->Visible());
      Click(e.B_Sair);
    });
    Click(f.b_detalhe);
    EXPECT_EQ(F_Titulo_Receber_Novo, nullptr);  // the list went with the view
    Check(f.cbLiquidados, false);  // open ones only: the settled title goes
    EXPECT_EQ(f.Q_Titulo->RecordCount(), 6);
    // The open total now includes the returned cheque: 1550.5 for the titles plus 40 + 60 + 70 for
    // the cheques gives 1720.5.
    EXPECT_EQ(f.Q_Titulo->FieldByName("TOTAL_ABERTO").DisplayText(), "1.720,50");
    ChooseTab(f.PageControl1, f.TabRede);
    EXPECT_EQ(f.Q_Rede->RecordCount(), 1);  // the branch of head 01
    // An empty start date stops the run with a message. The stored customer codes must stay as
    // they were, which shows that the check comes before anything is rebuilt.
    f.DateEdit1->SetText("");
    s.ExpectMessage(mtError, "Data não pode estar vazia!", Buttons({mbOK}));
    Click(f.B_Executar);
    EXPECT_EQ(chaves(), (std::set<int>{1, 4}));
    Click(f.B_Sair);
  });
  t.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(1));
  Click(t.B_Novo);

  // A customer without a network: no box, itself alone; a branch shows its values under "Rede".
  s.ExpectModal<TF_Historico_Cliente_Detalhe>([&](TF_Historico_Cliente_Detalhe& f) {
    EXPECT_FALSE(f.cbConsiderarRede->Visible());
    EXPECT_EQ(chaves(), (std::set<int>{3}));
    Click(f.B_Sair);
  });
  // The handler for customer 3 is already registered; the cursor has to stand on that customer
  // before the click opens the detail.
  t.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(3));
  Click(t.B_Novo);
  s.ExpectModal<TF_Historico_Cliente_Detalhe>([&](TF_Historico_Cliente_Detalhe& f) {
    EXPECT_TRUE(f.lbLimiteRede->Visible());
    EXPECT_FALSE(f.lbLimiteCliente->Visible());
    EXPECT_EQ(f.lbDebitoRede->Caption(), "1.720,50");  // the returned cheque is owed too
    Click(f.B_Sair);
  });
  t.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(4));
  Click(t.B_Novo);
  s.Verify();
}

// Walks through the occurrences tab with two prepared rows, a Sefaz record and one with
// attachments, and then adds a third by hand. Customer 4 is used throughout.
TEST_F(HistoricoCliente, OccurrencesKeepSefazAndTheirAttachments) {
  ::setenv("ZELOR_OPEN_COMMAND", "true", 1);  // nothing to show the file with
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA,
  TIPO_CONSULTA) VALUES (101, 4, SYSDATE - 2, 'Inscrição estadual ativa', 1, 'Z');
)", "ocorrencias");
  // Turns a text into a binary value byte by byte, so attachments can be written as readable words
  // and compared the same way.
  auto bytes = [](const std::string& t) { return oracle::Value::Bytes(std::vector<uint8_t>(t.begin(), t.end())); };
  // Fills both file columns with different contents, to show which one is opened, and gives the
  // file a name with parent folders in front, of which only the last part may be used.
  db_.session->Exec("INSERT INTO ZELOR_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, "
                    "HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, NOME_ARQUIVO, ARQUIVO, ARQUIVO_OCORRENCIA) VALUES (102, 4, "
                    "SYSDATE - 1, 'Consulta SCI sem restrições', 0, 'S', :N, :A, :B)",
                    {{"N", oracle::Value::Str("..\\..\\segredo.txt")}, {"A", bytes("ANTIGO")}, {"B", bytes("NOVO")}});
  VeTodasRegioes(true);
  auto& t = Abre();
  Click(t.btnLocalizar);
  t.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(4));
  // The process id in the name keeps two test runs on the same machine from using one file.
  const std::string anexo = (std::filesystem::temp_directory_path() / ("anexo-" + std::to_string(::getpid()) + ".txt")).string();
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // dialog reads the file.
  std::ofstream(anexo) << "extrato";
  ui::testing::Session s;
  s.ExpectModal<TF_Historico_Cliente_Detalhe>([&](TF_Historico_Cliente_Detalhe& f) {
    ChooseTab(f.PageControl1, f.TabOcorrencias);
    EXPECT_EQ(f.Q_Ocorrencia->RecordCount(), 2);
    ChooseItem(f.rgFiltroOcorrencia, 2);  // "CSI" lists kind 'S'
    EXPECT_EQ(f.Q_Ocorrencia->RecordCount(), 1);
    EXPECT_EQ(f.Q_Ocorrencia->FieldByName("DESC_TIPO_CONSULTA").AsString(), "SCI");
    // The older attachment wins, under its last name part, in the user's own folder.
    Click(f.B_AbrirAnexo);
    // The folders in the stored name are dropped: "..\..\segredo.txt" is written as "segredo.txt"
    // below the user's temporary folder.
    const std::string escrito = PastaTemporaria() + "QUILBREX/segredo.txt";
    std::ifstream lido(escrito, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(lido)), std::istreambuf_iterator<char>()), "ANTIGO");
    std::filesystem::remove(escrito);
    // Returns the filter to its first entry, which lists all kinds. The Sefaz row searched for
    // next has kind 'Z' and is hidden while only kind 'S' is listed.
    ChooseItem(f.rgFiltroOcorrencia, 0);

    // Sefaz: neither deleted nor changed.
    ASSERT_TRUE(f.Q_Ocorrencia->Locate("SEQUENCIAL_OCORRENCIA_CLIENTE", Variant(101)));
    s.ExpectMessage(mtError, "Operação não Permitida! Não é possivel excluir uma ocorrência do Tipo Ocorrência Sefaz.",
                    Buttons({mbOK}));
    Click(f.B_ExcluiOcorrencia);
    // Changing a Sefaz row isn't refused outright: after the message the editor still opens, but
    // with the text locked.
    s.ExpectMessage(mtInformation, "Atenção! Não é possível alterar ocorrências do tipo SEFAZ!", Buttons({mbOK}));
    s.ExpectModal<TF_Historico_Cliente_Detalhe_Ocorrencia>([&](TF_Historico_Cliente_Detalhe_Ocorrencia& e) {
      EXPECT_TRUE(e.DBMemo_Historico->ReadOnly());
      Click(e.B_Sair);
    });
    Click(f.B_Modifica);

    // A new one: saved before its file goes in, then the name kept.
    s.ExpectModal<TF_Historico_Cliente_Detalhe_Ocorrencia>([&](TF_Historico_Cliente_Detalhe_Ocorrencia& e) {
      EXPECT_FALSE(e.DBMemo_Historico->ReadOnly());
      s.ExpectMessage(mtError, "Histórico não informado! Por favor, verifique!", Buttons({mbOK}));
      Click(e.B_Anexar);
      ui::testing::EnterText(e.DBMemo_Historico, "Extrato Serasa anexado");
      // Plays the user's choice in the open dialog by handing back the path of the prepared file.
      s.ExpectDialog("open").Answer(std::map<std::string, std::string>{{"FileName", anexo}});
      Click(e.B_Anexar);
      Click(e.B_Grava);
    });
    Click(f.B_Adiciona);
    EXPECT_EQ(f.Q_Ocorrencia->RecordCount(), 3);
    Click(f.B_Sair);
  });
  Click(t.B_Novo);
  s.Verify();
  const std::string nome = std::filesystem::path(anexo).filename().string();
  // The new row carries the plain file name without its folder and kind 'O'. The old ARQUIVO
  // column stays null, as new files don't go there.
  EXPECT_EQ(db_.Connect()->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE NOME_ARQUIVO = :N AND "
                                  "TIPO_CONSULTA = 'O' AND CODIGO_CLIENTE = 4 AND ARQUIVO IS NULL",
                                  {{"N", oracle::Value::Str(nome)}})
                .integer,
            1);
  // The refused deletion must not have touched the Sefaz row.
  EXPECT_EQ(db_.session->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 101")
                .integer,
            1);
  std::filesystem::remove(anexo);
}

}  // namespace

namespace {

// Blocking by hand: no history proposes a block with reason 1 and the current
// situation; the package's binds land in the history; the button then unblocks.
TEST_F(HistoricoCliente, BlockAndUnblockThroughTheReasonDialog) {
  // A sixth customer with no block history at all, added before the list is opened so that the
  // search finds it. It has no agent either, which NoDetalhe covers by showing all regions.
  Cliente(6, "Sem Histórico", 10, 1);
  // The key (2) and the code (9) differ on purpose. The user types 9 in the dialog while the
  // customer row must end up with 2, so mixing up the two would show.
  db_.session->Exec("INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) "
                    "VALUES (2, 9, 'Bloqueado')");
  Direitos(0, 1);
  NoDetalhe(6, [&](TF_Historico_Cliente_Detalhe& f) {
    EXPECT_EQ(f.b_bloquear->Caption(), "&Bloquear");
    EXPECT_TRUE(f.b_bloquear->Enabled());
    EXPECT_FALSE(f.b_altera->Enabled());
    ChooseTab(f.PageControl1, f.TabCredito);
    ui::testing::Session s;
    s.ExpectModal<TF_Motivo_Bloqueio_Cliente>([&](TF_Motivo_Bloqueio_Cliente& d) {
      EXPECT_EQ(d.cbBloqueioCliente->Text(), "Aguardando Aprovação");
      EXPECT_EQ(d.edit_motivo->Text(), "AGUARDANDO APROVAÇÃO");
      EXPECT_EQ(d.edit_situacao->Text(), "1");
      EXPECT_EQ(d.L_situacao->Caption(), "Ativo");
      EXPECT_FALSE(d.cxCheckBox1->Visible());
      ChooseItem(d.cbBloqueioCliente, "Inadimplente");
      EnterText(d.edit_situacao, "9");
      // The blanks around the note must be gone when it is stored, as the expected history text
      // shows.
      EnterText(d.edtObservacao, "  sem pagar  ");
      Click(d.B_OK);
    });
    Click(f.b_bloquear);
    s.Verify();
    // Reads the row as type, reason, previous situation and note: a block (B), for reason 2,
    // coming from situation 1.
    EXPECT_EQ(VarToStr(Le("SELECT TIPO || '/' || TIPO_MOTIVO || '/' || SEQUENCIAL_SITUACAO_ANTERIOR || '/' || OBSERVACAO "
                          "FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 6")),
              "B/2/1/sem pagar");
    EXPECT_EQ(VarToStr(Le("SELECT SEQUENCIAL_SITUACAO_CLIENTE FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 6")), "2");
    EXPECT_EQ(f.b_bloquear->Caption(), "Des&bloquear");
    EXPECT_EQ(f.Q_Bloqueio->RecordCount(), 1);
    EXPECT_EQ(f.Q_Bloqueio->FieldByName("SITUACAO_ANTERIOR").AsString(), "1 - Ativo");

    // Cancelled: nothing written. Then the unblock proposes the previous situation.
    s.ExpectModal<TF_Motivo_Bloqueio_Cliente>([&](TF_Motivo_Bloqueio_Cliente& d) { Click(d.B_Cancela); });
    Click(f.b_bloquear);
    // Still the one row of the block, so the cancelled dialog added nothing.
    EXPECT_EQ(VarToStr(Le("SELECT COUNT(*) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 6")), "1");
    s.ExpectModal<TF_Motivo_Bloqueio_Cliente>([&](TF_Motivo_Bloqueio_Cliente& d) {
      // With the customer blocked, the same button opens the dialog for a release ('D'). It
      // proposes situation 1, which the block stored as the previous one, and not the current 2.
      EXPECT_EQ(d.v_tipo, "D");
      EXPECT_EQ(d.cbBloqueioCliente->Text(), "Liberado");
      EXPECT_EQ(d.edit_situacao->Text(), "1");
      Click(d.B_OK);
    });
    Click(f.b_bloquear);
    s.Verify();
    EXPECT_EQ(f.b_bloquear->Caption(), "&Bloquear");
    EXPECT_EQ(f.Q_Cliente->FieldByName("DESCRICAO_SITUACAO").AsString(), "Ativo");
  });
  EXPECT_EQ(VarToStr(Le("SELECT SEQUENCIAL_SITUACAO_CLIENTE FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 6")), "1");
}

// With credit-analysis control and the last block for default, the unblock
// waits for a limit: the network goes without limits and the request is held
// under the head's code; with approval level 1 the reason is fixed instead.
TEST_F(HistoricoCliente, UnblockOfADefaulterThroughApproval) {
  // Makes customers 3 and 4 branches of customer 1. Customer 2 stays outside and serves as the
  // control whose limit must not change.
  db_.session->Exec("UPDATE ZELOR_FIN.CLIENTE SET CGC_MATRIZ = '01' WHERE CODIGO_CLIENTE IN (4, 3)");
  db_.session->Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVAR_CONTROLE_ANALI_CREDITO, "
                    "APROVAR_DESBLOQ_INADIMPLENTE) VALUES (1, 1, 2)");
  Direitos(0, 1);
  // Customer 4 is already blocked with reason 2 by the fixture, so the first click on the button
  // goes straight to the unblock with a requested limit.
  NoDetalhe(4, [&](TF_Historico_Cliente_Detalhe& f) {
    ChooseTab(f.PageControl1, f.TabCredito);
    ui::testing::Session s;
    s.ExpectModal<TF_Historico_Cliente_Detalhe_Desbloqueio_Manual>([&](TF_Historico_Cliente_Detalhe_Desbloqueio_Manual& d) {
      EXPECT_EQ(d.Edt_Motivo->Text(), "AGUARDANDO APROVAÇÃO");
      EXPECT_FALSE(d.CbBloqueioCliente->Enabled());
      EXPECT_DOUBLE_EQ(d.Edt_LimiteSolicitado->Value(), 5000);  // the head's limit
      EXPECT_FALSE(d.Lbl_LimiteAguardandoAprovacao->Visible());
      EXPECT_EQ(d.Lbl_LimiteAguardandoAprovacao->Caption(), "Aguardando Aprovação (Rede de Lojas)");
      // Zero is refused and the dialog stays open, which ModalRunEnded confirms before a valid
      // amount is entered.
      d.Edt_LimiteSolicitado->SetValue(0);
      s.ExpectMessage(mtWarning, "Atenção! O Campo Limite Solicitado deve ser maior que 0 (Zero).", Buttons({mbOK}));
      Click(d.B_OK);
      EXPECT_FALSE(d.ModalRunEnded());
      d.Edt_LimiteSolicitado->SetValue(3000);
      Click(d.B_OK);
    });
    Click(f.b_bloquear);
    s.Verify();
    EXPECT_DOUBLE_EQ(f.Q_Cliente->FieldByName("LIMITE_CREDITO").AsFloat(), 0);
  });
  // The whole network of three loses its limit, not only the customer on screen, while customer 2
  // keeps its 5000.
  EXPECT_EQ(VarToStr(Le("SELECT SUM(LIMITE_CREDITO) FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE IN (1, 3, 4)")), "0");
  EXPECT_EQ(VarToStr(Le("SELECT SUM(LIMITE_CREDITO) FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 2")), "5000");
  // The request was made from customer 4 but is stored under code 1, the head of the network, with
  // the requested 3000 and still pending.
  EXPECT_EQ(VarToStr(Le("SELECT CODIGO_CLIENTE || '/' || VALOR_SOLICITADO || '/' || MOTIVO FROM ZELOR_FIN.LIMITE_SOLICITACAO "
                        "WHERE ORIGEM = 'DM' AND SITUACAO = 'P'")),
            "1/3000/Cliente ");
  // The fixture's own rows have no user, so this condition leaves just the release written by the
  // screen, with reason 1.
  EXPECT_EQ(VarToStr(Le("SELECT TIPO || '/' || TIPO_MOTIVO FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE "
                        "WHERE CODIGO_CLIENTE = 4 AND USUARIO IS NOT NULL")),
            "D/1");

  // The next approval updates the pending request instead of adding one.
  db_.session->Exec("INSERT INTO ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO, "
                    "TIPO_MOTIVO) VALUES (90, 3, SYSDATE + 1, 'B', 2)");
  // Row 90 is dated tomorrow so that it is the latest entry for customer 3 and counts as its
  // current block. The request opened from customer 4 belongs to the same network, so this branch
  // finds it pending and can't change its amount.
  NoDetalhe(3, [&](TF_Historico_Cliente_Detalhe& f) {
    ChooseTab(f.PageControl1, f.TabCredito);
    ui::testing::Session s;
    s.ExpectModal<TF_Historico_Cliente_Detalhe_Desbloqueio_Manual>([&](TF_Historico_Cliente_Detalhe_Desbloqueio_Manual& d) {
      EXPECT_DOUBLE_EQ(d.Edt_LimiteSolicitado->Value(), 3000);  // the pending request
      EXPECT_TRUE(d.Lbl_LimiteAguardandoAprovacao->Visible());
      EXPECT_FALSE(d.Edt_LimiteSolicitado->Enabled());
      Click(d.B_OK);
    });
    Click(f.b_bloquear);
    s.Verify();
  });
  EXPECT_EQ(VarToStr(Le("SELECT COUNT(*) FROM ZELOR_FIN.LIMITE_SOLICITACAO WHERE ORIGEM = 'DM'")), "1");

  // Approval level 1: the reason dialog, but the package gets the fixed reason.
  db_.session->Exec("UPDATE ZELOR_VEN.PARAMETROS SET APROVAR_DESBLOQ_INADIMPLENTE = 1");
  // Two days ahead, to come after row 90 and after the release just written today; customer 3 is
  // thus blocked for default once more.
  db_.session->Exec("INSERT INTO ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO, "
                    "TIPO_MOTIVO) VALUES (91, 3, SYSDATE + 2, 'B', 2)");
  NoDetalhe(3, [&](TF_Historico_Cliente_Detalhe& f) {
    ChooseTab(f.PageControl1, f.TabCredito);
    ui::testing::Session s;
    s.ExpectModal<TF_Motivo_Bloqueio_Cliente>([&](TF_Motivo_Bloqueio_Cliente& d) {
      EnterText(d.edit_motivo, "QUALQUER COISA");
      Click(d.B_OK);
    });
    Click(f.b_bloquear);
    s.Verify();
  });
  // The typed "QUALQUER COISA" must not be stored. TIPO_MOTIVO = 0 selects this release and leaves
  // out the earlier one, which went through the approval dialog.
  EXPECT_EQ(VarToStr(Le("SELECT MOTIVO FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE "
                        "WHERE CODIGO_CLIENTE = 3 AND USUARIO IS NOT NULL AND TIPO_MOTIVO = 0")),
            "Cliente Bloqueado");
}

// The credit terms: the reason and evaluation date a limit change asks for,
// the evaluation-period question, the 100% check and the network rule.
TEST_F(HistoricoCliente, CreditTermsAskForAReasonAndAnEvaluationDate) {
  // Company 1 asks for a reason on each limit change and proposes an evaluation date 30 days
  // ahead.
  db_.session->Exec("INSERT INTO ZELOR_FIN.PARAMETROS (CODIGO_EMPRESA, SOLICITA_MOTIVO_ALT_LIMITE_CRE, "
                    "PRAZO_AVALIACAO_CREDITO) VALUES (1, 1, 30)");
  // The opposite of the blocking tests: the user may adjust the terms but not block, which the
  // three button checks below confirm.
  Direitos(1, 0);
  NoDetalhe(3, [&](TF_Historico_Cliente_Detalhe& f) {
    EXPECT_TRUE(f.b_altera->Enabled());
    EXPECT_FALSE(f.b_gravar->Enabled());
    EXPECT_FALSE(f.b_bloquear->Enabled());
    ChooseTab(f.PageControl1, f.TabCredito);
    EXPECT_TRUE(f.txtMotivo->Visible());
    EXPECT_FALSE(f.DBEdit1->Enabled());
    EXPECT_EQ(f.dbLimiteCrdCliente->Text(), "5.000,00");  // the terms show formatted from the start
    Click(f.b_altera);
    EXPECT_TRUE(f.DBEdit1->Enabled());
    EXPECT_TRUE(f.dbLimiteCrdCliente->Enabled());
    EnterText(f.dbLimiteCrdCliente, "6000");
    ui::testing::Session s;
    // One click on b_gravar opens this dialog, and both refusals happen inside it: the dialog
    // stays open until reason and date are acceptable.
    s.ExpectModal<TF_Historico_Cliente_Detalhe_Motivo>([&](TF_Historico_Cliente_Detalhe_Motivo& m) {
      EXPECT_DOUBLE_EQ(m.edtPrazoAvaliacao->Date().Val, DateOf(Date()).Val + 30);
      EnterText(m.edtMotivo, "curto1234");  // nine characters
      s.ExpectMessage(mtWarning,
                      "Atenção! O Motivo alteração limite de crédito deverá possuir no mínimo 10 caracteres. "
                      "Por favor verifique.",
                      Buttons({mbOK}));
      Click(m.B_Confirmar);
      EnterText(m.edtMotivo, "revisão anual");
      // Yesterday is the nearest refused date and today the nearest accepted one, so the limit of
      // the check is tested from both sides.
      m.edtPrazoAvaliacao->SetDate(TDateTime(DateOf(Date()).Val - 1));
      s.ExpectMessage(mtWarning,
                      "Atenção! A Data de avaliação não poderá ser menor que a data atual. Por favor verifique.",
                      Buttons({mbOK}));
      Click(m.B_Confirmar);
      m.edtPrazoAvaliacao->SetDate(DateOf(Date()));  // today is accepted
      Click(m.B_Confirmar);
    });
    Click(f.b_gravar);
    s.Verify();
    EXPECT_FALSE(f.b_gravar->Enabled());
  });
  // Packs the outcome into one text: limit 6000, the reason, an evaluation date 0 days from today,
  // the head-limit flag at 0, and 'U' when the change was recorded under the current user.
  EXPECT_EQ(VarToStr(Le("SELECT LIMITE_CREDITO || '/' || MOTIVO_ALT_LIMITE_CREDITO || '/' || "
                        "(TRUNC(PRAZO_AVALIACAO_DIAS) - TRUNC(SYSDATE)) || '/' || IGNORAR_LIMITE_CREDITO_MATRIZ || '/' || "
                        "CASE WHEN USUARIO_ALT_LIMITE_CREDITO = USER THEN 'U' END FROM ZELOR_FIN.CLIENTE "
                        "WHERE CODIGO_CLIENTE = 3")),
            "6000/revisão anual/0/0/U");

  // On the evaluation date itself no question; the day before, one: No keeps the limit.
  struct Caso {
    // Days from today to the stored evaluation date. 0 means the date has been reached, 1 that the
    // period still runs until tomorrow.
    int diasAteAvaliacao;
    // Whether saving must first ask if the limit may be changed within the period.
    bool pergunta;
  };
  for (const Caso& c : {Caso{0, false}, Caso{1, true}}) {
    SCOPED_TRACE(c.diasAteAvaliacao);
    db_.session->Exec("UPDATE ZELOR_FIN.CLIENTE SET PRAZO_AVALIACAO_DIAS = TRUNC(SYSDATE) + :D WHERE CODIGO_CLIENTE = 3",
                      {{"D", oracle::Value::Int(c.diasAteAvaliacao)}});
    NoDetalhe(3, [&](TF_Historico_Cliente_Detalhe& f) {
      ChooseTab(f.PageControl1, f.TabCredito);
      Click(f.b_altera);
      EnterText(f.dbLimiteCrdCliente, "7000");
      ui::testing::Session s;
      if (c.pergunta) {
        s.ExpectMessage(mtConfirmation,
                        "Atenção! O limite de crédito encontra-se ainda em período de avaliação! Deseja realmente "
                        "alterar o limite?",
                        Buttons({mbYes, mbNo}))
            .Answer(mrNo);
      } else {
        // Without the question the reason dialog comes up at once. Leaving it with B_Sair abandons
        // the save.
        s.ExpectModal<TF_Historico_Cliente_Detalhe_Motivo>([&](TF_Historico_Cliente_Detalhe_Motivo& m) { Click(m.B_Sair); });
      }
      Click(f.b_gravar);
      s.Verify();
      // Answering No puts the field back to 6000. Leaving the reason dialog keeps the typed 7000
      // on screen for further editing, but in neither case does it reach the table, as the check
      // after the detail closes shows.
      EXPECT_DOUBLE_EQ(f.Q_Cliente->FieldByName("LIMITE_CREDITO").AsFloat(), c.pergunta ? 6000 : 7000);
    });
    EXPECT_EQ(VarToStr(Le("SELECT LIMITE_CREDITO FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 3")), "6000");
  }

  // Only the late-payment percentage changed: saved without a reason; above 100% refused.
  NoDetalhe(3, [&](TF_Historico_Cliente_Detalhe& f) {
    ChooseTab(f.PageControl1, f.TabCredito);
    Click(f.b_altera);
    EnterText(f.DBEdit2, "150");
    ui::testing::Session s;
    s.ExpectMessage(mtWarning, "O valor digitado não pode ser maior que 100%", Buttons({mbOK}));
    // The percentage is checked on leaving the field, so the Tab key is what triggers the message,
    // before any attempt to save.
    ui::testing::Tab();
    s.Verify();
    EnterText(f.DBEdit2, "2,5");
    // No dialog is registered here: the limit is unchanged, so saving must go through without
    // asking for a reason.
    Click(f.b_gravar);
  });
  EXPECT_EQ(VarToStr(Le("SELECT PERCENTUAL_MORA_DIARIA FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 3")), "2,5");
}

// With credit-analysis control the limit is never typed; a frozen limit
// keeps limit and situation closed for a user without the right.
TEST_F(HistoricoCliente, AnalysisControlAndFrozenLimitsCloseTheLimit) {
  // Only the control switch is set. The user has the right to adjust, so a closed limit field can
  // only come from this parameter.
  db_.session->Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVAR_CONTROLE_ANALI_CREDITO) VALUES (1, 1)");
  Direitos(1, 0);
  NoDetalhe(3, [&](TF_Historico_Cliente_Detalhe& f) {
    ChooseTab(f.PageControl1, f.TabCredito);
    Click(f.b_altera);
    EXPECT_FALSE(f.dbLimiteCrdCliente->Enabled());
    EXPECT_TRUE(f.edtSituacaoCliente->Enabled());
    EXPECT_TRUE(f.DBEdit1->Enabled());
    EXPECT_TRUE(f.SpdB_SolicitarCredito->Enabled());
  });
  // Swaps one rule for the other: the analysis control goes off and the punctuality policy comes
  // on. Each NoDetalhe opens a new detail, which picks up the changed parameters although the list
  // stays the same.
  db_.session->Exec("UPDATE ZELOR_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 0, ATIVA_POLITICA_PONTUALIDADE = 1");
  // The 'C' entry freezes customer 3's limit. Unlike the analysis control, which left the
  // situation field open, this closes both fields.
  db_.session->Exec("INSERT INTO ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE (ID_HISTORICO_PONTUALIDADE_CLIENTE, CODIGO_CLIENTE, "
                    "DATA, SITUACAO) VALUES (1, 3, SYSDATE, 'C')");
  NoDetalhe(3, [&](TF_Historico_Cliente_Detalhe& f) {
    EXPECT_TRUE(f.TabHistoricoPontualidade->TabVisible());
    ChooseTab(f.PageControl1, f.TabCredito);
    Click(f.b_altera);
    EXPECT_FALSE(f.dbLimiteCrdCliente->Enabled());
    EXPECT_FALSE(f.edtSituacaoCliente->Enabled());
    EXPECT_FALSE(f.b_descongelar->Enabled());
  });
  // With the right to adjust frozen limits: unfrozen from the punctuality history.
  db_.session->Exec("UPDATE ZELOR_RH.FUNCIONARIO SET PERM_AJUSTAR_LIMITE_CONGELADO = 1");
  // Same frozen customer, now with the extra right: the button that was closed a moment ago is
  // available.
  NoDetalhe(3, [&](TF_Historico_Cliente_Detalhe& f) {
    ChooseTab(f.PageControl1, f.TabCredito);
    ChooseTab(f.PageControlCredito, f.TabHistoricoPontualidade);
    ASSERT_TRUE(f.b_descongelar->Enabled());
    EXPECT_EQ(f.Q_HistoricoPontualidade->FieldByName("LIMITE_CONGELADO").AsInteger(), 1);
    ui::testing::Session s;
    s.ExpectMessage(mtConfirmation, "Deseja descongelar o limite de crédito do Cliente?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(f.b_descongelar);
    s.Verify();
    EXPECT_FALSE(f.b_descongelar->Enabled());
    // Unfreezing adds a second entry and keeps the first as history. The package then reports the
    // newer state 'D'.
    EXPECT_EQ(f.Q_HistoricoPontualidade->RecordCount(), 2);
  });
  EXPECT_EQ(VarToStr(Le("SELECT ZELOR_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE(3) FROM DUAL")), "D");
}

}  // namespace

namespace {

// The tabs that only show data, on a small fixture for customer 4: billing
// with its return invoice, products, CISP alerts, the credit-change history,
// partners and agents; the title grid's colours; the monitoring block's fields.
TEST_F(HistoricoCliente, DataTabsColoursAndMonitoringBlocks) {
  // Most kinds of data come in pairs where only one row should pass: a sale and a bonus order, a
  // valid and a cancelled return, a change 400 days old and one from today, a visible and a hidden
  // monitoring block. Customer 1's agent is also tied to party 900, so the agents tab has a name
  // to show.
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, OPERACAO) VALUES (1, 'Venda', 'V');
INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, OPERACAO) VALUES (2, 'Bonificação', 'B');
INSERT INTO ZELOR_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA) VALUES (1, 101, 'Picanha', 3);
INSERT INTO ZELOR_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA) VALUES (2, 102, 'Costela', 3);
INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_EMISSAO, DATA_FATURAMENTO,
  SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO) VALUES (1, 5001, 1, 4, TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) - 9, 1, 'F');
INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_EMISSAO, DATA_FATURAMENTO,
  SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO) VALUES (2, 5002, 1, 4, TRUNC(SYSDATE) - 5, TRUNC(SYSDATE) - 4, 2, 'F');
INSERT INTO ZELOR_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (1, 1, 1, 30);
INSERT INTO ZELOR_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (2, 1, 2, 10);
INSERT INTO ZELOR_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (3, 2, 2, 5);
INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO, ID_CATEGORIA_NOTA,
  CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, VALOR_TOTAL, QUANTIDADE_VOLUMES, PESO_BRUTO)
VALUES (1, 1, 7001, 'A', 1, 1, 4, '5101', TRUNC(SYSDATE) - 9, 1234.5, 12, 410.25);
INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO, ID_CATEGORIA_NOTA,
  CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, VALOR_TOTAL)
VALUES (2, 1, 7002, 'A', 2, 1, 4, '5910', TRUNC(SYSDATE) - 4, 99);
INSERT INTO ZELOR_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QTD, PESO_UNITA,
  VALOR_UNITA, TIPO_UNIDADE) VALUES (1, 1, 1, 10, 2.5, 100, 'U');
INSERT INTO ZELOR_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QTD, PESO_UNITA,
  VALOR_UNITA, TIPO_UNIDADE) VALUES (2, 1, 2, 4, 11, 30, 'K');
INSERT INTO ZELOR_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, NUMERO_NOTA_ENTRADA, SITUACAO) VALUES (1, 880, 'A');
INSERT INTO ZELOR_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, NUMERO_NOTA_ENTRADA, SITUACAO) VALUES (2, 990, 'C');
INSERT INTO ZELOR_VEN.DEVOLUCAO_CLIENTE_NOTA (ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 1, 1);
INSERT INTO ZELOR_VEN.DEVOLUCAO_CLIENTE_NOTA (ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 2, 1);
INSERT INTO ZELOR_FIN.CISP_ALERTA (ID_CISP_ALERTA, CODIGO_ALERTA, DESCRICAO) VALUES (1, 31, 'Protesto');
INSERT INTO ZELOR_FIN.CISP_ALERTA_INFORMACAO (ID_CISP_ALERTA_INFORMACAO, ID_CISP_ALERTA, CODIGO_CLIENTE, ASSOCIADO, DATA_GERACAO,
  SITUACAO, TIPO) VALUES (1, 1, 4, 'Associado A', TRUNC(SYSDATE) - 3, 'I', 'E');
INSERT INTO ZELOR_FIN.CISP_ALERTA_INFORMACAO (ID_CISP_ALERTA_INFORMACAO, ID_CISP_ALERTA, CODIGO_CLIENTE, ASSOCIADO, DATA_GERACAO,
  SITUACAO, TIPO) VALUES (2, 1, 4, 'Associado B', TRUNC(SYSDATE) - 2, 'E', 'S');
INSERT INTO ZELOR_FIN.HISTORICO_LIMITE_CREDITO (ID_HISTORICO_LIMITE_CREDITO, COD_CLIENTE, DATA, USUARIO, HISTORICO, MOTIVO)
VALUES (1, 4, SYSDATE - 400, 'ANA', 'Limite de 1000 para 3000', 'antigo');
INSERT INTO ZELOR_FIN.HISTORICO_LIMITE_CREDITO (ID_HISTORICO_LIMITE_CREDITO, COD_CLIENTE, DATA, USUARIO, HISTORICO, MOTIVO)
VALUES (2, 4, TRUNC(SYSDATE) + 0.9, 'ANA', 'Limite de 3000 para 5000', 'compras maiores');
INSERT INTO ZELOR_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL, DATA_ENTRADA)
VALUES ('1', 4, 'João Sócio', '11122233344', 60, DATE '2020-01-02');
UPDATE ZELOR_FIN.REPRESENTANTE SET ID_ENTIDADE = 900 WHERE CODIGO_REPRESENTANTE = 100;
INSERT INTO ZELOR_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, DATA_OCORRENCIA,
  COMENTARIO, USUARIO) VALUES (1, 3, TRUNC(SYSDATE) - 3, 'Cliente avisado', 'ANA');
INSERT INTO ZELOR_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, DATA_OCORRENCIA,
  COMENTARIO, USUARIO) VALUES (2, 3, TRUNC(SYSDATE) - 1, 'Prometeu pagar na sexta', 'ANA');
INSERT INTO ZELOR_FIN.SERASA_MONITORAMENTO (ID_SERASA_MONITORAMENTO, DATA_REFERENCIA, TIPO_PROCESSAMENTO) VALUES (1, TRUNC(SYSDATE) - 1, 'D');
INSERT INTO ZELOR_FIN.BLOCO_SERASA_MONITORAMENTO (ID_BLOCO_SERASA_MONITORAMENTO, DESCRICAO_BLOCO_SERASA, VISUALIZA) VALUES (7, 'Pefin', 1);
INSERT INTO ZELOR_FIN.BLOCO_SERASA_MONITORAMENTO (ID_BLOCO_SERASA_MONITORAMENTO, DESCRICAO_BLOCO_SERASA, VISUALIZA) VALUES (8, 'Oculto', 0);
INSERT INTO ZELOR_FIN.SERASA_MONITORAMENTO_ITEM (ID_SERASA_MONITORAMENTO_ITEM, ID_SERASA_MONITORAMENTO, ID_BLOCO_SERASA_MONITORAMENTO,
  CODIGO_CLIENTE, INFORMACAO_BLOCO) VALUES (1, 1, 7, 4, 'PF25122026000123');
INSERT INTO ZELOR_FIN.SERASA_MONITORAMENTO_ITEM (ID_SERASA_MONITORAMENTO_ITEM, ID_SERASA_MONITORAMENTO, ID_BLOCO_SERASA_MONITORAMENTO,
  CODIGO_CLIENTE, INFORMACAO_BLOCO) VALUES (2, 1, 8, 4, 'XX');
INSERT INTO ZELOR_FIN.LAYOUT_SERASA_MONITORA (ID_LAYOUT_SERASA_MONITORA, ID_BLOCO_SERASA_MONITORAMENTO) VALUES (1, 7);
INSERT INTO ZELOR_FIN.LAYOUT_SERASA_MONITORA_ITEM (ID_LAYOUT_SERASA_MONITORA_ITEM, ID_LAYOUT_SERASA_MONITORA, CAMPO, TIPO,
  POSICAO_INICIAL, TAMANHO, FORMATO, DESCRICAO) VALUES (1, 1, 'DATA', 'D', 3, 8, 'DDMMAAAA', 'Data Ocorrência');
INSERT INTO ZELOR_FIN.LAYOUT_SERASA_MONITORA_ITEM (ID_LAYOUT_SERASA_MONITORA_ITEM, ID_LAYOUT_SERASA_MONITORA, CAMPO, TIPO,
  POSICAO_INICIAL, TAMANHO, FORMATO, DESCRICAO) VALUES (2, 1, 'TIPO', 'A', 1, 2, NULL, NULL);
)", "abas");
  NoDetalhe(4, [&](TF_Historico_Cliente_Detalhe& f) {
    // The chart button works only on tabs that have a chart; the billing and products tabs each
    // open their own.
    EXPECT_FALSE(f.bt_Grafico->Enabled());
    ChooseTab(f.PageControl1, f.TabFaturamento);
    EXPECT_TRUE(f.bt_Grafico->Enabled());
    ASSERT_EQ(f.Q_Pedido->RecordCount(), 1);  // sales orders only
    EXPECT_EQ(f.Q_Pedido->FieldByName("NOTA_DEVOLUCAO").AsString(), "880");  // the cancelled return is not one
    EXPECT_EQ(f.Q_Pedido->FieldByName("VALOR_TOTAL").DisplayText(), "1.234,50");
    EXPECT_EQ(f.Q_Pedido->FieldByName("SITUACAO").AsString(), "FATURADO");
    EXPECT_TRUE(f.B_Detalhes_Itens_Notas->Enabled());
    ui::testing::Session s;
    // The invoice's items: a unit item by quantity, a weighed one by weight.
    s.ExpectModal<TF_Historico_Cliente_Detalhe_Notas>([&](TF_Historico_Cliente_Detalhe_Notas& n) {
      EXPECT_EQ(n.Q_Itens_Nota->RecordCount(), 2);
      // The unit item gives 10 x 100 = 1000. The weighed one uses its weight instead of its
      // quantity, 11 x 30 = 330, and the 4 pieces don't enter the sum; together 1330.
      EXPECT_EQ(n.lbTotalGeral->Caption(), "1.330,00");
      Click(n.B_Sair);
    });
    ui::testing::DblClickRow(f.DBGrid_Pedido, 1);
    s.Verify();
    // The billing chart: a point a month, the value the month's invoices.
    s.ExpectModal<TF_Grafico_Pedido>([&](TF_Grafico_Pedido& g) {
      double total = 0;
      // Adds up all points because the two invoices, nine and four days old, can fall in one month
      // or in two depending on the day the test runs. The total 1234.5 + 99 also shows that the
      // chart includes the bonus invoice that the list leaves out.
      for (const auto& p : g.Series1->Points()) total += p.y;
      EXPECT_DOUBLE_EQ(total, 1333.5);
      EXPECT_TRUE(g.DBChart1->LegendPercent);
      Click(g.B_Sair);
    });
    Click(f.bt_Grafico);
    s.Verify();

    ChooseTab(f.PageControl1, f.TabProdutos);
    ASSERT_EQ(f.Q_Produtos->RecordCount(), 2);
    EXPECT_EQ(f.Q_Produtos->FieldByName("DESCRICAO").AsString(), "Costela");  // fewest first
    // Costela was ordered in both orders, 10 + 5 = 15, so the bonus order counts here. Picanha
    // comes second with 30.
    EXPECT_DOUBLE_EQ(f.Q_Produtos->FieldByName("QUANTIDADE").AsFloat(), 15);
    EXPECT_EQ(f.Q_Produtos->FieldByName("DESCRICAO_GRAFICO").AsString(), "Costela - 102 - 3");
    s.ExpectModal<TF_Grafico_Produto>([&](TF_Grafico_Produto& g) {
      EXPECT_EQ(g.DBChart1->Title, "Cliente: Frigo -- Sul /* x */ - Periodo: " + f.DateEdit1->Text() + " a " +
                                       f.DateEdit2->Text());
      ASSERT_EQ(g.Series1->Points().size(), 2u);
      EXPECT_EQ(g.Series1->Points()[1].label, "Picanha - 101 - 3");
      EXPECT_DOUBLE_EQ(g.Series1->Points()[1].y, 30);
      Click(g.B_Sair);
    });
    Click(f.bt_Grafico);
    s.Verify();

    ChooseTab(f.PageControl1, f.TabCisp);
    EXPECT_EQ(f.Q_Cisp_Alerta->RecordCount(), 2);
    EXPECT_EQ(f.DBGrid_Cisp->DrawCell(2, 0).FontColor, clRed);  // an exclusion
    EXPECT_EQ(f.DBGrid_Cisp->DrawCell(1, 0).FontColor, clBlack);
    // Hiding the inclusions removes the first alert. The exclusion that remains is of type 'S',
    // shown as "SÓCIO".
    Check(f.cbCispInclusao, false);
    EXPECT_EQ(f.Q_Cisp_Alerta->RecordCount(), 1);
    EXPECT_EQ(f.Q_Cisp_Alerta->FieldByName("DESC_TIPO").AsString(), "SÓCIO");

    ChooseTab(f.PageControl1, f.TabHistoricoAlteracao);
    // The second change is stamped at 0.9 of today, about 21:36. It is listed only if the end date
    // covers the day up to midnight; the change of 400 days ago is too old.
    EXPECT_EQ(f.Q_Historico_Alteracao->RecordCount(), 1);  // the last 365 days, today's whole day included
    EXPECT_FALSE(f.DBGrid_Historico_Alteracao->Columns()[3]->Visible());
    f.edtDataIniHistorico->SetText("");
    s.ExpectMessage(mtError, "A Data não pode estar vazia!", Buttons({mbOK}));
    Click(f.B_FiltrarHistorico);
    s.Verify();

    ChooseTab(f.PageControl1, f.TabSocios);
    EXPECT_EQ(f.Q_Proprietario->FieldByName("PERCENTUAL").DisplayText(), "60,00");
    ChooseTab(f.PageControl1, f.TabAgentes);
    EXPECT_EQ(f.Q_Representante->FieldByName("NOME").AsString(), "Usuário");

    // Titles: overdue and open in the warm colours, the returned cheque in red.
    ChooseTab(f.PageControl1, f.TabTitulos);
    // Finds a title or cheque and returns its row number for the grid checks, leaving the cursor
    // on it. EXPECT is used because an ASSERT can't stand in a function that returns a value.
    auto linha = [&](const char* tipo, int chave) {
      EXPECT_TRUE(f.Q_Titulo->Locate("TIPO;CHAVE", {Variant(tipo), Variant(chave)}));
      return f.Q_Titulo->RecNo();
    };
    // The order matters: title 3 is looked up last and stays current, and it is the title that has
    // the two comments the next dialog must show.
    const int vencido = linha("TIT", 1), futuro = linha("TIT", 3);
    // The collection comments of the current title, newest first.
    s.ExpectModal<TF_Consulta_Titulo_Receber_Comentarios_Historico>(
        [&](TF_Consulta_Titulo_Receber_Comentarios_Historico& c) {
          ASSERT_EQ(c.Q_Comentario->RecordCount(), 2);
          EXPECT_EQ(c.Q_Comentario->FieldByName("COMENTARIO").AsString(), "Prometeu pagar na sexta");
          Click(c.B_OK);
        });
    Click(f.b_comentario);
    s.Verify();
    f.Q_Titulo->First();
    // Row numbers taken above are used here instead of the cursor. Neighbouring columns of the
    // same overdue title have their own shades, so both are checked.
    EXPECT_EQ(f.DBGrid_Titulo->DrawCell(vencido, 5).BrushColor, 0x4A4AFF);
    EXPECT_EQ(f.DBGrid_Titulo->DrawCell(vencido, 6).BrushColor, 0x8080FF);
    EXPECT_EQ(f.DBGrid_Titulo->DrawCell(futuro, 5).BrushColor, 0xB9B975);
    EXPECT_EQ(f.DBGrid_Titulo->DrawCell(futuro, 2).FontColor, clBlack);

    // The credit analysis opens on the detail's period and customer.
    s.ExpectModal<TF_Relatorio_Analise_Credito_Vesquil>([&](TF_Relatorio_Analise_Credito_Vesquil& a) {
      // The field takes the tax number, '0' plus the code, and not the customer code 4.
      EXPECT_EQ(a.Edit_Cliente->Text(), "04");
      EXPECT_EQ(a.Label1->Caption(), "Frigo -- Sul /* x */");
      EXPECT_EQ(a.DateEdit1->Text(), f.DateEdit1->Text());
      EXPECT_FALSE(a.ConsiderarRede());
      Click(a.B_Sair);
    });
    Click(f.b_analise);
    s.Verify();
    EXPECT_EQ(F_Relatorio_Analise_Credito_Vesquil, nullptr);

    // Monitoring: only the shown block kind; its fields cut by the layout.
    ChooseTab(f.PageControl1, f.tsGerenciamentoCarteira);
    // The customer has two monitoring rows, but block 8 is marked as not to be shown.
    ASSERT_EQ(f.Q_CarteiraSerasa->RecordCount(), 1);
    EXPECT_EQ(f.Q_CarteiraSerasa->FieldByName("GRUPO").AsString(), "7 - Pefin");
    // The layout cuts 'PF25122026000123' by position: two characters from 1 give "PF", eight from
    // 3 give 25122026, shown as 25/12/2026. The date field was inserted first yet comes second,
    // since columns follow the start position. The field without a description takes its field
    // name as caption.
    ASSERT_EQ(f.cxGridCamposView->ColumnCount(), 2);
    // In the order of their first characters.
    EXPECT_EQ(f.cxGridCamposView->Columns(0)->Caption(), "TIPO");
    EXPECT_EQ(f.cxGridCamposView->Columns(1)->Caption(), "Data Ocorrência");
    EXPECT_EQ(VarToStr(f.cxGridCamposView->DataController().Values(0, 0)), "PF");
    EXPECT_EQ(VarToStr(f.cxGridCamposView->DataController().Values(0, 1)), "25/12/2026");
  });
}

}  // namespace

namespace {

// Turns one laid-out page into lines of "band:text", dropping everything that isn't text.
// Neighbouring items become neighbouring lines, so a search for a caption followed by its value
// also checks that they stand together. A page number beyond the last throws.
std::string Pagina(const print::report::LaidOut& l, size_t pagina) {
  std::string out;
  for (const print::report::Placed& p : l.pages.at(pagina))
    if (p.kind == print::report::Placed::Text) out += std::string(print::report::BandName(p.band)) + ":" + p.text + "\n";
  return out;
}

// The credit-analysis page of customer 4: a title with two receipts prints
// its identity once and counts once in the totals, twice in the delay; the
// cheques' open values split by due date; a period backwards is refused.
TEST_F(HistoricoCliente, CreditAnalysisReportTotalsAndCaptions) {
  // Two partial receipts, 100 and 50, leave 150 of title 3's 300 open. Its due date is 20 days
  // ahead, so they were paid 25 and 22 days early.
  db_.session->Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO) "
                    "VALUES (3, TRUNC(SYSDATE) - 5, 100, 100)");
  db_.session->Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO) "
                    "VALUES (3, TRUNC(SYSDATE) - 2, 50, 50)");
  std::unique_ptr<TF_Relatorio_Analise_Credito_Vesquil> d(
      ui::Create<TF_Relatorio_Analise_Credito_Vesquil>(nullptr, &F_Relatorio_Analise_Credito_Vesquil));
  d->Show();
  ui::testing::Session s;
  d->DateEdit1->SetDate(TDateTime(Date().Val - 90));
  // One day before the start, the smallest period that runs backwards.
  d->DateEdit2->SetDate(TDateTime(Date().Val - 91));
  d->Edit_Cliente->SetText("04");
  s.ExpectMessage(mtError, "Período inicial não pode ser maior que o final", Buttons({mbOK}));
  Click(d->B_Visualiza);
  s.Verify();

  // Thirty days ahead takes in title 3, due in 20 days, and the cheque due in five.
  d->DateEdit2->SetDate(TDateTime(Date().Val + 30));
  std::string pagina1;
  // The preview request carries a pointer to the finished layout. The text is copied out inside
  // the callback, and the preview is then cancelled, so nothing has to be shown or printed.
  s.ExpectDialog("TBandedReport.Preview").Inspect([&](const DialogRequest& r) {
    pagina1 = Pagina(*std::any_cast<const print::report::LaidOut*>(r.subject), 0);
  }).Cancel();
  Click(d->B_Visualiza);
  s.Verify();
  EXPECT_NE(pagina1.find("Cliente: \nGroupHeader:4-Frigo -- Sul /* x */"), std::string::npos) << pagina1;
  EXPECT_NE(pagina1.find("NADA CONSTA"), std::string::npos) << pagina1;  // no reason in its history
  // Title 3 (300, two receipts): its number once, both liquidations.
  size_t vezes = 0;
  // Counts the occurrences by searching on from just behind the last hit. The line break in the
  // pattern keeps a number such as T30 from counting as T3.
  for (size_t p = 0; (p = pagina1.find("SubDetail:T3\n", p)) != std::string::npos; ++p) ++vezes;
  EXPECT_EQ(vezes, 1u) << pagina1;
  EXPECT_NE(pagina1.find("SubDetail:100,00"), std::string::npos) << pagina1;
  EXPECT_NE(pagina1.find("SubDetail:50,00"), std::string::npos) << pagina1;
  // Open: 1000 overdue, 250,50 due today and 150 of title 3 not yet due.
  EXPECT_NE(pagina1.find("Títulos Vencidos:\nSubFooter:1.000,00"), std::string::npos) << pagina1;
  // 250.5 due today plus the remaining 150 of title 3 gives 400.5; a title due today is not yet
  // overdue.
  EXPECT_NE(pagina1.find("Títulos a Vencer:\nSubFooter:400,50"), std::string::npos) << pagina1;
  // Cheques: 40 due today and 60 in five days are both not yet due.
  EXPECT_NE(pagina1.find("Cheques a Vencer:\nSubFooter:100,00"), std::string::npos) << pagina1;
  EXPECT_NE(pagina1.find("Cheques Vencidos:\nSubFooter:0,00"), std::string::npos) << pagina1;
  // Delays: title 4 paid 10 days late, title 3 (still open) paid 25 and 22 days before its due date.
  EXPECT_NE(pagina1.find("c/atraso de 10 dias"), std::string::npos) << pagina1;
  EXPECT_NE(pagina1.find("a vencer em - 25 dias"), std::string::npos) << pagina1;
  // The delays are 10, -25 and -22 days, so their mean is negative and the printed value starts
  // with a minus sign.
  EXPECT_NE(pagina1.find("Atraso médio de pagamento no período: \nGroupFooter: - "), std::string::npos) << pagina1;
  // The first page's column header has the period but no captions.
  EXPECT_NE(pagina1.find("ColumnHeader: Período da Consulta: - "), std::string::npos) << pagina1;
  EXPECT_EQ(pagina1.find("ColumnHeader:Título"), std::string::npos) << pagina1;

  // Titles enough for a second page: it repeats the titles' captions.
  for (int i = 100; i < 180; ++i) Titulo(i, 4, "+ 5", 10, "NULL");
  std::string pagina2;
  s.ExpectDialog("TBandedReport.Preview").Inspect([&](const DialogRequest& r) {
    const auto* l = std::any_cast<const print::report::LaidOut*>(r.subject);
    // If there is no second page this leaves only the callback. The page text then stays empty and
    // the checks below fail as well.
    ASSERT_GE(l->pages.size(), 2u);
    pagina2 = Pagina(*l, 1);
  }).Cancel();
  Click(d->B_Visualiza);
  s.Verify();
  EXPECT_NE(pagina2.find("ColumnHeader:Título\nColumnHeader:Agente"), std::string::npos) << pagina2;
  EXPECT_NE(pagina2.find("ColumnHeader:Pagto"), std::string::npos) << pagina2;
  // Only the captions of the section that runs on are repeated: the second page is still among the
  // titles, so those of the cheques must not appear.
  EXPECT_EQ(pagina2.find("ColumnHeader:N.Cheque"), std::string::npos) << pagina2;
}

}  // namespace

namespace {

// Blocks of single roles of the party; and the network question of an
// unblock: No writes nothing.
TEST_F(HistoricoCliente, EntityBlocksAndTheNetworkQuestion) {
  // Customer 4's party has two roles, with the supplier link inserted before the customer link, so
  // the order in the combo can't come from the insert order. Customers 3 and 4 are branches of
  // customer 1, and the company's unblock settings make the detail look at the rest of the
  // network.
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, UTILIZA_BLOQUEIO_ENTIDADE, CONSIDERA_HISTORICO_ANTERIOR) VALUES (1, 1, 0);
INSERT INTO ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (1, 1, 'Cliente');
INSERT INTO ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (2, 2, 'Fornecedor');
INSERT INTO ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (1, 4, 2);
INSERT INTO ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (2, 4, 1);
UPDATE ZELOR_FIN.CLIENTE SET CGC_MATRIZ = '01' WHERE CODIGO_CLIENTE IN (3, 4);
UPDATE ZELOR_FIN.CLIENTE SET BLOQUEIO_AUTOMATICO = '1' WHERE CODIGO_CLIENTE = 3;
INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, DESBLOQUEIO_REDE, VALIDAR_EXISTENCIA_TITULOS_VEN) VALUES (1, 1, 1);
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Carteira', 'CO');
)", "entidades");
  // Gives customer 3 a title 20 days overdue with a collection kind. It is what customer 4's
  // unblock must run into, although the title belongs to another branch.
  Titulo(50, 3, "-20", 500, "NULL");
  db_.session->Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_TITULO_RECEBER = 50");
  Direitos(0, 1);
  NoDetalhe(4, [&](TF_Historico_Cliente_Detalhe& f) {
    ASSERT_TRUE(f.TabBloqueioEntidade->TabVisible());
    ChooseTab(f.PageControl1, f.TabBloqueioEntidade);
    ui::testing::Session s;
    s.ExpectModal<TF_Historico_Cliente_Detalhe_Bloqueio_Entidade>([&](TF_Historico_Cliente_Detalhe_Bloqueio_Entidade& d) {
      ASSERT_EQ(d.cbTipoEntidade->Items()->Count(), 2);
      EXPECT_EQ(d.cbTipoEntidade->Text(), "Cliente");  // by description
      EXPECT_EQ(d.lbAcao->Caption(), "Bloquear");
      EnterText(d.edMotivo, "Cadastro vencido");
      Click(d.B_OK);
    });
    Click(f.b_bloquear_entidade);
    s.Verify();
    EXPECT_EQ(f.Q_Bloqueio_Entidade->RecordCount(), 1);
    EXPECT_EQ(f.Q_Bloqueio_Entidade->FieldByName("TIPO_ENTIDADE").AsString(), "Cliente");
    // The action follows the chosen role: "Desbloquear" for the role just blocked, "Bloquear"
    // again after switching to the supplier role, which has no block.
    s.ExpectModal<TF_Historico_Cliente_Detalhe_Bloqueio_Entidade>([&](TF_Historico_Cliente_Detalhe_Bloqueio_Entidade& d) {
      EXPECT_EQ(d.lbAcao->Caption(), "Desbloquear");
      ChooseItem(d.cbTipoEntidade, "Fornecedor");
      EXPECT_EQ(d.lbAcao->Caption(), "Bloquear");
      Click(d.B_Cancela);
    });
    Click(f.b_bloquear_entidade);
    s.Verify();
    // One row, a block, for role 1: the second dialog was cancelled and left no trace.
    EXPECT_EQ(VarToStr(Le("SELECT COUNT(*) || '/' || MAX(TIPO) || '/' || MAX(ID_TIPO_ENTIDADE) "
                          "FROM ZELOR_VEN.HISTORICO_BLOQUEIO_ENTIDADE")),
              "1/B/1");

    // The unblock of customer 4 meets its network's overdue title.
    ChooseTab(f.PageControl1, f.TabCredito);
    s.ExpectModal<TF_Motivo_Bloqueio_Cliente>([&](TF_Motivo_Bloqueio_Cliente& d) {
      EXPECT_EQ(d.edit_situacao->Text(), "1");  // the current one: no previous-history rule
      Click(d.B_OK);
    });
    s.ExpectBox("Confirme",
                "Atenção: Existem títulos em atraso ou cheques devolvidos para clientes desta rede.\n\nConfirmar operação?",
                MB_YESNO | MB_ICONQUESTION)
        .Answer(IDNO);
    Click(f.b_bloquear);
    s.Verify();
    // The caption still offers the release, so answering No left the customer blocked.
    EXPECT_EQ(f.b_bloquear->Caption(), "Des&bloquear");
  });
  // The two rows are those SetUp inserted for customer 4, which means the declined release wrote
  // no history.
  EXPECT_EQ(VarToStr(Le("SELECT COUNT(*) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 4")), "2");
}

}  // namespace
