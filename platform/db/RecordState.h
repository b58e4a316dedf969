#pragma once
// Whether the current record of a data set holds a change not yet posted,
// and whether a data set holds a single row.
class TDataSet;

namespace db {

// False for a missing or closed data set or one without a current record.
// Otherwise the first field that shows a change decides: a large object
// modified since it was read; while editing, a field whose new and old values
// differ as text; while inserting, a field that is not Null.
bool RecordChanged(TDataSet* ds);

// True when the open data set holds exactly one row. Reads no further than a
// second row, and leaves the cursor on the first.
bool HasOneRow(TDataSet& ds);

}  // namespace db
