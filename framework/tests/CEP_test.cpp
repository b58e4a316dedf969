// The postal-code lookup against the loopback service.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/U_CEP.h"
#include "framework/tests/DataBase.h"
#include "framework/tests/Servicos.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

class CEP : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_.SlowMs = 1200;
    peer_.Start();
    ambiente_ = std::make_unique<AmbienteServicos>(peer_, 500);
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    db_.session->Exec("insert into ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                      "values (905, 905, 'CAMPO GRANDE', 'MS', 5002704)");
    f_.reset(ui::Create<TF_CEP>(nullptr));
  }
  int64_t Linhas(const std::string& tabela) { return Inteiro("select count(*) from " + tabela); }
  int64_t Inteiro(const std::string& sql, const oracle::Session::Binds& binds = {}) {
    const oracle::Value v = db_.session->Scalar(sql, binds);
    return v.kind == oracle::Value::Kind::Integer ? v.integer : static_cast<int64_t>(v.number);
  }

  framework::testing::ServicePeer peer_;
  std::unique_ptr<AmbienteServicos> ambiente_;
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_CEP> f_;
};

TEST_F(CEP, ConsultaByPeerMode) {
  struct Caso {
    std::string cep;
    int resultado;
    bool enviado;
  };
  for (const Caso& c : std::vector<Caso>{
           {"79000-000", -1, true},   // the service knows nothing
           {"79000-001", 9, true},    // SOAP fault
           {"79000-002", 9, true},    // slower than the time-out
           {"79000-003", 9, true},    // HTML 502 page
           {"79000-004", 9, true},    // broken XML
           {"79900-000", 9, true},    // new city whose cod_munic is not a number
           {"7900-2000", -1, false},  // not 99999-999: not sent
           {"", -1, false},
       }) {
    peer_.Peer().ClearRequests();
    EXPECT_EQ(f_->Consulta(c.cep), c.resultado) << c.cep;
    EXPECT_EQ(peer_.Peer().RequestCount(), c.enviado ? 1u : 0u) << c.cep;
    EXPECT_EQ(f_->Dados.CEP, "") << c.cep;
    EXPECT_EQ(f_->Dados.IDCidade, 0) << c.cep;
  }
  EXPECT_EQ(Linhas("ZELOR_FIN.CIDADE"), 1);
  EXPECT_EQ(Linhas("ZELOR_FIN.CEP"), 0);
}

TEST_F(CEP, FoundCodesFillTheLocalTables) {
  // Existing city, new code: only the code row, with the city's id.
  ASSERT_EQ(f_->Consulta("79002-000"), 0);
  EXPECT_EQ(f_->Dados.IDCidade, 905);
  EXPECT_EQ(f_->Dados.CEP, "79002-000");
  EXPECT_EQ(f_->Dados.Endereco, "RUA DAS PALMEIRAS");
  EXPECT_EQ(f_->Dados.CodigoMunicipio, "5002704");
  EXPECT_EQ(Linhas("ZELOR_FIN.CIDADE"), 1);
  EXPECT_EQ(Inteiro("select codigo_cidade from ZELOR_FIN.CEP where cep = '79002-000'"), 905);
  // Both present: nothing written.
  ASSERT_EQ(f_->Consulta("79002-000"), 0);
  EXPECT_EQ(f_->Dados.IDCidade, 905);
  EXPECT_EQ(Linhas("ZELOR_FIN.CEP"), 1);
  // A new city gets the next id of its sequence and its municipality code.
  ASSERT_EQ(f_->Consulta("78005-000"), 0);
  const int64_t id = static_cast<int64_t>(f_->Dados.IDCidade);
  EXPECT_EQ(Inteiro("select codigo_municipio_ibge from ZELOR_FIN.CIDADE where id_cidade = :i and codigo = :i "
                    "and descricao = 'CUIABA' and uf = 'MT'",
                    {{"i", oracle::Value::Int(id)}}),
            5103403);
  EXPECT_EQ(Linhas("ZELOR_FIN.CEP"), 2);
  // The key travels in the call but is kept out of the records.
  const auto rec = peer_.Peer().Requests();
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(rec.back().Header("SOAPAction"), "\"urn:U_SDM-ISDMCep#ConsultaCep\"");
  EXPECT_NE(rec.back().body.find("<cep xsi:type=\"xsd:string\">78005000</cep>"), std::string::npos);
  EXPECT_NE(rec.back().body.find(" UC:ZELOR_TESTE"), std::string::npos) << rec.back().body;
  EXPECT_EQ(rec.back().body.find("chave-de-teste-cep"), std::string::npos);
}

TEST_F(CEP, WrongKeyIsAFailure) {
  peer_.Fixture()["cep"]["key"] = "outra-chave";
  EXPECT_EQ(f_->Consulta("79002-000"), 9);
}

TEST_F(CEP, DialogSearchesPicksAndKeepsRowsOnErrors) {
  ui::testing::Session s;
  s.ExpectModal<TF_CEP>([&](TF_CEP& d) {
    EnterText(d.edtEnd, "palmeiras");
    EnterText(d.edtMunic, "campo grande");
    Click(d.B_Localiza);
    ASSERT_EQ(d.CDS->RecordCount(), 2);
    EXPECT_EQ(d.CDS->FieldByName("Cep").AsString(), "79002-000");
    // A failing search shows the service's clear text; the rows stay.
    s.ExpectErrorBox("O serviço respondeu com uma falha: Erro interno na consulta do endereço.");
    EnterText(d.edtEnd, "falha");
    Click(d.B_Localiza);
    s.ExpectErrorBox("O serviço em " + ::testing::internal::StripTrailingSpaces(peer_.BaseUrl().substr(7)) +
                     " respondeu com o código HTTP 502.");
    EnterText(d.edtEnd, "html");
    Click(d.B_Localiza);
    EXPECT_EQ(d.CDS->RecordCount(), 2);
    Click(d.B_OK);
  });
  EXPECT_EQ(f_->Pesquisa(), 0);
  EXPECT_EQ(f_->Dados.Municipio, "CAMPO GRANDE");

  // The limit box at 0 sends 0; a cancelled dialog gives -2 and keeps Dados.
  s.ExpectModal<TF_CEP>([&](TF_CEP& d) {
    EnterText(d.edtEnd, "");
    d.spnLimite->SetValue(0);
    Click(d.B_Localiza);
    EXPECT_EQ(d.CDS->RecordCount(), 0);
    Click(d.B_Cancela);
  });
  EXPECT_EQ(f_->Pesquisa(), -2);
  EXPECT_EQ(f_->Dados.Municipio, "CAMPO GRANDE");
  EXPECT_NE(peer_.Peer().Requests().back().body.find("<limit xsi:type=\"xsd:int\">0</limit>"), std::string::npos);
  // OK on the empty grid: an empty code, not sent, -1.
  const size_t antes = peer_.Peer().RequestCount();
  s.ExpectModal<TF_CEP>([&](TF_CEP& d) { Click(d.B_OK); });
  EXPECT_EQ(f_->Pesquisa(), -1);
  EXPECT_EQ(peer_.Peer().RequestCount(), antes);
  s.Verify();
}

}  // namespace
