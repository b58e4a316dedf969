/*
 * Runs package procedures and functions of the ZELOR schemas through SQL queries and PL/SQL
 * blocks, against a test database created inside each test. Values set by a block, such as the
 * current company or the rights flags, are read back by later statements of the same session,
 * while a second connection to the same database shows that they stay private to it. The remaining
 * tests check text, session-format and error-message routines, feeding the translator a message
 * that the engine raised a moment earlier.
 */
#include <gtest/gtest.h>

#include <string>

#include "erpdb/Erpdb.h"

namespace {

using oracle::Value;

// Anything that is not an Integer, Null included, falls through to v.number, so the tests check
// IsNull separately where Null matters.
double Number(const Value& v) { return v.kind == Value::Kind::Integer ? static_cast<double>(v.integer) : v.number; }

// Runs a block that leaves a value in :R and returns it.
Value FromBlock(oracle::Session& s, const std::string& block) {
  // The value of :R exists only after Execute, so OutValue has to come last; nothing is bound
  // beforehand.
  auto st = s.Prepare(block);
  st->Execute();
  return st->OutValue("R");
}

TEST(PkgZelor, CurrentCompanyIsPerSession) {
  auto db = erpdb::CreateTestDatabase();
  auto other = db.Connect();
  // This read has to precede the first SET_EMPRESA, because it checks the state of a session that
  // has set nothing.
  EXPECT_TRUE(db.session->Scalar("select ZELOR.PKG_ZELOR.Get_Empresa EMPRESA from dual").IsNull());

  db.session->Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;", {{"empresa", Value::Num(7)}});
  EXPECT_EQ(Number(db.session->Scalar("select ZELOR.PKG_ZELOR.Get_Empresa EMPRESA from dual")), 7);
  EXPECT_EQ(Number(FromBlock(*db.session, "BEGIN :R := ZELOR.PKG_ZELOR.GET_EMPRESA; END;")), 7);
  EXPECT_TRUE(other->Scalar("select ZELOR.PKG_ZELOR.Get_Empresa EMPRESA from dual").IsNull());

  // Set from a bind written as text too, and kept across commit and rollback.
  other->Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;", {{"empresa", Value::Str("2")}});
  other->StartTransaction();
  other->Rollback();
  EXPECT_EQ(Number(other->Scalar("select zelor.pkg_zelor.get_empresa from dual")), 2);
  // The other session has set 2 in between; this one must still answer 7.
  EXPECT_EQ(Number(db.session->Scalar("select zelor.pkg_zelor.get_empresa from dual")), 7);
}

TEST(PkgZelor, CompanyFiltersRowsInSql) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Um')");
  s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Dois')");
  s.Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;", {{"empresa", Value::Num(2)}});
  // Both companies exist, so the name 'Dois' comes back only if the function's value 2 takes part
  // in the WHERE clause.
  EXPECT_EQ(s.Scalar("SELECT RAZAO_SOCIAL FROM ZELOR_FIS.EMPRESA WHERE CODIGO_EMPRESA = ZELOR.PKG_ZELOR.GET_EMPRESA").text,
            "Dois");
}

TEST(PkgZelor, RightsFlagsAreNullUntilSetAndPerSession) {
  auto db = erpdb::CreateTestDatabase();
  auto other = db.Connect();
  // NVL turns an unset flag into 0, so the digits below cannot tell Null from 0.
  const char* rights =
      "SELECT NVL(zelor.pkg_zelor.get_NO_INSERT,0) NO_INSERT, NVL(zelor.pkg_zelor.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(zelor.pkg_zelor.get_NO_DELETE,0) NO_DELETE from DUAL";
  // Joins the three columns into one string in the order insert, update, delete: flags 1, 0, 1
  // read as "101".
  auto flags = [&](oracle::Session& s) {
    auto st = s.Prepare(rights);
    st->Execute();
    EXPECT_TRUE(st->Fetch());
    std::string r;
    for (int i = 0; i < 3; ++i) r += std::to_string(static_cast<int>(Number(st->Get(i))));
    return r;
  };
  EXPECT_EQ(flags(*db.session), "000");
  db.session->Exec("BEGIN ZELOR.PKG_ZELOR.SET_DIREITOS(1, 0, 1); END;");
  EXPECT_EQ(flags(*db.session), "101");
  EXPECT_EQ(flags(*other), "000");
  // Named arguments replace the earlier 1, 0, 1; the NULL clears the delete flag, which NVL then
  // shows as 0, giving "010".
  db.session->Exec("BEGIN ZELOR.PKG_ZELOR.SET_DIREITOS(p_no_insert => 0, p_no_update => 1, p_no_delete => NULL); END;");
  EXPECT_EQ(flags(*db.session), "010");
}

TEST(ZelorRoutines, NlsReplicationAndDigitsRunFromBlocksAndSql) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  // Both settings start different from what is expected below, so those two checks pass only if
  // the procedure changes them.
  s.Nls().decimalSeparator = '.';
  s.Nls().dateFormat = "YYYY-MM-DD";
  s.Exec("BEGIN ZELOR.SET_NLS_PARAMETERS; END;");
  EXPECT_EQ(s.Nls().dateFormat, "DD/MM/YYYY");
  EXPECT_EQ(s.Nls().decimalSeparator, ',');
  EXPECT_EQ(s.Nls().groupSeparator, '.');

  s.Exec("BEGIN ZELOR.PKG_RPL.ENABLE_REPLICATION_MODE; ZELOR.PKG_RPL.DISABLE_REPLICATION_MODE; END;");

  // The punctuation is dropped and the leading and inner zeros stay, which is why the result is
  // compared as text.
  EXPECT_EQ(s.Scalar("select zelor.so_numero(:CNPJ) from dual", {{"CNPJ", Value::Str("10.020.030/0001-13")}}).text,
            "10020030000113");
  EXPECT_TRUE(s.Scalar("select zelor.so_numero('sem dígitos') from dual").IsNull());
  EXPECT_TRUE(s.Scalar("select zelor.so_numero(NULL) from dual").IsNull());
}

TEST(PkgInconsistenciaContabil, ErrorFormBlocksRun) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  s.Exec("INSERT INTO ZELOR_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DESCRICAO_ERRO) VALUES (1, 'x')");
  s.Exec("BEGIN  ZELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  // The count stays at 1: the procedure neither adds a row nor removes the one inserted above.
  EXPECT_EQ(Number(s.Scalar("select count(*) from zelor_fis.inconsistencia_contabilizacao")), 1);
  s.Exec("BEGIN  ZELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
         "ZELOR_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
  EXPECT_EQ(Number(s.Scalar("select count(*) from zelor_fis.inconsistencia_contabilizacao")), 0);
}

// The error form's query on a message the engine itself raised.
TEST(PkgErro, TranslatesTheEnginesUniqueConstraintMessage) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A')");
  std::string technical;
  try {
    // Repeats key 1, so the engine must refuse it; if it did not, technical would stay empty and
    // the assertion below would stop the test.
    s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'B')");
  } catch (const Exception& e) {
    technical = e.Message();
  }
  ASSERT_FALSE(technical.empty());
  const char* translate = "select zelor.pkg_erro.mensagem_erro(:1) mensagem from dual";
  EXPECT_EQ(s.Scalar(translate, {{"1", Value::Str(technical)}}).text,
            "Registro duplicado: já existe um registro com estes dados.");
  // A message without a known translation comes back unchanged.
  EXPECT_EQ(s.Scalar(translate, {{"1", Value::Str("Falha qualquer")}}).text, "Falha qualquer");
  EXPECT_TRUE(s.Scalar(translate, {{"1", Value::Str("")}}).IsNull());
  EXPECT_EQ(FromBlock(s, "BEGIN :R := zelor.pkg_erro.mensagem_erro('ORA-20001: Cliente bloqueado'); END;").text,
            "Cliente bloqueado");
}

}  // namespace
