// The customer registry driven as a user would, over a party editor prepared
// on the stand-in database: saving into the editor's transaction, the
// master's checks, the closing checks and the delivery places.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_ClienteLinha.h"
#include "customer/U_Entidade2_Cliente_Agente.h"
#include "customer/U_Entidade2_Cliente_Anexo.h"
#include "customer/U_Entidade2_Cliente_Dependente.h"
#include "customer/U_Entidade2_Cliente_Detalhe_Especie_Cobranca.h"
#include "customer/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"
#include "customer/U_Entidade2_Cliente_Grupo.h"
#include "customer/U_Entidade2_Cliente_Informacao.h"
#include "customer/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"
#include "customer/U_Entidade2_Cliente_Local_Entrega.h"
#include "customer/U_Entidade2_Cliente_Proprietario.h"
#include "customer/U_Entidade2_Detalhe.h"
#include "customer/U_Tipo_Tabela.h"
#include "customer/U_Tipo_Tabela_Detalhe.h"
#include "erpdb/Erpdb.h"
#include "framework/U_Library.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/tests/DataBase.h"
#include "platform/oracle/Runtime.h"
#include "platform/ui/testing/Testing.h"
#include "roles/U_Entidade2_Papel.h"

namespace {

using ui::testing::Click;

// Each test gets a database with lookups and party 1, and drives the real forms over it. Registro
// prepares an unshown party editor and creates the registry on top; a ui::testing::Session holds
// the script for the dialogs and boxes that ShowModal will bring up. Results are read in two ways,
// and the choice matters: Conta and Texto use the forms' own session and also see uncommitted
// rows, while a second connection from db_.Connect() sees committed rows only, so it is the one
// that proves a commit.
class EntidadeCliente : public ::testing::Test {
 protected:
  void SetUp() override {
    RegistraTelasPapeis();
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // Several tests lean on these values. Situation code 1 has key 7, so a test can tell the code
    // from the stored key. Registration type 1 asks for no owner, type 2 has PROPRIETARIO 1, and
    // only type 1 is granted to the session's user. Account '1.1' is active and '1.2' is not.
    // TOTAL_ITENS_NOTA 30 is the limit that the item checks run against.
    Exec(R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP, UTILIZA_TELEMARKETING, TOTAL_ITENS_NOTA) VALUES (1, 55, 0, 0, 30);
INSERT INTO ZELOR_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 55, 'Brasil');
INSERT INTO ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (1, 1, 'Campo Grande', 'MS');
INSERT INTO ZELOR_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES ('79000-000', 'Rua das Flores', 1);
INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (7, 1, 'Ativo');
INSERT INTO ZELOR_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO, PROPRIETARIO, AGENTE_VENDA) VALUES (1, 1, 'Varejo', 0, 0);
INSERT INTO ZELOR_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO, PROPRIETARIO, AGENTE_VENDA) VALUES (2, 2, 'Atacado', 1, 0);
INSERT INTO ZELOR_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO, PROPRIETARIO, AGENTE_VENDA) VALUES (3, 3, 'Governo', 0, 0);
INSERT INTO ZELOR_FIN.TIPO_CADASTRO_USUARIO (ID_TIPO_CADASTRO, USUARIO) VALUES (1, USER);
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, ATIVA) VALUES (10, '1.1', 'Clientes', 1);
INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, ATIVA) VALUES (11, '1.2', 'Antiga', 0);
INSERT INTO ZELOR_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, USER);
)");
    const int codigos[] = {1, 2, 3, 4, 5, 6, 7, 9, 10};
    // The key of a role type is its code plus 100, so the customer role, code 1, is row 101, which
    // the relationship checks look for. The setup row gives the user permission to register
    // parties in each of these roles.
    for (int c : codigos) {
      Exec("INSERT INTO ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (" +
           std::to_string(100 + c) + ", " + std::to_string(c) + ", 'Papel " + std::to_string(c) + "')");
      Exec("INSERT INTO ZELOR_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
           "ALTERA_CPF_CNPJ) VALUES (1, " + std::to_string(100 + c) + ", '1', 1)");
    }
    // Party 1 (code 501): a natural person without state registration.
    Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, ENDERECO, "
         "NUMERO, BAIRRO, CIDADE, UF, CEP, ATIVA, DOCUMENTO_TEMPORARIO, DATA_CADASTRO) VALUES (1, 501, "
         "'Maria Souza', 'F', '11144477735', 'Rua das Flores', '10', 'Centro', 'Campo Grande', 'MS', '79000-000', 1, "
         "0, DATE '2020-03-01')");
    // Committed so that a test's Rollback returns to this state and so that a second connection
    // can see it.
    Exec("COMMIT");
  }
  void TearDown() override {
    // Against the order of creation: the registry works over the editor, and both work over base_,
    // which in turn uses the session held by db_.
    cliente_.reset();
    editor_.reset();
    base_.reset();
  }
  // Runs one or more statements separated by semicolons, on the same session the forms use.
  // Without a COMMIT at the end, the rows stay in the transaction the forms share: the forms see
  // them at once, and base_->Rollback() takes them away again.
  void Exec(const std::string& sql) { db_.database->RunScript(*db_.session, sql, "fixture"); }
  // Reads a single number, be it a COUNT or a column's value, through the forms' session, so rows
  // not yet committed are counted too. A value that is not of the integer kind is cut to a whole
  // number.
  int Conta(const std::string& sql) {
    const oracle::Value v = db_.session->Scalar(sql);
    return static_cast<int>(v.kind == oracle::Value::Kind::Integer ? v.integer : static_cast<int64_t>(v.number));
  }
  // Anything that is not text, such as a number, comes back as an empty string. A comparison with
  // "0" or "1" through this method therefore works for text columns only.
  std::string Texto(const std::string& sql) {
    const oracle::Value v = db_.session->Scalar(sql);
    return v.kind == oracle::Value::Kind::Text ? v.text : std::string();
  }
  // Prepares the party editor without showing it; most tests need it only as the opener under the
  // registry. The reference holds until the next call of Editor or Registro, or until TearDown,
  // because editor_ owns the form and replaces it.
  TF_Entidade2_Detalhe& Editor(int id) {
    editor_.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
    editor_->PreparaDetalhe(id, false);
    editor_->situacao = "A";
    return *editor_;
  }
  // The registry over party `id`, created as the role dispatcher creates it.
  TF_Entidade2_Cliente& Registro(int id) {
    // The editor has to be prepared first: the registry is created without a party id and takes
    // the party from it. Calling Registro again replaces both forms, so references from an earlier
    // call must not be used any longer.
    Editor(id);
    cliente_.reset(ui::Create<TF_Entidade2_Cliente>(nullptr, &F_Entidade2_Cliente));
    return *cliente_;
  }
  // Opens the registry, lets `faz` fill it, saves with the button and closes.
  void GravaNoRegistro(int id, const std::function<void(TF_Entidade2_Cliente&, ui::testing::Session&)>& faz) {
    TF_Entidade2_Cliente& f = Registro(id);
    ui::testing::Session s;
    // The script is queued before ShowModal, since that call returns only when the form has
    // closed. `faz` also receives the session, so that it can announce messages the save will
    // raise. Nothing here clicks the close button: a good save has to close the registry by
    // itself.
    s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
      if (faz) faz(r, s);
      Click(r.B_Grava);
    });
    f.ShowModal();
    s.Verify();
  }
  // Writes go to the dataset and not through the edit, so the edit's exit handler does not run.
  // Tests that depend on such a handler call it themselves afterwards.
  TField& Campo(TF_Entidade2_Cliente& f, const char* c) { return f.qryCliente->FieldByName(c); }

  // Declared first so that it is destroyed last: base_ and the forms below work over the session
  // it owns.
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Entidade2_Detalhe> editor_;
  std::unique_ptr<TF_Entidade2_Cliente> cliente_;
};

// Opens the registry twice for the same party. The first pass finds no customer and inserts one,
// the second edits the stored row. After each pass there must be exactly one customer and one
// relationship of role 101, so the second save may not add another link.
TEST_F(EntidadeCliente, NovoClienteTomaOCodigoDaEntidadeEUmSoRelacionamento) {
  for (int vez = 0; vez < 2; ++vez) {
    GravaNoRegistro(1, [&](TF_Entidade2_Cliente& r, ui::testing::Session&) {
      if (vez == 0) {
        EXPECT_EQ(r.qryCliente->State(), dsInsert);
        // These values are there before the user has typed anything. The billing postal code is
        // the one of the party, the others are the registry's own defaults for a new customer.
        EXPECT_EQ(Campo(r, "ORIGEM").AsString(), "C");
        EXPECT_EQ(Campo(r, "ESPECIE_PAGAMENTO").AsString(), "CO");
        EXPECT_EQ(Campo(r, "TIPO_TROCA").AsString(), "CH");
        EXPECT_EQ(Campo(r, "CEP_COBRANCA").AsString(), "79000-000");
        EXPECT_FALSE(r.B_Grava->Enabled()) << "the save button waits for a change";
        Campo(r, "CODIGO_SITUACAO").SetAsInteger(1);
      } else {
        EXPECT_EQ(r.qryCliente->State(), dsEdit);
        Campo(r, "CONTATO").SetAsString("Joana");
      }
    });
    // Applied inside the editor's transaction, nothing committed by the registry.
    EXPECT_TRUE(base_->InTransaction());
    // The customer's code is the party's CODIGO_ENTIDADE, 501, and not its key, which is 1.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE ID_ENTIDADE = 1 AND CODIGO_CLIENTE = 501"), 1);
    // Only the insert turns a missing state registration into "0".
    if (vez == 0) {
      EXPECT_EQ(Texto("SELECT INSCRICAO_ESTADUAL FROM ZELOR_FIN.CLIENTE"), "0");
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = 1 AND "
                    "ID_TIPO_ENTIDADE = 101"),
              1);
  }
  // The user entered situation code 1, and the row holds the key 7 that belongs to it.
  EXPECT_EQ(Conta("SELECT SEQUENCIAL_SITUACAO_CLIENTE FROM ZELOR_FIN.CLIENTE"), 7);
  EXPECT_EQ(Conta("SELECT CODIGO_CIDADE FROM ZELOR_FIN.CLIENTE"), 1);
  EXPECT_EQ(Texto("SELECT CONTATO FROM ZELOR_FIN.CLIENTE"), "Joana");
  base_->Rollback();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE"), 0) << "the opener's rollback leaves nothing";
}

// The whole path from the editor: choosing the customer role and pressing its edit button opens
// the registry as a modal dialog inside the editor's own. The inner expectation is queued while
// the outer script runs, before the click that needs it. Saving there marks the role as taken, and
// leaving the editor commits.
TEST_F(EntidadeCliente, PeloPapelClienteDoEditorGravaEOEditorConfirma) {
  Exec("UPDATE ZELOR_VEN.ENTIDADE SET RG_INSCRICAO = '123' WHERE ID_ENTIDADE = 1; COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
      // The global pointer names the open registry, and has to be null again once the dialog is
      // gone.
      EXPECT_EQ(F_Entidade2_Cliente, &r);
      Campo(r, "CODIGO_SITUACAO").SetAsInteger(1);
      Click(r.B_Grava);
    });
    Click(f.rbCliente);
    Click(f.bbEditTipoEntidade);
    EXPECT_TRUE(f.cbCliente->Checked());
    Click(f.B_Sair);
  });
  e.ShowModal();
  s.Verify();
  EXPECT_EQ(F_Entidade2_Cliente, nullptr);
  // A separate connection, because the forms' own session would show the row even if the editor
  // had not committed it.
  auto outra = db_.Connect();
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 501").integer, 1);
}

// Each check of the master fails with its message, leaves the record in
// editing with what the user typed, and writes nothing.
TEST_F(EntidadeCliente, VerificacoesDoRegistroRecusamComSuaMensagem) {
  // One refusal: `preparo` is an optional change of the configuration, `valores` are typed in the
  // order given, and `tipo` and `mensagem` are the box that the save must answer with. `nome`
  // labels the trace and also picks the extra check of the "itens" case.
  struct Caso {
    const char* nome;
    const char* preparo;
    std::vector<std::pair<const char*, const char*>> valores;
    TMsgDlgType tipo;
    const char* mensagem;
  };
  // Each case is built to trip one check and pass those before it. In "itens", for instance,
  // region 3 is filled in so that the region check is met, and 31 is one more than the configured
  // 30. Account "9.9" does not exist, while "1.2" exists but is inactive. Freight modality 2 lies
  // outside the permitted 0 and 3. The two cases on fixed days switch them on and leave the
  // matching list empty.
  const Caso casos[] = {
      {"regiao", "UPDATE ZELOR.CONFIG_ZELOR SET CALCULO_FATURAMENTO = 'METODO_C'", {{"SEQUENCIAL_REGIAO_VENDA", "0"}},
       mtWarning, "É necessário incluir a região de venda"},
      {"itens", "UPDATE ZELOR.CONFIG_ZELOR SET CALCULO_FATURAMENTO = 'METODO_C'",
       {{"SEQUENCIAL_REGIAO_VENDA", "3"}, {"TOTAL_ITENS_QUEBRA", "31"}}, mtWarning,
       "O total de itens para quebra da Nota Fiscal não pode ultrapassar 30!"},
      {"situacao", nullptr, {{"CODIGO_SITUACAO", ""}}, mtError,
       "Atenção! Informe o campo Situação na aba Dados Pessoais."},
      {"tipo exigido", "UPDATE ZELOR.CONFIG_ZELOR SET APROVACAO_LIMITE_CREDITO = 1", {}, mtWarning,
       "Preencher o campo Tipo Cadastro !"},
      {"conta", nullptr, {{"CONTA", "9.9"}}, mtError, "Conta Contábil não cadastrada!"},
      {"conta inativa", nullptr, {{"CONTA", "1.2"}}, mtError, "Conta Contábil informada está desativada!"},
      {"frete", nullptr, {{"COBRAR_FRETE_VENDA", "1"}, {"CODIGO_MODALIDADE_FRETE", "2"}}, mtWarning,
       "Atenção! Só é permitido cobrar frete para as modalidades 0 e 3."},
      {"layout", nullptr, {{"ENVIAR_ARQUIVO_EXPEDICAO_EMAIL", "1"}}, mtInformation,
       "Quando marcar o campo \"Enviar Arquivo da Expedição por e-mail no Faturamento\" é necessário informar o "
       "Layout! Por favor, verifique os campos na aba Preferências!"},
      {"dias do mes", nullptr, {{"UTILIZA_DIAS_FIXOS_VENCIMENTO", "1"}, {"TIPO_DIAS_PERMITIDOS", "M"}},
       mtInformation, "É Necessário informar os dias de vencimento!"},
      {"dias da semana", nullptr, {{"UTILIZA_DIAS_FIXOS_VENCIMENTO", "1"}, {"TIPO_DIAS_PERMITIDOS", "S"}},
       mtInformation, "É Necessário informar os dias da semana para o vencimento!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Committed before the registry is opened, which puts it out of reach of the Rollback that
    // ends the case.
    if (c.preparo) Exec(std::string(c.preparo) + "; COMMIT");
    TF_Entidade2_Cliente& f = Registro(1);
    ui::testing::Session s;
    s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
      // A valid situation goes in first, so that its check does not hide the one under test. The
      // case's own values follow and may overwrite it, which is how "situacao" empties the field.
      Campo(r, "CODIGO_SITUACAO").SetAsInteger(1);
      Campo(r, "CONTATO").SetAsString("Joana");
      for (auto& [campo, valor] : c.valores) Campo(r, campo).SetAsString(valor);
      s.ExpectMessage(c.tipo, c.mensagem, Buttons({mbOK}));
      Click(r.B_Grava);
      EXPECT_EQ(r.qryCliente->State(), dsInsert);
      EXPECT_EQ(Campo(r, "CONTATO").AsString(), "Joana");
      // With the pending record dropped, leaving the form brings up no save question. The script
      // expects none.
      r.qryCliente->Cancel();
      Click(r.B_Sair);
    });
    f.ShowModal();
    s.Verify();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE"), 0);
    if (std::string(c.nome) == "itens") {
      EXPECT_EQ(Campo(f, "TOTAL_ITENS_QUEBRA").AsInteger(), 0);
    }
    base_->Rollback();
    // The Rollback cannot undo the committed `preparo`, so the configuration is set back by hand.
    // If 'METODO_C' stayed on, the sales region would remain compulsory and could stop the later
    // cases before they reach their own check.
    Exec("UPDATE ZELOR.CONFIG_ZELOR SET CALCULO_FATURAMENTO = NULL, APROVACAO_LIMITE_CREDITO = 0; COMMIT");
  }
}

// The counterpart of the refusals: input at the edge of what is allowed is saved, and the registry
// derives the rest. 30 items equal the limit and modality 3 may charge freight. Account "1.1" is
// stored as key 10. Type "3" is not granted to the user, so it draws a warning, and
// ID_TIPO_CADASTRO stays empty, as it was on the new record.
TEST_F(EntidadeCliente, DerivacoesDoRegistroGravamSemParar) {
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET CALCULO_FATURAMENTO = 'METODO_C'; COMMIT");
  GravaNoRegistro(1, [&](TF_Entidade2_Cliente& r, ui::testing::Session& s) {
    EXPECT_EQ(Campo(r, "QUEBRA_NOTA_ITENS").AsInteger(), 1);
    Campo(r, "CODIGO_SITUACAO").SetAsInteger(1);
    Campo(r, "SEQUENCIAL_REGIAO_VENDA").SetAsInteger(3);
    Campo(r, "TOTAL_ITENS_QUEBRA").SetAsInteger(30);  // the maximum itself passes
    Campo(r, "COBRAR_FRETE_VENDA").SetAsInteger(1);
    Campo(r, "CODIGO_MODALIDADE_FRETE").SetAsInteger(3);
    // Fixed due days are off while both lists are filled in. The save empties the lists, so both
    // columns are null in the stored row.
    Campo(r, "UTILIZA_DIAS_FIXOS_VENCIMENTO").SetAsInteger(0);
    Campo(r, "DIAS_VENCIMENTO_PERMITIDOS").SetAsString("5;10");
    Campo(r, "DIAS_SEMANA_PERMITIDOS").SetAsString("2");
    Campo(r, "CONTA").SetAsString("1.1");
    // A type the user may not use keeps the previous one and does not stop the save.
    Campo(r, "CODIGO_TIPO_CADASTRO").SetAsString("3");
    // Queued here because GravaNoRegistro clicks the save button as soon as this function returns.
    s.ExpectMessage(mtWarning, "Você não possui Permissão para Alterar o Tipo Cadastro!", Buttons({mbOK}));
  });
  EXPECT_EQ(Conta("SELECT TOTAL_ITENS_QUEBRA FROM ZELOR_FIN.CLIENTE"), 30);
  EXPECT_EQ(Conta("SELECT CODIGO_CONTA_CONTABIL FROM ZELOR_FIN.CLIENTE"), 10);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE ID_TIPO_CADASTRO IS NULL AND "
                  "DIAS_VENCIMENTO_PERMITIDOS IS NULL AND DIAS_SEMANA_PERMITIDOS IS NULL"),
            1);
}

// A refused write may not cost the user any input. The refusal is shown in a warning box, the
// registry turns to the preferences tab where the payment kind is entered, and the record stays in
// editing with the contact as typed. After the correction the second click saves the same record
// and closes the form.
TEST_F(EntidadeCliente, ErroDoBancoNaGravacaoMantemAEdicaoEMostraOTexto) {
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    Campo(r, "CODIGO_SITUACAO").SetAsInteger(1);
    Campo(r, "CONTATO").SetAsString("Joana");
    // A new customer starts with "CO" here, so the field has to be emptied on purpose to provoke
    // the refusal.
    Campo(r, "ESPECIE_PAGAMENTO").Clear();
    s.ExpectBox("Mensagem", "A espécie de pagamento não pode estar indefinida.", MB_ICONWARNING);
    Click(r.B_Grava);
    EXPECT_EQ(r.PageControl1->ActivePage(), r.tsPreferencias);
    EXPECT_TRUE(r.EmEdicao());
    EXPECT_EQ(Campo(r, "CONTATO").AsString(), "Joana");
    // Mended by the user, the same record saves.
    Campo(r, "ESPECIE_PAGAMENTO").SetAsString("CO");
    Click(r.B_Grava);
  });
  f.ShowModal();
  s.Verify();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE CONTATO = 'Joana'"), 1);
}

// What leaving the registry asks for depends on the registration type, the party's registration
// date and the customer type. Type 1 asks for nothing. Type 2 asks for an owner and then for an
// agent, but not for a party registered before the cut-off. Customer type 14 skips the owner and
// goes straight to the agent. The owner is checked first, so the agent warning shows up only when
// the owner is present or not needed.
TEST_F(EntidadeCliente, FecharPedeProprietarioEAgentePelaDataEPeloTipo) {
  struct Caso {
    const char* nome;
    const char* cadastro;
    const char* tipo;
    // 0 stands for no customer type and is written as NULL.
    int tipoCliente;
    const char* proprietario;  // nullptr: no owner row
    const char* aviso;         // nullptr: closes
  };
  const Caso casos[] = {
      {"sem exigencia", "2020-03-01", "1", 0, nullptr, nullptr},
      {"antes do corte", "2004-01-05", "2", 0, nullptr, nullptr},
      {"falta proprietario", "2020-03-01", "2", 0, nullptr, "É necessário incluir o proprietário"},
      {"falta agente", "2020-03-01", "2", 0, "1", "É necessário incluir o Agente de Venda!"},
      {"tipo 14 dispensa o proprietario", "2020-03-01", "2", 14, nullptr, "É necessário incluir o Agente de Venda!"},
  };
  Exec("INSERT INTO ZELOR_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO) VALUES (14, 14, "
       "'Consumidor'); COMMIT");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The rows of the previous case were committed, so each case deletes them and builds the
    // customer anew. The SELECT turns the type's code into its key, and the script commits so that
    // the registry opens on stored rows.
    Exec(std::string("DELETE FROM ZELOR_FIN.CLIENTE_PROPRIETARIO; DELETE FROM ZELOR_FIN.CLIENTE; "
                     "UPDATE ZELOR_VEN.ENTIDADE SET DATA_CADASTRO = DATE '") + c.cadastro +
         "'; INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, ID_TIPO_CADASTRO, "
         "SEQUENCIAL_TIPO_CLIENTE) SELECT 501, 1, 'Maria Souza', 'C', ID_TIPO_CADASTRO, " +
         (c.tipoCliente ? std::to_string(c.tipoCliente) : std::string("NULL")) +
         " FROM ZELOR_FIN.TIPO_CADASTRO WHERE CODIGO = " + c.tipo + "; COMMIT");
    if (c.proprietario)
      Exec(std::string("INSERT INTO ZELOR_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME) "
                       "VALUES (") + c.proprietario + ", 501, 'Dono'); COMMIT");
    TF_Entidade2_Cliente& f = Registro(1);
    ui::testing::Session s;
    s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
      // Answering No to the save question does not skip the owner and agent checks: where `aviso`
      // is set, the warning still comes and the form stays open.
      s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
      if (c.aviso) s.ExpectMessage(mtWarning, c.aviso, Buttons({mbOK}));
      Click(r.B_Sair);
      if (c.aviso) {
        EXPECT_TRUE(r.Visible()) << "the close is refused";
        r.qryCliente->Cancel();
        // The missing rows are added on the forms' own session, so the closing check finds them
        // without a commit. The customer's pending changes were cancelled above and nothing more
        // is expected from the session, so this time the form has to close without a box.
        Exec("INSERT INTO ZELOR_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE) VALUES (9, 501)");
        Exec("INSERT INTO ZELOR_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE) VALUES (9, 501)");
        Click(r.B_Sair);
      }
    });
    f.ShowModal();
    s.Verify();
    // Removes the owner and agent rows added during the case, which were never committed.
    base_->Rollback();
  }
}

// This customer has type 2 and neither owner nor agent, so an ordinary close would be refused.
// With the controls switched off the user could not add them, and the form has to let go after the
// save question alone.
TEST_F(EntidadeCliente, ConsultaApagadaNaoPrendeOUsuarioNoFechamento) {
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, ID_TIPO_CADASTRO) "
       "VALUES (501, 1, 'Maria Souza', 'C', 2); COMMIT");
  TF_Entidade2_Cliente& f = Registro(1);
  // FormShow is called by hand because the OnShow assigned below takes the event over. The
  // registry is thus fully opened before its controls are switched off.
  f.FormShow(&f);
  // The credit detail's way: every control off but the close button.
  f.OnShow = [&f](TObject*) {
    HabilitaControles(&f, false);
    f.B_Sair->SetEnabled(true);
  };
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
}

// The credit detail's road: read-only, and even what the close question
// saves is rolled back; an unknown party opens the registry of party 0.
TEST_F(EntidadeCliente, ConsultaSomenteLeituraDesfazTudoAoFechar) {
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, CONTATO, ID_TIPO_CADASTRO, "
       "SEQUENCIAL_SITUACAO_CLIENTE, CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 'Joana', 2, 7, '79000-000'); COMMIT");
  // Taken before the registry is opened and compared at the end: the consultation may not leave a
  // relationship behind, even after a Yes to the save question.
  const int relacoes = Conta("SELECT COUNT(*) FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE");
  for (int id : {1, 999}) {
    SCOPED_TRACE(id);
    ui::testing::Session s;
    s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
      // Party 999 does not exist, and the registry then opens on party 0 instead of failing.
      EXPECT_EQ(Campo(r, "ID_ENTIDADE").AsInteger(), id == 1 ? 1 : 0);
      EXPECT_TRUE(r.dbeCGC->ReadOnly());
      EXPECT_TRUE(r.dbeSituacao->ReadOnly());
      EXPECT_TRUE(r.B_Sair->Enabled());
      if (id == 1) {
        Campo(r, "CONTATO").SetAsString("Outra");
        // A Yes does write the changed contact, but inside the transaction that ConsultaCliente
        // rolls back. The second connection at the end still reads the old contact.
        s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDYES);
      } else {
        s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
      }
      // No owner or agent is asked for: the user could not add them here.
      Click(r.B_Sair);
    });
    // This call creates and frees its own editor and registry, which is why the test uses neither
    // Registro nor editor_. Both global form pointers must be null afterwards and no transaction
    // may be left open.
    entidade::ConsultaCliente(nullptr, id);
    s.Verify();
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_EQ(F_Entidade2_Cliente, nullptr);
    EXPECT_EQ(F_Entidade2_Detalhe, nullptr);
  }
  auto outra = db_.Connect();
  EXPECT_EQ(outra->Scalar("SELECT CONTATO FROM ZELOR_FIN.CLIENTE").text, "Joana");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE"), relacoes);
}

// With an inactive party the registry can be looked at and left, but not saved: the document edit
// is read-only and the save button is off, while the close button stays on.
TEST_F(EntidadeCliente, EntidadeInativaDesligaTudoMenosSair) {
  Exec("UPDATE ZELOR_VEN.ENTIDADE SET ATIVA = 0; INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, "
       "RAZAO_SOCIAL) VALUES (501, 1, 'Maria Souza'); COMMIT");
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    // An existing customer without origin gets "C" as soon as it is shown.
    EXPECT_EQ(Campo(r, "ORIGEM").AsString(), "C");
    EXPECT_TRUE(r.dbeCGC->ReadOnly());
    EXPECT_FALSE(r.B_Grava->Enabled());
    EXPECT_TRUE(r.B_Sair->Enabled());
    // Filling in ORIGEM has already changed the record, so there is something to save and the
    // close asks, although the user typed nothing and the save button is off.
    s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
}

TEST_F(EntidadeCliente, LocalDeEntregaNovoTomaASequenciaEConfirmaATransacao) {
  // Starting the sequence at 40 makes the new place's key predictable. The final query looks for
  // 40 in both the key and CODIGO_LOCAL, which is derived from it.
  Exec("DROP SEQUENCE ZELOR_FIN.SQ_LOCAL_ENTREGA; CREATE SEQUENCE ZELOR_FIN.SQ_LOCAL_ENTREGA START WITH 40");
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    Campo(r, "CODIGO_SITUACAO").SetAsInteger(1);
    s.ExpectModal<TF_Entidade2_Cliente_Local_Entrega>([&](TF_Entidade2_Cliente_Local_Entrega& d) {
      // The dialog edits the registry's own delivery-place dataset, so the test fills the row
      // through `r` while `d` is the open dialog.
      TField& cep = r.qryLocalEntrega->FieldByName("CEP");
      cep.SetAsString("79000-000");
      // The postal-code service is off in this fixture, so the handler fills street and city from
      // the CEP table.
      d.dbeCEPExit(d.dbeCEP);
      EXPECT_EQ(r.qryLocalEntrega->FieldByName("ENDERECO").AsString(), "Rua das Flores");
      EXPECT_EQ(r.qryLocalEntrega->FieldByName("CIDADE").AsString(), "Campo Grande");
      r.qryLocalEntrega->FieldByName("NUMERO").SetAsInteger(77);
      Click(d.B_Grava);
    });
    ui::testing::ChooseTab(r.PageControl1, r.tsEnderecos);
    // On a customer never saved, this click first stores the customer row and only then opens the
    // dialog. Both share one transaction, so the dialog's commit makes the customer permanent as
    // well, and the registry then closes without a save question.
    Click(r.btnAdicionaLocal);
    // The customer row was saved first, and the dialog's save committed it all.
    EXPECT_FALSE(base_->InTransaction());
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  auto outra = db_.Connect();
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.LOCAL_ENTREGA WHERE SEQUENCIAL_LOCAL_ENTREGA = 40 AND "
                          "CODIGO_LOCAL = '40' AND CODIGO_CLIENTE = 501")
                .integer,
            1);
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 501").integer, 1);
}

// Shares over 100 are refused, under 100 warn and save; documents are
// checked by their length first.
// Adiciona on a customer never saved stores its row first: a failing check
// keeps the place's dialog closed; a billing postal code unknown to the
// table, checked last, is told and the dialog opens anyway.
TEST_F(EntidadeCliente, LocalDeEntregaSoAbreDepoisDasVerificacoesDoCliente) {
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsEnderecos);
    s.ExpectMessage(mtError, "Atenção! Informe o campo Situação na aba Dados Pessoais.", Buttons({mbOK}));
    // No dialog is announced for this first click, only the message: the check on the customer
    // fails before the delivery place is opened.
    Click(r.btnAdicionaLocal);
    EXPECT_EQ(r.qryCliente->State(), dsInsert);
    Campo(r, "CODIGO_SITUACAO").SetAsInteger(1);
    // This code has the right form but is not in the CEP table. Unlike the missing situation it
    // does not hold up the save: the warning appears, the customer is stored with the code, and
    // the dialog follows.
    Campo(r, "CEP_COBRANCA").SetAsString("01000-000");
    s.ExpectMessage(mtWarning, "CEP não encontrado!", Buttons({mbOK}));
    s.ExpectModal<TF_Entidade2_Cliente_Local_Entrega>([&](TF_Entidade2_Cliente_Local_Entrega& d) {
      // The place's dialog has a save question of its own. No drops the new place while the
      // customer row, already written, stays in the open transaction.
      s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
          .Answer(mrNo);
      Click(d.B_Sair);
    });
    Click(r.btnAdicionaLocal);
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 501 AND CEP_COBRANCA = '01000-000'"), 1);
  base_->Rollback();
}

TEST_F(EntidadeCliente, ProprietariosPorParticipacaoEDocumento) {
  // The two owners already hold 60 and 40, exactly 100, so any further share goes over the limit.
  // VALIDAR_CNPJ_CPF switches the document checks on, and the new sequence start keeps the keys of
  // added owners away from 1 and 2.
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET APROVACAO_LIMITE_CREDITO = 1, VALIDAR_CNPJ_CPF = 1; "
       "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, ID_TIPO_CADASTRO, "
       "SEQUENCIAL_SITUACAO_CLIENTE, CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 1, 7, '79000-000'); "
       "INSERT INTO ZELOR_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL) "
       "VALUES (1, 501, 'Ana', '52998224725', 60); "
       "INSERT INTO ZELOR_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL) "
       "VALUES (2, 501, 'Beto', '11144477735X', 40); "
       "DROP SEQUENCE ZELOR_FIN.SQ_CLIENTE_PROPRIETARIO; CREATE SEQUENCE ZELOR_FIN.SQ_CLIENTE_PROPRIETARIO START WITH 10; "
       "COMMIT");
  struct Novo {
    const char* documento;
    const char* percentual;
    const char* erro;  // nullptr: saved
  };
  // The length decides how a document is checked: 12 digits are tested as a CNPJ, 10 or 11 as a
  // CPF. "12345678901" has the right length, but its check digits do not fit. "39053344705" is
  // valid and appears twice to isolate the share: with 1 the total is 60 + 40 + 1 = 101 and is
  // refused, with 0 it stays at 100 and is saved.
  const Novo novos[] = {
      {"123456789012", "0", "CNPJ inválido !"},
      {"1234567890", "0", "CPF inválido !"},
      {"12345678901", "0", "CPF inválido !"},
      {"11144477735", "0", "CPF/CNPJ Inválido !"},  // the customer's own document
      {"39053344705", "1", "Percentual sobre participação Excede 100%"},
      {"39053344705", "0", nullptr},
      {"11222333000181", "0", nullptr},
  };
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    for (const Novo& n : novos) {
      SCOPED_TRACE(n.documento);
      s.ExpectModal<TF_Entidade2_Cliente_Proprietario>([&](TF_Entidade2_Cliente_Proprietario& d) {
        // Typed into the dialog's edits, as a user would, so the text in the edit can be compared
        // after a refusal.
        ui::testing::EnterText(d.dbeNome, "Carla");
        ui::testing::EnterText(d.dbeCPF, n.documento);
        ui::testing::EnterText(d.dbePercentual, n.percentual);
        if (n.erro) {
          // After the refusal the row is still being inserted and the document is still in its
          // edit. It is then cancelled, so that the dialog can be left and the next case starts
          // with a new row.
          s.ExpectErrorBox(n.erro);
          Click(d.B_Grava);
          EXPECT_EQ(r.Q_Entidade2_Proprietario->State(), dsInsert) << "the row stays in editing";
          EXPECT_EQ(d.dbeCPF->Text(), n.documento);
          r.Q_Entidade2_Proprietario->Cancel();
          Click(d.B_Sair);
        } else {
          Click(d.B_Grava);
        }
      });
      Click(r.btnAdicionaProprietario);
    }
    // 60 becomes 50: under 100 warns and saves.
    r.Q_Entidade2_Proprietario->Locate("ID_CLIENTE_PROPRIETARIO", Variant(1));
    s.ExpectModal<TF_Entidade2_Cliente_Proprietario>([&](TF_Entidade2_Cliente_Proprietario& d) {
      ui::testing::EnterText(d.dbePercentual, "50");
      s.ExpectMessage(mtWarning, "Percentual sobre participação não Excedeu 100%", Buttons({mbOK}));
      // Every row with the same document is named, the one being changed too.
      s.ExpectMessage(mtInformation,
                      "O sócio Ana é também sócio do(s) seguinte(s) cliente(s): 501. Deseja continuar o Cadastramento "
                      "do mesmo?",
                      Buttons({mbYes, mbNo}))
          .Answer(mrYes);
      Click(d.B_Grava);
    });
    Click(r.btnModificaProprietario);
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  // The owner dialogs' saves committed what they wrote.
  auto outra = db_.Connect();
  // Two seeded owners and the two accepted new ones make 4 rows; the five refused attempts left
  // nothing. The new owners have a share of 0, so the sum is 50 + 40 = 90.
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_PROPRIETARIO").integer, 4);
  EXPECT_EQ(outra->Scalar("SELECT SUM(PERCENTUAL) FROM ZELOR_FIN.CLIENTE_PROPRIETARIO").integer, 90);
}

// Removing an agent stamps its link; adding it again brings the same row
// back. Agents outside the region or blocked are told.
TEST_F(EntidadeCliente, AgenteRemovidoEIncluidoDeNovoReativaOMesmoVinculo) {
  // The customer is in region 3. Agent 20 serves that region and is already linked by row 5, agent
  // 21 serves region 4, and agent 22 serves region 3 but has 'B' as the later entry in the block
  // history. The session's user is an employee with PERMITE_INCLUIR_AGENTE set. The link sequence
  // starts at 50, so a newly inserted link would be recognised by its key.
  Exec(R"(
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, PERMITE_INCLUIR_AGENTE) VALUES (1, 1, 'Operador', USER, 1);
INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (3, 'Sul');
INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (4, 'Norte');
INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, FANTASIA) VALUES (20, 'Vendedor Sul');
INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, FANTASIA) VALUES (21, 'Vendedor Norte');
INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, FANTASIA) VALUES (22, 'Vendedor Bloqueado');
INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT, SEQUENCIAL_REGIAO_VENDA) VALUES (20, 1, 3);
INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT, SEQUENCIAL_REGIAO_VENDA) VALUES (21, 2, 4);
INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT, SEQUENCIAL_REGIAO_VENDA) VALUES (22, 3, 3);
INSERT INTO ZELOR_FIN.HIST_BLOQUEIO_REPRESENTANTE (ID_HIST_BLOQUEIO_REPRESENTANTE, ID_HISTORICO_BLOQUEIO, CODIGO_REPRESENTANTE, TIPO) VALUES (1, 1, 22, 'D');
INSERT INTO ZELOR_FIN.HIST_BLOQUEIO_REPRESENTANTE (ID_HIST_BLOQUEIO_REPRESENTANTE, ID_HISTORICO_BLOQUEIO, CODIGO_REPRESENTANTE, TIPO) VALUES (2, 2, 22, 'B');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, CEP_COBRANCA, SEQUENCIAL_REGIAO_VENDA) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000', 3);
INSERT INTO ZELOR_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, PERIODICIDADE_VISITA, DIA_VISITA) VALUES (5, 501, 20, 'S', 2);
DROP SEQUENCE ZELOR_FIN.SQ_CLIENTE_REPRESENTANTE;
CREATE SEQUENCE ZELOR_FIN.SQ_CLIENTE_REPRESENTANTE START WITH 50;
COMMIT;
)");
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsAgentes);
    ASSERT_EQ(r.Q_ClienteRepresentante->RecordCount(), 1);
    s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(r.btnExcluiAgente);
    EXPECT_TRUE(r.Q_ClienteRepresentante->IsEmpty());
    // The grid is empty, yet the row is still in the table: removal only stamps it with the date
    // and the user. This stamped row is what the later insertion finds again.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_REPRESENTANTE WHERE DATA_EXCLUSAO IS NOT NULL AND "
                    "USUARIO_EXCLUSAO = USER"),
              1);
    s.ExpectModal<TF_Entidade2_Cliente_Agente>([&](TF_Entidade2_Cliente_Agente& d) {
      struct Caso {
        const char* agente;
        const char* mensagem;
      };
      // Agent 21 fails on the region and agent 22 on the block. The handler reports the problem
      // and returns without raising anything, and both the typed code and the insert state remain,
      // so the user can correct the code in place.
      for (const Caso& c : {Caso{"21", "O agente não pertence a região desse cliente!"},
                            Caso{"22", "Não é possível realizar esta operação com um agente bloqueado !"}}) {
        s.ExpectMessage(mtError, c.mensagem, Buttons({mbOK}));
        r.Q_ClienteRepresentante->FieldByName("CODIGO_REPRESENTANTE").SetAsString(c.agente);
        d.dbeAgenteExit(d.dbeAgente);
        EXPECT_EQ(r.Q_ClienteRepresentante->State(), dsInsert);
        EXPECT_EQ(r.Q_ClienteRepresentante->FieldByName("CODIGO_REPRESENTANTE").AsString(), c.agente);
      }
      // Agent 20 serves the customer's region, is not blocked, and has a removed link to this
      // customer, so the same handler accepts it and fills in the name.
      r.Q_ClienteRepresentante->FieldByName("CODIGO_REPRESENTANTE").SetAsInteger(20);
      d.dbeAgenteExit(d.dbeAgente);
      EXPECT_EQ(r.Q_ClienteRepresentante->FieldByName("FANTASIA").AsString(), "Vendedor Sul");
      Click(d.B_Grava);
    });
    Click(r.btnAdicionaAgente);
    ASSERT_EQ(r.Q_ClienteRepresentante->RecordCount(), 1);
    // Key 5 and not 50: saving the new row brought the old link back instead of inserting a second
    // one.
    EXPECT_EQ(r.Q_ClienteRepresentante->FieldByName("ID_CLIENTE_REPRESENTANTE").AsInteger(), 5);
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  auto outra = db_.Connect();
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_REPRESENTANTE").integer, 1);
  // The reactivated link has lost its removal stamp and kept its former visiting day, 2, which
  // nobody entered again. The second connection shows that the agent dialog commits.
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_REPRESENTANTE WHERE ID_CLIENTE_REPRESENTANTE = 5 AND "
                          "DATA_EXCLUSAO IS NULL AND USUARIO_EXCLUSAO IS NULL AND DIA_VISITA = 2")
                .integer,
            1);
}

TEST_F(EntidadeCliente, FamiliaEGrupoRepetidosSaoRecusadosEONovoEntraNaLista) {
  // Group 10 of family 1 is already linked to the customer and group 11 is free, so the test can
  // try the repeated pair first and then correct only the group.
  Exec(R"(
INSERT INTO ZELOR_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'Bovinos');
INSERT INTO ZELOR_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (10, 1, 'Cortes');
INSERT INTO ZELOR_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (11, 1, 'Miúdos');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000');
INSERT INTO ZELOR_FIN.GRUPO_CLIENTE (CODIGO_CLIENTE, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (501, 1, 10);
COMMIT;
)");
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsFamiliaGrupo);
    s.ExpectModal<TF_Entidade2_Cliente_Grupo>([&](TF_Entidade2_Cliente_Grupo& d) {
      // Unlike the delivery-place dialog, this one edits a dataset of its own. The registry's list
      // is a different query, which is why the test later checks that the new group has arrived
      // there.
      TQuery* q = d.qryGrupoCliente;
      q->FieldByName("CODIGO_FAMILIA").SetAsInteger(1);
      q->FieldByName("CODIGO_GRUPO").SetAsInteger(10);
      s.ExpectBox("Mensagem", "Esta família e este grupo já estão cadastrados.", MB_ICONWARNING);
      Click(d.B_Grava);
      EXPECT_TRUE(q->State() == dsEdit || q->State() == dsInsert) << "the dialog keeps the pending row";
      EXPECT_TRUE(d.Visible());
      // Only the group is changed. The family entered before the refusal is still in the pending
      // row, and the second click saves the two together.
      q->FieldByName("CODIGO_GRUPO").SetAsInteger(11);
      Click(d.B_Grava);
    });
    Click(r.btnAdicionaGrupo);
    EXPECT_EQ(r.qryGrupoCliente->RecordCount(), 2);
    EXPECT_TRUE(r.qryGrupoCliente->Locate("CODIGO_GRUPO", Variant(11)));
    EXPECT_EQ(r.qryGrupoCliente->FieldByName("DESCRICAO_GRUPO").AsString(), "Miúdos");
    // Drops what is pending on the customer itself, so that the close raises no question. The
    // group is already written and is not affected.
    r.qryCliente->Cancel();
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  // Applied into the open transaction, not committed by the dialog.
  EXPECT_TRUE(base_->InTransaction());
  // Group 11 disappears with the opener's rollback and only the committed group 10 is left.
  base_->Rollback();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.GRUPO_CLIENTE"), 1);
}

TEST_F(EntidadeCliente, UmaSoEspeciePadraoEApenasAsQuePermitem) {
  // Species 1 is the customer's current default. Species 2 may be a default as well and so
  // collides with it, while species 3 has PERMITE_PADRAO 0 and may not be one at all. The sequence
  // starts at 10 to stay clear of the seeded row 1.
  Exec(R"(
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, PERMITE_PADRAO) VALUES (1, 'Boleto', 'CO', 1);
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, PERMITE_PADRAO) VALUES (2, 'Carteira', 'CA', 1);
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, PERMITE_PADRAO) VALUES (3, 'Cheque', 'CH', 0);
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000');
INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE (ID_ESPECIE_COBRANCA_CLIENTE, CODIGO_CLIENTE, ID_ESPECIE_COBRANCA, PADRAO) VALUES (1, 501, 1, 1);
DROP SEQUENCE ZELOR_FIN.SQ_ESPECIE_COBRANCA_CLIENTE;
CREATE SEQUENCE ZELOR_FIN.SQ_ESPECIE_COBRANCA_CLIENTE START WITH 10;
COMMIT;
)");
  struct Caso {
    int especie;
    int padrao;
    TMsgDlgType tipo;
    const char* mensagem;  // nullptr: saved
  };
  // Species 2 as default is refused because species 1 already is one. Species 3 as default is
  // refused on its own account. The same species 3 without the default mark is saved, which shows
  // that the mark was the obstacle and not the species. `tipo` has no effect in that last case.
  const Caso casos[] = {
      {2, 1, mtWarning,
       "ATENÇÃO: É permitido informar apenas 1 (uma) Espécie de Cobrança como padrão! Por favor verifique."},
      {3, 1, mtError,
       "A Espécie de cobrança 3 - Cheque, não possui permissão para ser utilizada como padrão! Por favor, verifique!"},
      {3, 0, mtError, nullptr},
  };
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.especie);
      s.ExpectModal<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca>([&](TF_Entidade2_Cliente_Detalhe_Especie_Cobranca& d) {
        TQuery* q = r.Q_Especie_Cobranca;
        q->FieldByName("ID_ESPECIE_COBRANCA").SetAsInteger(c.especie);
        q->FieldByName("PADRAO").SetAsInteger(c.padrao);
        if (c.mensagem) {
          s.ExpectMessage(c.tipo, c.mensagem, Buttons({mbOK}));
          Click(d.B_Grava);
          EXPECT_TRUE(d.Visible());
          // After the refusal the row is still pending, so the dialog asks before it closes. No
          // drops the row, and the next case can add a new one.
          s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
          Click(d.B_Sair);
        } else {
          Click(d.B_Grava);
        }
      });
      Click(r.btnAdicionaEspecie);
    }
    r.qryCliente->Cancel();
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  EXPECT_TRUE(base_->InTransaction()) << "the species dialog commits nothing";
  // The seeded species 1 and the accepted species 3 make 2 rows, and species 1 is still the only
  // default.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE WHERE PADRAO = 1"), 1);
  base_->Rollback();
}

TEST_F(EntidadeCliente, OcorrenciaSefazNaoSeAlteraNemSeExclui) {
  // Type 'Z' marks the occurrence written by the automatic consultation. The sequence starts at
  // 10, so the occurrence added later can be found by its key.
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, "
       "CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000'); "
       "INSERT INTO ZELOR_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, "
       "HISTORICO) VALUES (1, 501, DATE '2020-01-01', 'Z', 'Consulta Automática Sefaz'); "
       "DROP SEQUENCE ZELOR_FIN.SQ_OCORRENCIA_CLIENTE; CREATE SEQUENCE ZELOR_FIN.SQ_OCORRENCIA_CLIENTE START WITH 10; "
       "COMMIT");
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsOcorrencias);
    s.ExpectMessage(mtError, "Operação não Permitida! Não é possivel excluir uma ocorrência do Tipo Ocorrência Sefaz.",
                    Buttons({mbOK}));
    // The refusal comes at once; the script expects no confirmation question before it.
    Click(r.btnExcluiOcorrencia);
    // The modify button still opens such an occurrence, but only for reading. The next dialog, for
    // a new occurrence, has to be writable again, so the lock follows the row and not the form.
    s.ExpectModal<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia>(
        [&](TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia& d) {
          EXPECT_TRUE(d.dbmHistorico->ReadOnly());
          EXPECT_TRUE(d.dbrgTipoConsulta->ReadOnly());
          Click(d.B_Sair);
        });
    Click(r.btnModificaOcorrencia);
    s.ExpectModal<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia>(
        [&](TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia& d) {
          EXPECT_FALSE(d.dbmHistorico->ReadOnly());
          r.Q_Ocorrencia->FieldByName("HISTORICO").SetAsString("Visita do agente");
          Click(d.B_Grava);
        });
    Click(r.btnAdicionaOcorrencia);
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  auto outra = db_.Connect();
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE").integer, 2);
  // The user gave only the text. The key from the sequence, type 'O', occurrence type 0, the date
  // and the customer's code were filled in by the registry, and the second connection shows that
  // the row was committed.
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 10 "
                          "AND TIPO_CONSULTA = 'O' AND TIPO_OCORRENCIA = 0 AND DATA IS NOT NULL AND CODIGO_CLIENTE = 501")
                .integer,
            1);
}

TEST_F(EntidadeCliente, InformacaoDeTipoRestritoSoAceitaValoresDaLista) {
  // CLIENTE_FORNECEDOR set to 1 makes the information tab visible. Type 5 has RESTRICAO_VALOR 1
  // and a list holding the single value 10, so any other number must be refused.
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET CLIENTE_FORNECEDOR = 1; "
       "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, "
       "CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000'); "
       "INSERT INTO ZELOR_FIN.TIPO_INFORMACAO (ID_TIPO_INFORMACAO, DESCRICAO, RESTRICAO_VALOR) VALUES (5, 'Porte', 1); "
       "INSERT INTO ZELOR_FIN.TIPO_INFORMACAO_VALOR (ID_TIPO_INFORMACAO, VALOR, DESCRICAO) VALUES (5, 10, 'Grande'); "
       "COMMIT");
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    // An ASSERT, because the rest of the script cannot work on a hidden tab.
    ASSERT_TRUE(r.tsInformacoes->TabVisible());
    ui::testing::ChooseTab(r.PageControl1, r.tsInformacoes);
    s.ExpectModal<TF_Entidade2_Cliente_Informacao>([&](TF_Entidade2_Cliente_Informacao& d) {
      TQuery* q = r.Q_Entidade2_Informacao;
      q->FieldByName("CODIGO_FORNECEDOR").SetAsInteger(7);
      q->FieldByName("ID_TIPO_INFORMACAO").SetAsInteger(5);
      // 11 is not in the list of type 5. The dialog reports it and stays open on the same row, so
      // changing the value to 10 is enough for the second save.
      q->FieldByName("VALOR").SetAsInteger(11);
      s.ExpectMessage(mtError, "Valor inválido para este tipo de informação !", Buttons({mbOK}));
      Click(d.B_Grava);
      EXPECT_TRUE(d.Visible());
      EXPECT_EQ(q->FieldByName("VALOR").AsInteger(), 11) << "the user's value stays";
      q->FieldByName("VALOR").SetAsInteger(10);
      Click(d.B_Grava);
    });
    Click(r.btnAdicionaInformacao);
    EXPECT_EQ(r.Q_Entidade2_Fornecedor->RecordCount(), 1);
    // Cancels the customer record only. The information row was committed by its dialog, as the
    // second connection confirms below.
    r.qryCliente->Cancel();
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  auto outra = db_.Connect();
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_FORNECEDOR WHERE CODIGO_CLIENTE = 501 AND VALOR = 10")
                .integer,
            1);
}

TEST_F(EntidadeCliente, DependenteNovoComPadroesESairGuardaAAlteracao) {
  // CONTROLA_DEPENDENTE set to 1 makes the dependants' tab visible; the test stops at its ASSERT
  // if the tab stays hidden.
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET CONTROLA_DEPENDENTE = 1; "
       "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, "
       "CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000'); COMMIT");
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ASSERT_TRUE(r.tsDependentes->TabVisible());
    ui::testing::ChooseTab(r.PageControl1, r.tsDependentes);
    s.ExpectModal<TF_Entidade2_Cliente_Dependente>([&](TF_Entidade2_Cliente_Dependente& d) {
      // Sex "M" and degree of kinship "1" are set on the new row before the dialog is filled in.
      EXPECT_EQ(r.Q_Dependentes->FieldByName("SEXO").AsString(), "M");
      EXPECT_EQ(r.Q_Dependentes->FieldByName("GRAU_PARENTESCO").AsString(), "1");
      r.Q_Dependentes->FieldByName("NOME").SetAsString("Lucas");
      Click(d.B_Grava);
    });
    Click(r.btnAdicionaDependente);
    ASSERT_EQ(r.Q_Dependentes->RecordCount(), 1);
    s.ExpectModal<TF_Entidade2_Cliente_Dependente>([&](TF_Entidade2_Cliente_Dependente& d) {
      r.Q_Dependentes->FieldByName("NOME").SetAsString("Lucas Souza");
      // The close button saves here: the changed name is stored without a question, unlike in the
      // delivery-place and species dialogs, which ask. Anyone who adds a question to this dialog
      // changes what leaving it means.
      Click(d.B_Sair);
    });
    Click(r.btnModificaDependente);
    r.qryCliente->Cancel();
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  auto outra = db_.Connect();
  EXPECT_EQ(outra->Scalar("SELECT NOME FROM ZELOR_FIN.DEPENDENTES WHERE CODIGO_CLIENTE = 501 AND INATIVO = 0").text,
            "Lucas Souza");
}

// An instruction needs the customer row first; it is applied into the open
// transaction and committed by nobody but the opener.
TEST_F(EntidadeCliente, InstrucaoEsperaOClienteGravarENaoConfirmaNada) {
  // The complement type 'V' is what later switches the complement edit off.
  Exec("INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, TIPO_COMPLEMENTO) "
       "VALUES (3, 'Protestar', 'V'); COMMIT");
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
    ui::testing::ChooseTab(r.pcPreferencias, r.tsInstrucaoCobranca);
    // No situation: the save's own message, and no dialog.
    s.ExpectMessage(mtError, "Atenção! Informe o campo Situação na aba Dados Pessoais.", Buttons({mbOK}));
    // Only the message is expected, as the customer cannot be stored without a situation. The same
    // button works once the situation is filled in: it then saves the customer row and opens the
    // dialog.
    Click(r.btnAdicionaInstrucao);
    Campo(r, "CODIGO_SITUACAO").SetAsInteger(1);
    s.ExpectModal<TF_Entidade2_Cliente_Itens_Instrucao_Cobranca>([&](TF_Entidade2_Cliente_Itens_Instrucao_Cobranca& d) {
      // The instruction is set on the registry's dataset, so the exit handler is called by hand to
      // look up the description and to decide whether a complement may be entered.
      r.Q_Instrucao_Cliente->FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetAsInteger(3);
      d.dbeInstrucaoExit(d.dbeInstrucao);
      EXPECT_EQ(r.Q_Instrucao_Cliente->FieldByName("DESCRICAO").AsString(), "Protestar");
      EXPECT_FALSE(d.dbeComplemento->Enabled()) << "a fixed instruction takes no complement";
      Click(d.B_Grava);
    });
    Click(r.btnAdicionaInstrucao);
    r.qryCliente->Cancel();
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  EXPECT_TRUE(base_->InTransaction());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.INSTRUCAO_CLIENTE WHERE CODIGO_CLIENTE = 501"), 1);
  base_->Rollback();
  // The rollback removes both the instruction and the customer row stored ahead of it. Had either
  // step committed, one of these two counts would not be 0.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.INSTRUCAO_CLIENTE"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE"), 0);
}

TEST_F(EntidadeCliente, LinhaDeProdutoComSIFRecusadosGravadosNaHora) {
  // The line's code 70 differs from its key 7. The user enters the code, and the final query
  // checks that the key was stored.
  Exec("INSERT INTO ZELOR_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (7, 70, 'Cortes'); "
       "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, "
       "CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000'); COMMIT");
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
    ui::testing::ChooseTab(r.pcPreferencias, r.tsLinhaProduto);
    s.ExpectModal<TF_Entidade2_ClienteLinha>([&](TF_Entidade2_ClienteLinha& d) {
      r.Q_Cliente_Linha->FieldByName("CODIGO_LINHA").SetAsInteger(70);
      r.Q_Cliente_Linha->FieldByName("LIMITE_DATA_PRODUCAO").SetAsInteger(5);
      d.dbeLinhaExit(d.dbeLinha);
      EXPECT_EQ(r.Q_Cliente_Linha->FieldByName("DESCRICAO").AsString(), "Cortes");
      Click(d.btnAdicionaSIF);
      s.ExpectMessage(mtError, "Atenção! É necessário informar o Código SIF.", Buttons({mbOK}));
      // A row without a plant code shows its message and the Post raises an exception. The row
      // stays in editing, so the code is filled in on that same row and the next Post succeeds
      // without another click on the add button.
      EXPECT_ANY_THROW(r.Q_RestricaoSIFCliente->Post());
      r.Q_RestricaoSIFCliente->FieldByName("CODIGO_SIF").SetAsString("1234");
      r.Q_RestricaoSIFCliente->Post();
      Click(d.btnAdicionaSIF);
      r.Q_RestricaoSIFCliente->FieldByName("CODIGO_SIF").SetAsString("567");
      r.Q_RestricaoSIFCliente->Post();
      Click(d.B_Grava);
    });
    Click(r.btnAdicionaLinha);
    EXPECT_EQ(r.Q_Cliente_Linha->RecordCount(), 1);
    // 567 comes first although it was added last. The order is not that of the text either, since
    // "1234" would then come before "567".
    EXPECT_EQ(r.Q_Cliente_Linha->FieldByName("SIF_BLOQUEADO").AsString(), "567, 1234") << "the refused plants listed";
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  auto outra = db_.Connect();
  // The join ties plant 1234 to the line it was entered under. Reading through a second connection
  // proves that line and restriction were both committed.
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.LINHA_CLIENTE L, ZELOR_VEN.RESTRICAO_SIF_CLIENTE R "
                          "WHERE R.ID_LINHA_CLIENTE = L.ID_LINHA_CLIENTE AND L.CODIGO_CLIENTE = 501 AND "
                          "L.SEQUENCIAL_LINHA = 7 AND L.LIMITE_DATA_PRODUCAO = 5 AND R.CODIGO_SIF = 1234")
                .integer,
            1);
}

TEST_F(EntidadeCliente, CodigosDosDadosPessoaisMostramSuaDescricao) {
  Exec("INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (3, 'Sul'); "
       "INSERT INTO ZELOR_VEN.SETOR_ENTREGA (ID_SETOR_ENTREGA, CODIGO_SETOR_ENTREGA, DESCRICAO) VALUES (8, 80, 'Centro'); "
       "COMMIT");
  // `saida` is a pointer to the exit handler that belongs to the code's edit. One loop can thus
  // drive different handlers, each called on the form with the form as sender.
  struct Caso {
    const char* campo;
    const char* valor;
    const char* descricao;
    const char* esperado;
    void (TF_Entidade2_Cliente::*saida)(TObject*);
  };
  // Region 99 does not exist and must leave the description empty. Delivery sector 80 has key 8,
  // so the look-up goes by code. Type 2 is not among the user's own types, and its description is
  // shown all the same: this handler does not apply the user's permission.
  const Caso casos[] = {
      {"SEQUENCIAL_REGIAO_VENDA", "3", "DESCRICAO_REGIAO", "Sul", &TF_Entidade2_Cliente::dbeRegiaoExit},
      {"SEQUENCIAL_REGIAO_VENDA", "99", "DESCRICAO_REGIAO", "", &TF_Entidade2_Cliente::dbeRegiaoExit},
      {"CODIGO_SITUACAO", "1", "DESCRICAO_SITUACAO", "Ativo", &TF_Entidade2_Cliente::dbeSituacaoExit},
      {"CODIGO_SETOR_ENTREGA", "80", "DESCRICAO_SETOR_ENTREGA", "Centro", &TF_Entidade2_Cliente::dbeSetorEntregaExit},
      {"CODIGO_TIPO_CADASTRO", "2", "DESCRICAO_TIPO_CADASTRO", "Atacado", &TF_Entidade2_Cliente::dbeTipoCadastroExit},
  };
  TF_Entidade2_Cliente& f = Registro(1);
  // The form is opened through its handler without a modal loop, which is enough for calling the
  // exit handlers directly.
  f.FormShow(&f);
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + "=" + c.valor);
    // An old description is put in first. Without it, a handler that does nothing would pass for
    // region 99, where the expected text is empty.
    Campo(f, c.descricao).SetAsString("antiga");
    Campo(f, c.campo).SetAsString(c.valor);
    (f.*c.saida)(&f);
    EXPECT_EQ(Campo(f, c.descricao).AsString(), c.esperado);
  }
  f.qryCliente->Cancel();
}

// The occurrence's own attachment step stores the row first: a row the
// database refuses takes no file; an unreadable file is told; a stored file
// goes into the row at once, and a row that has one takes no other.
TEST_F(EntidadeCliente, OcorrenciaGravaALinhaAntesDoArquivoEGuardaONome) {
  // Occurrence 1 belongs to customer 999 and so does not show in this customer's list, but it
  // takes up the key. The sequence is left alone here, which is what makes the first insert
  // collide.
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, "
       "CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000'); "
       "INSERT INTO ZELOR_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA) "
       "VALUES (1, 999, DATE '2020-01-01', 'O'); COMMIT");
  const std::filesystem::path arquivo = std::filesystem::temp_directory_path() / "ocorrencia_nota.txt";
  // The temporary stream is closed at the end of this statement, so the three bytes are on disk
  // before the dialog reads them. The last query checks for the same length of 3.
  std::ofstream(arquivo) << "abc";
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsOcorrencias);
    s.ExpectModal<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia>(
        [&](TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia& d) {
          EXPECT_TRUE(d.btnAnexarArquivo->Enabled());
          r.Q_Ocorrencia->FieldByName("HISTORICO").SetAsString("Contrato assinado");
          // The sequence hands out the key of a stored row: the database refuses it.
          s.ExpectMessage(mtError,
                          "Erro ao gravar os dados da Ocorrência do Cliente, não será possivel inserir um arquivo.",
                          Buttons({mbOK}));
          Click(d.btnAnexarArquivo);
          // The failed store leaves the row open with the text as typed, so the user loses
          // nothing.
          EXPECT_EQ(r.Q_Ocorrencia->State(), dsEdit);
          EXPECT_EQ(r.Q_Ocorrencia->FieldByName("HISTORICO").AsString(), "Contrato assinado");
          // Key 11 is free, so the next click on the attach button can store the row and go on to
          // the file dialog.
          r.Q_Ocorrencia->FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE").SetAsInteger(11);
          s.ExpectDialog("open").Answer((arquivo.parent_path() / "nao_existe.txt").string());
          // The exact text of the error is left open with an empty string, and the predicate only
          // demands that the missing file is named. The wording can thus change without breaking
          // the test.
          s.ExpectErrorBox("").TextMatches([](const std::string& t) { return t.find("nao_existe.txt") != std::string::npos; });
          Click(d.btnAnexarArquivo);
          s.ExpectDialog("open").Answer(arquivo.string());
          Click(d.btnAnexarArquivo);
          // Only the file's name is kept in the row, without the folder it was picked from.
          EXPECT_EQ(r.Q_Ocorrencia->FieldByName("NOME_ARQUIVO").AsString(), "ocorrencia_nota.txt");
          Click(d.B_Grava);
        });
    Click(r.btnAdicionaOcorrencia);
    ASSERT_TRUE(r.Q_Ocorrencia->Locate("SEQUENCIAL_OCORRENCIA_CLIENTE", Variant(11)));
    s.ExpectModal<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia>(
        [&](TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia& d) {
          // Once a name is stored, the attach button is off when the occurrence is opened again.
          EXPECT_FALSE(d.btnAnexarArquivo->Enabled()) << "the row has its file";
          Click(d.B_Sair);
        });
    Click(r.btnModificaOcorrencia);
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  std::filesystem::remove(arquivo);
  // The row under key 11 carries the text, the file name and the file's content, and belongs to
  // customer 501 and not to the owner of the colliding row.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 11 AND "
                  "CODIGO_CLIENTE = 501 AND NOME_ARQUIVO = 'ocorrencia_nota.txt' AND HISTORICO = 'Contrato assinado' "
                  "AND LENGTH(ARQUIVO_OCORRENCIA) = 3"),
            1);
}

// A new price-table type starts as a sales table that allows price changes
// and needs neither approval nor permission; the list shows its flags.
TEST_F(EntidadeCliente, TipoTabelaNovoComPadroesEColunasSimNao) {
  // Created without a global pointer to fill, unlike the registry, and owned by this test. It is
  // declared before the session that scripts it.
  std::unique_ptr<TF_Tipo_Tabela> lista(ui::Create<TF_Tipo_Tabela>(nullptr));
  ui::testing::Session s;
  s.ExpectModal<TF_Tipo_Tabela>([&](TF_Tipo_Tabela& l) {
    s.ExpectModal<TF_Tipo_Tabela_Detalhe>([&](TF_Tipo_Tabela_Detalhe& d) {
      EXPECT_TRUE(d.dbcPermitirAlterarPreco->Checked());
      EXPECT_TRUE(d.dbcTabelaVenda->Checked());
      for (TDBCheckBox* c : {d.dbcNecessitaAprovacao, d.dbcTabelaCusto, d.dbcCampanhaVenda}) EXPECT_FALSE(c->Checked());
      ui::testing::EnterText(d.dbeDescricao, "Atacado");
      Click(d.B_Grava);
    });
    Click(l.B_Novo);
    // The list shows the stored flags as words: CONFIRMAR stands for NECESSITA_APROVACAO and
    // ALTERACAO for PERMITIR_ALTERAR_PRECO. A new type therefore reads "Não" in the first and
    // "Sim" in the second, before anyone edits it.
    TQuery* q = l.Q_TipoTabela;
    EXPECT_EQ(q->FieldByName("CONFIRMAR").AsString(), "Não");
    EXPECT_EQ(q->FieldByName("ALTERACAO").AsString(), "Sim");
    EXPECT_EQ(q->FieldByName("VENDA").AsString(), "Sim");
    EXPECT_EQ(q->FieldByName("CUSTO").AsString(), "Não");
    // A double click on the grid opens the same dialog on the current row. After the save the list
    // has to show both changed flags without being opened again.
    s.ExpectModal<TF_Tipo_Tabela_Detalhe>([&](TF_Tipo_Tabela_Detalhe& d) {
      ui::testing::Check(d.dbcTabelaCusto, true);
      ui::testing::Check(d.dbcNecessitaAprovacao, true);
      Click(d.B_Grava);
    });
    ui::testing::DblClick(l.DBGrid1);
    EXPECT_EQ(q->FieldByName("CUSTO").AsString(), "Sim");
    EXPECT_EQ(q->FieldByName("CONFIRMAR").AsString(), "Sim");
    Click(l.B_Sair);
  });
  lista->ShowModal();
  s.Verify();
  auto outra = db_.Connect();
  // Ticking the cost flag did not clear the sales flag: both are 1, so the two do not exclude each
  // other. The flags nobody touched keep their defaults.
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.TIPO_TABELA WHERE DESCRICAO = 'Atacado' AND "
                          "NECESSITA_APROVACAO = 1 AND NECESSITA_PERMISSAO = 0 AND PERMITIR_ALTERAR_PRECO = 1 AND "
                          "TABELA_CUSTO = 1 AND TABELA_VENDA = 1 AND CAMPANHA_VENDA = 0")
                .integer,
            1);
}

// Switching the point-of-sale export off: refused once the point of sale took
// the customer in; otherwise saved, with the waiting exports cancelled.
TEST_F(EntidadeCliente, ExportacaoPDVSoSeDesligaAntesDaIntegracao) {
  // `situacao` is the integration state of the customer's export: with "I" the point of sale
  // already has the customer and the change is refused, with "P" the export is still waiting and
  // the change is saved.
  struct Caso {
    const char* situacao;
    bool grava;
  };
  for (const Caso& c : {Caso{"I", false}, Caso{"P", true}}) {
    SCOPED_TRACE(c.situacao);
    // Rebuilds and commits the data for each case. There are two waiting exports with the same
    // key, '501', one for the customer table and one for the product table. A cancellation that
    // looked at the key alone would hit both, so the second row shows whether the table is taken
    // into account as well.
    Exec("DELETE FROM ZELOR_FIN.CLIENTE; DELETE FROM ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA; "
         "DELETE FROM ZELOR_PDV.TABELA_EXPORTAR; DELETE FROM ZELOR_PDV.TABELA_BASE; "
         "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, "
         "CEP_COBRANCA, EXPORTAR_MODULO_PDV) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000', 1); "
         "INSERT INTO ZELOR_PDV.TABELA_BASE (ID_TABELA_BASE, TABLE_OWNER_QUILBREX, TABLE_NAME_QUILBREX) "
         "VALUES (1, 'ZELOR_FIN', 'CLIENTE'); "
         "INSERT INTO ZELOR_PDV.TABELA_BASE (ID_TABELA_BASE, TABLE_OWNER_QUILBREX, TABLE_NAME_QUILBREX) "
         "VALUES (2, 'ZELOR_VEN', 'PRODUTO'); "
         "INSERT INTO ZELOR_PDV.TABELA_EXPORTAR (ID_TABELA_EXPORTAR, ID_TABELA_BASE, CHAVE) VALUES (1, 1, '501'); "
         "INSERT INTO ZELOR_PDV.TABELA_EXPORTAR (ID_TABELA_EXPORTAR, ID_TABELA_BASE, CHAVE) VALUES (2, 2, '501'); "
         "INSERT INTO ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA (ID_TABELA_EXPORTAR, SITUACAO_INTEGRACAO) VALUES (1, '" +
         std::string(c.situacao) + "'); "
         "INSERT INTO ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA (ID_TABELA_EXPORTAR, SITUACAO_INTEGRACAO) VALUES (2, 'P'); "
         "COMMIT");
    TF_Entidade2_Cliente& f = Registro(1);
    ui::testing::Session s;
    s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
      Campo(r, "EXPORTAR_MODULO_PDV").SetAsInteger(0);
      if (!c.grava) {
        s.ExpectMessage(mtWarning, "Este cliente já foi integrado no módulo PDV e esta opção não poderá ser alterada!",
                        Buttons({mbOK}));
        Click(r.B_Grava);
        // The record is still open with the changed flag, so leaving asks to save. The No drops
        // the change, and the stored flag stays "1".
        EXPECT_EQ(r.qryCliente->State(), dsEdit);
        s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
        Click(r.B_Sair);
      } else {
        Click(r.B_Grava);
      }
    });
    f.ShowModal();
    s.Verify();
    // Texto fits here because the flag is read as text; a numeric value would come back empty.
    EXPECT_EQ(Texto("SELECT EXPORTAR_MODULO_PDV FROM ZELOR_FIN.CLIENTE"), c.grava ? "0" : "1");
    // Only the customer's own export is cancelled, the product's stays.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA WHERE DATA_CANCELAMENTO IS NOT NULL "
                    "AND USUARIO_CANCELAMENTO = USER"),
              c.grava ? 1 : 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA WHERE ID_TABELA_EXPORTAR = 2 AND "
                    "DATA_CANCELAMENTO IS NULL"),
              1);
    // The successful case wrote without a commit, so this ends its transaction before the next
    // case deletes and inserts again.
    base_->Rollback();
  }
}

// The receiving hours offered are those recorded for any customer, once each
// and in order; with none recorded, one empty item.
TEST_F(EntidadeCliente, HorariosDeRecebimentoDeTodosOsClientes) {
  // First with no customer stored at all: the list then has one empty entry instead of none.
  TF_Entidade2_Cliente& f = Registro(1);
  f.FormShow(&f);
  EXPECT_EQ(f.cbHorarioRecebimento->Items()->Count(), 1);
  EXPECT_EQ(f.cbHorarioRecebimento->Items()->Strings(0), "");
  f.qryCliente->Cancel();
  // Three customers with hours (one repeated) and one without.
  const char* horas[] = {"'13:00'", "'08:00'", "'13:00'", "NULL"};
  for (int i = 0; i < 4; ++i) {
    // i runs from 0 to 3 and gives the parties 61 to 64, with 661 to 664 as the codes of both
    // party and customer.
    const std::string n = std::to_string(61 + i);
    Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, ATIVA) VALUES (" +
         n + ", 6" + n + ", 'Outro', 'F', '" + n + "', 1); INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, "
         "HORARIO_RECEBIMENTO) VALUES (6" + n + ", " + n + ", 'Outro', " + horas[i] + ")");
  }
  Exec("COMMIT");
  // Reloads the list on the open form. Out of 13:00, 08:00, 13:00 and NULL come two entries, 08:00
  // and 13:00: the repeated hour is listed once, the missing one is left out, and the empty entry
  // of the first load is gone.
  f.P_HorarioRecebimento();
  ASSERT_EQ(f.cbHorarioRecebimento->Items()->Count(), 2);
  EXPECT_EQ(f.cbHorarioRecebimento->Items()->Strings(0), "08:00");
  EXPECT_EQ(f.cbHorarioRecebimento->Items()->Strings(1), "13:00");
}

// The network: a customer that is its own matrix shows itself as the matrix
// and the other customers under its CNPJ as branches; a branch sees the same;
// a customer without matrix CNPJ sees neither.
TEST_F(EntidadeCliente, RedeMostraAMatrizESuasFiliais) {
  // Builds three customers. Number 71 has the matrix CNPJ both as its own and as its matrix, 72
  // has a CNPJ of its own and names 71's as the matrix, and 73 has a related CNPJ but no matrix.
  // Likeness of the numbers must not be enough to join the network.
  const char* matriz = "11.222.333/0001-81";
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(71 + i);
    const std::string cnpj = i == 0 ? matriz : "11.222.333/000" + std::to_string(i + 1) + "-00";
    Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, TIPO_ENTIDADE, CPF_CNPJ, ATIVA) "
         "VALUES (" + n + ", 7" + n + ", 'Rede " + n + "', 'R" + n + "', 'J', '" + cnpj + "', 1); "
         "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, CGC_MATRIZ) VALUES (7" + n +
         ", " + n + ", 'Rede " + n + "', '" + cnpj + "', " + (i < 2 ? "'" + std::string(matriz) + "'" : "NULL") + ")");
  }
  Exec("COMMIT");
  struct Caso {
    int id;
    const char* matriz;
    std::vector<std::string> filiais;
  };
  // 71 and 72 expect the same picture: 71 is the matrix and 72 the one branch. The matrix is thus
  // left out of the branches although it carries the same matrix CNPJ, and a branch finds itself
  // in the list. 73 sees neither a matrix nor branches.
  for (const Caso& c : {Caso{71, "Rede 71", {"Rede 72"}}, Caso{72, "Rede 71", {"Rede 72"}}, Caso{73, nullptr, {}}}) {
    SCOPED_TRACE(c.id);
    TF_Entidade2_Cliente& f = Registro(c.id);
    f.FormShow(&f);
    EXPECT_EQ(f.qryMatriz->IsEmpty(), c.matriz == nullptr);
    if (c.matriz) {
      EXPECT_EQ(f.qryMatriz->FieldByName("NOME").AsString(), c.matriz);
    }
    std::vector<std::string> filiais;
    for (f.qryFilial->First(); !f.qryFilial->Eof(); f.qryFilial->Next())
      filiais.push_back(f.qryFilial->FieldByName("NOME").AsString());
    EXPECT_EQ(filiais, c.filiais);
    // The form is never shown modally here, so its pending record is dropped by hand before the
    // next Registro replaces the form.
    f.qryCliente->Cancel();
  }
}

// The library's search dialogs, as the host loads them, for the look-up tests.
struct Pesquisas {
  // The dialogs are created without an owner and reached through their global pointers. An object
  // of this type has to stay in scope for as long as a form may open a search.
  Pesquisas() {
    ui::Create<TF_PesquisaGlobal>(nullptr, &F_PesquisaGlobal);
    ui::Create<TF_PesquisaGlobal2>(nullptr, &F_PesquisaGlobal2);
    ui::Create<TF_PesquisaGlobal5>(nullptr, &F_PesquisaGlobal5);
  }
  // The pointers are set back to null after the delete, so that code running later does not find a
  // dialog that is gone.
  ~Pesquisas() {
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    delete F_PesquisaGlobal2;
    F_PesquisaGlobal2 = nullptr;
    delete F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
  }
};

// The row of the search dialog whose column holds the value, confirmed; the
// rows offered are handed to `vistos`.
template <class Dialogo>
void EscolheNaPesquisa(ui::testing::Session& s, const char* coluna, Variant valor, std::vector<std::string>* vistos = nullptr) {
  // Only queues the choice; the lambda runs later, when the dialog opens and this function has
  // long returned. That is why it captures by value, and why `vistos` has to outlive the dialog.
  // The rows are collected before Locate, because walking through them moves the cursor away from
  // the row to be confirmed. If the value is missing, the ASSERT leaves the lambda without
  // clicking OK.
  s.ExpectModal<Dialogo>([=](Dialogo& d) {
    if (vistos)
      for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) vistos->push_back(d.Query->FieldByName(coluna).AsString());
    ASSERT_TRUE(d.Query->Locate(coluna, valor)) << coluna;
    Click(d.B_OK);
  });
}

// Each code of Dados pessoais and the billing postal code, chosen by its
// button or by F3 in its edit, lands in the record with its description (a
// new customer takes a region without the employee's right to change it).
TEST_F(EntidadeCliente, PesquisasDosDadosPessoaisGravamOCodigoEDescrevem) {
  Exec("INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (3, 'Sul'); "
       "INSERT INTO ZELOR_VEN.SETOR_ENTREGA (ID_SETOR_ENTREGA, CODIGO_SETOR_ENTREGA, DESCRICAO) VALUES (8, 80, 'Centro'); "
       "INSERT INTO ZELOR_FIN.CIDADE_REGIAO (ID_CIDADE_REGIAO, ID_CIDADE, KM_ROTA) VALUES (4, 1, '12'); "
       "INSERT INTO ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (2, 2, 'Dourados', 'MS'); "
       "INSERT INTO ZELOR_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES ('79800-000', 'Rua Dois', 2); COMMIT");
  Pesquisas pesquisas;
  // `campo` and `botao` are pointers to members of the registry, resolved once the form is open.
  // `f3` decides which of the two starts the search. `gravado` is the field that must receive the
  // chosen value, and a null `descricao` means that no description is checked.
  struct Caso {
    const char* nome;
    TDBEdit* TF_Entidade2_Cliente::*campo;
    TSpeedButton* TF_Entidade2_Cliente::*botao;
    bool f3;
    int dialogo;  // 1 or 5: the search dialog's generation
    const char* coluna;
    Variant valor;
    const char* gravado;
    const char* descricao;
    const char* esperado;
  };
  const Caso casos[] = {
      {"regiao", &TF_Entidade2_Cliente::dbeRegiao, &TF_Entidade2_Cliente::sbRegiao, true, 1, "Código", Variant(3),
       "SEQUENCIAL_REGIAO_VENDA", "DESCRICAO_REGIAO", "Sul"},
      {"situacao", &TF_Entidade2_Cliente::dbeSituacao, &TF_Entidade2_Cliente::sbSituacao, false, 1, "Código",
       Variant(1), "CODIGO_SITUACAO", "DESCRICAO_SITUACAO", "Ativo"},
      {"setor", &TF_Entidade2_Cliente::dbeSetorEntrega, &TF_Entidade2_Cliente::b_Setor, true, 5, "Código", Variant(80),
       "CODIGO_SETOR_ENTREGA", "DESCRICAO_SETOR_ENTREGA", "Centro"},
      {"tipo cadastro", &TF_Entidade2_Cliente::dbeTipoCadastro, &TF_Entidade2_Cliente::b_tipo_cadastro, false, 5,
       "Código", Variant("1"), "CODIGO_TIPO_CADASTRO", "DESCRICAO_TIPO_CADASTRO", "Varejo"},
      {"rota", &TF_Entidade2_Cliente::edtRota, &TF_Entidade2_Cliente::btnRota, false, 5, "Código", Variant(4),
       "ID_CIDADE_REGIAO", nullptr, nullptr},
      {"cep cobranca", &TF_Entidade2_Cliente::dbeCEPCobranca, &TF_Entidade2_Cliente::sbPesquisaCEP, false, 5, "CEP",
       Variant("79800-000"), "CEP_COBRANCA", "CIDADE_COBRANCA", "Dourados"},
  };
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      // The control has to be on the visible tab before it can be clicked. The billing postal code
      // is the one case on the address tab.
      ui::testing::ChooseTab(r.PageControl1, c.campo == &TF_Entidade2_Cliente::dbeCEPCobranca ? r.tsEnderecos
                                                                                              : r.tsDadosPessoais);
      // The dialog's class is a template argument, while the case knows it only at run time, hence
      // the two branches. Either way the choice is queued before the key or click that opens the
      // search.
      if (c.dialogo == 1)
        EscolheNaPesquisa<TF_PesquisaGlobal>(s, c.coluna, c.valor);
      else
        EscolheNaPesquisa<TF_PesquisaGlobal5>(s, c.coluna, c.valor);
      if (c.f3) {
        // The edit gets the focus first, since the key goes to whichever control has it.
        ui::testing::ClickInto(r.*c.campo);
        ui::testing::Key(VK_F3);
      } else {
        Click(r.*c.botao);
      }
      // Compared as text, so that number and text values go through the same check.
      EXPECT_EQ(Campo(r, c.gravado).AsString(), c.valor.AsString());
      if (c.descricao) {
        EXPECT_EQ(Campo(r, c.descricao).AsString(), c.esperado);
      }
    }
    // The registration types offered are the user's only, and F3 opens them
    // even while the button is off.
    std::vector<std::string> tipos;
    // Three registration types exist, but the fixture grants the user only type 1, so the search
    // must offer that one alone. The button is switched off after the choice is queued, to show
    // that F3 does not depend on it.
    EscolheNaPesquisa<TF_PesquisaGlobal5>(s, "Código", Variant("1"), &tipos);
    r.b_tipo_cadastro->SetEnabled(false);
    ui::testing::ChooseTab(r.PageControl1, r.tsDadosPessoais);
    ui::testing::ClickInto(r.dbeTipoCadastro);
    ui::testing::Key(VK_F3);
    EXPECT_EQ(tipos, std::vector<std::string>{"1"});
    // F3 in the billing postal code needs its second button enabled.
    r.btnPesquisaCEPCobranca->SetEnabled(false);
    ui::testing::ChooseTab(r.PageControl1, r.tsEnderecos);
    ui::testing::ClickInto(r.dbeCEPCobranca);
    ui::testing::Key(VK_F3);
    s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
}

// The dialogs' searches offer only what the row may take.
TEST_F(EntidadeCliente, PesquisasDosDialogosOferecemSoOQueCabe) {
  Exec("INSERT INTO ZELOR_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (7, 70, 'Cortes'); "
       "INSERT INTO ZELOR_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (8, 80, 'Miúdos'); "
       "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, "
       "CEP_COBRANCA) VALUES (501, 1, 'Maria Souza', 'C', 7, '79000-000'); "
       "INSERT INTO ZELOR_VEN.LINHA_CLIENTE (ID_LINHA_CLIENTE, SEQUENCIAL_LINHA, CODIGO_CLIENTE) VALUES (90, 7, 501); "
       "INSERT INTO ZELOR_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'Bovinos'); "
       "INSERT INTO ZELOR_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (2, 'Suínos'); "
       "INSERT INTO ZELOR_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (10, 1, 'Traseiro'); "
       "INSERT INTO ZELOR_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (20, 2, 'Pernil'); "
       "INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, TIPO_COMPLEMENTO) "
       "VALUES (5, 'Protestar', 'V'); "
       "INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, PERMITE_INCLUIR_AGENTE) "
       "VALUES (1, 1, 'Operador', USER, 1); "
       "INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (3, 'Sul'); "
       "INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (4, 'Norte'); "
       "INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, FANTASIA) VALUES (20, 'Vendedor Sul'); "
       "INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, FANTASIA) VALUES (21, 'Vendedor Norte'); "
       "INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT, "
       "SEQUENCIAL_REGIAO_VENDA) VALUES (20, 1, 3); "
       "INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT, "
       "SEQUENCIAL_REGIAO_VENDA) VALUES (21, 2, 4); COMMIT");
  Pesquisas pesquisas;
  TF_Entidade2_Cliente& f = Registro(1);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
    ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
    ui::testing::ChooseTab(r.pcPreferencias, r.tsLinhaProduto);
    std::vector<std::string> linhas;
    s.ExpectModal<TF_Entidade2_ClienteLinha>([&](TF_Entidade2_ClienteLinha& d) {
      // The search shows the line's code, 80, and `linhas` collects what was offered. The already
      // linked 70 may not be among it.
      EscolheNaPesquisa<TF_PesquisaGlobal5>(s, "Linha", Variant(80), &linhas);
      Click(d.b_linha);
      EXPECT_EQ(r.Q_Cliente_Linha->FieldByName("DESCRICAO").AsString(), "Miúdos");
      Click(d.B_Grava);
    });
    Click(r.btnAdicionaLinha);
    EXPECT_EQ(linhas, std::vector<std::string>{"80"}) << "a line the customer has is not offered";

    ui::testing::ChooseTab(r.PageControl1, r.tsFamiliaGrupo);
    std::vector<std::string> grupos;
    s.ExpectModal<TF_Entidade2_Cliente_Grupo>([&](TF_Entidade2_Cliente_Grupo& d) {
      // No family has been chosen yet, so the group search answers with a box and does not open.
      s.ExpectBox("Mensagem", "O código da família não é válido.", MB_ICONINFORMATION);
      Click(d.sbPesquisaGrupo);
      EscolheNaPesquisa<TF_PesquisaGlobal>(s, "Código", Variant(2));
      Click(d.sbPesquisaFamilia);
      EXPECT_EQ(d.qryGrupoCliente->FieldByName("DESCRICAO_FAMILIA").AsString(), "Suínos");
      // Family 2 is in the row by now, so the search for groups has to leave out group 10, which
      // belongs to family 1.
      EscolheNaPesquisa<TF_PesquisaGlobal>(s, "Código", Variant(20), &grupos);
      ui::testing::ClickInto(d.dbegrupo);
      ui::testing::Key(VK_F3);
      EXPECT_EQ(d.qryGrupoCliente->FieldByName("DESCRICAO_GRUPO").AsString(), "Pernil");
      Click(d.B_Grava);
    });
    Click(r.btnAdicionaGrupo);
    EXPECT_EQ(grupos, std::vector<std::string>{"20"}) << "only the chosen family's groups";

    ui::testing::ChooseTab(r.PageControl1, r.tsPreferencias);
    ui::testing::ChooseTab(r.pcPreferencias, r.tsInstrucaoCobranca);
    s.ExpectModal<TF_Entidade2_Cliente_Itens_Instrucao_Cobranca>([&](TF_Entidade2_Cliente_Itens_Instrucao_Cobranca& d) {
      EscolheNaPesquisa<TF_PesquisaGlobal>(s, "Código", Variant(5));
      Click(d.b_instrucao);
      EXPECT_EQ(r.Q_Instrucao_Cliente->FieldByName("DESCRICAO").AsString(), "Protestar");
      EXPECT_FALSE(d.dbeComplemento->Enabled()) << "a fixed instruction takes no complement";
      Click(d.B_Grava);
    });
    Click(r.btnAdicionaInstrucao);

    // Without a sales region the agent search is refused before it opens;
    // with one it offers that region's agents.
    ui::testing::ChooseTab(r.PageControl1, r.tsAgentes);
    std::vector<std::string> agentes;
    s.ExpectModal<TF_Entidade2_Cliente_Agente>([&](TF_Entidade2_Cliente_Agente& d) {
      s.ExpectMessage(mtError, "Informe a Região de Venda para o Cliente!", Buttons({mbOK}));
      ui::testing::ClickInto(d.dbeRota);
      ui::testing::Key(VK_F3);
      // The region is set on the customer record while the agent dialog is open, and it is not
      // saved. The second F3 already offers the agents of region 3, so the search reads the region
      // from the record being edited.
      r.qryCliente->Edit();
      r.qryCliente->FieldByName("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(3);
      EscolheNaPesquisa<TF_PesquisaGlobal2>(s, "Código", Variant(20), &agentes);
      ui::testing::ClickInto(d.dbeRota);
      ui::testing::Key(VK_F3);
      EXPECT_EQ(r.Q_ClienteRepresentante->FieldByName("FANTASIA").AsString(), "Vendedor Sul");
      // The agent row was needed only for the search. Once it is dropped, the dialog closes
      // without asking.
      r.Q_ClienteRepresentante->Cancel();
      Click(d.B_Sair);
    });
    Click(r.btnAdicionaAgente);
    EXPECT_EQ(agentes, std::vector<std::string>{"20"});
    // The region set from inside the agent dialog is still pending on the customer, so the
    // registry asks before it closes.
    s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(r.B_Sair);
  });
  f.ShowModal();
  s.Verify();
  auto outra = db_.Connect();
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.GRUPO_CLIENTE WHERE CODIGO_FAMILIA = 2 AND CODIGO_GRUPO = 20")
                .integer,
            1);
}

// A stored attachment name is outside input: only its last part, cleaned,
// names the temporary file, and nothing lands outside the temporary folder.
TEST(EntidadeClienteAnexo, GravaSoNaPastaTemporariaPeloUltimoNome) {
  // `guardado` is the name as stored with the attachment, and `arquivo` the name the temporary
  // file must get.
  struct Caso {
    const char* guardado;
    const char* arquivo;  // nullptr: refused
  };
  // Folders are cut off whether they are written with slashes or with backslashes, so
  // "C:\\pasta\\ficha.doc" becomes "ficha.doc". What counts is the last part: "sub/." ends in "."
  // and is refused like "..", because neither can name a file.
  const Caso casos[] = {
      {"contrato.pdf", "contrato.pdf"},
      {"../../fora/segredo.txt", "segredo.txt"},
      {"C:\\pasta\\ficha.doc", "ficha.doc"},
      {"..", nullptr},
      {"sub/.", nullptr},
      {"", nullptr},
  };
  const std::vector<uint8_t> bytes = {'o', 'k'};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardado);
    if (!c.arquivo) {
      EXPECT_THROW(GravaAnexoTemporario(c.guardado, bytes), Exception);
      continue;
    }
    const std::filesystem::path p = GravaAnexoTemporario(c.guardado, bytes);
    EXPECT_EQ(p.filename().string(), c.arquivo);
    // The temporary folder is brought to the same form as the file's parent. With a separator at
    // its end, parent_path() removes just that separator; on a path without one it would go up a
    // folder, so the comparison relies on PastaTemporaria ending in a separator.
    EXPECT_EQ(p.parent_path(), std::filesystem::path(PastaTemporaria()).lexically_normal().parent_path());
    std::ifstream f(p);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "ok");
  }
  // The same name again replaces the first copy.
  EXPECT_EQ(std::filesystem::file_size(GravaAnexoTemporario("contrato.pdf", {'x'})), 1u);
}

// The filter is given the text already in the edit and the key about to be added, and it sets the
// key to 0 to swallow it. A sign is accepted in an empty edit only, and a point once: "-12" still
// takes one, "-12.5" does not. Letters and the space are dropped, while backspace and key 22 pass
// through.
TEST(EntidadeClienteCoordenada, SinalSoNoVazioUmPontoEDigitos) {
  struct Caso {
    const char* texto;
    char16_t tecla;
    bool aceita;
  };
  const Caso casos[] = {
      {"", u'-', true},    {"12", u'-', false}, {"-12", u'.', true}, {"-12.5", u'.', false},
      {"1", u'a', false},  {"1", u'7', true},   {"1", u'\b', true},  {"1", 22, true},
      {"1", u' ', false},
  };
  for (const Caso& c : casos) {
    // The filter overwrites the key it is given, so it works on a copy. The original is still
    // needed for the message when the check fails.
    char16_t k = c.tecla;
    TF_Entidade2_Cliente::FiltraTeclaCoordenada(c.texto, k);
    EXPECT_EQ(k != 0, c.aceita) << c.texto << " key " << static_cast<int>(c.tecla);
  }
}

}  // namespace
