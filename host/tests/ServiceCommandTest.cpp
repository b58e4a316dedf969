// zelor-host service: the library's services run by the host stand-in on a
// demo database, against the loopback stand-in of the outside services.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "framework/testing/ServicePeer.h"
#include "platform/rtl/Paths.h"

namespace {

// Runs the command through the shell and returns what it printed. The redirection puts stderr into
// the same text, so the checks below can look for error messages as well as results.
std::string Executa(const std::string& command, int& status) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::array<char, 256> buf{};
  while (fgets(buf.data(), buf.size(), p.get())) out += buf.data();
  // release() takes the pipe from the unique_ptr first, so pclose runs once and its wait status is
  // kept. WEXITSTATUS then takes the exit code out of that status.
  status = WEXITSTATUS(pclose(p.release()));
  return out;
}

TEST(ServiceCommand, LooksUpExportsAndConfirmsALogin) {
  framework::testing::ServicePeer peer;
  peer.Start();
  // The process id keeps test runs going on at the same time in separate folders.
  const std::string dir = rtl::TempFolder() + "/zelor-service-test-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string db = dir + "/demo.db";
  erpdb::DemoOptions demo("DEMO", "demo-test-password");
  demo.confirmationPassword = "conferente-teste";
  erpdb::BuildDemoDatabase(db, demo);
  {
    // The inner block ends this connection before the host processes open the same file.
    auto database = erpdb::OpenDatabase(db);
    auto s = database->Connect("DEMO", "demo-test-password");
    // The peer's port is read after Start and stored in the parameters table.
    s->Exec("update ZELOR_NFE.PARAMETROS set EDOC_PORTA = :p", {{"p", oracle::Value::Int(peer.Port())}});
  }
  const std::string segredos = dir + "/segredos";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the host reads it.
  std::ofstream(segredos) << "CEP_ACCESS_KEY=" << peer.Fixture()["cep"].value("key", "") << "\n";
  ::chmod(segredos.c_str(), 0600);
  ::setenv("ZELOR_SERVICE_SECRETS", segredos.c_str(), 1);
  ::setenv("ZELOR_CEP_HOST", peer.BaseUrl().c_str(), 1);
  ::setenv("ZELOR_DB_PASSWORD", "demo-test-password", 1);
  // Each call below starts a new host process, which inherits the environment variables set above.
  const std::string host = std::string(ZELOR_HOST_PATH) + " --db " + db + " service ";
  int status = 0;

  std::string out = Executa(host + "cep 79002-000", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Municipio=CAMPO GRANDE"), std::string::npos) << out;
  // A failed lookup must give exit status 1 together with the message for the user.
  out = Executa(host + "cep 79000-001", status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("Falha na Comunicação!"), std::string::npos) << out;

  out = Executa(host + "cnpj 10020030000113 MS", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Nome=AÇOUGUE BOI GORDO LTDA"), std::string::npos) << out;
  // The service's password must not show up in the output.
  EXPECT_EQ(out.find("senha-edoc-teste"), std::string::npos) << out;

  // The path has no extension; the check below expects the export to add ".pdf".
  out = Executa(host + "export empresas --format PDF --path " + dir + "/empresas", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(std::filesystem::exists(dir + "/empresas.pdf")) << out;

  // The password goes in through standard input, not as an argument of the host. The status of a
  // pipeline is that of its last command, here the host.
  out = Executa("echo conferente-teste | " + host + "login conferente", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("usuario=CONFERENTE\npermiteClienteDevRomaneio=1"), std::string::npos) << out;
  out = Executa("echo errada-demais | " + host + "login conferente", status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("Senha e usuário não combinam !"), std::string::npos) << out;
  // A refused password must not be repeated in the error text.
  EXPECT_EQ(out.find("errada-demais"), std::string::npos) << out;

  // The variables belong to the whole test process, so they are removed before other tests run. A
  // failed EXPECT does not end the test, so this cleanup is still reached.
  for (const char* v : {"ZELOR_SERVICE_SECRETS", "ZELOR_CEP_HOST", "ZELOR_DB_PASSWORD"}) ::unsetenv(v);
  std::filesystem::remove_all(dir);
}

}  // namespace
