// zelor-host screen on the titles list with scripts/boletos-titulo.txt: a
// slip made on an approved account and one through the loopback web
// service; the opened slips land in the output folder, never replacing one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "erpdb/demo/DemoDatabase.h"
#include "framework/testing/BoletoPeer.h"
#include "platform/rtl/Paths.h"
#include "host/tests/RunProgram.h"

namespace {

namespace fs = std::filesystem;

using hosttest::Executa;

// Names are cut to their first seven characters, so "Merge.pdf" becomes "Merge.p" and anything
// that starts with "Boletos" becomes one entry, whatever follows. The set tells which kinds of
// file are there, not how many.
std::set<std::string> Arquivos(const fs::path& pasta) {
  std::set<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.insert(e.path().filename().string().substr(0, 7));
  return nomes;
}

TEST(BoletosScreen, TheScriptMakesALocalAndAWebServiceSlip) {
  const std::string dir = rtl::TempFolder() + "/zelor-boletos-screen-" + std::to_string(getpid());
  fs::create_directories(dir);
  erpdb::BuildDemoDatabase(dir + "/demo.db", erpdb::DemoOptions("DEMO", "demo-test-password"));
  // The peer starts before the environment is filled, because its two URLs are read from it there.
  framework::testing::BoletoPeer peer;
  peer.Start();
  const std::string segredos = dir + "/segredos";
  // The stream is a temporary, closed at the end of this statement, so the secrets file is
  // complete before its mode changes and the host reads it.
  std::ofstream(segredos) << "SLIP_SERVICE_TOKEN=0123456789abcdef0123456789abcdef\n";
  chmod(segredos.c_str(), 0600);
  // Set in this process and inherited by the host that Executa starts, in both runs.
  for (const auto& [nome, valor] : std::initializer_list<std::pair<const char*, std::string>>{
           {"ZELOR_DB_PASSWORD", "demo-test-password"},
           {"ZELOR_SCRAMBLE_KEY", "chave-de-teste-com-quarenta-e-sete-caracteres!!"},
           {"ZELOR_SERVICE_SECRETS", segredos},
           {"ZELOR_SLIP_SERVICE_URL", peer.ServiceUrl()},
           {"ZELOR_SLIP_DOWNLOAD_URL", peer.DownloadUrl()},
           {"ZELOR_SLIP_CNPJ_SH", "11222333000181"},
           {"ZELOR_SLIP_CNPJ_CEDENTE", "44555666000199"},
           {"ZELOR_SLIP_PDF_WAIT_MS", "0"},
           {"ZELOR_SLIP_BATCH_WAIT_MS", "0"}})
    ::setenv(nome, valor.c_str(), 1);
  ::unsetenv("ZELOR_FILES_OUT");
  const std::string comando = std::string(ZELOR_HOST_PATH) + " --db " + dir +
                              "/demo.db screen --form TF_Titulo_Receber_Novo --script " + ZELOR_SCRIPTS_DIR +
                              "/boletos-titulo.txt --out " + dir + "/telas";
  int status = 0;
  std::string out = Executa(comando, status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("file opened: " + dir + "/telas/files/Merge.pdf"), std::string::npos) << out;
  // Equality of sets also rules out a file with any other beginning.
  EXPECT_EQ(Arquivos(dir + "/telas/files"), (std::set<std::string>{"Merge.p", "Boletos"}));
  // One id for the two slips: only the web service one reaches the peer. Counted before the second
  // run, which uses the same peer.
  EXPECT_EQ(peer.Ids().size(), 1u);
  // again: the first run's files stay, the new ones take free names
  out = Executa(comando, status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("file opened: " + dir + "/telas/files/Merge-2.pdf"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(dir + "/telas/files/Merge.pdf"));
  peer.Stop();
  fs::remove_all(dir);
}

}  // namespace
