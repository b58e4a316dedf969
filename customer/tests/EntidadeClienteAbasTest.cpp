// The registry's Contabilidade, Crédito and sales-preference tabs driven as a
// user would, over a party editor prepared on the stand-in database.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "customer/U_Entidade2ClienteContaCategoria.h"
#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Documento_Credito.h"
#include "customer/U_Entidade2_Cliente_Solicitacao_Credito.h"
#include "customer/U_Entidade2_Detalhe.h"
#include "customer/U_Simulador_Credito.h"
#include "customer/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "customer/U_Tipo_Tabela.h"
#include "erpdb/Erpdb.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/tests/DataBase.h"
#include "platform/oracle/Runtime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::ChooseTab;
using ui::testing::Click;
using ui::testing::EnterText;

// Each test gets its own database, company tree and logged-in user, then drives the real forms
// against them. A typical test adds its rows with Exec, stores customer 501 with ClienteGravado,
// works inside NoRegistro, and afterwards reads the tables with Numero or Texto. Expected dialogs
// and messages are queued on s_ before the click that raises them.
class EntidadeClienteAbas : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: base_ is built over the raw session pointer held by db_, and the forms
    // created at the end of SetUp come after the rows are in place.
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // Company 1 is the head office, 2 its branch and 3 a stranger; the user may work in 1 and 2
    // only. Account 100 (1101) is the one usable leaf of company 1: 101 is inactive, 102 (1.1) is
    // the parent of 1.1.01, 103 belongs to company 3 and 105 to the branch. The INSERT ... SELECT
    // releases for customers the accounts existing at that moment, so account 104 (1103) has to be
    // inserted after it to stay unreleased. Moving either statement breaks the refusal and
    // row-count tests.
    Exec(R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP, UTILIZA_TELEMARKETING, TOTAL_ITENS_NOTA, APROVACAO_LIMITE_CREDITO) VALUES (1, 55, 0, 0, 30, 1);
INSERT INTO ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (1, 1, 'Campo Grande', 'MS');
INSERT INTO ZELOR_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES ('79000-000', 'Rua das Flores', 1);
INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (7, 1, 'Ativo');
INSERT INTO ZELOR_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO, PROPRIETARIO, AGENTE_VENDA) VALUES (1, 1, 'Varejo', 0, 0);
INSERT INTO ZELOR_FIN.TIPO_CADASTRO_USUARIO (ID_TIPO_CADASTRO, USUARIO) VALUES (1, USER);
INSERT INTO ZELOR_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, USER);
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) VALUES (1, 'Matriz', 'AGRI');
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial');
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Outra');
INSERT INTO ZELOR_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2);
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA, TIPO_CLASSIFICACAO) VALUES (100, 1, '1101', '1.1.01', 'Clientes', 1, 'A');
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA, TIPO_CLASSIFICACAO) VALUES (101, 1, '1102', '1.1.02', 'Antiga', 0, 'A');
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA, TIPO_CLASSIFICACAO) VALUES (102, 1, '11', '1.1', 'Ativo Circulante', 1, 'A');
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA, TIPO_CLASSIFICACAO) VALUES (103, 3, '3101', '3.1.01', 'De outra', 1, 'A');
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA, TIPO_CLASSIFICACAO) VALUES (105, 2, '2101', '2.1.01', 'Da filial', 1, 'A');
INSERT INTO ZELOR_FIS.CONTA_CONTABIL_CLIENTE (ID_CONTA_CONTABIL_CLIENTE, CODIGO_CONTA_CONTABIL) SELECT CODIGO_CONTA_CONTABIL, CODIGO_CONTA_CONTABIL FROM ZELOR_FIS.CONTA_CONTABIL;
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA, TIPO_CLASSIFICACAO) VALUES (104, 1, '1103', '1.1.03', 'Não liberada', 1, 'A');
INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (5, 'Venda');
INSERT INTO ZELOR_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES (40, 4, 'Venda a prazo');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, ATIVA, DOCUMENTO_TEMPORARIO, DATA_CADASTRO) VALUES (1, 501, 'Maria Souza', 'F', '11144477735', 'Rua das Flores', '10', 'Centro', 'Campo Grande', 'MS', '79000-000', 1, 0, DATE '2020-03-01');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (1, 1, 'Operador', USER);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (2, 1, 2);
BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(1); END;
)");
    // Gives the user's setup the permission to register each listed party type. The identifier is
    // 100 plus the code, so code 7 becomes row 107, and the second insert must use the same
    // identifier to link to the first.
    for (int c : {1, 2, 3, 4, 5, 6, 7, 9, 10}) {
      const std::string id = std::to_string(100 + c);
      Exec("INSERT INTO ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (" + id + ", " +
           std::to_string(c) + ", 'Papel'); INSERT INTO ZELOR_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, "
           "ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, ALTERA_CPF_CNPJ) VALUES (1, " + id + ", '1', 1)");
    }
    // Some tests call base_->Rollback() to see what was really made permanent; without this commit
    // they would lose the seed as well.
    Exec("COMMIT");
    // The two search forms are created with no owner and reached through their global pointers, so
    // TearDown has to delete them by hand.
    ui::Create<TF_PesquisaGlobal>(nullptr, &F_PesquisaGlobal);
    ui::Create<TF_PesquisaGlobal5>(nullptr, &F_PesquisaGlobal5);
  }
  // Undoes the setup from the outside in: the registry goes before the editor it was opened over,
  // then the search forms, and the database wrapper last, while db_ still holds the session. The
  // globals are cleared after deletion so that the next test does not start with dangling
  // pointers.
  void TearDown() override {
    cliente_.reset();
    editor_.reset();
    delete F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    base_.reset();
  }
  // Runs one or more statements separated by semicolons on the session that base_ also wraps.
  // Changes not yet committed are therefore visible on both sides, and a test that wants proof of
  // a commit must roll back before it queries.
  void Exec(const std::string& sql) { db_.database->RunScript(*db_.session, sql, "fixture"); }
  // Integer results arrive in a different member from other numbers, so both kinds are brought to
  // double here. Meant for queries that yield a number, such as COUNT(*).
  double Numero(const std::string& sql) {
    const oracle::Value v = db_.session->Scalar(sql);
    return v.kind == oracle::Value::Kind::Integer ? static_cast<double>(v.integer) : v.number;
  }
  // A result that is not text, NULL included, comes back as an empty string, so a comparison with
  // "" cannot tell the two apart.
  std::string Texto(const std::string& sql) {
    const oracle::Value v = db_.session->Scalar(sql);
    return v.kind == oracle::Value::Kind::Text ? v.text : std::string();
  }
  // The stored customer 501 of party 1.
  void ClienteGravado(const std::string& extra = "") {
    // `extra` is pasted between the insert and the COMMIT, so it must end in its own semicolon; it
    // can update the new customer or add rows that depend on it, and all of it is committed
    // together. Situation 7 and registration type 1 come from the seed.
    Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, ORIGEM, "
         "SEQUENCIAL_SITUACAO_CLIENTE, ID_TIPO_CADASTRO, CEP_COBRANCA, ESPECIE_PAGAMENTO, TIPO_TROCA) VALUES (501, 1, "
         "'Maria Souza', 'F', 'C', 7, 1, '79000-000', 'CO', 'CH'); " +
         extra + " COMMIT");
  }
  // Opens the registry over party 1 and lets `faz` work in it.
  void NoRegistro(const std::function<void(TF_Entidade2_Cliente&)>& faz) {
    // The editor is created and prepared on party 1 before the registry, which works over it.
    // Whether the registry then shows a stored or a new customer depends on whether ClienteGravado
    // ran first.
    editor_.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
    editor_->PreparaDetalhe(1, false);
    editor_->situacao = "A";
    cliente_.reset(ui::Create<TF_Entidade2_Cliente>(nullptr, &F_Entidade2_Cliente));
    // The handler is queued first because ShowModal does not return until the form closes.
    // Cancelling qryCliente drops any unsaved edit of the customer so that the exit button can
    // close the form; rows already posted through the other queries are not undone by it, which is
    // why tests can count them afterwards.
    s_.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
      faz(r);
      r.qryCliente->Cancel();
      Click(r.B_Sair);
    });
    cliente_->ShowModal();
    s_.Verify();
  }
  // Posts a row as the grid or the dialog would; a refusal ends in a silent abort.
  static bool Posta(TDataSet* q) {
    // Only EAbort is taken as a refusal. Any other exception, such as a database error, passes
    // through and fails the test.
    try {
      q->Post();
      return true;
    } catch (const EAbort&) {
      return false;
    }
  }

  // Members are destroyed in reverse order, so db_ must stay declared before base_, which holds a
  // pointer to its session.
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Entidade2_Detalhe> editor_;
  std::unique_ptr<TF_Entidade2_Cliente> cliente_;
  ui::testing::Session s_;
};

// Covers the accounts kept per company for one customer: the checks made when a row is posted, and
// the rule that such rows and an account on the customer itself cannot coexist.
TEST_F(EntidadeClienteAbas, ContaPorEmpresaRecusaCadaContaErrada) {
  struct Caso {
    const char* empresa;
    const char* conta;
    const char* erro;  // nullptr: stored, or (empty company) quietly dropped
  };
  // Each refusal breaks exactly one condition of the seed: company 9 does not exist, 3101 belongs
  // to company 3, 11 is the parent of 1.1.01, and 1102 is inactive. Only the last row, company 1
  // with 1101, is fit to be stored.
  const Caso casos[] = {
      {"", "", nullptr},
      {"9", "1101", "Empresa inexistente ou não possui Plano de Contas cadastrado!"},
      {"1", "3101", "Conta inexistente ou não cadastrada para esta empresa!"},
      {"1", "11", "A conta não é do último nível !"},
      {"1", "1102", "Conta Contábil informada está desativada!"},
      {"1", "1101", nullptr},
  };
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsContabilidade);
    // The grid's own insert adds nothing.
    EXPECT_THROW(r.Q_ParametroConta->Insert(), EAbort);
    // The abort must leave no half-made row behind, or the button's own insert below would start
    // from the wrong state.
    EXPECT_EQ(r.Q_ParametroConta->State(), dsBrowse);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.empresa) + "/" + c.conta);
      Click(r.SpeedButton21);
      ASSERT_EQ(r.Q_ParametroConta->State(), dsInsert);
      r.Q_ParametroConta->FieldByName("CODIGO_EMPRESA").SetAsString(c.empresa);
      r.Q_ParametroConta->FieldByName("CONTA").SetAsString(c.conta);
      if (c.erro) s_.ExpectMessage(mtError, c.erro, Buttons({mbOK}));
      // The result is deliberately not read: refused rows are judged by the dataset state just
      // below, and accepted or dropped ones by the record count after the loop.
      Posta(r.Q_ParametroConta);
      s_.Verify();
      if (c.erro) {
        EXPECT_EQ(r.Q_ParametroConta->State(), dsInsert) << "the row stays for correction";
        // Gives up the refused row so that the next case starts with a new insert.
        r.Q_ParametroConta->Cancel();
      }
    }
    // Of the six cases four were refused and the one with an empty company was dropped, which
    // leaves a single row.
    EXPECT_EQ(r.Q_ParametroConta->RecordCount(), 1);
    // The customer's own account and the per-company ones exclude each other.
    r.qryCliente->Edit();
    // This value exists only in the unsaved edit, which is enough to block the button. NoRegistro
    // cancels it on the way out, so the stored customer keeps no account of its own.
    r.qryCliente->FieldByName("CONTA").SetAsString("1101");
    s_.ExpectMessage(mtWarning,
                     "Para adicionar as contas por Empresa o campo \"Conta Contábil\" não pode conter informação.",
                     Buttons({mbOK}));
    Click(r.SpeedButton21);
    EXPECT_NE(r.Q_ParametroConta->State(), dsInsert);
  });
  // The grid was given the account number 1101; what must be stored is its internal code, 100.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIS.PARAMETRO_CLIENTE WHERE CODIGO_CLIENTE = 501 AND CODIGO_EMPRESA = 1 "
                   "AND CODIGO_CONTA_CONTABIL = 100"),
            1);
}

// Covers the accounts kept per order category, entered in a dialog over Q_CategoriaSaida. A branch
// may use an account of its head office, while companies outside the user's permission are
// refused.
TEST_F(EntidadeClienteAbas, ContaPorCategoriaAceitaAContaDaMatrizEMaisNada) {
  struct Caso {
    const char* nome;
    const char* categoria;
    const char* conta;
    const char* historico;
    const char* empresa;
    const char* erro;  // nullptr: stored
  };
  // Account 1103 exists and is an active leaf, but was never released for customers, so it is
  // reported as not registered. Company 3 has a released account 3101, yet the user is not linked
  // to that company. The last case pairs branch 2 with 1101 of company 1 and is accepted; history
  // number 4 resolves to identifier 40.
  const Caso casos[] = {
      {"sem categoria", "", "1101", "", "", "É necessário informar a categoria do pedido!"},
      {"categoria desconhecida", "99", "1101", "", "", "Categoria do pedido não cadastrada!"},
      {"sem conta", "5", "", "", "", "A conta contábil deve ser informada!"},
      {"conta nao liberada para clientes", "5", "1103", "", "2",
       "Conta Contábil não cadastrada para empresa informada, ou esta incorreta!!"},
      {"inativa", "5", "1102", "", "", "Conta Contábil informada está desativada!!"},
      {"sintetica", "5", "11", "", "", "Conta Contábil informada não é de último nível!!"},
      {"historico desconhecido", "5", "1101", "77", "", "Histórico não cadastrado!!"},
      {"empresa sem permissao", "5", "3101", "", "3",
       "A Empresa informada não possui plano de contas cadastrado ou o usuário não tem permissão para usá-la!!"},
      {"filial com a conta da matriz", "5", "1101", "4", "2", nullptr},
  };
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsContabilidade);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      // The handler fills the row through the dataset and then saves with the dialog's button, so
      // what is tested here is the check made on saving, not the one made when a single field is
      // left.
      s_.ExpectModal<TF_Entidade2ClienteContaCategoria>([&](TF_Entidade2ClienteContaCategoria& d) {
        TQuery* q = r.Q_CategoriaSaida;
        ui::testing::ClickInto(d.dbeCategoria);
        q->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsString(c.categoria);
        q->FieldByName("NUMERO_CONTA").SetAsString(c.conta);
        q->FieldByName("CODIGO_HISTORICO").SetAsString(c.historico);
        q->FieldByName("CODIGO_EMPRESA").SetAsString(c.empresa);
        if (c.erro) {
          s_.ExpectMessage(mtError, c.erro, Buttons({mbOK}));
          Click(d.B_Grava);
          EXPECT_EQ(q->State(), dsInsert);
          // Cancel gives up the row being typed and CancelUpdates clears what the dataset has
          // cached, so nothing of a refused case can reach the next one.
          q->Cancel();
          q->CancelUpdates();
        }
        // For an accepted case this is the real save. After a refusal the row is already gone, so
        // the click has nothing left to store and only ends the dialog.
        Click(d.B_Grava);
      });
      Click(r.SpeedButton23);
      s_.Verify();
    }
    // Outside the row company's group the account field refuses the number as it is left.
    s_.ExpectModal<TF_Entidade2ClienteContaCategoria>([&](TF_Entidade2ClienteContaCategoria& d) {
      // Account 3101 is company 3's, while company 2 only shares a group with company 1. The exit
      // handler is called directly so that its abort reaches EXPECT_THROW.
      r.Q_CategoriaSaida->FieldByName("CODIGO_EMPRESA").SetAsInteger(2);
      r.Q_CategoriaSaida->FieldByName("NUMERO_CONTA").SetAsString("3101");
      s_.ExpectMessage(mtWarning, "Não foi localizado conta contábil para empresa, ou não existe no Quilbrex!",
                       Buttons({mbOK}));
      EXPECT_THROW(d.dbeContaExit(d.dbeConta), EAbort);
      r.Q_CategoriaSaida->Cancel();
      Click(d.B_Sair);
    });
    Click(r.SpeedButton23);
    // A second row for the category is refused by the database.
    s_.ExpectModal<TF_Entidade2ClienteContaCategoria>([&](TF_Entidade2ClienteContaCategoria& d) {
      // Category 5 already has the row stored by the last case of the table. Category and account
      // are both valid here, so the form's own checks pass and the refusal can only come from the
      // save itself, which is reported in a message box instead of the usual error dialog.
      r.Q_CategoriaSaida->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(5);
      r.Q_CategoriaSaida->FieldByName("NUMERO_CONTA").SetAsString("1101");
      s_.ExpectBox("Mensagem", "Esta Categoria de Entrada já está cadastrada.", MB_ICONWARNING);
      Click(d.B_Grava);
      r.Q_CategoriaSaida->Cancel();
      r.Q_CategoriaSaida->CancelUpdates();
      Click(d.B_Sair);
    });
    Click(r.SpeedButton23);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_VEN.CONTA_CATEGORIA WHERE CODIGO_CLIENTE = 501 AND CODIGO_EMPRESA = 2 "
                   "AND CODIGO_CONTA_CONTABIL = 100 AND ID_HISTORICO = 40"),
            1);
}

// The account search of the category dialog lists what the row's company may use: its own released
// accounts and those of its head office.
TEST_F(EntidadeClienteAbas, PesquisaDeContaDaCategoriaPeloGrupoDaEmpresa) {
  struct Caso {
    const char* empresa;  // "" for the current company (1)
    int linhas;
    bool aviso;
  };
  // With no company the current one counts, and only 1101 qualifies: 1102 is inactive, 11 is
  // synthetic and 1103 is not released. Branch 2 sees its own 2101 plus the head office's 1101,
  // hence two rows. Company 4 has an account that was never released, hence none and the notice.
  const Caso casos[] = {{"", 1, false}, {"2", 2, false}, {"4", 0, true}};
  // Account 120 is added after the seed has released its accounts, so it exists without being
  // available to customers.
  Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (4, 'Sem contas liberadas');"
       "INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, "
       "ATIVA) VALUES (120, 4, '4101', '4.1.01', 'Não liberada', 1); COMMIT");
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsContabilidade);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string("empresa ") + c.empresa);
      s_.ExpectModal<TF_Entidade2ClienteContaCategoria>([&](TF_Entidade2ClienteContaCategoria& d) {
        r.Q_CategoriaSaida->FieldByName("CODIGO_EMPRESA").SetAsString(c.empresa);
        if (c.aviso)
          s_.ExpectMessage(mtInformation,
                           "Atenção: Por favor, parametrizar as contas na tela de \"Parâmetros Contábeis\"",
                           Buttons({mbOK}));
        // The notice does not stop the search: the window is expected in all three cases and
        // simply opens empty for company 4.
        s_.ExpectModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
          EXPECT_EQ(p.Query->RecordCount(), c.linhas);
          Click(p.B_Cancela);
        });
        Click(d.sbConta);
        // Drops the unsaved row so that the dialog can be left without storing anything.
        r.Q_CategoriaSaida->Cancel();
        Click(d.B_Sair);
      });
      Click(r.SpeedButton23);
      s_.Verify();
    }
  });
}

// Confirming the automatic account commits the transaction, so a per-company row that was posted
// earlier but still pending becomes permanent along with it.
TEST_F(EntidadeClienteAbas, ContaAnaliticaAutomaticaTornaPermanenteOQueEstavaPendente) {
  // The parameters ask for customer accounts of type 'A'. Account 21 gets a child, 2101, so that
  // it counts as synthetic and can fail only on its type 'P'.
  Exec("INSERT INTO ZELOR_FIS.PARAMETROS (CODIGO_EMPRESA, CRIAR_CONTA_ANALIT_CLIENTE, UTILIZA_CONTAS_ANALITICAS, "
       "TIPO_CLASSIFICACAO_CLIENTE) VALUES (1, '1', 1, 'A');"
       "INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, "
       "ATIVA, TIPO_CLASSIFICACAO) VALUES (110, 1, '21', '2.1', 'Passivo Circulante', 1, 'P');"
       "INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, "
       "ATIVA, TIPO_CLASSIFICACAO) VALUES (111, 1, '2101', '2.1.01', 'Fornecedores', 1, 'P'); COMMIT");
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsContabilidade);
    // Written into the editor's transaction, not committed.
    Click(r.SpeedButton21);
    r.Q_ParametroConta->FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
    r.Q_ParametroConta->FieldByName("CONTA").SetAsString("1101");
    // This is the pending row whose fate is checked after the rollback. It must be posted before
    // the confirmation for the test to mean anything.
    ASSERT_TRUE(Posta(r.Q_ParametroConta));
    ASSERT_TRUE(r.Pnl_ContaAnalitica->Visible());
    ASSERT_TRUE(r.SpB_ConfirmaContaAnalitica->Enabled());
    // A leaf is not a synthetic account.
    s_.ExpectMessage(mtWarning, "Atenção! A conta não é Sintética.", Buttons({mbOK}));
    EnterText(r.Edt_ContaSintetica, "1101");
    EXPECT_THROW(r.Edt_ContaSinteticaExit(r.Edt_ContaSintetica), EAbort);
    // A synthetic account of another ledger type than the parameters name.
    s_.ExpectMessage(mtWarning,
                     "Atenção! O Tipo da Conta Sintética Informada \"Passivo\" não é o mesmo tipo de conta parametrizado em "
                     "Parâmetros Contábil, Aba Contas Contábeis/Conta Analítica Automática/Cliente \"Ativo\".",
                     Buttons({mbOK}));
    // Account 21 passes the check that stopped 1101 and is refused by the next one. The caption
    // must stay empty after both refusals, so that no rejected account appears as chosen.
    EnterText(r.Edt_ContaSintetica, "21");
    EXPECT_THROW(r.Edt_ContaSinteticaExit(r.Edt_ContaSintetica), EAbort);
    EXPECT_EQ(r.Lbl_ContaAnalitica->Caption(), "");
    EnterText(r.Edt_ContaSintetica, "11");
    r.Edt_ContaSinteticaExit(r.Edt_ContaSintetica);
    EXPECT_EQ(r.Lbl_ContaAnalitica->Caption(), "Ativo Circulante");
    // Both messages are queued before the click because the question and the success notice come
    // up while the button's handler is running.
    s_.ExpectMessage(mtConfirmation, "Deseja incluir Conta Contábil Automaticamente?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    s_.ExpectMessage(mtInformation, "Processo realizado com sucesso.", Buttons({mbOK}));
    Click(r.SpB_ConfirmaContaAnalitica);
    // The new account takes the customer's name as its description.
    EXPECT_EQ(r.qryCliente->FieldByName("DESCRICAO_CONTA").AsString(), "Maria Souza");
    EXPECT_FALSE(r.SpB_ConfirmaContaAnalitica->Enabled()) << "the customer has its account now";
  });
  // Discards whatever is still uncommitted. The per-company row survives only because the
  // confirmation committed it; without this call the count would be 1 either way.
  base_->Rollback();
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIS.PARAMETRO_CLIENTE WHERE CODIGO_CLIENTE = 501"), 1);
  // Under 1.1 the seed already has 1.1.01, 1.1.02 and 1.1.03, so the new account gets number 4,
  // written without a leading zero.
  EXPECT_EQ(Texto("SELECT A.CLASSIFICACAO FROM ZELOR_FIN.CLIENTE C, ZELOR_FIS.CONTA_CONTABIL A "
                  "WHERE A.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL AND C.CODIGO_CLIENTE = 501"),
            "1.1.4");
}

// Typing a limit for a new customer creates one pending request, and saving the customer again
// with the limit untouched must not create another.
TEST_F(EntidadeClienteAbas, LimiteInicialDeClienteNovoGravaUmaSolicitacaoPendente) {
  Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVAR_CONTROLE_ANALI_CREDITO) VALUES (1, 1); COMMIT");
  // The first round finds no customer for party 1 and creates one; the second opens the customer
  // just saved. NoRegistro is not used because it cancels the edit, and here the form has to be
  // left through its save button.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez == 0 ? "novo" : "sem alterar");
    editor_.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
    editor_->PreparaDetalhe(1, false);
    editor_->situacao = "A";
    cliente_.reset(ui::Create<TF_Entidade2_Cliente>(nullptr, &F_Entidade2_Cliente));
    s_.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
      EXPECT_TRUE(r.panLimiteCredito->Visible());
      EXPECT_EQ(r.dbeLimiteCredito->Enabled(), vez == 0) << "only a new customer types its limit";
      if (vez == 0) {
        // Both fields take codes, not identifiers: situation code 1 is row 7 in the seed.
        r.qryCliente->FieldByName("CODIGO_SITUACAO").SetAsInteger(1);
        r.qryCliente->FieldByName("CODIGO_TIPO_CADASTRO").SetAsString("1");
        EnterText(r.dbeLimiteCredito, "1000");
      } else {
        EXPECT_EQ(r.qryCliente->FieldByName("INFO_SITUACAO").AsString(), "Pendente");
        // Changes something other than the limit, so that the second save has a customer to store
        // but no new limit to request.
        r.qryCliente->FieldByName("CONTATO").SetAsString("Joana");
      }
      Click(r.B_Grava);
    });
    cliente_->ShowModal();
    s_.Verify();
  }
  // The total is checked apart from the details below, so that a second request with different
  // values would also be caught. The customer code 501 is the code of the party it was created
  // from.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.LIMITE_SOLICITACAO"), 1);
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = 501 AND SITUACAO = 'P' "
                   "AND ORIGEM = 'EN' AND MOTIVO = 'LIMITE DE CRÉDITO INICIAL' AND VALOR_SOLICITADO = 1000"),
            1);
}

// The request button needs both the user's right and a stored customer; each of the last two cases
// takes away one of them.
TEST_F(EntidadeClienteAbas, SolicitarCreditoPedeODireitoEOsDados) {
  struct Caso {
    int direito;
    bool gravado;  // false: a new customer, with no limit and no request state
    bool habilitado;
  };
  const Caso casos[] = {{1, true, true}, {0, true, false}, {1, false, false}};
  Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVAR_CONTROLE_ANALI_CREDITO) VALUES (1, 1); COMMIT");
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.direito) + (c.gravado ? " gravado" : " novo"));
    // The rounds share one database, so each first removes the previous customer and permission.
    // Without the first DELETE the third round would not meet a new customer, and the permission
    // row reuses identifier 1.
    Exec("DELETE FROM ZELOR_FIN.CLIENTE; DELETE FROM ZELOR_VEN.PERMISSAO_ANALISE_CREDITO; INSERT INTO "
         "ZELOR_VEN.PERMISSAO_ANALISE_CREDITO (ID_PERMISSAO_CREDITO, CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) "
         "VALUES (1, 1, USER, " + std::to_string(c.direito) + "); COMMIT");
    // The limit of 500 is set with no request behind it, and such a customer must show as
    // approved.
    if (c.gravado) ClienteGravado("UPDATE ZELOR_FIN.CLIENTE SET LIMITE_CREDITO = 500;");
    NoRegistro([&](TF_Entidade2_Cliente& r) {
      if (c.gravado) {
        EXPECT_EQ(r.qryCliente->FieldByName("INFO_SITUACAO").AsString(), "Aprovado");
        EXPECT_FALSE(r.dbeLimiteCredito->Enabled());
      }
      EXPECT_EQ(r.B_SolicitarCredito->Enabled(), c.habilitado);
    });
  }
}

// Follows one document from the search through its due date to its delivery, after which it can be
// neither registered again nor deleted.
TEST_F(EntidadeClienteAbas, DocumentoVenceNoPrazoDeEntregaEEntregueNaoSeExclui) {
  // Document 20 belongs to registration type 2, while customer 501 is of type 1. It must be
  // missing from the search and refused when its number is entered directly.
  Exec("INSERT INTO ZELOR_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES (2, 2, 'Atacado');"
       "INSERT INTO ZELOR_FIN.TIPO_CADASTRO_DOCUMENTO (ID_TIPO_CADASTRO_DOCUMENTO, ID_TIPO_CADASTRO, DESCRICAO, "
       "PRAZO_ENTREGA) VALUES (10, 1, 'Contrato social', 10);"
       "INSERT INTO ZELOR_FIN.TIPO_CADASTRO_DOCUMENTO (ID_TIPO_CADASTRO_DOCUMENTO, ID_TIPO_CADASTRO, DESCRICAO, "
       "PRAZO_ENTREGA) VALUES (20, 2, 'Balanço', 5); COMMIT");
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ASSERT_TRUE(r.tsCredito->TabVisible());
    ChooseTab(r.PageControl1, r.tsCredito);
    s_.ExpectModal<TF_Entidade2_Cliente_Documento_Credito>([&](TF_Entidade2_Cliente_Documento_Credito& d) {
      EXPECT_FALSE(d.B_Novo->Visible());
      // The search offers only the types of the customer's registration type.
      s_.ExpectModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        EXPECT_EQ(p.Query->RecordCount(), 1);
        Click(p.B_OK);
      });
      Click(d.b_documento);
      EXPECT_EQ(d.dbeDescricao->Text(), "Contrato social");
      // Writes the foreign document past the search, which would not offer it, to reach the check
      // made on leaving the field. The valid number is put back afterwards so that the row can be
      // saved.
      r.Q_Documentacao->FieldByName("ID_TIPO_CADASTRO_DOCUMENTO").SetAsInteger(20);
      s_.ExpectMessage(mtWarning, "Este documento não pertence ao tipo de cadastro informado no cliente !",
                       Buttons({mbOK}));
      EXPECT_THROW(d.dbeDocumentoExit(d.dbeDocumento), EAbort);
      r.Q_Documentacao->FieldByName("ID_TIPO_CADASTRO_DOCUMENTO").SetAsInteger(10);
      Click(d.B_Grava);
    });
    Click(r.b_Adiciona_Documento);
    ASSERT_EQ(r.Q_Documentacao->RecordCount(), 1);
    EXPECT_TRUE(r.b_Registrar->Enabled());
    // Records the delivery, which disables both the registering and the deleting button for this
    // row.
    Click(r.b_Registrar);
    EXPECT_FALSE(r.b_Registrar->Enabled());
    EXPECT_FALSE(r.b_Exclui_Documento->Enabled());
  });
  // The due date is today plus the 10 days of document 10. TRUNC removes the time of day so that
  // whole days are compared; the row must also carry the delivery date and the user.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_DOCUMENTOS WHERE CODIGO_CLIENTE = 501 AND "
                   "TRUNC(DATA_VENCIMENTO) = TRUNC(SYSDATE) + 10 AND DATA_ENTREGA IS NOT NULL AND USUARIO = USER"),
            1);
}

// The simulator may be opened from a new request or a stored one, but its value goes back only
// while the request's amount can still be edited. Company 1 has the 'AGRI' activity in the seed,
// which is what makes the button visible.
TEST_F(EntidadeClienteAbas, SimuladorDevolveOValorSoParaASolicitacaoEmEdicao) {
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsCredito);
    s_.ExpectModal<TF_Entidade2_Cliente_Solicitacao_Credito>([&](TF_Entidade2_Cliente_Solicitacao_Credito& d) {
      EXPECT_TRUE(d.btnSimulador->Visible()) << "an agricultural company";
      EXPECT_TRUE(d.dbeValor->Enabled());
      s_.ExpectModal<TF_Simulador_Credito>([&](TF_Simulador_Credito& sim) {
        EXPECT_TRUE(sim.B_OK->Enabled());
        sim.edValor->SetValue(5000);
        Click(sim.B_OK);
      });
      Click(d.btnSimulador);
      // The simulator has already closed here, so the 5000 was written to the request's row by the
      // button that opened it, before the request is saved.
      EXPECT_DOUBLE_EQ(r.Q_Limite->FieldByName("VALOR_SOLICITADO").AsFloat(), 5000);
      Click(d.B_Grava);
    });
    Click(r.b_adiciona_solicitacao);
    // One pending request blocks adding another until it is deleted, as the end of this test
    // confirms.
    EXPECT_FALSE(r.b_adiciona_solicitacao->Enabled()) << "the newest request is pending";
    EXPECT_TRUE(r.b_exclui_solicitacao->Enabled());
    s_.ExpectModal<TF_Entidade2_Cliente_Solicitacao_Credito>([&](TF_Entidade2_Cliente_Solicitacao_Credito& d) {
      EXPECT_FALSE(d.dbeValor->Enabled());
      s_.ExpectModal<TF_Simulador_Credito>([&](TF_Simulador_Credito& sim) {
        EXPECT_FALSE(sim.B_OK->Enabled());
        // The value is typed although OK is disabled: after cancelling, the request must still
        // hold 5000 and not 9000.
        sim.edValor->SetValue(9000);
        Click(sim.B_Cancela);
      });
      Click(d.btnSimulador);
      EXPECT_DOUBLE_EQ(r.Q_Limite->FieldByName("VALOR_SOLICITADO").AsFloat(), 5000);
      r.Q_Limite->Cancel();
      Click(d.B_Sair);
    });
    Click(r.b_modifica_solicitacao);
    s_.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(r.b_exclui_solicitacao);
    EXPECT_TRUE(r.b_adiciona_solicitacao->Enabled());
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.LIMITE_SOLICITACAO"), 0);
}

// The table-type register opens from the preferences and is released on closing.
TEST_F(EntidadeClienteAbas, CadastroDeTipoDeTabelaAbreDasPreferencias) {
  // No customer is stored beforehand, so this also shows that the register can be opened while the
  // customer is still new.
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    EXPECT_EQ(r.b_cad_tipo_tabela->Hint(), "Cadastrar Tipo de Tabela");
    ChooseTab(r.PageControl1, r.tsPreferencias);
    s_.ExpectModal<TF_Tipo_Tabela>([&](TF_Tipo_Tabela& t) { t.Close(); });
    Click(r.b_cad_tipo_tabela);
  });
}

// A customer may be linked to several price tables but have only one default. The first one linked
// becomes the default by itself, and moving the mark takes two steps.
TEST_F(EntidadeClienteAbas, TabelaDePrecoTemUmaSoPadrao) {
  // Table 13 is cancelled and must never be offered, which leaves 11 and 12 for the search.
  Exec("INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA) "
       "VALUES (1, 11, 'Varejo', 1);"
       "INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA) "
       "VALUES (2, 12, 'Atacado', 1);"
       "INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA, "
       "CANCELADO) VALUES (3, 13, 'Antiga', 1, 1); COMMIT");
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsPreferencias);
    ChooseTab(r.pcPreferencias, r.tsTabelaPreco);
    // The first search offers both 11 and 12; once 11 is linked, the second offers only 12.
    for (int numero : {11, 12}) {
      s_.ExpectModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
        EXPECT_EQ(p.Query->RecordCount(), numero == 11 ? 2 : 1) << "neither cancelled nor already linked";
        ASSERT_TRUE(p.Query->Locate("Código", Variant(numero)));
        Click(p.B_OK);
      });
      Click(r.btnAdicionaTabelaPreco);
    }
    ASSERT_TRUE(r.Q_TabelaPreco->Locate("NUMERO_TABELA", Variant(12)));
    EXPECT_EQ(r.Q_TabelaPreco->FieldByName("PADRAO").AsInteger(), 0) << "only the first table is the default";
    s_.ExpectMessage(mtWarning, "Atenção! Marque somente uma tabela de preço como padrão!", Buttons({mbOK}));
    // Table 11 is still the default, so marking 12 is refused and its row remains in edit until it
    // is cancelled below.
    ui::testing::Check(r.chkTabelaPadrao, true);
    EXPECT_EQ(r.Q_TabelaPreco->State(), dsEdit) << "refused, the row stays for correction";
    r.Q_TabelaPreco->Cancel();
    // Unmarking the first and then marking the second is accepted.
    ASSERT_TRUE(r.Q_TabelaPreco->Locate("NUMERO_TABELA", Variant(11)));
    // The old default has to be cleared first. The customer has no default for a moment, and that
    // state is accepted.
    ui::testing::Check(r.chkTabelaPadrao, false);
    ASSERT_TRUE(r.Q_TabelaPreco->Locate("NUMERO_TABELA", Variant(12)));
    ui::testing::Check(r.chkTabelaPadrao, true);
    EXPECT_EQ(r.Q_TabelaPreco->State(), dsBrowse);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = 501"), 2);
  // The column holds the internal sequence, not the table number: 2 stands for table 12.
  EXPECT_EQ(Numero("SELECT SEQUENCIAL_TABELA_PRECO FROM ZELOR_FIN.CLIENTE_TABELA_PRECO WHERE PADRAO = 1"), 2);
}

// The same per-company accounts typed into the grid itself, where the checks run as a column is
// left and not only when the row is posted.
TEST_F(EntidadeClienteAbas, ContaPorEmpresaPelaGradeConfereAoSairDaColuna) {
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsContabilidade);
    Click(r.SpeedButton21);
    s_.ExpectMessage(mtError, "Empresa inexistente ou não possui Plano de Contas cadastrado!", Buttons({mbOK}));
    ui::testing::EditCell(r.DBGrid15, 1, 0, "9");
    ui::testing::Tab();
    EXPECT_EQ(r.DBGrid15->SelectedIndex(), 0) << "the column keeps the focus";
    // The row is still in insert after the refusal, so the company is corrected in place. The
    // account goes into column 2, and leaving that column completes and posts the row.
    ui::testing::EditCell(r.DBGrid15, 1, 0, "1");
    ui::testing::EditCell(r.DBGrid15, 1, 2, "1101");
    ui::testing::Tab();
    EXPECT_EQ(r.Q_ParametroConta->State(), dsBrowse) << "a checked account posts the row";
    EXPECT_EQ(r.Q_ParametroConta->FieldByName("RAZAO_SOCIAL_EMPRESA").AsString(), "Matriz");
    s_.ExpectBox("Mensagem", "Deseja excluir o registro?", MB_YESNO | MB_ICONQUESTION).Answer(IDYES);
    Click(r.SpeedButton22);
    // The deleted row was the only one, so there is nothing left for the button to delete.
    EXPECT_FALSE(r.SpeedButton22->Enabled());
    // F3 in the company column, then in the account column: the look-ups fill the row and post it.
    Click(r.SpeedButton21);
    ui::testing::ClickInto(r.DBGrid15);
    s_.ExpectModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
      // Companies 1, 2 and 3 each have accounts in the seed.
      EXPECT_EQ(p.Query->RecordCount(), 3) << "the companies with a chart of accounts";
      ASSERT_TRUE(p.Query->Locate("Código", Variant(2)));
      Click(p.B_OK);
    });
    ui::testing::Key(VK_F3);
    EXPECT_EQ(r.Q_ParametroConta->FieldByName("RAZAO_SOCIAL_EMPRESA").AsString(), "Filial");
    // Two steps take the focus from the company column to the account column; F3 searches
    // according to the selected column, so the position is asserted before it is pressed again.
    ui::testing::Tab();
    ui::testing::Tab();
    ASSERT_EQ(r.DBGrid15->SelectedIndex(), 2);
    s_.ExpectModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
      // Unlike the category dialog, this search does not add the head office's accounts for a
      // branch: company 2 gets only 2101.
      EXPECT_EQ(p.Query->RecordCount(), 1) << "the branch's own released leaves";
      Click(p.B_OK);
    });
    ui::testing::Key(VK_F3);
    EXPECT_EQ(r.Q_ParametroConta->State(), dsBrowse);
    EXPECT_EQ(r.DBGrid15->SelectedIndex(), 0);
  });
  // The row picked entirely through the two searches is the only one left, since the typed one was
  // deleted; 105 is the internal code of account 2101.
  EXPECT_EQ(Numero("SELECT CODIGO_CONTA_CONTABIL FROM ZELOR_FIS.PARAMETRO_CLIENTE"), 105);
}

// When limits need no approval, the credit tab is hidden and its two queries are not opened
// either. The setting is changed before the registry is created so that the form meets it on
// opening.
TEST_F(EntidadeClienteAbas, SemAprovacaoDeLimiteAAbaCreditoNaoAparece) {
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET APROVACAO_LIMITE_CREDITO = 0; COMMIT");
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    EXPECT_FALSE(r.tsCredito->TabVisible());
    EXPECT_FALSE(r.Q_Limite->Active());
    EXPECT_FALSE(r.Q_Documentacao->Active());
  });
}

// An approved request does not stop a new one from being added, but it can no longer be deleted.
TEST_F(EntidadeClienteAbas, SoSolicitacaoPendenteSeExclui) {
  ClienteGravado("INSERT INTO ZELOR_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, SITUACAO, "
                 "VALOR_SOLICITADO) VALUES (90, 501, SYSDATE, 'A', 800);");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsCredito);
    EXPECT_TRUE(r.b_adiciona_solicitacao->Enabled());
    EXPECT_FALSE(r.b_exclui_solicitacao->Enabled());
    // Even when the button is reached, an approved request stays.
    r.b_exclui_solicitacao->SetEnabled(true);
    s_.ExpectShowMessage("Solicitação não está pendente, não pode ser excluída!");
    Click(r.b_exclui_solicitacao);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.LIMITE_SOLICITACAO"), 1);
}

// The request made from the registry's button is stored with origin 'ES', unlike the initial limit
// of a new customer, which is stored with 'EN'.
TEST_F(EntidadeClienteAbas, SolicitarCreditoAbreOPedidoComOrigemDoCadastro) {
  Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVAR_CONTROLE_ANALI_CREDITO) VALUES (1, 1);"
       "INSERT INTO ZELOR_VEN.PERMISSAO_ANALISE_CREDITO (ID_PERMISSAO_CREDITO, CODIGO_EMPRESA, USUARIO, "
       "SOLICITAR_CREDITO) VALUES (1, 1, USER, 1); COMMIT");
  // Stored customer, limit and right are all present, the combination in which the request button
  // is enabled.
  ClienteGravado("UPDATE ZELOR_FIN.CLIENTE SET LIMITE_CREDITO = 500;");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    s_.ExpectModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& e) {
      EXPECT_FALSE(e.DBE_Codigo->Enabled()) << "the customer is fixed";
      EnterText(e.DBE_ValorSolicitado, "900");
      EnterText(e.DBE_Motivo, "Safra nova");
      Click(e.B_Grava);
    });
    Click(r.B_SolicitarCredito);
    EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito_Detalhe, nullptr) << "released with its list";
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = 501 AND ORIGEM = 'ES' "
                   "AND SITUACAO = 'P' AND VALOR_SOLICITADO = 900"),
            1);
}

TEST_F(EntidadeClienteAbas, PreferenciasDeIcmsStEDiasFixos) {
  // The stored record starts with the anticipated tax on and motive '1', and with fixed days
  // switched off although a weekday type and mask are already saved. The checks below depend on
  // these starting values.
  ClienteGravado("UPDATE ZELOR_FIN.CLIENTE SET CALCULA_ICMSST_ANTECIPADO = 1, MOTIVO_ICMSST_ANTECIPADO = '1', "
                 "UTILIZA_DIAS_FIXOS_VENCIMENTO = 0, TIPO_DIAS_PERMITIDOS = 'S', DIAS_SEMANA_PERMITIDOS = '34';"
                 "INSERT INTO ZELOR_VEN.TIPO_TABELA (ID_TIPO_TABELA, DESCRICAO) VALUES (3, 'Atacado');");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsPreferencias);
    EXPECT_EQ(r.pcPreferencias->ActivePage(), r.tsEspecieCobranca);
    // The look-ups show their descriptions; an unknown billing file clears its own.
    EnterText(r.DBETIPOTAB, "3");
    EnterText(r.edtArquivoExportarFaturamento, "77");
    // A look-up runs when its field loses the focus; entering another control is what makes the
    // billing file field, the last one typed, run its own.
    ui::testing::ClickInto(r.dbeTipoFaturamento);
    EXPECT_EQ(r.qryCliente->FieldByName("DESCRICAO_TIPO_TABELA").AsString(), "Atacado");
    EXPECT_TRUE(r.qryCliente->FieldByName("DESCRICAO_ARQUIVO_FATURAMENTO").IsNull());
    EXPECT_FALSE(r.DBEditFormaAnaliseCredito->Enabled()) << "no third-party credit analysis configured";
    EXPECT_TRUE(r.DBCheckBox10->Enabled()) << "the final consumer is not kept up by the system";
    EXPECT_TRUE(r.RdG_MotivoAntecipacaoICMSST->Enabled());
    // Clearing the box as a user would resets the motive to '0' and locks the choice.
    ui::testing::Check(r.DBCkB_Calcula_Icmsst_Antecipado, false);
    EXPECT_EQ(r.qryCliente->FieldByName("MOTIVO_ICMSST_ANTECIPADO").AsString(), "0") << "Possui Liminar";
    EXPECT_FALSE(r.RdG_MotivoAntecipacaoICMSST->Enabled());
    // 34 holds bits 1 and 5: Monday and Friday.
    EXPECT_TRUE(r.chkDiaSemana[1]->Checked());
    EXPECT_TRUE(r.chkDiaSemana[5]->Checked());
    EXPECT_FALSE(r.chkDiaSemana[0]->Checked());
    // Unchecked, the day controls cannot be reached whatever type is chosen.
    EXPECT_FALSE(r.gbDiasFixos->Enabled());
    ChooseTab(r.pcPreferencias, r.tsDiasFixos);
    // The saved type 'S' now takes effect: the weekday boxes open while the list of days of the
    // month stays closed. Choosing item 0 of the type below swaps the two.
    ui::testing::Check(r.chkDiasFixos, true);
    EXPECT_TRUE(r.rdgDiasSemana->Enabled());
    EXPECT_FALSE(r.edtDiasPermitidos->Enabled());
    ui::testing::ChooseItem(r.rdgTipoMes, 0);
    EXPECT_TRUE(r.edtDiasPermitidos->Enabled());
    EXPECT_FALSE(r.rdgDiasSemana->Enabled());
  });
  // Loading a record never changes its motive: only the user's click does.
  base_->Rollback();
  // Stores a combination the check box would not leave behind, tax off with motive '1'. Opening
  // the record must show the motive as stored instead of resetting it the way a click does.
  Exec("UPDATE ZELOR_FIN.CLIENTE SET CALCULA_ICMSST_ANTECIPADO = 0; COMMIT");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    EXPECT_EQ(r.qryCliente->FieldByName("MOTIVO_ICMSST_ANTECIPADO").AsString(), "1");
  });
}

// With decentralised price tables the same number may exist in several companies, and only the
// current company's table may be offered and linked.
TEST_F(EntidadeClienteAbas, TabelaDescentralizadaSoDaEmpresaAtual) {
  // Number 11 exists in both companies, with sequence 1 in company 1 and 2 in the branch, so the
  // sequence stored at the end tells which one was taken.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET TABELA_PRECO_DESCENTRALIZADA = 1;"
       "INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, TABELA_PRECO_DESCENTRALIZADA) VALUES (1, 1);"
       "INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA) "
       "VALUES (1, 11, 'Matriz', 1);"
       "INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA) "
       "VALUES (2, 11, 'Mesma tabela na filial', 2); COMMIT");
  ClienteGravado();
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ChooseTab(r.PageControl1, r.tsPreferencias);
    ChooseTab(r.pcPreferencias, r.tsTabelaPreco);
    s_.ExpectModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
      EXPECT_EQ(p.Query->RecordCount(), 1);
      Click(p.B_OK);
    });
    Click(r.btnAdicionaTabelaPreco);
  });
  EXPECT_EQ(Numero("SELECT SEQUENCIAL_TABELA_PRECO FROM ZELOR_FIN.CLIENTE_TABELA_PRECO"), 1)
      << "the number resolves in the current company";
}

// The filter is a static method that needs neither form nor database, so this test does without
// the fixture. It takes the key by reference and sets it to zero to swallow it.
TEST(EntidadeClienteDias, DiasPermitidosSoAceitamDigitosEVirgulas) {
  struct Caso {
    char16_t tecla;
    bool fica;
  };
  // Keys 8 and 13 are Backspace and Enter, which must pass or the field could not be corrected or
  // confirmed.
  const Caso casos[] = {{u'5', true}, {u',', true}, {8, true}, {13, true}, {u'a', false}, {u' ', false}, {u'.', false},
                        {u';', false}};
  for (const Caso& c : casos) {
    // Works on a copy because the table is const and the original key is still needed for the
    // failure message.
    char16_t k = c.tecla;
    TF_Entidade2_Cliente::FiltraTeclaDias(k);
    EXPECT_EQ(k != 0, c.fica) << static_cast<int>(c.tecla);
  }
}

}  // namespace
