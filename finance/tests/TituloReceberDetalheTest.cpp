// The receivable title editor over the titles list, driven as a user would:
// the field locking by origin, right and approval state on one reused
// editor, the approval request and its stored report, the save rules and the
// goods-return transaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "erpdb/Erpdb.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "framework/C_DetailGridBase.h"
#include "framework/tests/DataBase.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;

class TituloReceberDetalhe : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    db_.database->RunScript(*db_.session, R"(
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (900, 900, 'Usuário', '1', 1);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (901, 901, 'Cliente', '2', 1);
INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (902, 902, 'Inativo', '3', 0);
INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, ALTERAR_TITULO) VALUES (1, 900, 'Usuário', USER, 0);
INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 1, 1);
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, CGC) VALUES (10, 'Açougue Central', 901, '11222333000144');
INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, CGC) VALUES (11, 'Casa Fechada', 902, '55666777000188');
INSERT INTO ZELOR_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'R');
INSERT INTO ZELOR_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (2, 'D');
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (1, 'Vendas', 1, 1, 1);
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (2, 'Despesas', 2, 1, 1);
INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
INSERT INTO ZELOR_FIN.PARAMETROS (CODIGO_EMPRESA, OBRIG_APROV_RECEBER_MANUAIS) VALUES (1, '1');
INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
  CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ORIGEM, MANUAL,
  SITUACAO_APROVACAO)
SELECT 1, 'FAT-1', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'F', 0, NULL FROM DUAL UNION ALL
SELECT 2, 'MEN-2', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'M', 0, NULL FROM DUAL UNION ALL
SELECT 3, 'PRE-3', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'P', 0, NULL FROM DUAL UNION ALL
SELECT 4, 'CON-4', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'T', 0, NULL FROM DUAL UNION ALL
SELECT 5, 'MAN-5', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'D', 1, 'P' FROM DUAL UNION ALL
SELECT 6, 'APR-6', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'D', 1, 'A' FROM DUAL UNION ALL
SELECT 7, 'AGU-7', 1, 1, 1, 1, 10, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30, 100, 'D', 1, 'N' FROM DUAL;
)", "titulos");
    lista_.reset(ui::Create<TF_Titulo_Receber_Novo>(nullptr, &F_Titulo_Receber_Novo));
    lista_->B_PesquisaClick(nullptr);
  }
  void TearDown() override { RegistraModoDevolucao(nullptr); }

  TF_Titulo_Receber_Novo_Detalhe& Editor() { return *F_Titulo_Receber_Novo_Detalhe; }
  TQuery& Titulos() { return *lista_->Q_Titulo_Receber; }
  void Sql(const std::string& s) { db_.session->Exec(s); }
  double Numero(const std::string& s) {
    const oracle::Value v = db_.session->Scalar(s);
    return v.IsNull() ? -1 : v.kind == oracle::Value::Kind::Integer ? static_cast<double>(v.integer) : v.number;
  }
  std::string Texto(const std::string& s) {
    const oracle::Value v = db_.session->Scalar(s);
    return v.IsNull() ? "<null>" : v.text;
  }
  // Opens title `chave` in the editor; `driver` runs while it shows and the
  // editor is left with its changes cancelled.
  void Abre(ui::testing::Session& s, int chave, const std::function<void(TF_Titulo_Receber_Novo_Detalhe&)>& driver) {
    ASSERT_TRUE(Titulos().Locate("CHAVE", Variant(chave)));
    s.ExpectModal<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& e) {
      driver(e);
      Titulos().Cancel();
      Titulos().CancelUpdates();
      e.Close();
    });
    lista_->B_AlteraClick(nullptr);
  }

  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Titulo_Receber_Novo> lista_;
};

// The editor is reused from one title to the next: the locking is rebuilt at
// each showing, and the fields a situation leaves alone keep the last state.
TEST_F(TituloReceberDetalhe, LockingByOriginRightAndApproval) {
  struct Caso {
    int chave;
    const char* direito;  // the user's alterar_titulo
    bool numero, cliente, especie, valor;  // true = editable
  };
  ui::testing::Session s;
  for (const Caso& c : std::vector<Caso>{
           {4, "0", false, false, true, false},  // other origin, no right: the species is left as it was (editable)
           {4, "1", true, true, true, true},     // other origin with the right
           {3, "0", true, false, true, true},    // forecast: the customer alone is locked
           {1, "1", false, false, true, false},  // invoiced: locked whatever the right
           {2, "1", false, false, true, false},  // monthly fee: as invoiced
           {5, "0", false, false, true, false},  // manual in edition: as other origins without the right
           {6, "1", false, false, true, false},  // manual, approved: locked
       }) {
    SCOPED_TRACE("title " + std::to_string(c.chave) + " right " + c.direito);
    Sql(std::string("UPDATE ZELOR_RH.FUNCIONARIO SET ALTERAR_TITULO = ") + c.direito);
    Abre(s, c.chave, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
      EXPECT_EQ(!e.DBEdit1->ReadOnly(), c.numero);
      EXPECT_EQ(!e.DBEdit2->ReadOnly(), c.cliente);
      EXPECT_EQ(!e.DBEdit12->ReadOnly(), c.especie);
      EXPECT_EQ(!e.DBEdit_Valor->ReadOnly(), c.valor);
      EXPECT_EQ(e.b_cliente->Enabled(), c.cliente);
      EXPECT_EQ(e.DBEdit2->Color(), c.cliente ? clWindow : clBtnFace);
    });
  }
  s.Verify();
}

TEST_F(TituloReceberDetalhe, ApprovalButtonOnlyForManualTitlesOfACompanyThatAsks) {
  ui::testing::Session s;
  struct Caso {
    int chave;
    bool visivel;
    const char* legenda;
  };
  for (const Caso& c : std::vector<Caso>{{5, true, "Enviar Aprovação"}, {6, true, "Retornar Edição"}, {4, false, ""}}) {
    SCOPED_TRACE(c.chave);
    Abre(s, c.chave, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
      EXPECT_EQ(e.B_EnviarAprovacao->Visible(), c.visivel);
      if (c.visivel) EXPECT_EQ(e.B_EnviarAprovacao->Caption(), c.legenda);
    });
  }
  // The company stops asking: the button goes.
  Sql("UPDATE ZELOR_FIN.PARAMETROS SET OBRIG_APROV_RECEBER_MANUAIS = '0'");
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) { EXPECT_FALSE(e.B_EnviarAprovacao->Visible()); });
  s.Verify();
}

TEST_F(TituloReceberDetalhe, SendForApprovalStoresTheReportAndReturnTakesItBack) {
  ui::testing::Session s;
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    s.ExpectMessage(mtConfirmation, "Deseja Enviar para Aprovação o Título à Receber?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(e.B_EnviarAprovacao);
    EXPECT_EQ(Texto("SELECT SITUACAO_APROVACAO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 5"), "N");
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_ANEXO WHERE SEQUENCIAL_TITULO_RECEBER = 5"), 1);
    const oracle::Value pdf =
        db_.session->Scalar("SELECT RELATORIO_APROVACAO FROM ZELOR_FIN.TITULO_RECEBER_ANEXO WHERE SEQUENCIAL_TITULO_RECEBER = 5");
    EXPECT_EQ(std::string(pdf.bytes.begin(), pdf.bytes.begin() + std::min<size_t>(4, pdf.bytes.size())), "%PDF");
    EXPECT_EQ(e.B_EnviarAprovacao->Caption(), "Retornar Edição");
    EXPECT_EQ(Titulos().FieldByName("DESCRICAO_SITUACAO_APROVACAO").AsString(), "Aguardando Aprovação");
    EXPECT_TRUE(e.DBEdit_Valor->ReadOnly());
    EXPECT_EQ(e.pnlSituacaoAprovacao->Color(), clYellow);
    // Awaiting approval: refused before any question.
    s.ExpectMessage(mtError,
                    "Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo processo de "
                    "Aprovação para Reabrir e realizar novas alterações!.",
                    Buttons({mbOK}));
    Click(e.B_EnviarAprovacao);
  });
  // Approved outside, then taken back to edition: 'P', approver cleared, fields open.
  Sql("UPDATE ZELOR_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'A', USUARIO_APROVACAO = 'CHEFE', "
      "DATA_APROVACAO = SYSDATE WHERE SEQUENCIAL_TITULO_RECEBER = 5");
  lista_->B_PesquisaClick(nullptr);
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    EXPECT_TRUE(e.DBEdit_Valor->ReadOnly());
    s.ExpectMessage(mtConfirmation, "Título a Receber já Aprovado! Deseja Deseja remover a aprovação?",
                    Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(e.B_EnviarAprovacao);
    EXPECT_FALSE(e.DBEdit_Valor->ReadOnly());
    EXPECT_EQ(e.B_EnviarAprovacao->Caption(), "Enviar Aprovação");
  });
  EXPECT_EQ(Texto("SELECT SITUACAO_APROVACAO || '/' || NVL(USUARIO_APROVACAO, '-') || '/' || "
                  "NVL(TO_CHAR(DATA_APROVACAO), '-') FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 5"),
            "P/-/-");
  // Sending again replaces the stored report: one row per title.
  lista_->B_PesquisaClick(nullptr);
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    s.ExpectMessage(mtConfirmation, "Deseja Enviar para Aprovação o Título à Receber?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(e.B_EnviarAprovacao);
  });
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_ANEXO WHERE SEQUENCIAL_TITULO_RECEBER = 5"), 1);
  s.Verify();
}

// A report that cannot be written leaves the title as it was: neither the
// situation nor an attachment is stored.
TEST_F(TituloReceberDetalhe, ApprovalWithAFailingReportStoresNothing) {
  const char* antes = std::getenv("TMPDIR");
  const std::string guarda = antes ? antes : "";
  setenv("TMPDIR", "/nonexistent/zelor", 1);
  ui::testing::Session s;
  Abre(s, 5, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    s.ExpectMessage(mtConfirmation, "Deseja Enviar para Aprovação o Título à Receber?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    s.ExpectMessage(mtError, "", Buttons({mbOK})).TextMatches([](const std::string& t) {
      return t.rfind("Falha ao enviar o Título à Receber para Aprovação. Erro: ", 0) == 0;
    });
    Click(e.B_EnviarAprovacao);
    EXPECT_EQ(e.B_EnviarAprovacao->Caption(), "Enviar Aprovação");
  });
  if (antes) setenv("TMPDIR", guarda.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_EQ(Texto("SELECT SITUACAO_APROVACAO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 5"), "P");
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER_ANEXO"), 0);
  s.Verify();
}

TEST_F(TituloReceberDetalhe, CustomerExitRefusesUnknownAndInactiveCustomers) {
  ui::testing::Session s;
  Sql("UPDATE ZELOR_RH.FUNCIONARIO SET ALTERAR_TITULO = 1");
  Abre(s, 4, [&](TF_Titulo_Receber_Novo_Detalhe& e) {
    TQuery& t = Titulos();
    t.FieldByName("CODIGO_CLIENTE").SetAsFloat(99);
    s.ExpectMessage(mtError, "Cliente 99 não cadastrado!", Buttons({mbOK}));
    EXPECT_THROW(e.DBEdit2Exit(e.DBEdit2), EAbort);
    t.FieldByName("CODIGO_CLIENTE").SetAsFloat(11);
    s.ExpectMessage(mtError, "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                    Buttons({mbOK}));
    EXPECT_THROW(e.DBEdit2Exit(e.DBEdit2), EAbort);
    t.FieldByName("CODIGO_CLIENTE").SetAsFloat(10);
    e.DBEdit2Exit(e.DBEdit2);
    EXPECT_EQ(e.Label_CNPJ->Caption(), "11222333000144");
    EXPECT_EQ(t.FieldByName("RAZAO_SOCIAL_CLIENTE").AsString(), "Açougue Central");
  });
  s.Verify();
}

}  // namespace
