// The customer registry's company-registry consultation after a company's
// first save, against the loopback manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Detalhe.h"
#include "erpdb/Erpdb.h"
#include "framework/tests/DataBase.h"
#include "framework/tests/Servicos.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;

// Each test gets its own service peer, a database holding the company, its lookups and party 5,
// and a TDatabase over that database's session. A test prepares the party editor and then creates
// the customer registry, which is given no party id and finds its party through the editor.
// Members are destroyed bottom up, so editor_ and base_ go before the session in db_, and peer_
// goes last.
class EntidadeClienteSefaz : public ::testing::Test {
 protected:
  EntidadeClienteSefaz() : peer_(framework::testing::DefaultFixture(), {}) {}
  void SetUp() override {
    peer_.Start();
    ambiente_ = std::make_unique<AmbienteServicos>(peer_, 400);
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    auto& s = *db_.session;
    s.Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) values (1, 'Matriz', '20.030.040/0001-93', 'MS')");
    // Points company 1's EDOC settings at the loopback peer. The port comes from peer_ at run
    // time, so it is bound as :p instead of being written into the text.
    s.Exec("insert into ZELOR_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) "
           "values (1, '127.0.0.1', :p, 'G1', 'edoc', 'senha-edoc-teste')",
           {{"p", oracle::Value::Int(peer_.Port())}});
    s.Exec("begin zelor.pkg_zelor.set_empresa(1); end;");
    s.Exec("insert into ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP) values (1, 55, 0)");
    s.Exec("insert into ZELOR_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) values (1, 1, 'Campo Grande', 'MS')");
    s.Exec("insert into ZELOR_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) values ('79000-000', 'Rua das Flores', 1)");
    s.Exec("insert into ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) values (1, 1, 'Ativo')");
    for (int c : {1, 2, 3, 4, 5, 6, 7, 9, 10})
      s.Exec("insert into ZELOR_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) values (" +
             std::to_string(100 + c) + ", " + std::to_string(c) + ", 'Papel')");
    s.Exec("insert into ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF, RG_INSCRICAO, "
           "ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, ATIVA) values (5, 600, 'Supermercado', 'J', '30040050000163', 'MS', '1', "
           "'Rua', '1', 'B', 'Campo Grande', '79000-000', 1)");
    // Committed, so that a test's closing base_->Rollback() undoes what the test wrote and leaves
    // these rows alone.
    s.Exec("commit");
  }
  void TearDown() override {
    editor_.reset();
    base_.reset();
  }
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

// Asked for the company the user works in, on the first save only.
TEST_F(EntidadeClienteSefaz, ConsultaSoNaPrimeiraGravacaoDeUmaEmpresa) {
  editor_.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
  editor_->PreparaDetalhe(5, false);
  // The first pass creates customer 600 and its consultation row of type 'Z'; the second reopens
  // the stored customer and saves again. The count is read after each pass and has to be 1 both
  // times.
  for (int vez = 0; vez < 2; ++vez) {
    std::unique_ptr<TF_Entidade2_Cliente> f(ui::Create<TF_Entidade2_Cliente>(nullptr, &F_Entidade2_Cliente));
    ui::testing::Session s;
    s.ExpectModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& r) {
      r.qryCliente->FieldByName("CODIGO_SITUACAO").SetAsInteger(1);
      // The contact differs per pass, so the second save has something to write. The check for
      // 'Segundo' after the loop proves that it was written, and that the count of 1 does not come
      // from a save that never happened.
      r.qryCliente->FieldByName("CONTATO").SetAsString(vez == 0 ? "Primeiro" : "Segundo");
      Click(r.B_Grava);
    });
    f->ShowModal();
    s.Verify();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 600 AND TIPO_CONSULTA = 'Z'"),
              1);
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 600 AND CONTATO = 'Segundo'"), 1);
  base_->Rollback();
}

// The billing postal code through the postal-code service: the answer fills
// the billing address and locks the street it names; a code the service does
// not know or a failed call keep the user in the field, except a foreign
// party's unknown code.
TEST_F(EntidadeClienteSefaz, CepDeCobrancaPeloServico) {
  db_.session->Exec("update ZELOR.CONFIG_ZELOR set UTILIZA_WEBSERVICE_CEP = 1");
  // The service's towns join the city table with keys past the fixture's.
  db_.session->Exec("drop sequence ZELOR_FIN.SQ_CIDADE");
  db_.session->Exec("create sequence ZELOR_FIN.SQ_CIDADE start with 50");
  db_.session->Exec("commit");
  editor_.reset(ui::Create<TF_Entidade2_Detalhe>(nullptr, &F_Entidade2_Detalhe));
  editor_->PreparaDetalhe(5, false);
  std::unique_ptr<TF_Entidade2_Cliente> f(ui::Create<TF_Entidade2_Cliente>(nullptr, &F_Entidade2_Cliente));
  f->FormShow(f.get());
  TQuery* q = f->qryCliente;
  q->FieldByName("CEP_COBRANCA").SetAsString("79002-000");
  // Setting the field does not move the focus, so the exit handler is called by hand. The answer
  // arrives in capitals while the fixture's city table has 'Campo Grande', which shows that the
  // service was asked.
  f->dbeCEPExit(f->dbeCEPCobranca);
  EXPECT_EQ(q->FieldByName("ENDERECO_COBRANCA").AsString(), "RUA DAS PALMEIRAS");
  EXPECT_EQ(q->FieldByName("CIDADE_COBRANCA").AsString(), "CAMPO GRANDE");
  EXPECT_EQ(q->FieldByName("UF_COBRANCA").AsString(), "MS");
  EXPECT_FALSE(f->dbeEnderecoCobranca->Enabled()) << "the service named the street";
  // The first code is in the fixture's CEP table and is still not found: with the service on, the
  // local table is no fallback. Either failure shows its message and then raises EAbort, which is
  // what keeps the user in the field.
  for (auto [cep, tipo, mensagem] : {std::tuple{"79000-000", mtWarning, "CEP não encontrado!"},
                                     std::tuple{"79000-001", mtError, "Falha na Comunicação!"}}) {
    SCOPED_TRACE(cep);
    q->FieldByName("CEP_COBRANCA").SetAsString(cep);
    ui::testing::Session s;
    s.ExpectMessage(tipo, mensagem, Buttons({mbOK}));
    EXPECT_THROW(f->dbeCEPExit(f->dbeCEPCobranca), EAbort);
    s.Verify();
  }
  // The same code that was refused above passes for TIPO_PESSOA 'E': the handler raises nothing
  // and the typed code stays.
  q->FieldByName("TIPO_PESSOA").SetAsString("E");
  q->FieldByName("CEP_COBRANCA").SetAsString("79000-000");
  f->dbeCEPExit(f->dbeCEPCobranca);
  EXPECT_EQ(q->FieldByName("CEP_COBRANCA").AsString(), "79000-000");
  q->Cancel();
}

}  // namespace
