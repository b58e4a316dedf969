// Several processes print notes of one company at the same time against one
// database file: every invoice gets a number of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaPelvoran.h"
#include "printing/outbound_invoice/tests/Fixture.h"

namespace invoice_test {
namespace {

// Each process gets twenty notes to itself, so the first two tests print 8 * 20 = 160 notes.
constexpr int kProcessos = 8;
constexpr int kNotasPorProcesso = 20;
// The number the company's sequence is expected to stand at before a run, so the first invoice
// printed must get 1001.
constexpr double kUltimaNota = 1000;
const char* const kUsuario = "NUMERADOR";
const char* const kSenha = "numerador-teste";

oracle::DatabaseOptions Opcoes() {
  oracle::DatabaseOptions o;
  o.passwordHashIterations = 1000;
  return o;
}

// One workstation: its own connection, screen and run over its notes. With a
// paper file, every invoice it prints is written there as "order number".
using Layout = void (*)(TF_Nota_Faturada*&);

// Runs in a forked child and returns the child's exit code, 0 or 1. Exceptions end here because
// nothing above this call in the child may handle them: the caller goes straight to _exit with the
// result.
int Estacao(const std::string& caminho, const std::vector<int>& notas, const std::string& papel = "",
            Layout layout = ImpressaoNotaSaidaPelvoran) {
  try {
    auto database = erpdb::OpenDatabase(caminho, Opcoes());
    auto sessao = database->Connect(kUsuario, kSenha);
    sessao->Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(1); END;");
    TDatabase base(nullptr);
    base.DatabaseName = "Data_Base";
    // The raw handle stays owned by sessao, which is declared before base and therefore outlives
    // it.
    base.SetHandle(sessao.get());
    Usuario usuario;
    SetInteraction(&usuario);
    print::SetPrinter(nullptr);
    // With an empty papel no file is opened, folhas stays null and the printer remains unset.
    std::FILE* folhas = papel.empty() ? nullptr : std::fopen(papel.c_str(), "w");
    if (folhas)
      print::SetPrinter(std::make_shared<print::CallbackSink>([folhas](const print::Document& d) {
        if (!d.Printed()) return;
        // The order number is read back from the printed text itself, so each line pairs what the
        // sheet shows with the number its document carries.
        const std::string pedido = print::CaptureSink::TextAt(d, 1, 51, 36, 8);
        std::fprintf(folhas, "%s %.0f\n", pedido.c_str(), d.documentNumber);
      }));
    GravaChaves(*sessao, notas);
    auto tela = std::make_unique<TF_Nota_Faturada>(nullptr);
    tela->UsaSessao(sessao.get());
    tela->PreparaImpressao();
    // The layout takes its pointer by reference, so it needs a named variable; tela keeps the
    // ownership.
    TF_Nota_Faturada* F_Nota_Faturada = tela.get();
    layout(F_Nota_Faturada);
    tela.reset();
    // The sink holds the raw FILE pointer, so it is dropped before the file closes. The close also
    // flushes the lines, which _exit would not do.
    print::SetPrinter(nullptr);
    if (folhas) std::fclose(folhas);
    // usuario is a local of this block, so the pointer to it is withdrawn before it goes out of
    // scope.
    SetInteraction(nullptr);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "workstation failed: %s\n", e.what());
    return 1;
  }
}

// A database file with `notas` unprinted notes of company 1, one product each.
std::string CriaBase(const std::string& pasta, int notas) {
  std::filesystem::create_directories(pasta);
  const std::string caminho = pasta + "/zelor.db";
  auto database = erpdb::OpenDatabase(caminho, Opcoes());
  database->CreateUser(kUsuario, kSenha);
  for (const char* role : {"ZELOR_USER", "ZELOR_ADMIN"}) database->CreateRole(role);
  database->GrantRole("ZELOR_USER", kUsuario);
  auto sessao = database->Connect(kUsuario, kSenha);
  erpdb::CreateSchema(*sessao);
  Cadastros(*sessao, kUltimaNota);
  for (int seq = 1; seq <= notas; ++seq) {
    // Starting values equal to seq run up to 160 at most, well below the 1001 where numbering is
    // expected to begin.
    InsereNota(*sessao, {.seq = seq, .notaSaida = seq});
    InsereProdutos(*sessao, seq, 1);
  }
  return caminho;  // no connection crosses the fork
}

// Blocks until each child has ended. A child killed by a signal fails the check just as a non-zero
// exit does, and the remaining children are still waited for.
void Espera(const std::vector<pid_t>& filhos) {
  for (pid_t pid : filhos) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "workstation " << pid;
  }
}

// Brings a database value to double whichever of the two numeric fields holds it, so results can
// be compared with the constants above.
double Numero(const oracle::Value& v) {
  return v.kind == oracle::Value::Kind::Integer ? static_cast<double>(v.integer) : v.number;
}

void ProcessosNuncaRepetemNumero(Layout layout) {
  // The process id in the folder name keeps simultaneous runs of the test program apart.
  const std::string pasta = ::testing::TempDir() + "numeracao-" + std::to_string(getpid());
  const std::string caminho = CriaBase(pasta, kProcessos * kNotasPorProcesso);

  std::vector<pid_t> filhos;
  for (int p = 0; p < kProcessos; ++p) {
    std::vector<int> notas;
    // The ranges do not overlap: process 0 takes notes 1 to 20, process 1 takes 21 to 40, process
    // 7 takes 141 to 160.
    for (int i = 1; i <= kNotasPorProcesso; ++i) notas.push_back(p * kNotasPorProcesso + i);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit keeps the child from returning into the test runner it was copied from, and from
    // flushing the parent's buffered output a second time.
    if (pid == 0) _exit(Estacao(caminho, notas, "", layout));
    filhos.push_back(pid);
  }
  Espera(filhos);

  auto database = erpdb::OpenDatabase(caminho, Opcoes());
  auto sessao = database->Connect(kUsuario, kSenha);
  auto stmt = sessao->Prepare("SELECT SITUACAO, NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA");
  stmt->Execute();
  // A set drops duplicates, so two notes sharing one number would leave 159 entries against 160
  // marked notes.
  std::set<double> numeros;
  int marcadas = 0;
  while (stmt->Fetch()) {
    if (stmt->Get(0).text != "I") continue;
    ++marcadas;
    numeros.insert(Numero(stmt->Get(1)));
  }
  const int total = kProcessos * kNotasPorProcesso;
  EXPECT_EQ(marcadas, total);
  EXPECT_EQ(static_cast<int>(numeros.size()), total) << "two invoices share a number";
  // Stops here on an empty set, since begin and rbegin below would have nothing to point at.
  ASSERT_FALSE(numeros.empty());
  EXPECT_EQ(*numeros.begin(), kUltimaNota + 1);
  // With 160 distinct whole numbers, a smallest of 1001 and a largest of 1160 also prove there are
  // no gaps.
  EXPECT_EQ(*numeros.rbegin(), kUltimaNota + total);
  // The stored counter must agree with the highest number handed out, or the next run would repeat
  // or skip one.
  oracle::Value ultima = sessao->Scalar("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
  EXPECT_EQ(Numero(ultima), *numeros.rbegin());
  // Released from the inside out, statement, session, database, before the folder holding the file
  // is deleted.
  stmt.reset();
  sessao.reset();
  database.reset();
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
}

TEST(NumeracaoConcorrente, ProcessesPrintingOneCompanyNeverShareANumber) {
  ProcessosNuncaRepetemNumero(ImpressaoNotaSaidaPelvoran);
}

TEST(NumeracaoConcorrente, TheGroupFormNumbersAsTheFrameDoes) { ProcessosNuncaRepetemNumero(impressao_nota_saida_dornivex); }

// Eight runs over the same notes: each note is numbered once, and every
// invoice on paper carries the one number the database records for it.
TEST(NumeracaoConcorrente, RunsOverTheSameNotesPrintEachNoteWithItsOneNumber) {
  constexpr int kNotas = 25;
  const std::string pasta = ::testing::TempDir() + "mesmas-notas-" + std::to_string(getpid());
  const std::string caminho = CriaBase(pasta, kNotas);
  std::vector<int> notas;
  for (int seq = 1; seq <= kNotas; ++seq) notas.push_back(seq);
  std::vector<pid_t> filhos;
  for (int p = 0; p < kProcessos; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // Every child receives the full list, unlike the runs above, and writes a paper file of its
    // own.
    if (pid == 0) _exit(Estacao(caminho, notas, pasta + "/papel-" + std::to_string(p) + ".txt"));
    filhos.push_back(pid);
  }
  Espera(filhos);

  auto database = erpdb::OpenDatabase(caminho, Opcoes());
  auto sessao = database->Connect(kUsuario, kSenha);
  std::map<std::string, double> gravado;  // order number -> invoice number recorded
  std::set<double> numeros;
  auto stmt = sessao->Prepare("SELECT P.NUMERO_PEDIDO, N.SITUACAO, N.NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA N, "
                              "ZELOR_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO");
  stmt->Execute();
  while (stmt->Fetch()) {
    EXPECT_EQ(stmt->Get(1).text, "I");
    // Going through long long gives plain digits such as "7302"; to_string on the double would add
    // decimals and never match the text on paper.
    gravado[std::to_string(static_cast<long long>(Numero(stmt->Get(0))))] = Numero(stmt->Get(2));
    numeros.insert(Numero(stmt->Get(2)));
  }
  stmt.reset();
  EXPECT_EQ(static_cast<int>(numeros.size()), kNotas);
  EXPECT_EQ(*numeros.rbegin(), kUltimaNota + kNotas);
  EXPECT_EQ(Numero(sessao->Scalar("SELECT SEQUENCIA_NOTA FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA")), kUltimaNota + kNotas);
  int folhas = 0;
  for (int p = 0; p < kProcessos; ++p) {
    std::ifstream papel(pasta + "/papel-" + std::to_string(p) + ".txt");
    std::string pedido;
    double numero = 0;
    while (papel >> pedido >> numero) {
      ++folhas;
      // An order the database does not hold yields 0 from the map, which also fails the
      // comparison.
      EXPECT_EQ(numero, gravado[pedido]) << "order " << pedido << " printed with a number the database does not hold";
    }
  }
  // All eight runs print all 25 notes, 200 sheets, although only 25 numbers are used.
  EXPECT_EQ(folhas, kProcessos * kNotas);
  sessao.reset();
  database.reset();
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
}

}  // namespace
}  // namespace invoice_test
