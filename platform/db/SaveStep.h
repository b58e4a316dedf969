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

}  // namespace db
