/*
 * Builds test ERP databases from the schema scripts and checks them by running SQL through a
 * session. Except for the load-order test, which only inspects a list of paths, every test creates
 * its own database, so rows, sequence numbers and package state never carry over between tests.
 * Within a test the statements share one session and build on each other, so their order matters.
 * Expected refusals arrive as exceptions, and the tests search the message for a constraint name
 * or error code, so that a refusal for another reason still fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "erpdb/SchemaFiles.h"

namespace {

using oracle::Value;

// Turns a script path into the qualified name used in SQL: "views/ZELOR/X.sql" loses its
// 6-character prefix and its 4-character extension, then the first slash becomes a dot, giving
// "ZELOR.X". The prefixes must go first, or the dot would replace the wrong slash. The path must
// still hold a slash after that, because the result of find is used as an index unchecked.
std::string TableOf(std::string path) {
  if (path.rfind("private/", 0) == 0) path.erase(0, 8);
  if (path.rfind("views/", 0) == 0) path.erase(0, 6);
  path.erase(path.size() - 4);
  path[path.find('/')] = '.';
  return path;
}

// The kind decides which field holds the result: an Integer is returned as it is, anything else is
// read from the floating-point field and truncated toward zero. Tests can therefore compare with
// whole numbers whichever numeric kind the engine returns.
int64_t Count(oracle::Session& s, const std::string& sql, const oracle::Session::Binds& binds = {}) {
  Value v = s.Scalar(sql, binds);
  return v.kind == Value::Kind::Integer ? v.integer : static_cast<int64_t>(v.number);
}

TEST(Schema, EveryTableAndSequenceLoadsIntoAFreshDatabase) {
  auto db = erpdb::CreateTestDatabase();
  int tables = 0;
  for (const erpdb::SchemaFile& f : erpdb::SchemaFiles()) {
    const std::string path = f.path;
    // A sequence script has no table of its own name to count, so it is left out of both the query
    // and the tally.
    if (path.find("sequences.sql") != std::string::npos) continue;
    SCOPED_TRACE(path);
    // One query checks two things: the object can be selected from under its qualified name, and
    // it starts with no rows.
    EXPECT_EQ(Count(*db.session, "SELECT COUNT(*) FROM " + TableOf(path)), 0);
    ++tables;
  }
  // Guards against an empty or badly shortened file list, with which the loop above would pass
  // without checking much.
  EXPECT_GE(tables, 20);
  // NEXTVAL uses up a number each time, so the same statement must give 1 and then 2. Drawing from
  // this sequence earlier in the test would break both expectations.
  EXPECT_EQ(Count(*db.session, "SELECT ZELOR.SQ_PREFERENCIA_USUARIO.NEXTVAL SEQUENCIAL FROM DUAL"), 1);
  EXPECT_EQ(Count(*db.session, "SELECT ZELOR.SQ_PREFERENCIA_USUARIO.NEXTVAL SEQUENCIAL FROM DUAL"), 2);

  // The test user is an ordinary ERP user (the role check of the library).
  const char* papel =
      "SELECT name USERNAME, user# USER_ID\n    FROM sys.user$\n    WHERE exists (select * from sys.sysauth$ privs, "
      "sys.user$ role\n where privs.grantee# = user$.user#\n and privs.privilege# = role.user#\n"
      " and role.name = :ROLE)\n      AND name = USER";
  // The query returns the user's own name only if a grant of the role exists. With a role the user
  // lacks no row qualifies, and Scalar yields null, which the next check expects.
  EXPECT_EQ(db.session->Scalar(papel, {{"ROLE", Value::Str("ZELOR_USER")}}).text, db.user);
  EXPECT_TRUE(db.session->Scalar(papel, {{"ROLE", Value::Str("ZELOR_ADMIN")}}).IsNull());
}

// Every table, view, sequence and routine the system names exists; the
// message lists what is missing.
TEST(Schema, HoldsEveryObjectOfTheCatalogue) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  std::ifstream in(ZELOR_ERPDB_CATALOGUE);
  // Stops the test here, since an unreadable catalogue would leave the loop with nothing to check.
  ASSERT_TRUE(in) << ZELOR_ERPDB_CATALOGUE;
  std::map<std::string, std::vector<std::string>> missing;
  std::map<std::string, int> seen;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind, name;
    words >> kind >> name;
    ++seen[kind];
    // Stays false when Prepare throws, so a missing object is noted and the loop goes on to the
    // next line instead of ending the test at the first gap.
    bool ok = false;
    if (kind == "table" || kind == "view" || kind == "sequence") {
      try {  // prepared only: no number drawn
        s.Prepare(kind == "sequence" ? "SELECT " + name + ".NEXTVAL FROM DUAL" : "SELECT * FROM " + name);
        ok = true;
      } catch (const Exception&) {
      }
    } else if (kind == "routine") {
      ok = db.database->Routines().Exists(name);
    }
    if (!ok) missing[kind].push_back(name);
  }
  // The minimum counts catch a truncated catalogue, which would otherwise list few objects and
  // report none missing.
  EXPECT_GE(seen["table"], 395);
  EXPECT_GE(seen["view"], 33);
  EXPECT_GE(seen["sequence"], 125);
  for (const char* kind : {"table", "view", "sequence"}) {
    std::string list;
    // Gathers the names first, so that a single failure shows the whole list for that kind.
    for (const auto& n : missing[kind]) list += " " + n;
    EXPECT_TRUE(missing[kind].empty()) << missing[kind].size() << " " << kind << "s missing:" << list;
  }
}

// Each constraint a screen looks for in the error text refuses its case under
// its schema-qualified name (the demo rows give the parents).
TEST(Schema, TheConstraintsTheScreensNameRefuseTheirCase) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  for (const erpdb::SchemaFile& f : erpdb::DemoDataFiles())
    db.database->RunScript(s, f.text, std::string("erpdb/demo/data/") + f.path);
  // Takes keys that the demo rows really hold, so the statements below refer to existing parents
  // without fixing their numbers here.
  const int64_t cliente = Count(s, "SELECT MIN(CODIGO_CLIENTE) FROM ZELOR_FIN.CLIENTE");
  const int64_t funcionario = Count(s, "SELECT MIN(CODIGO_FUNCIONARIO) FROM ZELOR_RH.FUNCIONARIO");
  const std::string c = std::to_string(cliente), f = std::to_string(funcionario);
  // One refusal to provoke. An empty first means that the state after the demo load is already
  // enough for second to be refused.
  struct Case {
    std::string constraint;
    std::string first;   // accepted
    std::string second;  // refused
  };
  // Where a pair repeats a row that has its own sequential key, that key differs so that only the
  // named constraint is at stake: for MAT0135_0001 the keys are 1 and 2 while supplier 1, category
  // 1 and account 3 repeat. The cases run in order in one session, so a row added by one is still
  // there for those after it.
  const std::vector<Case> cases = {
      {"ZELOR_FIN.FIN0010_0051", "", "UPDATE ZELOR_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = NULL"},
      {"ZELOR_FIN.FIN0010_0057", "", "UPDATE ZELOR_FIN.CLIENTE SET ESPECIE_PAGAMENTO = NULL"},
      {"ZELOR_FIN.FIN0010_0060", "", "UPDATE ZELOR_FIN.CLIENTE SET TIPO_TROCA = NULL"},
      {"ZELOR_FIN.FIN0485_0004",
       "INSERT INTO ZELOR_FIN.GRUPO_CLIENTE (CODIGO_CLIENTE, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (" + c + ", 1, 1)",
       "INSERT INTO ZELOR_FIN.GRUPO_CLIENTE (CODIGO_CLIENTE, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (" + c + ", 1, 1)"},
      {"ZELOR_MAT.MAT0135_0001",
       "INSERT INTO ZELOR_MAT.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA, CODIGO_FORNECEDOR, "
       "SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CONTA_CONTABIL) VALUES (1, 1, 1, 3)",
       "INSERT INTO ZELOR_MAT.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA, CODIGO_FORNECEDOR, "
       "SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CONTA_CONTABIL) VALUES (2, 1, 1, 3)"},
      {"ZELOR_MAT.MAT0148_0005", "",
       "INSERT INTO ZELOR_MAT.GRUPO_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (1, 2, 3)"},
      {"ZELOR_MAT.MAT0166_0001",
       "INSERT INTO ZELOR_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL) "
       "VALUES (1, 1, 3010)",
       "INSERT INTO ZELOR_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL) "
       "VALUES (2, 1, 3010)"},
      {"ZELOR_RH.RH0487_0001",
       "INSERT INTO ZELOR_RH.FUNCIONARIO_SUBORDINADO (SEQUENCIAL_SUBORDINADO, CODIGO_FUNCIONARIO, CODIGO_SUBORDINADO) "
       "VALUES (1, " + f + ", " + f + ")",
       "INSERT INTO ZELOR_RH.FUNCIONARIO_SUBORDINADO (SEQUENCIAL_SUBORDINADO, CODIGO_FUNCIONARIO, CODIGO_SUBORDINADO) "
       "VALUES (2, " + f + ", " + f + ")"},
      {"ZELOR_RH.RH0586_0008", "",
       "INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) "
       "VALUES (99, " + f + ", 1)"},
      {"ZELOR_VEN.VEN1755_0007",
       "INSERT INTO ZELOR_VEN.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO) "
       "VALUES (1, " + c + ", 1)",
       "INSERT INTO ZELOR_VEN.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO) "
       "VALUES (2, " + c + ", 1)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.constraint);
    // Runs outside the try block, so a refusal of the preparing statement is not mistaken for the
    // expected one.
    if (!k.first.empty()) s.Exec(k.first);
    try {
      s.Exec(k.second);
      // Records the failure without leaving the test, so the remaining constraints are still
      // tried.
      ADD_FAILURE() << "accepted: " << k.second;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(k.constraint), std::string::npos) << e.Message();
    }
  }
  // a new customer that leaves the three out gets the screen's values
  EXPECT_EQ(s.Scalar("SELECT TIPO_TROCA || ESPECIE_PAGAMENTO FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C",
                     {{"C", Value::Int(cliente)}}).text,
            "CHCO");
}

TEST(Schema, TablesLoadAfterTheTablesTheyReference) {
  const std::vector<std::string> order = erpdb::SchemaLoadOrder();
  // Gives a path's position in the load order. A missing path is reported and yields the list's
  // size as its position. EXPECT is needed here because the ASSERT macros return without a value
  // and cannot be used in a lambda that returns one.
  auto at = [&](const std::string& path) {
    auto it = std::find(order.begin(), order.end(), path);
    EXPECT_NE(it, order.end()) << path;
    return it - order.begin();
  };
  // A file left out of the order, or listed twice, shows up as a different count.
  EXPECT_EQ(order.size(), erpdb::SchemaFiles().size());
  EXPECT_LT(at("ZELOR/PROCESSO_NOTIFICACAO.sql"), at("ZELOR/AUTO_TEXTO.sql"));
  EXPECT_LT(at("ZELOR/NOTIFICACAO.sql"), at("ZELOR/NOTIFICACAO_ANEXO.sql"));
  EXPECT_LT(at("ZELOR_FIN/CIDADE.sql"), at("ZELOR_FIN/CEP.sql"));
  // The dependency crosses schemas and runs against alphabetical order, so sorting the paths by
  // name would not satisfy it.
  EXPECT_LT(at("ZELOR_VEN/ENTIDADE.sql"), at("ZELOR_FIN/CLIENTE.sql"));
  EXPECT_LT(at("ZELOR_VEN/TIPO_ENTIDADE.sql"), at("ZELOR_VEN/RELACIONAMENTO_ENTIDADE.sql"));
  EXPECT_LT(at("ZELOR_FIS/EMPRESA.sql"), at("ZELOR_NFE/PARAMETROS.sql"));
  // Sequences must come before tables even when they belong to another schema.
  EXPECT_LT(at("ZELOR_FIN/sequences.sql"), at("ZELOR/AUTO_TEXTO.sql"));
}

TEST(Schema, AFailingFileIsNamedInTheError) {
  auto db = erpdb::CreateTestDatabase();
  try {
    erpdb::CreateSchema(*db.session);  // everything exists already
    FAIL() << "schema loaded twice";
  } catch (const Exception& e) {
    // The message must carry both the script's path and the database's own error; ORA-00955 is
    // Oracle's code for a name already used by an existing object.
    EXPECT_NE(e.Message().find("erpdb/schema/"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("ORA-00955"), std::string::npos) << e.Message();
  }
}

TEST(Schema, NamedConstraintsHold) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A')");
  try {
    // Only the company code repeats; the name differs, so the refusal must come from the key.
    s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'B')");
    FAIL() << "duplicate key accepted";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("ZELOR_FIS.FIS0001_0001"), std::string::npos) << e.Message();
  }
  // A party without a tax document breaks the check the party editor looks for.
  try {
    s.Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (1, 1, 'X')");
    FAIL() << "party without CPF_CNPJ accepted";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("ZELOR_VEN.VEN0580_0009"), std::string::npos) << e.Message();
  }
  // A customer needs its party.
  EXPECT_THROW(s.Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (1, 99, 'X')"),
               Exception);
}

TEST(Schema, KeyListAndSessionTableArePrivateToTheSessionAndSurviveCommit) {
  auto db = erpdb::CreateTestDatabase();
  auto other = db.Connect();
  // The value is bound as the text "15" and read back below as the number 15, so the conversion on
  // insert is covered too.
  db.session->Exec("INSERT INTO ZELOR.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
                   {{"CHAVE", Value::Int(0)}, {"DADOS", Value::Str("15")}});
  db.session->Exec("insert into zelor.zelor_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
  // The commit gives the checks below their meaning: uncommitted rows would be hidden from the
  // other session in any table, whereas committed rows stay hidden only if the table keeps its
  // data per session.
  if (db.session->InTransaction()) db.session->Commit();
  EXPECT_EQ(Count(*db.session, "SELECT COUNT(*) FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0"), 1);
  EXPECT_EQ(Count(*db.session, "SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0"), 15);
  EXPECT_EQ(Count(*db.session, "select count(*) from zelor.zelor_session where name like '*BDE*%'"), 1);
  EXPECT_EQ(Count(*other, "SELECT COUNT(*) FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0"), 0);
  EXPECT_EQ(Count(*other, "select count(*) from zelor.zelor_session where name like '*BDE*%'"), 0);
}

// The statements of the shared database routines run against the schema as
// the library writes them.
TEST(Schema, StatementsOfTheSharedRoutinesRun) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) VALUES (3, 'Frigo', 'AGRI')");
  s.Exec("INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, CONTROLA_FORMULARIO) VALUES (1, 1)");
  // Sets the current company in this session's package state. The LOGOTIPO query below reads it
  // back through GET_EMPRESA, so this must run first.
  s.Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;", {{"empresa", Value::Num(3)}});
  struct Case {
    const char* sql;
    oracle::Session::Binds binds;
    Value expected;
  };
  // A null expectation covers two situations: a column left unset in an existing row, as with
  // LOGOTIPO, and a query that finds no row, as with CATEGORIA_PEDIDO, which nothing here fills.
  const Case cases[] = {
      {"select RAZAO_SOCIAL NOME from ZELOR_FIS.EMPRESA WHERE Codigo_Empresa=:empresa", {{"empresa", Value::Num(3)}},
       Value::Str("Frigo")},
      {"SELECT RAMO_ATIVIDADE FROM ZELOR_FIS.EMPRESA \n WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ",
       {{"CODIGO_EMPRESA", Value::Num(3)}}, Value::Str("AGRI")},
      {"SELECT LOGOTIPO FROM ZELOR_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZELOR.PKG_ZELOR.GET_EMPRESA", {}, Value::Null()},
      {"SELECT controla_formulario FROM ZELOR.CONFIG_ZELOR", {}, Value::Int(1)},
      {"Select Ativa \n   from zelor_ven.categoria_pedido \n  where sequencial_categoria_pedido = "
       ":sequencial_categoria_pedido",
       {{"sequencial_categoria_pedido", Value::Num(4)}}, Value::Null()},
      {"SELECT ativo FROM zelor_ven.layout_exp WHERE id_layout_exp = :id_layout_exp", {{"id_layout_exp", Value::Num(1)}},
       Value::Null()},
      {"select ativa \n   from zelor_ven.entidade \n  where id_entidade = :id_entidade ", {{"id_entidade", Value::Num(1)}},
       Value::Null()},
      {"select hb.versao_patch\n    ,  nvl(hb.homologado,0)homologado\n    ,  hb.chave_boleto\n  from "
       "zelor_fin.homologacao_boleto hb\n where hb.id_especie_cobranca       = :id_especie_cobranca\n   and "
       "hb.sequencial_conta_corrente = :sequencial_conta_corrente",
       {{"id_especie_cobranca", Value::Num(1)}, {"sequencial_conta_corrente", Value::Num(1)}}, Value::Null()},
      {"SELECT P.PREFERENCIA \n  FROM ZELOR.PREFERENCIA_USUARIO P \n WHERE P.USERNAME = USER \n   AND P.FORM = :FORM ",
       {{"FORM", Value::Str("F_Entidade2")}}, Value::Null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Value v = s.Scalar(c.sql, c.binds);
    // Null state is compared first and ends the test on a mismatch, before the value itself is
    // looked at.
    ASSERT_EQ(v.IsNull(), c.expected.IsNull());
    if (c.expected.kind == Value::Kind::Text) {
      EXPECT_EQ(v.text, c.expected.text);
    }
    if (c.expected.kind == Value::Kind::Integer) {
      // Runs the query again through Count, so the number matches whether it comes back as an
      // Integer or as another numeric kind.
      EXPECT_EQ(Count(s, c.sql, c.binds), c.expected.integer);
    }
  }

  // The preference block inserts once, then updates the same row.
  const char* grava =
      "BEGIN \n  UPDATE ZELOR.PREFERENCIA_USUARIO \n     SET PREFERENCIA = :PREFERENCIA \n   WHERE USERNAME = USER \n"
      "     AND FORM = :FORM; \n IF SQL%NOTFOUND THEN \n   INSERT INTO ZELOR.PREFERENCIA_USUARIO ( \n"
      "     ID_PREFERENCIA_USUARIO, \n     USERNAME, \n     FORM, \n     PREFERENCIA) \n   VALUES ( \n"
      "     ZELOR.SQ_PREFERENCIA_USUARIO.NEXTVAL, \n     USER, \n     :FORM, \n     :PREFERENCIA \n   ); \n END IF; \nEND; ";
  // On the first pass the UPDATE finds no row, SQL%NOTFOUND is true and the INSERT runs. On the
  // second pass the UPDATE finds that row, so the stored text ends as Checked=False.
  for (const char* text : {"[CB]\nChecked=True\n", "[CB]\nChecked=False\n"}) {
    std::string ini = text;
    s.Exec(grava, {{"FORM", Value::Str("F_Entidade2")}, {"PREFERENCIA", Value::Bytes({ini.begin(), ini.end()})}});
  }
  // Separates an update from a second insert, which would leave two rows.
  EXPECT_EQ(Count(s, "SELECT COUNT(*) FROM ZELOR.PREFERENCIA_USUARIO"), 1);
  Value stored = s.Scalar("SELECT P.PREFERENCIA FROM ZELOR.PREFERENCIA_USUARIO P WHERE P.FORM = :FORM",
                          {{"FORM", Value::Str("F_Entidade2")}});
  EXPECT_EQ(std::string(stored.bytes.begin(), stored.bytes.end()), "[CB]\nChecked=False\n");
}


// The company-registry lookup's statements: its settings join, and the cache
// block whose insert leaves DATA to the table.
TEST(Schema, RegistryLookupStatementsRun) {
  auto db = erpdb::CreateTestDatabase();
  auto& s = *db.session;
  s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'A', '20.030.040/0001-93')");
  s.Exec("INSERT INTO ZELOR_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA) VALUES (1, 'edoc.example', 8080)");
  // The join below filters on GET_EMPRESA, so without a current company it would find no row.
  s.Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;", {{"empresa", Value::Num(1)}});
  // Only the first column is compared; the others are listed so that the statement fails if the
  // schema lacks one of them.
  EXPECT_EQ(s.Scalar("select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_senha\n"
                     "from zelor_fis.empresa e, zelor_nfe.parametros p\nwhere e.codigo_empresa = p.codigo_empresa\n"
                     "and e.codigo_empresa = zelor.pkg_zelor.get_empresa")
                .text,
            "20.030.040/0001-93");

  // The same set serves the read-back query, which does not name pXML, so the test relies on the
  // session accepting a bind the statement leaves unused.
  const oracle::Session::Binds binds = {
      {"pCNPJ", Value::Str("20030040000193")}, {"pUF", Value::Str("MS")}, {"pXML", Value::Str("<ret/>")}};
  // The second pass must delete the first pass's row by cnpj and uf before inserting again. The
  // other delete is by age: run on a Friday, trunc(sysdate-2) is the start of Wednesday, and rows
  // from then or earlier go.
  for (int i = 0; i < 2; ++i)
    s.Exec("begin\ndelete ZELOR.CACHE_CADASTRO where data <= trunc(sysdate-2);\n"
           "delete ZELOR.CACHE_CADASTRO where cnpj = :pCNPJ and uf= :pUF;\n"
           "insert into ZELOR.CACHE_CADASTRO(cnpj, uf, xml) values (:pCNPJ, :pUF, :pXML);\nend;",
           binds);
  // The condition on data matches only if the table filled that column itself, since the insert
  // omits it and a comparison with NULL is not true.
  EXPECT_EQ(s.Scalar("select xml from ZELOR.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF and data >= (sysdate - 1)",
                     binds)
                .text,
            "<ret/>");
  // One row after two passes shows that the entry was replaced, not added again.
  EXPECT_EQ(Count(s, "select count(*) from ZELOR.CACHE_CADASTRO"), 1);
}

}  // namespace
