/*
 * Keeps a mutex-guarded table of C++ routines under normalised names and converts the values they
 * are called with. Function, Procedure and TableFunction each fill a Routine and pass it to Add,
 * which normalises its names and stores it; Find applies the same RoutineKey, so both sides agree
 * on spelling. Args then pairs a Routine's parameter list with one call's values by position, and
 * its typed getters go through ValueToNumber and ValueToText.
 */
#include "platform/oracle/Registry.h"

#include <cmath>

#include "platform/oracle/Runtime.h"
#include "platform/oracle/sql/Values.h"

namespace oracle {

// Blanks are dropped inside the name too, and the first '@' ends it: " pkg_x . inclui@link" gives
// "PKG_X.INCLUI". Only a-z are folded, so other bytes pass through unchanged.
std::string RoutineKey(std::string_view name) {
  std::string r;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '@') break;
    r += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  return r;
}

void RaiseApplicationError(int code, std::string_view text) {
  // Either sign is accepted: -20001 and 20001 both become 20001 before the range test.
  int n = code < 0 ? -code : code;
  if (n < 20000 || n > 20999) ThrowOra(-21000, "error number argument to raise_application_error of " +
                                                   std::to_string(code) + " is out of range");
  ThrowOra(n, text);
}

double ValueToNumber(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return 0;
    case Value::Kind::Integer: return static_cast<double>(v.integer);
    case Value::Kind::Number:
    case Value::Kind::Date: return v.number;
    case Value::Kind::Text: {
      // The comma reading goes first, so it wins for a text that both readings would accept.
      auto d = sql::ParseOracleNumber(v.text, ',');
      if (!d) d = sql::ParseOracleNumber(v.text, '.');  // routines take either separator
      if (!d) ThrowOra(-1722, "invalid number");
      return *d;
    }
    case Value::Kind::Blob: ThrowOra(-932, "inconsistent datatypes: expected NUMBER got BLOB");
  }
  return 0;
}

std::string ValueToText(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return "";
    case Value::Kind::Integer: return std::to_string(v.integer);
    case Value::Kind::Number: return sql::NumberToOracleText(v.number, '.');
    case Value::Kind::Text: return v.text;
    case Value::Kind::Date: {
      int y, m, d, h, mi, s;
      sql::DecodeDateTime(v.number, y, m, d, h, mi, s);
      char buf[32];
      // Day first, with the time of day dropped: 7 March 2024 15:30 gives "07/03/2024".
      std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
      return buf;
    }
    case Value::Kind::Blob: return std::string(v.bytes.begin(), v.bytes.end());
  }
  return "";
}

// ---- Args ----

Args::Args(const Routine& routine, std::vector<Value> values) : routine_(&routine), values_(std::move(values)) {
  // Guarantees a slot for every parameter, so an index from IndexOf is valid in values_ and an OUT
  // parameter the caller left out can still be set. Surplus values are kept.
  values_.resize(std::max(values_.size(), routine.params.size()));
}

size_t Args::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < routine_->params.size(); ++i)
    if (EqualNoCase(routine_->params[i].name, name)) return i;
  ThrowOra(-6550, "PLS-00306: '" + Upper(name) + "' is no parameter of '" + routine_->name + "'");
}

const Value& Args::Get(std::string_view name) const { return values_.at(IndexOf(name)); }
void Args::Set(std::string_view name, Value v) { values_.at(IndexOf(name)) = std::move(v); }
double Args::Number(size_t i) const { return ValueToNumber(values_.at(i)); }
int64_t Args::Integer(size_t i) const {
  const Value& v = values_.at(i);
  // Returned directly because a trip through double would lose digits beyond 2^53. Other kinds
  // round halves away from zero: 2.5 gives 3, -2.5 gives -3.
  if (v.kind == Value::Kind::Integer) return v.integer;
  return static_cast<int64_t>(std::llround(ValueToNumber(v)));
}
std::string Args::Text(size_t i) const { return ValueToText(values_.at(i)); }

// Only the trailing run of defaulted or OUT parameters can be left out. For (IN, defaulted, IN,
// OUT) the result is 3, since the third parameter ends the run.
size_t Routine::MinArgs() const {
  size_t n = params.size();
  while (n > 0 && (params[n - 1].hasDefault || params[n - 1].mode == ParamMode::Out)) --n;
  return n;
}

// ---- Registry ----

Routine& Registry::Function(std::string name, std::vector<Param> params, OraType result, RoutineBody body) {
  Routine r;
  r.name = std::move(name);
  r.params = std::move(params);
  r.isFunction = true;
  r.resultType = result;
  r.body = std::move(body);
  return Add(std::move(r));
}

Routine& Registry::Procedure(std::string name, std::vector<Param> params, RoutineBody body) {
  Routine r;
  r.name = std::move(name);
  r.params = std::move(params);
  r.body = std::move(body);
  return Add(std::move(r));
}

Routine& Registry::TableFunction(std::string name, std::vector<Param> params, std::vector<ColumnInfo> columns,
                                 TableBody rows) {
  Routine r;
  r.name = std::move(name);
  r.params = std::move(params);
  r.isFunction = true;
  r.isTable = true;
  r.columns = std::move(columns);
  for (auto& c : r.columns) c.name = Upper(c.name);
  r.rows = std::move(rows);
  return Add(std::move(r));
}

Routine& Registry::Add(Routine routine) {
  routine.name = RoutineKey(routine.name);
  for (auto& p : routine.params) p.name = Upper(p.name);
  std::lock_guard<std::mutex> g(mutex_);
  auto range = routines_.equal_range(routine.name);
  for (auto it = range.first; it != range.second; ++it) {
    // Overwrites the existing object instead of swapping the pointer, so references returned by
    // earlier registrations now show the new routine.
    if (it->second->params.size() == routine.params.size()) {
      *it->second = std::move(routine);
      ++generation_;
      return *it->second;
    }
  }
  auto ptr = std::make_shared<Routine>(std::move(routine));
  // The key comes from ptr->name because routine has already been moved from.
  routines_.emplace(ptr->name, ptr);
  ++generation_;
  return *ptr;
}

const Routine* Registry::Find(std::string_view name, int argCount) const {
  std::string key = RoutineKey(name);
  std::lock_guard<std::mutex> g(mutex_);
  auto range = routines_.equal_range(key);
  const Routine* best = nullptr;
  for (auto it = range.first; it != range.second; ++it) {
    const Routine& r = *it->second;
    if (argCount < 0) return &r;
    size_t n = static_cast<size_t>(argCount);
    if (n == r.params.size()) return &r;
    // An exact count returns at once above; this keeps the first registered overload whose
    // optional tail admits the count.
    if (n >= r.MinArgs() && n <= r.MaxArgs() && !best) best = &r;
  }
  return best;
}

std::vector<std::string> Registry::Names() const {
  std::lock_guard<std::mutex> g(mutex_);
  std::vector<std::string> r;
  // upper_bound jumps past all overloads of a key, so each name appears once, in sorted order.
  for (auto it = routines_.begin(); it != routines_.end(); it = routines_.upper_bound(it->first))
    r.push_back(it->first);
  return r;
}

uint64_t Registry::Generation() const {
  std::lock_guard<std::mutex> g(mutex_);
  return generation_;
}

}  // namespace oracle
