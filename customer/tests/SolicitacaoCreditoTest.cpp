// Credit-limit change requests and the rural credit simulator, driven as a
// user would against the stand-in database.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "customer/U_Simulador_Credito.h"
#include "customer/U_Solicita_Alteracao_Limite_Credito.h"
#include "customer/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "erpdb/Erpdb.h"
#include "framework/tests/DataBase.h"
#include "platform/oracle/Runtime.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/testing/Testing.h"

namespace {

namespace t = ui::testing;

// The fixtures here give each test its own database copy, fill it by SQL, and drive the forms
// through simulated typing and clicks. A form reaches that database through the TDatabase that
// Base makes from the session. Modal dialogs and messages block their caller, so a test first
// queues what it expects on a t::Session, then triggers it, then calls Verify. Results are read
// back from the controls and from the tables.
class Base : public ::testing::Test {
 protected:
  // The database comes first because AdotaDataBase takes a raw pointer to its session. A derived
  // SetUp must call this one before it runs any SQL.
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
  }
  // The adapter goes while db_, and with it the session it was built on, still exists. db_ itself
  // is released with the fixture object.
  void TearDown() override { base_.reset(); }
  void Roda(const std::string& sql) { db_.database->RunScript(*db_.session, sql, "fixture"); }
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
};

// Seeds two customers and four requests. Customer 2 is a member of customer 1's network because
// its CGC_MATRIZ repeats customer 1's CGC. The parameter and the user's permission row are both
// set to 1, so the list stays open unless a test changes them.
class SolicitacaoLimite : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    Roda(R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Matriz');
INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVAR_CONTROLE_ANALI_CREDITO) VALUES (1, 1);
INSERT INTO ZELOR_VEN.PERMISSAO_ANALISE_CREDITO (ID_PERMISSAO_CREDITO, CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO)
VALUES (1, 1, USER, 1);
INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (1, 1, 'Ativo');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (1, 1, 'Matriz', '1');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (2, 2, 'Filial', '2');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, TIPO_PESSOA,
  SEQUENCIAL_SITUACAO_CLIENTE, ESPECIE_PAGAMENTO, TIPO_TROCA, LIMITE_CREDITO, LIMITE_PEDIDO)
VALUES (1, 1, 'Carnes Matriz Ltda', 'Matriz', '11.111.111/0001-11', 'J', 1, 1, 1, 5000, 800);
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, CGC_MATRIZ, TIPO_PESSOA,
  SEQUENCIAL_SITUACAO_CLIENTE, ESPECIE_PAGAMENTO, TIPO_TROCA, LIMITE_CREDITO, LIMITE_PEDIDO)
VALUES (2, 2, 'José da Filial', 'Filial', '123.456.789-09', '11.111.111/0001-11', 'F', 1, 1, 1, 1000, 100);
BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(1); END;
)");
    // Requests around today: only those of the day (to midnight at its end) list by default.
    Pedido(1, 1, "TRUNC(SYSDATE) + 10/24", "P");
    Pedido(2, 2, "TRUNC(SYSDATE) + 11/24", "A");
    // Yesterday at 10:00, outside the default day on the early side.
    Pedido(3, 1, "TRUNC(SYSDATE) - 1 + 10/24", "C");
    // Tomorrow at 01:00, one hour past the midnight that closes the default day.
    Pedido(4, 1, "TRUNC(SYSDATE) + 1 + 1/24", "E");
    // Spends as many sequence numbers as there are rows numbered by hand above, so that ids drawn
    // later do not start over at theirs.
    for (int i = 0; i < 4; ++i) db_.session->Scalar("SELECT ZELOR_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL FROM DUAL");
    // Makes the rows visible to other connections too; one test reads through a second session.
    db_.session->Exec("commit");
  }
  // The list form is destroyed before the TDatabase that Base releases.
  void TearDown() override {
    lista_.reset();
    Base::TearDown();
  }
  // The arguments are pasted into the statement as text. That lets data be an SQL expression such
  // as TRUNC(SYSDATE) + 10/24, which is 10:00 today. The value follows the id, so request 3 asks
  // for 3000, and the origin is always MA.
  void Pedido(int id, int cliente, const char* data, const char* situacao) {
    db_.session->Exec("INSERT INTO ZELOR_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
                      "VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM) VALUES (" + std::to_string(id) + ", " +
                      std::to_string(cliente) + ", " + data + ", USER, 1000 * " + std::to_string(id) +
                      ", 'Motivo', '" + situacao + "', 'MA')");
  }
  // The new form is built before reset deletes the previous one, so two can exist for a moment. A
  // reference from an earlier call is dangling after this returns.
  TF_Solicita_Alteracao_Limite_Credito& Lista() {
    lista_.reset(ui::Create<TF_Solicita_Alteracao_Limite_Credito>(Application, &F_Solicita_Alteracao_Limite_Credito));
    return *lista_;
  }
  // Needs a form from Lista(). It moves the form's own cursor and leaves it past the last row, so
  // a test must Locate a row before editing it. The set drops the order of the rows.
  std::set<int> Ids() {
    std::set<int> r;
    TQuery* q = lista_->MainTable;
    for (q->First(); !q->Eof(); q->Next()) r.insert(q->FieldByName("ID_LIMITE_SOLICITACAO").AsInteger());
    return r;
  }
  std::unique_ptr<TF_Solicita_Alteracao_Limite_Credito> lista_;
};

// Starts from the default day, then widens the dates, filters by customer 1, tries an unknown
// customer and ends without a customer filter.
TEST_F(SolicitacaoLimite, ListsTheDaysRequestsAndFiltersByCustomer) {
  auto& f = Lista();
  f.Show();
  EXPECT_EQ(Ids(), (std::set<int>{1, 2}));
  f.edDataInicio->SetDate(Date() - 1);
  // Request 4 lies at 01:00 on this date and must still be found, so the final date counts as a
  // whole day.
  f.edDataFinal->SetDate(Date() + 1);
  t::EnterText(f.edtCliente, "1");
  t::Click(f.B_Localiza);
  EXPECT_EQ(f.lbCliente->Caption(), "Carnes Matriz Ltda");
  EXPECT_EQ(Ids(), (std::set<int>{1, 3, 4}));
  {
    t::Session s;
    s.ExpectMessage(mtWarning, "Cliente não Cadastrado no Sistema!", Buttons({mbOK}));
    t::EnterText(f.edtCliente, "99");
    t::Click(f.B_Localiza);
    s.Verify();
  }
  // After the warning the filter has gone back to 0, which stands for all customers; the next
  // search relies on that.
  EXPECT_EQ(f.edtCliente->Value(), 0);
  EXPECT_EQ(f.lbCliente->Caption(), "< Todos >");
  t::Click(f.B_Localiza);
  EXPECT_EQ(Ids(), (std::set<int>{1, 2, 3, 4}));
  // Pending rows are red, the others keep the grid's colour.
  auto* view = f.gridManutencaoCreditoDBBandedTableView1;
  for (int i = 0; i < 4; ++i) {
    const TCellDrawing d = view->DrawCell(i, view->Columns(0));
    // Comparing two truth values checks both directions: row 1 must be red, and rows 0, 2 and 3
    // must not be.
    EXPECT_EQ(d.FontColor == clRed, i == 1) << i;  // ordered by date: request 3, then 1 (pending), 2, 4
  }
}

TEST_F(SolicitacaoLimite, OnlyPermittedUsersKeepTheListOpen) {
  const char* const parametro =
      "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de "
      "Crédito\" estiver marcado. Por favor, verifique!";
  const char* const permissao =
      "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em Parâmetros "
      "de Vendas, abas Crédito e Cobrança, Análise de Crédito.";
  // One broken setting: the SQL that breaks it, the message it must bring, and the SQL that
  // restores it so that the next case differs from the seed in one point.
  struct Caso {
    const char* ajuste;
    const char* mensagem;
    const char* desfaz;
  } casos[] = {
      {"UPDATE ZELOR_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 0", parametro,
       "UPDATE ZELOR_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1"},
      // No row of the user's: the parameter's message.
      {"UPDATE ZELOR_VEN.PERMISSAO_ANALISE_CREDITO SET USUARIO = 'OUTRO'", parametro,
       "UPDATE ZELOR_VEN.PERMISSAO_ANALISE_CREDITO SET USUARIO = USER"},
      {"UPDATE ZELOR_VEN.PERMISSAO_ANALISE_CREDITO SET SOLICITAR_CREDITO = 0", permissao,
       "UPDATE ZELOR_VEN.PERMISSAO_ANALISE_CREDITO SET SOLICITAR_CREDITO = 1"},
  };
  for (const Caso& c : casos) {
    db_.session->Exec(c.ajuste);
    auto& f = Lista();
    t::Session s;
    s.ExpectMessage(mtError, c.mensagem, Buttons({mbOK}));
    f.Show();
    // Lets messages still queued after Show run, so that a deferred message or close has happened
    // before the checks.
    Application->ProcessMessages();
    s.Verify();
    EXPECT_FALSE(f.Visible()) << c.ajuste;
    db_.session->Exec(c.desfaz);
  }
  // With the last setting restored, a new form must stay open. This shows that the refusals above
  // came from the settings.
  auto& f = Lista();
  f.Show();
  Application->ProcessMessages();
  EXPECT_TRUE(f.Visible());
}

// Runs once per origin code. DadosCliente opens the editor for a given customer without going
// through the list's buttons.
TEST_F(SolicitacaoLimite, DadosClienteFilesAPendingRequestWithItsOriginAndFreesTheEditorWithTheList) {
  for (const char* origem : {"FC", "ES"}) {
    auto& f = Lista();
    // Read after Lista(), because creating the list also creates the editor and sets this global.
    TF_Solicita_Alteracao_Limite_Credito_Detalhe* editor = F_Solicita_Alteracao_Limite_Credito_Detalhe;
    ASSERT_EQ(editor, f.Detalhe);
    t::Session s;
    // The lambda runs inside DadosCliente, while the editor is open, and must end by closing it.
    // An ASSERT that fails in here leaves the lambda, not the test.
    s.ExpectModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& e) {
      EXPECT_FALSE(e.DBE_Codigo->Enabled());
      EXPECT_FALSE(e.B_ProcuraCliente->Enabled());
      EXPECT_EQ(e.DBE_RazaoSocial->Text(), "José da Filial");
      // Customer 2 is stored with person type F. Customer 1, type J, shows CNPJ in the next test.
      EXPECT_EQ(e.lbCGC->Caption(), "CPF ");
      EXPECT_TRUE(e.lbColunaRede->Visible());  // a member of a network
      // the panel shows its values formatted: the member's limit per order and the head's
      EXPECT_EQ(static_cast<TDBText*>(e.FindComponent("dbVALOR_LIMITE_PEDIDO"))->Caption(), "100,00");
      // 800 is the LIMITE_PEDIDO of customer 1, the head; the 100 checked before it is the
      // member's own.
      EXPECT_EQ(e.ValoresRede.front()->Caption(), "800,00");
      for (auto [nome, rotulo] : {std::pair{"lbRotuloSolicitadoPor", "Solicitado Por"},
                                  {"lbRotuloAprovadoPor", "Aprovado Por"}, {"lbRotuloOrigem", "Origem"}}) {
        auto* l = dynamic_cast<TLabel*>(e.FindComponent(nome));
        ASSERT_NE(l, nullptr) << nome;
        EXPECT_EQ(l->Caption(), rotulo);
      }
      t::EnterText(e.DBE_ValorSolicitado, "7500");
      t::EnterText(e.DBE_Motivo, "Safra nova");
      t::Click(e.B_Grava);
    });
    editor->DadosCliente(2, origem);
    s.Verify();
    EXPECT_TRUE(editor->DBE_Codigo->Enabled());  // closing gives the controls back
    // The origin is part of the filter, so the row saved in the first pass is not counted in the
    // second and the count stays 1.
    EXPECT_EQ(db_.session
                  ->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = 2 AND ORIGEM = :O "
                           "AND SITUACAO = 'P' AND VALOR_SOLICITADO = 7500 AND MOTIVO = 'Safra nova' AND USUARIO = USER",
                           {{"O", oracle::Value::Str(origem)}})
                  .integer,
              1);
    // Destroying the list must also free the editor and clear its global pointer, before the next
    // pass creates both again.
    lista_.reset();
    EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito_Detalhe, nullptr);
  }
}

TEST_F(SolicitacaoLimite, ANewRequestFromTheListIsManualAndPending) {
  auto& f = Lista();
  f.Show();
  t::Session s;
  s.ExpectModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& e) {
    EXPECT_TRUE(e.DBE_Codigo->Enabled());
    EXPECT_EQ(e.lbInfoSituacao->Caption(), "Pendente");
    EXPECT_EQ(e.lbInfoSituacao->Font().Color, clRed);
    t::EnterText(e.DBE_Codigo, "1");
    // Typing alone does not leave the code field. Moving the focus does, and the customer's name
    // is checked after that.
    t::ClickInto(e.DBE_ValorSolicitado);
    EXPECT_EQ(e.DBE_RazaoSocial->Text(), "Carnes Matriz Ltda");
    EXPECT_EQ(e.lbCGC->Caption(), "CNPJ ");
    t::EnterText(e.DBE_ValorSolicitado, "9000");
    t::EnterText(e.DBE_Motivo, "Abertura de loja");
    t::Click(e.B_Grava);
  });
  t::Click(f.B_Novo);
  s.Verify();
  // A second connection sees committed rows only, so this also proves that saving commits.
  EXPECT_EQ(db_.Connect()
                ->Scalar("SELECT ORIGEM || '/' || SITUACAO || '/' || VALOR_SOLICITADO FROM ZELOR_FIN.LIMITE_SOLICITACAO "
                         "WHERE MOTIVO = 'Abertura de loja'")
                .text,
            "MA/P/9000");
  EXPECT_EQ(Ids().size(), 3u);  // the list searched again: today's two and the new one
}

// Opens request 2, approved, and leaves it unchanged, then edits the pending request 1.
TEST_F(SolicitacaoLimite, AnApprovedRequestCannotBeChangedAndOnlyValueAndReasonAreWritten) {
  auto& f = Lista();
  f.Show();
  t::Session s;
  s.ExpectModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& e) {
    EXPECT_FALSE(e.DBE_ValorSolicitado->Enabled());
    EXPECT_FALSE(e.DBE_Motivo->Enabled());
    EXPECT_FALSE(e.B_Grava->Enabled());
    t::Click(e.B_Sair);
  });
  // B_Altera works on the current row of MainTable, so the cursor is placed first.
  f.MainTable->Locate("ID_LIMITE_SOLICITACAO", Variant(2));
  t::Click(f.B_Altera);
  s.ExpectModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& e) {
    EXPECT_TRUE(e.B_Grava->Enabled());
    EXPECT_FALSE(e.DBE_Codigo->Enabled());
    // Customer 1 has no CGC_MATRIZ of its own; being named as head by customer 2 does not show the
    // network column.
    EXPECT_FALSE(e.lbColunaRede->Visible());  // no network
    t::EnterText(e.DBE_Motivo, "Aumento");
    t::Click(e.B_Grava);
  });
  f.MainTable->Locate("ID_LIMITE_SOLICITACAO", Variant(1));
  t::Click(f.B_Altera);
  s.Verify();
  // The new reason is stored, while status P and origin MA keep their seeded values.
  EXPECT_EQ(db_.session->Scalar("SELECT MOTIVO || '/' || SITUACAO || '/' || ORIGEM FROM ZELOR_FIN.LIMITE_SOLICITACAO "
                                "WHERE ID_LIMITE_SOLICITACAO = 1").text,
            "Aumento/P/MA");
}

// Seeds crops and dated prices for the simulator. Crop 10 costs 100 from 30 days ago, 125 from 2
// days ago and 999 from 5 days ahead, so each base date tells which price was taken. Crop 20 has
// an average yield of 0.
class SimuladorCredito : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    Roda(R"(
INSERT INTO ZELOR_AGR.CULTURA (ID_CULTURA, CODIGO_CULTURA, DESCRICAO, CODIGO_UNIDADE_MEDIDA, MEDIA_PRODUTIVIDADE_HA, FATOR_CONVERSAO_KG)
VALUES (1, 10, 'Soja', 'SC', 60, 60);
INSERT INTO ZELOR_AGR.CULTURA (ID_CULTURA, CODIGO_CULTURA, DESCRICAO, CODIGO_UNIDADE_MEDIDA, MEDIA_PRODUTIVIDADE_HA, FATOR_CONVERSAO_KG)
VALUES (2, 20, 'Capim', 'TN', 0, 1000);
INSERT INTO ZELOR_AGR.CULTURA_COTACAO (ID_CULTURA_COTACAO, ID_CULTURA, DATA, VALOR_UNIDADE) VALUES (1, 1, TRUNC(SYSDATE) - 30, 100);
INSERT INTO ZELOR_AGR.CULTURA_COTACAO (ID_CULTURA_COTACAO, ID_CULTURA, DATA, VALOR_UNIDADE) VALUES (2, 1, TRUNC(SYSDATE) - 2, 125);
INSERT INTO ZELOR_AGR.CULTURA_COTACAO (ID_CULTURA_COTACAO, ID_CULTURA, DATA, VALOR_UNIDADE) VALUES (3, 1, TRUNC(SYSDATE) + 5, 999);
INSERT INTO ZELOR_AGR.CULTURA_COTACAO (ID_CULTURA_COTACAO, ID_CULTURA, DATA, VALOR_UNIDADE) VALUES (4, 2, TRUNC(SYSDATE) - 2, 50);
)");
    simulador_.reset(ui::Create<TF_Simulador_Credito>(nullptr, &F_Simulador_Credito));
    // valor carries the amount both ways: the dialog shows it on opening and changes it when
    // confirmed.
    simulador_->valor = 75000;
  }
  void TearDown() override {
    simulador_.reset();
    Base::TearDown();
  }
  std::unique_ptr<TF_Simulador_Credito> simulador_;
};

// Quantity is value divided by price, hectares are quantity divided by yield, and kilograms are
// quantity times the conversion factor. For crop 10 that is 75000 / 125 = 600, 600 / 60 = 10 and
// 600 * 60 = 36000. The price dated in the future is not used.
TEST_F(SimuladorCredito, AValueBecomesCropQuantityHectaresAndKilograms) {
  struct Caso {
    const char* cultura;
    double quantidade, hectares, quilos;
    const char *descricao, *unidade;
  } casos[] = {
      {"10", 600, 10, 36000, "Soja", "SC"},    // 75,000 at 125 a bag (the price of the base date)
      {"20", 1500, 0, 1500000, "Capim", "TN"},  // average yield 0: no hectares
      {"99", 0, 0, 0, "", ""},                  // no such crop
  };
  t::Session s;
  s.ExpectModal<TF_Simulador_Credito>([&](TF_Simulador_Credito& f) {
    EXPECT_EQ(f.edValor->Value(), 75000);
    EXPECT_EQ(f.edDataBase->Date(), Date());
    for (const Caso& c : casos) {
      t::EnterText(f.edCultura, c.cultura);
      // Leaving the crop field triggers the calculation, so the focus moves before the results are
      // read.
      t::ClickInto(f.edDataBase);
      EXPECT_EQ(f.edQuantidade->Value(), c.quantidade) << c.cultura;
      EXPECT_EQ(f.edQuantidadeHA->Value(), c.hectares) << c.cultura;
      EXPECT_EQ(f.edQuantidadeKG->Value(), c.quilos) << c.cultura;
      EXPECT_EQ(f.lbCultura->Caption(), c.descricao) << c.cultura;
      EXPECT_EQ(f.lbUnidade->Caption(), c.unidade) << c.cultura;
    }
    // The last case left an unknown crop in the field, so a valid one is needed again.
    t::EnterText(f.edCultura, "10");
    // An earlier base date takes that date's price.
    t::EnterText(f.edDataBase, FormatDateTime("dd/mm/yyyy", Date() - 10));
    t::ClickInto(f.edValor);
    // Ten days ago the latest price was the 100 set 30 days ago: 75000 / 100 = 750.
    EXPECT_EQ(f.edQuantidade->Value(), 750);
    // A quantity typed by hand converts without touching the value.
    t::EnterText(f.edQuantidade, "120");
    t::ClickInto(f.edValor);
    // 120 / 60 gives 2 hectares and 120 * 60 gives 7200 kg, while the value stays at 75000
    // although 120 units would be worth less.
    EXPECT_EQ(f.edQuantidadeHA->Value(), 2);
    EXPECT_EQ(f.edQuantidadeKG->Value(), 7200);
    EXPECT_EQ(f.edValor->Value(), 75000);
    t::EnterText(f.edValor, "80000");  // the value alone recalculates nothing
    t::ClickInto(f.edQuantidade);
    // Still the result for the 120 typed by hand; 80000 at the price of 100 would have given 800
    // units and 48000 kg.
    EXPECT_EQ(f.edQuantidadeKG->Value(), 7200);
    t::Click(f.B_OK);
  });
  // Runs the queued lambda and returns after B_OK. The typed 80000 must then be in valor.
  simulador_->ShowModal();
  s.Verify();
  EXPECT_EQ(simulador_->valor, 80000);
}

// The typed 1 is dropped on cancel, and valor keeps the 75000 set by the fixture.
TEST_F(SimuladorCredito, CancelLeavesTheCallersValue) {
  t::Session s;
  s.ExpectModal<TF_Simulador_Credito>([&](TF_Simulador_Credito& f) {
    t::EnterText(f.edValor, "1");
    t::Click(f.B_Cancela);
  });
  simulador_->ShowModal();
  s.Verify();
  EXPECT_EQ(simulador_->valor, 75000);
}

}  // namespace
