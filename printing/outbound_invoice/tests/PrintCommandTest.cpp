// The host's print command end to end: demo database, library, files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/print/tests/RawDecode.h"

namespace {

std::string Roda(const std::string& comando, int& status) {
  std::string saida;
  FILE* p = popen((comando + " 2>&1").c_str(), "r");
  if (!p) return saida;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) saida.append(buf, n);
  status = pclose(p);
  return saida;
}

std::string Le(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(PrintCommand, PrintsTheTwoDemoInvoicesAsTextAndPdf) {
  const std::string pasta = ::testing::TempDir() + "print-command-" + std::to_string(getpid());
  std::filesystem::remove_all(pasta);
  std::filesystem::create_directories(pasta);
  const std::string host = std::string("ZELOR_DB_PASSWORD=demo-test ") + ZELOR_HOST_PATH + " --lib " + TARVOLIB_2_PATH +
                           " --db " + pasta + "/demo.db ";
  int status = -1;
  std::string saida = Roda(host + "--create-demo print ex_ImpressaoNotaSaidaPelvoran 1 2 --out " + pasta + "/out", status);
  ASSERT_EQ(status, 0) << saida;
  for (const char* f : {"/out/004521.prn", "/out/004521.txt", "/out/004521.pdf", "/out/004522.prn", "/out/004522.txt",
                        "/out/004522.pdf"})
    EXPECT_TRUE(std::filesystem::exists(pasta + f)) << f << "\n" << saida;
  EXPECT_EQ(Le(pasta + "/out/004521.pdf").rfind("%PDF", 0), 0u);
  EXPECT_EQ(Le(pasta + "/out/004521.prn").rfind("\x1b@", 0), 0u);
  // The printer file read back holds every cell of the page map, accents included.
  const print::Geometry pelvoran{66, 160, Seis, S20cpp};
  const auto paginas = print_test::DecodeRaw(Le(pasta + "/out/004521.prn"), pelvoran);
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_EQ(paginas[0].Lines(), print_test::TextPages(Le(pasta + "/out/004521.txt"))[0]);
  EXPECT_NE(Le(pasta + "/out/004521.txt").find("produção"), std::string::npos);
  const std::string texto = Le(pasta + "/out/004522.txt");
  EXPECT_NE(texto.find("004522"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Pedido No. - 7302"), std::string::npos);

  // A reprint shows the stored numbers and writes nothing: the same pages again.
  saida = Roda(host + "print ex_ImpressaoNotaSaidaPelvoran 2 --out " + pasta + "/again", status);
  ASSERT_EQ(status, 0) << saida;
  EXPECT_NE(Le(pasta + "/again/004522.txt").find("004522"), std::string::npos);

  // Preview: the pages are shown, not printed.
  saida = Roda(host + "print ex_ImpressaoNotaSaidaPelvoran 1 --preview --out " + pasta + "/preview", status);
  ASSERT_EQ(status, 0) << saida;
  EXPECT_TRUE(std::filesystem::exists(pasta + "/preview/004521-preview.pdf")) << saida;
  EXPECT_FALSE(std::filesystem::exists(pasta + "/preview/004521-preview.prn")) << saida;
  std::filesystem::remove_all(pasta);
}

}  // namespace

namespace {

// The group's three demo runs: the group form, a hand-over to Merrowin's
// form by standing on a note of company 4, and a long note on Continuo.
TEST(PrintCommand, TheGroupsDemoRunsPrintTheirForms) {
  const std::string pasta = ::testing::TempDir() + "print-dornivex-" + std::to_string(getpid());
  std::filesystem::remove_all(pasta);
  std::filesystem::create_directories(pasta);
  const std::string host = std::string("ZELOR_DB_PASSWORD=demo-test ") + ZELOR_HOST_PATH + " --lib " + TARVOLIB_2_PATH +
                           " --db " + pasta + "/demo.db ";
  int status = -1;
  std::string saida =
      Roda(host + "--create-demo print ex_impressao_nota_saida_dornivex 801 --out " + pasta + "/grupo", status);
  ASSERT_EQ(status, 0) << saida;
  const auto grupo = print_test::DecodeRaw(Le(pasta + "/grupo/000881.prn"), print::Geometry{86, 160, Oito, S20cpp});
  ASSERT_EQ(grupo.size(), 1u) << saida;
  const std::vector<std::string> linhas = grupo[0].Lines();
  EXPECT_EQ(linhas, print_test::TextPages(Le(pasta + "/grupo/000881.txt"))[0]);
  ASSERT_GE(linhas.size(), 86u);
  EXPECT_EQ(linhas[24].substr(13, 11), "UM MILHAO D");
  EXPECT_EQ(linhas[25].substr(100, 5), "881-1");
  EXPECT_EQ(linhas[72].substr(1, 21), "Produto   Valor Pauta");

  // Standing on note 803 of company 4: Merrowin's form prints, and the run's
  // silent abort is the contract, not a failure.
  saida = Roda(host + "print ex_impressao_nota_saida_dornivex 803 --current 803 --out " + pasta + "/planta", status);
  ASSERT_EQ(status, 0) << saida;
  EXPECT_NE(saida.find("by the form of company 4"), std::string::npos) << saida;
  const auto planta = print_test::DecodeRaw(Le(pasta + "/planta/012001.prn"), print::Geometry{96, 150, Oito, S20cpp});
  ASSERT_EQ(planta.size(), 1u) << saida;
  EXPECT_EQ(planta[0].Lines()[69].substr(75, 10), "801/012001");

  saida = Roda(host + "print ex_impressao_nota_saida_dornivex_continuo 804 --out " + pasta + "/continuo", status);
  ASSERT_EQ(status, 0) << saida;
  const auto continuo = print_test::DecodeRaw(Le(pasta + "/continuo/000882.prn"), print::Geometry{88, 165, Oito, S20cpp});
  ASSERT_EQ(continuo.size(), 3u) << saida;
  EXPECT_EQ(continuo[0].Lines()[52].substr(9, 17), "A TRANSPORTAR....");
  EXPECT_EQ(continuo[1].Lines()[27].substr(9, 17), "DE TRANSPORTE....");
  EXPECT_TRUE(std::filesystem::exists(pasta + "/continuo/000882.pdf"));
  std::filesystem::remove_all(pasta);
}

}  // namespace

namespace {

// The client layouts' demo runs through the host: a run report named by its
// first and last numbers, the pending file gone once it is written, the
// printer dialog and the manual-invoice screen answered as the host does.
TEST(PrintCommand, ClientLayoutRunsThroughTheHost) {
  const std::string pasta = ::testing::TempDir() + "print-clientes-" + std::to_string(getpid());
  std::filesystem::remove_all(pasta);
  // Names the pending file of the run's report could take, all taken.
  for (int n = 1; n <= 20; ++n) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "/bloqueada/pendente-%03d.prn", n);
    std::filesystem::create_directories(pasta + nome);
  }
  const std::string host = std::string("ZELOR_DB_PASSWORD=demo-test ") + ZELOR_HOST_PATH + " --lib " + TARVOLIB_2_PATH +
                           " --db " + pasta + "/demo.db ";
  int status = -1;
  // The pending printer file cannot be made: the note is neither marked nor numbered.
  std::string saida = Roda(host + "--create-demo print ex_impressao_nota_saida_lurdavia 821 --out " + pasta + "/bloqueada",
                           status);
  EXPECT_NE(status, 0) << saida;
  EXPECT_NE(saida.find("pending printer file"), std::string::npos) << saida;
  saida = Roda(host + "print ex_impressao_nota_saida_lurdavia 821 --out " + pasta + "/lurdavia", status);
  ASSERT_EQ(status, 0) << saida;
  const auto lurdavia = print_test::DecodeRaw(Le(pasta + "/lurdavia/004521.prn"), print::Geometry{68, 137, Oito, S17cpp});
  ASSERT_EQ(lurdavia.size(), 2u) << saida;
  EXPECT_EQ(lurdavia[0].Lines()[2].substr(129, 4), "4521");
  EXPECT_EQ(lurdavia[1].Lines()[18].substr(31, 13), "DE TRANSPORTE");
  EXPECT_FALSE(std::filesystem::exists(pasta + "/lurdavia/pendente-001.prn"));

  // Crandel: two notes of two companies in one report, named by both numbers.
  saida = Roda(host + "print ex_impressao_nota_saida_crandel 824 825 --out " + pasta + "/crandel", status);
  ASSERT_EQ(status, 0) << saida;
  const auto crandel = print_test::DecodeRaw(Le(pasta + "/crandel/004522-000881.prn"), print::Geometry{66, 96, Seis, S12cpp});
  ASSERT_EQ(crandel.size(), 2u) << saida;
  EXPECT_EQ(crandel[1].Lines()[61].substr(85, 6), "000881");

  // Brostine after a cancelled printer dialog: nothing printed.
  saida = Roda(host + "print ex_impressao_nota_saida_brostine 822 --cancel-print-dialog --out " + pasta + "/brostine", status);
  EXPECT_NE(status, 0);
  EXPECT_NE(saida.find("nothing was printed"), std::string::npos) << saida;

  // The service invoices: the manual-invoice screen's run under their own numbers.
  saida = Roda(host + "print ex_impressao_nota_saida_avulsa_servico_Moskedas 826 827 --out " + pasta + "/servico", status);
  ASSERT_EQ(status, 0) << saida;
  EXPECT_TRUE(std::filesystem::exists(pasta + "/servico/000026-000027.prn")) << saida;
  std::filesystem::remove_all(pasta);
}

}  // namespace
