// PL/SQL interpreter over the front end's syntax tree: anonymous blocks with
// declarations, assignments, IF, cursor FOR loops, embedded SQL (DML,
// SELECT INTO, COMMIT/ROLLBACK, LOCK TABLE), procedure calls, nested blocks
// with exception handlers, RAISE and RAISE_APPLICATION_ERROR. Expressions and
// SQL run on the session's connection as the front end translates them.
#include <cmath>
#include <exception>
#include <set>

#include "platform/oracle/Runtime.h"
#include "platform/oracle/sql/Parser.h"
#include "platform/oracle/sql/Stack.h"
#include "platform/oracle/sql/Values.h"

namespace oracle {

namespace ast = sql::ast;

namespace {

// Marker value of ora_default(): "use the parameter's default".
const char kDefaultMarker[] = "\x01ora$default";

// Thrown by RETURN and caught by RunTop. It is not an EDBEngineError, so no exception handler of a
// block, not even OTHERS, can take it; blocks and loops on the way out just drop their scopes and
// pass it on.
struct ReturnSignal {};

// One cursor loop's rows, kept in the session's spool: a table per nesting
// level and width, emptied when the loop ends (SQLite drops no table while an
// outer loop still reads another).
class CursorSpool {
 public:
  // Taking the next level first gives each open loop its own table: a three-column loop inside
  // another uses L2_3. The table may remain from an earlier loop, hence IF NOT EXISTS and the
  // DELETE.
  CursorSpool(SessionImpl& s, int width) : s_(s), db_(s.SpoolDb()), level_(++s.spoolDepth) {
    try {
      name_ = "L" + std::to_string(level_) + "_" + std::to_string(width);
      std::string cols, marks;
      // A width of 3 gives columns C0, C1, C2 and three question marks. At least one column is
      // made, since SQLite accepts no table without columns.
      for (int i = 0; i < std::max(width, 1); ++i) {
        cols += (i ? ", C" : "C") + std::to_string(i);
        marks += i ? ", ?" : "?";
      }
      Exec("CREATE TABLE IF NOT EXISTS " + name_ + " (" + cols + ")");
      Exec("DELETE FROM " + name_);
      Prepare("INSERT INTO " + name_ + " VALUES (" + marks + ")", &insert_);
    } catch (...) {
      // The destructor does not run when a constructor throws, so the level must be given back
      // here.
      --s_.spoolDepth;
      throw;
    }
  }
  ~CursorSpool() {
    // Both statements are finalized before the rows are deleted, so the reading cursor of this
    // loop is closed by then. Finalizing a null statement does nothing.
    sqlite3_finalize(insert_);
    sqlite3_finalize(read_);
    sqlite3_exec(db_, ("DELETE FROM " + name_).c_str(), nullptr, nullptr, nullptr);
    --s_.spoolDepth;
  }
  CursorSpool(const CursorSpool&) = delete;
  CursorSpool& operator=(const CursorSpool&) = delete;

  // Every row of a query, in its order, values as SQLite gave them.
  void Fill(sqlite3_stmt* from, const std::string& text) {
    // One transaction around the inserts spares a commit for each row. If one is already open, it
    // is left to whoever began it.
    const bool began = sqlite3_get_autocommit(db_) != 0;
    if (began) Exec("BEGIN");
    const int width = sqlite3_column_count(from);
    int rc;
    while ((rc = sqlite3_step(from)) == SQLITE_ROW) {
      // Values are copied without conversion, so their SQLite storage class is kept. Bind
      // positions start at 1, columns at 0.
      for (int i = 0; i < width; ++i) sqlite3_bind_value(insert_, i + 1, sqlite3_column_value(from, i));
      int irc = sqlite3_step(insert_);
      sqlite3_reset(insert_);
      if (irc != SQLITE_DONE) Fail(text);
    }
    // This error comes from the session's query and is reported as such; trouble with the spool
    // itself goes through Fail, which reads the spool connection's message.
    if (rc != SQLITE_DONE) ThrowSqlite(s_, rc, text);
    if (began) Exec("COMMIT");
  }
  sqlite3_stmt* Read() {
    // Rowids grow in the order of insertion, so this gives back the order in which the query
    // delivered its rows.
    Prepare("SELECT * FROM " + name_ + " ORDER BY rowid", &read_);
    return read_;
  }
  [[noreturn]] void Fail(const std::string& text) {
    ThrowOra(-600, "internal error: the cursor spool of " + text + ": " + sqlite3_errmsg(db_));
  }

 private:
  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(name_);
  }
  void Prepare(const std::string& sql, sqlite3_stmt** st) {
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, st, nullptr) != SQLITE_OK) Fail(name_);
  }
  SessionImpl& s_;
  sqlite3* db_;
  int level_;
  std::string name_;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
};

// Gives the positive error number of a predefined exception, the form ErrorCode() uses, or -1 for
// an unknown name. FindHandler compares with it and RAISE negates it for ThrowOra.
int ExceptionCode(const std::string& name) {
  static const std::map<std::string, int> codes = {
      {"NO_DATA_FOUND", 1403}, {"TOO_MANY_ROWS", 1422}, {"DUP_VAL_ON_INDEX", 1},  {"ZERO_DIVIDE", 1476},
      {"VALUE_ERROR", 6502},   {"INVALID_NUMBER", 1722}, {"INVALID_CURSOR", 1001}, {"CURSOR_ALREADY_OPEN", 6511},
      {"LOGIN_DENIED", 1017},  {"TIMEOUT_ON_RESOURCE", 51}};
  auto it = codes.find(name);
  return it == codes.end() ? -1 : it->second;
}

// Text for an exception raised by name; errors raised by the engine itself bring their own
// message.
std::string ExceptionText(int code) {
  switch (code) {
    case 1403: return "no data found";
    case 1422: return "exact fetch returns more than requested number of rows";
    case 1476: return "divisor is equal to zero";
    case 6502: return "PL/SQL: numeric or value error";
    case 1722: return "invalid number";
    case 1: return "unique constraint violated";
    default: return "user-defined exception";
  }
}

class Interpreter {
 public:
  // code_ must be initialized before compiled_, which refers to the map inside it; the order of
  // the members ensures this. The code taken from the session may already hold statements compiled
  // by an earlier run of the same source.
  Interpreter(SessionImpl& s, StatementImpl& st)
      : s_(s), st_(st), tr_(*s.translator()), code_(s.TakeBlock(st.SourcePtr())), compiled_(code_->compiled) {}
  // Hands the compiled statements back to the session, also when the block ended with an error, so
  // that the next run can bind them again.
  ~Interpreter() { s_.ReturnBlock(std::move(code_)); }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  void RunTop(const ast::Block& b) {
    try {
      RunBlock(b);
    } catch (const ReturnSignal&) {
    }
  }

 private:
  // Names lead to keys, and the values sit in values_ under those keys. An inner variable can thus
  // hide an outer one of the same name: X in the first two scopes is V0:X and V1:X.
  struct Scope {
    std::map<std::string, std::string> vars;     // NAME -> key
    std::map<std::string, ast::TypeSpec> types;  // key -> declared type
    std::map<std::string, std::vector<std::string>> records;  // REC -> columns
  };

  // ---- names ----

  std::optional<std::string> Resolve(const std::vector<std::string>& parts) const {
    // Cursor attributes are recognized before variables. SQL is the one cursor whose attributes
    // are known here; another cursor's attribute is left unresolved.
    if (parts.size() == 2 && (parts[1] == "%NOTFOUND" || parts[1] == "%FOUND" || parts[1] == "%ROWCOUNT" ||
                              parts[1] == "%ISOPEN")) {
      if (parts[0] == "SQL") return "SQL" + parts[1];
      return std::nullopt;
    }
    // Searches from the innermost scope outwards, so the nearest declaration wins.
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      if (parts.size() == 1) {
        auto v = it->vars.find(parts[0]);
        if (v != it->vars.end()) return v->second;
      } else if (parts.size() == 2) {
        auto r = it->records.find(parts[0]);
        if (r != it->records.end()) {
          for (auto& c : r->second)
            if (c == parts[1]) return "R" + std::to_string(it - scopes_.rbegin()) + ":" + parts[0] + "." + c;
          // Once the record is found, a missing column is an error; the search does not go on to
          // an outer record of the same name.
          throw EDBEngineError(904, OraMessage(-904, "\"" + parts[0] + "\".\"" + parts[1] + "\": invalid identifier"));
        }
      }
    }
    return std::nullopt;
  }

  sql::VariableResolver Resolver() {
    return [this](const std::vector<std::string>& parts) { return Resolve(parts); };
  }

  std::string RecordKey(const std::string& rec, const std::string& col) const {
    // keys of records are made in ForQuery with the scope's distance 0
    return "R0:" + rec + "." + col;
  }

  // Before the first SQL statement of the block, FOUND and NOTFOUND are both null, so neither is
  // true. A key with no stored value also reads as null.
  Value VarValue(const std::string& key) const {
    if (key == "SQL%ROWCOUNT") return Value::Int(rowCount_);
    if (key == "SQL%FOUND") return found_ ? Value::Int(*found_ ? 1 : 0) : Value();
    if (key == "SQL%NOTFOUND") return found_ ? Value::Int(*found_ ? 0 : 1) : Value();
    if (key == "SQL%ISOPEN") return Value::Int(0);
    auto it = values_.find(Canonical(key));
    return it == values_.end() ? Value() : it->second;
  }

  // Record keys carry the distance of their scope at resolve time; stored
  // values use the absolute scope index.
  std::string Canonical(const std::string& key) const {
    if (key.size() > 1 && key[0] == 'R' && key.find(':') != std::string::npos) {
      size_t colon = key.find(':');
      int dist = std::stoi(key.substr(1, colon - 1));
      // With three scopes open, R1:REC.C becomes A1:REC.C, since 3 - 1 - 1 is 1. Variable keys
      // already carry their absolute index and pass through unchanged.
      int abs = static_cast<int>(scopes_.size()) - 1 - dist;
      return "A" + std::to_string(abs) + key.substr(colon);
    }
    return key;
  }

  // ---- running translated SQL ----

  void BindParams(sqlite3_stmt* stmt, const sql::Translation& t) {
    // A host bind that was given no value is bound as null. Variables are read at this moment, so
    // a cached statement sees their current values.
    static const Value null;
    for (size_t i = 0; i < t.params.size(); ++i) {
      const auto& p = t.params[i];
      if (p.isVariable) {
        BindValue(stmt, static_cast<int>(i + 1), VarValue(p.name));
      } else {
        const Value* v = st_.FindBind(p.name);
        BindValue(stmt, static_cast<int>(i + 1), v ? *v : null);
      }
    }
  }

  // Statements of the block, translated and compiled at their first use and
  // kept by the session (a loop body or a later run binds them again).
  using Compiled = CompiledSql;
  using Maker = std::function<sql::Translation()>;

  // Resets the statement on leaving the scope, by exception too. A statement left in mid-step
  // would keep its read open and could not be bound again for the next use.
  struct Reset {
    sqlite3_stmt* p;
    ~Reset() { sqlite3_reset(p); }
  };

  Compiled& Compile(const void* node, const Maker& make, std::string_view text) {
    // The key is the address of the syntax tree node, so the map may be used with that very tree
    // and no other. Keys held in the translation stay right on later runs, because a node always
    // sits at the same nesting depth.
    auto it = compiled_.find(node);
    if (it == compiled_.end()) {
      Compiled c;
      c.t = make();
      // Functions and private tables are brought up to date before the compile, since SQLite looks
      // up their names while preparing.
      s_.SyncFunctions();
      s_.SyncPrivateTables();
      int rc = s_.PrepareNoting(c.t.sqlite, &c.stmt, c.needs);
      if (rc != SQLITE_OK) {
        // The statement is not yet in the map, so nothing else would free it.
        if (c.stmt) sqlite3_finalize(c.stmt);
        ThrowSqlite(s_, rc, text);
      }
      it = compiled_.emplace(node, std::move(c)).first;
    }
    // Done at each use, for cached statements as well as new ones.
    s_.CheckNeeds(it->second.needs, it->second.needsChecked);
    BindParams(it->second.stmt, it->second.t);
    // The reference stays valid while a loop body adds further statements: an unordered_map does
    // not move its elements when it grows.
    return it->second;
  }

  // Rows of a query (all of them, or up to limit).
  std::vector<std::vector<Value>> Rows(const void* node, const Maker& make, std::string_view text,
                                       size_t limit = SIZE_MAX) {
    Compiled& c = Compile(node, make, text);
    Reset reset{c.stmt};
    std::vector<std::vector<Value>> rows;
    int nc = sqlite3_column_count(c.stmt);
    int rc = SQLITE_DONE;
    // The limit is tested before the step, so a limit of 2 never asks SQLite for a third row.
    // Stopping that way leaves rc at SQLITE_ROW, which is why the error check below applies just
    // to shorter results.
    while (rows.size() < limit && (rc = sqlite3_step(c.stmt)) == SQLITE_ROW) {
      std::vector<Value> r(nc);
      for (int i = 0; i < nc; ++i)
        r[i] = ColumnValue(c.stmt, i, i < static_cast<int>(c.t.columns.size()) ? c.t.columns[i].type : OraType::Unknown);
      rows.push_back(std::move(r));
    }
    if (rows.size() < limit && rc != SQLITE_DONE) ThrowSqlite(s_, rc, text);
    return rows;
  }

  // Runs one embedded INSERT, UPDATE or DELETE and returns the number of rows changed, which Sql
  // turns into SQL%ROWCOUNT and SQL%FOUND.
  int64_t RunDml(const ast::Statement& stmt) {
    s_.EnsureWrite();
    Compiled& c = Compile(&stmt, [&] { return tr_.TranslateEmbedded(stmt, Resolver()); }, stmt.text);
    Reset reset{c.stmt};
    // Set before stepping, so that these fields already describe this statement if it fails.
    s_.lastDml = stmt.kind == ast::StmtKind::Insert ? 'I' : stmt.kind == ast::StmtKind::Update ? 'U' : 'D';
    s_.lastTable = c.t.targetTable;
    SessionImpl::WriteScope writing(s_);
    int rc;
    // Stepped to the end so that the change is complete; rows it may return are ignored.
    while ((rc = sqlite3_step(c.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) ThrowSqlite(s_, rc, stmt.text);
    return sqlite3_changes64(s_.Handle());
  }

  // Literals, binds and variables are answered directly, without SQL. Whatever else appears,
  // including a name that is no variable, is translated and run as a one-row query; an empty
  // result counts as null.
  Value Eval(const ast::Expr& e) {
    switch (e.kind) {
      case ast::ExprKind::Null: return {};
      case ast::ExprKind::String: return Value::Str(e.text);
      case ast::ExprKind::Bind: {
        const Value* v = st_.FindBind(e.text);
        return v ? *v : Value();
      }
      case ast::ExprKind::Name: {
        std::vector<std::string> parts;
        for (auto& p : e.name.parts) parts.push_back(p.text);
        if (auto k = Resolve(parts)) return VarValue(*k);
        break;
      }
      case ast::ExprKind::CursorAttribute: {
        std::vector<std::string> parts;
        for (auto& p : e.name.parts) parts.push_back(p.text);
        parts.push_back(e.op);
        if (auto k = Resolve(parts)) return VarValue(*k);
        break;
      }
      default: break;
    }
    auto rows = Rows(&e, [&] { return tr_.TranslateExpression(e, Resolver()); }, "expression", 1);
    if (rows.empty() || rows[0].empty()) return {};
    return rows[0][0];
  }

  // Null counts as false, so IF with a null condition goes on to the next branch or to ELSE. Text
  // is true when it reads TRUE, in whatever case, or 1.
  bool Condition(const ast::Expr& e) {
    Value v = Eval(e);
    switch (v.kind) {
      case Value::Kind::Integer: return v.integer != 0;
      case Value::Kind::Number: return v.number != 0;
      case Value::Kind::Text: return EqualNoCase(v.text, "TRUE") || v.text == "1";
      default: return false;
    }
  }

  // Brings a value to the declared type of its variable, as Assign and the declarations of
  // RunBlock need. Null fits every type and comes back unchanged.
  Value Convert(Value v, const ast::TypeSpec& type) {
    if (v.IsNull()) return v;
    switch (type.name) {
      case ast::TypeName::Number:
      case ast::TypeName::Integer:
      case ast::TypeName::Float:
        if (v.kind == Value::Kind::Text) {
          // Text is read with the session's decimal separator, so the same string may be a number
          // in one session and an error in another.
          auto d = sql::ParseOracleNumber(v.text, s_.Nls().decimalSeparator);
          if (!d) ThrowOra(-6502, "PL/SQL: numeric or value error: character to number conversion error");
          v = Value::Num(*d);
        }
        // Halves are rounded away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (type.name == ast::TypeName::Integer && v.kind == Value::Kind::Number)
          v = Value::Int(static_cast<int64_t>(std::llround(v.number)));
        if (type.name == ast::TypeName::Number && v.kind == Value::Kind::Number) {
          // NUMBER(p,s) as a column of that type keeps it
          if (type.size > 0 || type.scale >= 0) {
            // Rounding comes before the precision check. For NUMBER(5,2), 123.456 is stored as
            // 123.46, while 1234.5 needs six digits at that scale and raises 6502. NUMBER(5) has
            // no scale and rounds to whole numbers.
            int scale = type.scale < 0 ? 0 : type.scale;
            v.number = sql::RoundToScale(v.number, scale);
            if (type.size > 0 && !sql::FitsPrecision(v.number, type.size, scale))
              ThrowOra(-6502, "PL/SQL: numeric or value error: number precision too large");
          } else {
            v.number = sql::DecimalClean(v.number);
          }
        }
        return v;
      case ast::TypeName::Varchar2:
      case ast::TypeName::Char:
      case ast::TypeName::Clob:
        if (v.kind == Value::Kind::Integer || v.kind == Value::Kind::Number) v = Value::Str(ValueToText(v));
        // The byte length is a cheap first test, since a text never has more characters than
        // bytes. The exact count follows when the bytes exceed the size.
        if (type.size > 0 && v.kind == Value::Kind::Text && v.text.size() > static_cast<size_t>(type.size) &&
            type.name != ast::TypeName::Clob) {
          // count characters, not bytes
          size_t chars = 0;
          // Counts the bytes that do not continue a UTF-8 sequence. A four-letter word with two
          // accented letters takes six bytes but still fits VARCHAR2(4).
          for (unsigned char c : v.text) chars += (c & 0xC0) != 0x80;
          if (chars > static_cast<size_t>(type.size))
            ThrowOra(-6502, "PL/SQL: numeric or value error: character string buffer too small");
        }
        return v;
      case ast::TypeName::Date:
      case ast::TypeName::Timestamp:
        // Text that does not parse as a date is returned as it came, without an error here.
        if (v.kind == Value::Kind::Text) {
          if (auto d = sql::DateTextToDateTime(v.text)) return Value::DateTime(*d);
        }
        return v;
      default: return v;
    }
  }

  void Assign(const ast::Expr& target, Value v) {
    if (target.kind == ast::ExprKind::Bind) {
      // Host binds have no declared type in the block, so the value is stored unconverted.
      st_.BindSlot(target.text) = std::move(v);
      return;
    }
    if (target.kind == ast::ExprKind::Name) {
      std::vector<std::string> parts;
      for (auto& p : target.name.parts) parts.push_back(p.text);
      if (auto k = Resolve(parts)) {
        if (k->rfind("SQL%", 0) == 0) ThrowOra(-6550, "PLS-00363: expression cannot be used as an assignment target");
        std::string key = Canonical(*k);
        // The key already names one variable in one scope, so at most one entry matches. Fields of
        // loop records have no declared type and take the value as it is.
        for (auto& sc : scopes_) {
          auto t = sc.types.find(key);
          if (t != sc.types.end()) {
            v = Convert(std::move(v), t->second);
            break;
          }
        }
        values_[key] = std::move(v);
        return;
      }
      ThrowOra(-6550, "PLS-00201: identifier '" + target.name.Joined() + "' must be declared");
    }
    ThrowOra(-6550, "PLS-00363: expression cannot be used as an assignment target");
  }

  // ---- statements ----

  void RunBlock(const ast::Block& b) {
    // Nested blocks recurse on the machine stack. The check turns excessive depth into an ordinary
    // error before the stack runs out.
    if (sql::StackLeft() < sql::kStackReserve)
      throw EDBEngineError(900, "unsupported Oracle construct blocks nested deeper than the engine allows in: " +
                                    sql::QuoteStatement(st_.Source().oracleText));
    scopes_.emplace_back();
    size_t depth = scopes_.size();
    try {
      int index = static_cast<int>(scopes_.size()) - 1;
      for (const auto& d : b.declarations) {
        // The index keeps keys apart among open scopes: TOTAL in the outermost block is V0:TOTAL.
        std::string key = "V" + std::to_string(index) + ":" + d.name;
        Value v = d.init ? Convert(Eval(*d.init), d.type) : Value();
        // The name is entered after its initial value has been evaluated, so an initializer sees
        // earlier declarations, and its own name still means an outer variable.
        scopes_.back().vars[d.name] = key;
        scopes_.back().types[key] = d.type;
        values_[key] = std::move(v);
      }
      RunList(b.body);
    } catch (const ReturnSignal&) {
      PopTo(depth - 1);
      throw;
    } catch (const EDBEngineError& e) {
      PopScopeValues(depth);
      // handlers run in the block's scope (its variables stay visible)
      const ast::Handler* h = FindHandler(b, e);
      // With no matching handler the scope goes and the same exception continues to the enclosing
      // block.
      if (!h) {
        PopTo(depth - 1);
        throw;
      }
      // Remembered for a RAISE without a name. The vector works as a stack: when a handler's own
      // nested block finishes handling another error, the outer exception is on top again.
      handling_.push_back(std::current_exception());
      try {
        // An error raised here leaves for the enclosing block; the handlers of this block are not
        // tried a second time.
        RunList(h->body);
      } catch (...) {
        handling_.pop_back();
        PopTo(depth - 1);
        throw;
      }
      handling_.pop_back();
    }
    PopTo(depth - 1);
  }

  void PopScopeValues(size_t depth) {
    // drop record scopes of loops left by the exception
    while (scopes_.size() > depth) scopes_.pop_back();
  }

  // Closes scopes down to n and erases their values. The next scope opened at the same level gets
  // the same index, so values left behind would show up under its keys.
  void PopTo(size_t n) {
    while (scopes_.size() > n) {
      int index = static_cast<int>(scopes_.size()) - 1;
      // The colon belongs to the prefix: without it, closing scope 1 would also erase the values
      // of scope 10.
      std::string prefixV = "V" + std::to_string(index) + ":", prefixA = "A" + std::to_string(index) + ":";
      for (auto it = values_.begin(); it != values_.end();) {
        if (it->first.rfind(prefixV, 0) == 0 || it->first.rfind(prefixA, 0) == 0) it = values_.erase(it);
        else ++it;
      }
      scopes_.pop_back();
    }
  }

  // Handlers are tried in the order written and the first match wins. OTHERS matches at once, so
  // handlers listed after it are not reached.
  static const ast::Handler* FindHandler(const ast::Block& b, const EDBEngineError& e) {
    for (const auto& h : b.handlers)
      for (const auto& name : h.exceptions) {
        if (name == "OTHERS") return &h;
        if (ExceptionCode(name) == e.ErrorCode()) return &h;
      }
    return nullptr;
  }

  void RunList(const std::vector<ast::PlStmtPtr>& list) {
    for (const auto& p : list) {
      s_.CheckInterrupt();  // an endless loop stops at the host's cancel or the time limit
      Run(*p);
    }
  }

  void Run(const ast::PlStmt& p) {
    switch (p.kind) {
      case ast::PlKind::Null: return;
      case ast::PlKind::Assign: Assign(*p.target, Eval(*p.value)); return;
      case ast::PlKind::Call: Call(*p.call); return;
      case ast::PlKind::If:
        // Conditions are evaluated in turn, and those after the first true one not at all.
        for (const auto& br : p.branches)
          if (Condition(*br.condition)) {
            RunList(br.body);
            return;
          }
        RunList(p.elseBody);
        return;
      case ast::PlKind::ForQuery: ForQuery(p); return;
      case ast::PlKind::Sql: Sql(*p.sql); return;
      case ast::PlKind::Raise: {
        if (p.exception.empty()) {
          if (handling_.empty()) ThrowOra(-6550, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
          // Throws the innermost exception being handled again, with its code and text intact.
          std::rethrow_exception(handling_.back());
        }
        int code = ExceptionCode(p.exception);
        if (code < 0)
          ThrowOra(-900, "unsupported Oracle construct user-defined exception " + p.exception + " in: " +
                             sql::QuoteStatement(st_.Source().oracleText));
        ThrowOra(-code, ExceptionText(code));
      }
      case ast::PlKind::RaiseApplicationError: {
        Value code = Eval(*p.code);
        Value msg = Eval(*p.message);
        RaiseApplicationError(static_cast<int>(ValueToNumber(code)), ValueToText(msg));
      }
      case ast::PlKind::Block: RunBlock(*p.block); return;
      case ast::PlKind::Return: throw ReturnSignal{};
    }
  }

  // ---- cursor FOR loops ----

  std::string FullTable(const ast::Name& n) const {
    // Gives the same spelling as the catalog keys, so that a bare T and A.T compare equal for user
    // A. QueryTables and LeavesAlone depend on this.
    return n.parts.size() == 1 ? s_.User() + "." + n.parts[0].text : n.parts[0].text + "." + n.parts[1].text;
  }

  // Tables a query reads (false when it reads a view or a table function,
  // whose tables are unknown).
  bool QueryTables(const ast::Query& q, std::set<std::string>& out) const {
    for (const auto& b : q.blocks) {
      // A false result from a nested query is passed up at once; out may then be incomplete and
      // must not be used.
      if (b.nested && !QueryTables(*b.nested, out)) return false;
      for (const auto& f : b.from) {
        if (f.kind == ast::FromKind::TableFunction) return false;
        if (f.kind == ast::FromKind::Subquery) {
          if (!QueryTables(*f.query, out)) return false;
          continue;
        }
        std::string full = FullTable(f.table);
        if (auto t = s_.Db().Catalog().Find(full); t && t->isView) return false;
        out.insert(full);
        if (f.on && !ExprTables(*f.on, out)) return false;
      }
      for (const auto& it : b.items)
        if (!ExprTables(*it.expr, out)) return false;
      if (b.where && !ExprTables(*b.where, out)) return false;
      if (b.having && !ExprTables(*b.having, out)) return false;
    }
    return true;
  }

  // The other half of the recursion: finds subqueries inside operands, arguments and CASE branches
  // and gives them to QueryTables.
  bool ExprTables(const ast::Expr& e, std::set<std::string>& out) const {
    if (e.query && !QueryTables(*e.query, out)) return false;
    for (const auto& k : e.kids)
      if (!ExprTables(*k, out)) return false;
    for (const auto& a : e.args)
      if (!ExprTables(*a.value, out)) return false;
    for (const auto& w : e.whens)
      if (!ExprTables(*w.when, out) || !ExprTables(*w.then, out)) return false;
    return !e.elseExpr || ExprTables(*e.elseExpr, out);
  }

  // Whether a loop body leaves the tables alone: it writes none of them, calls
  // no routine (whose writes are unknown) and rolls nothing back.
  bool LeavesAlone(const std::vector<ast::PlStmtPtr>& body, const std::set<std::string>& tables) const {
    // Walks nested statements too, including the handlers of inner blocks. For an inner cursor
    // loop the body is what counts, as its query merely reads.
    for (const auto& p : body) {
      switch (p->kind) {
        case ast::PlKind::Call: return false;
        case ast::PlKind::If:
          for (const auto& br : p->branches)
            if (!LeavesAlone(br.body, tables)) return false;
          if (!LeavesAlone(p->elseBody, tables)) return false;
          break;
        case ast::PlKind::ForQuery:
          if (!LeavesAlone(p->body, tables)) return false;
          break;
        case ast::PlKind::Block:
          if (!LeavesAlone(p->block->body, tables)) return false;
          for (const auto& h : p->block->handlers)
            if (!LeavesAlone(h.body, tables)) return false;
          break;
        case ast::PlKind::Sql: {
          const ast::Statement& st = *p->sql;
          if (st.kind == ast::StmtKind::Rollback) return false;
          const ast::Name* target = st.kind == ast::StmtKind::Insert   ? &static_cast<const ast::InsertStmt&>(st).table
                                    : st.kind == ast::StmtKind::Update ? &static_cast<const ast::UpdateStmt&>(st).table
                                    : st.kind == ast::StmtKind::Delete ? &static_cast<const ast::DeleteStmt&>(st).table
                                                                       : nullptr;
          // The target goes through the same naming as the query's tables, otherwise an
          // unqualified name would be missed.
          if (target && tables.count(FullTable(*target))) return false;
          break;
        }
        default: break;
      }
    }
    return true;
  }

  // Chooses how to run a cursor loop. If the query's tables are known and the body is found to
  // leave them alone, rows are streamed while the body runs; otherwise they are first copied to
  // the spool and read back from there.
  void ForQuery(const ast::PlStmt& p) {
    std::set<std::string> tables;
    if (QueryTables(*p.query, tables) && LeavesAlone(p.body, tables)) return StreamQuery(p);
    // The body may change what the query reads: the cursor reads its rows as
    // of its opening, as Oracle's does, into the session's spool, so memory
    // stays flat whatever their number.
    const std::string text = "FOR " + p.record + " IN (...)";
    Compiled& c = Compile(&p, [&] { return tr_.TranslateEmbeddedQuery(*p.query, Resolver()); }, text);
    const int width = sqlite3_column_count(c.stmt);
    CursorSpool spool(s_, width);
    {
      // The inner block resets the query as soon as its rows are copied, so it is no longer open
      // on the tables when the body starts to change them.
      Reset reset{c.stmt};
      spool.Fill(c.stmt, text);
    }
    std::vector<std::string> cols;
    for (auto& col : c.t.columns) cols.push_back(Upper(col.name));
    // The record's scope is opened after Compile, because the query cannot refer to its own record
    // and its key distances are counted from the scope around the loop.
    scopes_.emplace_back();
    scopes_.back().records[p.record] = cols;
    int index = static_cast<int>(scopes_.size()) - 1;
    std::vector<std::string> keys;
    // Keys are built once, not for each row; column ID of record R at index 1 is A1:R.ID. If two
    // columns share a name, the later one overwrites the earlier.
    for (const auto& col : cols) keys.push_back("A" + std::to_string(index) + ":" + p.record + "." + col);
    std::vector<OraType> types;
    for (int i = 0; i < width; ++i)
      types.push_back(i < static_cast<int>(c.t.columns.size()) ? c.t.columns[i].type : OraType::Unknown);
    size_t depth = scopes_.size();
    try {
      sqlite3_stmt* rows = spool.Read();
      int rc;
      while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        // Checked for each row as well, since RunList checks per statement and would never do so
        // for an empty body.
        s_.CheckInterrupt();
        for (size_t i = 0; i < keys.size() && i < static_cast<size_t>(width); ++i)
          values_[keys[i]] = ColumnValue(rows, static_cast<int>(i), types[i]);
        RunList(p.body);
      }
      if (rc != SQLITE_DONE) spool.Fail(text);
    } catch (...) {
      // Leaves the scope stack as it was before the loop, whether an error or a RETURN ends it.
      PopTo(depth - 1);
      throw;
    }
    PopTo(depth - 1);
  }

  // A loop whose body cannot change what its query reads steps the rows as
  // it runs the body: memory stays flat whatever the row count.
  void StreamQuery(const ast::PlStmt& p) {
    const std::string text = "FOR " + p.record + " IN (...)";
    Compiled& c = Compile(&p, [&] { return tr_.TranslateEmbeddedQuery(*p.query, Resolver()); }, text);
    // Lasts for the whole loop, unlike in ForQuery, because the body runs between the steps of
    // this statement. However the loop ends, the read is closed.
    Reset reset{c.stmt};
    std::vector<std::string> keys;
    scopes_.emplace_back();
    std::vector<std::string> cols;
    for (auto& col : c.t.columns) cols.push_back(Upper(col.name));
    scopes_.back().records[p.record] = cols;
    int index = static_cast<int>(scopes_.size()) - 1;
    for (const auto& col : cols) keys.push_back("A" + std::to_string(index) + ":" + p.record + "." + col);
    size_t depth = scopes_.size();
    try {
      int rc;
      while ((rc = sqlite3_step(c.stmt)) == SQLITE_ROW) {
        for (size_t i = 0; i < keys.size(); ++i)
          values_[keys[i]] = ColumnValue(c.stmt, static_cast<int>(i), c.t.columns[i].type);
        RunList(p.body);
      }
      if (rc != SQLITE_DONE) ThrowSqlite(s_, rc, text);
    } catch (...) {
      PopTo(depth - 1);
      throw;
    }
    PopTo(depth - 1);
  }

  void Sql(const ast::Statement& stmt) {
    // Each embedded statement is announced to the clock as a statement of its own.
    s_.BeginStatementClock();
    switch (stmt.kind) {
      case ast::StmtKind::Commit: s_.CommitWork(true); return;
      case ast::StmtKind::Rollback: s_.RollbackWork(true); return;
      case ast::StmtKind::LockTable: {
        const auto& l = static_cast<const ast::LockTableStmt&>(stmt);
        for (auto& n : l.tables) {
          std::string full = n.parts.size() == 1 ? s_.User() + "." + n.parts[0].text
                                                 : n.parts[0].text + "." + n.parts[1].text;
          if (!s_.Db().Catalog().Find(full)) ThrowOra(-942, "table or view does not exist");
        }
        s_.LockTable();
        return;
      }
      case ast::StmtKind::Insert:
      case ast::StmtKind::Update:
      case ast::StmtKind::Delete: {
        rowCount_ = RunDml(stmt);
        found_ = rowCount_ > 0;
        // The count is also left on the session, which outlives this interpreter.
        s_.sqlRowCount = rowCount_;
        return;
      }
      case ast::StmtKind::Select: {
        const auto& sel = static_cast<const ast::SelectStmt&>(stmt);
        // Two rows are enough to tell the three outcomes apart: none is 1403, one is assigned, two
        // is 1422. A large result is not read further.
        auto rows = Rows(&stmt, [&] { return tr_.TranslateEmbedded(stmt, Resolver()); }, stmt.text, 2);
        if (rows.empty()) {
          // Set before the error is raised, so that a handler for NO_DATA_FOUND sees SQL%NOTFOUND
          // as true and a row count of 0.
          found_ = false;
          rowCount_ = 0;
          ThrowOra(-1403, "no data found");
        }
        if (rows.size() > 1) ThrowOra(-1422, "exact fetch returns more than requested number of rows");
        found_ = true;
        rowCount_ = 1;
        const auto& into = sel.query->blocks.at(0).into;
        for (size_t i = 0; i < into.size() && i < rows[0].size(); ++i) {
          // Each INTO name is wrapped as an expression so that Assign can resolve it and convert
          // the value to the variable's type.
          ast::Expr target;
          target.kind = ast::ExprKind::Name;
          target.name = into[i];
          Assign(target, rows[0][i]);
        }
        return;
      }
      default:
        ThrowOra(-900, "unsupported Oracle construct " + std::string("statement inside a block") + " in: " +
                           sql::QuoteStatement(stmt.text.empty() ? st_.Source().oracleText : stmt.text));
    }
  }

  void Call(const ast::Expr& call) {
    std::string name = call.name.Joined();
    // A call written without parentheses arrives as a plain name and counts as having no
    // arguments.
    int argc = call.kind == ast::ExprKind::Call ? static_cast<int>(call.args.size()) : 0;
    const Routine* r = FindRoutine(call.name, argc);
    // A routine the user may not execute gives the same error as one that does not exist.
    if (!r || !s_.MayExecute(r->name)) ThrowOra(-6550, "PLS-00201: identifier '" + name + "' must be declared");
    if (r->isTable) ThrowOra(-6550, "PLS-00221: '" + r->name + "' is not a procedure or is undefined");
    sql::CatalogRoutine cr;
    cr.name = r->name;
    for (auto& prm : r->params) cr.params.push_back({prm.name, prm.type, prm.mode, prm.hasDefault});
    std::vector<const ast::Expr*> arranged;
    if (call.kind == ast::ExprKind::Call) arranged = sql::ArrangeArguments(cr, call.args);
    // After this there is one entry for each parameter, null where the call gave no argument.
    arranged.resize(r->params.size(), nullptr);
    std::vector<Value> values(r->params.size());
    for (size_t i = 0; i < r->params.size(); ++i) {
      const Param& prm = r->params[i];
      if (!arranged[i]) {
        // An omitted argument needs a default, except for an OUT parameter, which takes nothing
        // in.
        if (!prm.hasDefault && prm.mode != ParamMode::Out)
          ThrowOra(-6550, "PLS-00306: wrong number or types of arguments in call to '" + r->name + "'");
        values[i] = prm.defaultValue;
      } else if (prm.mode != ParamMode::Out) {
        values[i] = Eval(*arranged[i]);
      }
    }
    Args args(*r, std::move(values));
    s_.BeginStatementClock();
    try {
      SessionImpl::DefinerScope owner(s_);
      if (r->body) r->body(s_, args);
    } catch (const EDBEngineError&) {
      throw;
    } catch (const std::exception& e) {
      // any failure of a routine is an error handlers can catch; its text unchanged
      throw EDBEngineError(0, e.what());
    }
    // Results are copied back after the routine has succeeded; if it throws, the caller's
    // variables keep their values. An argument that is neither a bind nor a name fails in Assign.
    for (size_t i = 0; i < r->params.size(); ++i)
      if (r->params[i].mode != ParamMode::In && arranged[i]) Assign(*arranged[i], args[i]);
  }

  // Candidates go from the most to the least specific: for user A, a call of P tries A.P, ZELOR.P
  // and P. The whole list is first tried with the actual argument count, so a fitting routine
  // further down wins over a nearer one with other parameters.
  const Routine* FindRoutine(const ast::Name& n, int argc) const {
    auto& reg = s_.Db().Routines();
    std::vector<std::string> candidates;
    const auto& p = n.parts;
    if (p.size() == 1) {
      candidates = {s_.User() + "." + p[0].text, "ZELOR." + p[0].text, p[0].text};
    } else if (p.size() == 2) {
      candidates = {p[0].text + "." + p[1].text, s_.User() + "." + p[0].text + "." + p[1].text};
    } else {
      candidates = {n.Joined()};
    }
    for (auto& c : candidates)
      if (auto* r = reg.Find(c, argc)) return r;
    for (auto& c : candidates)
      if (auto* r = reg.Find(c, -1)) return r;
    return nullptr;
  }

  SessionImpl& s_;
  StatementImpl& st_;
  sql::Translator& tr_;
  std::vector<Scope> scopes_;
  // Holds values under absolute keys: V plus index for variables, A plus index for the fields of
  // loop records.
  std::map<std::string, Value> values_;
  std::vector<std::exception_ptr> handling_;
  std::unique_ptr<BlockCode> code_;
  std::unordered_map<const void*, Compiled>& compiled_;
  int64_t rowCount_ = 0;
  std::optional<bool> found_;
};

}  // namespace

// Each run gets a new interpreter and so starts with empty scopes; what survives between runs is
// the compiled code kept by the session.
void RunBlock(SessionImpl& s, StatementImpl& st, const ast::BlockStmt& block) {
  Interpreter in(s, st);
  in.RunTop(*block.block);
}

// ---- table functions: eponymous virtual tables "SCHEMA.PKG.FN"(args) ----

namespace {

// Client data of one registered module. SQLite owns it and deletes it through the callback given
// at registration; the session must outlive the connection.
struct TfModule {
  SessionImpl* session;
  std::string name;
};

// base has to stay the first member, because SQLite hands back a pointer to it and the callbacks
// cast that to TfTable. The two counts tell result columns from argument columns, which follow
// them.
struct TfTable {
  sqlite3_vtab base{};
  TfModule* module = nullptr;
  int columns = 0;
  int params = 0;
};

// Holds the complete result of one call; pos is the current row. Here too base must come first for
// the casts.
struct TfCursor {
  sqlite3_vtab_cursor base{};
  std::vector<std::vector<Value>> rows;
  size_t pos = 0;
};

int TfConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
  auto* m = static_cast<TfModule*>(aux);
  const Routine* r = m->session->Db().Routines().Find(m->name);
  if (!r) return SQLITE_ERROR;
  // Arguments are declared as hidden columns after the result columns. Two columns ID and NAME
  // with one parameter give x(ID, NAME, arg$0 HIDDEN), and SQLite matches call arguments to the
  // hidden ones in order.
  std::string ddl = "CREATE TABLE x(";
  for (size_t i = 0; i < r->columns.size(); ++i) ddl += (i ? ", " : "") + QuoteIdent(r->columns[i].name);
  for (size_t i = 0; i < r->params.size(); ++i)
    ddl += (r->columns.empty() && i == 0 ? "" : ", ") + QuoteIdent("arg$" + std::to_string(i)) + " HIDDEN";
  ddl += ")";
  int rc = sqlite3_declare_vtab(db, ddl.c_str());
  if (rc != SQLITE_OK) return rc;
  auto* t = new TfTable();
  t->module = m;
  t->columns = static_cast<int>(r->columns.size());
  t->params = static_cast<int>(r->params.size());
  *out = &t->base;
  return SQLITE_OK;
}

int TfDisconnect(sqlite3_vtab* v) {
  delete reinterpret_cast<TfTable*>(v);
  return SQLITE_OK;
}

int TfBestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
  auto* t = reinterpret_cast<TfTable*>(v);
  // every argument column given by "=" becomes an xFilter argument, in order
  int mask = 0;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn < t->columns || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    // The argument's value is not available in this plan, for instance because it comes from a
    // table joined later. Refusing the plan makes SQLite try another order.
    if (!c.usable) return SQLITE_CONSTRAINT;
    // With two result columns, constraints on columns 2 and 3 are arguments 0 and 1. They get
    // argvIndex 1 and 2, and the mask becomes 3.
    int arg = c.iColumn - t->columns;
    info->aConstraintUsage[i].argvIndex = arg + 1;
    // SQLite must not check the equality again: TfColumn gives null for the argument columns, so
    // each row would be rejected.
    info->aConstraintUsage[i].omit = 1;
    mask |= 1 << arg;
  }
  info->idxNum = mask;
  info->estimatedCost = 10;
  return SQLITE_OK;
}

int TfOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = &(new TfCursor())->base;
  return SQLITE_OK;
}

int TfClose(sqlite3_vtab_cursor* c) {
  delete reinterpret_cast<TfCursor*>(c);
  return SQLITE_OK;
}

// Runs the routine once and stores its rows; the remaining callbacks just walk through them. A
// further call on the same cursor, as in a join, runs it again with new arguments.
int TfFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<TfCursor*>(cur);
  auto* t = reinterpret_cast<TfTable*>(cur->pVtab);
  SessionImpl& s = *t->module->session;
  const Routine* r = s.Db().Routines().Find(t->module->name);
  std::vector<Value> values(r->params.size());
  int a = 0;
  for (int i = 0; i < t->params; ++i) {
    // argv holds just the arguments that were given, while the mask says which parameters they
    // belong to; a advances only when one is taken.
    if ((idxNum & (1 << i)) && a < argc) {
      Value v = SqliteToValue(argv[a++]);
      // The marker from ora_default() lets a call skip a parameter in the middle of the list.
      if (v.kind == Value::Kind::Text && v.text == kDefaultMarker) v = r->params[i].defaultValue;
      values[i] = std::move(v);
    } else {
      values[i] = r->params[i].defaultValue;
    }
  }
  Args args(*r, std::move(values));
  // While depth is above 0, SQL inside the routine keeps the time of the statement that called it.
  // Both paths below lower it again.
  ++s.depth;
  try {
    SessionImpl::DefinerScope owner(s);
    c->rows = r->rows ? r->rows(s, args) : std::vector<std::vector<Value>>{};
    --s.depth;
  } catch (const EDBEngineError& e) {
    --s.depth;
    // SQLite passes on just a result code and a text, so the error with its Oracle code is kept on
    // the session.
    s.pendingError = std::make_unique<EDBEngineError>(e.ErrorCode(), e.Message());
    // SQLite frees zErrMsg itself, so it must come from sqlite3_mprintf, and an earlier message is
    // released first.
    sqlite3_free(cur->pVtab->zErrMsg);
    cur->pVtab->zErrMsg = sqlite3_mprintf("%s", e.Message().c_str());
    return SQLITE_ERROR;
  }
  c->pos = 0;
  return SQLITE_OK;
}

int TfNext(sqlite3_vtab_cursor* cur) {
  ++reinterpret_cast<TfCursor*>(cur)->pos;
  return SQLITE_OK;
}

int TfEof(sqlite3_vtab_cursor* cur) {
  auto* c = reinterpret_cast<TfCursor*>(cur);
  return c->pos >= c->rows.size();
}

int TfColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int i) {
  auto* c = reinterpret_cast<TfCursor*>(cur);
  const auto& row = c->rows[c->pos];
  // Columns beyond the end of the row, which include the hidden arguments, read as null.
  if (i < static_cast<int>(row.size())) ResultValue(ctx, row[i]);
  else sqlite3_result_null(ctx);
  return SQLITE_OK;
}

int TfRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* id) {
  *id = static_cast<sqlite3_int64>(reinterpret_cast<TfCursor*>(cur)->pos);
  return SQLITE_OK;
}

// With no xCreate the tables are eponymous only: they are used by name without CREATE VIRTUAL
// TABLE. With no xUpdate they are read-only.
sqlite3_module kTfModule = {
    0,      nullptr, TfConnect, TfBestIndex, TfDisconnect, nullptr, TfOpen,  TfClose, TfFilter, TfNext,
    TfEof,  TfColumn, TfRowid,  nullptr,     nullptr,      nullptr, nullptr, nullptr, nullptr,  nullptr,
    nullptr, nullptr, nullptr,  nullptr};

void DefaultFn(sqlite3_context* ctx, int, sqlite3_value**) {
  // SQLITE_STATIC spares a copy, as the marker lives as long as the program.
  sqlite3_result_text(ctx, kDefaultMarker, -1, SQLITE_STATIC);
}

}  // namespace

// Compares the content, not the address, since the marker may have passed through SQLite as an
// ordinary text.
bool IsDefaultMarker(const Value& v) { return v.kind == Value::Kind::Text && v.text == kDefaultMarker; }

void RegisterTableFunctions(SessionImpl& s, sqlite3* db) {
  sqlite3_create_function_v2(db, "ora_default", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, DefaultFn, nullptr,
                             nullptr, nullptr);
  for (const std::string& name : s.Db().Routines().Names()) {
    const Routine* r = s.Db().Routines().Find(name);
    // Procedures and scalar functions are passed over; a module is made for table functions alone.
    if (!r || !r->isTable) continue;
    auto* m = new TfModule{&s, name};
    // SQLite calls the deleter when the module is replaced or the connection closes, and also when
    // the registration itself fails, so m must not be deleted here.
    sqlite3_create_module_v2(db, name.c_str(), &kTfModule, m, [](void* p) { delete static_cast<TfModule*>(p); });
  }
}

}  // namespace oracle
