// zelor-host screen: the customer history opened through the plug-in on a
// demo database and driven by a script; what a run writes and how it fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "erpdb/demo/DemoDatabase.h"
#include "platform/rtl/Paths.h"
#include "host/tests/RunProgram.h"

namespace {

namespace fs = std::filesystem;

using hosttest::Executa;

class ScreenCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = rtl::TempFolder() + "/zelor-screen-test-" + std::to_string(getpid());
    fs::create_directories(dir_);
    erpdb::BuildDemoDatabase(dir_ + "/demo.db", erpdb::DemoOptions("DEMO", "demo-test-password"));
    ::setenv("ZELOR_DB_PASSWORD", "demo-test-password", 1);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  std::string Roda(const std::string& script, int& status, const std::string& out = "telas",
                   const std::string& extra = "") {
    const std::string arquivo = dir_ + "/script.txt";
    std::ofstream(arquivo) << script;
    return Executa(std::string(ZELOR_HOST_PATH) + " --db " + dir_ + "/demo.db screen " + extra + "--script " + arquivo +
                       " --out " + dir_ + "/" + out,
                   status);
  }
  static std::string Le(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static std::string dir_;
};
std::string ScreenCommand::dir_;

TEST_F(ScreenCommand, RunsTheScriptAndDumpsWithoutReplacing) {
  const std::string script =
      "# blocked customers\n"
      "tick CheckBox2\n"
      "click btnLocalizar\n"
      "dump\n"
      "answer no\n"
      "click btnNotificar\n";
  int status = -1;
  std::string out = Roda(script, status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Deseja Gerar Notificações para os Clientes Selecionados? -> 7"), std::string::npos) << out;
  const std::string dump = Le(dir_ + "/telas/04-TF_Historico_Cliente.txt");
  EXPECT_NE(dump.find("Notificação | Código | Razão Social"), std::string::npos) << dump;
  EXPECT_NE(dump.find("José da Silva Carnes |  | Aguardando Aprovação"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("Açougue Boi Gordo"), std::string::npos) << dump;  // unblocked since
  out = Roda(script, status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_TRUE(fs::exists(dir_ + "/telas/04-TF_Historico_Cliente-2.txt"));
}

// What the user looks at beyond the form: a chart's points and picture, and
// the pages of a report's preview.
TEST_F(ScreenCommand, ChartsAndPreviewsAreWrittenForTheUserToSee) {
  const std::string script =
      "choose ComboBox2 Contendo\n"
      "type edPesquisa pantanal\n"
      "click btnLocalizar\n"
      "dblclick grdClientes 0\n"
      "choose PageControl1 Faturamento\n"
      "click bt_Grafico\n"
      "dump\n"
      "close\n"
      "click b_analise\n"
      "answer cancel\n"
      "click B_Visualiza\n";
  int status = -1;
  const std::string out = Roda(script, status, "vistas");
  ASSERT_EQ(status, 0) << out;
  const std::string dump = Le(dir_ + "/vistas/07-TF_Grafico_Pedido.txt");
  EXPECT_NE(dump.find("axis \"Valores em Reais\", foot \"Período\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("TLineSeries"), std::string::npos) << dump;
  EXPECT_TRUE(std::regex_search(dump, std::regex(R"(\n\d\d/\d{4} \| [\d.]+,\d\d\n)"))) << dump;  // a month, its value
  const std::string png = Le(dir_ + "/vistas/07-TF_Grafico_Pedido-DBChart1.png");
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
  EXPECT_NE(out.find("preview " + dir_ + "/vistas/11-preview.pdf (1 pages)"), std::string::npos) << out;
  EXPECT_EQ(Le(dir_ + "/vistas/11-preview.pdf").substr(0, 5), "%PDF-");
}

TEST_F(ScreenCommand, WhatAUserCouldNotDoEndsTheRunWithItsLine) {
  struct Caso {
    const char* script;
    const char* texto;
  };
  for (const Caso& c : {
           Caso{"click btnLocalizar\nclick B_Nada\n", "line 2: TF_Historico_Cliente has no control B_Nada"},
           Caso{"choose ComboBox1 Inadimplente\n", "line 1:"},  // the reason list shows only when ticked
           Caso{"click btnLocalizar\nclick btnNotificar\n", "nobody answered"},
           Caso{"wave hello\n", "unknown action \"wave\""},
           Caso{"close\nclick btnLocalizar\n", "line 2: no form is open"},
       }) {
    SCOPED_TRACE(c.script);
    int status = -1;
    const std::string out = Roda(c.script, status, "falhas");
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(c.texto), std::string::npos) << out;
  }
}

// A screen no export reaches opens in this process by its class name; an
// unknown name is refused before anything is opened.
TEST_F(ScreenCommand, OpensAScreenByItsNameInProcess) {
  int status = -1;
  std::string out = Roda("dump\nclose\n", status, "forma", "--form TF_Titulo_Receber_Novo ");
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("(modal TF_Titulo_Receber_Novo)"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(dir_ + "/forma/01-TF_Titulo_Receber_Novo.txt")) << out;

  // A library error (its error form) ends the run with its text, not a crash.
  out = Roda("click B_Novo\ntype DBEdit_Valor 12a\nclick DBEdit_Multa\ndump\n", status, "forma",
             "--form TF_Titulo_Receber_Novo ");
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("line 3: the library failed: '12a' is not a valid floating point value"), std::string::npos) << out;

  out = Roda("dump\n", status, "forma", "--form TF_Nenhuma ");
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("no screen TF_Nenhuma (known: TF_Titulo_Receber_Novo"), std::string::npos) << out;
}

// The demo's walk through a customer's registry: a ledger account per plant,
// a credit-limit request and a price table, each tab dumped as it stands.
TEST_F(ScreenCommand, WalksTheCustomerRegistryTabs) {
  int status = -1;
  const std::string out =
      Roda(Le(fs::path(SCRIPTS_DIR) / "cliente-contas-credito.txt"), status, "cadastro", "--form TF_Entidade2 ");
  ASSERT_EQ(status, 0) << out;
  const std::string contas = Le(dir_ + "/cadastro/16-TF_Entidade2_Cliente.txt");
  EXPECT_NE(contas.find("1 | Frigorífico Demonstração Ltda | 113001 | Clientes atacado"), std::string::npos) << contas;
  const std::string credito = Le(dir_ + "/cadastro/23-TF_Entidade2_Cliente.txt");
  EXPECT_NE(credito.find("| 25.000,00 |  |"), std::string::npos) << credito;
  const std::string tabelas = Le(dir_ + "/cadastro/29-TF_Entidade2_Cliente.txt");
  EXPECT_NE(tabelas.find("961 | Atacado - Matriz | 1"), std::string::npos) << tabelas;
}

// The demo's receivable scripts, as scripts/demo runs them: the settlement of
// a goods return leaves the customer's titles open again (so it runs twice),
// its promissory notes are written by title number and a second run adds new
// files beside the first; the titles list stores and writes the approval report.
TEST_F(ScreenCommand, DemoReceivableScriptsRunTwiceWithoutReplacingFiles) {
  const std::string host = std::string(ZELOR_HOST_PATH) + " --db " + dir_ + "/demo.db screen ";
  const std::string recebimentos = host + "--form TF_Recebimento_Titulo --cliente 4 --script " ZELOR_SCRIPTS_DIR
                                          "/recebimento-titulos.txt --out " + dir_ + "/recebimentos";
  int status = -1;
  for (int vez = 1; vez <= 2; ++vez) {
    const std::string out = Executa(recebimentos, status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("report " + dir_ + "/recebimentos/Nota Promissória "), std::string::npos) << out;
  }
  int notas = 0;
  for (const auto& e : fs::directory_iterator(dir_ + "/recebimentos"))
    if (e.path().extension() == ".pdf") {
      // the previews' pages (NN-preview.pdf) lie beside the printed notes
      EXPECT_EQ(Le(e.path()).rfind("%PDF", 0), 0u) << e.path();
      if (e.path().filename().string().rfind("Nota Promissória ", 0) == 0) ++notas;
    }
  EXPECT_EQ(notas, 4);
  // After the bank settlement, the three titles left the open list; after the
  // undo of one, it is back; after the undos, all seven are open again.
  const std::string banco = Le(dir_ + "/recebimentos/12-TF_Recebimento_Titulo_Banco.txt");
  EXPECT_NE(banco.find("DM | 9303-1 | 700,00 | 0,00 | 0,00 | 700,00"), std::string::npos) << banco;
  const std::string desfeito = Le(dir_ + "/recebimentos/64-TF_Recebimento_Titulo.txt");
  EXPECT_NE(desfeito.find("9302-1 | 4 | Distribuidora Manaus Carnes Ltda | 600,00"), std::string::npos) << desfeito;
  EXPECT_EQ(desfeito.find("| 9301-1 |"), std::string::npos) << desfeito;
  const std::string fim = Le(dir_ + "/recebimentos/82-TF_Recebimento_Titulo-2.txt");
  for (const char* t : {"9301-1", "9303-1", "9305-1", "9307-1"}) EXPECT_NE(fim.find(t), std::string::npos) << t;

  const std::string out = Executa(host + "--form TF_Titulo_Receber_Novo --script " ZELOR_SCRIPTS_DIR
                                         "/titulos-receber.txt --out " + dir_ + "/titulos",
                                  status);
  ASSERT_EQ(status, 0) << out;
  const size_t marca = out.find("stored report ");
  ASSERT_NE(marca, std::string::npos) << out;
  const std::string arquivo = out.substr(marca + 14, out.find('\n', marca) - marca - 14);
  EXPECT_EQ(Le(arquivo).rfind("%PDF", 0), 0u) << arquivo;
  EXPECT_NE(Le(dir_ + "/titulos/27-TF_Titulo_Receber_Novo.txt").find("DEMO-9301"), std::string::npos);
}

// The settlement screen opens only for a customer, and only it takes one.
TEST_F(ScreenCommand, SettlementScreenWantsTheReturnsCustomer) {
  struct Caso {
    const char* argumentos;
    const char* texto;
  };
  for (const Caso& c : {
           Caso{"--form TF_Recebimento_Titulo ", "opens for a customer: give --cliente N"},
           Caso{"--form TF_Recebimento_Titulo --cliente 4x ", "--cliente takes a customer code"},
           Caso{"--form TF_Recebimento_Titulo --cliente 0 ", "--cliente takes a customer code"},
           Caso{"--form TF_Titulo_Receber_Novo --cliente 4 ", "takes no --cliente"},
           Caso{"--cliente 4 ", "go with --form TF_Recebimento_Titulo"},
       }) {
    SCOPED_TRACE(c.argumentos);
    int status = -1;
    const std::string out = Roda("dump\n", status, "cliente", c.argumentos);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find(c.texto), std::string::npos) << out;
  }
  // A failing line inside the opener's modal screen ends the run with it.
  int status = -1;
  const std::string out = Roda("type Edit_Tipo_Baixa 90\nclick B_Nada\n", status, "cliente",
                               "--form TF_Recebimento_Titulo --cliente 4 ");
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("line 2: TF_Recebimento_Titulo has no control B_Nada"), std::string::npos) << out;
}

}  // namespace
