/*
 * Builds the demo database in a scratch directory and checks what a connected user then finds: row
 * counts, views, package state, sequences and the separate database behind @MASTER. The fixture
 * supplies just an empty directory and a path; each test makes its own call to BuildDemoDatabase,
 * and those that read rows open the file and connect afterwards. The expected numbers follow the
 * demo rows, so adding a demo customer or title means adjusting the counts here as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "erpdb/Erpdb.h"
#include "erpdb/demo/DemoDatabase.h"

namespace {

using oracle::Value;

// The kind decides which field holds the number: Integer uses integer, and any other kind is read
// from number without a check, so pass numeric results only.
double Number(const Value& v) { return v.kind == Value::Kind::Integer ? static_cast<double>(v.integer) : v.number; }

class DemoDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps the tests of this fixture apart in the shared temp directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("erpdb_demo_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an interrupted run could still hold demo.db, and BuildDemoDatabase
    // refuses a file that exists.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Only the name is set here; the file must not exist until the test builds it.
    path_ = (dir_ / "demo.db").string();
  }
  // Runs after the test body has returned, so its sessions and databases are already destroyed
  // when the whole directory goes, side files included.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(DemoDatabase, BuildsAndReopensWithItsRows) {
  erpdb::BuildDemoDatabase(path_, {"DEMO", "senha-de-teste"});

  auto db = erpdb::OpenDatabase(path_);
  auto s = db->Connect("DEMO", "senha-de-teste");
  EXPECT_EQ(Number(s->Scalar("SELECT COUNT(*) FROM ZELOR_FIS.EMPRESA")), 6);  // two plants and the Dornivex group
  EXPECT_EQ(s->Scalar("SELECT RAMO_ATIVIDADE FROM ZELOR_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2").text, "AGRI");
  // The company chosen here is what GET_EMPRESA returns in the next query, so both must run on the
  // same session.
  s->Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;", {{"empresa", Value::Num(1)}});
  Value logo = s->Scalar("SELECT LOGOTIPO FROM ZELOR_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZELOR.PKG_ZELOR.GET_EMPRESA");
  // ASSERT stops the test here, because the two index reads below need the bytes to exist. "BM" is
  // the signature that opens a Windows bitmap.
  ASSERT_GE(logo.bytes.size(), 54u);
  EXPECT_EQ(logo.bytes[0], 'B');
  EXPECT_EQ(logo.bytes[1], 'M');
  EXPECT_EQ(s->Scalar("SELECT calculo_faturamento FROM ZELOR.CONFIG_ZELOR").text, "METODO_A");
  EXPECT_EQ(Number(s->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE C, ZELOR_VEN.ENTIDADE E "
                             "WHERE C.ID_ENTIDADE = E.ID_ENTIDADE")),
            9);  // three customers, the group's SUFRAMA and foreign ones, the two branches of a network, an inactive
                 // one and the customer with every registry list filled
  EXPECT_EQ(s->Scalar("SELECT NOME FROM ZELOR_RH.FUNCIONARIO WHERE TRIM(USERNAME) = TRIM(USER)").text,
            "Usuário de Demonstração");
  // The keys drawn for the demo rows are behind the sequences: a new party gets a free key.
  EXPECT_EQ(Number(s->Scalar("SELECT ZELOR_VEN.SQ_ENTIDADE.NEXTVAL FROM DUAL")),
            Number(s->Scalar("SELECT MAX(ID_ENTIDADE) + 1 FROM ZELOR_VEN.ENTIDADE")));
  // views over the rows: the demo user's companies, the open titles and their delay
  EXPECT_EQ(Number(s->Scalar("SELECT COUNT(*) FROM ZELOR.EMPRESAS_PERMITIDAS")), 2);
  // overdue: two of the receivables, two of the settlement demo, three of the titles demo
  EXPECT_EQ(Number(s->Scalar("SELECT COUNT(*) FROM ZELOR_FIN.V_TITULO_RECEBER_ABERTO WHERE DIAS_ATRASO > 0")), 7);
  EXPECT_EQ(Number(s->Scalar("SELECT MAX(DIAS_ATRASO) FROM ZELOR_FIN.V_TITULO_RECEBER_ABERTO")), 45);
  // A wrong password makes Connect throw; it doesn't hand back an unusable session.
  EXPECT_THROW(db->Connect("DEMO", "outra"), Exception);
}

TEST_F(DemoDatabase, RefusesAnExistingFileAndAMissingPassword) {
  // The empty password has to be refused before anything is written, which the missing file on the
  // next line confirms.
  EXPECT_THROW(erpdb::BuildDemoDatabase(path_, {"DEMO", ""}), Exception);
  EXPECT_FALSE(std::filesystem::exists(path_));
  erpdb::BuildDemoDatabase(path_, {"DEMO", "senha-de-teste"});
  // Taken before the second build, so that the comparison shows the refusal left the file's length
  // untouched.
  const auto size = std::filesystem::file_size(path_);
  EXPECT_THROW(erpdb::BuildDemoDatabase(path_, {"DEMO", "senha-de-teste"}), Exception);
  EXPECT_EQ(std::filesystem::file_size(path_), size);
}

}  // namespace

namespace {

// @MASTER reaches the master database built beside the demo one: its rows
// and its sequences, not the local ones.
TEST_F(DemoDatabase, TheMasterLinkReachesItsOwnDatabase) {
  erpdb::BuildDemoDatabase(path_, {"DEMO", "senha-de-teste"});
  ASSERT_TRUE(std::filesystem::exists(erpdb::MasterFile(path_)));
  auto db = erpdb::OpenDatabase(path_);
  auto s = db->Connect("DEMO", "senha-de-teste");
  // Draws one local number first, as the base for the check that the remote insert leaves this
  // sequence alone.
  const double localNext = Number(s->Scalar("SELECT ZELOR_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"));
  s->Exec("INSERT INTO ZELOR_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) "
          "VALUES (ZELOR_VEN.SQ_PEDIDO.NEXTVAL@MASTER, 9001, 1)");
  EXPECT_EQ(Number(s->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.PEDIDO WHERE NUMERO_PEDIDO = 9001")), 0);
  EXPECT_EQ(Number(s->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.PEDIDO@MASTER WHERE NUMERO_PEDIDO = 9001")), 1);
  // With localNext at 100 this must give 101; 102 would mean that NEXTVAL@MASTER had drawn from
  // the local sequence.
  EXPECT_EQ(Number(s->Scalar("SELECT ZELOR_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL")), localNext + 1);

  // A separate connection opened straight on the master file sees the row, so the insert reached
  // that database and not just the linking session.
  auto master = erpdb::OpenDatabase(erpdb::MasterFile(path_));
  auto m = master->Connect("DEMO", "senha-de-teste");
  EXPECT_EQ(Number(m->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.PEDIDO WHERE NUMERO_PEDIDO = 9001")), 1);
  // The new key being the highest shows that the master's sequence stood past the keys already
  // stored there.
  EXPECT_EQ(Number(m->Scalar("SELECT SEQUENCIAL_PEDIDO FROM ZELOR_VEN.PEDIDO WHERE NUMERO_PEDIDO = 9001")),
            Number(m->Scalar("SELECT MAX(SEQUENCIAL_PEDIDO) FROM ZELOR_VEN.PEDIDO")));
}

// The generated load: the counts the scale asks for, keys behind the sequences.
TEST_F(DemoDatabase, ScaledLoadAddsItsRows) {
  erpdb::DemoOptions options{"DEMO", "senha-de-teste"};
  // Scale 20 gives 20 customers, 10 titles for each customer (200), 2 invoices for each (40) and
  // one supplier for every ten (2).
  options.scale = 20;
  erpdb::BuildDemoDatabase(path_, options);
  auto db = erpdb::OpenDatabase(path_);
  auto s = db->Connect("DEMO", "senha-de-teste");
  auto count = [&](const char* sql) { return Number(s->Scalar(sql)); };
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE RAZAO_SOCIAL LIKE 'Cliente Gerado %'"), 20);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.CLIENTE C WHERE "
                  "C.CODIGO_CLIENTE = T.CODIGO_CLIENTE AND C.RAZAO_SOCIAL LIKE 'Cliente Gerado %'"),
            200);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZELOR_MAT.NOTA_SAIDA N, ZELOR_FIN.CLIENTE C WHERE "
                  "C.CODIGO_CLIENTE = N.CODIGO_CLIENTE AND C.RAZAO_SOCIAL LIKE 'Cliente Gerado %'"),
            40);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZELOR_MAT.FORNECEDOR WHERE RAZAO_SOCIAL LIKE 'Fornecedor Gerado %'"), 2);
  // Compares totals over all customers, not just the generated ones: there must be as many type 1
  // relationships as customers.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE R, ZELOR_FIN.CLIENTE C "
                  "WHERE R.ID_ENTIDADE = C.ID_ENTIDADE AND R.ID_TIPO_ENTIDADE = 1"),
            count("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE"));
  EXPECT_EQ(count("SELECT ZELOR_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"),
            count("SELECT MAX(SEQUENCIAL_TITULO_RECEBER) + 1 FROM ZELOR_FIN.TITULO_RECEBER"));
  // The ".building" name beside the database must be gone once the build has succeeded.
  EXPECT_FALSE(std::filesystem::exists(path_ + ".building"));
}

}  // namespace
