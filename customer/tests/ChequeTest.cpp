// The post-dated cheque list and its editor against the stand-in database:
// the situation filter, the bound criteria with hostile texts, the checks
// before posting, and the serial reader on a pseudo-terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "customer/U_Cheque.h"
#include "customer/U_Cheque_Detalhe.h"
#include "erpdb/Erpdb.h"
#include "framework/tests/DataBase.h"
#include "platform/oracle/Runtime.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/testing/Testing.h"

namespace {

namespace t = ui::testing;

// Gives every test its own database with four cheques whose keys, amounts and texts are known.
// Abre shows the list form; Chaves and Situacoes work on that form, so Abre must come first.
class Cheque : public ::testing::Test {
 protected:
  void SetUp() override {
    // LeitorCheque::Parametros stores its settings row for station CAIXA01, so the two names must
    // stay equal.
    setenv("ClientName", "CAIXA01", 1);
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // Later tests lean on these rows: customer 7 is free and customer 8 has a block dated
    // yesterday; account 30 is in a group of type 'R' and account 40 in one of type 'D'; currency
    // 9 exists, but MOEDA_NACIONAL names only 1.
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Matriz');
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, MOEDA_NACIONAL, UTILIZA_LEITOR_CHEQUE, PLANO_CONTAS_UNIFICADO)
VALUES (1, 1, 0, 0);
INSERT INTO ZELOR_FIN.INDICE (CODIGO_INDICE, CIFRA, DESCRICAO) VALUES (1, 'R$', 'Real');
INSERT INTO ZELOR_FIN.INDICE (CODIGO_INDICE, CIFRA, DESCRICAO) VALUES (9, 'US$', 'Dólar');
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME, NOME_BANCO) VALUES (1, 'Banco Um', 'Banco Um');
INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME, NOME_BANCO) VALUES (341, 'Banco Três', 'Banco Três');
INSERT INTO ZELOR_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'R');
INSERT INTO ZELOR_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (2, 'D');
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, CODIGO_GRUPO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)
VALUES (30, 1, 'Receita de vendas', 1, 1);
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, CODIGO_GRUPO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)
VALUES (40, 2, 'Despesas', 1, 1);
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (2, 'CHQ', 'Cheque');
INSERT INTO ZELOR_FIN.PARAMETROS (CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_CHEQUE) VALUES (1, 2);
INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (1, 1, 'Ativo');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (7, 7, 'Açougue Boi Gordo', '7');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (8, 8, 'Mercado Bloqueado', '8');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, SEQUENCIAL_SITUACAO_CLIENTE,
  ESPECIE_PAGAMENTO, TIPO_TROCA) VALUES (7, 7, 'Açougue Boi Gordo', '07', 1, 1, 1);
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, SEQUENCIAL_SITUACAO_CLIENTE,
  ESPECIE_PAGAMENTO, TIPO_TROCA) VALUES (8, 8, 'Mercado Bloqueado', '08', 1, 1, 1);
INSERT INTO ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO)
VALUES (1, 8, TRUNC(SYSDATE) - 1, 'B');
BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(1); END;
)", "fixture");
    // Keys by situation: 1 open, 2 due today (open), 3 overdue, 4 settled though overdue.
    Insere(1, "+ 10", "NULL", 1, "0001", "111111", 100001, "001000100001000000000000111111");
    // Cheques 2 to 4 carry quotes, dashes, comment marks and a percent sign in their agency or
    // read line, for the criteria test to look up as plain data.
    Insere(2, "+ 0", "NULL", 1, "O'Neil", "222222", 100002, "x' OR '1'='1");
    Insere(3, "- 5", "NULL", 341, "12--3", "333333", 100003, "50%");
    Insere(4, "- 30", "TRUNC(SYSDATE) - 2", 341, "1/*2", "444444", 100004, "/* */");
    // Moves the sequence on by four, one for each key given by hand above, so a cheque posted by a
    // test does not draw one of them again.
    for (int i = 0; i < 4; ++i) db_.session->Scalar("SELECT ZELOR_FIN.SQ_CHEQUE_PRE.NEXTVAL FROM DUAL");
    // Other sessions see only committed rows, and some tests check their result through a second
    // connection.
    db_.session->Exec("commit");
  }
  // The form goes first because its datasets use the database; base_ follows while the session it
  // was built on still exists.
  void TearDown() override {
    tela_.reset();
    base_.reset();
  }
  // The due date and the settlement are spliced in as SQL, so they must be literals of the test:
  // "- 5" gives TRUNC(SYSDATE) - 5. The other values are bound, which lets the texts hold quotes.
  // The amount follows the key, so cheque 3 is worth 300.
  void Insere(int chave, const char* vencimento, const char* baixa, int banco, const std::string& agencia,
              const std::string& conta, int numero, const std::string& linha) {
    db_.session->Exec(
        "INSERT INTO ZELOR_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
        "CODIGO_EMPENHO, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, CODIGO_BARRA, VALOR, VALOR_BAIXADO, "
        "VENCIMENTO, DATA_BAIXA, CODIGO_INDICE) VALUES (:K, 1, 1, 7, 30, :B, :A, :C, :N, :L, 100 * :K, 0, "
        "TRUNC(SYSDATE) " + std::string(vencimento) + ", " + baixa + ", 1)",
        {{"K", oracle::Value::Int(chave)}, {"B", oracle::Value::Int(banco)}, {"A", oracle::Value::Str(agencia)},
         {"C", oracle::Value::Str(conta)}, {"N", oracle::Value::Int(numero)}, {"L", oracle::Value::Str(linha)}});
  }
  // May be called again within one test, as NovoCheque does; the new form is created before reset
  // deletes the earlier one.
  TF_Cheque& Abre() {
    tela_.reset(ui::Create<TF_Cheque>(nullptr, &F_Cheque));
    tela_->Show();
    return *tela_;
  }
  // Walks the query to its end and leaves the cursor there, so a test that needs a certain row
  // must call Locate afterwards. The set makes comparisons independent of the row order.
  std::set<int> Chaves() {
    std::set<int> r;
    TQuery* q = tela_->Q_Grid;
    for (q->First(); !q->Eof(); q->Next()) r.insert(q->FieldByName("SEQUENCIAL_CHEQUE_PRE").AsInteger());
    return r;
  }
  void Situacoes(bool abertos, bool liquidados, bool vencidos) {
    // Checked ones first: the last box standing is never unchecked.
    TCheckBox* caixas[] = {tela_->CheckBox1, tela_->CheckBox2, tela_->CheckBox3};
    const bool marcas[] = {abertos, liquidados, vencidos};
    // From the opening state, with only box 1 checked, asking for (false, false, true) first
    // checks box 3 and then clears 1 and 2. Clearing box 1 first would make the form check another
    // box by itself.
    for (bool passo : {true, false})
      for (int i = 0; i < 3; ++i)
        if (marcas[i] == passo) caixas[i]->SetChecked(passo);
  }
  // Members are destroyed in reverse order, so this order also puts the form before the database
  // and the database before its session.
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Cheque> tela_;
};

TEST_F(Cheque, OpensOnTheOpenChequesAndFiltersBySituation) {
  // No box is touched before the first check: cheque 1 is due in ten days and cheque 2 today,
  // while 3 is five days late and 4 was settled two days ago.
  TF_Cheque& f = Abre();
  EXPECT_EQ(f.ComboBox1->Text(), "Número Cheque");
  EXPECT_FALSE(f.B_Novo->Visible());
  EXPECT_EQ(Chaves(), (std::set<int>{1, 2}));  // due today is still open
  struct Caso {
    bool abertos, liquidados, vencidos;
    std::set<int> chaves;
  } casos[] = {
      {false, true, false, {4}},  // settled whatever its due date
      {false, false, true, {3}},
      {true, true, true, {1, 2, 3, 4}},
  };
  for (const Caso& c : casos) {
    Situacoes(c.abertos, c.liquidados, c.vencidos);
    t::Click(f.B_Pesquisa);
    EXPECT_EQ(Chaves(), c.chaves) << c.abertos << c.liquidados << c.vencidos;
  }
  // An unbound situation parameter counts as 'S'.
  TQuery* q = f.Q_Grid;
  // Parameters take effect at the next Open, hence the Close. With the other two at 'N', only a
  // null ABERTO read as 'S' can bring back cheques 1 and 2.
  q->Close();
  q->ParamByName("ABERTO").Clear();
  q->ParamByName("LIQUIDADO").SetAsString("N");
  q->ParamByName("VENCIDO").SetAsString("N");
  q->Open();
  EXPECT_EQ(Chaves(), (std::set<int>{1, 2}));
}

TEST_F(Cheque, TheLastCheckedSituationCannotBeUnchecked) {
  TF_Cheque& f = Abre();
  t::Check(f.CheckBox1, false);  // "Abertos" alone unchecked: "Liquidados"
  EXPECT_TRUE(f.CheckBox2->Checked());
  t::Check(f.CheckBox2, false);  // "Liquidados" alone unchecked: "Abertos"
  EXPECT_TRUE(f.CheckBox1->Checked());
  t::Check(f.CheckBox3, true);
  // Box 3 is still checked here, so nothing has to be put in its place; the next line then
  // unchecks the only one left.
  t::Check(f.CheckBox1, false);
  t::Check(f.CheckBox3, false);  // "Vencidos" alone unchecked: "Abertos"
  EXPECT_TRUE(f.CheckBox1->Checked());
  EXPECT_FALSE(f.CheckBox2->Checked());
}

TEST_F(Cheque, CriteriaAreBoundAndEverySearchStartsFromTheDesignedText) {
  TF_Cheque& f = Abre();
  // With all three situations on, each result below depends on the criterion alone.
  Situacoes(true, true, true);
  t::ChooseItem(f.ComboBox1, "Chave");
  f.Edit1->SetValue(0);
  t::Click(f.B_Pesquisa);
  EXPECT_EQ(Chaves(), (std::set<int>{1, 2, 3, 4}));  // key 0 lists every cheque
  f.Edit1->SetValue(3);
  t::Click(f.B_Pesquisa);
  EXPECT_EQ(Chaves(), (std::set<int>{3}));
  t::ChooseItem(f.ComboBox1, "Número Cheque");
  t::Click(f.B_Pesquisa);
  EXPECT_EQ(Chaves(), (std::set<int>{1, 2, 3, 4}));  // the key criterion is gone
  EXPECT_EQ(f.Q_Grid->SQL().Text().find("CHAVE"), std::string::npos);

  // Typed and read texts find only their own rows: never SQL.
  struct Caso {
    // Exactly one of the two texts is set, and the null one picks the branch in the loop. The
    // texts are compared whole, not as patterns: "50%" finds cheque 3, while "%" alone, which
    // would match every text in a LIKE, finds none.
    const char* agencia;
    const char* linha;
    std::set<int> chaves;
  } casos[] = {
      {"O'Neil", nullptr, {2}}, {"12--3", nullptr, {3}}, {"1/*2", nullptr, {4}}, {"%", nullptr, {}},
      {"' OR '1'='1", nullptr, {}}, {nullptr, "x' OR '1'='1", {2}}, {nullptr, "50%", {3}}, {nullptr, "%", {}},
      {nullptr, "/* */", {4}},
  };
  for (const Caso& c : casos) {
    if (c.agencia) {
      t::ChooseItem(f.ComboBox1, "Número Cheque");
      // Bank and account are emptied so that the agency decides the result.
      for (TEdit* e : {f.edBanco, f.edConta}) e->SetText("");
      f.edAgencia->SetText(c.agencia);
    } else {
      t::ChooseItem(f.ComboBox1, "Código de Barra");
      f.Edit8->SetText(c.linha);
    }
    t::Click(f.B_Pesquisa);
    EXPECT_EQ(Chaves(), c.chaves) << (c.agencia ? c.agencia : c.linha);
    // An empty result leaves no cheque to change, so the button must go off with it.
    EXPECT_EQ(f.B_Altera->Enabled(), !c.chaves.empty());
    EXPECT_EQ(f.Q_Grid->SQL().Text().find(c.agencia ? c.agencia : c.linha), std::string::npos);
  }

  t::ChooseItem(f.ComboBox1, "Número Cheque");
  f.edAgencia->SetText("");
  f.edBanco->SetText("341");
  f.edConta->SetText("444444");
  f.edCheque->SetText("100004");
  t::Click(f.B_Pesquisa);
  EXPECT_EQ(Chaves(), (std::set<int>{4}));
  // The editing query takes the same criterion, bound, each time it opens.
  for (int vez = 0; vez < 2; ++vez) {
    t::Session s;
    // Expectations are registered before the click, because the modal form runs inside it. The
    // callback plays the user and has to close the form; Verify then confirms that it was opened.
    s.ExpectModal<TF_Cheque_Detalhe>([&](TF_Cheque_Detalhe& e) {
      EXPECT_EQ(e.MainTable->FieldByName("NUMERO_CHEQUE").AsInteger(), 100004);
      EXPECT_NE(e.MainTable->SQL().Text().find(":NUMERO_CONTA"), std::string::npos);
      t::Click(e.B_Sair);
    });
    t::Click(f.B_Altera);
    s.Verify();
  }
}

TEST_F(Cheque, ABankThatIsNotANumberFailsAsAConversionAndTheScreenStaysUsable) {
  TF_Cheque& f = Abre();
  f.edBanco->SetText("ABC");
  t::Session s;
  // Only the refused text has to appear in the message; its full wording is left open.
  s.ExpectErrorBox("").TextMatches([](const std::string& text) { return text.find("ABC") != std::string::npos; });
  t::Click(f.B_Pesquisa);
  s.Verify();
  f.edBanco->SetText("341");
  t::Click(f.B_Pesquisa);
  EXPECT_EQ(Chaves(), (std::set<int>{}));  // 341's cheques are overdue or settled
}

TEST_F(Cheque, RowsAreColouredBySituationAgainstTheMachineDate) {
  TF_Cheque& f = Abre();
  Situacoes(true, true, true);
  t::Click(f.B_Pesquisa);
  // Expected colours by key. Cheque 4 is past its due date as well, so black shows that being
  // settled outweighs being late.
  const std::map<int, TColor> esperado = {{1, clBlue}, {2, clBlue}, {3, clRed}, {4, clBlack}};
  for (f.Q_Grid->First(); !f.Q_Grid->Eof(); f.Q_Grid->Next()) {
    // The handler is called directly with an empty rectangle. It colours by the query's current
    // row, which is why the loop moves the cursor, and the result is read from the font it leaves
    // on the canvas.
    f.DBGrid1DrawColumnCell(f.DBGrid1, TRect{}, 0, f.DBGrid1->Columns()[0], 0);
    EXPECT_EQ(f.DBGrid1->Canvas().Font.Color, esperado.at(f.Q_Grid->FieldByName("SEQUENCIAL_CHEQUE_PRE").AsInteger()));
  }
}

TEST_F(Cheque, PostingChecksTheAccountGroupAndTheCurrency) {
  TF_Cheque& f = Abre();
  TQuery* q = f.Q_Cheque;
  q->Close();
  q->Open();
  // The insert alone must fill the defaults checked next: the species comes from PARAMETROS (2,
  // "CHQ"), the company is number 1 and the currency is the configured one.
  q->Insert();
  EXPECT_EQ(q->FieldByName("CODIGO_ESPECIE").AsString(), "CHQ");
  EXPECT_EQ(q->FieldByName("RAZAO_SOCIAL_LOCAL").AsString(), "Frigorífico Matriz");
  EXPECT_EQ(q->FieldByName("CODIGO_INDICE").AsInteger(), 1);
  q->FieldByName("CODIGO_CLIENTE").SetAsInteger(7);
  q->FieldByName("VALOR").SetAsFloat(150);
  // The fraction 0.75 is 18:00, so the stored value can be 00:00 only if the time was cut off on
  // the way.
  q->FieldByName("VENCIMENTO").SetAsDateTime(Date() + 3.75);
  q->FieldByName("VENCIMENTO_ORIGINAL").SetAsDateTime(Date() + 3.75);
  // Account 40 belongs to group 2, of type 'D', which the post must refuse.
  q->FieldByName("CODIGO_EMPENHO").SetAsInteger(40);
  {
    t::Session s;
    s.ExpectMessage(mtError, "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !",
                    Buttons({mbOK}));
    // EAbort stops the post without a second error box, since the message has already told the
    // user why.
    EXPECT_THROW(q->Post(), EAbort);
    s.Verify();
  }
  // The account is now valid, so the next refusal can come only from the currency.
  q->FieldByName("CODIGO_EMPENHO").SetAsInteger(30);
  q->FieldByName("CODIGO_INDICE").SetAsInteger(9);  // exists, but not a configured currency
  {
    t::Session s;
    s.ExpectMessage(mtWarning, "Moeda inválida!", Buttons({mbOK}));
    EXPECT_THROW(q->Post(), EAbort);
    s.Verify();
  }
  // A refused post keeps the row in insert state with its values, so correcting the one field is
  // enough to post it.
  EXPECT_EQ(q->State(), dsInsert);
  q->FieldByName("CODIGO_INDICE").SetAsInteger(1);
  q->Post();
  // Post only puts the row in the cache; ApplyUpdates sends it to the database and CommitUpdates
  // then clears the cache.
  q->ApplyUpdates();
  q->CommitUpdates();
  const int chave = q->FieldByName("SEQUENCIAL_CHEQUE_PRE").AsInteger();
  // Reads the stored row back past the dataset. The column is spliced into the statement, so it
  // may also be an expression, as the TO_CHAR below.
  auto valor = [&](const char* coluna) {
    return db_.session->Scalar(std::string("SELECT ") + coluna + " FROM ZELOR_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :K",
                               {{"K", oracle::Value::Int(chave)}});
  };
  EXPECT_EQ(valor("SEQUENCIAL_ESPECIE_TITULO").integer, 2);
  EXPECT_EQ(valor("VALOR_BAIXADO").integer, 0);
  EXPECT_EQ(valor("TO_CHAR(VENCIMENTO, 'HH24:MI')").text, "00:00");  // due dates stored without time
  EXPECT_EQ(valor("USUARIO_CRIACAO").text, db_.user);
}

TEST_F(Cheque, TheEditorLocksAnExistingChequeAndChecksTheCustomerOfANewOne) {
  db_.session->Exec("INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (100, 'Agente Centro')");
  TF_Cheque& f = Abre();
  // Taken before the click, to prove that the editor opens on the list's current row.
  const int chave = f.Q_Grid->FieldByName("SEQUENCIAL_CHEQUE_PRE").AsInteger();
  t::Session s;
  s.ExpectModal<TF_Cheque_Detalhe>([&](TF_Cheque_Detalhe& e) {
    EXPECT_EQ(e.MainTable->FieldByName("SEQUENCIAL_CHEQUE_PRE").AsInteger(), chave);
    EXPECT_TRUE(e.DBEdit_Valor->ReadOnly());
    EXPECT_TRUE(e.DBEdit_VencimentoOriginal->ReadOnly());
    EXPECT_FALSE(e.DBEdit_Vencimento->ReadOnly());
    EXPECT_FALSE(e.DBEdit_Cliente->Enabled());
    EXPECT_FALSE(e.b_banco->Enabled());
    EXPECT_FALSE(e.B_CodigoBarra->Enabled());  // no reader in use
    EXPECT_EQ(e.lbEmpenho->Caption(), "Empenho");
    EXPECT_TRUE(e.Q_Baixa->Active());
    t::Click(e.B_Sair);
  });
  t::Click(f.B_Altera);

  s.ExpectModal<TF_Cheque_Detalhe>([&](TF_Cheque_Detalhe& e) {
    TQuery& q = *e.MainTable;
    EXPECT_EQ(q.State(), dsInsert);
    EXPECT_FALSE(e.DBEdit_Banco->ReadOnly());  // typed without a reader
    // Saving without a customer must show this message and leave the form open, which
    // ModalRunEnded confirms.
    s.ExpectMessage(mtWarning, "É necessário selecionar um cliente!", Buttons({mbOK}));
    t::Click(e.B_Grava);
    EXPECT_FALSE(e.ModalRunEnded());
    // Customer 8 is the blocked one. Clicking into another field triggers the exit check, which
    // refuses the code and takes the focus back; code 7 then passes and brings in the customer's
    // name.
    s.ExpectMessage(mtError, "Não é possível realizar esta operação com um cliente bloqueado !", Buttons({mbOK}));
    t::EnterText(e.DBEdit_Cliente, "8");
    t::ClickInto(e.DBEdit_Portador);
    EXPECT_TRUE(e.DBEdit_Cliente->Focused());
    t::EnterText(e.DBEdit_Cliente, "7");
    t::ClickInto(e.DBEdit_Agente);
    EXPECT_EQ(q.FieldByName("CLIENTE").AsString(), "Açougue Boi Gordo");
    // Changing the agent clears the customer.
    t::EnterText(e.DBEdit_Agente, "100");
    t::ClickInto(e.DBEdit_Portador);
    EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL_REPRESENTANTE").AsString(), "Agente Centro");
    EXPECT_TRUE(q.FieldByName("CODIGO_CLIENTE").IsNull());
    EXPECT_TRUE(e.DBEdit_Cliente->Focused());
    // Cancel drops the row being edited and CancelUpdates the cached changes, so nothing of the
    // new cheque remains when the form closes.
    q.Cancel();
    q.CancelUpdates();
    t::Click(e.B_Sair);
  });
  // B_Novo is hidden on this list, so its handler is called instead of clicking the button.
  f.B_NovoClick(f.B_Novo);
  s.Verify();
}

TEST_F(Cheque, DeletingAskedAndCommittedThenTheListReopens) {
  TF_Cheque& f = Abre();
  ASSERT_TRUE(f.Q_Grid->Locate("SEQUENCIAL_CHEQUE_PRE", Variant(2)));
  t::Session s;
  // The two questions are answered in the order they are queued: the first delete gets No and must
  // change nothing, the second gets Yes.
  s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrNo);
  s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
  t::Click(f.B_Exclui);
  EXPECT_EQ(Chaves(), (std::set<int>{1, 2}));
  // Chaves has moved the cursor to the end, so cheque 2 must be found again before the second
  // delete.
  ASSERT_TRUE(f.Q_Grid->Locate("SEQUENCIAL_CHEQUE_PRE", Variant(2)));
  t::Click(f.B_Exclui);
  s.Verify();
  EXPECT_EQ(Chaves(), (std::set<int>{1}));
  // A new connection sees only committed data, so a count of 0 proves that the delete was
  // committed and not just applied.
  EXPECT_EQ(db_.Connect()->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = 2").integer, 0);
}

TEST_F(Cheque, LeavingTheAccountOrTheCurrencyChecksThem) {
  // Account 31 is inactive and 32 is active but not enabled for finance; code 99, used below, is
  // in no row and gets the same message as an inactive one.
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, CODIGO_GRUPO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)
VALUES (31, 1, 'Receita antiga', 0, 1);
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, CODIGO_GRUPO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)
VALUES (32, 1, 'Receita sem financeiro', 1, 0);
)", "empenhos");
  // The cases run in order on one open editor, and each field's last case is a valid code, so the
  // names checked after the loop come from account 30 and currency 1. An empty currency and an
  // unconfigured one give messages that differ in one capital letter.
  struct Caso {
    // A pointer to member lets the table name a field before any editor exists; e.*(c.campo)
    // applies it to the open one.
    TDBEdit* TF_Cheque_Detalhe::*campo;
    const char* texto;
    TMsgDlgType tipo;
    const char* mensagem;  // nullptr: the exit passes
  } casos[] = {
      {&TF_Cheque_Detalhe::DBEdit_Empenho, "31", mtWarning, "Empenho Desativado!!"},
      {&TF_Cheque_Detalhe::DBEdit_Empenho, "99", mtWarning, "Empenho Desativado!!"},
      {&TF_Cheque_Detalhe::DBEdit_Empenho, "32", mtWarning, "Empenho não ativado para Financeiro!!"},
      {&TF_Cheque_Detalhe::DBEdit_Empenho, "30", mtWarning, nullptr},
      {&TF_Cheque_Detalhe::DBEdit_Indice, "", mtWarning, "Moeda Inválida!"},
      {&TF_Cheque_Detalhe::DBEdit_Indice, "9", mtWarning, "Moeda inválida!"},  // not a configured currency
      {&TF_Cheque_Detalhe::DBEdit_Indice, "1", mtWarning, nullptr},
  };
  TF_Cheque& f = Abre();
  t::Session s;
  s.ExpectModal<TF_Cheque_Detalhe>([&](TF_Cheque_Detalhe& e) {
    for (const Caso& c : casos) {
      TDBEdit* campo = e.*(c.campo);
      if (c.mensagem) s.ExpectMessage(c.tipo, c.mensagem, Buttons({mbOK}));
      t::EnterText(campo, c.texto);
      t::ClickInto(e.DBEdit_Portador);
      // A refused code keeps the focus in its field, while an accepted one lets the click move it
      // on.
      EXPECT_EQ(campo->Focused(), c.mensagem != nullptr) << c.texto;
    }
    EXPECT_EQ(e.MainTable->FieldByName("EMPENHO").AsString(), "Receita de vendas");
    EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_INDICE").AsString(), "Real");
    e.MainTable->Cancel();
    e.MainTable->CancelUpdates();
    t::Click(e.B_Sair);
  });
  f.B_NovoClick(f.B_Novo);
  s.Verify();
}

TEST_F(Cheque, AnInstructionIsAddedToTheChequeAndARefusedCodeKeepsTheFocus) {
  // CAMPO_MODIFICACAO decides whether an instruction suits a cheque: 'V' is accepted and 'A'
  // refused.
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO) VALUES (1, 'Prorrogar', 'V');
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO) VALUES (2, 'Abater', 'A');
)", "instrucoes");
  TF_Cheque& f = Abre();
  ASSERT_TRUE(f.Q_Grid->Locate("SEQUENCIAL_CHEQUE_PRE", Variant(1)));
  t::Session s;
  s.ExpectModal<TF_Cheque_Detalhe>([&](TF_Cheque_Detalhe& e) {
    t::ChooseTab(e.PageControl1, e.TabInstrucao);
    // The second window is expected from inside the first one's callback, because it opens while
    // the editor is still running.
    s.ExpectModal<TF_Cheque_Detalhe_Instrucao>([&](TF_Cheque_Detalhe_Instrucao& i) {
      EXPECT_FALSE(i.DBEdit_Data->Enabled());
      s.ExpectMessage(mtError, "Instrução inválida para cheques !", Buttons({mbOK}));
      t::EnterText(i.DBEdit1, "2");
      t::ClickInto(i.DBEdit_Complemento);
      EXPECT_TRUE(i.DBEdit1->Focused());
      // The accepted code fills in the description and switches the complement off; the refused
      // one before it had to leave the focus where it was.
      t::EnterText(i.DBEdit1, "1");
      t::ClickInto(i.DBMemo_Observacao);
      EXPECT_EQ(i.DBEdit_Descricao->Text(), "Prorrogar");
      EXPECT_FALSE(i.DBEdit_Complemento->Enabled());  // no complement asked: "."
      // Type goes to the focused control, here the memo clicked just above.
      t::Type("Cliente pediu");
      t::Click(i.B_Grava);
    });
    t::Click(e.b_add_instrucao);
    EXPECT_EQ(e.Q_Instrucao->RecordCount(), 1);
    EXPECT_EQ(e.MainTable->State(), dsEdit);
    // Cancelling the cheque's edit does not take the instruction back: it was stored by its own
    // save button, as the new connection below confirms.
    e.MainTable->Cancel();
    t::Click(e.B_Sair);
  });
  t::Click(f.B_Altera);
  s.Verify();
  EXPECT_EQ(db_.Connect()
                ->Scalar("SELECT COMPLEMENTO || '/' || OBSERVACAO FROM ZELOR_FIN.INSTRUCAO_CHEQUE "
                         "WHERE SEQUENCIAL_CHEQUE_PRE = 1 AND CODIGO_INSTRUCAO_COBRANCA = 1")
                .text,
            "./Cliente pediu");
}

TEST_F(Cheque, TheCreditDetailShowsOneChequeReadOnly) {
  t::Session s;
  s.ExpectModal<TF_Cheque_Detalhe>([&](TF_Cheque_Detalhe& e) {
    EXPECT_EQ(e.MainTable->FieldByName("SEQUENCIAL_CHEQUE_PRE").AsInteger(), 3);
    EXPECT_EQ(e.MainTable->FieldByName("CODIGO_AGENCIA").AsString(), "12--3");
    // Portador, Valor and Cliente stand for the inputs here: all three must refuse typing, and the
    // save entry is hidden.
    for (TDBEdit* campo : {e.DBEdit_Portador, e.DBEdit_Valor, e.DBEdit_Cliente}) EXPECT_TRUE(campo->ReadOnly());
    EXPECT_FALSE(e.Grava1->Visible());
    t::Click(e.B_Sair);
  });
  // Called on the class, without Abre. F_Cheque still being null afterwards shows that no list
  // form was left behind.
  TF_Cheque::MostraCheque(nullptr, Variant(3), Variant(1));
  s.Verify();
  EXPECT_EQ(F_Cheque, nullptr);
}

TEST_F(Cheque, AnInstructionCodeMustSuitACheque) {
  db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO) VALUES (1, 'Prorrogar', 'V');
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO) VALUES (2, 'Abater', 'A');
INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO) VALUES (3, 'Sem campo', NULL);
)", "instrucoes");
  // Code 1 passes for its 'V'; code 2, with 'A', and code 3, with a null field, are refused. Code
  // 9 has no row and the last code is null, and both pass without a message.
  struct Caso {
    Variant codigo;
    bool aceita;
  } casos[] = {{Variant(1), true}, {Variant(2), false}, {Variant(3), false}, {Variant(9), true}, {Variant(), true}};
  for (const Caso& c : casos) {
    t::Session s;
    if (!c.aceita) s.ExpectMessage(mtError, "Instrução inválida para cheques !", Buttons({mbOK}));
    EXPECT_EQ(ValidaInstrucaoCheque(c.codigo), c.aceita) << VarToStr(c.codigo);
    s.Verify();
  }
}

// The reader on a pseudo-terminal: the station's settings row names the slave.
class LeitorCheque : public Cheque {
 protected:
  // The base set-up runs first because the last step needs its session.
  void SetUp() override {
    Cheque::SetUp();
    char nome[128];
    // openpty yields a connected pair: bytes written to the master arrive at the slave, whose name
    // Parametros stores as the reader's port.
    ASSERT_EQ(openpty(&master_, &slave_, nome, nullptr, nullptr), 0);
    escravo_ = nome;
    // The base rows switch the reader off, so it must be turned on before a form is opened.
    db_.session->Exec("UPDATE ZELOR.CONFIG_ZELOR SET UTILIZA_LEITOR_CHEQUE = 1");
  }
  // The base step destroys the form while the terminal still exists; only then are both ends
  // closed. A descriptor still at -1 was not opened.
  void TearDown() override {
    Cheque::TearDown();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  // Must run before the form opens, since the port is already connected when the tests first look
  // at it. The row has the fixed key 1, so a second call needs the first row deleted.
  void Parametros(const char* tipo) {
    db_.session->Exec(
        "INSERT INTO ZELOR_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, "
        "PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, "
        "CONTROLE_FLUXO_LEITOR) VALUES (1, 1, 'CAIXA01', :T, :P, '9600', '8', '1', 'Nenhum', 'Nenhum')",
        {{"T", oracle::Value::Str(tipo)}, {"P", oracle::Value::Str(escravo_)}});
  }
  void Escreve(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The packet is handled while messages are processed, so the wait has to pump them rather than
  // just sleep. The condition is tested before the time limit, and after ten seconds the result is
  // false instead of an endless loop.
  template <class F>
  bool Espera(F pronto) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pronto()) {
      if (std::chrono::steady_clock::now() > limite) return false;
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Lets what the port may still deliver arrive.
  void Drena() {
    // Fifty rounds of 2 ms wait at least 100 ms. It serves the tests in which nothing should
    // happen, where there is no condition to wait for.
    for (int i = 0; i < 50; ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // A new cheque in the editor with the reader on; `passo` runs inside it.
  void NovoCheque(const std::function<void(TF_Cheque_Detalhe&, t::Session&)>& passo) {
    TF_Cheque& f = Abre();
    t::Session s;
    s.ExpectModal<TF_Cheque_Detalhe>([&](TF_Cheque_Detalhe& e) {
      passo(e, s);
      // Runs even if an ASSERT fails in `passo`, since that returns only from `passo`. Discarding
      // the row lets a later call in the same test begin with a fresh cheque.
      e.MainTable->Cancel();
      e.MainTable->CancelUpdates();
      t::Click(e.B_Sair);
    });
    f.B_NovoClick(f.B_Novo);
    s.Verify();
  }
  int master_ = -1, slave_ = -1;
  std::string escravo_;
};

// Without its marks a packet has 8 + 10 + 12 = 30 digits: 1-3 are the bank, 4-7 the agency, 12-17
// the cheque number and 24-29 the account. In the first case 00112345 gives bank 1 and agency
// 1234, 6781234560 gives number 123456, and 712345678909 gives account 567890.
TEST_F(LeitorCheque, PacketsFillANewChequeWhateverHowTheyArrive) {
  Parametros("S");
  // A packet runs from STX to ":" and ETX. It may arrive in pieces or after noise that itself ends
  // in ":" and ETX; of two packets in one write, the second one's values remain. The literal
  // "ru\xED" "do" is split because the d would otherwise be read as one more hex digit.
  struct Caso {
    const char* nome;
    std::vector<std::string> escritas;
    const char *banco, *agencia, *numero, *conta;
  } casos[] = {
      {"example", {"\x02<00112345<6781234560>712345678909:\x03"}, "1", "1234", "123456", "567890"},
      {"three writes", {"\x02<3410", "0125<5505554443>33", "0000111111:\x03"}, "341", "0012", "555444", "011111"},
      {"noise before STX", {"ru\xED" "do:\x03\x02<00112345<6781234560>712345678909:\x03"}, "1", "1234", "123456", "567890"},
      {"two in one write", {"\x02<00112345<6781234560>712345678909:\x03\x02<34100125<5505554443>330000111111:\x03"},
       "341", "0012", "555444", "011111"},
  };
  for (const Caso& c : casos) {
    NovoCheque([&](TF_Cheque_Detalhe& e, t::Session&) {
      ASSERT_TRUE(e.ComPort->Connected()) << c.nome;
      EXPECT_EQ(e.ComLed1->Hint, "Leitor Ativado");
      // With a serial reader the line comes from the port, so its box takes no typing.
      EXPECT_TRUE(e.DBEdit9->ReadOnly());
      EXPECT_TRUE(e.B_CodigoBarra->Enabled());
      for (const std::string& w : c.escritas) Escreve(w);
      TQuery& q = *e.MainTable;
      // Waits for the expected account rather than for any value, so with two packets the first
      // one's 567890 does not end the wait.
      ASSERT_TRUE(Espera([&] { return q.FieldByName("NUMERO_CONTA").AsString() == c.conta; }))
          << c.nome << ": " << q.FieldByName("NUMERO_CONTA").AsString() << " " << q.FieldByName("CODIGO_BARRA").AsString();
      EXPECT_EQ(q.FieldByName("CODIGO_BANCO").AsString(), c.banco) << c.nome;
      EXPECT_EQ(q.FieldByName("CODIGO_AGENCIA").AsString(), c.agencia) << c.nome;
      EXPECT_EQ(q.FieldByName("NUMERO_CHEQUE").AsString(), c.numero) << c.nome;
      // Thirty characters remain once the marks are removed.
      EXPECT_EQ(Length(q.FieldByName("CODIGO_BARRA").AsString()), 30) << c.nome;
      EXPECT_FALSE(q.FieldByName("BANCO").AsString().empty()) << c.nome;  // the bank's exit step ran
    });
  }
}

TEST_F(LeitorCheque, ABadPacketOrAMissingStopLeavesTheChequeAsItWas) {
  Parametros("S");
  NovoCheque([&](TF_Cheque_Detalhe& e, t::Session&) {
    // This is the good packet without its closing ":" and ETX, so it must be held back and fill
    // nothing.
    Escreve("\x02<00112345<6781234560>712345678909");  // no stop string: nothing yet
    Drena();
    EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_BARRA").IsNull());
  });
  NovoCheque([&](TF_Cheque_Detalhe& e, t::Session& s) {
    s.ExpectMessage(mtError, "Erro na leitura do cheque!", Buttons({mbOK}));
    // The packet is complete, but a letter stands where the bank's first digit belongs, so it is
    // refused as a whole.
    Escreve("\x02<A0112345<6781234560>712345678909:\x03");
    // Pending falls to 0 once the expected message has been shown, which marks the packet as
    // handled.
    ASSERT_TRUE(Espera([&] { return s.Pending() == 0; }));
    EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_AGENCIA").IsNull());
  });
}

TEST_F(LeitorCheque, NoSerialReaderNoPortAndNoMessage) {
  // "L" stores a settings row of that type, nullptr stores none. The list type is spelled out
  // because a string and nullptr give no common type to deduce.
  for (const char* tipo : std::initializer_list<const char*>{"L", nullptr}) {
    // Parametros inserts with a fixed key, so the row of the round before must go first.
    db_.session->Exec("DELETE FROM ZELOR_PCP.PARAMETRO_BALANCA");
    if (tipo) Parametros(tipo);
    NovoCheque([&](TF_Cheque_Detalhe& e, t::Session&) {
      EXPECT_FALSE(e.ComPort->Connected());
      EXPECT_EQ(e.Tipo_Leitor, tipo ? tipo : "");
      // "L" lets the read line be typed into a new cheque.
      EXPECT_EQ(e.DBEdit9->ReadOnly(), tipo == nullptr);
    });
  }
}

TEST_F(LeitorCheque, ATypedReadLineIsCleanedSplitAndMustHaveThirtyCharacters) {
  Parametros("L");
  NovoCheque([&](TF_Cheque_Detalhe& e, t::Session& s) {
    TQuery& q = *e.MainTable;
    s.ExpectMessage(mtError, "Quantidade de caracteres inválida para o código de barras !", Buttons({mbOK}));
    // Without its marks this line has seven characters, not thirty, so leaving the field is
    // refused and the focus stays.
    t::EnterText(e.DBEdit9, "<0011234:");
    t::ClickInto(e.DBEdit_Portador);
    EXPECT_TRUE(e.DBEdit9->Focused());
    t::EnterText(e.DBEdit9, "<00112345<6781234560>712345678909:");
    t::ClickInto(e.DBEdit_Portador);
    // The marks are gone and the thirty digits are stored; the account is again digits 24 to 29.
    EXPECT_EQ(q.FieldByName("CODIGO_BARRA").AsString(), "001123456781234560712345678909");
    EXPECT_EQ(q.FieldByName("NUMERO_CONTA").AsString(), "567890");
  });
}

TEST_F(LeitorCheque, TheListTakesAPacketOnlyWhileItIsTheActiveForm) {
  Parametros("S");
  TF_Cheque& f = Abre();
  ASSERT_TRUE(f.ComPort->Connected());
  Situacoes(true, true, true);
  // Splits into bank 341, agency 1234 and account 444444.
  Escreve("\x02<34112345<6780000007>000004444440:\x03");
  ASSERT_TRUE(Espera([&] { return f.edBanco->Text() == "341"; }));
  EXPECT_EQ(f.edConta->Text(), "444444");
  // No search button is clicked: the list showed cheques 1 and 2 until now, so an empty result
  // means the packet itself ran the search.
  EXPECT_EQ(Chaves(), (std::set<int>{}));  // agency 1234 is not cheque 4's
  t::ChooseItem(f.ComboBox1, "Código de Barra");
  // With this criterion chosen the packet is not split: the whole line goes into Edit8, and it is
  // the one stored with cheque 1.
  Escreve("\x02<001000100001000000000000111111:\x03");
  ASSERT_TRUE(Espera([&] { return !f.Edit8->Text().empty(); }));
  EXPECT_EQ(Chaves(), (std::set<int>{1}));
  // Another form active: the packet is not the list's.
  std::unique_ptr<TForm> outra(new TForm(nullptr));
  // Showing the second form makes it the active one, which the next line makes sure of.
  outra->Show();
  ASSERT_NE(Screen->ActiveForm(), &f);
  Escreve("\x02<999999:\x03");
  // Nothing is expected to change, so the test gives the packet time to arrive and then finds the
  // earlier line still in place.
  Drena();
  EXPECT_EQ(f.Edit8->Text(), "001000100001000000000000111111");
}

}  // namespace
