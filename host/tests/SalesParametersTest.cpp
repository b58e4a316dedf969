// The second plug-in as the host meets it: loaded by path next to the first,
// handed a connection text, released by LibExit; and the host's
// sales-parameters command driving the editor by a script.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Forms.h"
#include "host/tests/RunProgram.h"

namespace {

const char* kSenha = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123";

// The static initialiser runs once per process: it makes the folder, writes the role file and sets
// ZELOR_ROLE_PASSWORDS. Later calls only return the path, so a test that changes the variable must
// put it back itself.
std::string Pasta() {
  static const std::string dir = [] {
    std::string d = rtl::TempFolder() + "zelor-vendas-" + std::to_string(getpid());
    ForceDirectories(d);
    const std::string roles = d + "/roles";
    std::ofstream(roles) << "ZELOR_USER=" << kSenha << "\n";
    chmod(roles.c_str(), 0600);
    setenv("ZELOR_ROLE_PASSWORDS", roles.c_str(), 1);
    return d;
  }();
  return dir;
}

// EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with a
// result. A failed load comes back as null and the caller has to check it.
void* Abre(const char* path) {
  void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(h, nullptr) << dlerror();
  return h;
}
// A name the library does not export gives null, so callers check the pointers before the first
// call.
template <class Fn>
Fn* Export(void* lib, const char* name) {
  return reinterpret_cast<Fn*>(dlsym(lib, name));
}

TEST(SalesParametersPlugin, BothPluginsInOneProcessEachReleasedAlone) {
  Pasta();
  auto db = erpdb::CreateTestDatabase();
  // The login needs more than a user: VENDAS holds the role whose password is in Pasta's file, and
  // an employee row with that USERNAME is linked to company 1.
  db.database->CreateUser("VENDAS", "segredo");
  db.database->GrantRole("ZELOR_USER", "VENDAS");
  db.session->Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um')");
  db.session->Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 900, 'Vendas', '1')");
  db.session->Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (900, 900, 'Vendas', 'VENDAS')");
  db.session->Exec("INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 900, 1)");
  TDatabase host;
  // The host's own TDatabase borrows the session; db keeps it alive until the end of the test.
  host.SetHandle(db.session.get());
  void* primeira = Abre(TARVOLIB_2_PATH);
  void* segunda = Abre(TARVOLIB_PATH);
  ASSERT_TRUE(primeira && segunda);
  auto* dbsync = Export<void(void*, void*, void*)>(primeira, "DBSync");
  auto* sai1 = Export<void()>(primeira, "LibExit");
  auto* dbsyncxe = Export<void(void*, void*, const char*)>(segunda, "DBSyncXE");
  auto* empresa = Export<void(double)>(segunda, "SetEmpresa");
  auto* tela = Export<void(void*, unsigned char)>(segunda, "Ex_F_ParametrosVenda");
  auto* sai2 = Export<void()>(segunda, "LibExit");
  ASSERT_TRUE(dbsync && sai1 && dbsyncxe && empresa && tela && sai2);

  dbsync(nullptr, db.session.get(), nullptr);
  // Texts through the real export: a refused one raises to the host, a good one connects.
  const std::string base = "SERVER NAME=" + db.database->Path() + "\r\nUSER NAME=VENDAS\r\n";
  // Three refusals: no password, a wrong password, and a text with neither server nor password.
  // The exception has to cross the library boundary and still be caught here as std::exception.
  for (const std::string& ruim : {base, base + "PASSWORD=errada\r\n", std::string("USER NAME=VENDAS")})
    EXPECT_THROW(dbsyncxe(nullptr, nullptr, ruim.c_str()), std::exception) << ruim;
  EXPECT_NO_THROW(dbsyncxe(nullptr, nullptr, (base + "PASSWORD=segredo\r\nDEFAULT COMPANY=1").c_str()));
  EXPECT_NO_THROW(empresa(2));

  sai1();  // the first library goes; the second keeps working
  tela(nullptr, 0);
  // Application is checked for null first, so a screen that never opened fails the assertion below
  // instead of crashing the test.
  TCustomForm* lista = Application ? Application->ActiveForm() : nullptr;
  ASSERT_NE(lista, nullptr);
  EXPECT_STREQ(lista->ClassName(), "TF_ParametrosVenda");
  // LibExit comes before dlclose, as its code and the form's class live in the library being
  // unloaded.
  sai2();
  dlclose(segunda);
  dlclose(primeira);
  host.SetHandle(nullptr);
}

std::string Host(const std::string& args, int& status) {
  auto run = hosttest::RunProgram(std::string(ZELOR_HOST_PATH) + " " + args);
  status = run.status;
  return run.output;
}

TEST(SalesParametersHost, ScriptedEditorSessionOnTheDemoDatabase) {
  const std::string dir = Pasta();
  const std::string dbPath = dir + "/demo.db";
  // Both the database and its .seq companion go, so that --create-demo starts from nothing when
  // the test is repeated in the same process.
  std::filesystem::remove(dbPath);
  std::filesystem::remove(dbPath + ".seq");
  setenv("ZELOR_DB_PASSWORD", "demo-vendas", 1);
  const std::string script = dir + "/editor.txt";
  // Row 2 of the grid is company 2. The value is typed with a decimal comma, and "answer No"
  // stands before the click that raises the question, since the answer must be waiting when the
  // box opens.
  std::ofstream(script) << "pick cxGridParametrosDBTV 2\n"
                           "click btnAltera\n"
                           "type DBEdit4 7,5\n"
                           "click B_Grava\n"
                           "answer No\n"
                           "click btnExclui\n"
                           "click btnSair\n";
  int status = 0;
  std::string out = Host("--db " + dbPath + " --create-demo --company 2 sales-parameters --script " + script, status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("screen TF_ParametrosVendaDetalhe"), std::string::npos) << out;
  // The transcript shows the answer as the button's number, and No is 7.
  EXPECT_NE(out.find("Deseja excluir registro? -> 7"), std::string::npos) << out;
  EXPECT_EQ(out.find("demo-vendas"), std::string::npos) << out;
  {
    // The block ends this connection before the next host process opens the same database.
    auto banco = erpdb::OpenDatabase(dbPath);
    auto s = banco->Connect("DEMO", "demo-vendas");
    // What was typed as 7,5 is stored as a number and reads back as 7.5.
    EXPECT_EQ(oracle::ValueToText(s->Scalar("SELECT PERCENTUAL_LIMITE_TROCA FROM ZELOR_VEN.PARAMETROS "
                                            "WHERE CODIGO_EMPRESA = 2")),
              "7.5");
    // "No" to the delete question: the record stays.
    EXPECT_EQ(oracle::ValueToText(s->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2")),
              "1");
  }
  // A script line that cannot run is reported; a library error ends with a non-zero status.
  std::ofstream(script) << "click NaoExiste\nclick btnSair\n";
  out = Host("--db " + dbPath + " sales-parameters --script " + script, status);
  // A script that cannot go on ends with 4, which keeps it apart from the 1 of a library error
  // below.
  EXPECT_EQ(status, 4) << out;
  EXPECT_NE(out.find("no component NaoExiste"), std::string::npos) << out;
  // No file of this name is created, so the role's password cannot be read and the library fails.
  setenv("ZELOR_ROLE_PASSWORDS", (dir + "/nada").c_str(), 1);
  out = Host("--db " + dbPath + " sales-parameters --modal 0", status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("library error"), std::string::npos) << out;
  // Pasta will not set the variable again, so it is restored here for the tests that follow.
  setenv("ZELOR_ROLE_PASSWORDS", (dir + "/roles").c_str(), 1);
}

// Several hosts saving companies at once: the shared cancellation job is
// created once and every company holds its number; each company's own
// exposure job gets a number of its own. Then the queue as `jobs` lists it.
TEST(SalesParametersHost, ConcurrentSavesDrawDistinctJobNumbersAndOneSharedJob) {
  const std::string dir = Pasta();
  const std::string dbPath = dir + "/concorrencia.db";
  std::filesystem::remove(dbPath);
  std::filesystem::remove(dbPath + ".seq");
  setenv("ZELOR_DB_PASSWORD", "demo-vendas", 1);
  int status = 0;
  // The database is built by one run before the others start, so the concurrent hosts all open the
  // same finished file.
  std::string out = Host("--db " + dbPath + " --create-demo sync", status);
  ASSERT_EQ(status, 0) << out;
  // Index i stands for grid row i + 1: i = 2 picks row 3, which is company 4.
  const int empresas[] = {1, 2, 4, 5, 6, 9};  // the list's rows, in order
  {
    auto banco = erpdb::OpenDatabase(dbPath);
    auto s = banco->Connect("DEMO", "demo-vendas");
    // Copies the employee link of company 1 to the others under the key 900 + e, so company 4 gets
    // 904. The key depends on e alone, so company 1 must have a single link row.
    for (int e : {4, 5, 6, 9})
      s->Exec("INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, "
              "CODIGO_EMPRESA) SELECT " + std::to_string(900 + e) + ", CODIGO_FUNCIONARIO, " + std::to_string(e) +
              " FROM ZELOR_RH.FUNCIONARIO_EMPRESA WHERE CODIGO_EMPRESA = 1");
    // NVL fills only the empty columns. Both job numbers are set to NULL so that each save has to
    // obtain them anew.
    s->Exec("UPDATE ZELOR_VEN.PARAMETROS SET CODIGO_BAIXA_CANCELAMENTO_NOTA = NVL(CODIGO_BAIXA_CANCELAMENTO_NOTA, 71), "
            "CODIGO_INSTRUCAO_CANCELAMENTO = NVL(CODIGO_INSTRUCAO_CANCELAMENTO, 71), "
            "HR_EXECUCAO_MAIOR_ACUMULO = NVL(HR_EXECUCAO_MAIOR_ACUMULO, 0.25), "
            "IMPRIME_ETQ_CLIENTE_EXPEDICAO = NVL(IMPRIME_ETQ_CLIENTE_EXPEDICAO, 'N'), "
            "CANCELAR_AUT_PEDIDOS = 1, HR_EXECUCAO_JOB_CANCEL_PEDIDO = 0.25, NUMERO_JOB_CANCEL_PEDIDO = NULL, "
            "PROCESSA_MAIOR_EXPOSICAO = 1, HR_EXECUCAO_MAIOR_EXPOSICAO = 0.125, NUMERO_JOB_MAIOR_EXPOSICAO = NULL");
    // The hosts are separate processes with sessions of their own and see these rows only once
    // committed.
    s->Commit();
  }
  // With pclose as deleter, an early return from a failed ASSERT still closes the pipes and waits
  // for the hosts already started.
  std::vector<std::unique_ptr<FILE, int (*)(FILE*)>> hosts;
  for (size_t i = 0; i < std::size(empresas); ++i) {
    const std::string script = dir + "/salva" + std::to_string(i) + ".txt";
    std::ofstream(script) << "pick cxGridParametrosDBTV " << i + 1 << "\nclick btnAltera\nclick B_Grava\nclick btnSair\n";
    const std::string cmd = std::string(ZELOR_HOST_PATH) + " --db " + dbPath + " --company " +
                            std::to_string(empresas[i]) + " sales-parameters --script " + script + " 2>&1";
    // popen returns without waiting for the program, so the six saves overlap.
    hosts.emplace_back(popen(cmd.c_str(), "r"), pclose);
    ASSERT_TRUE(hosts.back());
  }
  for (auto& h : hosts) {
    std::string saida;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), h.get())) > 0) saida.append(buf.data(), n);
    // release() gives up the pointer first; otherwise the deleter would close the same stream
    // again.
    const int st = pclose(h.release());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << saida;
    EXPECT_EQ(saida.find("box"), std::string::npos) << saida;
  }
  auto banco = erpdb::OpenDatabase(dbPath);
  auto s = banco->Connect("DEMO", "demo-vendas");
  auto texto = [&](const std::string& sql) { return oracle::ValueToText(s->Scalar(sql)); };
  const std::string n = std::to_string(std::size(empresas));
  // COUNT(DISTINCT) skips nulls, so six means six companies with six different numbers; two
  // companies sharing one would give five.
  EXPECT_EQ(texto("SELECT COUNT(DISTINCT NUMERO_JOB_MAIOR_EXPOSICAO) FROM ZELOR_VEN.PARAMETROS"), n);
  EXPECT_EQ(texto("SELECT COUNT(*) FROM DBA_JOBS WHERE WHAT LIKE '%calcula_maior_exposicao%'"), n);
  EXPECT_EQ(texto("SELECT COUNT(*) FROM DBA_JOBS WHERE WHAT LIKE '%CANCELAR_PEDIDOS_PENDENTES%'"), "1");
  // The join yields a row for each company whose number is a queued job: six rows, all meeting the
  // one shared job.
  EXPECT_EQ(texto("SELECT COUNT(*) FROM ZELOR_VEN.PARAMETROS P, DBA_JOBS J WHERE J.JOB = P.NUMERO_JOB_CANCEL_PEDIDO"),
            n);
  out = Host("--db " + dbPath + " jobs", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.rfind("JOB\tNEXT_DATE\tINTERVAL\tWHAT\n", 0), 0u) << out;
  // The 0.25 is the hour column set above, a fraction of a day: midnight tomorrow plus a quarter
  // day is 06:00.
  EXPECT_NE(out.find("\ttrunc(SYSDATE) + 1 +  0.25\t begin      ZELOR_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;"),
            std::string::npos)
      << out;
  // Six exposure jobs and the shared cancellation job make seven.
  EXPECT_NE(out.find(std::to_string(std::size(empresas) + 1) + " jobs"), std::string::npos) << out;
}

}  // namespace
