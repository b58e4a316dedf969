// The customer registry's two host runs, as scripts/demo makes them: read
// only from the customer history's credit detail (nothing written), and from
// the party editor in this process (a delivery place, an owner and an agent
// added and saved).
#include <gtest/gtest.h>
#include <sqlite3.h>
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

#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"
#include "platform/rtl/Paths.h"
#include "host/tests/RunProgram.h"

namespace {

namespace fs = std::filesystem;

using hosttest::Executa;

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Every row of the registry's tables, as the file holds them.
std::string Registros(const std::string& arquivo) {
  // The file is opened read only, so taking the snapshot cannot itself change what is compared.
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open";
  for (const char* t : {"ZELOR_FIN.CLIENTE", "ZELOR_FIN.LOCAL_ENTREGA", "ZELOR_FIN.CLIENTE_PROPRIETARIO",
                        "ZELOR_FIN.CLIENTE_REPRESENTANTE", "ZELOR_FIN.OCORRENCIA_CLIENTE",
                        "ZELOR_VEN.RELACIONAMENTO_ENTIDADE", "ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE",
                        "ZELOR_FIN.INSTRUCAO_CLIENTE", "ZELOR_VEN.LINHA_CLIENTE", "ZELOR_FIN.GRUPO_CLIENTE"}) {
    sqlite3_stmt* st = nullptr;
    // The quotes are needed because the dot is part of the table's name in the file, not a
    // separator after a schema. The sort keeps two snapshots comparable.
    const std::string sql = std::string("SELECT * FROM \"") + t + "\" ORDER BY 1";
    // A missing table leaves a line in the text and the loop goes on; there is no statement to
    // finalize then.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      out += std::string("no table ") + t + "\n";
      continue;
    }
    out += std::string(t) + ":\n";
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // NULL is kept apart from empty text: a row of 7, NULL and '' gives "7|<null>||". The text
        // is copied at once, since SQLite keeps it only until the next step.
        const unsigned char* v = sqlite3_column_text(st, c);
        out += (v ? reinterpret_cast<const char*>(v) : "<null>") + std::string("|");
      }
      out += "\n";
    }
    // Each statement must be finalized before sqlite3_close, which refuses to close a connection
    // that still has one.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

class CustomerRegistryScript : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = rtl::TempFolder() + "/zelor-registry-script-" + std::to_string(getpid());
    fs::create_directories(dir_);
    erpdb::BuildDemoDatabase(dir_ + "/demo.db", erpdb::DemoOptions("DEMO", "demo-test-password"));
    ::setenv("ZELOR_DB_PASSWORD", "demo-test-password", 1);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // extra is set right before --script with no space added, so it must be empty or end in a space,
  // as "--form TF_Entidade2 " does.
  std::string Roda(const std::string& script, const std::string& extra, int& status) {
    return Executa(std::string(ZELOR_HOST_PATH) + " --db " + dir_ + "/demo.db screen " + extra + "--script " +
                       SCRIPTS_DIR + "/" + script + " --out " + dir_ + "/telas",
                   status);
  }
  std::string dir_;
};

TEST_F(CustomerRegistryScript, ReadOnlyFromTheCreditDetailWritesNothing) {
  // Taken before the run and compared as a whole at the end, so an added, removed or changed row
  // in any of the ten tables shows up.
  const std::string antes = Registros(dir_ + "/demo.db");
  int status = -1;
  const std::string out = Roda("cliente-consulta.txt", "", status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("(modal TF_Entidade2_Cliente)"), std::string::npos) << out;
  // Applied on closing, and rolled back by the credit detail.
  EXPECT_NE(out.find("Deseja gravar os dados? -> 6"), std::string::npos) << out;
  EXPECT_NE(out.find("CEP não encontrado! -> 1"), std::string::npos) << out;
  // Stays empty when no dump has this ending, and the two checks for disabled buttons then fail.
  std::string tela;
  for (const auto& e : fs::directory_iterator(dir_ + "/telas"))
    if (e.path().filename().string().ends_with("-TF_Entidade2_Cliente.txt")) tela = Le(e.path());
  EXPECT_NE(tela.find("TSpeedButton B_Grava \"&Grava\" disabled"), std::string::npos) << tela;
  EXPECT_NE(tela.find("TButton btnAdicionaProprietario \"Adiciona\" disabled"), std::string::npos) << tela;
  EXPECT_EQ(Registros(dir_ + "/demo.db"), antes);
}

TEST_F(CustomerRegistryScript, FromThePartyEditorAddsAPlaceAnOwnerAndAnAgent) {
  int status = -1;
  const std::string out = Roda("cliente-registro.txt", "--form TF_Entidade2 ", status);
  ASSERT_EQ(status, 0) << out;
  for (const char* modal : {"TF_Entidade2_Cliente_Local_Entrega", "TF_Entidade2_Cliente_Proprietario",
                            "TF_Entidade2_Cliente_Agente"})
    EXPECT_NE(out.find(std::string("(modal ") + modal + ")"), std::string::npos) << out;
  // Opened only after the host has ended, so the counts come from what it stored.
  auto base = erpdb::OpenDatabase(dir_ + "/demo.db");
  auto s = base->Connect("DEMO", "demo-test-password");
  // The argument continues a FROM that already holds CLIENTE C. It must start with the second
  // table and join it to C in its WHERE, or each row would be counted once per customer.
  auto conta = [&](const std::string& sql) {
    return s->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE C, " + sql).integer;
  };
  // Begins with AND, so the text before it needs a WHERE; this is why the last query has WHERE 1 =
  // 1.
  const std::string cliente = " AND C.CGC = '45.723.174/0001-10'";
  // Exactly 1 is asked for: 0 would mean the place was not saved, 2 that it was saved twice.
  EXPECT_EQ(conta("ZELOR_FIN.LOCAL_ENTREGA L WHERE L.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND L.CEP = '79002-331' AND "
                  "L.NUMERO = '80' AND L.CIDADE = 'CAMPO GRANDE'" + cliente),
            1);
  EXPECT_EQ(conta("ZELOR_FIN.CLIENTE_PROPRIETARIO P WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND "
                  "P.NOME = 'Marta Prado' AND P.CPF = '11144477735'" + cliente),
            1);
  // The agent's row must also be without an exclusion date, so one added and then removed would
  // not count.
  EXPECT_EQ(conta("ZELOR_FIN.CLIENTE_REPRESENTANTE R WHERE R.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND "
                  "R.CODIGO_REPRESENTANTE = 71 AND R.ROTA_VISITA = 'Centro' AND R.DATA_EXCLUSAO IS NULL" + cliente),
            1);
  EXPECT_EQ(s->Scalar("SELECT OBSERVACAO FROM ZELOR_FIN.CLIENTE C WHERE 1 = 1" + cliente).text,
            "Entregas pela manhã; loja 2 à tarde.");
}

}  // namespace
