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
