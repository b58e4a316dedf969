// The customer registry's commercial classification, expedition and CNAE
// preferences, certificates, point-of-sale export, sections and rural
// properties, driven as a user would over a party editor prepared on the
// stand-in database.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_ClienteCateg.h"
#include "customer/U_Entidade2_Cliente_CND.h"
#include "customer/U_Entidade2_Detalhe.h"
#include "customer/U_PropriedadeRuralCulturaDetalhe.h"
#include "customer/U_PropriedadeRuralDetalhe.h"
#include "customer/U_PropriedadeRuralDetalheArrendatario.h"
#include "customer/U_PropriedadeRuralTalhaoDetalhe.h"
#include "erpdb/Erpdb.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/tests/DataBase.h"
#include "platform/oracle/Runtime.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/testing/Testing.h"
#include "roles/U_Entidade2_Papel.h"

namespace {

using ui::testing::Click;
using ui::testing::Session;

// Opens the customer registry form on an Oracle test session, drives it through its controls and
// compares the fields, the grids and the stored rows with what is expected. The base fixture seeds
// one party that is already a customer, and each derived fixture adds the lookup rows its tests
// need. A test passes a handler to NoRegistro, which builds the party editor and the registry,
// shows the registry modally and runs the handler inside it. Dialogs, messages and boxes have to
// be announced to the shared session object before the click or exit that raises them. The forms,
// the direct SQL and the checks share one database session, so a test that must prove a commit
// reads through a second connection.
class RegistroComercial : public ::testing::Test {
 protected:
  // Order matters here: the screens are registered and the database adopted before any form is
  // created, and the seed rows are in place before a registry opens on them. Derived fixtures call
  // this first and then add their own rows.
  void SetUp() override {
    RegistraTelasPapeis();
    db_ = erpdb::CreateTestDatabase();
    // The database object is built on the raw session pointer while db_ goes on holding the
    // session, which Exec and Numero also use. That is why TearDown releases base_ while db_ is
    // still alive.
    base_ = AdotaDataBase(db_.session.get());
    // Party 1 has the code 501, and the customer row carries that same 501 as its own code, so
    // later queries look for customer 501 while NoRegistro takes the party id 1. The situation row
    // likewise has key 7 but code 1; the customer stores the 7, and a screen field takes the 1.
    Exec(R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP, TOTAL_ITENS_NOTA) VALUES (1, 55, 0, 30);
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) VALUES (1, 'Cooperativa', 'AGRI');
INSERT INTO ZELOR_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 55, 'Brasil');
INSERT INTO ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (1, 1, 'Dourados', 'MS');
INSERT INTO ZELOR_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES ('79800-000', 'Rua Hayel Bon Faker', 1);
INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (7, 1, 'Ativo');
INSERT INTO ZELOR_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, USER);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, ATIVA, DOCUMENTO_TEMPORARIO, DATA_CADASTRO)
  VALUES (1, 501, 'Sitio Boa Vista', 'F', '11144477735', 'Rua Hayel Bon Faker', '10', 'Centro', 'Dourados', 'MS', '79800-000', 1, 0, DATE '2020-03-01');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, CEP, CEP_COBRANCA, ESPECIE_PAGAMENTO, TIPO_TROCA, EXPORTAR_MODULO_PDV, DESCONTO_VENDA_ECF)
  VALUES (501, 1, 'Sitio Boa Vista', 'C', 7, '79800-000', '79800-000', 'CO', 'CH', '0', 0);
COMMIT;
)");
    // The party editor reads every role's type.
    for (int c : {1, 2, 3, 4, 5, 6, 7, 9, 10}) {
      // Key and code are kept apart on purpose of lookup: code 3 becomes id 103, and the
      // permission row refers to 103, not to 3. Code 8 is not in the list, so no role type is
      // created for it.
      const std::string id = std::to_string(100 + c), codigo = std::to_string(c);
      Exec("INSERT INTO ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (" + id +
           ", " + codigo + ", 'Papel " + codigo + "'); INSERT INTO ZELOR_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, "
           "ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, ALTERA_CPF_CNPJ) VALUES (1, " + id + ", '1', 1); COMMIT");
    }
    // Sets company 1 for the session. The price table test depends on it: a table of company 2 is
    // refused there, while one of company 1 is accepted.
    db_.session->Exec("begin zelor.pkg_zelor.set_empresa(1); end;");
    // The search form is a global that the screens share, so it has to exist before a test presses
    // a button that opens it. Escolhe and the CNAE tests answer this form.
    ui::Create<TF_PesquisaGlobal5>(nullptr, &F_PesquisaGlobal5);
  }
  // The registry goes before the editor it was opened over, and both go before the database object
  // they work on. The global search pointer is set back to null after the delete, so the next test
  // does not start with a dangling one.
  void TearDown() override {
    cliente_.reset();
    editor_.reset();
    delete F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    base_.reset();
  }
  // Scripts run on the same session as the forms. They carry their own COMMIT, which also ends
  // whatever transaction is open on that session at that moment.
  void Exec(const std::string& sql) { db_.database->RunScript(*db_.session, sql, "fixture"); }
  // Brings the result to a double whichever way the driver returns it: an integer, a number or
  // text such as "101". Any other kind gives -1, so a result without a value cannot pass for a
  // count or an amount of 0. Text that is not numeric makes std::stod throw. Because the session
  // is shared, uncommitted writes of the forms are counted too.
  double Numero(const std::string& sql) {
    const oracle::Value v = db_.session->Scalar(sql);
    if (v.kind == oracle::Value::Kind::Integer) return static_cast<double>(v.integer);
    if (v.kind == oracle::Value::Kind::Number) return v.number;
    if (v.kind == oracle::Value::Kind::Text) return std::stod(v.text);
    return -1;
  }
  // The registry of party 1, shown modally while `faz` drives it.
  void NoRegistro(const std::function<void(TF_Entidade2_Cliente&)>& faz, int entidade = 1) {
    // The editor is created and prepared first because the registry gets no party id of its own:
    // `entidade` reaches it only through the editor. A test may call this several times, and each
    // call puts new forms in place of the previous ones, so unsaved screen state does not carry
    // over.
    editor_.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
    editor_->PreparaDetalhe(entidade, false);
    editor_->situacao = "A";
    cliente_.reset(ui::Create<TF_Entidade2_Cliente>(nullptr, &F_Entidade2_Cliente));
    // ShowModal returns only when the form closes, so the handler must be registered beforehand
    // and `faz` must end by closing the registry, which the tests do with B_Sair. Verify runs
    // after that, when the dialogs announced inside `faz` have had their chance to appear.
    s_.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) { faz(r); });
    cliente_->ShowModal();
    s_.Verify();
  }
  // Leaves a code edit of the registry after typing `valor` into its field;
  // a refusal ends the exit silently, as the screen's loop does.
  static void Sai(TF_Entidade2_Cliente& r, TDBEdit* e, const char* campo, const Variant& valor) {
    // The value goes straight into the dataset field and the exit handler is called by hand, so no
    // focus change is needed. Only EAbort is swallowed; any other exception still reaches the
    // test.
    r.qryCliente->FieldByName(campo).SetValue(valor);
    try {
      e->OnExit(e);
    } catch (const EAbort&) {
    }
  }
  // The search dialog: the row whose first column is `codigo` is chosen.
  void Escolhe(const std::string& codigo) {
    // The handler runs later, when the dialog opens and this method has already returned, so
    // `codigo` is captured by copy. Call it before the click that opens the search.
    s_.ExpectModal<TF_PesquisaGlobal5>([codigo](TF_PesquisaGlobal5& p) {
      TDataSet* d = p.DBGrid1->DataSet();
      bool achou = false;
      // Leaving the loop with break keeps the dataset on the matching row, and OK then takes that
      // current row. If the code is absent, the assertion ends the handler before OK is pressed,
      // so a wrong row is not chosen.
      for (d->First(); !d->Eof(); d->Next())
        if (d->Fields()[0].AsString() == codigo) {
          achou = true;
          break;
        }
      ASSERT_TRUE(achou) << codigo << " not offered";
      Click(p.B_OK);
    });
  }

  // Members are destroyed in reverse order of declaration, so the forms and the database object
  // also go before the session in db_ when TearDown has not released them. Keep db_ first.
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Entidade2_Detalhe> editor_;
  std::unique_ptr<TF_Entidade2_Cliente> cliente_;
  Session s_;
};

// ------------------------------------------------------------------ commercial information

class Comercial : public RegistroComercial {
 protected:
  void SetUp() override {
    RegistroComercial::SetUp();
    // The rows are chosen so that each rule has a case. Service kind 5 has two combinations, (10,
    // 20, 30) with tray packing and (11, 21, 30) without; kind 6 has none. Floor area 12 and level
    // 39 exist but belong to no combination. Type 3 has its own channel 1 and a row giving channel
    // 2 for kind 5, while type 4 has no channel at all.
    Exec(R"(
INSERT INTO ZELOR_VEN.CANAL_VENDAS (ID_CANAL_VENDAS, DESCRICAO) VALUES (1, 'Varejo');
INSERT INTO ZELOR_VEN.CANAL_VENDAS (ID_CANAL_VENDAS, DESCRICAO) VALUES (2, 'Autosserviço');
INSERT INTO ZELOR_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO, DETALHES, ID_CANAL_VENDAS) VALUES (31, 3, 'Mercado', 'Bairro', 1);
INSERT INTO ZELOR_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO, ID_CANAL_VENDAS) VALUES (41, 4, 'Restaurante', NULL);
INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO (ID_TIPO_ATENDIMENTO, DESCRICAO) VALUES (5, 'Balcão');
INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO (ID_TIPO_ATENDIMENTO, DESCRICAO) VALUES (6, 'Sem itens');
INSERT INTO ZELOR_FIN.CLIENTE_METRAGEM (ID_CLIENTE_METRAGEM, DESCRICAO) VALUES (10, 'Até 100 m2');
INSERT INTO ZELOR_FIN.CLIENTE_METRAGEM (ID_CLIENTE_METRAGEM, DESCRICAO) VALUES (11, 'Acima de 100 m2');
INSERT INTO ZELOR_FIN.CLIENTE_METRAGEM (ID_CLIENTE_METRAGEM, DESCRICAO) VALUES (12, 'Galpão');
INSERT INTO ZELOR_FIN.CLIENTE_FUNCIONARIOS (ID_CLIENTE_FUNCIONARIOS, DESCRICAO) VALUES (20, 'Até 5');
INSERT INTO ZELOR_FIN.CLIENTE_FUNCIONARIOS (ID_CLIENTE_FUNCIONARIOS, DESCRICAO) VALUES (21, 'Até 20');
INSERT INTO ZELOR_FIN.CLIENTE_NIVEIS (ID_CLIENTE_NIVEIS, DESCRICAO) VALUES (30, 'A');
INSERT INTO ZELOR_FIN.CLIENTE_NIVEIS (ID_CLIENTE_NIVEIS, DESCRICAO) VALUES (39, 'Z');
INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO_ITEM (ID_TIPO_ATENDIMENTO, ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO) VALUES (5, 10, 20, 30, '1');
INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO_ITEM (ID_TIPO_ATENDIMENTO, ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO) VALUES (5, 11, 21, 30, '0');
INSERT INTO ZELOR_FIN.TIPO_CLIENTE_CANAL (SEQUENCIAL_TIPO_CLIENTE, ID_TIPO_ATENDIMENTO, ID_CANAL_VENDAS) VALUES (31, 5, 2);
COMMIT;
)");
  }
};

// The service kind fills the four fields from its first combination, and the
// channel follows the type's row for that kind, else the type's own channel.
TEST_F(Comercial, TipoDeAtendimentoPreencheAPrimeiraCombinacaoEDefineOCanal) {
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    TQuery* c = r.qryCliente;
    // The type comes first because a service kind is refused without one. Code 3 is looked up to
    // the row with key 31, which brings the description and the detail but leaves the channel
    // empty for now.
    Sai(r, r.edtTipoCliente, "CODIGO_TIPO_CLIENTE", Variant(3));
    EXPECT_EQ(c->FieldByName("DESCRICAO_TIPO_CLIENTE").AsString(), "Mercado");
    EXPECT_EQ(c->FieldByName("DETALHE_TIPO_CLIENTE").AsString(), "Bairro");
    EXPECT_TRUE(c->FieldByName("ID_CANAL_VENDAS").IsNull()) << "no service kind yet: no channel";
    // Kind 5 has two combinations, and the values expected below, 10, 20, level A and tray packing
    // 1, are those of the first. The channel becomes 2 through the row that joins type 31 with
    // kind 5, and not 1, which is the type's own.
    Sai(r, r.edtTipoAtendimento, "ID_TIPO_ATENDIMENTO", Variant(5));
    EXPECT_EQ(c->FieldByName("ID_CLIENTE_METRAGEM").AsInteger(), 10);
    EXPECT_EQ(c->FieldByName("DESCRICAO_CLIENTE_METRAGEM").AsString(), "Até 100 m2");
    EXPECT_EQ(c->FieldByName("ID_CLIENTE_FUNCIONARIOS").AsInteger(), 20);
    EXPECT_EQ(c->FieldByName("NIVEL").AsString(), "A");
    EXPECT_EQ(c->FieldByName("BANDEJADO").AsString(), "1");
    EXPECT_EQ(c->FieldByName("ID_CANAL_VENDAS").AsInteger(), 2) << "the type's channel for this service kind";
    EXPECT_EQ(c->FieldByName("DESCRICAO_CANAL_VENDAS").AsString(), "Autosserviço");
    // A type without a channel clears it; leaving with the same code again says nothing.
    Sai(r, r.edtTipoCliente, "CODIGO_TIPO_CLIENTE", Variant(4));
    EXPECT_TRUE(c->FieldByName("ID_CANAL_VENDAS").IsNull());
    // One message is announced for two exits with the unknown code 9. The second exit finds the
    // same code still in the field and has to stay quiet, so a repeated warning would have no
    // expectation to meet.
    s_.ExpectMessage(mtWarning, "Tipo Cliente não Cadastrado!", Buttons({mbOK}));
    Sai(r, r.edtTipoCliente, "CODIGO_TIPO_CLIENTE", Variant(9));
    Sai(r, r.edtTipoCliente, "CODIGO_TIPO_CLIENTE", Variant(9));
    // Clearing the service kind clears the three fields and keeps tray packing.
    Sai(r, r.edtTipoCliente, "CODIGO_TIPO_CLIENTE", Variant(3));
    Sai(r, r.edtTipoAtendimento, "ID_TIPO_ATENDIMENTO", Variant(Null));
    for (const char* f : {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS",
                          "DESCRICAO_CLIENTE_METRAGEM", "NIVEL"})
      EXPECT_TRUE(c->FieldByName(f).IsNull() || c->FieldByName(f).AsString().empty()) << f;
    EXPECT_EQ(c->FieldByName("BANDEJADO").AsString(), "1");
    EXPECT_EQ(c->FieldByName("ID_CANAL_VENDAS").AsInteger(), 1) << "the type's own channel for no service kind";
    // The record has unsaved edits, so leaving asks whether to save. Answering No discards them
    // and closes the form; the stored customer row stays as the fixture made it.
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
}

TEST_F(Comercial, RecusasDosCamposComerciais) {
  // One refused exit per row. `antes` brings the form to the state the case needs and may be null;
  // `edit` is a pointer to member, since the table is built before any registry exists and is
  // applied to the open form as r.*k.edit.
  struct Caso {
    const char* nome;
    std::function<void(TF_Entidade2_Cliente&)> antes;
    TDBEdit* TF_Entidade2_Cliente::*edit;
    const char* campo;
    int valor;
    const char* mensagem;
  };
  auto tipo = [](TF_Entidade2_Cliente& r) { Sai(r, r.edtTipoCliente, "CODIGO_TIPO_CLIENTE", Variant(3)); };
  // Runs the type step first, because kind 5 typed without a type would meet the refusal of the
  // first case instead of preparing the form.
  auto atendimento = [tipo](TF_Entidade2_Cliente& r) {
    tipo(r);
    Sai(r, r.edtTipoAtendimento, "ID_TIPO_ATENDIMENTO", Variant(5));
  };
  const Caso casos[] = {
      {"service kind without a type", nullptr, &TF_Entidade2_Cliente::edtTipoAtendimento, "ID_TIPO_ATENDIMENTO", 5,
       "É Necessário informar o Tipo de Cliente!"},
      {"service kind without combinations", tipo, &TF_Entidade2_Cliente::edtTipoAtendimento, "ID_TIPO_ATENDIMENTO", 6,
       "Itens do Tipo de Atendimento não Cadastrado!"},
      {"floor area outside the combinations", atendimento, &TF_Entidade2_Cliente::edtMetragem, "ID_CLIENTE_METRAGEM",
       12, "Metragem Cliente não Cadastrada para este Tipo de Atendimento!"},
      {"employees without a service kind", nullptr, &TF_Entidade2_Cliente::edtFuncionarios, "ID_CLIENTE_FUNCIONARIOS",
       20, "É Necessário Informar o Tipo de Atendimento!"},
      {"unknown size", nullptr, &TF_Entidade2_Cliente::edtTamanho, "ID_CLIENTE_TAMANHO", 77,
       "Tamanho Cliente não Cadastrado!"},
  };
  // A new registry is opened for each case, so the refused value left in the field by one case
  // cannot influence the next. The warning is announced after `antes`, which means that the
  // preparation itself is expected to run without messages.
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    NoRegistro([&](TF_Entidade2_Cliente& r) {
      if (k.antes) k.antes(r);
      s_.ExpectMessage(mtWarning, k.mensagem, Buttons({mbOK}));
      Sai(r, r.*k.edit, k.campo, Variant(k.valor));
      EXPECT_EQ(r.qryCliente->FieldByName(k.campo).AsInteger(), k.valor) << "the value stays for the user to mend";
      s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
      Click(r.B_Sair);
    });
  }
  // A level is accepted whatever the service kind's combinations say.
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    // Level 39 belongs to no combination of kind 5, just as floor area 12 does not, yet it is
    // taken and its description Z is shown. The restriction to the combinations therefore must not
    // be extended to the level field.
    atendimento(r);
    Sai(r, r.edtNivel, "ID_CLIENTE_NIVEIS", Variant(39));
    EXPECT_EQ(r.qryCliente->FieldByName("NIVEL").AsString(), "Z");
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
}

// ------------------------------------------------------------------ CNAE and the final consumer

class Cnae : public RegistroComercial {
 protected:
  void SetUp() override {
    RegistroComercial::SetUp();
    // The configuration flag is switched on for these tests, which check how the final consumer
    // mark follows the activities. Code 4711301 is the only one marked as resale; 5611201 and
    // 5620101 are not.
    Exec(R"(
UPDATE ZELOR.CONFIG_ZELOR SET ATUALIZA_CONSUMIDOR_FINAL = 1;
INSERT INTO ZELOR_VEN.CNAE (ID_CNAE, CODIGO_CNAE, DESCRICAO, REVENDA) VALUES (1, 4711301, 'Hipermercados', '1');
INSERT INTO ZELOR_VEN.CNAE (ID_CNAE, CODIGO_CNAE, DESCRICAO, REVENDA) VALUES (2, 5611201, 'Restaurantes', '0');
INSERT INTO ZELOR_VEN.CNAE (ID_CNAE, CODIGO_CNAE, DESCRICAO, REVENDA) VALUES (3, 5620101, 'Fornecimento de refeições', '0');
COMMIT;
)");
  }
};

// Adding and deleting CNAE codes: a reseller activity makes the customer no
// final consumer, non-reseller activities alone make it one, none makes it
// none. Each block commits the registry's transaction; edits not written yet
// on other tabs stay in the record.
TEST_F(Cnae, ConsumidorFinalSegueAsAtividades) {
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    // An edit on another tab that is left unsaved on purpose. Each step below commits and must
    // neither write over it nor lose it.
    r.qryCliente->FieldByName("CONTATO").SetAsString("Ana");
    struct Passo {
      const char* acao;
      const char* codigo;
      double consumidor;
    };
    // The steps build on one another. 5611201 alone gives 1; adding the reseller 4711301 gives 0
    // although the other code is still there; deleting it gives 1 again; deleting the last code
    // leaves no activity and gives 0. Changing the order changes the expected values.
    const Passo passos[] = {
        {"add", "5611201", 1}, {"add", "4711301", 0}, {"delete", "4711301", 1}, {"delete", "5611201", 0}};
    for (const Passo& p : passos) {
      SCOPED_TRACE(std::string(p.acao) + " " + p.codigo);
      ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
      ui::testing::ChooseTab(r.pcPreferencias, r.tsCNAE);
      if (std::string(p.acao) == "add") {
        // The choice is announced before the click, since B_AddCNAE opens the search and waits for
        // it to close.
        Escolhe(p.codigo);
        Click(r.B_AddCNAE);
      } else {
        // The button deletes the current row, so the dataset is placed on the wanted code first.
        // ASSERT stops the handler when the code is missing, before another row could be deleted.
        ASSERT_TRUE(r.Q_CNAECliente->Locate("CODIGO_CNAE", Variant(std::stoi(p.codigo)), {}));
        s_.ExpectMessage(mtConfirmation, "Deseja excluir o registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
        Click(r.B_ExcluiCNAE);
      }
      // A second connection sees only committed data, which the shared session could not prove.
      // The query needs no WHERE because the fixture has a single customer at this point; the
      // later one, after party 2 is added, names customer 502.
      EXPECT_EQ(db_.Connect()->Scalar("SELECT CONSUMIDOR_FINAL FROM ZELOR_FIN.CLIENTE").text,
                std::to_string(static_cast<int>(p.consumidor)))
          << "the block commits";
      EXPECT_EQ(r.qryCliente->FieldByName("CONSUMIDOR_FINAL").AsInteger(), p.consumidor);
      EXPECT_EQ(r.qryCliente->FieldByName("CONTATO").AsString(), "Ana") << "the other edits are kept";
      // The record must still be in editing after the commit, and its mark must already show the
      // new value. Otherwise the user's pending changes would be lost, or a later save would write
      // back the old mark.
      EXPECT_TRUE(r.qryCliente->State() == dsEdit);
    }
    EXPECT_EQ(r.Q_CNAECliente->RecordCount(), 0);
    // No drops the pending contact "Ana", but not the marks and activities, which each step has
    // already committed.
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
  // A new customer is stored before its first activity, which then shows.
  Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, CEP, ATIVA, "
       "DOCUMENTO_TEMPORARIO, DATA_CADASTRO) VALUES (2, 502, 'Restaurante Novo', 'F', '52998224725', '79800-000', 1, 0, "
       "DATE '2024-01-10'); COMMIT");
  // Party 2 has no customer row, so the registry opens in insert instead of edit, which the first
  // assertion makes sure of.
  NoRegistro(
      [&](TF_Entidade2_Cliente& r) {
        ASSERT_EQ(r.qryCliente->State(), dsInsert);
        // The situation is filled before the activity is added, because that click stores the new
        // customer record. Code 1 is the fixture's situation with key 7.
        r.qryCliente->FieldByName("CODIGO_SITUACAO").SetAsInteger(1);
        ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
        ui::testing::ChooseTab(r.pcPreferencias, r.tsCNAE);
        Escolhe("5611201");
        Click(r.B_AddCNAE);
        EXPECT_EQ(r.Q_CNAECliente->RecordCount(), 1);
        EXPECT_EQ(r.qryCliente->FieldByName("CONSUMIDOR_FINAL").AsInteger(), 1);
        // The customer and its activity were committed when the code was added, so answering No
        // does not undo them. The query after the form closes finds customer 502 with the mark at
        // 1.
        s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
        Click(r.B_Sair);
      },
      2);
  EXPECT_EQ(db_.Connect()->Scalar("SELECT CONSUMIDOR_FINAL FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 502").text, "1");
  // The search offers only the codes the customer does not have yet.
  Exec("INSERT INTO ZELOR_VEN.CNAE_CLIENTE (ID_CNAE_CLIENTE, CODIGO_CLIENTE, ID_CNAE) VALUES (90, 501, 2); COMMIT");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    s_.ExpectModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
      TDataSet* d = p.DBGrid1->DataSet();
      for (d->First(); !d->Eof(); d->Next()) EXPECT_NE(d->Fields()[0].AsString(), "5611201");
      Click(p.B_Cancela);
    });
    ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
    ui::testing::ChooseTab(r.pcPreferencias, r.tsCNAE);
    Click(r.B_AddCNAE);
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
}

// ------------------------------------------------------------------ layouts and categories

class Expedicao : public RegistroComercial {
 protected:
  void SetUp() override {
    RegistroComercial::SetUp();
    // Each row fails a different condition. Of the label layouts, 2 is inactive, 3 has another
    // destination and 4 already belongs to the customer, which leaves 1. Of the file layouts, 2 is
    // not for expedition and 3 is inactive, which again leaves 1. Category 1 is active and 2 is
    // not.
    Exec(R"(
INSERT INTO ZELOR_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, DESTINO) VALUES (1, 'Caixa', 1, 'ET');
INSERT INTO ZELOR_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, DESTINO) VALUES (2, 'Antiga', 0, 'ET');
INSERT INTO ZELOR_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, ATIVO, EXPEDICAO) VALUES (1, 'CSV', 1, '1');
INSERT INTO ZELOR_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, ATIVO, EXPEDICAO) VALUES (2, 'Recepção', 1, '0');
INSERT INTO ZELOR_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, ATIVO, EXPEDICAO) VALUES (3, 'Velho', 0, '1');
INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (1, 'Venda', 1);
INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (2, 'Troca', 0);
INSERT INTO ZELOR_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, DESTINO) VALUES (3, 'Romaneio', 1, 'RO');
INSERT INTO ZELOR_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, DESTINO) VALUES (4, 'Pallet', 1, 'ET');
INSERT INTO ZELOR_FIN.CLIENTE_ETIQUETA (ID_CLIENTE_ETIQUETA, CODIGO_CLIENTE, ID_LAYOUT_EXP) VALUES (90, 501, 4);
COMMIT;
)");
    // The label search uses this other global form, which the base fixture does not create.
    ui::Create<TF_PesquisaGlobal>(nullptr, &F_PesquisaGlobal);
  }
  // The base goes first, so the registry and the editor are gone before the search form they may
  // refer to is deleted. The pointer is cleared for the next test.
  void TearDown() override {
    RegistroComercial::TearDown();
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
  }
};

// Only active label layouts for labels that the customer lacks are offered;
// the chosen one is written at once.
TEST_F(Expedicao, ModeloDeEtiquetaOferecidoEGravado) {
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
    ui::testing::ChooseTab(r.pcPreferencias, r.tsModeloEtiqueta);
    // The one row is layout 4, linked by the fixture. It makes the later count of 2 show an
    // addition and not a replacement.
    EXPECT_EQ(r.Q_Modelo_Etiqueta->RecordCount(), 1);
    s_.ExpectModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
      ui::testing::EnterText(p.Word_Search, "%");
      Click(p.B_Pesquisa);
      TDataSet* d = p.DBGrid1->DataSet();
      // Joining the codes, each followed by a space, checks the whole list with one comparison: "1
      // " means layout 1 and nothing else. An extra layout, such as the inactive 2, would give "1
      // 2 ".
      std::string oferecidos;
      for (d->First(); !d->Eof(); d->Next()) oferecidos += d->Fields()[0].AsString() + " ";
      EXPECT_EQ(oferecidos, "1 ");
      // The loop has run to the end of the data, so the cursor is taken back to the first row
      // before OK takes the current one.
      d->First();
      Click(p.B_OK);
    });
    Click(r.B_AdicionaEtiqueta);
    EXPECT_EQ(r.Q_Modelo_Etiqueta->RecordCount(), 2);
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
  // The link exists although saving was declined on leaving, so the row does not depend on the
  // save of the customer record.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_ETIQUETA WHERE CODIGO_CLIENTE = 501 AND ID_LAYOUT_EXP = 1"), 1);
}

// Each refused layout names the typed text or the reason, and leaves the
// field empty where the rule says so.
TEST_F(Expedicao, LayoutsRecusados) {
  // A null `mensagem` marks a value that is accepted. `esvazia` tells whether the field is null
  // after the exit: the label layout keeps a refused number such as 9, while the file layout is
  // emptied after a refusal.
  struct Caso {
    TDBEdit* TF_Entidade2_Cliente::*edit;
    const char* campo;
    int valor;
    const char* mensagem;
    bool esvazia;
  };
  const Caso casos[] = {
      {&TF_Entidade2_Cliente::DBE_LayoutEtiqueta, "LAYOUT_ETQ_CLIENTE_EXPEDICAO", 9,
       "Layout (9) inexistente! Por favor, verifique!", false},
      {&TF_Entidade2_Cliente::DBE_LayoutEtiqueta, "LAYOUT_ETQ_CLIENTE_EXPEDICAO", 2,
       "O Layout (2) encontra-se inativo! Por favor, verifique! ", false},
      {&TF_Entidade2_Cliente::DBE_LayoutEtiqueta, "LAYOUT_ETQ_CLIENTE_EXPEDICAO", 1, nullptr, false},
      {&TF_Entidade2_Cliente::DBEdit_LayoutExpedicao, "ID_LAYOUT_ARQUIVO_EXP_REC", 2,
       "O Layout Arquivo escolhido não é do Tipo \"Expedição\"!  Por favor, verifique o Cadastro de Layout Arquivo "
       "Expedição/Recepção!",
       true},
      {&TF_Entidade2_Cliente::DBEdit_LayoutExpedicao, "ID_LAYOUT_ARQUIVO_EXP_REC", 3,
       "O Layout Arquivo escolhido não está Ativo!  Por favor, verifique o Cadastro de Layout Arquivo "
       "Expedição/Recepção!",
       true},
  };
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
    // The file layout is editable only while the e-mail option is on.
    EXPECT_FALSE(r.DBEdit_LayoutExpedicao->Enabled());
    // The e-mail option has to be switched on before the table runs, because the last two cases
    // use the file layout field, which is disabled until then.
    ui::testing::Check(r.DBCHK_enviaemail, true);
    EXPECT_TRUE(r.DBEdit_LayoutExpedicao->Enabled());
    EXPECT_TRUE(r.btn_LayoutExpedicao->Enabled());
    // The cases run in order on one open form. The accepted label layout 1 comes after its two
    // refusals, so its description "Caixa" is what remains when the file layout cases are done and
    // is checked after the loop.
    for (const Caso& k : casos) {
      SCOPED_TRACE(k.mensagem ? k.mensagem : "accepted");
      if (k.mensagem) s_.ExpectMessage(mtError, k.mensagem, Buttons({mbOK}));
      Sai(r, r.*k.edit, k.campo, Variant(k.valor));
      EXPECT_EQ(r.qryCliente->FieldByName(k.campo).IsNull(), k.esvazia);
    }
    EXPECT_EQ(r.qryCliente->FieldByName("LAYOUT_ETQ_CLIENTE_DESCRICAO").AsString(), "Caixa");
    Sai(r, r.DBEdit_LayoutExpedicao, "ID_LAYOUT_ARQUIVO_EXP_REC", Variant(1));
    EXPECT_EQ(r.qryCliente->FieldByName("DESCRICAO_LAYOUT").AsString(), "CSV");
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
}

// The category dialog refuses an inactive category with the framework's
// message; an active one is stored as the default; deleting from an empty
// list says so.
TEST_F(Expedicao, CategoriasDoCliente) {
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
    ui::testing::ChooseTab(r.pcPreferencias, r.tsCategoriaPedido);
    // The customer has no categories yet, so the deletion meets an empty list. This must stay
    // ahead of the insertion below.
    s_.ExpectBox(".:: Advertência ::.", "Não existe nenhum registro para ser excluído!", MB_ICONWARNING);
    Click(r.B_ExcluiCategoria);
    s_.ExpectModal<TF_Entidade2_ClienteCateg>([&](TF_Entidade2_ClienteCateg& d) {
      // The dialog edits the registry's own query, so the test fills that dataset directly and
      // uses the dialog only for its button.
      TQuery* q = r.Q_Categoria_Pedido_Cliente;
      q->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(2);
      s_.ExpectBox("Atenção", "Atenção! Esta categoria está desativada!", MB_ICONERROR);
      Click(d.B_Grava);
      // After the refusal the row is still being inserted and the dialog is still open, so the
      // same row can be corrected from category 2 to 1 and saved with a second click.
      EXPECT_EQ(q->State(), dsInsert);
      q->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(1);
      q->FieldByName("DEFAULT").SetAsInteger(1);
      Click(d.B_Grava);
    });
    Click(r.B_AdicionaCategoria);
    EXPECT_EQ(r.Q_Categoria_Pedido_Cliente->FieldByName("DESCRICAO").AsString(), "Venda");
    EXPECT_EQ(r.Q_Categoria_Pedido_Cliente->FieldByName("DESCRICAO_DEFAULT").AsString(), "Sim");
    Click(r.B_Sair);
  });
  // DEFAULT is a reserved word in Oracle, so the column name has to stay in double quotes.
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_VEN.CATEGORIA_PEDIDO_CLIENTE WHERE CODIGO_CLIENTE = 501 AND "
                   "SEQUENCIAL_CATEGORIA_PEDIDO = 1 AND \"DEFAULT\" = 1"),
            1);
}

// ------------------------------------------------------------------ Suframa

TEST_F(RegistroComercial, SemBeneficioPisCofinsAsAliquotasSaoLimpasETravadas) {
  // Both rates start with values, so finding them null later shows that unchecking cleared them.
  // The edits are then locked as well, and checking DBCheckBox8 opens both again while DBCheckBox7
  // stays off.
  Exec("UPDATE ZELOR_FIN.CLIENTE SET BENEFICIO_PIS_COFINS = 1, ALIQUOTA_PIS = 1.65, ALIQUOTA_COFINS = 7.6; COMMIT");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsSuframa);
    ui::testing::Check(r.DBCheckBox7, false);
    EXPECT_TRUE(r.qryCliente->FieldByName("ALIQUOTA_PIS").IsNull());
    EXPECT_TRUE(r.qryCliente->FieldByName("ALIQUOTA_COFINS").IsNull());
    EXPECT_FALSE(r.dbeAliquotaPIS->Enabled());
    EXPECT_FALSE(r.dbeAliquotaCOFINS->Enabled());
    ui::testing::Check(r.DBCheckBox8, true);
    EXPECT_TRUE(r.dbeAliquotaPIS->Enabled());
    EXPECT_TRUE(r.dbeAliquotaCOFINS->Enabled());
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
}

// ------------------------------------------------------------------ contacts

// A contact is posted only with name, birthday and telephone; Down writes a
// complete one at once.
TEST_F(RegistroComercial, ContatoSoComNomeAniversarioETelefone) {
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsContatos);
    Click(r.SpeedButton27);
    TQuery* q = r.qryContatoCliente;
    q->FieldByName("NOME").SetAsString("Joana");
    q->FieldByName("TELEFONE").SetAsString("(67) 3421-0000");
    // Name and telephone are filled and the birthday is not. Post must end with EAbort and leave
    // the row in insert, so that what was typed is kept and the row can be completed.
    EXPECT_THROW(q->Post(), EAbort) << "no birthday";
    EXPECT_EQ(q->State(), dsInsert);
    q->FieldByName("DATA_ANIVERSARIO").SetAsDateTime(EncodeDate(1990, 5, 17));
    // The key goes to the focused control, so the grid is clicked first. With the birthday in
    // place, Down posts the row that was refused a moment ago.
    ui::testing::ClickInto(r.DBGrid16);
    ui::testing::Key(VK_DOWN);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_CONTATO WHERE CODIGO_CLIENTE = 501 AND NOME = 'Joana'"),
              1);
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
}

// ------------------------------------------------------------------ point-of-sale export

class PontoDeVenda : public RegistroComercial {
 protected:
  void SetUp() override {
    RegistroComercial::SetUp();
    // Both export rows use the key '501', one for the customer table and one for the product
    // table. A withdrawal that looked only at the key would touch the wrong row as well. Row 1 is
    // waiting with 'P' and row 2 is already taken in with 'I'. The discount of 4.5 is there to be
    // cleared or kept.
    Exec(R"(
INSERT INTO ZELOR_PDV.PARAMETRO_EMPRESA (ID_PARAMETRO_EMPRESA) VALUES (1);
INSERT INTO ZELOR_PDV.TABELA_BASE (ID_TABELA_BASE, TABLE_OWNER_QUILBREX, TABLE_NAME_QUILBREX) VALUES (1, 'ZELOR_FIN', 'CLIENTE');
INSERT INTO ZELOR_PDV.TABELA_BASE (ID_TABELA_BASE, TABLE_OWNER_QUILBREX, TABLE_NAME_QUILBREX) VALUES (2, 'ZELOR_MAT', 'PRODUTO');
INSERT INTO ZELOR_PDV.TABELA_EXPORTAR (ID_TABELA_EXPORTAR, ID_TABELA_BASE, CHAVE) VALUES (1, 1, '501');
INSERT INTO ZELOR_PDV.TABELA_EXPORTAR (ID_TABELA_EXPORTAR, ID_TABELA_BASE, CHAVE) VALUES (2, 2, '501');
INSERT INTO ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA (ID_TABELA_EXPORTAR, SITUACAO_INTEGRACAO) VALUES (1, 'P');
INSERT INTO ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA (ID_TABELA_EXPORTAR, SITUACAO_INTEGRACAO) VALUES (2, 'I');
UPDATE ZELOR_FIN.CLIENTE SET EXPORTAR_MODULO_PDV = '1', DESCONTO_VENDA_ECF = 4.5;
COMMIT;
)");
  }
};

// A customer whose export rows are still waiting can be withdrawn: the rows
// get a cancellation, the discount goes to 0 and locks. One the point of
// sale has taken in keeps the box checked, with the warning.
TEST_F(PontoDeVenda, RetiradaDoPDVCancelaOsPendentesOuERecusada) {
  // The first pass has row 1 waiting, and the second marks it as taken in and empties its
  // cancellation columns, so that a count of 0 afterwards can only mean that nothing was cancelled
  // in that pass.
  for (bool integrado : {false, true}) {
    SCOPED_TRACE(integrado ? "taken in" : "waiting");
    if (integrado) Exec("UPDATE ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA SET SITUACAO_INTEGRACAO = 'I', "
                        "DATA_CANCELAMENTO = NULL, USUARIO_CANCELAMENTO = NULL WHERE ID_TABELA_EXPORTAR = 1; COMMIT");
    NoRegistro([&](TF_Entidade2_Cliente& r) {
      EXPECT_TRUE(r.tsECF->TabVisible());
      ui::testing::ChooseTab(r.PageControl1, r.tsECF);
      EXPECT_FALSE(r.dbeDescontoVendaECF->ReadOnly());
      if (integrado)
        s_.ExpectMessage(mtWarning, "Este cliente já foi integrado no módulo PDV e esta opção não poderá ser alterada!",
                         Buttons({mbOK}));
      // The same click has two outcomes. Waiting: the box goes off, the field becomes "0", the
      // discount 0 and its edit read-only. Taken in: after the warning the box is checked again,
      // the field stays "1" and the discount stays 4.5 and editable.
      Click(r.dbcExportarModuloPDV);
      EXPECT_EQ(r.dbcExportarModuloPDV->Checked(), integrado);
      EXPECT_EQ(r.qryCliente->FieldByName("EXPORTAR_MODULO_PDV").AsString(), integrado ? "1" : "0");
      EXPECT_EQ(r.qryCliente->FieldByName("DESCONTO_VENDA_ECF").AsFloat(), integrado ? 4.5 : 0.0);
      EXPECT_EQ(r.dbeDescontoVendaECF->ReadOnly(), !integrado);
      EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA WHERE DATA_CANCELAMENTO IS NOT NULL "
                       "AND USUARIO_CANCELAMENTO = USER AND ID_TABELA_EXPORTAR = 1"),
                integrado ? 0 : 1);
      EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA WHERE DATA_CANCELAMENTO IS NOT NULL "
                       "AND ID_TABELA_EXPORTAR = 2"),
                0)
          << "another table's row with the same key is not the customer's";
      s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
      Click(r.B_Sair);
    });
    // Drops whatever the pass left uncommitted on the shared session, so the next one starts from
    // the stored customer, with the export on and the discount at 4.5.
    base_->Rollback();
  }
}

TEST_F(PontoDeVenda, SemParametroDoPDVAAbaSomeECertidaoPropoeTrintaDias) {
  // The deleted parameter row is what makes the point-of-sale tab visible in the other test;
  // without it the tab has to disappear.
  Exec("DELETE FROM ZELOR_PDV.PARAMETRO_EMPRESA; COMMIT");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    EXPECT_FALSE(r.tsECF->TabVisible());
    ui::testing::ChooseTab(r.PageControl1, r.tsCND);
    s_.ExpectModal<TF_Entidade2_Cliente_CND>([&](TF_Entidade2_Cliente_CND& d) {
      TQuery* q = r.qryCND;
      // The proposed validity counts from the server's day, not from the local clock. DateOf
      // removes the time of day, and since a date value counts in days, adding 30 moves it by
      // thirty days.
      EXPECT_EQ(q->FieldByName("DATA_VALIDADE").AsDateTime(), DateOf(DataServidor()) + 30);
      q->FieldByName("NUMERO").SetAsString("123");
      // Three spaces must count as no protocol at all. The refusal leaves the row in insert and
      // the dialog open, so the same certificate can then be saved with P-9.
      q->FieldByName("PROTOCOLO").SetAsString("   ");
      s_.ExpectMessage(mtWarning, "ATENÇÃO! É necessário informar o Número da Protocolo, por favor verifique.",
                       Buttons({mbOK}));
      Click(d.B_Grava);
      EXPECT_EQ(q->State(), dsInsert) << "the certificate stays in editing";
      q->FieldByName("PROTOCOLO").SetAsString("P-9");
      Click(d.B_Grava);
    });
    Click(r.btnIncluirCND);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_CND WHERE CODIGO_CLIENTE = 501 AND PROTOCOLO = 'P-9'"), 1);
    Click(r.B_Sair);
  });
}

// ------------------------------------------------------------------ sections

TEST_F(RegistroComercial, SecaoSemTabelaDaEmpresaERecusada) {
  // Table number 7 exists, but for company 2, while number 8 belongs to company 1. The key 101
  // differs from the number 8, so the final query can tell which of the two was stored.
  Exec(R"(
INSERT INTO ZELOR_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO_SECAO) VALUES (1, 'Açougue');
INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA) VALUES (100, 7, 'Tabela da filial', 2);
INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA) VALUES (101, 8, 'Tabela da matriz', 1);
COMMIT;
)");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsSecoes);
    Click(r.b_add_secao);
    TQuery* q = r.Q_Secao;
    q->FieldByName("ID_SECAO_COMERCIAL").SetAsInteger(1);
    q->FieldByName("NUMERO_TABELA").SetAsInteger(7);
    // Number 7 is refused although it is registered, because the session works for company 1. The
    // row stays in insert, and only the number has to be changed.
    s_.ExpectMessage(mtWarning, "Tabela de Preço 7 não cadastrada para esta empresa!", Buttons({mbOK}));
    EXPECT_THROW(q->Post(), EAbort);
    EXPECT_EQ(q->State(), dsInsert);
    // Tabbing out of the last column of the complete row writes it.
    q->FieldByName("NUMERO_TABELA").SetAsInteger(8);
    ui::testing::ClickInto(r.DBGrid17);
    // From column 2 the first Tab moves to column 3, the last one, and the second leaves it. That
    // posts the row and brings the selection back to column 0.
    r.DBGrid17->SetSelectedIndex(2);
    ui::testing::Tab();
    ui::testing::Tab();
    EXPECT_EQ(r.DBGrid17->SelectedIndex(), 0);
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(q->FieldByName("DESCRICAO_TABELA").AsString(), "Tabela da matriz");
    EXPECT_EQ(Numero("SELECT SEQUENCIAL_TABELA_PRECO FROM ZELOR_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = 501"),
              101);
    // Tabbing out of it again, browsing, starts a new row.
    r.DBGrid17->SetSelectedIndex(3);
    ui::testing::Tab();
    EXPECT_EQ(q->State(), dsInsert);
    // The last Tab has started an empty row. It is cancelled so that the registry is not closed
    // with an unfinished section.
    q->Cancel();
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
}

// ------------------------------------------------------------------ rural properties

class Propriedade : public RegistroComercial {
 protected:
  void SetUp() override {
    RegistroComercial::SetUp();
    // The crop has key 40 and code 4, so a test that types the code and reads back the key notices
    // when the two are mixed up.
    Exec(R"(
INSERT INTO ZELOR_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES (1, 'Hectare');
INSERT INTO ZELOR_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES (2, 'Saca');
INSERT INTO ZELOR_MAT.ESTADO (UF, NOME) VALUES ('MS', 'Mato Grosso do Sul');
INSERT INTO ZELOR_AGR.CULTURA (ID_CULTURA, CODIGO_CULTURA, DESCRICAO) VALUES (40, 4, 'Soja');
COMMIT;
)");
  }
};

// Adding a crop to a property being inserted stores the property first and
// keeps it open; the property's code is its id and it is a property of an owner.
TEST_F(Propriedade, PropriedadeGravadaAntesDaPrimeiraCultura) {
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ASSERT_TRUE(r.tsPropriedadesRurais->TabVisible());
    ui::testing::ChooseTab(r.PageControl1, r.tsPropriedadesRurais);
    // The handlers are nested as the dialogs are: the property dialog is announced before its
    // button is clicked, and the crop dialog is announced from inside it. The property dialog
    // works on the registry's own Q_Propriedade, so the test fills that dataset.
    s_.ExpectModal<TF_PropriedadeRuralDetalhe>([&](TF_PropriedadeRuralDetalhe& d) {
      TQuery* p = r.Q_Propriedade;
      EXPECT_EQ(p->FieldByName("Propriedade Rural").AsFloat(), p->FieldByName("ID_PROPRIEDADE_RURAL").AsFloat());
      EXPECT_EQ(p->FieldByName("Tipo Posse").AsString(), "P");
      // An owned property, type P, hides the tenant tab; the lease test opens one of type A and
      // finds the tab visible.
      EXPECT_FALSE(d.tsArrendatario->TabVisible());
      EXPECT_TRUE(d.rgTipoPosse->Enabled());
      // These fields are filled before the crop button is pressed, because that click already
      // stores the property.
      p->FieldByName("Nome").SetAsString("Fazenda Esperança");
      for (const char* f : {"UF", "UF Cartório"}) p->FieldByName(f).SetAsString("MS");
      p->FieldByName("Unidade Área").SetAsInteger(1);
      p->FieldByName("Unidade Produtividade").SetAsInteger(2);
      // An unknown postal code leaves the address as it was.
      p->FieldByName("CEP").SetAsString("11111-111");
      s_.ExpectMessage(mtError, "Cep inexistente no cadastro!", Buttons({mbOK}));
      // The exit is called directly and not through Sai, which would swallow the EAbort that is
      // checked here. The known code 79800-000 then finds the fixture's row and brings the city.
      EXPECT_THROW(d.dbeCEPExit(d.dbeCEP), EAbort);
      EXPECT_TRUE(p->FieldByName("Cidade").IsNull());
      p->FieldByName("CEP").SetAsString("79800-000");
      d.dbeCEPExit(d.dbeCEP);
      EXPECT_EQ(p->FieldByName("Cidade").AsString(), "Dourados");
      ui::testing::ChooseTab(d.PageControl1, d.tsCultura);
      s_.ExpectModal<TF_PropriedadeRuralCulturaDetalhe>([&](TF_PropriedadeRuralCulturaDetalhe& c) {
        // This runs while the crop dialog is still open, so the count of 1 shows that the property
        // was written before the crop. Its dataset is in edit and no longer in insert: the row was
        // posted and then opened again.
        EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_AGR.PROPRIEDADE_RURAL WHERE NOME = 'Fazenda Esperança'"), 1)
            << "the property is stored before its first crop";
        EXPECT_EQ(p->State(), dsEdit);
        TQuery* q = d.Q_CulturaSafra;
        EXPECT_EQ(q->FieldByName("SAFRA_SAFRINHA").AsInteger(), 1);
        q->FieldByName("Cultura").SetAsInteger(4);
        // Setting the field does not look anything up; the exit turns code 4 into the description
        // "Soja". The key 40 checked at the end comes from that same crop row.
        c.dbeCultura->OnExit(c.dbeCultura);
        EXPECT_EQ(q->FieldByName("Descrição Cultura").AsString(), "Soja");
        for (const char* f : {"Unidade Plantio", "Unidade Produtividade"}) q->FieldByName(f).SetAsInteger(1);
        Click(c.B_Grava);
      });
      Click(d.btnAdicionaCultura);
      EXPECT_EQ(d.Q_CulturaSafra->RecordCount(), 1);
      Click(d.B_Grava);
    });
    Click(r.b_add_propriedade);
    EXPECT_EQ(r.Q_Propriedade->RecordCount(), 1);
    Click(r.B_Sair);
  });
  EXPECT_EQ(Numero("SELECT C.ID_CULTURA FROM ZELOR_AGR.PROPRIEDADE_RURAL_CULTURA C, ZELOR_AGR.PROPRIEDADE_RURAL P "
                   "WHERE P.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL AND P.ID_ENTIDADE = 1"),
            40);
}

// Changing the current crop of a stored plot stores the new crop's id.
TEST_F(Propriedade, TalhaoGuardaOIdDaCulturaAtual) {
  // The new crop has key 50 and code 5, and the plot starts on key 40. The three values differ, so
  // the final check separates the new key from the typed code and from the old crop.
  Exec(R"(
INSERT INTO ZELOR_AGR.CULTURA (ID_CULTURA, CODIGO_CULTURA, DESCRICAO) VALUES (50, 5, 'Milho');
INSERT INTO ZELOR_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, CODIGO_PROPRIEDADE_RURAL, NOME, ID_ENTIDADE, UF, UF_CARTORIO, UNIDADE_AREA, UNIDADE_PRODUTIVIDADE, TIPO_POSSE)
  VALUES (9, 9, 'Fazenda', 1, 'MS', 'MS', 1, 2, 'P');
INSERT INTO ZELOR_AGR.TALHAO (ID_TALHAO, ID_PROPRIEDADE_RURAL, NOME, ID_CULTURA_ATUAL) VALUES (3, 9, 'Talhão 3', 40);
COMMIT;
)");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsPropriedadesRurais);
    s_.ExpectModal<TF_PropriedadeRuralDetalhe>([&](TF_PropriedadeRuralDetalhe& d) {
      ui::testing::ChooseTab(d.PageControl1, d.tsTalhao);
      EXPECT_EQ(d.Q_Talhao->FieldByName("Descrição Cultura Atual").AsString(), "Soja");
      s_.ExpectModal<TF_PropriedadeRuralTalhaoDetalhe>([&](TF_PropriedadeRuralTalhaoDetalhe& t) {
        // The user types code 5 and sees "Milho", but the plot must store key 50. Without the exit
        // call the description would not be refreshed from the typed code.
        d.Q_Talhao->FieldByName("Cultura Atual").SetAsInteger(5);
        t.dbeCulturaAtual->OnExit(t.dbeCulturaAtual);
        EXPECT_EQ(d.Q_Talhao->FieldByName("Descrição Cultura Atual").AsString(), "Milho");
        Click(t.B_Grava);
      });
      Click(d.btnModificaTalhao);
      // The property dialog is left without its save button, and the save question of the registry
      // is answered with No. The plot keeps its new crop all the same, since its own dialog has
      // saved it.
      Click(d.B_Sair);
    });
    Click(r.b_mod_propriedade);
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
  EXPECT_EQ(Numero("SELECT ID_CULTURA_ATUAL FROM ZELOR_AGR.TALHAO WHERE ID_TALHAO = 3"), 50);
}

// A lease's due date is the server's day plus its validity in calendar
// months; a lease without a value stores 0.
TEST_F(Propriedade, ArrendamentoSemValorGuardaZeroEVenceEmMeses) {
  // The property is of type A, which is what makes the tenant tab visible. It is inserted directly
  // because the dialog allows the possession to be chosen only for a new property.
  Exec("INSERT INTO ZELOR_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, CODIGO_PROPRIEDADE_RURAL, NOME, ID_ENTIDADE, "
       "UF, UF_CARTORIO, UNIDADE_AREA, UNIDADE_PRODUTIVIDADE, TIPO_POSSE) VALUES (9, 9, 'Arrendada', 1, 'MS', 'MS', 1, "
       "2, 'A'); COMMIT");
  NoRegistro([&](TF_Entidade2_Cliente& r) {
    // The modify button needs a current property, so the test stops here if the row was not
    // loaded.
    ASSERT_EQ(r.Q_Propriedade->RecordCount(), 1);
    ui::testing::ChooseTab(r.PageControl1, r.tsPropriedadesRurais);
    s_.ExpectModal<TF_PropriedadeRuralDetalhe>([&](TF_PropriedadeRuralDetalhe& d) {
      EXPECT_TRUE(d.tsArrendatario->TabVisible());
      EXPECT_FALSE(d.rgTipoPosse->Enabled()) << "the possession is chosen only while inserting";
      ui::testing::ChooseTab(d.PageControl1, d.tsArrendatario);
      s_.ExpectModal<TF_PropriedadeRuralDetalheArrendatario>([&](TF_PropriedadeRuralDetalheArrendatario& a) {
        // Six months are counted by the calendar and not as 180 days: from 15 January the lease
        // falls due on 15 July. When the target month is shorter, IncMonth takes its last day, so
        // 31 August leads to the end of February.
        d.Q_Arrendatario->FieldByName("VALIDADE_CONTRATO").SetAsInteger(6);
        a.dbeValidade->OnExit(a.dbeValidade);
        EXPECT_EQ(d.Q_Arrendatario->FieldByName("DATA_VENCIMENTO").AsDateTime(),
                  IncMonth(DateOf(DataServidor()), 6));
        Click(a.B_Grava);
      });
      Click(d.btnAdicionaArrendatario);
      Click(d.B_Sair);
    });
    Click(r.b_mod_propriedade);
    s_.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
  // No value was typed in the dialog. Numero gives -1 for a result that is neither a number nor
  // text, so this 0 has to be a stored zero and not an empty column.
  EXPECT_EQ(Numero("SELECT VALOR_CUSTO_CONTRATO FROM ZELOR_AGR.PROPRIEDADE_RURAL_ARRENDAT WHERE ID_PROPRIEDADE_RURAL = 9"),
            0);
}

}  // namespace
