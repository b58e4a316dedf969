#pragma once
// The database's packages and stand-alone routines, written in C++ and
// registered under their Oracle names. They are callable from SQL (scalar
// functions, table functions), from PL/SQL blocks (procedures and functions,
// positional or "=>" arguments) and through Session::CallProcedure.
//
//   auto& r = db->Routines();
//   r.Function("ZELOR.PKG_ZELOR.GET_EMPRESA", {}, OraType::Number,
//              [](Session& s, Args&) { return s.PackageState("EMPRESA"); });
//   r.Procedure("ZELOR.PKG_ZELOR.SET_EMPRESA", {{"P_EMPRESA", OraType::Number}},
//               [](Session& s, Args& a) { s.SetPackageState("EMPRESA", a[0]); return Value(); });
//   r.Procedure("ZELOR_VEN.PKG_X.INCLUI", {{"P_A"}, {"P_ID", OraType::Number, ParamMode::Out}},
//               [](Session& s, Args& a) { a.Set("P_ID", Value::Int(7)); return Value(); });
//
// A routine may run SQL through the session it receives (s.Exec, s.Scalar,
// s.Prepare); that SQL runs inside the caller's statement and transaction.
// Errors: throw EDBEngineError, or RaiseApplicationError(-20001, "text") for
// "ORA-20001: text"; the text reaches the client unchanged.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/oracle/Engine.h"

namespace oracle {

struct Param {
  Param() = default;
  Param(std::string n, OraType t = OraType::Unknown, ParamMode m = ParamMode::In)
      : name(std::move(n)), type(t), mode(m) {}
  // An IN parameter that may be left out; its default is Null unless given.
  static Param Optional(std::string n, OraType t = OraType::Unknown, Value def = {}) {
    Param p(std::move(n), t);
    p.hasDefault = true;
    p.defaultValue = std::move(def);
    return p;
  }
  std::string name;  // upper case, as in the package ("P_CODIGO_CLIENTE")
  OraType type = OraType::Unknown;
  ParamMode mode = ParamMode::In;
  bool hasDefault = false;
  Value defaultValue;
};

struct Routine;

// The arguments of one call, one per parameter of the routine in its order
// (left-out parameters hold their default). OUT parameters start Null.
class Args {
 public:
  Args(const Routine& routine, std::vector<Value> values);
  size_t Count() const { return values_.size(); }
  Value& operator[](size_t i) { return values_.at(i); }
  const Value& operator[](size_t i) const { return values_.at(i); }
  // By parameter name, without case; an unknown name raises.
  const Value& Get(std::string_view name) const;
  void Set(std::string_view name, Value v);
  // Conversions with Oracle's rules: Null -> 0 / "" ; text -> number accepts
  // "." or "," as the decimal separator; raises ORA-01722 when it is no number.
  double Number(size_t i) const;
  int64_t Integer(size_t i) const;
  std::string Text(size_t i) const;
  bool IsNull(size_t i) const { return values_.at(i).IsNull(); }
  std::vector<Value>& Values() { return values_; }

 private:
  size_t IndexOf(std::string_view name) const;
  const Routine* routine_;
  std::vector<Value> values_;
};

// A result column of a table function.
inline ColumnInfo Column(std::string name, OraType type, int size = 0) {
  ColumnInfo c;
  c.name = std::move(name);
  c.type = type;
  c.size = size;
  return c;
}

using RoutineBody = std::function<Value(Session& session, Args& args)>;
using TableBody = std::function<std::vector<std::vector<Value>>(Session& session, Args& args)>;

struct Routine {
  std::string name;  // "SCHEMA.PACKAGE.NAME" or "SCHEMA.NAME", upper case
  std::vector<Param> params;
  bool isFunction = false;
  OraType resultType = OraType::Unknown;
  RoutineBody body;
  // Table functions (FROM TABLE(pkg.fn(...))): their columns and rows.
  bool isTable = false;
  std::vector<ColumnInfo> columns;
  TableBody rows;

  size_t MinArgs() const;
  size_t MaxArgs() const { return params.size(); }
};

class Registry {
 public:
  Routine& Function(std::string name, std::vector<Param> params, OraType result, RoutineBody body);
  Routine& Procedure(std::string name, std::vector<Param> params, RoutineBody body);
  Routine& TableFunction(std::string name, std::vector<Param> params, std::vector<ColumnInfo> columns,
                         TableBody rows);
  // Routines may share a name when their argument counts tell them apart
  // (overloads). A routine registered again under the same name and count
  // replaces the first.
  Routine& Add(Routine routine);

  // Name without case, a trailing "@LINK" ignored. argCount -1: any.
  const Routine* Find(std::string_view name, int argCount = -1) const;
  bool Exists(std::string_view name) const { return Find(name) != nullptr; }
  std::vector<std::string> Names() const;
  // Grows with every registration (connections re-register their SQL functions).
  uint64_t Generation() const;

 private:
  mutable std::mutex mutex_;
  std::multimap<std::string, std::shared_ptr<Routine>> routines_;
  uint64_t generation_ = 0;
};

// Normalised routine or object name: upper case, blanks and "@LINK" removed.
std::string RoutineKey(std::string_view name);

// RAISE_APPLICATION_ERROR: throws EDBEngineError(-code, "ORA-2nnnn: text").
// code is -20000 ... -20999 (or the positive number).
[[noreturn]] void RaiseApplicationError(int code, std::string_view text);

// Oracle-style conversions for routines.
double ValueToNumber(const Value& v);   // Null -> 0
std::string ValueToText(const Value& v);  // Null -> ""; numbers without ".0"

}  // namespace oracle
