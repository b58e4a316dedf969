#include "platform/db/SaveStep.h"

#include "platform/db/DBTables.h"

namespace db {

void ApplyInTransaction(SqlDataSet& ds, const std::function<void()>& change, const std::function<void()>& afterApply,
                        const std::function<void()>& undo) {
  Connection& conn = ds.Conn();
  if (!conn.InTransaction()) conn.StartTransaction();
  try {
    change();
    ds.ApplyUpdates();
    if (afterApply) afterApply();
    if (conn.InTransaction()) conn.Commit();
  } catch (...) {
    if (conn.InTransaction()) conn.Rollback();
    if (undo) undo();
    throw;
  }
  ds.CommitUpdates();
}

}  // namespace db
