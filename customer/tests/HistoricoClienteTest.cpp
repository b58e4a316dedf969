// The customer history list driven as a user would, against the stand-in
// database: the two region variants, the block filter, the typed search with
// hostile texts, the checks of the filters and the notification's tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "customer/U_Historico_Cliente.h"
#include "customer/U_Historico_Cliente_Detalhe.h"
#include "customer/U_Historico_Cliente_Detalhe_Ocorrencia.h"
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

class HistoricoCliente : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    auto& s = *db_.session;
    db_.database->RunScript(s, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, PARTICIPA_CREDITO_COBRANCA) VALUES (1, 'Frigorífico Matriz', 1);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 900, 'Usuário', '1');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, VISUALIZAR_REGIOES)
VALUES (1, 900, 'Usuário', USER, 0);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (1, 1, 'Ativo');
INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (10, 'Centro');
INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (20, 'Sul');
INSERT INTO ZELOR_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES (USER, 10);
INSERT INTO ZELOR_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('OUTRO', 20);
INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (100, 'Agente Centro Ltda', 'Centro');
INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (200, 'Agente Sul Ltda', 'Sul');
INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT, SEQUENCIAL_REGIAO_VENDA) VALUES (100, 1, 10);
INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT, SEQUENCIAL_REGIAO_VENDA) VALUES (200, 2, 20);
)", "fixture");
    Cliente(1, "Açougue Boi Gordo", 10, 1);
    Cliente(2, "Mercado O'Neil", 20, 1);
    Cliente(3, "Casa de Carnes 50%", 10, 1);
    Cliente(4, "Frigo -- Sul /* x */", 10, 1);
    Cliente(5, "Sem Situação", 10, 7);  // no valid situation: never listed
    Agente("1", 1, 100);
    Agente("2", 2, 200);
    Agente("3", 4, 100);
    Agente("4", 5, 100);
    // Two rows on the latest day: the greater id (unblocked) counts.
    Bloqueio(1, 1, "-3", "B", "2");
    Bloqueio(2, 1, "-3", "D", "0");
    Bloqueio(3, 2, "-1", "B", "8");     // blocked, a reason without text
    Bloqueio(4, 3, "-1", "B", "NULL");  // blocked without a reason
    Bloqueio(5, 4, "-5", "D", "0");
    Bloqueio(6, 4, "-2", "B", "2");
    // Customer 4: one overdue title (10 days), one due today, one future; a settled one paid late.
    Titulo(1, 4, "-10", 1000, "NULL");
    Titulo(2, 4, "+ 0", 250.5, "NULL");
    Titulo(3, 4, "+20", 300, "NULL");
    Titulo(4, 4, "-40", 80, "TRUNC(SYSDATE) - 30");
    s.Exec("INSERT INTO ZELOR_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO) "
           "VALUES (4, TRUNC(SYSDATE) - 30, 80, 80)");
    // Cheques of customer 4: one due today (overdue for cheques), one future.
    s.Exec("INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_CLIENTE, VENCIMENTO, VALOR) "
           "VALUES (1, 1, 4, TRUNC(SYSDATE), 40)");
    s.Exec("INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_CLIENTE, VENCIMENTO, VALOR) "
           "VALUES (2, 1, 4, TRUNC(SYSDATE) + 5, 60)");
    s.Exec("commit");
    ui::Create<TF_PesquisaGlobal>(nullptr, &F_PesquisaGlobal);
  }
  void TearDown() override {
    tela_.reset();
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    base_.reset();
  }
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
    db_.session->Exec("INSERT INTO ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                      "VALUES (:C, :C, 'FI', 'cliente' || :C || '@frigo.example')",
                      {{"C", oracle::Value::Int(codigo)}});
  }
  void Agente(const char* id, int cliente, int agente) {
    db_.session->Exec("INSERT INTO ZELOR_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, "
                      "CODIGO_REPRESENTANTE) VALUES ('" + std::string(id) + "', " + std::to_string(cliente) + ", " +
                      std::to_string(agente) + ")");
  }
  void Bloqueio(int id, int cliente, const char* dias, const char* tipo, const char* motivo) {
    db_.session->Exec("INSERT INTO ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
                      "TIPO, TIPO_MOTIVO) VALUES (" + std::to_string(id) + ", " + std::to_string(cliente) +
                      ", TRUNC(SYSDATE) " + dias + ", '" + tipo + "', " + motivo + ")");
  }
  void Titulo(int seq, int cliente, const char* vencimento, double valor, const char* baixa) {
    db_.session->Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                      "CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, DATA_BAIXA) VALUES (" +
                      std::to_string(seq) + ", 'T" + std::to_string(seq) + "', 1, " + std::to_string(cliente) +
                      ", TRUNC(SYSDATE) - 60, TRUNC(SYSDATE) " + vencimento + ", :V, " + baixa + ")",
                      {{"V", oracle::Value::Num(valor)}});
  }
  void VeTodasRegioes(bool todas) {
    db_.session->Exec("UPDATE ZELOR_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = :V", {{"V", oracle::Value::Int(todas)}});
  }
  TF_Historico_Cliente& Abre() {
    tela_.reset(ui::Create<TF_Historico_Cliente>(nullptr, &F_Historico_Cliente));
    tela_->Show();
    return *tela_;
  }
  std::set<int> Codigos() {
    std::set<int> r;
    TQuery* q = tela_->Q_Cliente;
    for (q->First(); !q->Eof(); q->Next()) r.insert(q->FieldByName("CODIGO_CLIENTE").AsInteger());
    return r;
  }
  std::string Motivo(int codigo) {
    tela_->Q_Cliente->Locate("CODIGO_CLIENTE", Variant(codigo));
    return tela_->Q_Cliente->FieldByName("MOTIVO_BLOQUEIO").AsString();
  }

  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Historico_Cliente> tela_;
};

TEST_F(HistoricoCliente, OpensEmptyThenListsByTheUsersRegionsAndAgentLinks) {
  auto& t = Abre();
  EXPECT_TRUE(Codigos().empty());
  EXPECT_EQ(t.ComboCampo->Text(), "Razão Social");
  EXPECT_EQ(t.ComboBox2->Text(), "Contendo");
  EXPECT_FALSE(t.colQTDE_ATRASOS->Visible());
  Click(t.btnLocalizar);
  // Restricted: region 10 only, and an agent link in the customer's region (3 has none).
  EXPECT_EQ(Codigos(), (std::set<int>{1, 4}));
  EXPECT_EQ(Motivo(1), "Liberado");
  EXPECT_EQ(Motivo(4), "Inadimplente");

  VeTodasRegioes(true);
  auto& todas = Abre();
  Click(todas.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(Motivo(2), "Nada Consta");
  EXPECT_EQ(Motivo(3), "Nada Consta");
  // The limit, the debit (open titles and cheques) and the balance.
  todas.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(4));
  EXPECT_DOUBLE_EQ(todas.Q_Cliente->FieldByName("VALOR_CREDITO_TOTAL").AsFloat(), 5000);
  EXPECT_DOUBLE_EQ(todas.Q_Cliente->FieldByName("VALOR_DEBITO_FINANCEIRO").AsFloat(), 1000 + 250.5 + 300 + 40 + 60);
  EXPECT_DOUBLE_EQ(todas.Q_Cliente->FieldByName("SALDO_LIMITE").AsFloat(), 5000 - 1650.5);
  EXPECT_EQ(todas.Q_Cliente->FieldByName("QTDE_VENCIDOS").AsInteger(), 1);

  // An agent chosen: only customers linked to it in their region.
  EnterText(todas.ceRepresentante, "200");
  todas.ceRepresentanteExit(todas.ceRepresentante);
  EXPECT_EQ(todas.lbRepresentante->Caption(), "Agente Sul Ltda");
  Click(todas.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{2}));
}

TEST_F(HistoricoCliente, BlockFilterAndDaysOverdue) {
  VeTodasRegioes(true);
  auto& t = Abre();
  Check(t.CheckBox2, true);
  EXPECT_TRUE(t.ComboBox1->Visible());
  Click(t.btnLocalizar);
  // "Todos": blocked with any reason code (8 included); no reason code: not listed.
  EXPECT_EQ(Codigos(), (std::set<int>{2, 4}));
  ChooseItem(t.ComboBox1, "Inadimplente");
  Click(t.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{4}));

  Check(t.CheckBox2, false);
  Check(t.CheckBox1, true);
  EXPECT_TRUE(t.colQTDE_ATRASOS->Visible());
  // 0 to 0: the oldest open title falls due today; customer 4's is 10 days old.
  Click(t.btnLocalizar);
  EXPECT_TRUE(Codigos().empty());
  t.SpinEdit2->SetValue(10);
  Click(t.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{4}));
  t.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(4));
  EXPECT_EQ(t.Q_Cliente->FieldByName("QTDE_ATRASOS").AsInteger(), 1);

  // Bounds the wrong way round: the message, the list unchanged.
  t.SpinEdit1->SetValue(11);
  ui::testing::Session s;
  s.ExpectMessage(mtError, "Dias atraso inicial não pode ser maior que o final", Buttons({mbOK}));
  EXPECT_THROW(t.btnLocalizarClick(nullptr), EAbort);
  s.Verify();
  EXPECT_EQ(Codigos(), (std::set<int>{4}));
}

TEST_F(HistoricoCliente, TypedTextIsBoundAndFindsOnlyMatchingRows) {
  VeTodasRegioes(true);
  auto& t = Abre();
  struct Caso {
    const char* operador;
    const char* texto;
    std::set<int> esperados;
  };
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
  EXPECT_EQ(t.ComboBox2->Text(), "=");
  t.edPesquisa->SetText("4");
  Click(t.btnLocalizar);
  EXPECT_EQ(Codigos(), (std::set<int>{4}));
  t.edPesquisa->SetText("4 OR 1=1");
  ui::testing::Session s;
  s.ExpectMessage(mtError, "Valor Inválido!", Buttons({mbOK}));
  EXPECT_THROW(t.btnLocalizarClick(nullptr), EAbort);
  s.Verify();
  EXPECT_EQ(Codigos(), (std::set<int>{4}));
}

TEST_F(HistoricoCliente, RegionAndAgentChecks) {
  auto& t = Abre();
  ui::testing::Session s;
  s.ExpectMessage(mtWarning, "O usuário não tem permissão para visualizar esta região de Venda!", Buttons({mbOK}));
  EnterText(t.CEdit3, "20");
  EXPECT_THROW(t.CEdit3Exit(t.CEdit3), EAbort);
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

TEST_F(HistoricoCliente, NotificationCarriesTheStatisticsTags) {
  db_.session->Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO VALUES (1, 'Financeiro', 'cobranca@frigo.example')");
  VeTodasRegioes(true);
  auto& t = Abre();
  Click(t.btnLocalizar);
  Click(t.btnMarcarTodosImportar);
  Click(t.btnInverterTodosImportar);
  // Marks only in the cache: now customers 1 and 4 by hand.
  for (int codigo : {1, 4}) {
    t.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(codigo));
    t.Q_Cliente->Edit();
    t.Q_Cliente->FieldByName("NOTIFICAR").SetAsInteger(1);
    t.Q_Cliente->Post();
  }
  ui::testing::Session s;
  s.ExpectMessage(mtConfirmation, "Deseja Gerar Notificações para os Clientes Selecionados?", Buttons({mbYes, mbNo}))
      .Answer(mrYes);
  s.ExpectModal<TF_Notify>([&](TF_Notify& f) {
    EXPECT_EQ(f.qryDestinatario->RecordCount(), 2);
    f.edtAssunto->SetText("Cobrança");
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
    t.CheckBox1->SetChecked(true);
    t.CheckBox2->SetChecked(true);
    t.edPesquisa->SetText("boi");
    Click(t.btnLocalizar);
    auto& impl = static_cast<oracle::SessionImpl&>(*db_.session);
    const oracle::PreparedPtr p = impl.Translate(t.Q_Cliente->SQL().Text());
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(impl.Handle(), ("EXPLAIN QUERY PLAN " + p->sqliteText).c_str(), -1, &st, nullptr),
              SQLITE_OK);
    std::string plano;
    std::vector<std::string> varridas;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string passo = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
      plano += "\n  " + passo;
      // T: the titles; H, H2, HB: the block history; L, L2: the replicated credit rows.
      for (const char* alias : {"T", "H", "H2", "HB", "L", "L2"})
        if (passo == std::string("SCAN ") + alias || passo.rfind(std::string("SCAN ") + alias + " ", 0) == 0)
          varridas.push_back(alias);
    }
    sqlite3_finalize(st);
    EXPECT_TRUE(varridas.empty()) << plano;
    for (const char* alias : {"T", "H2", "HB"})
      EXPECT_NE(plano.find(std::string("SEARCH ") + alias + " USING"), std::string::npos) << alias << plano;
  }
}

TEST_F(HistoricoCliente, CreditDetailOfACustomerAndOfItsNetwork) {
  // Customer 4 is a branch of customer 1.
  db_.session->Exec("UPDATE ZELOR_FIN.CLIENTE SET CGC_MATRIZ = '01' WHERE CODIGO_CLIENTE = 4");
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
    EXPECT_DOUBLE_EQ(f.DateEdit1->Date().Val, Date().Val - 180);
    EXPECT_DOUBLE_EQ(f.DateEdit2->Date().Val, Date().Val + 180);
    Click(f.cbConsiderarRede);
    EXPECT_EQ(chaves(), (std::set<int>{1, 4}));
    ChooseTab(f.PageControl1, f.TabEstatisticas);
    EXPECT_DOUBLE_EQ(f.Q_Titulo_Estat->FieldByName("VALOR_VENCIDOS").AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(f.Q_Cheque_Estat->FieldByName("VALOR_A_VENCER").AsFloat(), 60);
    EXPECT_EQ(f.Q_Titulo_Estat->FieldByName("VALOR_TOTAL_ABERTO").DisplayText(), "1.550,50");
    ChooseTab(f.PageControl1, f.TabTitulos);
    // Four titles and three cheques of the network; the returned one with its reason.
    EXPECT_EQ(f.Q_Titulo->RecordCount(), 7);
    EXPECT_EQ(f.Q_Titulo->FieldByName("QUANTIDADE_TITULO").AsInteger(), 7);
    ASSERT_TRUE(f.Q_Titulo->Locate("TIPO;CHAVE", {Variant("CHE"), Variant(3)}));
    EXPECT_EQ(f.Q_Titulo->FieldByName("MOTIVO_DEVOLUCAO").AsString(), "Insuficiência de fundos");
    EXPECT_EQ(f.Q_Titulo->FieldByName("NUMERO_TITULO").AsString(), "851203");
    // A title's details: the receivables editor on that title, read-only.
    ASSERT_TRUE(f.Q_Titulo->Locate("TIPO;CHAVE", {Variant("TIT"), Variant(2)}));
    s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
      EXPECT_EQ(e.DBEdit_Numero->Text(), "T2");
      EXPECT_TRUE(e.DBEdit_Numero->ReadOnly());
      EXPECT_FALSE(e.Grava1->Visible());
      Click(e.B_Sair);
    });
    Click(f.b_detalhe);
    EXPECT_EQ(F_Titulo_Receber_Novo, nullptr);  // the list went with the view
    Check(f.cbLiquidados, false);  // open ones only: the settled title goes
    EXPECT_EQ(f.Q_Titulo->RecordCount(), 6);
    EXPECT_EQ(f.Q_Titulo->FieldByName("TOTAL_ABERTO").DisplayText(), "1.720,50");
    ChooseTab(f.PageControl1, f.TabRede);
    EXPECT_EQ(f.Q_Rede->RecordCount(), 1);  // the branch of head 01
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

TEST_F(HistoricoCliente, OccurrencesKeepSefazAndTheirAttachments) {
  ::setenv("ZELOR_OPEN_COMMAND", "true", 1);  // nothing to show the file with
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA,
  TIPO_CONSULTA) VALUES (101, 4, SYSDATE - 2, 'Inscrição estadual ativa', 1, 'Z');
)", "ocorrencias");
  auto bytes = [](const std::string& t) { return oracle::Value::Bytes(std::vector<uint8_t>(t.begin(), t.end())); };
  db_.session->Exec("INSERT INTO ZELOR_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, "
                    "HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, NOME_ARQUIVO, ARQUIVO, ARQUIVO_OCORRENCIA) VALUES (102, 4, "
                    "SYSDATE - 1, 'Consulta SCI sem restrições', 0, 'S', :N, :A, :B)",
                    {{"N", oracle::Value::Str("..\\..\\segredo.txt")}, {"A", bytes("ANTIGO")}, {"B", bytes("NOVO")}});
  VeTodasRegioes(true);
  auto& t = Abre();
  Click(t.btnLocalizar);
  t.Q_Cliente->Locate("CODIGO_CLIENTE", Variant(4));
  const std::string anexo = (std::filesystem::temp_directory_path() / ("anexo-" + std::to_string(::getpid()) + ".txt")).string();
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
    const std::string escrito = PastaTemporaria() + "QUILBREX/segredo.txt";
    std::ifstream lido(escrito, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(lido)), std::istreambuf_iterator<char>()), "ANTIGO");
    std::filesystem::remove(escrito);
    ChooseItem(f.rgFiltroOcorrencia, 0);

    // Sefaz: neither deleted nor changed.
    ASSERT_TRUE(f.Q_Ocorrencia->Locate("SEQUENCIAL_OCORRENCIA_CLIENTE", Variant(101)));
    s.ExpectMessage(mtError, "Operação não Permitida! Não é possivel excluir uma ocorrência do Tipo Ocorrência Sefaz.",
                    Buttons({mbOK}));
    Click(f.B_ExcluiOcorrencia);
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
  EXPECT_EQ(db_.Connect()->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE NOME_ARQUIVO = :N AND "
                                  "TIPO_CONSULTA = 'O' AND CODIGO_CLIENTE = 4 AND ARQUIVO IS NULL",
                                  {{"N", oracle::Value::Str(nome)}})
                .integer,
            1);
  EXPECT_EQ(db_.session->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 101")
                .integer,
            1);
  std::filesystem::remove(anexo);
}

}  // namespace
