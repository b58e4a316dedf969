// Oracle's rules for numbers, lengths and errors, run through a session of the
// engine. The cases are data (data/oracle_rules.test), in the format of
// data/sql_cases.test, with Oracle's answer as each case's expected result:
//
//   statement ok [:NAME=value ...] | error <text>   then the statement (or
//   query [:NAME=value ...]                          block), then a blank line
//
// After a query, "----" and the rows: columns joined by " | ", NULL as NULL,
// numbers in C form ("2.5"), dates as dd/mm/yyyy hh:mm:ss. A bind value is a
// number (1.5 is a double, 3 an integer), 'text' or NULL.
#include <gtest/gtest.h>

#include "platform/oracle/tests/CaseFile.h"

#include <cstdio>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/oracle/Engine.h"
#include "platform/oracle/Registry.h"
#include "platform/oracle/sql/Values.h"

using namespace oracle;

namespace {

Session::Binds ParseBinds(const std::string& header) {
  Session::Binds binds;
  size_t i = 0;
  while ((i = header.find(':', i)) != std::string::npos) {
    size_t eq = header.find('=', i);
    std::string name = header.substr(i + 1, eq - i - 1);
    size_t p = eq + 1;
    Value v;
    if (header[p] == '\'') {
      size_t e = header.find('\'', p + 1);
      v = Value::Str(header.substr(p + 1, e - p - 1));
      i = e + 1;
    } else {
      size_t e = header.find(' ', p);
      std::string tok = header.substr(p, e == std::string::npos ? std::string::npos : e - p);
      if (tok != "NULL") v = tok.find('.') != std::string::npos ? Value::Num(std::stod(tok)) : Value::Int(std::stoll(tok));
      i = e == std::string::npos ? header.size() : e;
    }
    binds.emplace_back(name, v);
  }
  return binds;
}

std::string Show(const Value& v) {
  char buf[64];
  switch (v.kind) {
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Integer: return std::to_string(v.integer);
    case Value::Kind::Number: std::snprintf(buf, sizeof buf, "%.15g", v.number); return buf;
    case Value::Kind::Date: {
      int y, m, d, h, mi, s;
      sql::DecodeDateTime(v.number, y, m, d, h, mi, s);
      std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d, m, y, h, mi, s);
      return buf;
    }
    case Value::Kind::Blob: return "<blob>";
    default: return v.text;
  }
}

std::vector<std::string> RunCase(Session& s, const std::string& sql, const Session::Binds& binds) {
  auto st = s.Prepare(sql);
  for (const auto& [name, value] : binds) st->Bind(name, value);
  st->Execute();
  std::vector<std::string> rows;
  if (!st->IsQuery()) return rows;
  while (st->Fetch()) {
    std::string row;
    for (size_t c = 0; c < st->Columns().size(); ++c) row += (c ? " | " : "") + Show(st->Get(static_cast<int>(c)));
    rows.push_back(row);
  }
  return rows;
}

TEST(OracleRules, CasesFile) {
  DatabaseOptions o;
  o.passwordHashIterations = 64;
  o.clock = [] { return sql::EncodeDateTime(2026, 12, 19, 10, 30, 15); };
  auto db = Database::Open(":memory:", o);
  db->CreateUser("ZELOR", "zelor");
  auto s = db->Connect("ZELOR", "zelor");
  const auto cases = oracle_test::ReadCases(ZELOR_ORACLE_RULES);
  ASSERT_FALSE(cases.empty()) << ZELOR_ORACLE_RULES;
  for (const oracle_test::SqlCase& c : cases) {
    SCOPED_TRACE("case at line " + std::to_string(c.line) + ": " + c.sql);
    try {
      auto rows = RunCase(*s, c.sql, c.IsError() ? Session::Binds{} : ParseBinds(c.header));
      if (c.IsError()) {
        ADD_FAILURE() << "expected error " << c.Error();
      } else if (c.IsQuery()) {
        EXPECT_EQ(rows, c.expected);
      }
    } catch (const Exception& e) {
      if (!c.IsError()) {
        ADD_FAILURE() << e.Message();
        continue;
      }
      EXPECT_NE(e.Message().find(c.Error()), std::string::npos) << e.Message();
    }
  }
  EXPECT_GT(cases.size(), 20u);
}

struct Limits : ::testing::Test {
  void SetUp() override {
    DatabaseOptions o;
    o.passwordHashIterations = 64;
    db = Database::Open(":memory:", o);
    db->CreateUser("ZELOR", "zelor");
    s = db->Connect("ZELOR", "zelor");
    s->Exec("CREATE TABLE T (ID NUMBER(10), NOME VARCHAR2(20))");
    s->Exec("INSERT INTO T (ID, NOME) VALUES (1, 'a')");
  }
  // T doubled n times: ids 1 .. 2^n
  void Double(int n) {
    for (int i = 0; i < n; ++i) s->Exec("INSERT INTO T (ID) SELECT ID + " + std::to_string(1 << i) + " FROM T");
  }
  std::shared_ptr<Database> db;
  std::shared_ptr<Session> s;
};

std::string Repeat(const std::string& part, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += part;
  return r;
}

TEST_F(Limits, LongChainsOfOperatorsRunAtAnyLength) {
  const int n = 150000;
  std::string sum = "1" + Repeat("+1", n - 1);
  EXPECT_EQ(s->Scalar("SELECT " + sum + " FROM DUAL").integer, n);
  // typed as a filter criterion, inside the wrap the search dialogs use
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM (SELECT * FROM T) WHERE ID = 1" + Repeat(" + 1", 20000) + " - 20000").integer, 1);
  EXPECT_EQ(s->Scalar("SELECT 2" + Repeat("*1", 20000) + Repeat("-1", 20000) + " FROM DUAL").integer, -19998);
  EXPECT_EQ(s->Scalar("SELECT 100" + Repeat("/2*2", 5000) + " FROM DUAL").integer, 100);
  EXPECT_EQ(s->Scalar("SELECT LENGTH('a'" + Repeat(" || 'b'", 20000) + ") FROM DUAL").integer, 20001);
}

TEST_F(Limits, InListsOfAThousandAndLikeOfLongTexts) {
  std::string list = "1";
  for (int i = 2; i <= 1000; ++i) list += ", " + std::to_string(i);
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T WHERE ID IN (" + list + ")").integer, 1);
  try {
    s->Scalar("SELECT COUNT(*) FROM T WHERE ID IN (" + list + ", 1001)");
    ADD_FAILURE() << "accepted";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message().rfind("ORA-01795: maximum number of expressions in a list is 1000", 0), 0u) << e.Message();
  }
  // a long observation searched by a pattern of many parts: answered, as Oracle does
  s->Exec("CREATE TABLE OBS (TEXTO VARCHAR2(4000))");
  s->Exec("INSERT INTO OBS (TEXTO) VALUES (:T)", {{"T", Value::Str(Repeat("ab", 1999) + "c")}});
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM OBS WHERE TEXTO LIKE '" + Repeat("%a%b", 300) + "%c'").integer, 1);
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM OBS WHERE TEXTO LIKE '" + Repeat("%a%b", 300) + "%d'").integer, 0);
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM OBS WHERE TEXTO LIKE '%" + Repeat("_", 3998) + "c'").integer, 1);
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM OBS WHERE TEXTO LIKE '%ç%' OR TEXTO LIKE 'ab%abc'").integer, 1);
}

TEST_F(Limits, NestingToTwoHundredLevelsRuns) {
  const int depth = 200;
  EXPECT_EQ(s->Scalar("SELECT " + Repeat("(", depth) + "1" + Repeat(")", depth) + " FROM DUAL").integer, 1);
  // SQLite's parser holds calls nested about 30 deep; deeper is a clear error
  EXPECT_EQ(s->Scalar("SELECT " + Repeat("NVL(", 25) + "ID" + Repeat(", 0)", 25) + " FROM T").integer, 1);
  try {
    s->Scalar("SELECT " + Repeat("NVL(", depth) + "ID" + Repeat(", 0)", depth) + " FROM T");
    ADD_FAILURE() << "accepted";
  } catch (const EDBEngineError& e) {
    EXPECT_NE(e.Message().find("nested deeper than"), std::string::npos) << e.Message().substr(0, 200);
  }
  EXPECT_EQ(s->Scalar("SELECT ID FROM " + Repeat("(SELECT * FROM ", depth) + "T" + Repeat(")", depth)).integer, 1);
  // past the limit: a clear error, no crash
  for (const std::string& deep : {"SELECT " + Repeat("(", 5000) + "1" + Repeat(")", 5000) + " FROM DUAL",
                                  "SELECT " + Repeat("- ", 100000) + "1 FROM DUAL",
                                  "SELECT 1 FROM DUAL WHERE " + Repeat("NOT ", 100000) + "1 = 1"}) {
    try {
      s->Scalar(deep);
      ADD_FAILURE() << "accepted";
    } catch (const EDBEngineError& e) {
      EXPECT_NE(e.Message().find("nested deeper than"), std::string::npos) << e.Message().substr(0, 200);
    }
  }
}

TEST_F(Limits, RunawayStatementsStopAtCancelOrTimeLimit) {
  Double(8);  // 256 rows
  const std::string cartesian = "SELECT COUNT(*) FROM T A, T B, T C, T D, T E, T F";
  // the host's cancel, from another thread
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    s->Cancel();
  });
  auto started = std::chrono::steady_clock::now();
  try {
    s->Scalar(cartesian);
    ADD_FAILURE() << "ran to its end";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message(), "ORA-01013: user requested cancel of current operation");
  }
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  // the session goes on; a time limit stops a query and a block alike
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T WHERE ID = 1").integer, 1);
  s->SetTimeLimit(100);
  for (const std::string& sql : {cartesian, "BEGIN FOR R IN (" + cartesian + ") LOOP NULL; END LOOP; END;"}) {
    try {
      s->Exec(sql);
      ADD_FAILURE() << "ran to its end: " << sql;
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), 1013) << e.Message();
    }
  }
  s->SetTimeLimit(0);
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T WHERE ID = 2").integer, 1);
}

TEST_F(Limits, CursorLoopsStepTheirRowsOrReadThemFirstWhenTheBodyWritesThere) {
  s->Exec("CREATE TABLE U (ID NUMBER, DOBRO NUMBER)");
  Double(11);  // 2048 rows
  // streamed: the body writes another table, and commits as it goes
  s->Exec("BEGIN FOR R IN (SELECT ID FROM T) LOOP INSERT INTO U (ID, DOBRO) VALUES (R.ID, R.ID * 2); COMMIT; END LOOP; END;");
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM U").integer, 2048);
  EXPECT_EQ(s->Scalar("SELECT SUM(DOBRO) - 2 * SUM(ID) FROM U").integer, 0);
  // the body inserts into the table it reads: the rows as of the opening
  s->Exec("BEGIN FOR R IN (SELECT ID FROM U) LOOP INSERT INTO U (ID) VALUES (R.ID + 100000); END LOOP; END;");
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM U").integer, 4096);
}

TEST_F(Limits, LoopsWhoseBodyCallsARoutineReadTheRowsOfTheirOpening) {
  db->Routines().Procedure("ZELOR.DOBRA", {{"P_ID", OraType::Number}}, [](Session& s, Args& a) {
    s.Exec("INSERT INTO T (ID, NOME) VALUES (:ID, 'novo')", {{"ID", Value::Int(a.Integer(0) + 1000)}});
    return Value();
  });
  Double(6);  // 64 rows
  // rows, their order and their types are those of the opening, whatever the body
  // writes, commits or rolls back; nested loops keep their own rows
  s->Exec("CREATE TABLE V (ID NUMBER, NOME VARCHAR2(20), N NUMBER)");
  s->Exec(R"(BEGIN
  FOR R IN (SELECT ID, NOME FROM T WHERE ID <= 4 ORDER BY ID DESC) LOOP
    DOBRA(R.ID);
    COMMIT;
    FOR Q IN (SELECT COUNT(*) N FROM T) LOOP
      DOBRA(R.ID + 10000);
      INSERT INTO V (ID, NOME, N) VALUES (R.ID, R.NOME, Q.N);
      ROLLBACK;
    END LOOP;
    INSERT INTO V (ID, NOME, N) VALUES (R.ID, R.NOME, -1);
  END LOOP;
END;)");
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T").integer, 68);
  // the rolled-back inner rows are gone; the outer loop went on over its own rows
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM V WHERE N = -1").integer, 4);
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM V WHERE N <> -1").integer, 0);
  // an error in the body leaves the spool usable for the next loop
  try {
    s->Exec("BEGIN FOR R IN (SELECT ID FROM T) LOOP DOBRA(R.ID); RAISE_APPLICATION_ERROR(-20001, 'parou'); END LOOP; END;");
    ADD_FAILURE() << "went on";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message(), "ORA-20001: parou");
  }
  s->Exec("BEGIN FOR R IN (SELECT ID FROM T WHERE ID = 1) LOOP DOBRA(R.ID + 5000); END LOOP; END;");
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T WHERE ID = 6001").integer, 1);
}

TEST_F(Limits, TheHostsCancelStopsTheRunningStatementOrElseTheNextOnce) {
  db->Routines().Procedure("ZELOR.DOBRA", {{"P_ID", OraType::Number}}, [](Session&, Args&) { return Value(); });
  Double(8);
  // nothing runs: the next statement is the one cancelled, once
  EXPECT_TRUE(RequestCancel());
  EXPECT_FALSE(RequestCancel());  // still waiting to be taken
  try {
    s->Scalar("SELECT COUNT(*) FROM T");
    ADD_FAILURE() << "ran";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), 1013) << e.Message();
  }
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T").integer, 256);
  // a running query and a running loop, from another thread as a signal handler would
  const std::string cartesian = "SELECT COUNT(*) FROM T A, T B, T C, T D, T E, T F";
  for (const std::string& sql : {cartesian, "BEGIN FOR R IN (" + cartesian + ") LOOP DOBRA(1); END LOOP; END;"}) {
    std::thread canceller([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      RequestCancel();
    });
    try {
      s->Exec(sql);
      ADD_FAILURE() << "ran to its end: " << sql;
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), 1013) << e.Message();
    }
    canceller.join();
    EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T WHERE ID = 3").integer, 1);
  }
}

}  // namespace
