#pragma once
// The seam between the system and its database. Statements are Oracle SQL and
// anonymous PL/SQL text, exactly as the system writes them, with named binds
// (":NAME"). The embedded engine behind this seam runs them on SQLite; nothing
// above it may depend on SQLite.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace oracle {

// Oracle type of a result column or a bind.
enum class OraType { Unknown, Number, Varchar2, Char, Date, Clob, Blob };

// A value crossing the seam. Empty text is Null, as in the database.
struct Value {
  enum class Kind { Null, Integer, Number, Text, Date, Blob };
  Kind kind = Kind::Null;
  int64_t integer = 0;
  double number = 0;  // Number, or Date as TDateTime (days since 1899-12-30)
  std::string text;   // Text and Clob contents, UTF-8
  std::vector<uint8_t> bytes;

  static Value Null() { return {}; }
  static Value Int(int64_t v) { Value r; r.kind = Kind::Integer; r.integer = v; return r; }
  static Value Num(double v) { Value r; r.kind = Kind::Number; r.number = v; return r; }
  static Value Str(std::string v) {
    Value r;
    if (!v.empty()) { r.kind = Kind::Text; r.text = std::move(v); }
    return r;
  }
  static Value DateTime(double v) { Value r; r.kind = Kind::Date; r.number = v; return r; }
  static Value Bytes(std::vector<uint8_t> v) { Value r; r.kind = Kind::Blob; r.bytes = std::move(v); return r; }
  bool IsNull() const { return kind == Kind::Null; }
};

struct ColumnInfo {
  std::string name;      // upper case unless the statement quoted it
  OraType type = OraType::Unknown;
  int size = 0;          // VARCHAR2/CHAR length, NUMBER precision
  int scale = 0;         // NUMBER scale (-1 when not declared)
  std::string schema;    // origin of a plain column, empty for expressions
  std::string table;
  std::string column;
};

class Statement {
 public:
  virtual ~Statement() = default;
  // Distinct bind names in order of first appearance, as written (compare without case).
  virtual const std::vector<std::string>& BindNames() const = 0;
  // Unbound names are Null. One value serves every occurrence of its name.
  virtual void Bind(std::string_view name, Value value, OraType type = OraType::Unknown) = 0;
  // Runs DML, DDL or a block, or opens the cursor of a query.
  virtual void Execute() = 0;
  virtual bool IsQuery() const = 0;
  virtual const std::vector<ColumnInfo>& Columns() const = 0;
  // Moves to the next row of an open query; false after the last.
  virtual bool Fetch() = 0;
  virtual const Value& Get(int column) const = 0;
  virtual int64_t RowsAffected() const = 0;
  // Value a block left in a bind (":X := ..."), after Execute.
  virtual Value OutValue(std::string_view name) const = 0;
};

class Session {
 public:
  virtual ~Session() = default;
  virtual std::unique_ptr<Statement> Prepare(std::string_view sql) = 0;
  // The client's explicit transaction: statements no longer commit on their
  // own until Commit or Rollback.
  virtual void StartTransaction() = 0;
  virtual bool InTransaction() const = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual std::string User() const = 0;
  virtual int64_t Uid() const = 0;
  // Told after every commit or rollback, from the client or from a block.
  std::function<void(bool committed)> OnTransactionEnd;
};

// Bind names of a statement, found by the engine's own tokenizer (never inside
// literals or comments; "::" is not a bind).
std::vector<std::string> ParseBindNames(std::string_view sql);

}  // namespace oracle
