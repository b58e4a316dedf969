#pragma once
// The seam between the system and its database. Statements are Oracle SQL and
// anonymous PL/SQL text, exactly as the system writes them, with named binds
// (":NAME"). The embedded engine behind this seam runs them on SQLite; nothing
// above it may depend on SQLite.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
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

// Direction of a routine parameter or of a stored-procedure argument.
enum class ParamMode { In, Out, InOut };

// One argument of Session::CallProcedure, by the routine's parameter name.
struct ProcArgument {
  std::string name;
  Value value;                  // IN value; after the call, the OUT value
  ParamMode mode = ParamMode::In;
};

// Session language settings (what ZELOR.SET_NLS_PARAMETERS sets).
struct NlsSettings {
  std::string dateFormat = "DD/MM/YYYY";
  char decimalSeparator = ',';
  char groupSeparator = '.';
};

class Database;

// A connection with Oracle's transaction rules. Outside StartTransaction each
// top-level statement commits by itself, unless LOCK TABLE holds (then until
// the next COMMIT/ROLLBACK). A COMMIT inside a block commits the work so far
// but leaves InTransaction as the client set it; Commit/Rollback with nothing
// pending succeed. Writing waits, without a timeout, for another session's
// write transaction (also of another process); reading never waits. A session
// is used by one thread at a time; a statement keeps its session alive.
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
  // Stops the statement or block this session runs now (callable from any
  // thread): it fails with "ORA-01013: user requested cancel of current
  // operation" and its work is undone as a failed statement's is.
  virtual void Cancel() = 0;
  // Longest run of one call into the session (an Execute or a Fetch), in
  // milliseconds; past it the statement fails with ORA-01013. 0: no limit
  // (the database's DatabaseOptions::statementTimeLimitMs at first).
  virtual void SetTimeLimit(int milliseconds) = 0;
  // Told after every commit or rollback, from the client, a COMMIT/ROLLBACK
  // statement, a block or DDL (not after a statement's own autocommit).
  std::function<void(bool committed)> OnTransactionEnd;

  // Package state of this session: the key/value store of the database
  // routines (current company, rights flags, replication mode ...). Keys are
  // compared without case; an unset key is Null.
  virtual Value PackageState(std::string_view key) const = 0;
  virtual void SetPackageState(std::string_view key, Value value) = 0;
  virtual NlsSettings& Nls() = 0;
  // SYSDATE of the statement running now (the database clock otherwise).
  virtual double Now() const = 0;
  // True while LOCK TABLE holds until the next commit or rollback.
  virtual bool HoldsTableLock() const = 0;
  // Changes whenever the database's tables, views or routines do (DDL), so a
  // client can tell when the statements it keeps prepared may be stale.
  virtual uint64_t CatalogGeneration() const = 0;
  // Changes whenever what the session reads of the shared tables may have
  // changed: a write of its own, a commit or rollback (to a savepoint too),
  // DDL, another connection's commit; not a write of its private (global
  // temporary) tables that calls no routine, so a memo kept by it must not
  // rest on those. 0 while a write statement runs or no read is under way:
  // nothing read then may be kept for later.
  virtual uint64_t DataGeneration() const = 0;
  // What a routine keeps for this session between its calls (a memo it
  // checks against DataGeneration), by the routine's own name.
  std::shared_ptr<void>& RoutineMemo(const std::string& name) { return memos_[name]; }
  virtual Database& GetDatabase() = 0;

  // Stored-procedure call of the data layer: a registered procedure or
  // function by its Oracle name, arguments matched by parameter name (without
  // case); OUT and IN OUT values are written back into args. Returns the
  // function result (Null for a procedure). Commits like a statement.
  virtual Value CallProcedure(std::string_view name, std::vector<ProcArgument>& args) = 0;
  // Primary-key columns of a table ("SCHEMA.TABLE", or a table of the
  // session user's own schema), in key order; empty when it has none.
  virtual std::vector<std::string> PrimaryKey(std::string_view table) = 0;

  // Test hook: the k-th top-level statement executed from now fails with
  // ORA-20999 before it runs; 0 (the default) leaves every statement alone.
  void FailStatementFromNow(int k) { failCountdown_ = k; }
  // True for the statement chosen by FailStatementFromNow (counts it down).
  bool TakeInjectedFailure() { return failCountdown_ > 0 && --failCountdown_ == 0; }

  // Helpers for routines and tests: run one statement with named binds.
  using Binds = std::vector<std::pair<std::string, Value>>;
  int64_t Exec(std::string_view sql, const Binds& binds = {});
  // First column of the first row, Null when there is no row.
  Value Scalar(std::string_view sql, const Binds& binds = {});

 private:
  int failCountdown_ = 0;
  std::map<std::string, std::shared_ptr<void>> memos_;
};

class Registry;

struct DatabaseOptions {
  // SYSDATE source as TDateTime (local time); empty: the system clock.
  std::function<double()> clock;
  // File of "ROLE=password" lines for SET ROLE ... IDENTIFIED BY, readable
  // only by its owner. Empty: the environment variable ZELOR_ROLE_PASSWORDS
  // names it. No role password is built in.
  std::string rolePasswordFile;
  // PBKDF2-SHA256 rounds for passwords set from now on (the count is stored
  // with each hash). Tests may lower it to stay fast.
  int passwordHashIterations = 20000;
  // Database links: link name (upper case) -> file of another database of
  // the same schema, attached to every connection under that name, with its
  // sequences. A link not listed reaches this same database.
  std::map<std::string, std::string> links;
  // Time limit of each session's statements (Session::SetTimeLimit); 0: none,
  // unless the environment variable ZELOR_STATEMENT_TIME_LIMIT_MS sets one.
  int statementTimeLimitMs = 0;
  // Longest wait for another session's write lock (LOCK TABLE, pending
  // changes), in milliseconds; then "ORA-00054: resource busy ...". 0: wait
  // as Oracle does, without a timeout, unless the environment variable
  // ZELOR_LOCK_WAIT_TIMEOUT_MS sets one. A wait past a second is told to
  // onLockWait (standard error when empty).
  int lockWaitTimeoutMs = 0;
  std::function<void(const std::string& what)> onLockWait;
};

// One database: a SQLite file holding every schema (tables "SCHEMA.TABLE"),
// the catalog, users, roles and jobs. Sequences live in a companion file
// "<path>.seq" so that NEXTVAL, as in Oracle, is never rolled back.
class Database {
 public:
  virtual ~Database() = default;
  // path: the database file, created when missing; ":memory:" (or "") makes
  // a private database in a temporary file removed with the last reference,
  // so that several sessions can share it. Raises EDBEngineError.
  static std::shared_ptr<Database> Open(const std::string& path, DatabaseOptions options = {});

  // A new session of its own connection. Wrong name or password:
  // "ORA-01017: invalid username/password; logon denied".
  virtual std::shared_ptr<Session> Connect(std::string_view user, std::string_view password) = 0;

  // The routines (database packages) callable from SQL and PL/SQL.
  virtual Registry& Routines() = 0;

  // Users and roles. The password is kept only as a salted hash.
  virtual void CreateUser(std::string_view name, std::string_view password) = 0;
  virtual void CreateRole(std::string_view name) = 0;
  virtual void GrantRole(std::string_view role, std::string_view grantee) = 0;
  // Object privileges, as Oracle keeps them: "SELECT", "INSERT", "UPDATE",
  // "DELETE", "EXECUTE" or "ALL" on an object "SCHEMA.NAME" (table, view,
  // sequence, package or stand-alone routine) or on every object of a schema
  // ("SCHEMA.*"), to a user or a role. A session uses the objects of its own
  // schema, those granted to its user or to its enabled roles (every granted
  // role at logon; SET ROLE chooses), and the public ones (DUAL, ALL_USERS,
  // ALL_TAB_COLUMNS, the session tables); the role DBA holds every right. The
  // database's own routines run with their owner's rights. Else ORA-00942
  // (tables), ORA-02289 (sequences), ORA-00904 / PLS-00201 (routines).
  virtual void Grant(std::string_view privilege, std::string_view object, std::string_view grantee) = 0;

  // Runs an Oracle script on a session: SQL statements end with ";", PL/SQL
  // blocks (BEGIN/DECLARE) with a line holding only "/". origin names the
  // script in error messages.
  virtual void RunScript(Session& session, std::string_view script, std::string_view origin = "script") = 0;
  // Runs every *.sql file under folder (recursively), in path order.
  virtual void LoadFolder(Session& session, const std::string& folder) = 0;

  virtual void SetClock(std::function<double()> clock) = 0;
  virtual const std::string& Path() const = 0;
};

// The host's cancel (Ctrl+C): the statement or block running now in any
// session of this process, or else the next one to start, fails with
// ORA-01013, once. Only stores a flag, so a signal handler may call it.
// Returns false when an earlier request is still waiting to be taken.
bool RequestCancel() noexcept;

// Bind names of a statement, found by the engine's own tokenizer (never inside
// literals or comments; "::" is not a bind).
std::vector<std::string> ParseBindNames(std::string_view sql);

}  // namespace oracle
