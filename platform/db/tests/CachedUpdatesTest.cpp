// Cached updates through update objects on the engine: apply, commit,
// rollback and retry, errors, OnUpdateRecord / OnUpdateError, the record
// editor's save sequence.
#include "platform/db/SaveStep.h"
#include "platform/db/tests/Fixture.h"

namespace {

struct Cached : EngineFixture {
  void SetUp() override {
    EngineFixture::SetUp();
    host->Exec("CREATE TABLE UMA (DUMMY VARCHAR2(1))");  // a one-row table, as DUAL
    host->Exec("INSERT INTO UMA VALUES ('X')");
    upd = std::make_unique<TUpdateSQL>();
    upd->ModifySQL.SetText("UPDATE ITEM SET ID = :ID, NOME = :NOME, PRECO = :PRECO WHERE ID = :OLD_ID");
    upd->InsertSQL.SetText("INSERT INTO ITEM (ID, NOME, PRECO) VALUES (:ID, :NOME, :PRECO)");
    upd->DeleteSQL.SetText("DELETE FROM ITEM WHERE ID = :OLD_ID");
    q = Query("SELECT ID, NOME, PRECO FROM ITEM ORDER BY ID");
    q->CachedUpdates = true;
    q->SetUpdateObject(upd.get());
    q->Open();
  }
  std::string Name(int id) {
    oracle::Value v = host->Scalar("SELECT NOME FROM ITEM WHERE ID = :ID", {{"ID", oracle::Value::Int(id)}});
    return v.IsNull() ? "<null>" : v.text;
  }
  // The record editor's save: join or start, post, apply, commit, clear the cache.
  void Grava(const std::function<void()>& onCommit = {}) {
    db::ApplyInTransaction(*q, [this] { q->Post(); }, onCommit, [this] { q->Edit(); });
  }
  std::unique_ptr<TUpdateSQL> upd;
  std::unique_ptr<TQuery> q;
};

TEST_F(Cached, ApplySendsInsertsModificationsAndDeletesThenCommitClears) {
  q->Edit();
  q->FieldByName("ID").SetAsFloat(100);  // a new key: located by the old one
  q->FieldByName("NOME").SetAsString("Ana Maria");
  q->Post();
  q->Next();
  q->Delete();
  q->Append();
  q->FieldByName("ID").SetAsFloat(4);
  q->FieldByName("NOME").SetAsString("Dora");
  q->Post();
  EXPECT_EQ(Count(), 3);  // nothing written yet
  EXPECT_TRUE(q->UpdatesPending());
  database->StartTransaction();
  q->ApplyUpdates();
  EXPECT_TRUE(q->UpdatesPending());  // two-phase: the cache stays until CommitUpdates
  database->Commit();
  q->CommitUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Name(100), "Ana Maria");
  EXPECT_EQ(Name(1), "<null>");
  EXPECT_EQ(Count("ID = 2"), 0);
  EXPECT_EQ(Name(4), "Dora");
  q->First();
  EXPECT_EQ(q->FieldByName("ID").OldValue().AsFloat(), 100);  // the new originals
}

// The update object runs its lines as they stand at each apply; one row
// applied outside a transaction is written at once.
TEST_F(Cached, ApplyRunsTheUpdateTextAsItNowStands) {
  q->Append();
  q->FieldByName("ID").SetAsFloat(4);
  q->FieldByName("NOME").SetAsString("Dora");
  q->Post();
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Name(4), "Dora");
  EXPECT_FALSE(database->InTransaction());
  upd->InsertSQL.Clear();
  upd->InsertSQL.Add("INSERT INTO ITEM (ID, NOME, PRECO)");
  upd->InsertSQL.Add("VALUES (:ID, UPPER(:NOME), :PRECO)");
  q->Append();
  q->FieldByName("ID").SetAsFloat(5);
  q->FieldByName("NOME").SetAsString("Eva");
  q->Post();
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Name(5), "EVA");
  // Under a table lock the one row is still applied in a transaction of its
  // own, whose commit ends the lock and makes the row others' to see.
  host->Exec("LOCK TABLE ITEM IN EXCLUSIVE MODE");
  ASSERT_TRUE(host->HoldsTableLock());
  q->Append();
  q->FieldByName("ID").SetAsFloat(6);
  q->FieldByName("NOME").SetAsString("Flor");
  q->Post();
  q->ApplyUpdates();
  EXPECT_FALSE(host->HoldsTableLock());
  auto other = engine->Connect("ZELOR", "segredo");
  EXPECT_EQ(other->Scalar("SELECT COUNT(*) FROM ITEM WHERE ID = 6").integer, 1);
}

TEST_F(Cached, RollbackAfterApplyLeavesChangesPendingAndRetryWritesOnce) {
  q->Append();
  q->FieldByName("ID").SetAsFloat(5);
  q->FieldByName("NOME").SetAsString("Eva");
  int attempts = 0;
  auto failFirst = [&] {
    if (++attempts == 1) throw EDatabaseError("OnCommit failed");
  };
  EXPECT_THROW(Grava(failFirst), EDatabaseError);
  EXPECT_EQ(Count("ID = 5"), 0);
  EXPECT_EQ(q->State(), dsEdit);  // back in edit with the user's values
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Eva");
  EXPECT_TRUE(q->UpdatesPending());
  Grava(failFirst);
  EXPECT_EQ(Count("ID = 5"), 1);  // neither lost nor doubled
  EXPECT_FALSE(q->UpdatesPending());
  // Applying twice in one transaction does not send a change twice.
  q->Edit();
  q->FieldByName("NOME").SetAsString("Eva 2");
  q->Post();
  database->StartTransaction();
  q->ApplyUpdates();
  q->ApplyUpdates();
  q->Edit();  // changed again after its apply: sent as a modify from what was applied
  q->FieldByName("NOME").SetAsString("Eva 3");
  q->Post();
  q->ApplyUpdates();
  database->Commit();
  q->CommitUpdates();
  EXPECT_EQ(Name(5), "Eva 3");
  EXPECT_EQ(Count("ID = 5"), 1);
}

TEST_F(Cached, HostRollbackOnAReadoptedSessionMakesAppliedChangesPendingAgain) {
  database->SetHandle(nullptr);  // DBSync detaches and adopts again
  database->SetHandle(host.get());
  q->Last();
  q->Delete();
  host->StartTransaction();
  q->ApplyUpdates();
  EXPECT_EQ(Count("ID = 3"), 0);
  host->Rollback();  // the host ends the shared transaction
  EXPECT_EQ(Count("ID = 3"), 1);
  EXPECT_TRUE(q->UpdatesPending());
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Count("ID = 3"), 0);
}

TEST_F(Cached, FailingStatementLeavesCacheAndValuesAndNothingHalfWritten) {
  q->Edit();
  q->FieldByName("NOME").SetAsString("Primeiro");
  q->Post();
  q->Append();
  q->FieldByName("ID").SetAsFloat(2);  // duplicate key: the database refuses it
  q->FieldByName("NOME").SetAsString("Duplicado");
  q->Post();
  try {
    q->ApplyUpdates();  // no transaction open: runs in one of its own
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_NE(e.Message().find("ORA-00001"), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(Name(1), "Ana");  // the first change was undone with the batch
  EXPECT_TRUE(q->UpdatesPending());
  EXPECT_EQ(q->RecordCount(), 4);
  q->Last();
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Duplicado");
  q->Edit();
  q->FieldByName("ID").SetAsFloat(6);
  q->Post();
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Name(1), "Primeiro");
  EXPECT_EQ(Name(6), "Duplicado");
}

TEST_F(Cached, UpdateTouchingNoRowFails) {
  host->Exec("DELETE FROM ITEM WHERE ID = 1");  // someone else removed it
  q->Edit();
  q->FieldByName("NOME").SetAsString("x");
  q->Post();
  try {
    q->ApplyUpdates();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Update failed");
  }
  EXPECT_TRUE(q->UpdatesPending());
}

TEST_F(Cached, UpdateErrorActions) {
  host->Exec("DELETE FROM ITEM WHERE ID = 1");
  q->Edit();
  q->FieldByName("NOME").SetAsString("x");
  q->Post();
  q->Next();
  q->Edit();
  q->FieldByName("NOME").SetAsString("Bruno 2");
  q->Post();
  std::string seen;
  TUpdateAction answer = uaAbort;
  q->OnUpdateError = [&](TDataSet&, EDatabaseError& e, TUpdateKind kind, TUpdateAction& action) {
    seen = e.Message() + "/" + std::to_string(kind);
    action = answer;
  };
  EXPECT_THROW(q->ApplyUpdates(), EAbort);
  EXPECT_EQ(seen, "Update failed/0");
  EXPECT_EQ(Name(2), "Bruno");
  answer = uaSkip;  // the failing row stays pending, the others go
  q->ApplyUpdates();
  EXPECT_EQ(Name(2), "Bruno 2");
  EXPECT_TRUE(q->UpdatesPending());
  int tries = 0;
  q->OnUpdateError = [&](TDataSet&, EDatabaseError&, TUpdateKind, TUpdateAction& action) {
    if (++tries == 1) {
      upd->ModifySQL.SetText("UPDATE UMA SET DUMMY = DUMMY");  // swapped at run time
      action = uaRetry;
    }
  };
  q->ApplyUpdates();
  EXPECT_EQ(tries, 1);
  q->CommitUpdates();
  EXPECT_FALSE(q->UpdatesPending());
}

TEST_F(Cached, OnUpdateRecordRunsOtherStatementsAndMarksApplied) {
  TUpdateSQL log;
  log.InsertSQL.SetText("INSERT INTO ITEM (ID, NOME) VALUES (:ID + 1000, :NOME)");
  std::vector<TUpdateKind> kinds;
  q->OnUpdateRecord = [&](TDataSet& ds, TUpdateKind kind, TUpdateAction& action) {
    kinds.push_back(kind);
    upd->Apply(kind);
    log.SetDataSet(&ds);
    log.Apply(ukInsert);
    action = uaApplied;
  };
  q->Edit();
  q->FieldByName("NOME").SetAsString("Ana 2");
  q->Post();
  q->ApplyUpdates();
  EXPECT_EQ(kinds, std::vector<TUpdateKind>{ukModify});
  EXPECT_EQ(Name(1), "Ana 2");
  EXPECT_EQ(Name(1001), "Ana 2");
  // A handler that leaves uaFail fails the apply.
  q->CommitUpdates();
  q->OnUpdateRecord = [](TDataSet&, TUpdateKind, TUpdateAction&) {};
  q->Edit();
  q->FieldByName("NOME").SetAsString("Ana 3");
  q->Post();
  EXPECT_THROW(q->ApplyUpdates(), EDatabaseError);
  EXPECT_EQ(Name(1), "Ana 2");
}

TEST_F(Cached, ApplyFromAfterPostLeavesNothingForTheOuterApply) {
  int statements = 0;
  q->AfterPost = [&](TDataSet& ds) {
    ds.ApplyUpdates();
    ds.CommitUpdates();
    ++statements;
  };
  q->Edit();
  q->FieldByName("NOME").SetAsString("Ana 2");
  database->StartTransaction();
  q->ApplyUpdates();  // posts first; AfterPost applies and clears
  database->Commit();
  EXPECT_EQ(statements, 1);
  EXPECT_EQ(Name(1), "Ana 2");
  EXPECT_FALSE(q->UpdatesPending());
}

TEST_F(Cached, DeleteFailureThenCancelUpdatesBringsTheRecordBack) {
  upd->DeleteSQL.SetText("DELETE FROM ITEM WHERE ID = :OLD_ID AND 1 = 0");
  database->StartTransaction();
  try {
    q->Delete();
    q->ApplyUpdates();
    database->Commit();
    FAIL();
  } catch (const EDatabaseError&) {
    if (database->InTransaction()) database->Rollback();
    q->CancelUpdates();
  }
  EXPECT_EQ(q->RecordCount(), 3);
  EXPECT_EQ(q->FieldByName("ID").AsInteger(), 1);
  EXPECT_FALSE(q->UpdatesPending());
}

TEST_F(Cached, EditableInMemoryWithoutStatementsAndCloseDropsTheCache) {
  TUpdateSQL none;
  auto list = Query("SELECT 'x' CODIGO, DUMMY FROM UMA");
  list->CachedUpdates = true;
  list->SetUpdateObject(&none);
  list->Open();
  list->Delete();
  EXPECT_TRUE(list->IsEmpty());
  list->Append();
  list->FieldByName("CODIGO").SetAsString("a");
  list->Post();
  EXPECT_TRUE(list->UpdatesPending());
  list->Close();
  list->Open();
  EXPECT_FALSE(list->UpdatesPending());
  EXPECT_EQ(list->RecordCount(), 1);
  // Applying a kind without a statement is an error, not a silent loss.
  list->Edit();
  list->FieldByName("CODIGO").SetAsString("b");
  list->Post();
  EXPECT_THROW(list->ApplyUpdates(), EDatabaseError);
}

}  // namespace
