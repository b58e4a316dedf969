// The party editor's company-registry lookup against the loopback manager.
#include <gtest/gtest.h>

#include <memory>

#include "customer/U_Entidade2_Detalhe.h"
#include "erpdb/Erpdb.h"
#include "framework/U_SEFAZ.h"
#include "framework/tests/DataBase.h"
#include "framework/tests/Servicos.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::ChooseItem;
using ui::testing::Click;

// Each test gets its own service peer, test database and editor. Members are declared in
// dependency order, so C++ destroys them in reverse: what is built on the session or the peer goes
// before them.
class EntidadeSefaz : public ::testing::Test {
 protected:
  EntidadeSefaz() : peer_(framework::testing::DefaultFixture(), {}) {}
  void SetUp() override {
    // The peer has to be running first: its port is written into the parameter row below, so the
    // editor's requests reach this process.
    peer_.Start();
    ambiente_ = std::make_unique<AmbienteServicos>(peer_, 400);
    db_ = erpdb::CreateTestDatabase();
    // base_ works on the session that db_ owns and receives only a raw pointer, so db_ has to
    // outlive it.
    base_ = AdotaDataBase(db_.session.get());
    auto& s = *db_.session;
    s.Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) values (1, 'Matriz', '20.030.040/0001-93', 'MS')");
    s.Exec("insert into ZELOR_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) "
           "values (1, '127.0.0.1', :p, 'G1', 'edoc', 'senha-edoc-teste')",
           {{"p", oracle::Value::Int(peer_.Port())}});
    s.Exec("begin zelor.pkg_zelor.set_empresa(1); end;");
    s.Exec("insert into ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CODIGO_PAIS_EMPRESA, VALIDAR_CNPJ_CPF) values (1, 55, 0)");
    s.Exec("insert into ZELOR_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) values (1, 55, 'Brasil')");
    // Committing the seed rows marks the point a test's closing Rollback returns to; uncommitted,
    // they would be lost with the test's own changes.
    s.Exec("commit");
    // Created last, once the company, service parameters and configuration are in place. A test
    // that changes the configuration afterwards builds a new editor, as CepPeloServico does.
    editor_.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
  }
  // Reverse of the set-up order: the editor goes while its database object still exists, and both
  // go before the session held by db_.
  void TearDown() override {
    editor_.reset();
    base_.reset();
  }
  // The driver may hand back a count as an integer or as a general number, so both kinds are read;
  // the cast drops any fraction, which a COUNT(*) never has.
  int64_t Conta(const std::string& sql) {
    const oracle::Value v = db_.session->Scalar(sql);
    return v.kind == oracle::Value::Kind::Integer ? v.integer : static_cast<int64_t>(v.number);
  }

  framework::testing::ServicePeer peer_;
  std::unique_ptr<AmbienteServicos> ambiente_;
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Entidade2_Detalhe> editor_;
};

TEST_F(EntidadeSefaz, CadastroPreencheAEmpresaETravaODocumento) {
  TF_Entidade2_Detalhe& e = *editor_;
  e.PreparaDetalhe(0, true);
  e.situacao = "N";
  e.qryEntidade->FieldByName("CPF_CNPJ").SetAsString("50060070000111");
  ui::testing::Session s;
  // Expectations are queued before the exit handler is called, because the lookup form runs
  // modally inside it. The script picks the state, queries and confirms while the form is open.
  s.ExpectModal<TF_SEFAZ>([&](TF_SEFAZ& d) {
    ChooseItem(d.cmbUF, "MS");
    Click(d.cxButton1);
    Click(d.b_confirmar);
  });
  // The registry's postal code is unknown to the postal-code service: result 3.
  s.ExpectMessage(mtWarning,
                  "A consulta de dados no WebService retornou um CEP inválido! Será necessário corrigir essa informação.",
                  Buttons({mbOK}));
  e.dbeCPF_CNPJExit(&e);
  // Verify comes before the field checks, so a dialog that never appeared is reported as such and
  // not only as empty fields.
  s.Verify();
  EXPECT_EQ(e.qryEntidade->FieldByName("NOME").AsString(), "CASA NOVA LTDA");
  EXPECT_EQ(e.qryEntidade->FieldByName("RG_INSCRICAO").AsString(), "555555555");
  EXPECT_EQ(e.qryEntidade->FieldByName("ENDERECO").AsString(), "RUA NOVA");
  // Once the registry has filled the party, the document and the legal form can no longer be
  // changed by hand.
  EXPECT_TRUE(e.dbeCPF_CNPJ->ReadOnly());
  EXPECT_FALSE(e.dbrgFormaJuridica->Enabled());
  base_->Rollback();
}

// Two identical lookups must leave two rows of each kind; a count of 1 would mean the second was
// answered from the first one's result. Party codes 70 and 71 keep the two cases' counts apart.
TEST_F(EntidadeSefaz, ConsultaRegistraCadaRespostaEPerguntaDeNovo) {
  TF_Entidade2_Detalhe& e = *editor_;
  e.PreparaDetalhe(0, false);
  // Not enabled in the registry (cSit 0): an occurrence and a block record each time.
  for (int vez = 0; vez < 2; ++vez) e.ConsultarDadosSefaz("30040050000163", "MS", 1, 70, Consulta);
  // The answer's document is cleared after it is recorded, so the next lookup asks again.
  EXPECT_EQ(e.SEFAZ()->XMLCadastro.CNPJ, "");
  // The stored file name must begin with the document queried and end in .xml; the text between is
  // left open.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 70 AND TIPO_CONSULTA = 'Z' "
                  "AND HISTORICO = 'Consulta Automática Sefaz' AND NOME_ARQUIVO LIKE '30040050000163%.xml'"),
            2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 70 AND TIPO = 'B' "
                  "AND TIPO_MOTIVO = 7 AND MOTIVO = 'NEGATIVADO - INATIVO NA SEFAZ'"),
            2);
  // Enabled: the occurrence only.
  e.ConsultarDadosSefaz("10020030000113", "MS", 1, 71, Consulta);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 71"), 1);
  // Zero here shows that the block record depends on the registry's status and not on the lookup
  // itself.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 71"), 0);
}

TEST_F(EntidadeSefaz, ConsultaParcialOfereceAtualizarOsDados) {
  // The stored name, state registration and address differ from the registry's, so an accepted
  // update is visible in the fields.
  db_.session->Exec("insert into ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF, "
                    "RG_INSCRICAO, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP) values (5, 5, 'Antigo', 'J', '30040050000163', "
                    "'MS', '1', 'Rua', '1', 'B', 'C', '79020-001')");
  db_.session->Exec("commit");
  TF_Entidade2_Detalhe& e = *editor_;
  e.PreparaDetalhe(5, false);
  ui::testing::Session s;
  s.ExpectMessage(mtConfirmation, "", Buttons({mbYes, mbNo}))
      .TextMatches([](const std::string& m) {
        // rfind with position 0 succeeds only at the start, so this is a prefix test: whatever
        // follows the street name is not checked.
        return m.rfind("Atualizar Dados?\rNome: SUPERMERCADOS PANTANAL S/A\rFantasia: SUPERMERCADOS PANTANAL S/A\r"
                       "I.E.: 131456789\rEndereço: AVENIDA AFONSO PENA",
                       0) == 0;
      })
      .Answer(mrYes);
  e.SpeedButton1Click(e.SpeedButton1);
  s.Verify();
  // Yes replaces 'Antigo' with the registry's name, and also fills fields the question's checked
  // text does not mention.
  EXPECT_EQ(e.qryEntidade->FieldByName("NOME").AsString(), "SUPERMERCADOS PANTANAL S/A");
  EXPECT_EQ(e.qryEntidade->FieldByName("CODIGO_CNAE").AsString(), "1011201");
  EXPECT_EQ(e.qryEntidade->FieldByName("SIMPLES_NACIONAL").AsInteger(), 0);
  EXPECT_FALSE(e.pnConsultaSefaz->Visible());
  base_->Rollback();
}

TEST_F(EntidadeSefaz, CepPeloServico) {
  auto& s0 = *db_.session;
  // The postal-code service is switched on for this test only, and committed before the editor is
  // built again below.
  s0.Exec("update ZELOR.CONFIG_ZELOR set UTILIZA_WEBSERVICE_CEP = 1");
  s0.Exec("insert into ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, "
          "ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP) values (5, 5, 'Parte', 'J', '45723174000110', '1', 'Rua Digitada', "
          "'1', 'B', 'C', 'MS', '79002-000')");
  s0.Exec("commit");
  editor_.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
  TF_Entidade2_Detalhe& e = *editor_;
  e.PreparaDetalhe(5, false);
  // The record stays in edit state through all the steps below, until the last save posts it.
  e.qryEntidade->Edit();
  {
    // A typed address: the question shows the service's; No keeps what was typed.
    ui::testing::Session s;
    s.ExpectMessage(mtConfirmation,
                    "Atualizar o campos?\rEndereço: RUA DAS PALMEIRAS\rBairro: CENTRO\rCidade: CAMPO GRANDE-MS",
                    Buttons({mbYes, mbNo}))
        .Answer(mrNo);
    e.dbeCEPExit(&e);
    s.Verify();
    EXPECT_EQ(e.qryEntidade->FieldByName("ENDERECO").AsString(), "Rua Digitada");
  }
  // Each code has its own failure: one is not found, the other fails in communication. Both must
  // show an error and then raise EAbort, which stops the exit without a second message.
  for (auto [cep, mensagem] : {std::pair{"79000-000", "CEP não encontrado!"}, std::pair{"79000-001", "Falha na Comunicação!"}}) {
    e.qryEntidade->FieldByName("CEP").SetAsString(cep);
    ui::testing::Session s;
    s.ExpectMessage(mtError, mensagem, Buttons({mbOK}));
    // The code is streamed into the assertion so a failure tells which pass of the loop it came
    // from.
    EXPECT_THROW(e.dbeCEPExit(&e), EAbort) << cep;
    s.Verify();
  }
  // A code the service does not know: the save does nothing for a company...
  e.qryEntidade->FieldByName("CEP").SetAsString("79000-000");
  e.B_GravaClick(e.B_Grava);
  // Still dsEdit means nothing was posted; the typed data stays open for correction.
  EXPECT_EQ(e.qryEntidade->State(), dsEdit);
  // ...and saves a party abroad.
  e.qryEntidade->FieldByName("TIPO_ENTIDADE").SetAsString("E");
  e.B_GravaClick(e.B_Grava);
  EXPECT_EQ(e.qryEntidade->State(), dsBrowse);
  // Read through the session and not from the dataset, to show that the row itself was written.
  EXPECT_EQ(db_.session->Scalar("SELECT TIPO_ENTIDADE FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = 5").text, "E");
  base_->Rollback();
}

}  // namespace
