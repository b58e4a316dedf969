/*
 * Runs SQL on a connection and writes a query's changed rows back with generated statements.
 * InternalOpen marks each field with provider flags that say whether it is written, may locate a
 * row or belongs to the key. ApplyRecord later turns those flags into one INSERT, UPDATE or DELETE
 * with bound values, so it depends on the flags set at open. Both get their target from
 * UpdateTable.
 */
#include "platform/db/FDClient.h"

#include "platform/db/Convert.h"

namespace {
// Cuts at the last dot: "S.T.C" gives "S.T" here and "C" in ColumnOfOrigin. Without a dot there is
// no table, and the whole text is the column.
std::string TableOfOrigin(const std::string& origin) {
  size_t dot = origin.rfind('.');
  return dot == std::string::npos ? std::string() : origin.substr(0, dot);
}
std::string ColumnOfOrigin(const std::string& origin) {
  size_t dot = origin.rfind('.');
  return dot == std::string::npos ? origin : origin.substr(dot + 1);
}
// "SCHEMA.TABLE" against "TABLE" compares the table names only.
bool SameTable(const std::string& a, const std::string& b) {
  if (db::SameText(a, b)) return true;
  auto name = [](const std::string& s) {
    size_t dot = s.rfind('.');
    return dot == std::string::npos ? s : s.substr(dot + 1);
  };
  // Applies only when exactly one side is qualified: "A.T" matches "T", but "A.T" and "B.T" stay
  // different.
  bool qa = a.find('.') != std::string::npos, qb = b.find('.') != std::string::npos;
  return qa != qb && db::SameText(name(a), name(b));
}
std::vector<std::string> SplitNames(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  // The added ";" flushes the last name. "A; B,,C" gives A, B and C: outer blanks are trimmed and
  // empty parts dropped.
  for (char c : s + ";") {
    if (c == ';' || c == ',') {
      while (!cur.empty() && cur.back() == ' ') cur.pop_back();
      size_t b = cur.find_first_not_of(' ');
      if (b != std::string::npos) out.push_back(cur.substr(b));
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}
}  // namespace

// ---------------------------------------------------------------- connection

void TFDConnection::Open() {
  if (Connected()) return;
  OpenOwn(Params.Values("Database"), Params.Values("User_Name"), Params.Values("Password"), [this] {
    if (AfterConnect) AfterConnect(*this);
  });
}

void TFDConnection::Close() { CloseConnection(); }

int TFDConnection::ExecSQL(std::string_view sql, const TParams* params) {
  Open();
  std::unique_ptr<oracle::Statement> stmt = Session()->Prepare(sql);
  if (params) {
    // Walks the names the statement really contains, so surplus parameters are ignored; of several
    // parameters with one name, the first is bound.
    for (const std::string& name : stmt->BindNames())
      for (int i = 0; i < params->Count(); ++i)
        if (db::SameText((*params)[i].Name, name)) {
          stmt->Bind(name, (*params)[i].Raw());
          break;
        }
  }
  stmt->Execute();
  return static_cast<int>(stmt->RowsAffected());
}

// --------------------------------------------------------------------- query

db::Connection& TFDQuery::Conn() {
  if (!Connection) throw EDatabaseError(Name() + ": Connection not defined");
  Connection->Open();
  return *Connection;
}

TFieldType TFDQuery::MapType(const oracle::ColumnInfo& column, const oracle::Value* first) const {
  // NUMBER(p) is NUMBER(p,0): a scale not given with a precision is 0.
  if (column.type == oracle::OraType::Number && column.scale <= 0 && column.size > 0) {
    // With scale 0, a precision of 2 gives ftShortint, 3 gives ftSmallint, 8 gives ftInteger and 9
    // gives ftFloat.
    if (column.size <= 2) return ftShortint;
    if (column.size <= 4) return ftSmallint;
    if (column.size <= 8) return ftInteger;
    return ftFloat;
  }
  TFieldType t = SqlDataSet::MapType(column, first);
  return t == ftDateTime ? ftTimeStamp : t;
}

std::string TFDQuery::UpdateTable() const {
  if (!UpdateOptions.UpdateTableName.empty()) return UpdateOptions.UpdateTableName;
  // In a join this picks the table of the leftmost column that has one. An empty result leaves the
  // query readable, but ApplyRecord refuses to write.
  for (int i = 0; i < FieldCount(); ++i) {
    std::string t = TableOfOrigin(Fields()[i].Origin());
    if (!t.empty()) return t;
  }
  return "";
}

bool TFDQuery::IsBaseField(const TField& f, const std::string& table) const {
  std::string t = TableOfOrigin(f.Origin());
  return !t.empty() && SameTable(t, table);
}

void TFDQuery::InternalOpen() {
  SqlDataSet::InternalOpen();
  std::string table = UpdateTable();
  std::vector<std::string> tableColumns;
  if (UpdateOptions.UpdateNonBaseFields && !table.empty()) {
    try {
      // The false condition fetches no rows; only the column names are wanted. They let a field
      // from elsewhere be written when its name equals a column of the update table.
      auto stmt = Conn().Session()->Prepare("SELECT * FROM " + table + " WHERE 1 = 0");
      stmt->Execute();
      for (const auto& c : stmt->Columns()) tableColumns.push_back(c.name);
    } catch (const EDatabaseError&) {
      // Not a table the session can read: only base columns are written.
    }
  }
  for (int i = 0; i < FieldCount(); ++i) {
    TField& f = Fields()[i];
    bool updatable = IsBaseField(f, table);
    if (!updatable)
      for (const auto& c : tableColumns)
        if (db::SameText(c, f.FieldName())) updatable = true;
    // Assigned, not merged: flags set before the open are replaced here, so changes to them belong
    // after it.
    f.ProviderFlags = updatable ? (pfInUpdate | pfInWhere) : 0u;
    f.Required = false;
  }
  std::vector<std::string> keys = SplitNames(UpdateOptions.KeyFields);
  bool byColumn = false;
  if (keys.empty() && !table.empty()) {
    try {
      keys = Conn().Session()->PrimaryKey(table);
    } catch (const EDatabaseError&) {
      // No key known: the WHERE clause uses every where-flagged field.
    }
    // Primary key names are table columns, while KeyFields lists field names. With "SELECT ID AS
    // CODE", the key ID must therefore be matched to field CODE through its origin.
    byColumn = true;
  }
  for (const auto& k : keys)
    for (int i = 0; i < FieldCount(); ++i) {
      TField& f = Fields()[i];
      bool match = byColumn && IsBaseField(f, table) ? db::SameText(ColumnOfOrigin(f.Origin()), k)
                                                     : db::SameText(f.FieldName(), k);
      if (match) f.ProviderFlags |= pfInKey;
    }
}

void TFDQuery::ApplyRecord(TUpdateKind kind) {
  std::string table = UpdateTable();
  if (table.empty()) throw EDatabaseError(Name() + ": the query names no table to update");
  auto column = [&](const TField& f) {
    return IsBaseField(f, table) ? ColumnOfOrigin(f.Origin()) : f.FieldName();
  };
  // Filled while the SQL text is built and bound after Prepare. Field 2 becomes ":N2" for its new
  // value and ":O2" for its old one, so it can stand in both SET and WHERE.
  std::vector<std::pair<std::string, oracle::Value>> binds;
  auto bind = [&](const char* prefix, int i, oracle::Value v) {
    std::string name = prefix + std::to_string(i);
    binds.emplace_back(name, std::move(v));
    return ":" + name;
  };
  bool anyKey = false;
  for (int i = 0; i < FieldCount(); ++i) anyKey = anyKey || (Fields()[i].ProviderFlags & pfInKey);
  auto where = [&]() {
    std::string w;
    for (int i = 0; i < FieldCount(); ++i) {
      TField& f = Fields()[i];
      // One key field is enough to leave all non-key fields out of the WHERE clause. Without any,
      // every where-flagged field except blobs is compared.
      unsigned want = anyKey ? pfInKey : pfInWhere;
      if (!(f.ProviderFlags & want) || f.IsBlob()) continue;
      oracle::Value old = f.OldCell();
      w += w.empty() ? " WHERE " : " AND ";
      // The table still holds the old values, even when the key itself was edited. Null needs IS
      // NULL, because "= NULL" matches no row.
      w += old.IsNull() ? column(f) + " IS NULL" : column(f) + " = " + bind("O", i, old);
    }
    // Without a condition the statement would change or delete every row of the table.
    if (w.empty()) throw EDatabaseError(Name() + ": no key fields to locate the row to update");
    return w;
  };
  std::string sql;
  if (kind == ukInsert) {
    std::string cols, vals;
    // The first pass leaves out Null fields, so the table's column defaults can apply. Only if all
    // are Null does the second pass list them, as the INSERT needs at least one column.
    for (int pass = 0; pass < 2 && cols.empty(); ++pass)
      for (int i = 0; i < FieldCount(); ++i) {
        TField& f = Fields()[i];
        if (!(f.ProviderFlags & pfInUpdate) || (pass == 0 && f.IsNull())) continue;
        cols += (cols.empty() ? "" : ", ") + column(f);
        vals += (vals.empty() ? "" : ", ") + bind("N", i, f.Cell());
      }
    if (cols.empty()) throw EDatabaseError(Name() + ": no fields to insert");
    sql = "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
  } else if (kind == ukModify) {
    std::string set;
    for (int i = 0; i < FieldCount(); ++i) {
      TField& f = Fields()[i];
      if (!(f.ProviderFlags & pfInUpdate) || db::SameValue(f.Cell(), f.OldCell())) continue;
      set += (set.empty() ? "" : ", ") + column(f) + " = " + bind("N", i, f.Cell());
    }
    if (set.empty()) return;  // nothing changed that reaches the table
    sql = "UPDATE " + table + " SET " + set + where();
  } else {
    sql = "DELETE FROM " + table + where();
  }
  std::unique_ptr<oracle::Statement> stmt = Conn().Session()->Prepare(sql);
  for (auto& [name, value] : binds) stmt->Bind(name, value);
  stmt->Execute();
  // No row matched the old values, for instance because another session changed or deleted it
  // meanwhile.
  if (kind != ukInsert && stmt->RowsAffected() == 0) throw EDatabaseError("Update failed");
}
