// Statements: translated text on a prepared sqlite3_stmt, binds by name,
// results converted back by the column's Oracle type.
#include <cmath>
#include <cstring>

#include "platform/oracle/Runtime.h"
#include "platform/oracle/sql/Parser.h"
#include "platform/oracle/sql/Values.h"

namespace oracle {

// Runs translated Oracle statements on SQLite and hands back rows as Oracle-typed values. The
// constructor compiles queries and writes, mapping each SQLite parameter to a slot in the list of
// named binds. Execute resets the statement, copies the binds in and takes the first step, and
// Fetch then moves row by row while Get converts a column when it is first read. Other statement
// classes go to ExecuteNonQuery. A cursor with a waiting row is registered with its session, which
// can make it buffer its remaining rows and let go of SQLite. Failed steps reach ThrowSqlite,
// which turns SQLite's code and message into an ORA error.
void ExecuteNonQuery(SessionImpl& s, StatementImpl& st, const Prepared& p);  // Exec.cpp

// ---- Value <-> SQLite ----

void BindValue(sqlite3_stmt* stmt, int index, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: sqlite3_bind_null(stmt, index); break;
    case Value::Kind::Integer: sqlite3_bind_int64(stmt, index, v.integer); break;
    case Value::Kind::Number:
      // Whole numbers are stored as SQLite integers, so 5.0 binds as 5 while 5.5 stays a double.
      // The finite test keeps NaN and infinity away from the cast, and magnitudes at or above the
      // limit stay doubles.
      if (std::isfinite(v.number) && v.number == std::trunc(v.number) && std::fabs(v.number) < 9007199254740992.0)
        sqlite3_bind_int64(stmt, index, static_cast<int64_t>(v.number));
      else
        sqlite3_bind_double(stmt, index, v.number);
      break;
    case Value::Kind::Text:
      // Oracle treats an empty string as NULL, so zero-length text is bound as NULL.
      if (v.text.empty()) sqlite3_bind_null(stmt, index);
      else sqlite3_bind_text(stmt, index, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
      break;
    case Value::Kind::Date: {
      std::string t = sql::DateTimeToDateText(v.number);
      // SQLITE_TRANSIENT makes SQLite take its own copy, which is required here because t is
      // destroyed at the end of this case.
      sqlite3_bind_text(stmt, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      break;
    }
    case Value::Kind::Blob:
      // An empty blob passes a non-null pointer on purpose: SQLite binds NULL when the pointer is
      // null, and the value would lose its blob type.
      sqlite3_bind_blob(stmt, index, v.bytes.empty() ? "" : reinterpret_cast<const char*>(v.bytes.data()),
                        static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
      break;
  }
}

namespace {

Value FromText(const unsigned char* p, int n, OraType type) {
  // Empty text reads back as NULL for every type but Clob, which keeps an empty string.
  if (!p || n == 0) return type == OraType::Clob ? Value::Str("") : Value();
  std::string_view t(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  if (type == OraType::Date) {
    // Text that does not parse as a date, or as a number in the branch below, drops to the last
    // line and is returned unchanged as a string.
    if (auto d = sql::DateTextToDateTime(t)) return Value::DateTime(*d);
  } else if (type == OraType::Number) {
    // The decimal separator is fixed to a point. Text "12" comes back as the integer 12 and "12.5"
    // as a floating number.
    if (auto d = sql::ParseOracleNumber(t, '.')) {
      if (*d == std::trunc(*d) && std::fabs(*d) < 9007199254740992.0) return Value::Int(static_cast<int64_t>(*d));
      return Value::Num(*d);
    }
  }
  return Value::Str(std::string(t));
}

}  // namespace

// The branch is chosen by how SQLite stored this particular cell, since storage can differ from
// row to row, and the Oracle type then decides the conversion.
Value ColumnValue(sqlite3_stmt* stmt, int col, OraType type) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
      int64_t i = sqlite3_column_int64(stmt, col);
      // A number in a Date column is taken directly as the date-time value, whereas date text goes
      // through the parser in FromText.
      if (type == OraType::Date) return Value::DateTime(static_cast<double>(i));
      if (type == OraType::Varchar2 || type == OraType::Char || type == OraType::Clob)
        return Value::Str(std::to_string(i));
      return Value::Int(i);
    }
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(stmt, col);
      if (type == OraType::Date) return Value::DateTime(d);
      if (type == OraType::Varchar2 || type == OraType::Char || type == OraType::Clob)
        return Value::Str(sql::NumberToOracleText(d, '.'));
      return Value::Num(d);
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, col));
      int n = sqlite3_column_bytes(stmt, col);
      if (type == OraType::Clob || type == OraType::Varchar2)
        return Value::Str(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
      return Value::Bytes(std::vector<uint8_t>(p, p + n));
    }
    default: {
      // The text pointer is fetched before the byte count, so the count describes the UTF-8 form
      // just produced.
      const unsigned char* p = sqlite3_column_text(stmt, col);
      int n = sqlite3_column_bytes(stmt, col);
      if (type == OraType::Blob) return Value::Bytes(std::vector<uint8_t>(p, p + n));
      return FromText(p, n, type);
    }
  }
}

void ColumnValueInto(sqlite3_stmt* stmt, int col, OraType type, Value& out) {
  // Text and blobs reuse the buffers of the previous row's value.
  int t = sqlite3_column_type(stmt, col);
  // Date, Number and Blob targets are left out because their text needs converting; they reach
  // ColumnValue at the end.
  if (t == SQLITE_TEXT && type != OraType::Date && type != OraType::Number && type != OraType::Blob) {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    int n = sqlite3_column_bytes(stmt, col);
    // Zero-length text also falls through to ColumnValue, where the choice between NULL and an
    // empty Clob is made.
    if (n > 0) {
      out.kind = Value::Kind::Text;
      out.text.assign(p, static_cast<size_t>(n));
      return;
    }
  } else if (t == SQLITE_BLOB && type != OraType::Clob && type != OraType::Varchar2) {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, col));
    int n = sqlite3_column_bytes(stmt, col);
    out.kind = Value::Kind::Blob;
    out.bytes.assign(p, p + n);
    return;
  } else if (t == SQLITE_INTEGER && type != OraType::Date && type != OraType::Varchar2 && type != OraType::Char &&
             type != OraType::Clob) {
    out.kind = Value::Kind::Integer;
    out.integer = sqlite3_column_int64(stmt, col);
    return;
  } else if (t == SQLITE_NULL) {
    // Only the kind changes, so the text and byte buffers keep their capacity for a later row.
    // Readers must therefore check kind before looking at the other fields.
    out.kind = Value::Kind::Null;
    return;
  }
  out = ColumnValue(stmt, col, type);
}

// A function argument carries no Oracle column type, so dates are recognised by the form of their
// text. A string that merely looks like a date becomes a date value too.
Value SqliteToValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return Value::Int(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::Num(sqlite3_value_double(v));
    case SQLITE_BLOB: {
      const auto* p = static_cast<const uint8_t*>(sqlite3_value_blob(v));
      int n = sqlite3_value_bytes(v);
      return Value::Bytes(std::vector<uint8_t>(p, p + n));
    }
    default: {
      const unsigned char* p = sqlite3_value_text(v);
      int n = sqlite3_value_bytes(v);
      std::string_view t(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
      if (sql::IsDateText(t))
        if (auto d = sql::DateTextToDateTime(t)) return Value::DateTime(*d);
      return Value::Str(std::string(t));
    }
  }
}

void ResultValue(sqlite3_context* ctx, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: sqlite3_result_null(ctx); break;
    case Value::Kind::Integer: sqlite3_result_int64(ctx, v.integer); break;
    case Value::Kind::Number:
      // Follows the same whole-number rule as BindValue, so a function result of 3.0 and a bound
      // 3.0 are both stored as integer 3.
      if (std::isfinite(v.number) && v.number == std::trunc(v.number) && std::fabs(v.number) < 9007199254740992.0)
        sqlite3_result_int64(ctx, static_cast<int64_t>(v.number));
      else
        sqlite3_result_double(ctx, v.number);
      break;
    case Value::Kind::Text:
      if (v.text.empty()) sqlite3_result_null(ctx);
      else sqlite3_result_text(ctx, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
      break;
    case Value::Kind::Date: {
      std::string t = sql::DateTimeToDateText(v.number);
      sqlite3_result_text(ctx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      break;
    }
    case Value::Kind::Blob:
      sqlite3_result_blob(ctx, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
      break;
  }
}

// ---- errors ----

namespace {

std::string AfterColon(const std::string& m) {
  auto p = m.find(": ");
  return p == std::string::npos ? std::string() : m.substr(p + 2);
}

// "ZELOR.T.COL" -> table "ZELOR.T", column "COL"
void SplitColumn(const std::string& full, std::string& table, std::string& column) {
  // Splits at the last dot because the part before it, schema and table together, is itself a
  // dotted name.
  auto p = full.rfind('.');
  if (p == std::string::npos) {
    table.clear();
    column = full;
  } else {
    table = full.substr(0, p);
    column = full.substr(p + 1);
  }
}

std::string QuotedParts(const std::string& table, const std::string& column) {
  std::string r = "(";
  // Splits at the first dot to quote schema and table apart: table ZELOR.T with column COL gives
  // ("ZELOR"."T"."COL").
  auto dot = table.find('.');
  if (dot != std::string::npos) r += "\"" + table.substr(0, dot) + "\".\"" + table.substr(dot + 1) + "\"";
  else r += "\"" + table + "\"";
  return r + ".\"" + column + "\")";
}

}  // namespace

void ThrowSqlite(SessionImpl& s, int rc, std::string_view sql) {
  // An error parked in the session takes precedence over whatever SQLite reports. It is copied and
  // cleared before the throw so that it cannot surface again on a later failure.
  if (s.pendingError) {
    EDBEngineError e = *s.pendingError;
    s.pendingError.reset();
    throw e;
  }
  // Message and code belong to the connection's most recent failure, so they are read before the
  // catalog is consulted or any other work is done.
  std::string m = sqlite3_errmsg(s.Handle());
  int ext = sqlite3_extended_errcode(s.Handle());
  if (rc == SQLITE_INTERRUPT || ext == SQLITE_INTERRUPT) ThrowOra(-1013, "user requested cancel of current operation");
  auto& cat = s.Db().Catalog();
  switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: {
      // "UNIQUE constraint failed: S.T.A, S.T.B" -> the catalog's constraint on those columns
      std::string list = AfterColon(m), table;
      std::vector<std::string> cols;
      size_t start = 0;
      // For "S.T.A, S.T.B" the first pass stores A and moves start past the comma and space, the
      // second stores B and leaves the loop. The table ends up as S.T.
      while (start <= list.size()) {
        size_t comma = list.find(", ", start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::string t, c;
        SplitColumn(item, t, c);
        table = t;
        cols.push_back(c);
        if (comma == std::string::npos) break;
        start = comma + 2;
      }
      std::string name;
      if (auto t = cat.Find(table)) {
        for (auto& k : t->constraints) {
          if (k.kind != 'P' && k.kind != 'U') continue;
          // Columns are compared as a set: equal counts first, then each reported column must
          // occur in the key, ignoring case and order. A key on (B, A) thus matches a report of A,
          // B.
          if (k.columns.size() != cols.size()) continue;
          bool same = true;
          for (auto& c : cols) {
            bool found = false;
            for (auto& kc : k.columns) found = found || EqualNoCase(kc, c);
            same = same && found;
          }
          if (same) {
            name = k.FullName();
            break;
          }
        }
      }
      // With no matching catalog constraint the name is made up from the table, for example
      // S.T_UK, or UNKNOWN when the message held no dotted column name.
      if (name.empty()) name = table.empty() ? "UNKNOWN" : table + "_UK";
      ThrowOra(-1, "unique constraint (" + name + ") violated");
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
      std::string t, c;
      SplitColumn(AfterColon(m), t, c);
      // SQLite reports the same failure for inserts and updates, so lastDml, set by Execute before
      // stepping, selects the Oracle code.
      if (s.lastDml == 'U') ThrowOra(-1407, "cannot update " + QuotedParts(t, c) + " to NULL");
      ThrowOra(-1400, "cannot insert NULL into " + QuotedParts(t, c));
    }
    case SQLITE_CONSTRAINT_CHECK:
      ThrowOra(-2290, "check constraint (" + AfterColon(m) + ") violated");
    case SQLITE_CONSTRAINT_FOREIGNKEY: {
      // SQLite's foreign key message names neither table nor constraint, so both are worked out
      // from the last write the session recorded.
      std::string table = s.lastTable;
      if (s.lastDml == 'D' || (s.lastDml == 'U' && !cat.ReferencesTo(table).empty())) {
        auto refs = cat.ReferencesTo(table);
        std::string name = refs.empty() ? table + "_FK" : refs.front().FullName();
        ThrowOra(-2292, "integrity constraint (" + name +
                            ") violated - child record found. Master has detail records. Cannot delete or modify.");
      }
      std::string name = table + "_FK";
      if (auto t = cat.Find(table))
        for (auto& k : t->constraints)
          if (k.kind == 'R') {
            name = k.FullName();
            break;
          }
      ThrowOra(-2291, "integrity constraint (" + name + ") violated - parent key not found");
    }
    default: break;
  }
  // The low byte of an extended code is its primary code, so variants count as busy too:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
  if ((ext & 0xff) == SQLITE_BUSY) ThrowBusy();
  if (m.rfind("no such table", 0) == 0) ThrowOra(-942, "table or view does not exist");
  // The offset 16 is the length of the prefix "no such column: "; the function case below skips 18
  // characters in the same way.
  if (m.rfind("no such column: ", 0) == 0) ThrowOra(-904, "\"" + Upper(m.substr(16)) + "\": invalid identifier");
  if (m.rfind("no such function: ", 0) == 0) ThrowOra(-904, "\"" + Upper(m.substr(18)) + "\": invalid identifier");
  // The message is already in Oracle form, so it is kept whole and only its number is extracted:
  // "ORA-01403" yields 1403.
  if (m.rfind("ORA-", 0) == 0) throw EDBEngineError(std::atoi(m.c_str() + 4), m);
  std::string quoted = sql::QuoteStatement(sql);
  if (m.find("syntax error") != std::string::npos || m.find("incomplete input") != std::string::npos)
    ThrowOra(-900, "invalid SQL statement (" + m + ") in: " + quoted);
  if (m.find("parser stack overflow") != std::string::npos || m.find("Expression tree is too large") != std::string::npos ||
      m.find("too many arguments on function") != std::string::npos)
    throw EDBEngineError(900, "unsupported Oracle construct expression nested deeper than the engine's SQL allows (" + m +
                                  ") in: " + quoted);
  ThrowOra(-600, "internal error (" + m + ") in: " + quoted);
}

// ---- statement ----

namespace {

// Matches by substring, so sizes and modifiers do not matter: "NUMBER(10)" is found through NUM.
// SQLite gives no declared type for expressions, and these stay Unknown.
OraType DeclType(const char* decl) {
  if (!decl) return OraType::Unknown;
  std::string d = Upper(decl);
  if (d.find("INT") != std::string::npos || d.find("NUM") != std::string::npos || d.find("REAL") != std::string::npos)
    return OraType::Number;
  if (d.find("DATE") != std::string::npos) return OraType::Date;
  if (d.find("BLOB") != std::string::npos) return OraType::Blob;
  if (d.find("CLOB") != std::string::npos) return OraType::Clob;
  if (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos) return OraType::Varchar2;
  return OraType::Unknown;
}

}  // namespace

StatementImpl::StatementImpl(SessionImpl& session, PreparedPtr prepared)
    : keep_(session.weak_from_this().lock()), s_(session), p_(std::move(prepared)) {
  if (p_->cls == StmtClass::Query || p_->cls == StmtClass::Write) Compile();
}

StatementImpl::~StatementImpl() {
  // Close has to come first: it unregisters the cursor and resets the statement, so the session
  // gets back one that is no longer running.
  Close();
  if (stmt_) s_.ReturnStatement(p_, stmt_);
}

void StatementImpl::Compile() {
  // Functions and private tables are brought up to date before preparing, because SQLite resolves
  // names at that point.
  s_.SyncFunctions();
  s_.SyncPrivateTables();
  // A statement is taken from the session only once needs has been recorded, which the first
  // successful prepare below does. If none is handed over, stmt_ stays null and a new one is
  // prepared.
  if (p_->needs) stmt_ = s_.TakeStatement(*p_);
  if (!stmt_) {
    Needs needs;
    int rc = s_.PrepareNoting(p_->sqliteText, &stmt_, needs, SQLITE_PREPARE_PERSISTENT);
    if (rc == SQLITE_OK && !p_->needs) p_->needs = std::move(needs);
    if (rc != SQLITE_OK) {
      if (stmt_) sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      ThrowSqlite(s_, rc, p_->oracleText);
    }
  }
  // Resolved names and columns are stored on the shared Prepared object, so later statements built
  // on it skip this work. The pointers set next refer into that object, which p_ keeps alive.
  if (!p_->resolvedColumns) ResolveColumns();
  paramNames_ = &p_->resolvedParams;
  columns_ = &*p_->resolvedColumns;
  paramSlots_.clear();
  // Repeated names share one slot. Parameters A, B, A give slots 0, 1, 0, so BindAll sends the
  // single value of A to positions 1 and 3.
  for (const std::string& n : *paramNames_) {
    size_t slot = 0;
    while (slot < binds_.size() && binds_[slot].first != n) ++slot;
    if (slot == binds_.size()) binds_.emplace_back(n, Value());
    paramSlots_.push_back(slot);
  }
  int nc = static_cast<int>(columns_->size());
  row_.resize(nc);
  // Validity marks start at 0 and the serial at 1, so no column counts as read yet.
  rowValid_.assign(nc, 0);
  rowSerial_ = 1;
}

void StatementImpl::ResolveColumns() {
  int n = sqlite3_bind_parameter_count(stmt_);
  std::vector<std::string> params(n);
  for (int i = 1; i <= n; ++i) {
    // SQLite numbers parameters from 1 while the vectors start at 0. Names from the translation
    // win; past their end SQLite's own name is used without its prefix character, or the position
    // if it has none.
    if (i <= static_cast<int>(p_->paramNames.size())) {
      params[i - 1] = p_->paramNames[i - 1];
      continue;
    }
    const char* nm = sqlite3_bind_parameter_name(stmt_, i);
    params[i - 1] = nm ? Upper(nm + 1) : std::to_string(i);
  }
  std::vector<ColumnInfo> columns;
  int nc = sqlite3_column_count(stmt_);
  columns.resize(nc);
  auto& cat = s_.Db().Catalog();
  for (int i = 0; i < nc; ++i) {
    ColumnInfo& c = columns[i];
    // Details supplied by the translation come first. The steps below fill an empty name or
    // Unknown type, but size and scale are overwritten when the catalog knows the column.
    if (i < static_cast<int>(p_->columns.size())) c = p_->columns[i];
    if (c.name.empty()) {
      const char* nm = sqlite3_column_name(stmt_, i);
      c.name = nm ? nm : "";
    }
    const char* tbl = sqlite3_column_table_name(stmt_, i);
    const char* col = sqlite3_column_origin_name(stmt_, i);
    if (tbl && col) {
      std::string t = tbl;
      auto dot = t.find('.');
      // Only dotted names can be split into schema and table; tables whose names begin with ora$
      // are not reported as a column's origin.
      if (dot != std::string::npos && t.rfind("ora$", 0) != 0) {
        c.schema = t.substr(0, dot);
        c.table = t.substr(dot + 1);
        c.column = col;
        if (auto def = cat.Find(t))
          if (auto* cc = def->Column(col)) {
            c.column = cc->name;
            if (c.type == OraType::Unknown) c.type = cc->type;
            c.size = cc->size;
            c.scale = cc->isInteger ? 0 : cc->scale;
          }
      }
    }
    // The declared type is the last resort, after the translation and the catalog.
    if (c.type == OraType::Unknown) c.type = DeclType(sqlite3_column_decltype(stmt_, i));
  }
  p_->resolvedParams = std::move(params);
  p_->resolvedColumns = std::move(columns);
}

namespace {
std::string_view BindName(std::string_view name) {
  // Callers may write :ID or ID; both find the same bind.
  if (!name.empty() && name[0] == ':') name.remove_prefix(1);
  return name;
}
}  // namespace

const Value* StatementImpl::FindBind(std::string_view name) const {
  name = BindName(name);
  for (auto& [n, v] : binds_)
    if (EqualNoCase(n, name)) return &v;
  return nullptr;
}

Value& StatementImpl::BindSlot(std::string_view name) {
  name = BindName(name);
  // nextSlot_ remembers the position after the last bind, so binding in list order matches at
  // once. Otherwise the list is searched from the start.
  if (nextSlot_ >= binds_.size() || !EqualNoCase(binds_[nextSlot_].first, name)) {
    nextSlot_ = 0;
    while (nextSlot_ < binds_.size() && !EqualNoCase(binds_[nextSlot_].first, name)) ++nextSlot_;
    // An unknown name gets a slot of its own, but no entry in paramSlots_, so BindAll does not
    // pass it to SQLite. FindBind can still see it.
    if (nextSlot_ == binds_.size()) binds_.emplace_back(Upper(name), Value());
  }
  return binds_[nextSlot_++].second;
}

void StatementImpl::Bind(std::string_view name, Value value, OraType type) {
  (void)type;
  BindSlot(name) = std::move(value);
}

// The statement must be reset before this runs, because SQLite refuses to bind to one that is
// mid-execution. Execute ensures that by calling Close first.
void StatementImpl::BindAll() {
  for (size_t i = 0; i < paramSlots_.size(); ++i)
    BindValue(stmt_, static_cast<int>(i + 1), binds_[paramSlots_[i]].second);
}

void StatementImpl::Close() {
  if (open_) {
    s_.UnregisterCursor(this);
    open_ = false;
  }
  // a statement already reset is left alone: Execute closes first every time
  if (stmt_ && stepped_) sqlite3_reset(stmt_);
  stepped_ = false;
  pending_ = false;
  detached_ = false;
  buffered_.clear();
  bufferedPos_ = 0;
}

int StatementImpl::Step() {
  // The flag covers the time inside sqlite3_step, so a Detach that arrives during the step returns
  // without stepping the same statement again.
  stepping_ = true;
  stepped_ = true;
  int rc = sqlite3_step(stmt_);
  stepping_ = false;
  if (rc == SQLITE_ROW) ++rowSerial_;  // every column of the new row is unread
  return rc;
}

void StatementImpl::Execute() {
  Close();
  rows_ = 0;
  if (s_.depth == 0 && s_.TakeInjectedFailure()) ThrowOra(-20999, "injected failure");
  s_.StartRun(true);
  if (p_->needs) s_.CheckNeeds(*p_->needs, p_->needsChecked);
  // A leftover error would otherwise be thrown by ThrowSqlite in place of this run's own failure.
  s_.pendingError.reset();
  s_.BeginStatementClock();
  if (p_->cls == StmtClass::Query) {
    BindAll();
    // The first row is fetched during Execute, so errors that arise on the way to it surface here.
    // pending_ holds that row back for the first Fetch, and a query without rows is reset at once
    // and not registered.
    int rc = Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      sqlite3_reset(stmt_);
      ThrowSqlite(s_, rc, p_->oracleText);
    }
    pending_ = rc == SQLITE_ROW;
    if (pending_) {
      open_ = true;
      s_.RegisterCursor(this);
    } else {
      sqlite3_reset(stmt_);
    }
    return;
  }
  if (p_->cls == StmtClass::Write) {
    const bool isPrivate = s_.WritesOnlyPrivate(*p_);
    const bool alone = isPrivate && s_.CommitsAlone();
    if (alone) s_.DetachCursors();
    else s_.EnsureWrite(!isPrivate);
    BindAll();
    // Must be set before the step, since ThrowSqlite uses both to choose between insert, update
    // and delete errors.
    s_.lastDml = p_->dml;
    s_.lastTable = p_->table;
    SessionImpl::WriteScope writing(s_, !isPrivate);
    int rc = Step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      sqlite3_reset(stmt_);
      try {
        ThrowSqlite(s_, rc, p_->oracleText);
      } catch (...) {
        s_.AfterTopLevel(true);
        throw;
      }
    }
    while (rc == SQLITE_ROW) rc = Step();
    rows_ = sqlite3_changes64(s_.Handle());
    sqlite3_reset(stmt_);
    s_.sqlRowCount = rows_;
    if (alone) s_.EndPrivateWrite();
    else s_.AfterTopLevel(false);
    return;
  }
  ExecuteNonQuery(s_, *this, *p_);
  // A PL/SQL block counts as one row processed, as Oracle's client reports it.
  if (p_->cls == StmtClass::Block) rows_ = 1;
}

bool StatementImpl::Fetch() {
  if (detached_) {
    if (bufferedPos_ >= buffered_.size()) {
      Close();
      return false;
    }
    // Moves a buffered row into row_ and marks all its columns as read, so Get does not turn to
    // the statement, which Detach has reset.
    row_ = std::move(buffered_[bufferedPos_++]);
    std::fill(rowValid_.begin(), rowValid_.end(), rowSerial_);
    return true;
  }
  if (!open_) return false;
  if (pending_) {
    // The row fetched by Execute is already current, so the first Fetch hands it over without
    // stepping.
    pending_ = false;
    return true;
  }
  s_.StartRun(false);
  int rc = Step();
  if (rc == SQLITE_ROW) return true;
  // Closing precedes the throw, so a failed cursor is already unregistered and reset when the
  // caller sees the error.
  Close();
  if (rc != SQLITE_DONE) ThrowSqlite(s_, rc, p_->oracleText);
  return false;
}

const Value& StatementImpl::Get(int column) const {
  if (column < 0 || column >= static_cast<int>(row_.size()))
    throw EDBEngineError(0, "column index " + std::to_string(column) + " out of range");
  // A column is converted once per row: Step raises the serial, which makes the older marks stale.
  // The returned reference points into row_, so a later row overwrites what it refers to.
  if (rowValid_[column] != rowSerial_) {
    ColumnValueInto(stmt_, column, (*columns_)[column].type, row_[column]);
    rowValid_[column] = rowSerial_;
  }
  return row_[column];
}

void StatementImpl::Detach() {
  // Nothing is done for a cursor that is closed, already buffered or inside its own step.
  if (!open_ || detached_ || stepping_) return;
  std::vector<std::vector<Value>> rows;
  int nc = static_cast<int>(columns_->size());
  auto current = [&] {
    std::vector<Value> r(nc);
    for (int i = 0; i < nc; ++i) r[i] = ColumnValue(stmt_, i, (*columns_)[i].type);
    return r;
  };
  // A pending row has not been delivered yet, so it is buffered first. Without one, the caller is
  // still on the current row, and its columns are read into row_ before the statement moves on.
  if (pending_) rows.push_back(current());
  else
    for (int i = 0; i < nc; ++i) Get(i);  // the current row stays readable
  int rc;
  stepped_ = true;
  while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) rows.push_back(current());
  sqlite3_reset(stmt_);
  pending_ = false;
  detached_ = true;
  buffered_ = std::move(rows);
  bufferedPos_ = 0;
  s_.UnregisterCursor(this);
  open_ = false;
  // A failure while draining is thrown only after the rows read so far are buffered and the cursor
  // is unregistered.
  if (rc != SQLITE_DONE) ThrowSqlite(s_, rc, p_->oracleText);
}

Value StatementImpl::OutValue(std::string_view name) const {
  const Value* v = FindBind(name);
  return v ? *v : Value();
}

void SessionImpl::DetachCursors() {
  // Iterates over a copy because Detach unregisters each cursor from the session during the loop.
  std::vector<StatementImpl*> open(cursors_);
  for (auto* c : open) c->Detach();
}

std::unique_ptr<Statement> SessionImpl::Prepare(std::string_view sql) {
  return std::make_unique<StatementImpl>(*this, Translate(std::string(sql)));
}

}  // namespace oracle
