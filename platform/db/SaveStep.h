#pragma once
// The save and delete step of the record editors: a change and the apply of
// the data set's cached updates in one transaction.
#include <functional>

namespace db {

class SqlDataSet;

// Runs `change`, applies the cached updates and `afterApply`, then commits,
// in the caller's transaction when one is open (and then commits it). On any
// error: rollback, `undo`, and the error again. After the commit the cached
// updates are marked as committed.
void ApplyInTransaction(SqlDataSet& ds, const std::function<void()>& change, const std::function<void()>& afterApply,
                        const std::function<void()>& undo);

class Connection;

// Runs `work` inside a transaction that someone else owns and will end:
// under a savepoint of the open transaction, undone to it on any error (then
// the error again), committing nothing. Raises when no transaction is open.
void RunInOuterTransaction(Connection& conn, const std::function<void()>& work);

// Runs `work` in its own transaction (or joins the open one), commits it and
// rolls back on any error; with `outer`, as RunInOuterTransaction.
void RunInTransaction(Connection& conn, bool outer, const std::function<void()>& work);

// ApplyInTransaction inside a transaction someone else owns: the apply stays
// pending in the data set until that owner commits or rolls back.
void ApplyInOuterTransaction(SqlDataSet& ds, const std::function<void()>& change,
                             const std::function<void()>& afterApply, const std::function<void()>& undo);

}  // namespace db
