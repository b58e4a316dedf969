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

namespace {

namespace fs = std::filesystem;

std::string Executa(const std::string& command, int& status) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::array<char, 256> buf{};
  while (fgets(buf.data(), buf.size(), p.get())) out += buf.data();
  status = WEXITSTATUS(pclose(p.release()));
  return out;
}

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

  out = Roda("dump\n", status, "forma", "--form TF_Nenhuma ");
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("no screen TF_Nenhuma (known: TF_Titulo_Receber_Novo"), std::string::npos) << out;
}

}  // namespace
