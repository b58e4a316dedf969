// The party editor, the party list and the pre-registrations driven as a user
// would, against the stand-in database, with the role screens of roles/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "customer/U_CepCadastro.h"
#include "customer/U_CepCadastroDetalhe.h"
#include "customer/U_ConsultaPreCadastroEntidade.h"
#include "customer/U_Entidade2.h"
#include "customer/U_Entidade2_Detalhe.h"
#include "customer/U_Historico_Entidade.h"
#include "customer/U_PreCadastroEntidadeMotivoCancelamento.h"
#include "erpdb/Erpdb.h"
#include "framework/tests/DataBase.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_SEFAZ.h"
#include "platform/oracle/Runtime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/testing/Testing.h"
#include "roles/U_Entidade2_Fornecedor.h"
#include "roles/U_Entidade2_Papel.h"

namespace {

using ui::testing::Click;

// Runs the party screens through scripted clicks against a database built afresh for each test.
// SetUp commits a small registry with party 1; a test adds rows with Exec, Parte and Relaciona,
// opens a form, and queues the expected dialogs in a ui::testing::Session before the action that
// raises them. The editor writes through db_.session, which base_ wraps, so Conta also sees
// uncommitted work, while db_.Connect() opens a second session that sees committed rows alone.
// Commit fixture rows before a test that rolls back, or the rollback removes them too.
class Entidade : public ::testing::Test {
 protected:
  // The role screens are registered first because the editor opens them by role later. The
  // database must exist before base_ can wrap its session, and base_ before any editor is created.
  void SetUp() override {
    RegistraTelasPapeis();
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // One country, one city, one postal code and the setup row of the connected user are the least
    // the editor's lookups need here. The party sequence is recreated at 1000 so that generated
    // ids stay clear of the hand-numbered parties 1, 2, 3, 50 and 60.
    Exec(R"(
INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP, UTILIZA_TELEMARKETING) VALUES (1, 55, 0, 0);
INSERT INTO ZELOR_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 55, 'Brasil');
INSERT INTO ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (1, 1, 'Campo Grande', 'MS');
INSERT INTO ZELOR_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES ('79000-000', 'Rua das Flores', 1);
INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (1, 1, 'Ativo');
INSERT INTO ZELOR_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, USER);
DROP SEQUENCE ZELOR_VEN.SQ_ENTIDADE;
CREATE SEQUENCE ZELOR_VEN.SQ_ENTIDADE START WITH 1000;
)");
    // Code 8 has no role type. Ids are the code plus 100, so supplier code 3 becomes id 103 and
    // code 10 becomes id 110; the tests use those ids directly in their SQL.
    const int codigos[] = {1, 2, 3, 4, 5, 6, 7, 9, 10};
    for (int c : codigos) {
      Exec("INSERT INTO ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (" +
           std::to_string(100 + c) + ", " + std::to_string(c) + ", 'Papel " + std::to_string(c) + "')");
      // Every role starts with the registration permission and the right to change the tax number,
      // so a test about a withheld right only has to switch one row off.
      Exec("INSERT INTO ZELOR_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
           "ALTERA_CPF_CNPJ) VALUES (1, " + std::to_string(100 + c) + ", '1', 1)");
    }
    // Party 1 is the subject of most tests, and counts over ENTIDADE include it.
    Parte(1, "Frigorífico Sul Ltda", "11222333000181");
    // Makes the fixture survive the Rollback calls of the tests and visible to second connections.
    Exec("COMMIT");
  }
  // The editor works through base_, and base_ holds a raw pointer to the session owned by db_, so
  // they go in that order while the session is still alive.
  void TearDown() override {
    editor_.reset();
    base_.reset();
  }
  // Runs one or several statements separated by semicolons in the editor's own session. Nothing is
  // committed unless the text says so, hence the explicit COMMIT calls in the tests.
  void Exec(const std::string& sql) { db_.database->RunScript(*db_.session, sql, "fixture"); }
  // A numeric scalar may arrive as an integer or as a floating number, so the kind decides which
  // member is read; a fraction would be cut off.
  int Conta(const std::string& sql) {
    const oracle::Value v = db_.session->Scalar(sql);
    return static_cast<int>(v.kind == oracle::Value::Kind::Integer ? v.integer : static_cast<int64_t>(v.number));
  }
  // Inserts an active company with a full address and a non-temporary document, enough to pass the
  // save checks under the default settings. The id doubles as the party code. Text is pasted into
  // the SQL, so a quote in the name must arrive doubled, as in "Mercado O''Neil". FONE, ID_PAIS
  // and NUMERO_RG are left out, which several tests rely on.
  void Parte(int id, const std::string& nome, const std::string& doc) {
    Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, "
         "ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, ATIVA, DOCUMENTO_TEMPORARIO) VALUES (" + std::to_string(id) + ", " +
         std::to_string(id) + ", '" + nome + "', 'J', '" + doc +
         "', '123', 'Rua das Flores', '10', 'Centro', 'Campo Grande', 'MS', '79000-000', 1, 0)");
  }
  // Takes the role code, not the type id: Relaciona(1, 3) links party 1 to type 103. It writes
  // just the link; the row in the role's own table, such as FORNECEDOR, has to be inserted
  // separately.
  void Relaciona(int id, int codigo) {
    Exec("INSERT INTO ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
         "VALUES (ZELOR_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, " + std::to_string(id) + ", " +
         std::to_string(100 + codigo) + ")");
  }
  // Replaces the current editor with a new one on party id, or on a fresh insert when novo is
  // true. The new form is built before reset destroys the old one, and a reference from an earlier
  // call is dangling afterwards. Data is read at this point, so settings and rows must be in place
  // before the call.
  TF_Entidade2_Detalhe& Editor(int id, bool novo) {
    editor_.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
    editor_->PreparaDetalhe(id, novo);
    // Set by hand to the mode the list would give: "N" for a new party, "A" for an existing one.
    editor_->situacao = novo ? "N" : "A";
    return *editor_;
  }
  bool EmTransacao() { return base_->InTransaction(); }

  // Declared first so that it is destroyed last, after the wrapper and the editor that use its
  // session.
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Entidade2_Detalhe> editor_;
};

// Follows a new party from the first field to its first role. The party row has to be written
// before the supplier screen opens, because the role row refers to it, yet both must reach the
// database in a single commit after that screen saves.
TEST_F(Entidade, NovaEntidadeRecebeUmPapelEFicaGravadaNumSoCommit) {
  TF_Entidade2_Detalhe& e = Editor(0, true);
  // PreparaDetalhe has already drawn the id for a new party, so it can be read before anything is
  // posted. The party code starts equal to it.
  const int id = e.qryEntidade->FieldByName("ID_ENTIDADE").AsInteger();
  EXPECT_EQ(e.qryEntidade->FieldByName("CODIGO_ENTIDADE").AsInteger(), id);
  for (int p = 0; p < TF_Entidade2_Detalhe::QtdePapeis; ++p)
    EXPECT_FALSE(e.CaixaPapel(static_cast<TF_Entidade2_Detalhe::TPapel>(p))->Checked());
  ui::testing::Session s;
  // The handler is stored here and runs when ShowModal below opens the form, so everything inside
  // happens while the editor is modal.
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    auto poe = [&](const char* c, const char* v) { f.qryEntidade->FieldByName(c).SetAsString(v); };
    poe("NOME", "Transportes Novo Ltda");
    poe("CPF_CNPJ", "45723174000110");
    poe("RG_INSCRICAO", "283115947");
    poe("CEP", "79000-000");
    poe("ENDERECO", "Av. Central");
    poe("NUMERO", "5");
    poe("BAIRRO", "Centro");
    poe("CIDADE", "Campo Grande");
    poe("UF", "MS");
    // Queued before the clicks that open the supplier screen, since the edit button blocks until
    // that screen closes.
    s.ExpectModal<TF_Entidade2_Fornecedor>([&](TF_Entidade2_Fornecedor& r) {
      // The party row is already written, inside the editor's transaction.
      EXPECT_TRUE(EmTransacao());
      // Counted in the editor's session, so the row shows up although it is not committed.
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = " + std::to_string(id)), 1);
      Click(r.B_Grava);
    });
    Click(f.rbFornecedor);
    Click(f.bbEditTipoEntidade);
    EXPECT_TRUE(f.cbFornecedor->Checked());
    EXPECT_FALSE(EmTransacao()) << "the dispatch commits once the party has a role";
    // No save question is queued: after the commit there is nothing left to save, and the editor
    // closes at once.
    Click(f.B_Sair);
  });
  e.ShowModal();
  s.Verify();
  // A separate session proves the commit; the same counts through db_.session would pass without
  // one.
  auto outra = db_.Connect();
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_MAT.FORNECEDOR WHERE ID_ENTIDADE = " + std::to_string(id)).integer, 1);
  // 103 is the type id of supplier code 3, so this checks that the link was written along with the
  // supplier row.
  EXPECT_EQ(outra->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_TIPO_ENTIDADE = 103 AND "
                          "ID_ENTIDADE = " + std::to_string(id)).integer,
            1);
}

TEST_F(Entidade, FecharNovaEntidadeSemPapelPedeUmPapelENaoDeixaSair) {
  TF_Entidade2_Detalhe& e = Editor(0, true);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    // Still being inserted: the save question comes first; No closes and drops the row.
    s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(f.B_Sair);
  });
  e.ShowModal();
  s.Verify();
  // The one row left is party 1 from SetUp; the party under insertion is gone.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_VEN.ENTIDADE"), 1);
}

// Saving a party copies its name to the rows of its roles. One copy is made to fail here, to show
// that the failure is confined to that role and neither stops the save nor undoes the other
// copies.
TEST_F(Entidade, CopiaDoMestreParaOsPapeisIgnoraOPapelQueFalha) {
  // The second carrier already owns the name "Outra Transportadora", and the unique index makes
  // the name collide when the party is renamed to it. The customer table has no such index, so the
  // same name is accepted there.
  Exec(R"(
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, SEQUENCIAL_SITUACAO_CLIENTE, ESPECIE_PAGAMENTO, TIPO_TROCA, ORIGEM) VALUES (1, 1, 'Antigo', '11222333000181', 1, 1, 1, 'C');
INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (1, 1, 1, 'Antigo');
INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (2, 2, 1, 'Outra Transportadora');
CREATE UNIQUE INDEX ZELOR_VEN.TESTE_NOME_UNICO ON ZELOR_VEN.TRANSPORTADORA (RAZAO_SOCIAL);
)");
  // Codes 1 and 4 are what tick the customer and carrier boxes asserted below.
  Relaciona(1, 1);
  Relaciona(1, 4);
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  ASSERT_TRUE(e.cbCliente->Checked());
  ASSERT_TRUE(e.cbTransportadora->Checked());
  e.qryEntidade->Edit();
  // The carrier's copy breaks its unique name; the customer's and the party's go through.
  e.qryEntidade->FieldByName("NOME").SetAsString("Outra Transportadora");
  e.qryEntidade->FieldByName("FANTASIA").SetAsString("Sul");
  // Returns true although the carrier copy failed.
  ASSERT_TRUE(e.GravaEntidade());
  EXPECT_EQ(db_.session->Scalar("SELECT NOME FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = 1").text, "Outra Transportadora");
  // The customer row was inserted with no trade name and no city code. "Sul" is copied from the
  // party's FANTASIA, and 1 is the code of Campo Grande, the city in the party's address.
  EXPECT_EQ(db_.session->Scalar("SELECT RAZAO_SOCIAL || '/' || NOME_FANTAZIA || '/' || CODIGO_CIDADE FROM ZELOR_FIN.CLIENTE").text,
            "Outra Transportadora/Sul/1");
  EXPECT_EQ(db_.session->Scalar("SELECT RAZAO_SOCIAL FROM ZELOR_VEN.TRANSPORTADORA WHERE CODIGO_TRANSPORTADORA = 1").text,
            "Antigo");
  // GravaEntidade writes but leaves the commit to its caller, so the rollback brings the old name
  // back.
  EXPECT_TRUE(EmTransacao());
  base_->Rollback();
  EXPECT_EQ(db_.session->Scalar("SELECT NOME FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = 1").text, "Frigorífico Sul Ltda");
}

// One refused edit: campo is set to valor and Post must show mensagem.
struct CasoCheque {
  const char* campo;
  const char* valor;
  const char* mensagem;
  // When given, it also replaces the party's tax number; null keeps the one from the fixture.
  const char* documento = nullptr;
};

// Checks that a failed rule shows its message, aborts Post with EAbort and leaves the dataset in
// edit, so the user can correct the field. A second loop covers rules that depend on a setting,
// and the end covers values that must be accepted.
TEST_F(Entidade, ChecagensAntesDeGravarRecusamComAMensagemEMantemAEdicao) {
  // ". R ." keeps a single letter once dots and blanks go. The last two cases both turn the
  // company into a person without an RG: 52998224725 has correct check digits and gets as far as
  // the RG rule, while 52998224726 is stopped by the CPF rule, which shows that the document is
  // checked first.
  const CasoCheque casos[] = {
      {"CEP", "", "O Campo CEP não pode ser nulo! "},
      {"ENDERECO", ". R .", "O campo endereço deve conter mais que três caracteres, diferentes de pontos e espaços! "},
      {"NUMERO", "", "O Campo Número não pode ser nulo! "},
      {"BAIRRO", " ", "O Campo Bairro não pode ser nulo! "},
      {"CIDADE", "", "O Campo Cidade não pode ser nulo! "},
      {"E_MAIL", "sem-arroba", "Atenção! Este email é inválido! Por favor verifique!"},
      {"TIPO_ENTIDADE", "F", "Para Pessoa Física, é necessário preencher o campo RG! Por favor, verifique! ",
       "52998224725"},
      {"TIPO_ENTIDADE", "F", "CPF inválido !", "52998224726"},
  };
  for (const CasoCheque& c : casos) {
    // Each case gets its own editor, so a value refused in one case cannot trip the next.
    TF_Entidade2_Detalhe& e = Editor(1, false);
    e.qryEntidade->Edit();
    e.qryEntidade->FieldByName(c.campo).SetAsString(c.valor);
    if (c.documento) e.qryEntidade->FieldByName("CPF_CNPJ").SetAsString(c.documento);
    ui::testing::Session s;
    s.ExpectMessage(mtError, c.mensagem, Buttons({mbOK}));
    EXPECT_THROW(e.qryEntidade->Post(), EAbort) << c.campo;
    s.Verify();
    EXPECT_EQ(e.qryEntidade->State(), dsEdit) << c.campo;
    // Ends the transaction of this case before the next editor replaces the form.
    base_->Rollback();
  }
  // Checks that a setting switches on; each setting is put back afterwards.
  struct CasoConfig {
    // liga and desliga are whole SET assignments, pasted behind the same UPDATE before and after
    // the case.
    const char* liga;
    const char* desliga;
    const char* campo;
    const char* valor;
    const char* mensagem;
  };
  ::setenv("ZELOR_STATE_REGISTRATION_LIBRARY", DLLINSCE32_PATH, 1);
  // The value "123" is what Parte stores as RG_INSCRICAO and passes while the setting is off; it
  // is refused once validation is on. Clearing UF raises the message about the city.
  const CasoConfig porConfig[] = {
      {"OBRIGATORIEDADE_TELEFONE = 1", "OBRIGATORIEDADE_TELEFONE = 0", "FONE", "",
       "É necessário informar o Telefone, por favor verifique! "},
      {"APROVACAO_LIMITE_CREDITO = 1", "APROVACAO_LIMITE_CREDITO = 0", "UF", "", "É necessário informar a Cidade !"},
      {"VALIDAR_INSCRICAO_ESTADUAL = 1", "VALIDAR_INSCRICAO_ESTADUAL = 0", "RG_INSCRICAO", "123",
       "A Inscrição Estadual não é válida !"},
  };
  for (const CasoConfig& c : porConfig) {
    Exec(std::string("UPDATE ZELOR.CONFIG_ZELOR SET ") + c.liga);
    // Committed before the editor is created, so that the form loads with the setting already on.
    Exec("COMMIT");
    TF_Entidade2_Detalhe& e = Editor(1, false);
    e.qryEntidade->Edit();
    e.qryEntidade->FieldByName(c.campo).SetAsString(c.valor);
    ui::testing::Session s;
    s.ExpectMessage(mtError, c.mensagem, Buttons({mbOK}));
    EXPECT_THROW(e.qryEntidade->Post(), EAbort) << c.liga;
    s.Verify();
    base_->Rollback();
    // Must be undone: party 1 has no phone, so a phone rule left on would refuse the accepted save
    // at the end of this test.
    Exec(std::string("UPDATE ZELOR.CONFIG_ZELOR SET ") + c.desliga);
    Exec("COMMIT");
  }
  ::unsetenv("ZELOR_STATE_REGISTRATION_LIBRARY");
  // Three characters left once dots and blanks go: accepted.
  TF_Entidade2_Detalhe& e = Editor(1, false);
  e.qryEntidade->Edit();
  e.qryEntidade->FieldByName("ENDERECO").SetAsString(". R u a");
  e.qryEntidade->Post();
  EXPECT_EQ(e.qryEntidade->State(), dsBrowse);
  // A party of a Brazilian company takes the country of code 55.
  EXPECT_EQ(e.qryEntidade->FieldByName("ID_PAIS").AsInteger(), 1);
}

// Covers two refusals of the button that opens a role screen: a customer without a state
// registration, and an employee role for a party who is already a contract worker. Neither queues
// a role screen, so an opened one would be unexpected.
TEST_F(Entidade, DespachanteRecusaSemInscricaoEstadualEPapelIncompativel) {
  Exec("UPDATE ZELOR_VEN.ENTIDADE SET RG_INSCRICAO = NULL WHERE ID_ENTIDADE = 1");
  Exec("COMMIT");
  {
    // The block ends the first session and its reference before the second editor replaces this
    // one.
    TF_Entidade2_Detalhe& e = Editor(1, false);
    ui::testing::Session s;
    s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
      s.ExpectBox("Atenção", "Inscrição Estadual não informado!", MB_ICONWARNING);
      Click(f.rbCliente);
      Click(f.bbEditTipoEntidade);
      Click(f.B_Sair);
    });
    e.ShowModal();
    s.Verify();
  }
  // A contract worker not dismissed cannot become an employee.
  Exec("UPDATE ZELOR_VEN.ENTIDADE SET RG_INSCRICAO = '123' WHERE ID_ENTIDADE = 1");
  // Type 'TR' with situation 'A' is an active contract worker, and role 10 links the party to it.
  // Both are set because the role screens work with the link and the employee row together.
  Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, TIPO, SITUACAO) VALUES (7, 1, 'X', 'TR', 'A')");
  Relaciona(1, 10);
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    s.ExpectMessage(mtInformation, "A Entidade 1 já está cadastrada como \"Terceiro\"!", Buttons({mbOK}));
    Click(f.rbFuncionario);
    Click(f.bbEditTipoEntidade);
    Click(f.B_Sair);
  });
  e.ShowModal();
  s.Verify();
  // 'PR' marks an employee of the company's own; none may have been created by the refused click.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_RH.FUNCIONARIO WHERE TIPO = 'PR'"), 0);
}

// Deleting a role removes the supplier row and the relationship row. The foreign key added here
// blocks the relationship delete, and the test checks that the supplier row is not lost with the
// link still in place.
TEST_F(Entidade, ExclusaoDePapelQueFalhaNoMeioDeixaAsDuasLinhas) {
  Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (1, 1, 'F')");
  Relaciona(1, 3);
  // Something else still refers to the relationship row, so its delete fails.
  Exec(R"(
CREATE TABLE ZELOR_VEN.TESTE_REFERENCIA (ID NUMBER(10) REFERENCES ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE));
INSERT INTO ZELOR_VEN.TESTE_REFERENCIA (ID) SELECT ID_RELACIONAMENTO_ENTIDADE FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE;
COMMIT;
)");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    Click(f.rbFornecedor);
    // A failing ASSERT inside a handler returns from the lambda alone; the test body goes on after
    // ShowModal.
    ASSERT_TRUE(f.bbDelTipoEntidade->Enabled());
    s.ExpectBox("Mensagem", "Deseja excluir os dados de fornecedor?", MB_YESNO | MB_ICONQUESTION).Answer(IDYES);
    // ORA-02292 is Oracle's code for a child record that still points at the row being deleted.
    s.ExpectErrorBox("").TextMatches([](const std::string& t) { return t.find("ORA-02292") != std::string::npos; });
    Click(f.bbDelTipoEntidade);
    // Counted before the form is left, so the rows were restored by the failed delete itself and
    // not by closing the editor.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_MAT.FORNECEDOR"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE"), 1);
    Click(f.B_Sair);
  });
  e.ShowModal();
  s.Verify();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_MAT.FORNECEDOR"), 1);
}

// The party is both customer and supplier. The customer role keeps its right throughout while the
// supplier's is switched, so a single role without the right must be enough to lock the tax
// number.
TEST_F(Entidade, DireitoDeAlterarCpfCnpjExigeTodosOsPapeis) {
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, SEQUENCIAL_SITUACAO_CLIENTE, "
       "ESPECIE_PAGAMENTO, TIPO_TROCA, ORIGEM) VALUES (1, 1, 'C', 1, 1, 1, 'C')");
  Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (1, 1, 'F')");
  Relaciona(1, 1);
  Relaciona(1, 3);
  // With 0 the supplier lacks the right and the field is read-only; with 1 both roles have it and
  // the field opens.
  for (auto [fornecedor, somenteLeitura] : {std::pair{0, true}, std::pair{1, false}}) {
    Exec("UPDATE ZELOR_VEN.ITEM_SETUP_ENTIDADE SET ALTERA_CPF_CNPJ = " + std::to_string(fornecedor) +
         " WHERE ID_TIPO_ENTIDADE = 103");
    Exec("COMMIT");
    TF_Entidade2_Detalhe& e = Editor(1, false);
    ui::testing::Session s;
    s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
      EXPECT_EQ(f.dbeCPF_CNPJ->ReadOnly(), somenteLeitura) << fornecedor;
      Click(f.B_Sair);
    });
    e.ShowModal();
    s.Verify();
  }
}

// Inactivating a party asks for a login, and the right belongs to whoever logs in there, not to
// the connected user. Three attempts go through the same form: wrong password, user without the
// right, user with it.
TEST_F(Entidade, InativacaoPedeLoginComDireito) {
  // The users are created in the database itself because the confirmation dialog checks the
  // password against it.
  db_.database->CreateUser("GERENTE", "senha1");
  db_.database->CreateUser("SEMDIREITO", "senha2");
  // Both employees hang on party 50 and differ in PERMITE_BLOQUEAR_ENTIDADE alone, so the outcome
  // depends on that flag.
  Exec(R"(
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (50, 50, 'Gerente', '50');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, PERMITE_BLOQUEAR_ENTIDADE) VALUES (50, 50, 'Gerente', 'GERENTE', 1);
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, PERMITE_BLOQUEAR_ENTIDADE) VALUES (51, 50, 'Sem', 'SEMDIREITO', 0);
COMMIT;
)");
  // Queues the answer to the next login dialog; call it before the click that opens it. With certa
  // false it expects the mismatch message and then cancels, since a wrong password leaves the
  // dialog open.
  auto login = [&](ui::testing::Session& s, const char* usuario, const char* senha, bool certa = true) {
    // The arguments are captured by value because the handler runs after this lambda has returned.
    // The session is captured by reference and outlives the handler.
    s.ExpectModal<TF_Login_Confirmacao>([=, &s](TF_Login_Confirmacao& d) {
      if (!certa) s.ExpectMessage(mtError, "Senha e usuário não combinam !", Buttons({mbOK}));
      ui::testing::EnterText(d.Usuario, usuario);
      ui::testing::EnterText(d.Senha, senha);
      Click(d.B_OK);
      if (!certa) Click(d.B_Cancela);
    });
  };
  TF_Entidade2_Detalhe& e = Editor(1, false);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    login(s, "GERENTE", "errada", false);
    Click(f.B_Bloquear);
    // The caption names the next possible action, so "&Inativar" means the party is still active.
    EXPECT_EQ(f.B_Bloquear->Caption(), "&Inativar");
    login(s, "SEMDIREITO", "senha2");
    s.ExpectMessage(mtError, "Atenção! Usuário sem permissão para Inativar Entidade! Verifique! ", Buttons({mbOK}));
    Click(f.B_Bloquear);
    // The login was accepted but the right was missing, so the row must not have changed.
    EXPECT_EQ(Conta("SELECT ATIVA FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = 1"), 1);
    login(s, "GERENTE", "senha1");
    s.ExpectMessage(mtInformation, "Entidade Inativada com Sucesso!", Buttons({mbOK}));
    Click(f.B_Bloquear);
    EXPECT_EQ(f.B_Bloquear->Caption(), "&Ativar");
    EXPECT_TRUE(f.pnInativada->Visible());
    // Accepts either way of locking the name field: disabled or read-only.
    EXPECT_FALSE(f.dbeNome->Enabled() && !f.dbeNome->ReadOnly());
    // The connected user is recorded, not the one who confirmed.
    EXPECT_EQ(db_.session->Scalar("SELECT ATIVA || USUARIO_BLOQUEIO_DESBLOQUEIO FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = 1").text,
              "0" + db_.session->Scalar("SELECT USER FROM DUAL").text);
    // The inactivation is still pending when the form is left, hence the save question; No gives
    // it up.
    s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
    Click(f.B_Sair);
  });
  e.ShowModal();
  s.Verify();
}

// Checks the phone rules on one editor that stays open across the cases. 6733221 has seven digits,
// one short of the minimum; 99999999 is long enough but is refused as a mobile number; 11111112 is
// accepted as a phone.
TEST_F(Entidade, TelefonesEFaturamento) {
  TF_Entidade2_Detalhe& e = Editor(1, false);
  e.qryEntidade->Edit();
  struct Caso {
    const char* campo;
    const char* numero;
    // Null marks a number that must be accepted.
    const char* mensagem;
  };
  const Caso casos[] = {
      {"FONE", "6733221", "Campo Telefone, obrigatório ter no mínimo 8 dígitos!"},
      {"FAX", "6733221", "Campo FAX, obrigatório ter no mínimo 8 dígitos!"},
      {"CELULAR", "99999999", "Número de Celular Inválido!"},
      {"FONE", "11111112", nullptr},
  };
  for (const Caso& c : casos) {
    // The fields are emptied each time, or the bad number of the previous case would be reported
    // in place of the one under test.
    e.qryEntidade->FieldByName("FONE").Clear();
    e.qryEntidade->FieldByName("FAX").Clear();
    e.qryEntidade->FieldByName("CELULAR").Clear();
    e.qryEntidade->FieldByName(c.campo).SetAsString(c.numero);
    ui::testing::Session s;
    if (c.mensagem) {
      s.ExpectMessage(mtWarning, c.mensagem, Buttons({mbOK}));
      EXPECT_THROW(e.qryEntidade->Post(), EAbort) << c.numero;
      s.Verify();
    } else {
      e.qryEntidade->Post();
      // A successful Post returns the dataset to browse, so it is put back in edit for the next
      // round; a refused Post leaves it there already.
      e.qryEntidade->Edit();
    }
  }
}

// Walks the list through rights, role filters, searches, sorting and a refused delete, in that
// order and on one open form. Each step starts from the filter state left by the step before, so
// moving one changes the expected ids.
TEST_F(Entidade, ListaPesquisaComValorLigadoOrdenaEFiltraPorPapel) {
  // The doubled quote is SQL escaping; the stored name is "Mercado O'Neil".
  Parte(2, "Mercado O''Neil", "45723174000110");
  Parte(3, "ACOUGUE CENTRAL", "04252011000110");
  Relaciona(1, 1);
  Relaciona(2, 3);
  // The rights given are LOAD and DELETE, so the new button must be off and the delete button on.
  // The form name is in lower case here and in upper case in a later test, and the rights apply in
  // both.
  Exec(R"(
INSERT INTO ZELOR.MENU (ID_MENU, FORM) VALUES (1, 'f_entidade2');
INSERT INTO ZELOR.SECURITY (ID_SECURITY, ID_MENU, USERNAME, ACTION) VALUES (1, 1, USER, 'LOAD,DELETE');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, SEQUENCIAL_SITUACAO_CLIENTE, ESPECIE_PAGAMENTO, TIPO_TROCA) VALUES (1, 1, 'C', 1, 1, 1);
UPDATE ZELOR_VEN.TIPO_ENTIDADE SET ATIVADO = 1;
COMMIT;
)");
  std::unique_ptr<TF_Entidade2> lista(ui::Create<TF_Entidade2>(nullptr, &F_Entidade2));
  lista->Show();
  // Returns the ids in display order, each followed by a blank. It leaves the cursor at the end of
  // the list, so a test must locate a row before acting on the current one.
  auto ids = [&] {
    std::string r;
    for (lista->qryEntidades->First(); !lista->qryEntidades->Eof(); lista->qryEntidades->Next())
      r += lista->qryEntidades->FieldByName("ID_ENTIDADE").AsString() + " ";
    return r;
  };
  EXPECT_EQ(ids(), "1 2 3 ");
  EXPECT_FALSE(lista->B_Novo->Enabled());
  EXPECT_TRUE(lista->B_Exclui->Enabled());
  // Only suppliers: party 3 has no role at all, so it stays listed.
  ui::testing::Check(lista->CheckBox3, true);
  // The box for every role and the individual role boxes exclude each other: ticking one role
  // clears it, and clearing the last role ticks it again.
  EXPECT_FALSE(lista->ckTodas->Checked());
  EXPECT_EQ(ids(), "2 3 ");
  ui::testing::Check(lista->CheckBox3, false);
  EXPECT_TRUE(lista->ckTodas->Checked());
  // A quote in the search text is a value, never SQL.
  // The column is compared as stored: the upper-cased text misses a mixed-case name.
  ui::testing::EnterText(lista->Word_Search, "o'neil");
  Click(lista->B_Pesquisa);
  EXPECT_EQ(ids(), "");
  // This mode searches with the text as typed, so "O'Neil" matches the stored mixed case inside
  // "Mercado O'Neil".
  lista->RadioIdentico->SetChecked(true);
  ui::testing::EnterText(lista->Word_Search, "O'Neil");
  Click(lista->B_Pesquisa);
  EXPECT_EQ(ids(), "2 ");
  lista->ComboBox2->SetItemIndex(1);
  lista->RadioMaiuscula->SetChecked(true);
  // The upper-case mode turns "acou" into "ACOU", which matches "ACOUGUE CENTRAL" because that
  // name is stored in capitals.
  ui::testing::EnterText(lista->Word_Search, "acou");
  Click(lista->B_Pesquisa);
  EXPECT_EQ(ids(), "3 ");
  // A role box keeps the search condition.
  ui::testing::Check(lista->CheckBox2, true);
  // Party 3 has no role, so it passes this filter as it passed the supplier one.
  EXPECT_EQ(ids(), "3 ");
  ui::testing::Check(lista->CheckBox2, false);
  // An empty search drops the condition and brings the three parties back for the sorting step.
  ui::testing::EnterText(lista->Word_Search, "");
  Click(lista->B_Pesquisa);
  // The title is clicked twice so that the query is rebuilt over an existing sort. 3 1 2 is the
  // order of the names: ACOUGUE, Frigorífico, Mercado.
  ui::testing::ClickTitle(lista->ListaEntidades, 1);
  ui::testing::ClickTitle(lista->ListaEntidades, 1);
  EXPECT_EQ(ids(), "3 1 2 ");
  const std::string sql = lista->qryEntidades->SQL().Text();
  // Equal first and last positions mean that no second ORDER BY was appended. They would also be
  // equal if there were none, which the next check rules out.
  EXPECT_EQ(sql.find("\nORDER BY"), sql.rfind("\nORDER BY"));
  EXPECT_NE(sql.find("\nORDER BY"), std::string::npos);
  // Party 1 is referred to by its customer row.
  ASSERT_TRUE(lista->qryEntidades->Locate("ID_ENTIDADE", Variant(1)));
  ui::testing::Session s;
  s.ExpectBox("Mensagem", "Deseja excluir a entidade \"Frigorífico Sul Ltda\" (código 1)?", MB_YESNO | MB_ICONQUESTION)
      .Answer(IDYES);
  s.ExpectBox("Mensagem",
              "A entidade \"Frigorífico Sul Ltda\" não pode ser excluída porque está relacionada a outras informações no "
              "sistema.",
              MB_ICONERROR);
  // The user confirms, the database refuses because of the customer row, and the list turns that
  // into a readable message in place of the raw error.
  Click(lista->B_Exclui);
  s.Verify();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = 1"), 1);
}

// Cancels one pre-registration and turns another into a party, as a user without the right to
// approve those of others. That user sees rows 1 and 3, both created under the same name, and not
// row 2.
TEST_F(Entidade, PreCadastroCanceladoComMotivoDeDezCaracteresEUmEfetivado) {
  Exec(R"(
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (60, 60, 'Eu', '60');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, PERMITE_EFETIVAR_PRE_CAD_ENTID) VALUES (60, 60, 'Eu', USER, 0);
INSERT INTO ZELOR_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, RAZAO_SOCIAL, TIPO_ENTIDADE, CPF_CNPJ, CEP, ENDERECO, ENDERECO_NUMERO, ENDERECO_BAIRRO, CIDADE, UF, SITUACAO, USUARIO_CRIACAO, SEQUENCIAL_REGIAO_VENDA) VALUES (1, 'Casa de Carnes', 'J', '45723174000110', '79000-000', 'Rua A', '1', 'Centro', 'Campo Grande', 'MS', 'P', USER, NULL);
INSERT INTO ZELOR_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, RAZAO_SOCIAL, SITUACAO, USUARIO_CRIACAO) VALUES (2, 'Outro Usuário', 'P', 'OUTRO');
INSERT INTO ZELOR_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, RAZAO_SOCIAL, SITUACAO, USUARIO_CRIACAO) VALUES (3, 'Cancelar', 'P', USER);
COMMIT;
)");
  std::unique_ptr<TF_ConsultaPreCadastroEntidade> tela(ui::Create<TF_ConsultaPreCadastroEntidade>(nullptr));
  tela->Show();
  Click(tela->B_Localiza);
  EXPECT_EQ(tela->MainTable->RecordCount(), 2) << "another user's pre-registration stays hidden";
  // Cancel and approve work on the current row, so the row is chosen first.
  ASSERT_TRUE(tela->MainTable->Locate("ID_ENTIDADE_PRE_CADASTRO", Variant(3)));
  ui::testing::Session s;
  s.ExpectModal<TF_PreCadastroEntidadeMotivoCancelamento>([&](TF_PreCadastroEntidadeMotivoCancelamento& d) {
    s.ExpectMessage(mtError,
                    "ATENÇÃO! O Motivo de Cancelamento deve conter no mínimo 10 (dez) caracteres. Por favor verifique.",
                    Buttons({mbOK}));
    // The reason is measured without its outer blanks: 13 characters are typed here but
    // "DUPLICADO" has 9, so it is refused. "DUPLICADOS" has exactly 10 and passes.
    d.mmMotivoCancelamento->SetText("  DUPLICADO  ");
    Click(d.B_Confirmar);
    // The refused reason leaves the dialog open, so the second attempt is made in the same
    // handler.
    s.ExpectMessage(mtConfirmation, "Deseja Confirmar o cancelamento do Pré Cadastro de Cliente?",
                    Buttons({mbOK, mbCancel}))
        .Answer(mrOk);
    d.mmMotivoCancelamento->SetText(" DUPLICADOS ");
    Click(d.B_Confirmar);
  });
  Click(tela->B_Cancelar);
  s.Verify();
  // Expects situation C followed by the reason. TRIM in the query means the check holds whether or
  // not the blanks were stored.
  EXPECT_EQ(db_.session->Scalar("SELECT SITUACAO || TRIM(MOTIVO_CANCELAMENTO) FROM ZELOR_VEN.ENTIDADE_PRE_CADASTRO "
                                "WHERE ID_ENTIDADE_PRE_CADASTRO = 3").text,
            "CDUPLICADOS");
  ASSERT_TRUE(tela->MainTable->Locate("ID_ENTIDADE_PRE_CADASTRO", Variant(1)));
  ui::testing::Session s2;
  s2.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    // The editor opens already filled from the pre-registration and with the customer role ticked,
    // without the test choosing a role.
    EXPECT_EQ(f.qryEntidade->FieldByName("NOME").AsString(), "Casa de Carnes");
    EXPECT_TRUE(f.cbCliente->Checked());
    Click(f.B_Sair);
  });
  Click(tela->B_Efetivar);
  s2.Verify();
  // The pre-registration now points at the party it became.
  EXPECT_FALSE(db_.session->Scalar("SELECT ID_ENTIDADE FROM ZELOR_VEN.ENTIDADE_PRE_CADASTRO WHERE "
                                   "ID_ENTIDADE_PRE_CADASTRO = 1").IsNull());
  // Row 3 is cancelled and row 1 has become a party, so the pending list, searched again by the
  // screen, is empty.
  EXPECT_EQ(tela->MainTable->RecordCount(), 0);
}

// Crosses invalid documents with the setting that tolerates temporary ones. With the setting on,
// the warning still appears but the save goes through and the party is marked as temporary.
TEST_F(Entidade, DocumentoInvalidoOuRepetidoERegraDoTemporario) {
  struct Caso {
    const char* tipo;
    const char* documento;
    int temporarios;  // UTILIZA_CONTROLE_CNPJ_TEMP
    TMsgDlgType aviso;
    const char* mensagem;
    // False means Post must abort after the message. The flag in temporario is compared in either
    // case.
    bool aceito;
    int temporario;  // DOCUMENTO_TEMPORARIO afterwards
  };
  // The same CPF ending in 6 is refused with the setting at 0 and accepted as temporary at 1, and
  // the CNPJ ending in 2 behaves alike. The repeated-digit CPF is refused but still leaves the
  // flag at 1. In the last case the document is valid, so mtCustom merely fills the field and is
  // not used.
  const Caso casos[] = {
      {"F", "11111111111", 0, mtError, "CPF inválido !", false, 1},
      {"F", "52998224726", 0, mtError, "CPF inválido !", false, 0},
      {"F", "52998224726", 1, mtError, "CPF inválido !", true, 1},
      {"J", "11222333000182", 0, mtInformation, "CNPJ inválido! ", false, 0},
      {"J", "11222333000182", 1, mtInformation, "CNPJ inválido! ", true, 1},
      {"J", "11222333000181", 0, mtCustom, nullptr, true, 0},
  };
  for (const Caso& c : casos) {
    Exec("UPDATE ZELOR.CONFIG_ZELOR SET UTILIZA_CONTROLE_CNPJ_TEMP = " + std::to_string(c.temporarios));
    Exec("COMMIT");
    TF_Entidade2_Detalhe& e = Editor(1, false);
    e.qryEntidade->Edit();
    e.qryEntidade->FieldByName("TIPO_ENTIDADE").SetAsString(c.tipo);
    // Filled so that the RG rule for persons does not hide the document rule.
    e.qryEntidade->FieldByName("NUMERO_RG").SetAsString("123456");
    e.qryEntidade->FieldByName("CPF_CNPJ").SetAsString(c.documento);
    ui::testing::Session s;
    if (c.mensagem) s.ExpectMessage(c.aviso, c.mensagem, Buttons({mbOK}));
    if (c.aceito)
      e.qryEntidade->Post();
    else
      EXPECT_THROW(e.qryEntidade->Post(), EAbort) << c.documento;
    s.Verify();
    EXPECT_EQ(e.qryEntidade->FieldByName("DOCUMENTO_TEMPORARIO").AsInteger(), c.temporario) << c.documento;
    if (c.temporario == 1) {
      // A temporary document passes every later check of the party.
      if (e.qryEntidade->State() == dsBrowse) e.qryEntidade->Edit();
      e.qryEntidade->Post();
    }
    // Drops the changed document so that each case starts from the committed party.
    base_->Rollback();
  }
}

// A tax number that belongs to another party is caught twice: on leaving the field, with a message
// that depends on whether that party is active, and again by the save button, which names the
// party.
TEST_F(Entidade, SaidaDoDocumentoRecusaOJaCadastrado) {
  Parte(2, "Inativa", "45723174000110");
  Parte(3, "Ativa", "04252011000110");
  Exec("UPDATE ZELOR_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 2");
  Exec("COMMIT");
  for (auto [documento, mensagem] :
       {std::pair{"45723174000110", "Este CNPJ/CPF já está cadastrado e a Entidade encontra-se Inativa, por favor verifique! "},
        std::pair{"04252011000110", "Este Documento já existe! "}}) {
    TF_Entidade2_Detalhe& e = Editor(1, false);
    e.qryEntidade->Edit();
    e.qryEntidade->FieldByName("CPF_CNPJ").SetAsString(documento);
    ui::testing::Session s;
    s.ExpectMessage(mtError, mensagem, Buttons({mbOK}));
    // The exit handler is called directly, so its EAbort reaches the test.
    EXPECT_THROW(e.dbeCPF_CNPJExit(&e), EAbort);
    s.Verify();
    // The save button's own check names the other party.
    s.ExpectBox("Mensagem", std::string("A entidade \"") + (documento[0] == '4' ? "Inativa\" (código 2)" : "Ativa\" (código 3)") +
                                " já possui o CPF/CNPJ \"" + documento + "\".",
                MB_ICONWARNING);
    // Unlike the field exit, the save handler shows its box and returns without an exception; the
    // dataset stays in edit.
    e.B_GravaClick(e.B_Grava);
    s.Verify();
    EXPECT_EQ(e.qryEntidade->State(), dsEdit);
    base_->Rollback();
  }
}

// The web service for postal codes is off in SetUp, so the lookup goes to the local CEP table,
// which holds 79000-000 alone. An unknown code brings two warnings and leaves the street
// untouched.
TEST_F(Entidade, CepLocalAvisaOsNaoCadastradosEPreencheCidade) {
  TF_Entidade2_Detalhe& e = Editor(1, false);
  e.qryEntidade->Edit();
  e.qryEntidade->FieldByName("CEP").SetAsString("79999-999");
  e.qryEntidade->FieldByName("CIDADE").SetAsString("Digitada");
  {
    ui::testing::Session s;
    s.ExpectBox("Mensagem", "O CEP 79999-999 não está cadastrado.", MB_ICONWARNING);
    s.ExpectMessage(mtWarning, "CEP Inválido!!", Buttons({mbOK}));
    e.dbeCEPExit(&e);
    s.Verify();
  }
  EXPECT_EQ(e.qryEntidade->FieldByName("ENDERECO").AsString(), "Rua das Flores");
  // Saving refuses a postal code the registry does not hold.
  {
    ui::testing::Session s;
    s.ExpectMessage(mtWarning, "CEP não encontrado!", Buttons({mbOK}));
    // The refusal comes back as false, not as an exception, unlike the checks made in Post.
    EXPECT_FALSE(e.GravaEntidade());
    s.Verify();
  }
  e.qryEntidade->FieldByName("CEP").SetAsString("79000-000");
  // The registry has "Rua das Flores" for this code. A street already typed is kept, while the
  // city "Digitada" is overwritten with the registered one.
  e.qryEntidade->FieldByName("ENDERECO").SetAsString("Rua Digitada");
  e.dbeCEPExit(&e);
  EXPECT_EQ(e.qryEntidade->FieldByName("ENDERECO").AsString(), "Rua Digitada");
  EXPECT_EQ(e.qryEntidade->FieldByName("CIDADE").AsString(), "Campo Grande");
  EXPECT_EQ(e.qryEntidade->FieldByName("UF").AsString(), "MS");
}

// A customer registered after the date in the settings must have a billing e-mail before the
// editor may close. Older customers are exempt.
TEST_F(Entidade, EmailDeFaturamentoDoClienteNovo) {
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, SEQUENCIAL_SITUACAO_CLIENTE, "
       "ESPECIE_PAGAMENTO, TIPO_TROCA, ORIGEM) VALUES (1, 1, 'C', 1, 1, 1, 'C')");
  Relaciona(1, 1);
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET ENTIDADE_INICIO_VALIDA_EMAIL = TRUNC(SYSDATE) - 1");
  Exec("COMMIT");
  // The rule starts yesterday. A party registered five days ago falls before it and closes freely;
  // one registered today falls after it and is held back.
  for (auto [dias, exige] : {std::pair{-5, false}, std::pair{0, true}}) {
    Exec("UPDATE ZELOR_VEN.ENTIDADE SET DATA_CADASTRO = TRUNC(SYSDATE) + " + std::to_string(dias));
    Exec("COMMIT");
    TF_Entidade2_Detalhe& e = Editor(1, false);
    ui::testing::Session s;
    s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
      if (exige) {
        s.ExpectMessage(mtError,
                        "É necessário informar ao menos um Email do tipo Faturamento na Aba Email para esta Entidade!",
                        Buttons({mbOK}));
        Click(f.B_Sair);
        // Confirms that the refused exit kept the form open, so the e-mail can be added in the
        // same run.
        EXPECT_FALSE(f.ModalRunEnded());
        ui::testing::ChooseTab(f.PageControl1, f.tsEmail);
        Click(f.btnAdicionaEmail);
        // Two addresses in a billing e-mail are refused; one goes.
        f.Q_Email->FieldByName("EMAIL").SetAsString("a@frigo.example; b@frigo.example");
        s.ExpectMessage(mtError, "Atenção!\r\nSomente é possível adicionar um email por vez. Por favor, verifique!",
                        Buttons({mbOK}));
        EXPECT_THROW(f.Q_Email->Post(), EAbort);
        // The refused Post leaves the row in insert, so the address is simply replaced. The exit
        // that follows posts it.
        f.Q_Email->FieldByName("EMAIL").SetAsString("nfe@frigo.example");
      }
      Click(f.B_Sair);
    });
    e.ShowModal();
    s.Verify();
  }
  // The test never picks a type, so 'FA' shows what the add button gives a new e-mail row.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_VEN.ENTIDADE_EMAIL WHERE TIPO_MAIL = 'FA' AND EMAIL = 'nfe@frigo.example'"), 1);
}

// Party 2 is already a customer at the postal code, street and number of party 1. With address
// validation on, making party 1 a customer first shows a notice, and cancelling it must undo the
// choice of role.
TEST_F(Entidade, MesmoEnderecoCanceladoNaoAbreOCliente) {
  Parte(2, "Vizinho", "45723174000110");
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CEP, ENDERECO, NUMERO, "
       "SEQUENCIAL_SITUACAO_CLIENTE, ESPECIE_PAGAMENTO, TIPO_TROCA) VALUES (2, 2, 'Vizinho', '79000-000', "
       "'Rua das Flores', '10', 1, 1, 1)");
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET VALIDAR_ENDERECO_CLIENTE = 1");
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    // The notice form is matched by its class name and its button found by component name, so
    // renaming either one breaks this test at run time rather than at compile time.
    s.ExpectModal("TF_Entidade2_Cliente_EnderecoR", [&](TCustomForm& aviso) {
      Click(dynamic_cast<TControl*>(aviso.FindComponent("B_Cancelar")));
    });
    Click(f.rbCliente);
    Click(f.bbEditTipoEntidade);
    // Both the selection and the role tick are cleared, so the editor does not claim a customer
    // row that was not created.
    EXPECT_FALSE(f.rbCliente->Checked());
    EXPECT_FALSE(f.cbCliente->Checked());
    Click(f.B_Sair);
  });
  e.ShowModal();
  s.Verify();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE ID_ENTIDADE = 1"), 0);
}

// Deletes a supplier role by calling the handler on an editor that is not shown modally, so no
// closing step can commit or undo the result.
TEST_F(Entidade, ExclusaoDePapelFicaPendenteAteOCommit) {
  Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (1, 1, 'F')");
  Relaciona(1, 3);
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  e.rbFornecedor->SetChecked(true);
  ui::testing::Session s;
  s.ExpectBox("Mensagem", "Deseja excluir os dados de fornecedor?", MB_YESNO | MB_ICONQUESTION).Answer(IDYES);
  e.bbDelTipoEntidadeClick(&e);
  s.Verify();
  EXPECT_FALSE(e.cbFornecedor->Checked());
  // The other session still counts the supplier, which shows the delete is not committed; the
  // rollback then restores the link.
  EXPECT_EQ(db_.Connect()->Scalar("SELECT COUNT(*) FROM ZELOR_MAT.FORNECEDOR").integer, 1);
  base_->Rollback();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE"), 1);
}

// The editor maps its roles to type ids by code. If one of the expected codes is absent the
// mapping is dropped: the supplier id falls from 103 to 0 although its own row is still there, and
// the contract worker alone keeps 110.
TEST_F(Entidade, PartePapeisSemCodigoSoConheceOTerceiro) {
  TF_Entidade2_Detalhe& e = Editor(1, false);
  EXPECT_EQ(e.IdPapel(TF_Entidade2_Detalhe::pFornecedor), 103);
  // The setup item holds the id of the type, so it is removed before the type itself.
  Exec("DELETE FROM ZELOR_VEN.ITEM_SETUP_ENTIDADE WHERE ID_TIPO_ENTIDADE = 106");
  Exec("DELETE FROM ZELOR_VEN.TIPO_ENTIDADE WHERE CODIGO_TIPO_ENTIDADE = 6");
  Exec("COMMIT");
  // Creates a second editor so that the types are read again. The first one is destroyed here, so
  // e must not be used from this point on.
  TF_Entidade2_Detalhe& f = Editor(1, false);
  EXPECT_EQ(f.IdPapel(TF_Entidade2_Detalhe::pFornecedor), 0);
  EXPECT_EQ(f.IdPapel(TF_Entidade2_Detalhe::pTerceiro), 110);
}

// For an inactive party the role buttons are limited to the roles it already has. Its supplier
// role can still be opened but not deleted.
TEST_F(Entidade, EntidadeInativaSoEscolheOsPapeisQueTem) {
  Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (1, 1, 'F')");
  Relaciona(1, 3);
  Exec("UPDATE ZELOR_VEN.ENTIDADE SET ATIVA = 0");
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  for (int p = 0; p < TF_Entidade2_Detalhe::QtdePapeis; ++p) {
    const auto papel = static_cast<TF_Entidade2_Detalhe::TPapel>(p);
    EXPECT_EQ(e.RadioPapel(papel)->Enabled(), papel == TF_Entidade2_Detalhe::pFornecedor) << p;
  }
  e.rbFornecedor->SetChecked(true);
  EXPECT_FALSE(e.bbDelTipoEntidade->Enabled());
  EXPECT_TRUE(e.bbEditTipoEntidade->Enabled());
}

// A rancher row has its own copy of the tax number. It follows the party as long as both were
// equal before the edit: 11222333000181 becomes 45723174000110. The value '99' differs from the
// party's and is kept.
TEST_F(Entidade, DocumentoDoPecuaristaAcompanhaODaEntidade) {
  Exec("INSERT INTO ZELOR_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE, CPF_CNPJ) VALUES (1, 1, '11222333000181')");
  Relaciona(1, 5);
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  ASSERT_TRUE(e.cbPecuarista->Checked());
  e.qryEntidade->Edit();
  e.qryEntidade->FieldByName("CPF_CNPJ").SetAsString("45723174000110");
  e.qryEntidade->Post();
  EXPECT_EQ(db_.session->Scalar("SELECT CPF_CNPJ FROM ZELOR_PEC.PECUARISTA").text, "45723174000110");
  // Restores the party and the rancher row to the same old number before the second half sets them
  // apart.
  base_->Rollback();
  // A rancher row whose document differs from the party's keeps it.
  Exec("UPDATE ZELOR_PEC.PECUARISTA SET CPF_CNPJ = '99'");
  Exec("COMMIT");
  TF_Entidade2_Detalhe& f = Editor(1, false);
  f.qryEntidade->Edit();
  f.qryEntidade->FieldByName("CPF_CNPJ").SetAsString("45723174000110");
  f.qryEntidade->Post();
  EXPECT_EQ(db_.session->Scalar("SELECT CPF_CNPJ FROM ZELOR_PEC.PECUARISTA").text, "99");
}

// The right is looked up at each call: after the UPDATE the same editor answers true without being
// reopened, and without a commit, since both share one session.
TEST_F(Entidade, PermissaoDeManutencaoDeAgentes) {
  Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, PERMITE_INCLUIR_AGENTE) "
       "VALUES (9, 1, 'Eu', USER, 0)");
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  {
    ui::testing::Session s;
    s.ExpectBox("Atenção",
                "Usuário sem Permissão para efetuar manutenção dos Agentes de Vendas! Verificar com o Administrador do "
                "Sistema as permissões no cadastro de Funcionário!",
                MB_ICONWARNING);
    EXPECT_FALSE(e.Verifica_Permissao_Manutencao_Agente());
    s.Verify();
  }
  Exec("UPDATE ZELOR_RH.FUNCIONARIO SET PERMITE_INCLUIR_AGENTE = 1");
  EXPECT_TRUE(e.Verifica_Permissao_Manutencao_Agente());
}

// The history screen starts on the server's current day with the tables it knows. Of the four log
// rows, the one dated three days back falls out by date and the one of ZELOR_FIN.OUTRA by table,
// which leaves two.
TEST_F(Entidade, HistoricoDeAlteracoesPorDiaETabela) {
  Exec(R"(
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, SEQUENCIAL_SITUACAO_CLIENTE, ESPECIE_PAGAMENTO, TIPO_TROCA) VALUES (7, 1, 'C', 1, 1, 1);
INSERT INTO ZELOR.PARAMETRO_LOG (DATA_ALTERACAO, USUARIO, NOME_TABELA, CHAVE_TABELA, NOME_CAMPO, VALOR_ANTERIOR, VALOR_ATUAL) VALUES (SYSDATE, 'U', 'ZELOR_FIN.CLIENTE', '7', 'LIMITE', '1', '2');
INSERT INTO ZELOR.PARAMETRO_LOG (DATA_ALTERACAO, USUARIO, NOME_TABELA, CHAVE_TABELA, NOME_CAMPO, VALOR_ANTERIOR, VALOR_ATUAL) VALUES (SYSDATE, 'U', 'ZELOR_VEN.ENTIDADE', '7', 'FONE', '1', '2');
INSERT INTO ZELOR.PARAMETRO_LOG (DATA_ALTERACAO, USUARIO, NOME_TABELA, CHAVE_TABELA, NOME_CAMPO, VALOR_ANTERIOR, VALOR_ATUAL) VALUES (SYSDATE - 3, 'U', 'ZELOR_FIN.CLIENTE', '7', 'UF', 'SP', 'MS');
INSERT INTO ZELOR.PARAMETRO_LOG (DATA_ALTERACAO, USUARIO, NOME_TABELA, CHAVE_TABELA, NOME_CAMPO, VALOR_ANTERIOR, VALOR_ATUAL) VALUES (SYSDATE, 'U', 'ZELOR_FIN.OUTRA', '7', 'X', '1', '2');
COMMIT;
)");
  // Called for its side effects, with the returned editor ignored; the history form used next is
  // reached through its global pointer.
  Editor(1, false);
  TF_Historico_Entidade& h = *F_Historico_Entidade;
  h.b_executaClick(&h);
  EXPECT_EQ(h.Q_Historico->RecordCount(), 2) << "the day of the server, listed tables only";
  // The log key is customer code 7, and that customer belongs to party 1. The screen shows the
  // party's code, not the key.
  EXPECT_EQ(h.Q_Historico->FieldByName("CODIGO_ENTIDADE").AsInteger(), 1);
  h.cboTabela->SetItemIndex(h.cboTabela->Items()->IndexOf("ZELOR_VEN.ENTIDADE"));
  h.b_executaClick(&h);
  EXPECT_EQ(h.Q_Historico->RecordCount(), 1);
  ui::testing::Session s;
  s.ExpectMessage(mtInformation, "A data inicial não pode ser maior que a data final.", Buttons({mbOK}));
  // Puts the start one day after the end, the smallest span that must be refused.
  h.dtAlteracaoInicial->SetDate(h.dtAlteracaoFinal->Date() + 1);
  h.b_executaClick(&h);
  s.Verify();
}

// Opens three screens inside one another, the editor, the postal code list and its detail, so the
// handlers are nested in the same way and each is queued just before the click that opens its
// screen.
TEST_F(Entidade, RegistroDeCepListaComCidadeEGravaNovo) {
  TF_Entidade2_Detalhe& e = Editor(1, false);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(f.btnCadastrarCep->Visible());
    s.ExpectModal<TF_CepCadastro>([&](TF_CepCadastro& c) {
      EXPECT_EQ(c.Q_Cep->RecordCount(), 1);
      // The CEP table stores a city code; the name shown comes from the city table.
      EXPECT_EQ(c.Q_Cep->FieldByName("CIDADE").AsString(), "Campo Grande");
      s.ExpectModal<TF_CepCadastroDetalhe>([&](TF_CepCadastroDetalhe& d) {
        ui::testing::EnterText(d.dbeCep, "79222-000");
        ui::testing::EnterText(d.dbeLogradouro, "Rua Nova");
        ui::testing::EnterText(d.dbeCodigoCidade, "1");
        // Leaves the city code field, which triggers the lookup that fills in the city name.
        ui::testing::Tab();
        EXPECT_EQ(d.edtCidade->Text(), "Campo Grande");
        Click(d.B_Grava);
      });
      Click(c.B_Novo);
      Click(c.B_Sair);
    });
    Click(f.btnCadastrarCep);
    Click(f.B_Sair);
  });
  e.ShowModal();
  s.Verify();
  // Read from another session, so the detail screen must have committed the new code itself.
  EXPECT_EQ(db_.Connect()->Scalar("SELECT LOGRADOURO FROM ZELOR_FIN.CEP WHERE CEP = '79222-000'").text, "Rua Nova");
}

// The vehicle register hands the list a dataset whose current row holds a driver's employee code,
// and the list opens the matching party. An unknown code gives a warning and leaves the dataset
// alone.
TEST_F(Entidade, MotoristaDoCadastroDeVeiculos) {
  Exec(R"(
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, TIPO) VALUES (31, 1, 'Motorista', 'TR');
UPDATE ZELOR_VEN.TIPO_ENTIDADE SET ATIVADO = 1;
COMMIT;
)");
  Relaciona(1, 10);
  Exec("COMMIT");
  std::unique_ptr<TF_Entidade2> lista(ui::Create<TF_Entidade2>(nullptr, &F_Entidade2));
  lista->Show();
  TQuery veiculo;
  veiculo.DatabaseName = "Data_Base";
  // A one-row query with an empty numeric column plays the part of the vehicle dataset. Cached
  // updates keep the edits in memory, so nothing is written back to DUAL.
  veiculo.SQL().SetText("SELECT TO_NUMBER(NULL) CODIGO_FUNCIONARIO FROM DUAL");
  veiculo.CachedUpdates = true;
  veiculo.Open();
  veiculo.Edit();
  veiculo.FieldByName("CODIGO_FUNCIONARIO").SetAsInteger(99);
  ui::testing::Session s;
  s.ExpectMessage(mtWarning, "Motorista não Encontrado no Cadastro de Entidades!", Buttons({mbOK}));
  lista->entidadeTerceiroPeloCadastroVeiculo("EDIT", &veiculo);
  s.Verify();
  EXPECT_EQ(veiculo.FieldByName("CODIGO_FUNCIONARIO").AsInteger(), 99) << "left untouched";
  veiculo.FieldByName("CODIGO_FUNCIONARIO").SetAsInteger(31);
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    // Opened this way, the editor is fixed on the contract worker role: other roles cannot be
    // chosen and this one cannot be deleted.
    EXPECT_TRUE(f.rbTerceiro->Checked());
    EXPECT_FALSE(f.rbCliente->Enabled());
    EXPECT_FALSE(f.bbDelTipoEntidade->Enabled());
    Click(f.B_Sair);
  });
  lista->entidadeTerceiroPeloCadastroVeiculo("EDIT", &veiculo);
  s.Verify();
  EXPECT_EQ(veiculo.FieldByName("CODIGO_FUNCIONARIO").AsInteger(), 31);
}

// Phones in the telemarketing list are posted to the database at once but belong to the editor's
// transaction, so the rollback at the end removes them along with the rest.
TEST_F(Entidade, ListaDeTelefonesGravaNaTransacaoDoEditor) {
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET UTILIZA_TELEMARKETING = 1");
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  TQuery* q = e.Q_Telefones;
  // Reopened by hand with the party id, since the form is not shown and no user action loads the
  // list.
  q->Close();
  q->ParamByName("ID_ENTIDADE").SetAsInteger(1);
  q->Open();
  struct Caso {
    const char* tipo;
    const char* numero;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"Comercial", "3322110", "Campo Telefone, obrigatório ter no mínimo 8 dígitos!"},
      {"Comercial", "99999999", "Número de Telefone Inválido!"},
      {"Desconhecido", "33221100", "Tipo de Telefone inválido!"},
      {"Comercial", "33221100", nullptr},
  };
  for (const Caso& c : casos) {
    // A refused Post leaves the row in insert, so a new row is started on the first round alone
    // and the later cases correct the same one.
    if (q->State() != dsInsert) q->Insert();
    q->FieldByName("DESCRICAO_TIPO").SetAsString(c.tipo);
    q->FieldByName("NUMERO_TELEFONE").SetAsString(c.numero);
    ui::testing::Session s;
    if (c.mensagem) {
      // The dialog kind follows from the text: the message that begins with "Tipo" is an error,
      // the two about the number are warnings.
      s.ExpectMessage(std::string(c.mensagem).find("Tipo") == 0 ? mtError : mtWarning, c.mensagem, Buttons({mbOK}));
      EXPECT_THROW(q->Post(), EAbort) << c.numero;
    } else {
      q->Post();
    }
    s.Verify();
  }
  EXPECT_EQ(db_.Connect()->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.TELEFONE_ENTIDADE").integer, 0) << "not committed yet";
  // The description "Comercial" typed in the list is stored as the short code "CO".
  EXPECT_EQ(db_.session->Scalar("SELECT TIPO_TELEFONE || NUMERO_TELEFONE FROM ZELOR_VEN.TELEFONE_ENTIDADE").text,
            "CO33221100");
  base_->Rollback();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_VEN.TELEFONE_ENTIDADE"), 0);
}

// Here the user may approve pre-registrations, so rows of others are listed. The test then
// searches by agent and finally approves a row that changed behind the screen.
TEST_F(Entidade, PreCadastroPesquisaPeloAgenteEFalhaDeEfetivacao) {
  Exec(R"(
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (60, 60, 'Eu', '60');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, PERMITE_EFETIVAR_PRE_CAD_ENTID) VALUES (60, 60, 'Eu', USER, 1);
INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (44, 'Agente Sul Ltda', 'Sul Vendas');
INSERT INTO ZELOR_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, RAZAO_SOCIAL, SITUACAO, USUARIO_CRIACAO, CODIGO_REPRESENTANTE) VALUES (1, 'Com Agente', 'P', 'OUTRO', 44);
INSERT INTO ZELOR_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, RAZAO_SOCIAL, SITUACAO, USUARIO_CRIACAO) VALUES (2, 'Sem Agente', 'P', 'OUTRO');
COMMIT;
)");
  std::unique_ptr<TF_ConsultaPreCadastroEntidade> tela(ui::Create<TF_ConsultaPreCadastroEntidade>(nullptr));
  tela->Show();
  Click(tela->B_Localiza);
  EXPECT_EQ(tela->MainTable->RecordCount(), 2) << "the user may approve every user's rows";
  tela->cmbCampo->SetItemIndex(tela->cmbCampo->Items()->IndexOf("Agente"));
  // Each text finds row 1 alone. "vendas" matches the trade name "Sul Vendas" whatever the case,
  // "44-" the code with its dash, and "-" a row that has any agent at all, which excludes row 2.
  for (auto [texto, linhas] : {std::pair{"vendas", 1}, std::pair{"44-", 1}, std::pair{"-", 1}}) {
    ui::testing::EnterText(tela->edtConteudo, texto);
    Click(tela->B_Localiza);
    EXPECT_EQ(tela->MainTable->RecordCount(), linhas) << texto;
  }
  // The row is no longer pending when the package runs: the failure is told and the list searched again.
  Exec("UPDATE ZELOR_VEN.ENTIDADE_PRE_CADASTRO SET SITUACAO = 'C' WHERE ID_ENTIDADE_PRE_CADASTRO = 1");
  Exec("COMMIT");
  ui::testing::Session s;
  // The text must begin with the screen's own sentence and contain the reason given by the
  // database, so both parts are checked without fixing what lies between them.
  s.ExpectMessage(mtError, "", Buttons({mbOK})).TextMatches([](const std::string& m) {
    return m.rfind("Falha ao efetivar Pré Cadastro de Cliente.\n", 0) == 0 && m.find("não está pendente") != std::string::npos;
  });
  Click(tela->B_Efetivar);
  s.Verify();
  // The search is run again with "-" still in the box: row 1 is no longer pending and row 2 has no
  // agent, so nothing is left.
  EXPECT_EQ(tela->MainTable->RecordCount(), 0);
}

// The new button saves and commits the current party, then starts the next one in the same form.
// Nothing of the previous party, such as its supplier tick, may carry over.
TEST_F(Entidade, NovoGravaComitaEComecaOutraEntidade) {
  Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (1, 1, 'F')");
  Relaciona(1, 3);
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  e.qryEntidade->Edit();
  e.qryEntidade->FieldByName("FANTASIA").SetAsString("Sul");
  e.B_NovoClick(e.B_Novo);
  EXPECT_EQ(db_.Connect()->Scalar("SELECT FANTASIA FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = 1").text, "Sul");
  EXPECT_EQ(e.qryEntidade->State(), dsInsert);
  EXPECT_EQ(e.situacao, "N");
  // Ids at or above 1000 come from the sequence set up in SetUp, so this is a newly drawn one.
  EXPECT_GE(e.qryEntidade->FieldByName("ID_ENTIDADE").AsInteger(), 1000);
  EXPECT_FALSE(e.cbFornecedor->Checked());
  EXPECT_TRUE(EmTransacao()) << "the next party has its own transaction";
}

// The party is a person, a contract worker and, through the same CPF in PROPRIETARIO, the owner of
// a vehicle. Together these make the date of birth mandatory on save.
TEST_F(Entidade, ProprietarioDeVeiculoTerceiroPrecisaDaDataDeNascimento) {
  // NUMERO_RG is filled so that the RG rule for persons does not refuse the party first.
  Exec(R"(
UPDATE ZELOR_VEN.ENTIDADE SET TIPO_ENTIDADE = 'F', CPF_CNPJ = '52998224725', NUMERO_RG = 123 WHERE ID_ENTIDADE = 1;
INSERT INTO ZELOR_FRO.PROPRIETARIO (CNPJ_CPF) VALUES ('52998224725');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, TIPO) VALUES (40, 1, 'Dono', 'TR');
COMMIT;
)");
  Relaciona(1, 10);
  Exec("COMMIT");
  TF_Entidade2_Detalhe& e = Editor(1, false);
  ASSERT_TRUE(e.cbTerceiro->Checked());
  e.qryEntidade->Edit();
  e.qryEntidade->FieldByName("FANTASIA").SetAsString("Dono");
  ui::testing::Session s;
  s.ExpectMessage(mtError, "É Necessário Informar a Data de Nascimento! ", Buttons({mbOK}));
  EXPECT_THROW(e.qryEntidade->Post(), EAbort);
  s.Verify();
  // The refused Post left the dataset in edit, so adding the date and posting again is enough.
  e.qryEntidade->FieldByName("DATA_NASCIMENTO").SetAsDateTime(32000);
  e.qryEntidade->Post();
}

// Enters a new party through the visible fields and saves it without a role. The row is written,
// but the form stays open and asks for one; after the supplier role is saved it closes.
TEST_F(Entidade, NovaEntidadeGravadaSemPapelNaoFecha) {
  TF_Entidade2_Detalhe& e = Editor(0, true);
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    // Leaving a new company's tax number offers the registry lookup; the user closes it.
    s.ExpectModal<TF_SEFAZ>([](TF_SEFAZ& d) { ui::testing::CloseBox(&d); });
    for (auto [edit, texto] : {std::pair{f.dbeNome, "Nova Parte"}, std::pair{f.dbeCPF_CNPJ, "45723174000110"},
                               std::pair{f.dbeRG_IE, "283115947"}, std::pair{f.dbeEndereco, "Rua das Flores"},
                               std::pair{f.dbeNumero, "7"}, std::pair{f.dbeBairro, "Centro"}})
      ui::testing::EnterText(edit, texto);
    // Typed without the dash and still found as 79000-000; leaving the field runs the lookup that
    // fills in the city.
    ui::testing::EnterText(f.dbeCEP, "79000000");
    ui::testing::Tab();
    EXPECT_EQ(f.qryEntidade->FieldByName("CIDADE").AsString(), "Campo Grande");
    ASSERT_TRUE(f.B_Grava->Enabled());
    s.ExpectMessage(mtInformation, "É necessario relacionar o novo registro a um Tipo de Entidade!", Buttons({mbOK}));
    Click(f.B_Grava);
    EXPECT_FALSE(f.ModalRunEnded());
    // Browse state shows that the party itself was posted, so it is only the closing that was
    // refused.
    EXPECT_EQ(f.qryEntidade->State(), dsBrowse);
    s.ExpectModal<TF_Entidade2_Fornecedor>([&](TF_Entidade2_Fornecedor& r) { Click(r.B_Grava); });
    Click(f.rbFornecedor);
    Click(f.bbEditTipoEntidade);
    Click(f.B_Sair);
  });
  e.ShowModal();
  s.Verify();
  EXPECT_EQ(db_.Connect()->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.ENTIDADE WHERE NOME = 'Nova Parte'").integer, 1);
}

// Edits a party from the list and returns to the same row. The list keeps its old data, so the new
// trade name is in the database but not on the screen. The user also lacks the pre-registration
// right, which hides the button and disables the menu command.
TEST_F(Entidade, ListaAlteraVoltaALinhaSemRelerEPreCadastroPelaPermissao) {
  Parte(2, "Segunda", "45723174000110");
  Exec(R"(
INSERT INTO ZELOR.MENU (ID_MENU, FORM) VALUES (1, 'F_ENTIDADE2');
INSERT INTO ZELOR.SECURITY (ID_SECURITY, ID_MENU, USERNAME, ACTION) VALUES (1, 1, USER, 'ALL');
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, PERMITE_EFETIVAR_PRE_CAD_ENTID) VALUES (9, 1, 'Eu', USER, 0);
COMMIT;
)");
  std::unique_ptr<TF_Entidade2> lista(ui::Create<TF_Entidade2>(nullptr, &F_Entidade2));
  lista->Show();
  EXPECT_TRUE(lista->B_Novo->Enabled());
  EXPECT_FALSE(lista->B_PreCadastro->Visible());
  EXPECT_FALSE(lista->PreCadastros1->Enabled());
  ASSERT_TRUE(lista->qryEntidades->Locate("ID_ENTIDADE", Variant(2)));
  ui::testing::Session s;
  s.ExpectModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
    EXPECT_EQ(f.situacao, "A");
    f.qryEntidade->Edit();
    f.qryEntidade->FieldByName("FANTASIA").SetAsString("Mudou");
    // For a party that is not new, this button saves, commits and closes the form, so no exit
    // click is needed.
    Click(f.B_Grava);
  });
  Click(lista->B_Altera);
  s.Verify();
  EXPECT_EQ(lista->qryEntidades->FieldByName("ID_ENTIDADE").AsInteger(), 2);
  EXPECT_EQ(lista->qryEntidades->FieldByName("FANTASIA").AsString(), "") << "the list is not read again";
  EXPECT_EQ(db_.Connect()->Scalar("SELECT FANTASIA FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = 2").text, "Mudou");
  // Without the pre-registration right neither the command nor the button opens the screen.
  lista->B_PreCadastroClick(lista->B_PreCadastro);
}

}  // namespace
