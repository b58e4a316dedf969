// Sessions, transactions, locks, sequences, logon and errors of the engine.
#include <gtest/gtest.h>

#include <thread>

#include "platform/oracle/Engine.h"
#include "platform/oracle/Registry.h"

using namespace oracle;

namespace {

struct Engine : ::testing::Test {
  void SetUp() override {
    db = Database::Open(":memory:");
    db->CreateUser("SCOTT", "tiger");
    s = db->Connect("scott", "tiger");
    s->Exec("CREATE TABLE T1 (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30))");
  }
  int64_t Count(Session& on) { return on.Scalar("SELECT COUNT(*) FROM T1").integer; }
  std::shared_ptr<Database> db;
  std::shared_ptr<Session> s;
};

TEST_F(Engine, RunsPlainSqlWithNamedBinds) {
  s->Exec("INSERT INTO T1 (ID, NAME) VALUES (:ID, :name)", {{"id", Value::Int(1)}, {"NAME", Value::Str("Ana")}});
  auto st = s->Prepare("SELECT ID, NAME FROM T1 WHERE ID = :Id");
  st->Bind("ID", Value::Num(1));
  st->Execute();
  ASSERT_TRUE(st->IsQuery());
  ASSERT_EQ(st->Columns().size(), 2u);
  EXPECT_EQ(st->Columns()[1].name, "NAME");
  ASSERT_TRUE(st->Fetch());
  EXPECT_EQ(st->Get(0).kind, Value::Kind::Integer);
  EXPECT_EQ(st->Get(1).text, "Ana");
  EXPECT_FALSE(st->Fetch());
}

TEST_F(Engine, EmptyTextBindsAsNull) {
  s->Exec("INSERT INTO T1 (ID, NAME) VALUES (1, :N)", {{"N", Value::Str("")}});
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T1 WHERE NAME IS NULL").integer, 1);
}

TEST_F(Engine, WrongPasswordIsRefused) {
  for (auto [user, pass] : {std::pair{"SCOTT", "wrong"}, std::pair{"NOBODY", "tiger"}, std::pair{"SCOTT", ""}}) {
    try {
      db->Connect(user, pass);
      FAIL() << user;
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), 1017);
      EXPECT_EQ(e.Message(), "ORA-01017: invalid username/password; logon denied");
    }
  }
  EXPECT_EQ(db->Connect("scott", "tiger")->User(), "SCOTT");
}

TEST_F(Engine, AutocommitExplicitTransactionAndHeldLock) {
  auto other = db->Connect("SCOTT", "tiger");
  // autocommit: visible to another session at once
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  EXPECT_EQ(Count(*other), 1);
  // explicit transaction: pending until Commit, rolled back by Rollback
  int ends = 0;
  s->OnTransactionEnd = [&](bool) { ++ends; };
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (2)");
  EXPECT_EQ(Count(*other), 1);
  EXPECT_EQ(Count(*s), 2);
  s->Rollback();
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(Count(*s), 1);
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (3)");
  s->Exec("COMMIT");  // commits the work, keeps the client's mode
  EXPECT_TRUE(s->InTransaction());
  EXPECT_EQ(Count(*other), 2);
  s->Commit();  // nothing left to commit: still fine
  s->Commit();
  s->Rollback();
  EXPECT_EQ(ends, 5);
}

TEST_F(Engine, FailedStatementInTransactionKeepsEarlierWork) {
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  EXPECT_THROW(s->Exec("INSERT INTO T1 (ID) VALUES (1)"), EDBEngineError);
  s->Commit();
  EXPECT_EQ(Count(*s), 1);
}

TEST_F(Engine, SecondSessionReadsWhileFirstHoldsWriteTransaction) {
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
  s->Exec("DELETE FROM T1 WHERE ID = 3");
  std::vector<int64_t> ids{q->Get(0).integer};
  while (q->Fetch()) ids.push_back(q->Get(0).integer);
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(Engine, SameThreadDeadlockIsReportedNotHung) {
  auto other = db->Connect("SCOTT", "tiger");
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  try {
    other->Exec("INSERT INTO T1 (ID) VALUES (2)");
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), 60);
  }
  s->Commit();
  other->Exec("INSERT INTO T1 (ID) VALUES (2)");
  EXPECT_EQ(Count(*s), 2);
}

TEST_F(Engine, WriterWaitsForOtherThreadsCommit) {
  s->StartTransaction();
  s->Exec("INSERT INTO T1 (ID) VALUES (1)");
  std::atomic<bool> done{false};
  std::thread t([&] {
    auto other = db->Connect("SCOTT", "tiger");
    other->Exec("INSERT INTO T1 (ID) SELECT MAX(ID) + 1 FROM T1");
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  s->Commit();
  t.join();
  EXPECT_EQ(s->Scalar("SELECT MAX(ID) FROM T1").integer, 2);
}

TEST_F(Engine, PrimaryKeyOfTable) {
  db->Routines();
  EXPECT_THROW(s->PrimaryKey("ZELOR.NO_SUCH"), EDBEngineError);
}

TEST_F(Engine, CallProcedureWithOutParameter) {
  db->Routines().Procedure("ZELOR.PKG_T.DOBRO", {{"P_X", OraType::Number}, {"P_Y", OraType::Number, ParamMode::Out}},
                           [](Session&, Args& a) {
                             a.Set("P_Y", Value::Num(a.Number(0) * 2));
                             return Value();
                           });
  std::vector<ProcArgument> args{{"p_x", Value::Num(21)}, {"P_Y", {}, ParamMode::Out}};
  s->CallProcedure("zelor.pkg_t.dobro", args);
  EXPECT_EQ(args[1].value.number, 42);
  try {
    db->Routines().Procedure("ZELOR.FALHA", {}, [](Session&, Args&) -> Value {
      RaiseApplicationError(-20001, "Titulo bloqueado");
    });
    std::vector<ProcArgument> none;
    s->CallProcedure("ZELOR.FALHA", none);
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message(), "ORA-20001: Titulo bloqueado");
    EXPECT_EQ(e.ErrorCode(), 20001);
  }
}

}  // namespace
