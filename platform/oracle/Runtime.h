#pragma once
// Inner workings of the embedded engine (not part of the seam): the database
// with its catalog and sequences, sessions over one SQLite connection each,
// and statements. Only platform/oracle includes this.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/oracle/Engine.h"
#include "platform/oracle/Registry.h"
#include "platform/oracle/sql/Catalog.h"
#include "platform/oracle/sql/Translator.h"

namespace oracle {

// "ORA-nnnnn: text"
std::string OraMessage(int code, std::string_view text);
[[noreturn]] void ThrowOra(int code, std::string_view text);
std::string Upper(std::string_view s);
bool EqualNoCase(std::string_view a, std::string_view b);
// Quoted SQLite identifier: "a""b"
std::string QuoteIdent(std::string_view name);

// ---- catalog ----

struct ConstraintDef {
  std::string schema;          // owner
  std::string name;            // without schema
  char kind = 'C';             // P primary key, U unique, C check, R foreign key
  std::string table;           // "SCHEMA.TABLE" it belongs to
  std::vector<std::string> columns;
  std::string refTable;        // R: "SCHEMA.TABLE"
  std::vector<std::string> refColumns;
  std::string FullName() const { return schema + "." + name; }
};

struct TableDef : sql::CatalogTable {
  bool stored = false;                  // kept in the file's catalog tables
  bool sessionPrivate = false;          // TEMP table per connection
  std::string sqliteDdl;                // CREATE statement as run on SQLite
  std::vector<ConstraintDef> constraints;
  std::string FullName() const { return schema.empty() ? name : schema + "." + name; }
  const sql::CatalogColumn* Column(std::string_view col) const;
};
using TableDefPtr = std::shared_ptr<const TableDef>;

class SchemaCatalog {
 public:
  void Put(TableDefPtr table);
  // The tables kept in the file, as read again from it.
  void ReplaceStored(const std::vector<TableDefPtr>& tables);
  void Remove(const std::string& fullName);
  TableDefPtr Find(std::string_view fullName) const;            // "SCHEMA.TABLE"
  TableDefPtr Find(std::string_view schema, std::string_view name) const;
  std::vector<TableDefPtr> Tables() const;
  std::vector<ConstraintDef> ReferencesTo(const std::string& fullTable) const;
  void AddSchema(const std::string& schema);
  bool SchemaExists(std::string_view schema) const;
  void AddSequence(const std::string& name);
  void RemoveSequence(const std::string& name);
  bool SequenceExists(std::string_view name) const;

 private:
  mutable std::shared_mutex mutex_;
  std::map<std::string, TableDefPtr> tables_;
  std::set<std::string> schemas_;
  std::set<std::string> sequences_;
};

class DatabaseImpl;
class SessionImpl;
class StatementImpl;
struct BusyInfo;

// ---- translation (front end or, until it is there, pass-through) ----

enum class StmtClass { Query, Write, Ddl, Block, Lock, Commit, Rollback, Savepoint, RollbackToSavepoint, SetRole, Empty };

// What a compiled statement uses: an object ("SCHEMA.NAME") and the
// privilege it needs (S select, I insert, U update, D delete, E execute).
struct Need {
  std::string object;
  char privilege = 'S';
  bool operator==(const Need& o) const { return privilege == o.privilege && object == o.object; }
};
using Needs = std::vector<Need>;

struct Prepared {
  StmtClass cls = StmtClass::Write;
  char dml = 0;                           // 'I', 'U', 'D' for error texts
  std::string table;                      // DML: "SCHEMA.TABLE" written
  std::string oracleText;
  std::string sqliteText;
  std::vector<std::string> bindNames;     // distinct, as written
  // Bind name (upper case) of each SQLite parameter ?1, ?2 ...; empty: the
  // SQLite text names its parameters itself (":NAME").
  std::vector<std::string> paramNames;
  std::vector<ColumnInfo> columns;        // inferred by the front end (may be empty)
  sql::TranslationPtr tr;                 // the front end's translation, when any
  // Result columns as the first compile on the session's connection found
  // them (origins and types), reused by later statements of the same text.
  mutable std::optional<std::vector<ColumnInfo>> resolvedColumns;
  mutable std::vector<std::string> resolvedParams;
  mutable std::optional<Needs> needs;     // found at the first compile
  // Whether it writes only session-private tables, as last worked out:
  // 2 * catalog generation + 2 + the answer (0: not yet).
  mutable std::atomic<uint64_t> writesOnlyPrivate{0};
  mutable uint64_t needsChecked = 0;      // privilege stamp they were last found allowed at
  // Hash of sqliteText, worked out once (the session's cursor cache key).
  size_t SqliteHash() const {
    if (!sqliteHash_) sqliteHash_ = std::hash<std::string>{}(sqliteText) | 1;
    return sqliteHash_;
  }

 private:
  mutable size_t sqliteHash_ = 0;
};
using PreparedPtr = std::shared_ptr<const Prepared>;

// A block's embedded statements, translated and prepared once and kept by
// the session for later runs of the same text (reset and rebound each time).
struct CompiledSql {
  sql::Translation t;
  sqlite3_stmt* stmt = nullptr;
  Needs needs;
  uint64_t needsChecked = 0;
};
struct BlockCode {
  PreparedPtr source;                 // keeps alive the tree the keys point into
  uint64_t catalogGeneration = 0;
  uint64_t routinesGeneration = 0;
  std::unordered_map<const void*, CompiledSql> compiled;  // by syntax node
  BlockCode() = default;
  BlockCode(const BlockCode&) = delete;
  BlockCode& operator=(const BlockCode&) = delete;
  ~BlockCode() {
    for (auto& [node, c] : compiled)
      if (c.stmt) sqlite3_finalize(c.stmt);
  }
};

// ---- database ----

class DatabaseImpl : public Database, public std::enable_shared_from_this<DatabaseImpl> {
 public:
  DatabaseImpl(std::string path, bool temporary, DatabaseOptions options);
  ~DatabaseImpl() override;

  std::shared_ptr<Session> Connect(std::string_view user, std::string_view password) override;
  Registry& Routines() override { return registry_; }
  void CreateUser(std::string_view name, std::string_view password) override;
  void CreateRole(std::string_view name) override;
  void GrantRole(std::string_view role, std::string_view grantee) override;
  void Grant(std::string_view privilege, std::string_view object, std::string_view grantee) override;
  // Ids of the roles granted to a user, with whether one of them is DBA.
  std::vector<int64_t> RolesOf(int64_t uid, bool* dba);
  // A role's id (-1 when none).
  int64_t RoleId(std::string_view role);
  // Whether one of the grantees holds privilege (one of S I U D E) on object.
  bool Granted(const std::vector<int64_t>& grantees, const std::string& object, char privilege);
  // Grows with every grant: sessions then forget their privilege answers.
  std::atomic<uint64_t> grantsGeneration{1};
  void RunScript(Session& session, std::string_view script, std::string_view origin) override;
  void LoadFolder(Session& session, const std::string& folder) override;
  void SetClock(std::function<double()> clock) override;
  const std::string& Path() const override { return path_; }
  const DatabaseOptions& Options() const { return options_; }

  // A new connection configured for the engine (WAL, waiting busy handler).
  sqlite3* OpenConnection();
  SchemaCatalog& Catalog() { return catalog_; }
  double ClockNow() const;
  std::function<double()> Clock() const;

  int64_t NextVal(const std::string& sequence);
  // A database link listed in the options (attached to every connection).
  bool HasLink(std::string_view name) const;
  void CreateSequence(const std::string& name, int64_t start, int64_t increment);
  void DropSequence(const std::string& name);
  // Loads the catalog kept in the file (tables, schemas, sequences).
  void LoadCatalog(sqlite3* db);
  // After DDL (inside its transaction): counts a catalog change in the file.
  void CatalogChanged(sqlite3* db);
  // Reloads the catalog when another process changed it; true when it did.
  bool RefreshCatalog(sqlite3* db);
  // Stores one table's catalog rows (inside the caller's transaction).
  void StoreTable(sqlite3* db, const TableDef& table);
  void EraseTable(sqlite3* db, const std::string& fullName);

  // Grows with every DDL: sessions then drop their translations.
  std::atomic<uint64_t> catalogGeneration{1};

  std::optional<std::string> RolePassword(std::string_view role) const;
  // User id and role list of a user, after checking the password. Raises ORA-01017.
  int64_t Authenticate(std::string_view user, std::string_view password);
  bool UserHasRole(int64_t uid, std::string_view role);

 private:
  void InitFile();
  void ExecAdmin(const std::string& sql);

  std::string path_;
  std::unique_ptr<BusyInfo> busyInfo_;
  std::unique_ptr<BusyInfo> seqBusyInfo_;
  bool temporary_;
  DatabaseOptions options_;
  void AttachLinks(sqlite3* db, const std::string& suffix);
  mutable std::mutex clockMutex_;
  Registry registry_;
  SchemaCatalog catalog_;
  std::mutex seqMutex_;
  sqlite3* seq_ = nullptr;
  int64_t CatalogVersion(sqlite3* db);
  std::atomic<int64_t> loadedCatalogVersion_{0};
  std::mutex refreshMutex_;
  std::mutex adminMutex_;
  sqlite3* admin_ = nullptr;
};

// ---- session ----

class SessionImpl : public Session, public std::enable_shared_from_this<SessionImpl> {
 public:
  SessionImpl(std::shared_ptr<DatabaseImpl> db, std::string user, int64_t uid);
  ~SessionImpl() override;

  std::unique_ptr<Statement> Prepare(std::string_view sql) override;
  void StartTransaction() override;
  bool InTransaction() const override { return explicit_; }
  void Commit() override;
  void Rollback() override;
  std::string User() const override { return user_; }
  int64_t Uid() const override { return uid_; }
  void Cancel() override;
  void SetTimeLimit(int milliseconds) override { timeLimitMs_ = milliseconds; }
  // A top-level call into the session begins: the time limit counts from
  // now; a new statement (not a fetch) also forgets an earlier cancel.
  void StartRun(bool newStatement);
  bool Interrupted() const;
  // Raises ORA-01013 when the running statement was cancelled or ran too long.
  void CheckInterrupt() const;
  Value PackageState(std::string_view key) const override;
  void SetPackageState(std::string_view key, Value value) override;
  NlsSettings& Nls() override;
  double Now() const override;
  bool HoldsTableLock() const override { return lockHeld_; }
  uint64_t CatalogGeneration() const override { return db_->catalogGeneration.load(); }
  uint64_t DataGeneration() const override;
  // A write statement runs (its rows change as it steps): reads in the
  // middle of it are not kept.
  struct WriteScope {
    explicit WriteScope(SessionImpl& s, bool shared = true) : s_(s), shared_(shared) {
      ++s_.writesRunning_;
      if (shared_) ++s_.dataEpoch_;
    }
    ~WriteScope() {
      --s_.writesRunning_;
      if (shared_) ++s_.dataEpoch_;
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    SessionImpl& s_;
    bool shared_;
  };
  Database& GetDatabase() override { return *db_; }
  Value CallProcedure(std::string_view name, std::vector<ProcArgument>& args) override;
  std::vector<std::string> PrimaryKey(std::string_view table) override;

  sqlite3* Handle() const { return conn_; }
  // A private scratch database of the session (a temporary file SQLite
  // removes at close) where cursor loops keep the rows they read at their
  // opening; outside the session's transactions, so a COMMIT or ROLLBACK in
  // the loop's body leaves them alone.
  sqlite3* SpoolDb();
  int spoolDepth = 0;  // cursor loops reading their spool now
  DatabaseImpl& Db() { return *db_; }

  // Transaction steps used by statements and the interpreter.
  // BEGIN IMMEDIATE unless already writing; `shared`: the write may change
  // what other sessions see (DataGeneration moves).
  void EnsureWrite(bool shared = true);
  void CommitWork(bool notify);  // COMMIT statement: keeps the client's mode
  void RollbackWork(bool notify);
  void AfterTopLevel(bool failed);  // autocommit rule
  // A statement that writes only the session's private tables, calling no
  // routine: nobody else can see what it changes, and when it also commits
  // on its own it needs no lock of the database file (SQLite's statement
  // transaction on the temporary schema is the whole of it).
  bool WritesOnlyPrivate(const Prepared& p) const;
  bool CommitsAlone() const { return depth == 0 && !writing_ && !explicit_ && !lockHeld_; }
  void EndPrivateWrite() { savepoints_.clear(); }  // what the autocommit's commit ends
  void LockTable();
  // SAVEPOINT and ROLLBACK TO SAVEPOINT: the work and the table locks taken
  // after the savepoint are undone; the transaction goes on.
  void Savepoint(const std::string& name);
  void RollbackToSavepoint(const std::string& name);
  bool Writing() const { return writing_; }
  int depth = 0;                 // > 0 inside a block or a routine
  uint64_t commits = 0;          // commits and rollbacks so far
  // Error a routine raised inside a SQL function: rethrown unchanged.
  std::unique_ptr<EDBEngineError> pendingError;
  // Runs a top-level block or call as one statement: on failure its own
  // work is undone, the work before it kept; then the autocommit rule.
  void RunAtomic(const std::function<void()>& body);

  void BeginStatementClock();
  void RegisterCursor(StatementImpl* s) { cursors_.push_back(s); }
  void UnregisterCursor(StatementImpl* s) {
    for (size_t i = 0; i < cursors_.size(); ++i)
      if (cursors_[i] == s) {
        cursors_[i] = cursors_.back();
        cursors_.pop_back();
        return;
      }
  }
  void DetachCursors();
  void SyncFunctions();          // SQL functions of newly registered routines
  void SyncPrivateTables();      // TEMP tables of session-private tables
  // Compiled statements of closed Statements, reused by a new Prepare of the
  // same text (a session's cursor cache).
  sqlite3_stmt* TakeStatement(const Prepared& source);
  void ReturnStatement(const PreparedPtr& source, sqlite3_stmt* stmt);
  PreparedPtr Translate(const std::string& text);
  // The compiled form of a block for one run; a run of the same text already
  // under way (a routine running it again) gets a new one of its own.
  std::unique_ptr<BlockCode> TakeBlock(const PreparedPtr& source);
  void ReturnBlock(std::unique_ptr<BlockCode> code);
  void SetRole(const std::string& role, const std::string& password, bool hasPassword);

  // ---- object privileges ----
  // Compiles on the session's connection, noting what the statement uses.
  int PrepareNoting(const std::string& sql, sqlite3_stmt** stmt, Needs& needs, unsigned flags = 0);
  // Raises unless the session may use everything in needs (owner's rights
  // inside the database's routines).
  // checked: the privilege stamp at which they were last allowed (skips the
  // check while roles and grants stay as they were).
  void CheckNeeds(const Needs& needs, uint64_t& checked);
  bool Allowed(const std::string& object, char privilege);
  // EXECUTE of a routine ("SCHEMA.PKG.NAME": granted with its package).
  bool MayExecute(const std::string& routine);
  int definer = 0;               // > 0 inside a database routine
  struct DefinerScope {
    explicit DefinerScope(SessionImpl& s) : s_(s) { ++s_.definer; }
    ~DefinerScope() { --s_.definer; }
    DefinerScope(const DefinerScope&) = delete;
    DefinerScope& operator=(const DefinerScope&) = delete;
    SessionImpl& s_;
  };
  std::string CurrentSchema() const { return user_; }
  char lastDml = 0;              // of the statement running, for error texts
  std::string lastTable;
  int64_t sqlRowCount = 0;       // rows of the last DML (SQL%ROWCOUNT)
  sql::Translator* translator();

 private:
  void Exec(const char* sql);
  std::shared_ptr<DatabaseImpl> db_;
  sqlite3* conn_ = nullptr;
  std::string user_;
  int64_t uid_;
  NlsSettings nls_;
  std::map<std::string, Value> state_;
  bool explicit_ = false;
  bool writing_ = false;
  bool lockHeld_ = false;
  struct SavepointMark {
    std::string name;
    bool writing = false;   // inside the SQLite transaction (else it began after)
    bool lockHeld = false;
  };
  std::vector<SavepointMark> savepoints_;
  std::vector<StatementImpl*> cursors_;
  void EnableRoles(const std::vector<int64_t>& roles, bool dba);
  static int Authorize(void* self, int action, const char* a, const char* b, const char* db, const char* inner);
  Needs* noting_ = nullptr;
  std::vector<int64_t> grantees_;   // the user and its enabled roles
  bool dba_ = false;
  std::unordered_map<std::string, bool> allowed_;  // object + privilege -> answer
  uint64_t allowedGeneration_ = 0;
  uint64_t roleEpoch_ = 1;
  sqlite3* spool_ = nullptr;
  mutable std::atomic<bool> cancel_{false};  // also set when a process-wide request is taken
  int timeLimitMs_ = 0;
  bool deadlineSet_ = false;
  std::chrono::steady_clock::time_point deadline_{};
  uint64_t functionsGeneration_ = 0;
  mutable std::optional<double> statementTime_;
  mutable bool clockPending_ = false;
  std::unordered_map<std::string, PreparedPtr> prepared_;  // by statement text
  uint64_t preparedGeneration_ = 0;
  // By the hash of the SQLite text; the Prepared keeps the text to compare.
  std::unordered_multimap<size_t, std::pair<PreparedPtr, sqlite3_stmt*>> pool_;
  uint64_t poolGeneration_ = 0;
  std::unordered_map<std::string, std::unique_ptr<BlockCode>> blocks_;  // by block text
  std::unique_ptr<sql::Catalog> catalogView_;
  std::unique_ptr<sql::Translator> translator_;
  uint64_t catalogGeneration_ = 0;
  uint64_t privateGeneration_ = 0;
  std::set<std::string> privateTables_;
  // DataGeneration: grows with every write, commit, rollback and DDL of the
  // session, and when the file's data version moves (another connection).
  int writesRunning_ = 0;
  mutable uint64_t dataEpoch_ = 1;
  mutable unsigned fileDataVersion_ = 0;
 public:
  std::shared_ptr<void> functionContext;  // the front end's function context
};

// ---- statement ----

class StatementImpl : public Statement {
 public:
  // A statement keeps its session (and so its database) alive.
  StatementImpl(SessionImpl& session, PreparedPtr prepared);
  ~StatementImpl() override;
  const std::vector<std::string>& BindNames() const override { return p_->bindNames; }
  void Bind(std::string_view name, Value value, OraType type = OraType::Unknown) override;
  void Execute() override;
  bool IsQuery() const override { return p_->cls == StmtClass::Query; }
  const std::vector<ColumnInfo>& Columns() const override { return *columns_; }
  bool Fetch() override;
  const Value& Get(int column) const override;
  int64_t RowsAffected() const override { return rows_; }
  Value OutValue(std::string_view name) const override;

  // Reads the rest of an open cursor into memory and frees the SQLite
  // statement (before a commit, rollback or a write of the session).
  void Detach();
  bool Stepping() const { return stepping_; }
  const Prepared& Source() const { return *p_; }
  const PreparedPtr& SourcePtr() const { return p_; }
  // A bind's value by name (without case); nullptr when never bound.
  const Value* FindBind(std::string_view name) const;
  // The bind's value, created Null when new (blocks assign ":X := ...").
  Value& BindSlot(std::string_view name);

 private:
  void Compile();
  void ResolveColumns();
  void BindAll();
  int Step();
  void Close();
  std::shared_ptr<SessionImpl> keep_;
  SessionImpl& s_;
  PreparedPtr p_;
  sqlite3_stmt* stmt_ = nullptr;
  // Bind name of each SQLite parameter ([i-1] for ?i), upper case, and the
  // result columns: the Prepared's own (resolved at its first compile).
  const std::vector<std::string>* paramNames_ = &kNoNames;
  // Bind values by name (upper case, without ':'); the statement's own
  // parameters first, so that paramSlots_ index them.
  std::vector<std::pair<std::string, Value>> binds_;
  size_t nextSlot_ = 0;  // where the next bind's name most likely is (names come in order)
  std::vector<size_t> paramSlots_;     // bind slot of each SQLite parameter
  const std::vector<ColumnInfo>* columns_ = &kNoColumns;
  static inline const std::vector<std::string> kNoNames{};
  static inline const std::vector<ColumnInfo> kNoColumns{};
  mutable std::vector<Value> row_;
  mutable std::vector<uint64_t> rowValid_;  // row serial at which a column was read
  uint64_t rowSerial_ = 1;
  bool pending_ = false;   // a row stepped by Execute, not yet fetched
  bool open_ = false;
  bool stepping_ = false;
  bool stepped_ = false;   // stepped since its last reset
  bool detached_ = false;
  std::vector<std::vector<Value>> buffered_;
  size_t bufferedPos_ = 0;
  int64_t rows_ = 0;
};

// Value <-> SQLite
void BindValue(sqlite3_stmt* stmt, int index, const Value& v);
Value ColumnValue(sqlite3_stmt* stmt, int col, OraType type);
// The same into an existing value, reusing its buffers.
void ColumnValueInto(sqlite3_stmt* stmt, int col, OraType type, Value& out);
void ResultValue(sqlite3_context* ctx, const Value& v);
Value SqliteToValue(sqlite3_value* v);
// Whether this thread's last wait for a write lock gave up at its timeout.
bool LockWaitTimedOut();
[[noreturn]] inline void ThrowBusy() {
  if (LockWaitTimedOut()) ThrowOra(-54, "resource busy and acquire with NOWAIT specified or timeout expired");
  ThrowOra(-60, "deadlock detected while waiting for resource");
}
// Raises the SQLite error of db in Oracle form (constraint names from the catalog).
[[noreturn]] void ThrowSqlite(SessionImpl& s, int rc, std::string_view sql);

}  // namespace oracle
