// Oracle semantics of translated statements, run on an in-memory SQLite with
// the engine's SQL functions. The cases are data (data/sql_cases.test):
//
//   statement ok | error <text>      then the statement, then a blank line
//   query [:NAME=value ...]          then the query, "----", the rows
//
// Rows print their columns joined by " | "; NULL prints as NULL, numbers in C
// form ("2.5"), text as it is.
#include <gtest/gtest.h>

#include "platform/oracle/tests/CaseFile.h"
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/oracle/sql/Functions.h"
#include "platform/oracle/sql/Parser.h"
#include "platform/oracle/sql/Translator.h"
#include "platform/oracle/sql/Values.h"
#include "platform/oracle/tests/SqlTestCatalog.h"
#include "platform/rtl/Exceptions.h"

namespace {

using namespace oracle::sql;
using oracle::OraType;

// Runs translated Oracle statements on an in-memory SQLite database and checks rows, column
// descriptions and generated SQL. Runner joins the parts: a catalog the translator reads, the SQL
// functions with a fixed clock, and the sequence counters. A case goes from ParseBinds, which
// turns its header into BindValues, through Run, which translates, to Exec, which binds, steps and
// prints the rows. DDL also changes the catalog, so a table must be created before statements that
// use it. Other tests look at the Translation itself without executing it.
struct BindValue {
  enum Kind { Null, Int, Real, Text } kind = Null;
  long long i = 0;
  double d = 0;
  std::string s;
};

class Runner {
 public:
  // RegisterFunctions receives the address of ctx_ and the sequence lambdas capture this, so a
  // Runner has to stay where it was built.
  Runner() : tr_(catalog_) {
    sqlite3_open(":memory:", &db_);
    ctx_.user = "ZELOR";
    ctx_.uid = 42;
    ctx_.clock = [] { return EncodeDateTime(2026, 12, 19, 10, 30, 15); };
    // A new map entry starts at 0, so the first NEXTVAL gives 1. The counter moves by one and
    // takes no notice of START WITH or INCREMENT BY.
    ctx_.nextVal = [this](const std::string& s) { return ++seq_[s]; };
    ctx_.currVal = [this](const std::string& s) {
      if (!seq_.count(s)) throw EDBEngineError(8002, "ORA-08002: sequence " + s + ".CURRVAL is not yet defined in this session");
      return seq_[s];
    };
    RegisterFunctions(db_, &ctx_);
    sqlite3_exec(db_, "CREATE TABLE \"SYS.DUAL\" (DUMMY TEXT); INSERT INTO \"SYS.DUAL\" VALUES ('X')", nullptr, nullptr,
                 nullptr);
    catalog_.AddRoutine("ZELOR.DOBRO", RoutineKind::Function, {"P_X", "P_FATOR"}, OraType::Number, 1);
    sqlite3_create_function_v2(
        db_, "ZELOR.DOBRO", -1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int n, sqlite3_value** v) {
          // The factor falls back to 2 when the second argument is absent, carries the default
          // marker or is NULL: DOBRO(5) gives 10 and DOBRO(5, 3) gives 15.
          double f = n > 1 && sqlite3_value_subtype(v[1]) != kDefaultArgSubtype && sqlite3_value_type(v[1]) != SQLITE_NULL
                         ? sqlite3_value_double(v[1])
                         : 2;
          sqlite3_result_double(c, sqlite3_value_double(v[0]) * f);
        },
        nullptr, nullptr, nullptr);
  }
  ~Runner() { sqlite3_close(db_); }

  std::vector<std::string> Run(const std::string& sql, const std::map<std::string, BindValue>& binds) {
    ctx_.BeginStatement();
    TranslationPtr t = tr_.Translate(sql);
    std::vector<std::string> rows;
    if (t->kind == TranslationKind::Ddl) {
      // SQLite goes first: if it refuses the statement, Exec throws and the catalog stays as it
      // was. Invalidate comes last so that later statements are translated against the changed
      // catalog.
      if (!t->sqlite.empty()) Exec(*t, binds, rows);
      catalog_.Apply(t->ddl);
      tr_.Invalidate();
      return rows;
    }
    // Other kinds, such as Block or LockTable, are translated but not executed, and return no
    // rows.
    if (t->kind == TranslationKind::Query || t->kind == TranslationKind::Dml) Exec(*t, binds, rows);
    return rows;
  }

  // Nothing is executed and the catalog is left alone, so DDL passed here creates no table for
  // later statements.
  Translation Translate(const std::string& sql) { return tr_.TranslateUncached(sql); }

 private:
  void Exec(const Translation& t, const std::map<std::string, BindValue>& binds, std::vector<std::string>& rows) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, t.sqlite.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw EDBEngineError(900, std::string(sqlite3_errmsg(db_)) + " in: " + t.sqlite);
    // Parameter i belongs to placeholder number i + 1. Names are looked up in upper case because
    // ParseBinds stores them so, and a name the case gives no value is bound as NULL.
    for (size_t i = 0; i < t.params.size(); ++i) {
      std::string key;
      for (char c : t.params[i].name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      auto it = binds.find(key);
      int idx = static_cast<int>(i + 1);
      if (it == binds.end() || it->second.kind == BindValue::Null) sqlite3_bind_null(st, idx);
      else if (it->second.kind == BindValue::Int) sqlite3_bind_int64(st, idx, it->second.i);
      else if (it->second.kind == BindValue::Real) sqlite3_bind_double(st, idx, it->second.d);
      else if (it->second.s.empty()) sqlite3_bind_null(st, idx);  // '' is NULL, as the runtime binds it
      else sqlite3_bind_text(st, idx, it->second.s.c_str(), -1, SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (c) row += " | ";
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_NULL:
            row += "NULL";
            break;
          case SQLITE_INTEGER:
            row += std::to_string(sqlite3_column_int64(st, c));
            break;
          case SQLITE_FLOAT: {
            char buf[64];
            // Fifteen digits hide binary rounding noise, and the g format drops trailing zeros:
            // 0.1 + 0.2 prints as 0.3 and 3.0 as 3.
            std::snprintf(buf, sizeof buf, "%.15g", sqlite3_column_double(st, c));
            row += buf;
            break;
          }
          default:
            row += reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        }
      }
      rows.push_back(row);
    }
    // The message is copied first because later calls on the connection may replace it. Finalizing
    // before the throw keeps an error from leaving the statement open, which would make
    // sqlite3_close refuse.
    std::string err = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (!err.empty()) throw EDBEngineError(rc, err);
  }

  sqlite3* db_ = nullptr;
  FunctionContext ctx_;
  // Has to stay above tr_, which is constructed from it: members are initialized in the order of
  // declaration.
  fakes::TestCatalog catalog_;
  Translator tr_;
  std::map<std::string, long long> seq_;
};

// Takes a header such as query :A=1 :b='x y' :C=2.5 and gives A as Int 1, B as Text x y and C as
// Real 2.5. Each bind needs its equals sign, and a repeated name keeps the last value.
std::map<std::string, BindValue> ParseBinds(const std::string& header) {
  std::map<std::string, BindValue> binds;
  size_t i = 0;
  while ((i = header.find(':', i)) != std::string::npos) {
    size_t eq = header.find('=', i);
    std::string name = header.substr(i + 1, eq - i - 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    BindValue v;
    size_t p = eq + 1;
    if (header[p] == '\'') {
      size_t e = header.find('\'', p + 1);
      v.kind = BindValue::Text;
      v.s = header.substr(p + 1, e - p - 1);
      // Going on after the closing quote lets a quoted text hold blanks and colons; it cannot hold
      // a quote itself.
      i = e + 1;
    } else {
      size_t e = header.find(' ', p);
      std::string tok = header.substr(p, e == std::string::npos ? std::string::npos : e - p);
      if (tok == "NULL") {
        v.kind = BindValue::Null;
      } else if (tok.find('.') != std::string::npos) {
        v.kind = BindValue::Real;
        v.d = std::stod(tok);
      } else {
        v.kind = BindValue::Int;
        v.i = std::stoll(tok);
      }
      i = e == std::string::npos ? header.size() : e;
    }
    binds[name] = v;
  }
  return binds;
}

TEST(SqlSemantics, CasesFile) {
  const auto cases = oracle_test::ReadCases(ZELOR_SQL_CASES);
  ASSERT_FALSE(cases.empty()) << ZELOR_SQL_CASES;
  // One Runner serves the whole file, so tables, rows and sequence counters left by a case are
  // seen by those after it, and the order of cases matters.
  Runner run;
  for (const oracle_test::SqlCase& c : cases) {
    SCOPED_TRACE("case at line " + std::to_string(c.line) + ": " + c.sql);
    // The header of an error case holds the expected text, not binds, and a colon in it must not
    // be taken for one.
    auto binds = c.IsError() ? std::map<std::string, BindValue>() : ParseBinds(c.header);
    if (c.IsError()) {
      try {
        run.Run(c.sql, binds);
        ADD_FAILURE() << "expected error " << c.Error();
      } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(c.Error()), std::string::npos) << e.Message();
      }
      continue;
    }
    try {
      auto rows = run.Run(c.sql, binds);
      if (c.IsQuery()) {
        EXPECT_EQ(rows, c.expected);
      }
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
    }
  }
  EXPECT_GT(cases.size(), 50u);
}

TEST(SqlSemantics, ResultColumnNamesAndTypes) {
  Runner run;
  run.Run("CREATE TABLE ZELOR.T (ID NUMBER(10) NOT NULL, NOME VARCHAR2(60), DATA DATE, VALOR NUMBER(12,2))", {});
  // An expression without alias is named after its own text in upper case and without blanks, so
  // nvl(valor, 0) becomes NVL(VALOR,0), while a quoted alias keeps its case. DECODE takes the type
  // of its result, here a date, and not that of the compared id.
  Translation t = run.Translate(
      "select id, nome \"Nome Cliente\", data, sysdate, to_char(data,'DD') dia, nvl(valor, 0), "
      "count(*) over () total, decode(id, 1, data) d2, t.valor + 1, max(rownum) over () r, user "
      "from zelor.t t");
  ASSERT_EQ(t.columns.size(), 11u);
  struct Want {
    const char* name;
    OraType type;
  };
  const Want want[] = {{"ID", OraType::Number},       {"Nome Cliente", OraType::Varchar2}, {"DATA", OraType::Date},
                       {"SYSDATE", OraType::Date},    {"DIA", OraType::Varchar2},          {"NVL(VALOR,0)", OraType::Number},
                       {"TOTAL", OraType::Number},    {"D2", OraType::Date},               {"T.VALOR+1", OraType::Number},
                       {"R", OraType::Number},        {"USER", OraType::Varchar2}};
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(t.columns[i].name, want[i].name);
    EXPECT_EQ(t.columns[i].type, want[i].type) << want[i].name;
  }
  EXPECT_EQ(t.columns[0].schema, "ZELOR");
  EXPECT_EQ(t.columns[0].table, "T");
  EXPECT_EQ(t.columns[0].column, "ID");
  EXPECT_EQ(t.columns[1].size, 60);
  EXPECT_EQ(t.columns[5].table, "");
  Translation star = run.Translate("select * from zelor.t");
  ASSERT_EQ(star.columns.size(), 4u);
  EXPECT_EQ(star.columns[3].name, "VALOR");
  EXPECT_EQ(star.columns[3].scale, 2);
}

TEST(SqlSemantics, TranslationShapes) {
  Runner run;
  run.Run("CREATE TABLE ZELOR.T (ID NUMBER, NOME VARCHAR2(10), CONSTRAINT UK_T UNIQUE (NOME), CONSTRAINT PK_T PRIMARY KEY (ID))", {});
  Translation b = run.Translate("select :a, :B, :a from dual where :c is null");
  EXPECT_EQ(b.bindOrder, (std::vector<std::string>{"a", "B", "c"}));
  EXPECT_EQ(b.bindNames, (std::vector<std::string>{"a", "B", "c"}));
  Translation lock = run.Translate("Begin lock table zelor.t in exclusive mode; End;");
  EXPECT_EQ(lock.kind, TranslationKind::Block);
  Translation l2 = run.Translate("LOCK TABLE zelor.t IN EXCLUSIVE MODE NOWAIT");
  EXPECT_EQ(l2.kind, TranslationKind::LockTable);
  EXPECT_EQ(l2.lockTables, std::vector<std::string>{"ZELOR.T"});
  EXPECT_TRUE(l2.lockNowait);
  Translation role = run.Translate("SET ROLE ZELOR_USER IDENTIFIED BY s3cr3T");
  EXPECT_EQ(role.kind, TranslationKind::SetRole);
  EXPECT_EQ(role.rolePassword, "s3cr3T");
  // No schema is written, so the table falls to ZELOR, and the constraint name gets the same
  // prefix.
  Translation ddl = run.Translate("CREATE TABLE work_x (A NUMBER(3), B VARCHAR2(5 CHAR) DEFAULT 'x' NOT NULL, "
                                  "C DATE DEFAULT SYSDATE, CONSTRAINT CK_X CHECK (A BETWEEN 0 AND 9))");
  EXPECT_EQ(ddl.ddl.schema, "ZELOR");
  EXPECT_EQ(ddl.ddl.name, "WORK_X");
  ASSERT_EQ(ddl.ddl.checks.size(), 1u);
  EXPECT_EQ(ddl.ddl.checks[0].name, "ZELOR.CK_X");
  EXPECT_FALSE(ddl.ddl.columns[1].nullable);
  Translation keys = run.Translate("CREATE TABLE ZELOR.K (A NUMBER, B NUMBER, CONSTRAINT UK_K UNIQUE (A, B))");
  ASSERT_EQ(keys.ddl.keys.size(), 1u);
  EXPECT_EQ(keys.ddl.keys[0].name, "ZELOR.UK_K");
  EXPECT_EQ(keys.ddl.keys[0].columns, (std::vector<std::string>{"A", "B"}));
  Translation seq = run.Translate("CREATE SEQUENCE ZELOR.SQ_T START WITH 10 INCREMENT BY 5");
  EXPECT_EQ(seq.ddl.startWith, 10);
  EXPECT_EQ(seq.ddl.incrementBy, 5);
  EXPECT_EQ(run.Translate("/* inserido para permitir alterar */").kind, TranslationKind::Empty);
}

TEST(SqlSemantics, EmbeddedStatementsBindVariables) {
  Runner run;
  run.Run("CREATE TABLE ZELOR.T (ID NUMBER, NOME VARCHAR2(10))", {});
  fakes::TestCatalog cat;
  auto st = Parse("UPDATE zelor.t SET nome = v_nome WHERE id = reg.id AND id <> :k");
  Translator tr(cat);
  cat.AddTable("ZELOR", "T", {{"ID", OraType::Number}, {"NOME", OraType::Varchar2, 10}});
  // Gets a name split at its dots, in upper case, and answers with the variable to bind; nullopt
  // leaves it to be read as a column, as happens with ID.
  VariableResolver r = [](const std::vector<std::string>& p) -> std::optional<std::string> {
    if (p.size() == 1 && p[0] == "V_NOME") return std::string("V_NOME");
    if (p.size() == 2 && p[0] == "REG") return "REG." + p[1];
    return std::nullopt;
  };
  Translation t = tr.TranslateEmbedded(*st, r);
  // Parameters follow the text: V_NOME, REG.ID, then k. Only k came with a colon, so bindNames
  // leaves the two variables out.
  ASSERT_EQ(t.params.size(), 3u);
  EXPECT_TRUE(t.params[0].isVariable);
  EXPECT_EQ(t.params[1].name, "REG.ID");
  EXPECT_FALSE(t.params[2].isVariable);
  EXPECT_EQ(t.bindNames, std::vector<std::string>{"k"});
}

}  // namespace

namespace {

TEST(SqlSemantics, TableFunctionsLinksAndLeftOutArguments) {
  fakes::TestCatalog cat;
  cat.AddRoutine("ZELOR_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", RoutineKind::TableFunction, {"P_A", "P_B"},
                 OraType::Unknown, SIZE_MAX, {{"PRECO_MINIMO", OraType::Number}, {"PRECO_BASE", OraType::Number}});
  cat.AddRoutine("ZELOR.F3", RoutineKind::Function, {"P_A", "P_B", "P_C"}, OraType::Varchar2, 1);
  cat.AddTable("ZELOR", "T", {{"ID", OraType::Number}});
  Translator tr(cat);
  Translation t = tr.TranslateUncached(
      "SELECT X.PRECO_BASE FROM TABLE(ZELOR_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:A, 2)) X WHERE ROWNUM = 1");
  // ROWNUM = n can hold for a first row only when n is 1, so the condition turns into a LIMIT of 1
  // or 0.
  EXPECT_EQ(t.sqlite,
            "SELECT \"X\".\"PRECO_BASE\" AS \"PRECO_BASE\" FROM \"ZELOR_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO\"(?1, 2) "
            "AS \"X\" LIMIT CASE WHEN 1 = 1 THEN 1 ELSE 0 END");
  ASSERT_EQ(t.columns.size(), 1u);
  EXPECT_EQ(t.columns[0].type, OraType::Number);
  Translation f = tr.TranslateUncached("SELECT ZELOR.F3(P_C => 'c', P_A => 1), f3(1) FROM zelor.t@master");
  // Named arguments are put in declared order and the gap at P_B is filled with ora_default(),
  // while trailing ones left out are simply dropped, as in f3(1). The link @master leaves no trace
  // in the SQL.
  EXPECT_EQ(f.sqlite, "SELECT \"ZELOR.F3\"(1, ora_default(), 'c') AS \"ZELOR.F3(P_C=>'c',P_A=>1)\", "
                      "\"ZELOR.F3\"(1) AS \"F3(1)\" FROM \"ZELOR.T\" AS \"T\"");
  // P_A is the one required parameter, so leaving it out fails; in the next check P_X fails
  // because F3 declares no such name.
  EXPECT_THROW(tr.TranslateUncached("SELECT ZELOR.F3(P_B => 1) FROM DUAL"), EDBEngineError);
  EXPECT_THROW(tr.TranslateUncached("SELECT ZELOR.F3(1, P_X => 1) FROM DUAL"), EDBEngineError);
}

}  // namespace

// Dates are stored as text: every field padded, the second rounded (so that
// a moment before midnight that rounds up is the next day), and read back.
TEST(SqlSemantics, DateTextOfDateTimes) {
  struct Case {
    int y, m, d, h, mi;
    double sec;
    const char* text;
  };
  // In the fourth case 59.9999 rounds to 60 seconds, which carries through minute, hour, day and
  // month into the next year.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, "0001-01-01 00:00:00"},      {1899, 12, 30, 0, 0, 0, "1899-12-30 00:00:00"},
      {2024, 2, 29, 7, 5, 9, "2024-02-29 07:05:09"},  {2026, 12, 31, 23, 59, 59.9999, "2027-01-01 00:00:00"},
      {9999, 12, 31, 23, 59, 59, "9999-12-31 23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double dt = oracle::sql::EncodeDateTime(c.y, c.m, c.d, c.h, c.mi, c.sec);
    EXPECT_EQ(oracle::sql::DateTimeToDateText(dt), c.text);
    const auto back = oracle::sql::DateTextToDateTime(c.text);
    ASSERT_TRUE(back.has_value());
    // Text is compared instead of doubles, because rounding makes the value read back differ from
    // dt, as in the 59.9999 case.
    EXPECT_EQ(oracle::sql::DateTimeToDateText(*back), c.text);
  }
}
