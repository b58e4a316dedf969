// The registry's commercial, CNAE, point-of-sale and rural-property tabs
// walked by the demo's script (scripts/cliente-abas.txt) in the agricultural
// company, on a demo database: the run ends well and its dumps show what each
// step changed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "erpdb/demo/DemoDatabase.h"
#include "platform/rtl/Paths.h"

namespace {

namespace fs = std::filesystem;

std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The part of a dump from the line naming `grade` to the next empty line.
std::string Grade(const std::string& dump, const std::string& grade) {
  const size_t i = dump.find("\n" + grade + ":\n");
  if (i == std::string::npos) return "no " + grade;
  const size_t fim = dump.find("\n\n", i + 1);
  std::string g = dump.substr(i + 1, fim == std::string::npos ? std::string::npos : fim - i - 1);
  while (!g.empty() && g.back() == '\n') g.pop_back();
  return g;
}

TEST(CustomerTabsScript, WalksTheTabsOfTheCompleteCustomer) {
  const std::string dir = rtl::TempFolder() + "/zelor-customer-tabs-" + std::to_string(getpid());
  fs::create_directories(dir);
  erpdb::BuildDemoDatabase(dir + "/demo.db", erpdb::DemoOptions("DEMO", "demo-test-password"));
  ::setenv("ZELOR_DB_PASSWORD", "demo-test-password", 1);
  const std::string command = std::string(ZELOR_HOST_PATH) + " --db " + dir + "/demo.db --company 2 screen --form " +
                              "TF_Entidade2 --script " + CUSTOMER_TABS_SCRIPT + " --out " + dir + "/out 2>&1";
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
  std::array<char, 256> buf{};
  while (fgets(buf.data(), buf.size(), p.get())) out += buf.data();
  const int status = WEXITSTATUS(pclose(p.release()));
  ASSERT_EQ(status, 0) << out;
  std::string dumps;
  for (const auto& e : fs::directory_iterator(dir + "/out")) dumps += e.path().filename().string() + " ";
  // The second service kind: its first combination and its channel for this customer type.
  const std::string comercial = Le(dir + "/out/15-TF_Entidade2_Cliente.txt");
  EXPECT_NE(comercial.find("TDBEdit edtMetragemDescricao Text=\"De 50 a 200 m2\""), std::string::npos) << dumps;
  EXPECT_NE(comercial.find("TDBEdit edtCanalVendasDescricao Text=\"Autosserviço\""), std::string::npos);
  // The non-resale activity added, the resale one deleted.
  EXPECT_EQ(Grade(Le(dir + "/out/25-TF_Entidade2_Cliente.txt"), "CXG_CNAE"),
            "CXG_CNAE:\nCódigo | Descrição | Revenda\n5611201 | Restaurantes e similares | 0");
  // The export withdrawn: its waiting row cancelled, the discount locked at 0.
  const std::string ecf = Le(dir + "/out/38-TF_Entidade2_Cliente.txt");
  EXPECT_NE(ecf.find("dbcExportarModuloPDV \"Exportar para Módulo PDV\" unchecked"), std::string::npos);
  EXPECT_NE(ecf.find("TDBEdit dbeDescontoVendaECF Text=\"0,00\" readonly"), std::string::npos);
  // The new property, stored before its crop, listed beside the demo's farm.
  EXPECT_NE(Grade(Le(dir + "/out/60-TF_PropriedadeRuralDetalhe.txt"), "grdCultura").find("\n1 | "),
            std::string::npos);
  EXPECT_NE(Grade(Le(dir + "/out/62-TF_Entidade2_Cliente.txt"), "DBGrid13").find("Sítio Santa Luzia"),
            std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
