// Several processes print notes of one company at the same time against one
// database file: every invoice gets a number of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaPelvoran.h"
#include "printing/outbound_invoice/tests/Fixture.h"

namespace invoice_test {
namespace {

constexpr int kProcessos = 8;
constexpr int kNotasPorProcesso = 20;
constexpr double kUltimaNota = 1000;
const char* const kUsuario = "NUMERADOR";
const char* const kSenha = "numerador-teste";

oracle::DatabaseOptions Opcoes() {
  oracle::DatabaseOptions o;
  o.passwordHashIterations = 1000;
  return o;
}

// One workstation: its own connection, screen and run over its own notes.
int Estacao(const std::string& caminho, const std::vector<int>& notas) {
  try {
    auto database = erpdb::OpenDatabase(caminho, Opcoes());
    auto sessao = database->Connect(kUsuario, kSenha);
    sessao->Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(1); END;");
    TDatabase base(nullptr);
    base.DatabaseName = "Data_Base";
    base.SetHandle(sessao.get());
    Usuario usuario;
    SetInteraction(&usuario);
    print::SetPrinter(nullptr);
    GravaChaves(*sessao, notas);
    auto tela = std::make_unique<TF_Nota_Faturada>(nullptr);
    tela->UsaSessao(sessao.get());
    tela->PreparaImpressao();
    TF_Nota_Faturada* F_Nota_Faturada = tela.get();
    ImpressaoNotaSaidaPelvoran(F_Nota_Faturada);
    tela.reset();
    SetInteraction(nullptr);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "workstation failed: %s\n", e.what());
    return 1;
  }
}

TEST(NumeracaoConcorrente, ProcessesPrintingOneCompanyNeverShareANumber) {
  const std::string pasta = ::testing::TempDir() + "numeracao-" + std::to_string(getpid());
  std::filesystem::create_directories(pasta);
  const std::string caminho = pasta + "/zelor.db";
  {
    auto database = erpdb::OpenDatabase(caminho, Opcoes());
    database->CreateUser(kUsuario, kSenha);
    for (const char* role : {"ZELOR_USER", "ZELOR_ADMIN"}) database->CreateRole(role);
    database->GrantRole("ZELOR_USER", kUsuario);
    auto sessao = database->Connect(kUsuario, kSenha);
    erpdb::CreateSchema(*sessao);
    Cadastros(*sessao, kUltimaNota);
    for (int seq = 1; seq <= kProcessos * kNotasPorProcesso; ++seq) {
      InsereNota(*sessao, {.seq = seq, .notaSaida = seq});
      InsereProdutos(*sessao, seq, 1);
    }
  }  // no connection crosses the fork

  std::vector<pid_t> filhos;
  for (int p = 0; p < kProcessos; ++p) {
    std::vector<int> notas;
    for (int i = 1; i <= kNotasPorProcesso; ++i) notas.push_back(p * kNotasPorProcesso + i);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(Estacao(caminho, notas));
    filhos.push_back(pid);
  }
  for (pid_t pid : filhos) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "workstation " << pid;
  }

  auto database = erpdb::OpenDatabase(caminho, Opcoes());
  auto sessao = database->Connect(kUsuario, kSenha);
  auto stmt = sessao->Prepare("SELECT SITUACAO, NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA");
  stmt->Execute();
  std::set<double> numeros;
  int marcadas = 0;
  while (stmt->Fetch()) {
    if (stmt->Get(0).text != "I") continue;
    ++marcadas;
    const oracle::Value& v = stmt->Get(1);
    numeros.insert(v.kind == oracle::Value::Kind::Integer ? static_cast<double>(v.integer) : v.number);
  }
  const int total = kProcessos * kNotasPorProcesso;
  EXPECT_EQ(marcadas, total);
  EXPECT_EQ(static_cast<int>(numeros.size()), total) << "two invoices share a number";
  ASSERT_FALSE(numeros.empty());
  EXPECT_EQ(*numeros.begin(), kUltimaNota + 1);
  EXPECT_EQ(*numeros.rbegin(), kUltimaNota + total);
  oracle::Value ultima = sessao->Scalar("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
  EXPECT_EQ(ultima.kind == oracle::Value::Kind::Integer ? static_cast<double>(ultima.integer) : ultima.number,
            *numeros.rbegin());
  stmt.reset();
  sessao.reset();
  database.reset();
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
}

}  // namespace
}  // namespace invoice_test
