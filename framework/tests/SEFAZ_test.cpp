// The company-registry lookup against the loopback manager.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/U_SEFAZ.h"
#include "framework/tests/DataBase.h"
#include "framework/tests/Servicos.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::ChooseItem;
using ui::testing::Click;

// Each test gets its own peer, database and form. The PARAMETROS row for company 1 ties them
// together, since it carries the peer's host and port. Members are destroyed in reverse order of
// declaration: the form first, then the adopted database, then the session behind it, and the peer
// last.
class SEFAZ : public ::testing::Test {
 protected:
  // The TLS mode has to be known when peer_ is constructed, so a derived fixture passes it up
  // here. Fixture and Opcoes are static because they run before any member exists.
  explicit SEFAZ(net::testing::TestPeer::Tls tls = net::testing::TestPeer::Tls::None) : peer_(Fixture(), Opcoes(tls)) {}
  static nlohmann::json Fixture() { return framework::testing::DefaultFixture(); }
  static net::testing::TestPeer::Options Opcoes(net::testing::TestPeer::Tls tls) {
    net::testing::TestPeer::Options o;
    o.tls = tls;
    return o;
  }
  void SetUp() override {
    // The slow answer takes 900 ms while the services below are given 400 ms, so the lookup of
    // 80090010000144 has to end in the "tempo limite (400 ms)" reason.
    peer_.SlowMs = 900;
    peer_.Start();
    ambiente_ = std::make_unique<AmbienteServicos>(peer_, 400);
    db_ = erpdb::CreateTestDatabase();
    // db_ keeps ownership of the session and only lends a raw pointer here, so base_ must not
    // outlive db_.
    base_ = AdotaDataBase(db_.session.get());
    auto& s = *db_.session;
    s.Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) values (1, 'Matriz', '20.030.040/0001-93', 'MS')");
    // Host() is called from SetUp rather than from the constructor, where an override in a derived
    // fixture would not be reached yet.
    s.Exec("insert into ZELOR_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) "
           "values (1, :h, :p, 'G1', 'edoc', 'senha-edoc-teste')",
           {{"h", oracle::Value::Str(Host())}, {"p", oracle::Value::Int(peer_.Port())}});
    s.Exec("begin zelor.pkg_zelor.set_empresa(1); end;");
    s.Exec("insert into ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
           "values (905, 905, 'CAMPO GRANDE', 'MS', 5002704)");
    // This entity and the customer below serve the 112 case: the registration 222.222.222 stored
    // for the customer is what settles the answer on GRUPO TRES UNIDADE B.
    s.Exec("insert into ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) values (7, 7, 'Grupo Tres', '40.050.060/0001-00')");
    s.Exec("insert into ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL) "
           "values (70, 7, 'Grupo Tres', '40.050.060/0001-00', '222.222.222')");
    f_.reset(ui::Create<TF_SEFAZ>(nullptr));
  }
  virtual std::string Host() const { return "127.0.0.1"; }
  // Scalar returns a value tagged with its kind, so the count is read from the integer or from the
  // number member accordingly.
  int64_t EmCache() {
    const oracle::Value v = db_.session->Scalar("select count(*) from ZELOR.CACHE_CADASTRO");
    return v.kind == oracle::Value::Kind::Integer ? v.integer : static_cast<int64_t>(v.number);
  }

  framework::testing::ServicePeer peer_;
  std::unique_ptr<AmbienteServicos> ambiente_;
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_SEFAZ> f_;
};

TEST_F(SEFAZ, ConsultaCNPJByAnswer) {
  struct Caso {
    std::string cnpj;
    int resultado;
    std::string situacao, motivo, nome, endereco, cidade, cep;
    int64_t cache;  // rows in the cache afterwards
  };
  // The cases share one form and one cache, so their order matters. The cache column is a running
  // total: it grows 1, 2, 3 with the first three answers and stays at 3 through the failures and
  // the oversized text.
  for (const Caso& c : std::vector<Caso>{
           {"10020030000113", 0, "111", "Consulta cadastro com uma ocorrência", "AÇOUGUE BOI GORDO LTDA",
            "RUA DAS PALMEIRAS, SALA 2", "CAMPO GRANDE", "79002-000", 1},
           {"30040050000163", 1, "111", "", "SUPERMERCADOS PANTANAL S/A", "AVENIDA AFONSO PENA", "CAMPO GRANDE",
            "79020-001", 2},
           // 112: the second establishment holds the customer's registration.
           {"40050060000100", 1, "112", "", "GRUPO TRES UNIDADE B", "AVENIDA AFONSO PENA", "CAMPO GRANDE",
            "79020-001", 3},
           {"60070080000122", -1, "", "Rejeicao: CNPJ da empresa nao autorizado", "", "", "", "", 3},
           {"70080090000133", 0, "111", "", std::string(4100, 'X'), "RUA DAS PALMEIRAS, SALA 2", "CAMPO GRANDE",
            "79002-000", 3},  // too long to be cached
           {"80090010000144", -1, "", "tempo limite (400 ms)", "", "", "", "", 3},
           {"90010020000155", -1, "", "não foi compreendida", "", "", "", "", 3},
       }) {
    // Reusing the form also checks that a failure clears the previous answer: the rejected CNPJ
    // follows GRUPO TRES UNIDADE B and still expects an empty name and address.
    EXPECT_EQ(f_->ConsultaCNPJ(1, c.cnpj, "MS"), c.resultado) << c.cnpj;
    const TXMLCadastro& x = f_->XMLCadastro;
    EXPECT_EQ(x.SituacaoRetorno, c.situacao) << c.cnpj;
    // The reason is compared as a substring, so a case whose motivo is empty accepts whatever
    // reason came back.
    EXPECT_NE(x.MotivoRetorno.find(c.motivo), std::string::npos) << c.cnpj << ": " << x.MotivoRetorno;
    EXPECT_EQ(x.Nome, c.nome) << c.cnpj;
    EXPECT_EQ(x.Endereco, c.endereco) << c.cnpj;
    EXPECT_EQ(x.Cidade, c.cidade) << c.cnpj;
    EXPECT_EQ(x.CEP, c.cep) << c.cnpj;
    EXPECT_EQ(EmCache(), c.cache) << c.cnpj;
  }
  EXPECT_EQ(f_->XMLCadastro.SituacaoCadastro, "");
  // The request: the manager's headers, the values encoded, credentials redacted.
  const auto rec = peer_.Peer().Requests();
  // ASSERT rather than EXPECT, because rec[0] below would read past the end of an empty vector.
  ASSERT_FALSE(rec.empty());
  // cnpj is the asking company's own number and CNPJConsCad the one looked up. The slash becomes
  // %2F in the query, while the header of the same name carries it plain.
  EXPECT_EQ(rec[0].path, "/ManagerAPIWeb/nfe/conscad?grupo=G1&cnpj=20.030.040%2F0001-93&CNPJConsCad=10020030000113&UF=MS");
  EXPECT_EQ(rec[0].Header("encode"), "true");
  EXPECT_EQ(rec[0].Header("cnpj"), "20.030.040/0001-93");
  EXPECT_EQ(rec[0].Header("grupo"), "G1");
  EXPECT_EQ(rec[0].Header("Authorization"), "[redacted]");
}

TEST_F(SEFAZ, CacheAnswersForADayAndSkipsRowsWithoutStatus) {
  EXPECT_EQ(f_->ConsultaCNPJ(1, "10020030000113", "MS"), 0);
  EXPECT_EQ(f_->ConsultaCNPJ(1, "10020030000113", "MS"), 0);
  // The peer's request count tells a cached answer from a fetched one, as both return 0 with the
  // same name. It goes 1, 2, 3 over the four lookups of this test.
  EXPECT_EQ(peer_.Peer().RequestCount(), 1u);  // the second from the cache
  EXPECT_EQ(f_->XMLCadastro.Nome, "AÇOUGUE BOI GORDO LTDA");
  // A cached text without a status, and a row older than a day, are not answers.
  db_.session->Exec("update ZELOR.CACHE_CADASTRO set xml = '<html>erro</html>'");
  EXPECT_EQ(f_->ConsultaCNPJ(1, "10020030000113", "MS"), 0);
  EXPECT_EQ(peer_.Peer().RequestCount(), 2u);
  // A day and a half is 36 hours, past the one-day life of a cached answer.
  db_.session->Exec("update ZELOR.CACHE_CADASTRO set data = sysdate - 1.5");
  EXPECT_EQ(f_->ConsultaCNPJ(1, "10020030000113", "MS"), 0);
  EXPECT_EQ(peer_.Peer().RequestCount(), 3u);
  // Three fetched answers for the same CNPJ still leave one row, so a new answer takes the place
  // of the stale one.
  EXPECT_EQ(EmCache(), 1);
}

TEST_F(SEFAZ, FailuresBecomeTheReasonWithoutCredentials) {
  // The form already exists when the password changes, yet the next lookup fails with 401: the
  // parameters are read per lookup, not kept from creation.
  db_.session->Exec("update ZELOR_NFE.PARAMETROS set EDOC_SENHA = 'errada-123'");
  EXPECT_EQ(f_->ConsultaCNPJ(1, "10020030000113", "MS"), -1);
  EXPECT_NE(f_->XMLCadastro.MotivoRetorno.find("código HTTP 401"), std::string::npos) << f_->XMLCadastro.MotivoRetorno;
  EXPECT_EQ(f_->XMLCadastro.MotivoRetorno.find("errada-123"), std::string::npos);
  EXPECT_EQ(EmCache(), 0);
  db_.session->Exec("delete ZELOR_NFE.PARAMETROS");
  EXPECT_EQ(f_->ConsultaCNPJ(1, "10020030000113", "MS"), -1);
  EXPECT_EQ(f_->XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
}

TEST_F(SEFAZ, GetValueTagIsATextSearch) {
  // The text runs from the first opening tag to the first closing tag. The unclosed <a> does no
  // harm because the input is not parsed as XML.
  EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<a><cStat>111</cStat><cStat>2</cStat>"), "111");
  EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<cStat>111"), "");
  EXPECT_EQ(TF_SEFAZ::GetValueTag("x", "</x><x>1</x>"), "");  // the first closing tag comes first
  EXPECT_TRUE(TF_SEFAZ::FindString("EXCEPTION", "aEXCEPTIONb"));
  EXPECT_FALSE(TF_SEFAZ::FindString("EXCEPTION", "exception"));
}

TEST_F(SEFAZ, DialogChecksThePostalCodeAndOffersBothAddresses) {
  ui::testing::Session s;
  // The script is only registered here. It runs when ConsultaNovoCNPJ below opens the dialog, and
  // that call returns once the script has closed it.
  s.ExpectModal<TF_SEFAZ>([&](TF_SEFAZ& d) {
    EXPECT_FALSE(d.Panel1->Visible());
    EXPECT_EQ(d.edDocumento->Text(), "10020030000113");
    ChooseItem(d.cmbUF, "MS");
    Click(d.cxButton1);
    EXPECT_TRUE(d.Panel1->Visible());
    EXPECT_EQ(d.LProgresso->Caption(), "Escolha o endereço e clique em \"Confirmar\".");
    EXPECT_EQ(d.R_endereco2->Caption(), "RUA DAS PALMEIRAS CENTRO CAMPO GRANDE-MS");
    d.R_endereco2->SetChecked(true);
    Click(d.b_confirmar);
  });
  EXPECT_EQ(f_->ConsultaNovoCNPJ(1, "10020030000113"), 0);
  // Choosing the second address replaces the registry's one: only the street goes to Endereco and
  // the number is emptied, as a postal code does not give one.
  EXPECT_EQ(f_->XMLCadastro.Endereco, "RUA DAS PALMEIRAS");
  EXPECT_EQ(f_->XMLCadastro.Numero, "");

  // A postal code the service does not know: 3, the second address disabled.
  std::unique_ptr<TF_SEFAZ> g(ui::Create<TF_SEFAZ>(nullptr));
  s.ExpectModal<TF_SEFAZ>([&](TF_SEFAZ& d) {
    ChooseItem(d.cmbUF, "MS");
    Click(d.cxButton1);
    EXPECT_FALSE(d.R_endereco2->Enabled());
    EXPECT_EQ(d.R_endereco2->Caption(), "CEP não encontrado!");
    Click(d.b_confirmar);
  });
  // Confirming still works with the first address. The 3 tells the caller that the postal code was
  // not found.
  EXPECT_EQ(g->ConsultaNovoCNPJ(1, "50060070000111"), 3);
  EXPECT_EQ(g->XMLCadastro.Endereco, "RUA NOVA");

  // A failed lookup asks for another try; No closes the dialog.
  std::unique_ptr<TF_SEFAZ> h(ui::Create<TF_SEFAZ>(nullptr));
  s.ExpectModal<TF_SEFAZ>([&](TF_SEFAZ& d) {
    ChooseItem(d.cmbUF, "MS");
    // The question appears while Click is still running, so its answer has to be queued
    // beforehand. Yes keeps the dialog open, and the same button can be clicked again.
    s.ExpectMessage(mtConfirmation, "Deseja efetuar nova consulta?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(d.cxButton1);
    EXPECT_FALSE(d.ModalRunEnded());
    s.ExpectMessage(mtConfirmation, "Deseja efetuar nova consulta?", Buttons({mbYes, mbNo})).Answer(mrNo);
    Click(d.cxButton1);
  });
  EXPECT_EQ(h->ConsultaNovoCNPJ(1, "60070080000122"), -1);
  s.Verify();
}

class SEFAZTls : public SEFAZ {
 protected:
  SEFAZTls() : SEFAZ(net::testing::TestPeer::Tls::Trusted) {}
  // The scheme is part of the host setting, while the port still comes from its own column.
  std::string Host() const override { return "https://localhost"; }
  // The CA file must be in the environment before the base SetUp builds the services and the form.
  // TearDown removes it so that later tests in the same process do not inherit it.
  void SetUp() override {
    ::setenv("ZELOR_HTTP_CA_FILE", net::testing::TestCertificates::Get().caFile.c_str(), 1);
    SEFAZ::SetUp();
  }
  void TearDown() override { ::unsetenv("ZELOR_HTTP_CA_FILE"); }
};

TEST_F(SEFAZTls, AnHttpsHostKeepsItsScheme) {
  // With the scheme dropped, a plain request would reach a TLS port and the lookup could not
  // return 0.
  EXPECT_EQ(f_->ConsultaCNPJ(1, "10020030000113", "MS"), 0);
  EXPECT_EQ(peer_.Peer().RequestCount(), 1u);
}

}  // namespace
