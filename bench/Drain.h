#pragma once
// Shared by the engine benchmarks: read every row of a statement, through the
// engine or straight from SQLite, touching each value so none is skipped.
#include <sqlite3.h>

#include <cstdint>

#include "platform/oracle/Engine.h"

namespace {

[[maybe_unused]] int64_t Drain(oracle::Statement& st) {
  int64_t n = 0;
  st.Execute();
  if (!st.IsQuery()) return 0;
  const int cols = static_cast<int>(st.Columns().size());
  while (st.Fetch())
    for (int c = 0; c < cols; ++c) n += static_cast<int64_t>(st.Get(c).kind);
  return n;
}

[[maybe_unused]] int64_t DrainDirect(sqlite3_stmt* s) {
  int64_t n = 0;
  const int cols = sqlite3_column_count(s);
  while (sqlite3_step(s) == SQLITE_ROW)
    for (int c = 0; c < cols; ++c) {
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: n += sqlite3_column_int64(s, c) != 0; break;
        case SQLITE_FLOAT: n += sqlite3_column_double(s, c) != 0; break;
        case SQLITE_TEXT: n += sqlite3_column_bytes(s, c) + (sqlite3_column_text(s, c) != nullptr); break;
        case SQLITE_BLOB: n += sqlite3_column_bytes(s, c) + (sqlite3_column_blob(s, c) != nullptr); break;
        default: break;
      }
    }
  sqlite3_reset(s);
  return n;
}

}  // namespace
