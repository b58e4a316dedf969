// Sessions, transactions, locks, sequences, logon and errors of the engine.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/oracle/Engine.h"
#include "platform/oracle/Registry.h"

using namespace oracle;

namespace {

// Password hashing at full cost would dominate the run time of these tests.
DatabaseOptions Fast() {
  DatabaseOptions o;
  // Only the hashing cost changes here; the other options keep the defaults of DatabaseOptions. A
  // fixture that needs more sets it on the returned copy before calling Database::Open, as
  // Dictionary does with its role password file.
  o.passwordHashIterations = 64;
  return o;
}

// Gives each test a new database with the user SCOTT, one open session and an empty T1. The user
// has to exist before the grant and the logon, and the logon comes before the table because the
// session creates it. T1's primary key is what the tests use to provoke a failing insert, by
// repeating an ID. Members are destroyed in reverse order, so the fixture lets go of the session
// before the database.
struct Engine : ::testing::Test {
  void SetUp() override {
    db = Database::Open(":memory:", Fast());
    db->CreateUser("SCOTT", "tiger");
    db->Grant("EXECUTE", "ZELOR.*", "SCOTT");  // the routines the tests register
    s = db->Connect("scott", "tiger");
    s->Exec("CREATE TABLE T1 (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30))");
  }
  // The session is a parameter because the same count differs by who asks: a session sees its own
  // pending rows, another session only the committed ones. Tests compare the two to tell pending
  // work from committed work.
  int64_t Count(Session& on) { return on.Scalar("SELECT COUNT(*) FROM T1").integer; }
  std::shared_ptr<Database> db;
  std::shared_ptr<Session> s;
};

// Bind names match whatever their case: :ID is bound as "id", :name as "NAME" and :Id as "ID".
TEST_F(Engine, RunsPlainSqlWithNamedBinds) {
  s->Exec("INSERT INTO T1 (ID, NAME) VALUES (:ID, :name)", {{"id", Value::Int(1)}, {"NAME", Value::Str("Ana")}});
  auto st = s->Prepare("SELECT ID, NAME FROM T1 WHERE ID = :Id");
  st->Bind("ID", Value::Num(1));
  st->Execute();
  ASSERT_TRUE(st->IsQuery());
  ASSERT_EQ(st->Columns().size(), 2u);
  EXPECT_EQ(st->Columns()[1].name, "NAME");
  ASSERT_TRUE(st->Fetch());
  // The key was looked up with a Num, yet the column gives back an Integer, since a whole NUMBER
  // is stored as an integer. Tests that read .integer directly depend on this.
  EXPECT_EQ(st->Get(0).kind, Value::Kind::Integer);
  EXPECT_EQ(st->Get(1).text, "Ana");
  EXPECT_FALSE(st->Fetch());
}

TEST_F(Engine, EmptyTextBindsAsNull) {
  s->Exec("INSERT INTO T1 (ID, NAME) VALUES (1, :N)", {{"N", Value::Str("")}});
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T1 WHERE NAME IS NULL").integer, 1);
}

TEST_F(Engine, WrongPasswordIsRefused) {
  // A wrong password for a known user and a name that was never created must give the same code
  // and the same text, so the reply does not tell which part was wrong.
  for (auto [user, pass] : {std::pair{"SCOTT", "wrong"}, std::pair{"NOBODY", "tiger"}, std::pair{"SCOTT", ""}}) {
    try {
      db->Connect(user, pass);
      FAIL() << user;
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), 1017);
      EXPECT_EQ(e.Message(), "ORA-01017: invalid username/password; logon denied");
    }
  }
  // The refused attempts leave the account usable. The name was given in lower case and the
  // session reports it in upper case.
  EXPECT_EQ(db->Connect("scott", "tiger")->User(), "SCOTT");
}

TEST_F(Engine, AutocommitExplicitTransactionAndHeldLock) {
  auto other = db->Connect("SCOTT", "tiger");
  // autocommit: visible to another session at once
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  EXPECT_EQ(Count(*other), 1);
  // explicit transaction: pending until Commit, rolled back by Rollback
  int ends = 0;
  // Set after the autocommitted insert above, so that insert is not part of the count checked at
  // the end.
  s->OnTransactionEnd = [&](bool) { ++ends; };
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (2)");
  // The same moment seen from both sides: the other session still counts only row 1, while the
  // writer already counts its own pending row 2.
  EXPECT_EQ(Count(*other), 1);
  EXPECT_EQ(Count(*s), 2);
  s->Rollback();
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(Count(*s), 1);
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (3)");
  s->Exec("COMMIT");  // commits the work, keeps the client's mode
  EXPECT_TRUE(s->InTransaction());
  // Rows 1 and 3. Row 2 went with the rollback.
  EXPECT_EQ(Count(*other), 2);
  s->Commit();  // nothing left to commit: still fine
  s->Commit();
  s->Rollback();
  // The five ends are Rollback, the COMMIT statement, two calls of Commit and the last Rollback.
  // Ends with nothing pending are reported too, and StartTransaction is not.
  EXPECT_EQ(ends, 5);
}

TEST_F(Engine, FailedStatementInTransactionKeepsEarlierWork) {
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  // Only the failing statement is undone. The transaction stays open and keeps the first insert,
  // so the Commit below leaves one row, not none.
  EXPECT_THROW(s->Exec("INSERT INTO T1 (ID) VALUES (1)"), EDBEngineError);
  s->Commit();
  EXPECT_EQ(Count(*s), 1);
}

TEST_F(Engine, InjectedFailureHitsTheKthTopLevelStatementOnce) {
  // The count starts here, so the fixture's CREATE TABLE is not part of it. The insert is
  // statement 1, the query inside Count is 2 and the block is 3.
  s->FailStatementFromNow(3);
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  EXPECT_EQ(Count(*s), 1);  // a query counts too
  try {
    // The whole block counts as one statement, whatever it holds. The failure stops both of its
    // inserts, which is why the final count is 2, for rows 1 and 4, and not 3 or 4.
    s->Exec("BEGIN INSERT INTO T1 (ID) VALUES (2); INSERT INTO T1 (ID) VALUES (3); END;");
    ADD_FAILURE() << "the third statement ran";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), 20999);
  }
  s->Exec("INSERT INTO T1 (ID) VALUES (4)");  // spent: later statements run
  EXPECT_EQ(Count(*s), 2);
}

TEST_F(Engine, SecondSessionReadsWhileFirstHoldsWriteTransaction) {
  // The first session keeps its write transaction open while the second logs on and reads. The
  // second gets the last committed state at once: 0 rows before the commit, 1 after it.
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  auto login = db->Connect("SCOTT", "tiger");  // opening must not wait
  EXPECT_EQ(Count(*login), 0);
  s->Commit();
  EXPECT_EQ(Count(*login), 1);
}

TEST_F(Engine, OpenCursorSurvivesWriteAndCommit) {
  for (int i = 1; i <= 3; ++i) s->Exec("INSERT INTO T1 (ID) VALUES (:I)", {{"I", Value::Int(i)}});
  auto q = s->Prepare("SELECT ID FROM T1 ORDER BY ID");
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  // The delete commits by itself while the query has given only its first row. The cursor must go
  // on with the rows as they were when it was executed, so ID 3 still comes back.
  s->Exec("DELETE FROM T1 WHERE ID = 3");
  // Starts with the row already fetched. Reading it only now also checks that the current row is
  // still readable after another statement of the same session has run.
  std::vector<int64_t> ids{q->Get(0).integer};
  while (q->Fetch()) ids.push_back(q->Get(0).integer);
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(Engine, SameThreadDeadlockIsReportedNotHung) {
  auto other = db->Connect("SCOTT", "tiger");
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  try {
    // Both sessions run on this one thread, so waiting for the lock could never end: the only code
    // able to commit the first session is the code that would be waiting. The engine has to raise
    // ORA-00060 instead.
    other->Exec("INSERT INTO T1 (ID) VALUES (2)");
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), 60);
  }
  s->Commit();
  // The refused insert left nothing behind, so the same statement succeeds once the lock is free.
  other->Exec("INSERT INTO T1 (ID) VALUES (2)");
  EXPECT_EQ(Count(*s), 2);
}

// A session's private (global temporary) table is written without the
// file's write lock when the statement commits on its own; in a transaction
// it is undone with the rest. Only writes others can see move the data
// generation.
TEST_F(Engine, PrivateTableWritesNeedNoLockAndFollowTheTransaction) {
  // PRESERVE ROWS matters because each statement below commits on its own. With Oracle's default,
  // ON COMMIT DELETE ROWS, the inserted row would be gone before the UPDATE could find it.
  s->Exec("CREATE GLOBAL TEMPORARY TABLE CHAVES (N NUMBER(10)) ON COMMIT PRESERVE ROWS");
  auto other = db->Connect("SCOTT", "tiger");
  other->StartTransaction();
  other->Exec("INSERT INTO T1 (ID) VALUES (1)");  // holds the write lock
  s->Exec("INSERT INTO CHAVES (N) VALUES (1)");     // no wait, no deadlock
  s->Exec("UPDATE CHAVES SET N = 2");
  EXPECT_EQ(s->Scalar("SELECT SUM(N) FROM CHAVES").integer, 2);
  EXPECT_EQ(other->Scalar("SELECT COUNT(*) FROM CHAVES").integer, 0);  // its own rows only
  // The text is not a number, so the statement fails. It is undone by itself and the earlier row,
  // now 2, stays.
  EXPECT_THROW(s->Exec("INSERT INTO CHAVES (N) VALUES ('x')"), EDBEngineError);
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM CHAVES").integer, 1);
  // Has to come before this session's insert into T1 further down, which needs the write lock the
  // other session holds until here.
  other->Commit();

  // Reads the generation while a query on T1 is still open, since q lives until the lambda
  // returns. Each call runs a new query, so the number belongs to the present state of the file
  // and not to an earlier read.
  auto generation = [&] {
    auto q = s->Prepare("SELECT COUNT(*) FROM T1");
    q->Execute();  // a read of the file under way
    return s->DataGeneration();
  };
  const uint64_t before = generation();
  // A generation of 0 ends the test here, before the comparisons that take this number as their
  // base.
  ASSERT_NE(before, 0u);
  s->Exec("INSERT INTO CHAVES (N) VALUES (3)");
  EXPECT_EQ(generation(), before);
  s->Exec("INSERT INTO T1 (ID) VALUES (2)");
  EXPECT_NE(generation(), before);

  s->StartTransaction();
  s->Exec("INSERT INTO CHAVES (N) VALUES (4)");
  s->Exec("INSERT INTO T1 (ID) VALUES (3)");
  s->Rollback();
  // CHAVES keeps 2 and 3, and the 4 is undone. T1 keeps row 1 of the other session and row 2 of
  // this one, and the 3 is undone. The private table thus follows the rollback together with the
  // shared one.
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM CHAVES").integer, 2);
  EXPECT_EQ(Count(*s), 2);
}

TEST_F(Engine, WriterWaitsForOtherThreadsCommit) {
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  std::atomic<bool> done{false};
  std::thread t([&] {
    auto other = db->Connect("SCOTT", "tiger");
    // The new ID is computed from the table, so the result also shows when the table was read.
    // After the first session's commit MAX is 1 and the new row is 2; before it, T1 would look
    // empty and MAX would be NULL.
    other->Exec("INSERT INTO T1 (ID) SELECT MAX(ID) + 1 FROM T1");
    done = true;
  });
  // Gives the thread time to reach its wait. If the thread is slower than this, done is still
  // false and the check passes, so a slow machine cannot make the test fail here.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  // The commit must come before the join. In the other order this thread would wait for a writer
  // that is itself waiting for this commit.
  s->Commit();
  t.join();
  EXPECT_EQ(s->Scalar("SELECT MAX(ID) FROM T1").integer, 2);
}

TEST_F(Engine, PrimaryKeyOfTable) {
  db->Routines();
  // An unknown table is an error, not an empty list of key columns.
  EXPECT_THROW(s->PrimaryKey("ZELOR.NO_SUCH"), EDBEngineError);
}

TEST_F(Engine, CallProcedureWithOutParameter) {
  db->Routines().Procedure("ZELOR.PKG_T.DOBRO", {{"P_X", OraType::Number}, {"P_Y", OraType::Number, ParamMode::Out}},
                           [](Session&, Args& a) {
                             // An argument can be reached by position, as P_X is with index 0, or
                             // by name, as P_Y is. What is set on an Out parameter goes back to
                             // the caller.
                             a.Set("P_Y", Value::Num(a.Number(0) * 2));
                             return Value();
                           });
  // Arguments are matched to parameters by name, whatever the case. The result is written into the
  // caller's own vector, so args[1] holds 21 * 2 = 42 after the call.
  std::vector<ProcArgument> args{{"p_x", Value::Num(21)}, {"P_Y", {}, ParamMode::Out}};
  s->CallProcedure("zelor.pkg_t.dobro", args);
  EXPECT_EQ(args[1].value.number, 42);
  try {
    // The return type is spelled out because the body only throws and has no return statement from
    // which Value could be deduced.
    db->Routines().Procedure("ZELOR.FALHA", {}, [](Session&, Args&) -> Value {
      RaiseApplicationError(-20001, "Titulo bloqueado");
    });
    std::vector<ProcArgument> none;
    s->CallProcedure("ZELOR.FALHA", none);
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message(), "ORA-20001: Titulo bloqueado");
    // The routine raises with -20001 and the exception carries the positive 20001, as with the
    // other error codes in these tests.
    EXPECT_EQ(e.ErrorCode(), 20001);
  }
}

}  // namespace

namespace {

// ---- PL/SQL blocks ----

struct Blocks : Engine {
  // Prepares the block anew on each call, binds by name, executes, and returns the out bind named
  // by `out`, or a null Value when none is asked for. Binds left out are not an error: they read
  // as NULL. The out value is taken after Execute and before the statement is destroyed on return.
  Value Run(const std::string& block, Session::Binds binds = {}, const char* out = nullptr) {
    auto st = s->Prepare(block);
    for (auto& [n, v] : binds) st->Bind(n, v);
    st->Execute();
    return out ? st->OutValue(out) : Value();
  }
};

TEST_F(Blocks, UpdateElseInsertOnNotFound) {
  // Each name stands twice in the text and is bound once. In the first run the UPDATE finds no
  // row, SQL%NOTFOUND is true and the INSERT runs. In the second the UPDATE finds row 1 and the
  // INSERT is skipped, which leaves one row with "b".
  const char* upsert = R"(BEGIN
  UPDATE T1 SET NAME = :NAME WHERE ID = :ID;
  IF SQL%NOTFOUND THEN
    INSERT INTO T1 (ID, NAME) VALUES (:ID, :NAME);
  END IF;
END;)";
  Run(upsert, {{"ID", Value::Int(1)}, {"NAME", Value::Str("a")}});
  Run(upsert, {{"ID", Value::Int(1)}, {"NAME", Value::Str("b")}});
  EXPECT_EQ(Count(*s), 1);
  EXPECT_EQ(s->Scalar("SELECT NAME FROM T1 WHERE ID = 1").text, "b");
}

TEST_F(Blocks, CursorLoopVariablesAndOutBind) {
  for (int i = 1; i <= 4; ++i) s->Exec("INSERT INTO T1 (ID, NAME) VALUES (:I, 'x')", {{"I", Value::Int(i)}});
  // The loop updates the table its own query is reading, and the updates must not disturb the rows
  // still to come. With MIN = 1 it visits 2, 3 and 4, so the total is 9 and three rows are marked.
  Value total = Run(R"(DECLARE
  V_TOTAL NUMBER := 0;
BEGIN
  FOR REG IN (SELECT ID FROM T1 WHERE ID > :MIN ORDER BY ID) LOOP
    V_TOTAL := V_TOTAL + reg.id;
    UPDATE T1 SET NAME = 'y' WHERE ID = reg.ID;
  END LOOP;
  :TOTAL := V_TOTAL;
END;)",
                    {{"MIN", Value::Int(1)}}, "TOTAL");
  EXPECT_EQ(ValueToNumber(total), 9);
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T1 WHERE NAME = 'y'").integer, 3);
}

// A block's compiled statements are kept by the session between runs.
TEST_F(Blocks, CompiledBlockIsReusedWithFreshBindsAndAfterDdl) {
  const char* put = "BEGIN INSERT INTO T1 (ID, NAME) VALUES (:ID, :NAME); :N := SQL%ROWCOUNT; END;";
  EXPECT_EQ(ValueToNumber(Run(put, {{"ID", Value::Int(1)}, {"NAME", Value::Str("um")}}, "N")), 1);
  // The compiled INSERT still held "um" from the run before. A bind that is not given again must
  // become NULL and not keep that old value, which the check on row 2 below confirms.
  EXPECT_EQ(ValueToNumber(Run(put, {{"ID", Value::Int(2)}}, "N")), 1);  // NAME not bound: NULL
  // Repeats ID 2, so the kept INSERT fails on the primary key. The next run uses the same text and
  // must not inherit anything from that failure.
  EXPECT_THROW(Run(put, {{"ID", Value::Int(2)}, {"NAME", Value::Str("x")}}), EDBEngineError);
  Run(put, {{"ID", Value::Int(3)}, {"NAME", Value::Str("tres")}});  // reset after the error
  EXPECT_EQ(s->Scalar("SELECT NAME FROM T1 WHERE ID = 1").text, "um");
  EXPECT_TRUE(s->Scalar("SELECT NAME FROM T1 WHERE ID = 2").IsNull());
  EXPECT_EQ(s->Scalar("SELECT NAME FROM T1 WHERE ID = 3").text, "tres");
  EXPECT_EQ(Count(*s), 3);

  // SELECT * makes the place of V depend on the table. The text stays the same over three
  // definitions of T2 in which V is the second, third and first column. Keeping the second place
  // from the first run would give "w" in the next and 7 in the last.
  const char* read = R"(DECLARE
  V VARCHAR2(30);
BEGIN
  FOR R IN (SELECT * FROM T2 WHERE ID = :ID) LOOP
    V := R.V;
  END LOOP;
  :R := V;
END;)";
  s->Exec("CREATE TABLE T2 (ID NUMBER(10), V VARCHAR2(10))");
  s->Exec("INSERT INTO T2 (ID, V) VALUES (1, 'a')");
  EXPECT_EQ(Run(read, {{"ID", Value::Int(1)}}, "R").text, "a");
  // a new column (ALTER TABLE ADD of a column is not supported: made anew)
  s->Exec("DROP TABLE T2");
  // The extra column is put before V on purpose. Added at the end, it would leave V where it was
  // and a stale column position would go unnoticed.
  s->Exec("CREATE TABLE T2 (ID NUMBER(10), W VARCHAR2(10), V VARCHAR2(10))");
  s->Exec("INSERT INTO T2 (ID, W, V) VALUES (1, 'w', 'a2')");
  EXPECT_EQ(Run(read, {{"ID", Value::Int(1)}}, "R").text, "a2");
  // the same text over a table of other columns in another order
  s->Exec("DROP TABLE T2");
  s->Exec("CREATE TABLE T2 (V VARCHAR2(10), X NUMBER, ID NUMBER(10))");
  s->Exec("INSERT INTO T2 (V, X, ID) VALUES ('b', 7, 1)");
  EXPECT_EQ(Run(read, {{"ID", Value::Int(1)}}, "R").text, "b");
}

TEST_F(Blocks, LoopBodyRunningTheLoopsOwnQueryAndTheBlockItself) {
  for (int i = 1; i <= 4; ++i) s->Exec("INSERT INTO T1 (ID, NAME) VALUES (:I, 'x')", {{"I", Value::Int(i)}});
  // Three loops share one query text, and the outer one is still open while each inner one runs.
  // Each open loop needs a cursor of its own, or an inner loop would use up the outer one's rows.
  // The sum is 400 + 40 + 16000 = 16440, and the second run checks that the kept statements start
  // afresh.
  const char* loops = R"(DECLARE
  V NUMBER := 0;
BEGIN
  FOR R IN (SELECT ID FROM T1 ORDER BY ID) LOOP
    FOR Q IN (SELECT ID FROM T1 ORDER BY ID) LOOP
      V := V + R.ID * 10 + Q.ID;
    END LOOP;
    BEGIN
      FOR Q IN (SELECT ID FROM T1 ORDER BY ID) LOOP
        V := V + 1000;
      END LOOP;
    END;
  END LOOP;
  :N := V;
END;)";
  // 16 pairs: 4 * 10 * (1+2+3+4) + 4 * (1+2+3+4) + 16 * 1000
  for (int run = 0; run < 2; ++run) EXPECT_EQ(ValueToNumber(Run(loops, {}, "N")), 16440) << run;

  // a routine called from the loop runs the same block text again
  const char* again = R"(BEGIN
  FOR R IN (SELECT ID FROM T1 WHERE ID <= :MAX ORDER BY ID) LOOP
    UPDATE T1 SET NAME = NAME || 'y' WHERE ID = R.ID;
    ZELOR.PKG_T.AGAIN;
  END LOOP;
END;)";
  int nested = 0;
  db->Routines().Procedure("ZELOR.PKG_T.AGAIN", {}, [&](Session& on, Args&) {
    // Only the first call runs the block again. The calls made from within that inner run return
    // at once, without which the recursion would not end.
    if (nested++ > 0) return Value();
    auto st = on.Prepare(again);
    // The inner run binds 4 while the outer run of the same text is still looping with 2. Each run
    // must keep its own bind.
    st->Bind("MAX", Value::Int(4));
    st->Execute();
    return Value();
  });
  for (int run = 0; run < 2; ++run) {
    // The counter is reset so that the second round nests once more. Per round, rows 1 and 2 gain
    // two letters and rows 3 and 4 gain one, so after two rounds row 1 has four and row 3 has two.
    nested = 0;
    Run(again, {{"MAX", Value::Int(2)}});
  }
  // each run: 1 and 2 by the outer loop, 1..4 once by the inner run
  EXPECT_EQ(s->Scalar("SELECT NAME FROM T1 WHERE ID = 1").text, "xyyyy");
  EXPECT_EQ(s->Scalar("SELECT NAME FROM T1 WHERE ID = 3").text, "xyy");
}

TEST_F(Blocks, SelectIntoAndNestedHandlers) {
  s->Exec("INSERT INTO T1 (ID, NAME) VALUES (1, 'um')");
  s->Exec("INSERT INTO T1 (ID, NAME) VALUES (2, 'dois')");
  // The conditions give exactly one row, no row and two rows, which are the outcomes SELECT INTO
  // tells apart. The condition is joined into the text because a bind can stand for a value but
  // not for a piece of SQL.
  struct Case {
    const char* where;
    const char* expected;
  } cases[] = {{"ID = 1", "um"}, {"ID = 9", "none"}, {"ID > 0", "many"}};
  for (auto& c : cases) {
    std::string block = std::string(R"(DECLARE
  V VARCHAR2(30);
BEGIN
  BEGIN
    SELECT NAME INTO V FROM T1 WHERE )") + c.where + R"(;
  EXCEPTION
    WHEN NO_DATA_FOUND THEN V := 'none';
    WHEN TOO_MANY_ROWS THEN V := 'many';
  END;
  :R := V;
END;)";
    // The handlers belong to the inner block, so after either exception the outer block goes on
    // and still sets :R.
    EXPECT_EQ(Run(block, {}, "R").text, c.expected) << c.where;
  }
}

TEST_F(Blocks, OthersHandlerReraisesAndBlockIsUndone) {
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  int seen = 0;
  db->Routines().Procedure("ZELOR.PKG_T.MARCA", {}, [&](Session&, Args&) {
    ++seen;
    return Value();
  });
  try {
    // Row 2 goes in, row 1 fails on the key, the handler calls the routine, and RAISE passes the
    // same ORA-00001 on. Leaving the outer block with an error undoes all it did, including the
    // insert that had worked.
    Run(R"(BEGIN
  INSERT INTO T1 (ID) VALUES (2);
  BEGIN
    INSERT INTO T1 (ID) VALUES (1);
  EXCEPTION WHEN OTHERS THEN
    ZELOR.PKG_T.MARCA;
    RAISE;
  END;
END;)");
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), 1);
  }
  // Shows that the handler ran once. The error code alone could not tell a handler that raised
  // again from one that was never entered.
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(Count(*s), 1);  // the block's insert of 2 is undone, the earlier row kept
}

TEST_F(Blocks, NamedArgumentsOutBindsAndDatabaseLink) {
  std::vector<std::string> calls;
  db->Routines().Procedure("ZELOR.PKG_T.DOBRO",
                           {{"P_X", OraType::Number}, {"P_Y", OraType::Number, ParamMode::Out}},
                           [](Session&, Args& a) {
                             a.Set("P_Y", Value::Num(a.Number(0) * 2));
                             return Value();
                           });
  db->Routines().Procedure("ZELOR.PKG_RPL.ENABLE_REPLICATION_MODE", {}, [&](Session& on, Args&) {
    on.SetPackageState("REPLICATION", Value::Int(1));
    calls.push_back("enable");
    return Value();
  });
  // The named arguments are given in the opposite order of the declaration, so matching them by
  // position would fail. The result is 4 * 2 = 8.
  EXPECT_EQ(ValueToNumber(Run("begin zelor.pkg_t.dobro(p_y => :Y, p_x => :X); end;", {{"X", Value::Num(4)}}, "Y")), 8);
  // Both the call and the insert name the link MASTER. The routine registered here is the one that
  // runs, and the row is found in the local T1 below, so the engine treats the link as this same
  // database.
  Run(R"(BEGIN
  ZELOR.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;
  INSERT INTO T1@MASTER (ID, NAME) VALUES (7, 'copia');
END;)");
  EXPECT_EQ(calls.size(), 1u);
  // The routine stored the value as "REPLICATION", so names of package state are matched without
  // regard to case.
  EXPECT_EQ(s->PackageState("replication").integer, 1);
  EXPECT_EQ(s->Scalar("SELECT NAME FROM T1 WHERE ID = 7").text, "copia");
}

TEST_F(Blocks, RaiseApplicationErrorPassesTextThrough) {
  try {
    Run("BEGIN RAISE_APPLICATION_ERROR(-20005, 'CTB_ONLINE: conta sem saldo'); END;");
    FAIL();
  } catch (const EDBEngineError& e) {
    // The full text is compared, so the message must hold the code and the given text with nothing
    // added, even though that text has a colon of its own.
    EXPECT_EQ(e.Message(), "ORA-20005: CTB_ONLINE: conta sem saldo");
  }
}

TEST_F(Blocks, CommitInsideBlockKeepsClientTransactionMode) {
  auto other = db->Connect("SCOTT", "tiger");
  std::vector<bool> ends;
  // The argument is true for a commit and false for a rollback. The COMMIT inside the block gives
  // the first entry and the Rollback below the second.
  s->OnTransactionEnd = [&](bool c) { ends.push_back(c); };
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  Run("BEGIN INSERT INTO T1 (ID) VALUES (2); COMMIT; END;");
  EXPECT_TRUE(s->InTransaction());
  // The COMMIT in the block also commits row 1, which was inserted before the block began, because
  // both belong to the same transaction.
  EXPECT_EQ(Count(*other), 2);  // both committed by the block
  s->Exec("INSERT INTO T1 (ID) VALUES (3)");
  EXPECT_EQ(Count(*other), 2);  // still no autocommit
  s->Rollback();
  EXPECT_EQ(Count(*s), 2);
  EXPECT_EQ(ends, (std::vector<bool>{true, false}));
}

TEST_F(Blocks, LockHeldUntilCommitThenAutocommitAgain) {
  auto other = db->Connect("SCOTT", "tiger");
  // No client transaction is open here. The lock itself suspends autocommit, since committing the
  // next statement by itself would release the lock too early. The COMMIT further down ends both
  // the lock and the suspension.
  Run("Begin lock table T1 in exclusive mode; End;");
  EXPECT_TRUE(s->HoldsTableLock());
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  EXPECT_EQ(Count(*other), 0);  // not committed while the lock is held
  Run("BEGIN COMMIT; END;");
  EXPECT_FALSE(s->HoldsTableLock());
  EXPECT_EQ(Count(*other), 1);
  s->Exec("INSERT INTO T1 (ID) VALUES (2)");
  EXPECT_EQ(Count(*other), 2);
}

TEST_F(Blocks, RollbackToSavepointFreesTheLockAndKeepsEarlierWork) {
  auto other = db->Connect("SCOTT", "tiger");
  // Inside the client's transaction: the earlier insert stays pending.
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  s->Exec("SAVEPOINT antes_da_trava");
  // Taken after the savepoint, so rolling back to that savepoint has to release it. A lock taken
  // before the savepoint is not covered by this test.
  Run("Begin lock table T1 in exclusive mode; End;");
  s->Exec("INSERT INTO T1 (ID) VALUES (2)");
  // The savepoint was set in lower case and is found in upper case. Row 2 is undone, while row 1,
  // older than the savepoint, stays pending until the Commit.
  s->Exec("ROLLBACK TO SAVEPOINT ANTES_DA_TRAVA");
  EXPECT_FALSE(s->HoldsTableLock());
  EXPECT_TRUE(s->InTransaction());
  EXPECT_EQ(Count(*s), 1);
  EXPECT_EQ(Count(*other), 0);
  s->Commit();
  EXPECT_EQ(Count(*other), 1);
  // Without one: back to autocommit, nothing of the lock's work kept.
  s->Exec("SAVEPOINT x");
  Run("Begin lock table T1 in exclusive mode; End;");
  s->Exec("INSERT INTO T1 (ID) VALUES (3)");
  // The shorter form, without the word SAVEPOINT, must work as well. Row 3 is undone and the
  // session is back in autocommit, so row 4 is visible to the other session at once: rows 1 and 4
  // make 2.
  s->Exec("ROLLBACK WORK TO x");
  EXPECT_FALSE(s->HoldsTableLock());
  s->Exec("INSERT INTO T1 (ID) VALUES (4)");
  EXPECT_EQ(Count(*other), 2);
  try {
    s->Exec("ROLLBACK TO SAVEPOINT nunca");
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message(), "ORA-01086: savepoint 'NUNCA' never established in this session or is invalid");
  }
}

}  // namespace

namespace {

// ---- Oracle's error texts ----

struct Errors : ::testing::Test {
  // Builds a parent and a child table in two schemas, with one row in each. The constraints are
  // named so that the tests can look for those names in the messages. The parent table and its row
  // come first because the foreign key refers to them. The row leaves ATIVA out and gets the
  // default 1, which satisfies the check.
  void SetUp() override {
    db = Database::Open(":memory:", Fast());
    db->CreateUser("ZELOR", "z");
    s = db->Connect("ZELOR", "z");
    for (const char* ddl : {
             "CREATE TABLE ZELOR_VEN.ENTIDADE (ID_ENTIDADE NUMBER(10) NOT NULL, CPF_CNPJ VARCHAR2(20), "
             "ATIVA NUMBER(1) DEFAULT 1, CONSTRAINT VEN0580_0001 PRIMARY KEY (ID_ENTIDADE), "
             "CONSTRAINT VEN0580_0009 UNIQUE (CPF_CNPJ), CONSTRAINT VEN0580_0010 CHECK (ATIVA IN (0, 1)))",
             "CREATE TABLE ZELOR_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(10) NOT NULL, ID_ENTIDADE NUMBER(10), "
             "CONSTRAINT FIN0010_0001 PRIMARY KEY (CODIGO_CLIENTE), CONSTRAINT FIN0010_0003 FOREIGN KEY "
             "(ID_ENTIDADE) REFERENCES ZELOR_VEN.ENTIDADE (ID_ENTIDADE))",
             "CREATE SEQUENCE ZELOR_VEN.SQ_ENTIDADE START WITH 10"})
      s->Exec(ddl);
    s->Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CPF_CNPJ) VALUES (1, '123')");
    s->Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE) VALUES (1, 1)");
  }
  std::shared_ptr<Database> db;
  std::shared_ptr<Session> s;
};

TEST_F(Errors, InOracleForm) {
  // Each statement breaks one rule against the fixture's rows: for example ID 1 is taken, ATIVA 7
  // is outside 0 and 1, and entity 99 does not exist. A null text means that only the code and the
  // "ORA-" prefix are compared.
  struct Case {
    const char* sql;
    int code;
    const char* text;
  } cases[] = {
      {"INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE) VALUES (1)", 1,
       "ORA-00001: unique constraint (ZELOR_VEN.VEN0580_0001) violated"},
      {"INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CPF_CNPJ) VALUES (2, '123')", 1,
       "ORA-00001: unique constraint (ZELOR_VEN.VEN0580_0009) violated"},
      {"INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) VALUES (3, 7)", 2290,
       "ORA-02290: check constraint (ZELOR_VEN.VEN0580_0010) violated"},
      {"INSERT INTO ZELOR_VEN.ENTIDADE (CPF_CNPJ) VALUES ('9')", 1400,
       "ORA-01400: cannot insert NULL into (\"ZELOR_VEN\".\"ENTIDADE\".\"ID_ENTIDADE\")"},
      {"UPDATE ZELOR_VEN.ENTIDADE SET ID_ENTIDADE = NULL", 1407,
       "ORA-01407: cannot update (\"ZELOR_VEN\".\"ENTIDADE\".\"ID_ENTIDADE\") to NULL"},
      {"DELETE ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = 1", 2292,
       "ORA-02292: integrity constraint (ZELOR_FIN.FIN0010_0003) violated - child record found. Master has detail "
       "records. Cannot delete or modify."},
      {"INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE) VALUES (2, 99)", 2291,
       "ORA-02291: integrity constraint (ZELOR_FIN.FIN0010_0003) violated - parent key not found"},
      {"SELECT 1 FROM ZELOR_VEN.NAO_EXISTE", 942, nullptr},
      {"SELECT ZELOR_VEN.SQ_NAO_EXISTE.NEXTVAL FROM DUAL", 2289, nullptr},
      {"BEGIN SELECT 1 INTO :X FROM DUAL WHERE 1 = 0; END;", 1403, "ORA-01403: no data found"},
  };
  for (auto& c : cases) {
    try {
      s->Exec(c.sql);
      // Records the failure and lets the loop go on, so one run reports all the statements that
      // misbehave.
      ADD_FAILURE() << "no error: " << c.sql;
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code) << c.sql << "\n" << e.Message();
      if (c.text) EXPECT_EQ(e.Message(), c.text) << c.sql;
      else EXPECT_EQ(e.Message().rfind("ORA-", 0), 0u) << e.Message();
    }
  }
  // None of the statements may leave a trace, neither the refused inserts nor the DELETE stopped
  // by its child row.
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM ZELOR_VEN.ENTIDADE").integer, 1);
}

TEST_F(Errors, UnsupportedConstructIsNamedWithTheStatement) {
  struct Case {
    const char* sql;
    const char* construct;
  } cases[] = {
      {"MERGE INTO ZELOR_VEN.ENTIDADE E USING DUAL ON (1 = 1) WHEN MATCHED THEN UPDATE SET ATIVA = 1", "MERGE"},
      {"BEGIN RAISE ERRO_PROPRIO; END;", "ERRO_PROPRIO"},
  };
  for (auto& c : cases) {
    try {
      s->Exec(c.sql);
      ADD_FAILURE() << c.sql;
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), 900) << e.Message();
      EXPECT_NE(e.Message().find(c.construct), std::string::npos) << e.Message();
      // The message must quote the start of the statement. For the block the first 20 characters
      // are "BEGIN RAISE ERRO_PRO", which end inside the name, so the check for the full construct
      // above is needed as well.
      EXPECT_NE(e.Message().find(std::string(c.sql).substr(0, 20)), std::string::npos) << e.Message();
    }
  }
}

TEST_F(Errors, PrimaryKeyAndColumnOrigins) {
  EXPECT_EQ(s->PrimaryKey("zelor_fin.cliente"), (std::vector<std::string>{"CODIGO_CLIENTE"}));
  auto q = s->Prepare("SELECT C.CODIGO_CLIENTE, E.CPF_CNPJ, C.CODIGO_CLIENTE + 1 PROXIMO FROM ZELOR_FIN.CLIENTE C, "
                      "ZELOR_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = C.ID_ENTIDADE");
  q->Execute();
  const auto& cols = q->Columns();
  ASSERT_EQ(cols.size(), 3u);
  // Schema, table and column are the real names behind the alias C. For a NUMBER the size is its
  // precision, for a VARCHAR2 its length.
  EXPECT_EQ(cols[0].schema, "ZELOR_FIN");
  EXPECT_EQ(cols[0].table, "CLIENTE");
  EXPECT_EQ(cols[0].column, "CODIGO_CLIENTE");
  EXPECT_EQ(cols[0].type, OraType::Number);
  EXPECT_EQ(cols[0].size, 10);
  EXPECT_EQ(cols[1].type, OraType::Varchar2);
  EXPECT_EQ(cols[1].size, 20);
  EXPECT_EQ(cols[2].name, "PROXIMO");
  // A computed column has no origin. It keeps only its alias as its name, even though it is built
  // from a real column.
  EXPECT_TRUE(cols[2].table.empty());
}

TEST_F(Errors, SequencesAreSharedAndNeverRolledBack) {
  auto other = db->Connect("ZELOR", "z");
  const char* next = "SELECT ZELOR_VEN.SQ_ENTIDADE.NEXTVAL SEQUENCIAL FROM DUAL";
  EXPECT_EQ(s->Scalar(next).integer, 10);
  EXPECT_EQ(other->Scalar(next).integer, 11);
  s->StartTransaction();
  // Draws 12 inside a transaction. The rollback does not give it back, so the next draw is 13 and
  // not 12 again.
  EXPECT_EQ(s->Scalar(next).integer, 12);
  s->Rollback();
  EXPECT_EQ(other->Scalar(next).integer, 13);
  // across a reopen of the file
  auto again = Database::Open(db->Path(), Fast());
  EXPECT_EQ(again->Connect("ZELOR", "z")->Scalar(next).integer, 14);
}

// A NUMBER without precision keeps its decimals, in the session that made
// the table and in one that reads its definition from the file.
TEST_F(Errors, NumberColumnsKeepTheirScaleAcrossAReopen) {
  s->Exec("CREATE TABLE ZELOR.MEDIDA (ID NUMBER(10), LIVRE NUMBER, INTEIRO NUMBER(10), DUAS NUMBER(9,2))");
  // Opened after the CREATE TABLE, so this Database has not seen the statement run and has to take
  // the columns' scales from what is stored.
  auto again = Database::Open(db->Path(), Fast());
  auto outra = again->Connect("ZELOR", "z");
  int id = 0;
  for (Session* sessao : {s.get(), outra.get()}) {
    SCOPED_TRACE(id);
    // Increments the ID for this round, and the statements below use the same value. INTEIRO has
    // scale 0, so 4.5 is rounded away from zero to 5, and DUAS keeps two decimals, so 4.567
    // becomes 4.57.
    sessao->Exec("INSERT INTO ZELOR.MEDIDA VALUES (:ID, 4.5, 4.5, 4.567)", {{"ID", Value::Int(++id)}});
    // Gives 4.5 - 6.75 = -2.25, which checks that the unrestricted column keeps the decimals of a
    // computed value as well as those of a literal.
    sessao->Exec("UPDATE ZELOR.MEDIDA SET LIVRE = LIVRE - 6.75 WHERE ID = :ID", {{"ID", Value::Int(id)}});
    auto q = sessao->Prepare("SELECT LIVRE, INTEIRO, DUAS FROM ZELOR.MEDIDA WHERE ID = :ID");
    q->Bind("ID", Value::Int(id));
    q->Execute();
    ASSERT_TRUE(q->Fetch());
    EXPECT_EQ(ValueToText(q->Get(0)), "-2.25");
    EXPECT_EQ(ValueToText(q->Get(1)), "5");
    EXPECT_EQ(ValueToText(q->Get(2)), "4.57");
  }
}

TEST_F(Errors, DatesComeBackAsDateTime) {
  // Fixes SYSDATE so the result can be compared exactly. The fraction .5 is noon and the .25 bound
  // below is 06:00; both are whole seconds, so nothing is lost in the stored text form.
  db->SetClock([] { return 46000.5; });
  s->Exec("CREATE TABLE ZELOR.AGENDA (ID NUMBER, DATA DATE)");
  s->Exec("INSERT INTO ZELOR.AGENDA (ID, DATA) VALUES (1, SYSDATE)");
  s->Exec("INSERT INTO ZELOR.AGENDA (ID, DATA) VALUES (2, :D)", {{"D", Value::DateTime(46001.25)}});
  auto q = s->Prepare("SELECT DATA FROM ZELOR.AGENDA ORDER BY ID");
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_EQ(q->Get(0).kind, Value::Kind::Date);
  EXPECT_DOUBLE_EQ(q->Get(0).number, 46000.5);
  ASSERT_TRUE(q->Fetch());
  EXPECT_DOUBLE_EQ(q->Get(0).number, 46001.25);
  EXPECT_EQ(q->Columns()[0].type, OraType::Date);
}

}  // namespace

namespace {

// ---- invoice numbering under LOCK TABLE, across threads and processes ----

const char* kLock = "Begin lock table zelor_mat.nota_saida_sequencia in exclusive mode; End;";
// MAX over an empty table is NULL, and NULL + 1 stays NULL. The table therefore needs a starting
// row, which NumberingDatabase inserts with number 0, so the first number drawn is 1.
const char* kNext = "Select Max(sequencia_nota) + 1 proxima_nota from zelor_mat.nota_saida_sequencia";
// The insert and the COMMIT are one block. The COMMIT also ends the lock taken by kLock, and from
// then on the next session can take it and see this number.
const char* kMark =
    "BEGIN INSERT INTO zelor_mat.nota_saida_sequencia (sequencia_nota, id) "
    "VALUES (:n, zelor_mat.sq_nota_saida_sequencia.nextval); COMMIT; END;";

// The lock must be taken before the highest number is read. If two sessions read first and locked
// later, both could get the same number. The lock is held through the read and the insert and is
// released by the COMMIT in kMark.
void DrawNumber(Session& s) {
  s.Exec(kLock);
  Value n = s.Scalar(kNext);
  s.Exec(kMark, {{"n", n}});
}

// Removes a database file and its companions when the test ends.
struct Files {
  std::string path;
  // Works only after the connections are closed, so the tests declare this object before their
  // Database and sessions: locals are destroyed in reverse order and the files go last. The -wal
  // and -shm names are SQLite's companions of a database file, and the result of remove is ignored
  // because some of them may not exist.
  ~Files() {
    for (const char* suffix : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"}) std::remove((path + suffix).c_str());
  }
};

// Makes a real file, since forked processes must be able to open it, and puts the process id in
// its name so that parallel runs do not meet. Leftovers of that name are removed first. Only the
// path is returned: db and s end with this function, as a SQLite connection must not be carried
// across the later fork.
std::string NumberingDatabase() {
  std::string path = ::testing::TempDir() + "numbering-" + std::to_string(getpid()) + ".db";
  for (const char* suffix : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"}) std::remove((path + suffix).c_str());
  auto db = Database::Open(path, Fast());
  db->CreateUser("ZELOR", "z");
  auto s = db->Connect("ZELOR", "z");
  s->Exec("CREATE TABLE ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (SEQUENCIA_NOTA NUMBER(10) PRIMARY KEY, ID NUMBER(10) UNIQUE)");
  s->Exec("CREATE SEQUENCE ZELOR_MAT.SQ_NOTA_SAIDA_SEQUENCIA");
  // Provides the row from which the first MAX is taken. It uses 0 for both columns, below the 1 at
  // which the sequence starts.
  s->Exec("INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA VALUES (0, 0)");
  return path;
}

TEST(Numbering, SecondSessionWaitsForFirstCommitAndSeesItsNumber) {
  std::string path = NumberingDatabase();
  Files files{path};
  auto db = Database::Open(path, Fast());
  auto first = db->Connect("ZELOR", "z");
  first->Exec(kLock);
  // Read under the lock and before the other thread exists. It is 1, and it stays the right number
  // until the insert below because others cannot write meanwhile.
  Value mine = first->Scalar(kNext);
  std::atomic<bool> started{false};
  Value theirs;
  std::thread second([&] {
    auto s = db->Connect("ZELOR", "z");
    // The second session also reads 1 here, because the first has not inserted yet. Using this
    // number would collide, which is why it is read again after the lock is obtained.
    EXPECT_EQ(s->Scalar(kNext).integer, 1);  // reading does not wait
    started = true;
    s->Exec(kLock);  // waits for the first's commit
    theirs = s->Scalar(kNext);
    s->Exec(kMark, {{"n", theirs}});
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Gives the second thread time to get from setting started to waiting for the lock. If it
  // arrives later, it finds the lock free and the number already committed, and the results are
  // the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  first->Exec(kMark, {{"n", mine}});
  second.join();
  EXPECT_EQ(mine.integer, 1);
  // Safe to read without synchronisation of its own because the thread that wrote it has been
  // joined.
  EXPECT_EQ(theirs.integer, 2);
}

TEST(Numbering, TwoProcessesDrawDistinctNumbers) {
  std::string path = NumberingDatabase();
  Files files{path};
  constexpr int kPerProcess = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int rc = 0;
      try {
        // Each child opens the file for itself after the fork, so the processes share nothing but
        // the file and its locks.
        auto db = Database::Open(path, Fast());
        auto s = db->Connect("ZELOR", "z");
        for (int i = 0; i < kPerProcess; ++i) DrawNumber(*s);
      } catch (...) {
        // An exception must not leave the child's branch, or the child would go on running the
        // test as a second parent. It is turned into an exit code that the parent checks.
        rc = 1;
      }
      // _exit ends the child without running destructors or exit handlers. A normal return would
      // destroy the child's copy of `files` and delete the database while the other child is still
      // using it.
      _exit(rc);
    }
    children.push_back(pid);
  }
  for (pid_t c : children) {
    int status = 0;
    waitpid(c, &status, 0);
    // A child that was killed by a signal fails the first half of the condition, and one that
    // caught an exception fails the second.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto s = Database::Open(path, Fast())->Connect("ZELOR", "z");
  // Two times 15 numbers and the starting row make 31 rows. The highest number is 30, so the next
  // is 31 too, which leaves no gap. A repeated number would have broken the primary key and failed
  // the child.
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA").integer, 2 * kPerProcess + 1);
  EXPECT_EQ(s->Scalar(kNext).integer, 2 * kPerProcess + 1);
  // the sequence, drawn by both processes, gave every number once
  EXPECT_EQ(s->Scalar("SELECT MAX(ID) FROM ZELOR_MAT.NOTA_SAIDA_SEQUENCIA").integer, 2 * kPerProcess);
}

TEST(Statements, OutliveTheirSessionSafely) {
  // Declared outside the inner scope so that it remains when the local pointers to the database
  // and the session are gone. The statement itself has to keep alive what it needs in order to
  // execute and fetch.
  std::unique_ptr<Statement> st;
  {
    auto db = Database::Open(":memory:", Fast());
    db->CreateUser("A", "a");
    auto s = db->Connect("A", "a");
    st = s->Prepare("SELECT 1 N FROM DUAL");
  }
  st->Execute();
  ASSERT_TRUE(st->Fetch());
  EXPECT_EQ(st->Get(0).integer, 1);
}

}  // namespace

namespace {

// ---- dictionary, roles, jobs, session values, routines in SQL ----

struct Dictionary : ::testing::Test {
  // Sets up two users and two roles, of which only ZELOR_USER is granted, and only to MARIA. The
  // rights to the dictionary views and to the routines go to the role, so MARIA has them through
  // it. The grants are made before she logs on.
  void SetUp() override {
    roleFile = ::testing::TempDir() + "roles-" + std::to_string(getpid());
    {
      // The braces close the stream, so the line is on disk before Database::Open is given the
      // file's name. Each line has the form role=password.
      std::ofstream out(roleFile);
      out << "ZELOR_USER=segredo29\n";
    }
    chmod(roleFile.c_str(), 0600);
    DatabaseOptions o = Fast();
    o.rolePasswordFile = roleFile;
    db = Database::Open(":memory:", o);
    db->CreateUser("MARIA", "m");
    db->CreateUser("JOAO", "j");
    db->CreateRole("ZELOR_USER");
    db->CreateRole("ZELOR_ADMIN");
    db->GrantRole("ZELOR_USER", "MARIA");
    for (const char* view : {"SYS.USER$", "SYS.SYSAUTH$", "SYS.DBA_JOBS"}) db->Grant("SELECT", view, "ZELOR_USER");
    for (const char* schema : {"ZELOR.*", "ZELOR_NFE.*"}) db->Grant("EXECUTE", schema, "ZELOR_USER");
    s = db->Connect("maria", "m");
  }
  void TearDown() override { std::remove(roleFile.c_str()); }
  std::string roleFile;
  std::shared_ptr<Database> db;
  std::shared_ptr<Session> s;
};

TEST_F(Dictionary, UserRoleLookupOfTheSharedRoutines) {
  // Users and roles are both rows of sys.user$, and sys.sysauth$ links them: grantee# is the
  // holder's number and privilege# the role's. The inner query refers to the outer row by the
  // table name user$, because the outer table has no alias.
  const char* hasRole = R"(SELECT name USERNAME, user# USER_ID
    FROM sys.user$
    WHERE exists (select * from sys.sysauth$ privs, sys.user$ role
                          where privs.grantee# = user$.user#
                            and privs.privilege# = role.user#
                            and role.name = :ROLE)
      AND name = USER)";
  // ZELOR_ADMIN does exist, but it is not granted to MARIA. The false case therefore tests the
  // grant and not an unknown role name.
  for (auto [role, expected] : {std::pair{"ZELOR_USER", true}, std::pair{"ZELOR_ADMIN", false}}) {
    auto q = s->Prepare(hasRole);
    q->Bind("ROLE", Value::Str(role));
    q->Execute();
    EXPECT_EQ(q->Fetch(), expected) << role;
  }
  EXPECT_EQ(s->Scalar("select user \"USER\" from dual").text, "MARIA");
  EXPECT_EQ(s->Scalar("select uid \"CODIGO_USER\" from dual").integer, s->Uid());
  EXPECT_EQ(s->Scalar("SELECT USER_ID FROM ALL_USERS WHERE USERNAME = 'JOAO'").kind, Value::Kind::Integer);
  EXPECT_EQ(s->Scalar("SELECT SYS_CONTEXT('USERENV', 'SESSION_USER') FROM DUAL").text, "MARIA");
}

TEST_F(Dictionary, SetRoleChecksGrantAndConfiguredPassword) {
  // For a user who holds the role, a wrong password and a missing one give the same code, 1979.
  // JOAO gives the right password but lacks the grant, and gets 1924 instead.
  struct Case {
    const char* who;
    const char* sql;
    int code;  // 0: accepted
  } cases[] = {
      {"maria", "SET ROLE ZELOR_USER IDENTIFIED BY segredo29", 0},
      {"maria", "SET ROLE ZELOR_USER IDENTIFIED BY errado", 1979},
      {"maria", "SET ROLE ZELOR_USER", 1979},
      {"joao", "SET ROLE ZELOR_USER IDENTIFIED BY segredo29", 1924},
  };
  for (auto& c : cases) {
    // Each case uses a session of its own, so a role enabled by an earlier case cannot influence a
    // later one.
    auto on = db->Connect(c.who, c.who[0] == 'm' ? "m" : "j");
    try {
      on->Exec(c.sql);
      // Reached only when SET ROLE was accepted, so it fails for the cases that expect an error
      // code.
      EXPECT_EQ(c.code, 0) << c.sql;
      EXPECT_EQ(on->PackageState("ROLE").text, "ZELOR_USER");
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code) << c.sql;
      EXPECT_EQ(e.Message().find("segredo29"), std::string::npos);  // the password is never echoed
    }
  }
}

TEST_F(Dictionary, JobsAreStoredInDbaJobs) {
  s->Exec("BEGIN DBMS_JOB.ISUBMIT(200001, 'begin null; end;', SYSDATE + 1, 'trunc(SYSDATE) + 1 + 0.375'); END;");
  // SUBMIT chooses the number itself and writes it to the local variable J, from which the block
  // copies it to the out bind. With 200001 already taken by ISUBMIT, it gives 200002.
  auto st = s->Prepare("DECLARE J NUMBER; BEGIN DBMS_JOB.SUBMIT(J, 'begin null; end;'); :JOB := J; END;");
  st->Execute();
  EXPECT_EQ(ValueToNumber(st->OutValue("JOB")), 200002);
  EXPECT_EQ(s->Scalar("SELECT INTERVAL FROM DBA_JOBS WHERE JOB = 200001").text, "trunc(SYSDATE) + 1 + 0.375");
  EXPECT_EQ(s->Scalar("SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = 200001").kind, Value::Kind::Date);
  s->Exec("BEGIN DBMS_JOB.REMOVE(200001); END;");
  EXPECT_EQ(s->Scalar("SELECT NVL(MAX(JOB), 0) FROM DBA_JOBS").integer, 200002);
  // The job was removed above, so removing it again has to raise an error and not pass in silence.
  EXPECT_THROW(s->Exec("BEGIN DBMS_JOB.REMOVE(200001); END;"), EDBEngineError);
}

TEST_F(Dictionary, NameResolveFindsRoutinesOnly) {
  db->Routines().Procedure("ZELOR.PKG_T.LIMPA", {}, [](Session&, Args&) { return Value(); });
  db->Routines().Procedure("ZELOR.SOLTA", {}, [](Session&, Args&) { return Value(); });
  const char* bloco =
      "BEGIN DBMS_UTILITY.NAME_RESOLVE(:N, 1, :S, :P1, :P2, :L, :T, :O); END;";
  struct Caso {
    const char* nome;
    const char* esquema;
    const char* parte1;
    const char* parte2;
    int tipo;
  };
  // A routine inside a package resolves to three parts and type 9. A procedure on its own has no
  // second part and type 7. The first name is given in lower case and the parts come back in upper
  // case.
  for (const Caso& c : {Caso{"zelor.pkg_t.limpa", "ZELOR", "PKG_T", "LIMPA", 9}, Caso{"ZELOR.SOLTA", "ZELOR", "SOLTA", "", 7}}) {
    auto st = s->Prepare(bloco);
    st->Bind("N", Value::Str(c.nome));
    st->Execute();
    EXPECT_EQ(ValueToText(st->OutValue("S")), c.esquema) << c.nome;
    EXPECT_EQ(ValueToText(st->OutValue("P1")), c.parte1) << c.nome;
    EXPECT_EQ(ValueToText(st->OutValue("P2")), c.parte2) << c.nome;
    EXPECT_EQ(ValueToNumber(st->OutValue("T")), c.tipo) << c.nome;
  }
  // These names must not resolve. One is a routine missing from a package that exists, another is
  // a table, used as such in the next test, which shows that only routines are looked up.
  for (const char* nome : {"ZELOR.PKG_T.NADA", "ZELOR.CLAUSULA_IN", ""}) {
    auto st = s->Prepare(bloco);
    st->Bind("N", Value::Str(nome));
    try {
      st->Execute();
      ADD_FAILURE() << nome;
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), 6564) << nome;
    }
  }
}

TEST_F(Dictionary, SessionTablesArePrivateAndPackageStatePerSession) {
  // The same user logs on twice, so the differences below are between sessions and not between
  // users.
  auto other = db->Connect("maria", "m");
  s->Exec("INSERT INTO ZELOR.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 5)");
  // The rows must survive the commit: they belong to the session, not to the transaction.
  s->Exec("COMMIT");
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0").integer, 1);
  EXPECT_EQ(other->Scalar("SELECT COUNT(*) FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0").integer, 0);
  db->Routines().Procedure("ZELOR.PKG_ZELOR.SET_EMPRESA", {{"P_EMPRESA", OraType::Number}}, [](Session& on, Args& a) {
    // The routine gets the calling session as its argument and stores the value there. One
    // registration thus serves all sessions, while each keeps its own value.
    on.SetPackageState("EMPRESA", a[0]);
    return Value();
  });
  db->Routines().Function("ZELOR.PKG_ZELOR.GET_EMPRESA", {}, OraType::Number,
                          [](Session& on, Args&) { return on.PackageState("EMPRESA"); });
  s->Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(:empresa); END;", {{"empresa", Value::Num(3)}});
  EXPECT_EQ(ValueToNumber(s->Scalar("select ZELOR.PKG_ZELOR.Get_Empresa EMPRESA from dual")), 3);
  EXPECT_TRUE(other->Scalar("select ZELOR.PKG_ZELOR.Get_Empresa EMPRESA from dual").IsNull());
}

TEST_F(Dictionary, TableFunctionAndCommentOnlyStatement) {
  db->Routines().TableFunction(
      "ZELOR_NFE.PKG_NOTA_FISCAL.PPL_VARIAVEIS_DADOS_INFCPL", {Param::Optional("P_TIPO", OraType::Number)},
      {Column("CAMPO", OraType::Varchar2), Column("SIGNIFICADO", OraType::Varchar2)}, [](Session&, Args& a) {
        // Each inner vector is one row, with its values in the order of the columns declared
        // above.
        std::vector<std::vector<Value>> rows{{Value::Str("#NOTA#"), Value::Str("Numero da nota")},
                                             {Value::Str("#SERIE#"), Value::Str("Serie")}};
        // The SELECT below calls the function without its optional parameter, so argument 0 is
        // null and both rows are returned.
        if (!a.IsNull(0)) rows.resize(1);
        return rows;
      });
  auto q = s->Prepare("SELECT CAMPO, SIGNIFICADO FROM TABLE(ZELOR_NFE.PKG_NOTA_FISCAL.PPL_VARIAVEIS_DADOS_INFCPL) "
                      "ORDER BY CAMPO");
  q->Execute();
  std::vector<std::string> campos;
  while (q->Fetch()) campos.push_back(q->Get(0).text);
  EXPECT_EQ(campos, (std::vector<std::string>{"#NOTA#", "#SERIE#"}));
  // Text that holds only a comment is accepted: it prepares and executes without error and is not
  // a query.
  auto none = s->Prepare("/* inserido para permitir alterar */");
  none->Execute();
  EXPECT_FALSE(none->IsQuery());
}

TEST_F(Dictionary, BlockWithBlobBindSequenceAndUser) {
  s->Exec("CREATE TABLE ZELOR.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO NUMBER(10) PRIMARY KEY, "
          "USERNAME VARCHAR2(30), FORM VARCHAR2(100), PREFERENCIA BLOB)");
  s->Exec("CREATE SEQUENCE ZELOR.SQ_PREFERENCIA_USUARIO");
  const char* save = R"(BEGIN 
  UPDATE ZELOR.PREFERENCIA_USUARIO 
     SET PREFERENCIA = :PREFERENCIA 
   WHERE USERNAME = USER 
     AND FORM = :FORM; 
 IF SQL%NOTFOUND THEN 
   INSERT INTO ZELOR.PREFERENCIA_USUARIO ( 
     ID_PREFERENCIA_USUARIO, 
     USERNAME, 
     FORM, 
     PREFERENCIA) 
   VALUES ( 
     ZELOR.SQ_PREFERENCIA_USUARIO.NEXTVAL, 
     USER, 
     :FORM, 
     :PREFERENCIA 
   ); 
 END IF; 
END; )";
  // With 1 the UPDATE finds nothing and the row is inserted with a number from the sequence. With
  // 2 the UPDATE finds that row and replaces its content. The bytes include 0 and 255, which
  // handling the value as text could cut short or change.
  for (uint8_t b : {1, 2}) {
    s->Exec(save, {{"FORM", Value::Str("TF_Entidade")}, {"PREFERENCIA", Value::Bytes({b, 0, 255})}});
  }
  auto q = s->Prepare("SELECT P.PREFERENCIA FROM ZELOR.PREFERENCIA_USUARIO P WHERE P.USERNAME = USER AND P.FORM = :FORM");
  q->Bind("FORM", Value::Str("TF_Entidade"));
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_EQ(q->Get(0).bytes, (std::vector<uint8_t>{2, 0, 255}));
  EXPECT_EQ(q->Columns()[0].type, OraType::Blob);
  // There is only one row, so the second run did not insert again.
  EXPECT_FALSE(q->Fetch());
}

}  // namespace

namespace {

TEST(UserSchema, WorkTableInTheUsersOwnSchema) {
  auto db = Database::Open(":memory:", Fast());
  db->CreateUser("CAIXA", "c");
  auto s = db->Connect("CAIXA", "c");
  try {
    s->Exec("DROP table work_recebimento");
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), 942);
  }
  s->Exec("CREATE table work_recebimento ( SEQUENCIAL_MOVIMENTO_BANCARIO NUMBER, CODIGO_TIPO_BAIXA NUMBER(3), "
          "VALOR_BRUTO NUMBER(12,2) , DATA DATE, OBSERVACAO VARCHAR2(512) )");
  s->Exec("INSERT INTO work_recebimento (VALOR_BRUTO) VALUES (:V)", {{"V", Value::Num(10.5)}});
  EXPECT_DOUBLE_EQ(ValueToNumber(s->Scalar("SELECT SUM(VALOR_BRUTO) VALOR FROM WORK_RECEBIMENTO")), 10.5);
  // The table was created without a schema and is found under the user's name, so unqualified
  // names belong to the schema of the user who is logged on.
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM CAIXA.WORK_RECEBIMENTO").integer, 1);
  s->Exec("DROP table work_recebimento");
  EXPECT_THROW(s->Exec("SELECT 1 FROM work_recebimento"), EDBEngineError);
}

}  // namespace

namespace {

TEST(Scripts, StatementsEndAtSemicolonBlocksAtSlash) {
  auto db = Database::Open(":memory:", Fast());
  db->CreateUser("A", "a");
  auto s = db->Connect("A", "a");
  // The semicolons in the line comment, the block comment and the quoted text must not end a
  // statement, and those inside the block must not end the block, which runs up to the line with
  // the slash. Three rows show that the pieces were cut in the right places.
  db->RunScript(*s, R"(-- a table; and its rows
CREATE TABLE ZELOR.NOTA (ID NUMBER(5), TEXTO VARCHAR2(40));
INSERT INTO ZELOR.NOTA (ID, TEXTO) VALUES (1, 'um; dois');
/* comment ; */ INSERT INTO ZELOR.NOTA (ID, TEXTO) VALUES (2, 'it''s');
BEGIN
  UPDATE ZELOR.NOTA SET TEXTO = TEXTO || '!' WHERE ID = 1;
  INSERT INTO ZELOR.NOTA (ID) VALUES (3);
END;
/
)",
                "test.sql");
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM ZELOR.NOTA").integer, 3);
  EXPECT_EQ(s->Scalar("SELECT TEXTO FROM ZELOR.NOTA WHERE ID = 1").text, "um; dois!");
  EXPECT_EQ(s->Scalar("SELECT TEXTO FROM ZELOR.NOTA WHERE ID = 2").text, "it's");
  try {
    db->RunScript(*s, "INSERT INTO ZELOR.NOTA (ID) VALUES (4);\n\nINSERT INTO ZELOR.NADA (ID) VALUES (5);", "bad.sql");
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), 942);
    EXPECT_NE(e.Message().find("bad.sql, line 3"), std::string::npos) << e.Message();
  }
}

}  // namespace

namespace {

TEST(Catalog, TablesCreatedByAnotherProcessAreFound) {
  auto db = Database::Open(":memory:", Fast());
  db->CreateUser("A", "a");
  auto elsewhere = Database::Open(db->Path(), Fast());  // as another process opens the file
  // This session is opened before the table and the sequence exist. What it knows of the catalog
  // is out of date when it is asked for them, and it has to look in the file again.
  auto late = elsewhere->Connect("A", "a");
  auto s = db->Connect("A", "a");
  s->Exec("CREATE TABLE ZELOR.NOVA (ID NUMBER(5) PRIMARY KEY)");
  s->Exec("CREATE SEQUENCE ZELOR.SQ_NOVA");
  s->Exec("INSERT INTO ZELOR.NOVA (ID) VALUES (ZELOR.SQ_NOVA.NEXTVAL)");
  EXPECT_EQ(late->PrimaryKey("ZELOR.NOVA"), (std::vector<std::string>{"ID"}));
  EXPECT_EQ(late->Scalar("SELECT COUNT(*) FROM ZELOR.NOVA").integer, 1);
  // The insert took 1 through the first Database, so the second must draw 2 from the same
  // sequence.
  EXPECT_EQ(late->Scalar("SELECT ZELOR.SQ_NOVA.NEXTVAL FROM DUAL").integer, 2);
}

}  // namespace
