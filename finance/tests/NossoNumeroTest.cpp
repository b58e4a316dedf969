// Own bank-slip numbers: drawn once per title from its account's counter (or
// its bank's), never twice across sessions, refused past the range's end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "erpdb/Erpdb.h"

namespace {

// Eight stations of 25 titles make 200 draws, so a counter that starts at 1001 must end at 1200.
constexpr int kProcessos = 8;
constexpr int kTitulosPorProcesso = 25;
const char* const kUsuario = "NUMERADOR";
const char* const kSenha = "numerador-teste";
const char* const kGera = "BEGIN zelor_fin.pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber => :t); END;";

// The parent and every station open the file through these options, so all of them work with the
// same iteration count.
oracle::DatabaseOptions Opcoes() {
  oracle::DatabaseOptions o;
  o.passwordHashIterations = 1000;
  return o;
}

// Both ends are included. Each title names account 5 and bank 341, the rows that Cadastros
// inserts, so Cadastros is called first.
void Titulos(oracle::Session& s, int primeiro, int ultimo) {
  for (int t = primeiro; t <= ultimo; ++t)
    s.Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, CODIGO_BANCO, "
           "SEQUENCIAL_CONTA_CORRENTE, VALOR, DATA_VENCIMENTO) VALUES (" + std::to_string(t) + ", 'T" + std::to_string(t) +
           "', 1, 341, 5, 10, DATE '2027-01-31')");
}

// faixa is pasted into the SQL as the last two values, the first and the last number of the range:
// "7, 8" allows two draws, "1001, NULL" sets no end.
void Cadastros(oracle::Session& s, const char* faixa) {
  s.Exec("INSERT INTO ZELOR_FIN.BANCO (CODIGO_BANCO, NOME_BANCO) VALUES (341, 'Banco')");
  s.Exec(std::string("INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NOME, NOSSO_NUMERO_INI, NOSSO_NUMERO_FIM) "
                     "VALUES (5, 'Cobrança', ") + faixa + ")");
}

// A title that has no number yet gives an empty text, which the refusal test relies on for title
// 3.
std::string Numero(oracle::Session& s, int titulo) {
  return s.Scalar("SELECT NUMERO_TITULO_BANCO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                  std::to_string(titulo)).text;
}

// Runs inside a child process with a database handle of its own. The parent learns of a child only
// through its exit status, so an exception is printed and becomes 1. Each title has its own
// transaction, so the draws of several stations can interleave.
int Estacao(const std::string& caminho, int primeiro) {
  try {
    auto database = erpdb::OpenDatabase(caminho, Opcoes());
    auto s = database->Connect(kUsuario, kSenha);
    for (int t = primeiro; t < primeiro + kTitulosPorProcesso; ++t) {
      s->StartTransaction();
      s->Exec(kGera, {{"t", oracle::Value::Int(t)}});
      s->Commit();
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "station failed: %s\n", e.what());
    return 1;
  }
}

TEST(NossoNumero, SessionsAtTheSameTimeNeverDrawTheSameNumber) {
  const std::string pasta = ::testing::TempDir() + "nosso-numero-" + std::to_string(getpid());
  std::filesystem::create_directories(pasta);
  const std::string caminho = pasta + "/zelor.db";
  const int total = kProcessos * kTitulosPorProcesso;
  {
    auto database = erpdb::OpenDatabase(caminho, Opcoes());
    database->CreateUser(kUsuario, kSenha);
    for (const char* role : {"ZELOR_USER", "ZELOR_ADMIN"}) database->CreateRole(role);
    database->GrantRole("ZELOR_USER", kUsuario);
    auto s = database->Connect(kUsuario, kSenha);
    erpdb::CreateSchema(*s);
    Cadastros(*s, "1001, NULL");
    Titulos(*s, 1, total);
  }  // no connection crosses the fork
  std::vector<pid_t> filhos;
  for (int p = 0; p < kProcessos; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit leaves the child without running the destructors and exit handlers it inherited from
    // the parent. Station p starts at 1 + 25p: station 0 takes titles 1 to 25, station 7 takes 176
    // to 200.
    if (pid == 0) _exit(Estacao(caminho, 1 + p * kTitulosPorProcesso));
    filhos.push_back(pid);
  }
  for (pid_t pid : filhos) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal fails WIFEXITED; one that caught an exception fails the status
    // check.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto database = erpdb::OpenDatabase(caminho, Opcoes());
  auto s = database->Connect(kUsuario, kSenha);
  std::set<std::string> numeros;
  // The set drops duplicates, so it reaches 200 entries only if all numbers differ. It sorts as
  // text, which agrees with the numeric order because 1001 to 1200 all have four digits.
  for (int t = 1; t <= total; ++t) numeros.insert(Numero(*s, t));
  EXPECT_EQ(static_cast<int>(numeros.size()), total) << "two titles share a number";
  EXPECT_EQ(*numeros.begin(), "1001");
  EXPECT_EQ(*numeros.rbegin(), std::to_string(1000 + total));
  EXPECT_EQ(s->Scalar("SELECT NUMERO_BOLETO FROM ZELOR_FIN.CONTA_CORRENTE").integer, 1000 + total);
  // The session is closed before its database, and both before the directory that holds the file
  // is removed.
  s.reset();
  database.reset();
  std::filesystem::remove_all(pasta);
}

TEST(NossoNumero, ATitleKeepsItsNumberAndTheRangesEndIsRefused) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  Cadastros(s, "7, 8");
  Titulos(s, 1, 3);
  s.Exec(kGera, {{"t", oracle::Value::Int(1)}});
  // The second request for title 1 must not draw. If it did, it would take 8 and leave nothing for
  // title 2.
  s.Exec(kGera, {{"t", oracle::Value::Int(1)}});
  s.Exec(kGera, {{"t", oracle::Value::Int(2)}});
  EXPECT_EQ(Numero(s, 1), "7");
  EXPECT_EQ(Numero(s, 2), "8");
  try {
    s.Exec(kGera, {{"t", oracle::Value::Int(3)}});
    ADD_FAILURE() << "a number past the range was drawn";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("A faixa de nosso número da conta terminou em 8"), std::string::npos) << e.what();
  }
  // The refusal uses up nothing: title 3 stays without a number and the counter stays at 8.
  EXPECT_EQ(Numero(s, 3), "");
  EXPECT_EQ(s.Scalar("SELECT NUMERO_BOLETO FROM ZELOR_FIN.CONTA_CORRENTE").integer, 8);

  // a bank that numbers its slips itself counts for all its accounts
  s.Exec("UPDATE ZELOR_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'B', NUMERO_BOLETO = 500");
  s.Exec(kGera, {{"t", oracle::Value::Int(3)}});
  // The account's range is used up, yet title 3 now gets 500 + 1 from the bank's counter.
  EXPECT_EQ(Numero(s, 3), "501");
}

}  // namespace
