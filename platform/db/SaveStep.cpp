/*
 * Wraps work on a connection in a transaction, or in a savepoint of one already open. The data set
 * variants run the change, the apply and the optional afterApply in that order; on an error the
 * database is rolled back first, then undo runs and the error goes on.
 */
#include "platform/db/SaveStep.h"

#include <string>

#include "platform/db/DBTables.h"
#include "platform/oracle/Engine.h"

namespace db {

void ApplyInTransaction(SqlDataSet& ds, const std::function<void()>& change, const std::function<void()>& afterApply,
                        const std::function<void()>& undo) {
  Connection& conn = ds.Conn();
  if (!conn.InTransaction()) conn.StartTransaction();
  try {
    change();
    ds.ApplyUpdates();
    if (afterApply) afterApply();
    // Checked again because the work may have ended the transaction itself.
    if (conn.InTransaction()) conn.Commit();
  } catch (...) {
    if (conn.InTransaction()) conn.Rollback();
    if (undo) undo();
    throw;
  }
  // Outside the try: an error here must not run undo for changes already committed.
  ds.CommitUpdates();
}

void RunInOuterTransaction(Connection& conn, const std::function<void()>& work) {
  if (!conn.InTransaction()) throw EDatabaseError("No transaction is active");
  // Nested calls each get a savepoint of their own.
  static int seq = 0;
  // The number keeps names distinct; in Oracle a repeated savepoint name would move the outer one.
  const std::string name = "ZELOR_SP_" + std::to_string(++seq);
  conn.Session()->Exec("SAVEPOINT " + name);
  try {
    work();
  } catch (...) {
    if (conn.InTransaction()) conn.Session()->Exec("ROLLBACK TO SAVEPOINT " + name);
    throw;
  }
}

void RunInTransaction(Connection& conn, bool outer, const std::function<void()>& work) {
  if (outer) {
    RunInOuterTransaction(conn, work);
    return;
  }
  if (!conn.InTransaction()) conn.StartTransaction();
  try {
    work();
    if (conn.InTransaction()) conn.Commit();
  } catch (...) {
    if (conn.InTransaction()) conn.Rollback();
    throw;
  }
}

void ApplyInOuterTransaction(SqlDataSet& ds, const std::function<void()>& change,
                             const std::function<void()>& afterApply, const std::function<void()>& undo) {
  try {
    RunInOuterTransaction(ds.Conn(), [&] {
      change();
      ds.ApplyUpdates();
      if (afterApply) afterApply();
    });
  } catch (...) {
    if (undo) undo();
    throw;
  }
}

}  // namespace db
