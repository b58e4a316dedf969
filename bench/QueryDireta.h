#pragma once
// Shared by the screen benchmarks: a query's statement, as the screen ran it,
// translated once and bound with the query's own values, ready to be stepped
// straight on SQLite.
#include <sqlite3.h>

#include <string>

#include "platform/db/DBTables.h"
#include "platform/oracle/Runtime.h"

namespace {

// Null when SQLite refuses the translated text (the caller finalizes otherwise).
inline sqlite3_stmt* PreparaDireto(oracle::SessionImpl& impl, TQuery& q) {
  oracle::PreparedPtr p = impl.Translate(q.SQL().Text());
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(impl.Handle(), p->sqliteText.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
    return nullptr;
  for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
    std::string nome = i <= static_cast<int>(p->paramNames.size()) ? p->paramNames[i - 1] : "";
    if (nome.empty() && sqlite3_bind_parameter_name(st, i)) nome = sqlite3_bind_parameter_name(st, i) + 1;
    TParam* param = q.Params().FindParam(nome);
    if (!param || param->IsNull())
      sqlite3_bind_null(st, i);
    else if (param->DataType == ftString)
      sqlite3_bind_text(st, i, param->AsString().c_str(), -1, SQLITE_TRANSIENT);
    else
      sqlite3_bind_double(st, i, param->AsFloat());
  }
  return st;
}

}  // namespace
