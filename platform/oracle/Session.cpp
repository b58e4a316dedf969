// A session: one SQLite connection with Oracle's transaction rules. Work is
// pending in an implicit transaction; a top-level statement commits by itself
// unless the client opened an explicit transaction or LOCK TABLE holds until
// the next COMMIT/ROLLBACK. Writing takes SQLite's write lock (BEGIN
// IMMEDIATE), which other connections, in this or other processes, wait for
// without a timeout; WAL mode lets them read meanwhile.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/oracle/Runtime.h"

namespace oracle {

// Runs one user's session on its own SQLite connection: transactions, caches of compiled code,
// privilege checks and routine calls. A first write goes through EnsureWrite, which opens the
// SQLite transaction; writing_ mirrors that transaction, and AfterTopLevel ends it unless
// explicit_, lockHeld_ or a nested depth keeps it. Compiling through PrepareNoting makes Authorize
// record the objects used, and CheckNeeds later compares them with the enabled roles.
// CallProcedure and RoutineFn run routines with owner's rights. Generation counters tell the
// caches when DDL, grants or new routines make them stale.
void MarkWriter(const std::string& path, bool holding);
bool SameThreadWriter(const std::string& path);
void RegisterRuntimeFunctions(SessionImpl& s, sqlite3* db);
bool IsDefaultMarker(const Value& v);

SessionImpl::SessionImpl(std::shared_ptr<DatabaseImpl> db, std::string user, int64_t uid)
    : db_(std::move(db)), user_(std::move(user)), uid_(uid) {
  conn_ = db_->OpenConnection();
  timeLimitMs_ = db_->Options().statementTimeLimitMs;
  // what each statement uses is noted when it compiles, checked when it runs
  sqlite3_set_authorizer(conn_, Authorize, this);
  bool dba = false;
  std::vector<int64_t> roles = db_->RolesOf(uid_, &dba);
  EnableRoles(roles, dba);
  // a runaway statement (a cartesian subquery in a filter) can be stopped
  sqlite3_progress_handler(
      conn_, 1000, [](void* self) { return static_cast<SessionImpl*>(self)->Interrupted() ? 1 : 0; }, this);
  try {
    SyncPrivateTables();
    RegisterRuntimeFunctions(*this, conn_);
    SyncFunctions();
  } catch (...) {
    // A constructor that throws never gets its destructor run, so the connection must be closed
    // here.
    sqlite3_close_v2(conn_);
    throw;
  }
}

namespace {
// Lock-free, so the host's signal handler may set it.
std::atomic<bool> cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

// Returns true when this call raised the flag and false when a request was already waiting. The
// flag is shared by the process and holds one request, which the first session to exchange it
// takes for itself.
bool RequestCancel() noexcept { return !cancelRequested.exchange(true); }

void SessionImpl::Cancel() {
  // The flag stays set until the next new top-level statement, so code between SQLite calls sees
  // the cancel too; sqlite3_interrupt reaches only statements running on the connection at that
  // moment.
  cancel_ = true;
  sqlite3_interrupt(conn_);
}

void SessionImpl::StartRun(bool newStatement) {
  // Nested statements share the deadline and the cancel flag of the top-level call; otherwise a
  // loop in a block would get a fresh time limit with each statement.
  if (depth > 0) return;
  if (newStatement) cancel_ = false;
  deadlineSet_ = timeLimitMs_ > 0;
  if (deadlineSet_) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs_);
  // a request that came while nothing ran stops this statement before it starts
  if (newStatement && cancelRequested.load(std::memory_order_relaxed) && cancelRequested.exchange(false)) {
    cancel_ = true;
    CheckInterrupt();
  }
}

bool SessionImpl::Interrupted() const {
  // The progress handler comes here about every 1000 steps of SQLite's virtual machine, so a plain
  // load goes first and the costlier exchange only follows a hit. The exchange decides which
  // session gets the request when several see it.
  if (cancelRequested.load(std::memory_order_relaxed) && cancelRequested.exchange(false)) cancel_ = true;
  return cancel_.load(std::memory_order_relaxed) || (deadlineSet_ && std::chrono::steady_clock::now() > deadline_);
}

void SessionImpl::CheckInterrupt() const {
  if (Interrupted()) ThrowOra(-1013, "user requested cancel of current operation");
}

sqlite3* SessionImpl::SpoolDb() {
  if (!spool_) {
    if (sqlite3_open_v2("", &spool_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      std::string m = spool_ ? sqlite3_errmsg(spool_) : "out of memory";
      sqlite3_close_v2(spool_);
      spool_ = nullptr;
      ThrowOra(-600, "internal error: cannot open the cursor spool: " + m);
    }
    // scratch rows: no journal, no sync, a small cache that spills to the file
    sqlite3_exec(spool_, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-2048", nullptr, nullptr,
                 nullptr);
  }
  return spool_;
}

SessionImpl::~SessionImpl() {
  blocks_.clear();  // finalizes their statements before the connection closes
  if (spool_) sqlite3_close_v2(spool_);
  for (auto& [hash, entry] : pool_) sqlite3_finalize(entry.second);
  if (writing_) {
    sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    MarkWriter(db_->Path(), false);
  }
  sqlite3_close_v2(conn_);
}

sqlite3_stmt* SessionImpl::TakeStatement(const Prepared& source) {
  if (poolGeneration_ != db_->catalogGeneration.load()) {
    for (auto& [hash, entry] : pool_) sqlite3_finalize(entry.second);
    pool_.clear();
    poolGeneration_ = db_->catalogGeneration.load();
  }
  auto [it, end] = pool_.equal_range(source.SqliteHash());
  for (; it != end; ++it) {
    const Prepared& kept = *it->second.first;
    if (&kept != &source && kept.sqliteText != source.sqliteText) continue;
    sqlite3_stmt* st = it->second.second;
    // Taken out of the pool, so two open cursors with the same text each get their own
    // sqlite3_stmt.
    pool_.erase(it);
    return st;
  }
  return nullptr;
}

void SessionImpl::ReturnStatement(const PreparedPtr& source, sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  // poolGeneration_ moves only in TakeStatement, so a statement returned after DDL is finalized
  // instead of joining the older pool. Pooled or finalized, the handle no longer belongs to the
  // caller.
  if (pool_.size() >= 256 || poolGeneration_ != db_->catalogGeneration.load()) {
    sqlite3_finalize(stmt);
    return;
  }
  pool_.emplace(source->SqliteHash(), std::pair{source, stmt});
}

std::unique_ptr<BlockCode> SessionImpl::TakeBlock(const PreparedPtr& source) {
  uint64_t catalogGen = db_->catalogGeneration.load(), routinesGen = db_->Routines().Generation();
  auto it = blocks_.find(source->oracleText);
  if (it != blocks_.end() && it->second) {
    std::unique_ptr<BlockCode> code = std::move(it->second);
    // Whether or not it still fits, the entry leaves the map; a stale one is destroyed with its
    // statements at the end of this scope.
    blocks_.erase(it);
    // After DDL or new routines the translations may differ; the node keys
    // hold only for the very syntax tree they were made from.
    if (code->source == source && code->catalogGeneration == catalogGen && code->routinesGeneration == routinesGen)
      return code;
  }
  auto code = std::make_unique<BlockCode>();
  code->source = source;
  code->catalogGeneration = catalogGen;
  code->routinesGeneration = routinesGen;
  return code;
}

void SessionImpl::ReturnBlock(std::unique_ptr<BlockCode> code) {
  if (!code || code->catalogGeneration != db_->catalogGeneration.load() ||
      code->routinesGeneration != db_->Routines().Generation())
    return;
  if (blocks_.size() >= 256) blocks_.clear();
  blocks_[code->source->oracleText] = std::move(code);
}

void SessionImpl::SyncPrivateTables() {
  uint64_t gen = db_->catalogGeneration.load();
  if (gen == privateGeneration_) return;
  privateGeneration_ = gen;
  for (auto& t : db_->Catalog().Tables())
    if (t->sessionPrivate && !t->sqliteDdl.empty() && privateTables_.insert(t->FullName()).second) {
      std::string ddl = t->sqliteDdl;
      // created once per connection, also when the text lacks IF NOT EXISTS
      sqlite3_exec(conn_, ddl.c_str(), nullptr, nullptr, nullptr);
    }
}

void SessionImpl::Exec(const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(conn_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string m = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    // The mask drops extended result codes: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
    // SQLITE_BUSY.
    if ((rc & 0xff) == SQLITE_BUSY) ThrowBusy();
    ThrowOra(-600, "internal error: " + m);
  }
}

void SessionImpl::StartTransaction() { explicit_ = true; }

void SessionImpl::Commit() {
  explicit_ = false;
  CommitWork(true);
}

void SessionImpl::Rollback() {
  explicit_ = false;
  RollbackWork(true);
}

void SessionImpl::EnsureWrite(bool shared) {
  // Counted even when the transaction is already open, because each further write makes earlier
  // reads out of date.
  if (shared) ++dataEpoch_;
  if (writing_) return;
  // An open read cursor holds the connection to its snapshot; in WAL mode BEGIN IMMEDIATE fails if
  // another connection has committed since. Detaching reads the remaining rows into memory first.
  DetachCursors();
  int rc = sqlite3_exec(conn_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_BUSY) {
      if (LockWaitTimedOut()) ThrowBusy();
      ThrowOra(-60, "deadlock detected while waiting for resource (another session of this thread holds the lock)");
    }
    ThrowOra(-600, std::string("internal error: ") + sqlite3_errmsg(conn_));
  }
  writing_ = true;
  MarkWriter(db_->Path(), true);
}

void SessionImpl::CommitWork(bool notify) {
  if (writing_) {
    DetachCursors();
    int rc = sqlite3_exec(conn_, "COMMIT", nullptr, nullptr, nullptr);
    // Thrown before writing_ changes, so after a failed commit the session still counts its
    // transaction as open.
    if (rc != SQLITE_OK) ThrowOra(-600, std::string("internal error: commit failed: ") + sqlite3_errmsg(conn_));
    ++dataEpoch_;
    writing_ = false;
    MarkWriter(db_->Path(), false);
    ++commits;
  }
  // Marks and the notice are handled even when nothing was written: a savepoint set before the
  // first write exists only in savepoints_.
  lockHeld_ = false;
  savepoints_.clear();
  if (notify && OnTransactionEnd) OnTransactionEnd(true);
}

void SessionImpl::RollbackWork(bool notify) {
  if (writing_) {
    DetachCursors();
    sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    ++dataEpoch_;
    writing_ = false;
    MarkWriter(db_->Path(), false);
    ++commits;
  }
  lockHeld_ = false;
  savepoints_.clear();
  if (notify && OnTransactionEnd) OnTransactionEnd(false);
}

void SessionImpl::Savepoint(const std::string& name) {
  // A name given again moves the savepoint.
  std::erase_if(savepoints_, [&](const SavepointMark& m) { return m.name == name; });
  if (writing_) Exec(("SAVEPOINT \"sp$" + name + "\"").c_str());
  // Without an open SQLite transaction only the mark is kept; its writing field is then false and
  // tells RollbackToSavepoint that the whole later transaction may go.
  savepoints_.push_back({name, writing_, lockHeld_});
}

void SessionImpl::RollbackToSavepoint(const std::string& name) {
  auto it = std::find_if(savepoints_.rbegin(), savepoints_.rend(), [&](const SavepointMark& m) { return m.name == name; });
  if (it == savepoints_.rend()) ThrowOra(-1086, "savepoint '" + name + "' never established in this session or is invalid");
  const SavepointMark mark = *it;
  // it.base() points just past the mark found: with A, B, C and a rollback to A, this drops B and
  // C and keeps A, which can be used again.
  savepoints_.erase(it.base(), savepoints_.end());
  if (mark.writing) {
    DetachCursors();
    Exec(("ROLLBACK TO \"sp$" + name + "\"").c_str());
    ++dataEpoch_;
  } else if (writing_) {
    // Everything the SQLite transaction holds came after the savepoint.
    DetachCursors();
    sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    ++dataEpoch_;
    writing_ = false;
    MarkWriter(db_->Path(), false);
    ++commits;
  }
  lockHeld_ = mark.lockHeld;
}

void SessionImpl::AfterTopLevel(bool failed) {
  if (depth > 0 || !writing_ || explicit_ || lockHeld_) return;
  if (failed) RollbackWork(false);
  else CommitWork(false);
}

bool SessionImpl::WritesOnlyPrivate(const Prepared& p) const {
  if (p.table.empty() || !p.needs) return false;
  const uint64_t generation = db_->catalogGeneration.load();
  const uint64_t known = p.writesOnlyPrivate.load(std::memory_order_relaxed);
  // The cached number joins generation and answer: at generation 5 it is 13 for yes and 12 for no,
  // and both halve to 6. The initial 0 halves to 0, which matches no generation from 1 up.
  if (known / 2 == generation + 1) return known % 2 == 1;
  bool only = true;
  for (const Need& n : *p.needs)
    if (n.privilege == 'E') only = false;  // a routine may write anything
  if (only) {
    TableDefPtr t = db_->Catalog().Find(p.table);
    only = t && t->sessionPrivate;
  }
  p.writesOnlyPrivate.store(2 * (generation + 1) + (only ? 1 : 0), std::memory_order_relaxed);
  return only;
}

void SessionImpl::LockTable() {
  // The lock is SQLite's write lock on the whole file, whichever table was named; lockHeld_ then
  // keeps AfterTopLevel from giving it up.
  EnsureWrite();
  lockHeld_ = true;
}

void SessionImpl::RunAtomic(const std::function<void()>& body) {
  // A nested body gets no savepoint here; if its error reaches the outermost RunAtomic, that call
  // undoes everything together.
  if (depth > 0) {
    body();
    return;
  }
  bool hadTxn = writing_;
  uint64_t commitsBefore = commits;
  if (hadTxn) Exec("SAVEPOINT \"ora$stmt\"");
  ++depth;
  try {
    body();
  } catch (...) {
    --depth;
    if (writing_) {
      if (hadTxn && commits == commitsBefore) {
        // ROLLBACK TO undoes the work but leaves the savepoint on SQLite's stack, so RELEASE must
        // follow.
        sqlite3_exec(conn_, "ROLLBACK TO \"ora$stmt\"; RELEASE \"ora$stmt\"", nullptr, nullptr, nullptr);
        ++dataEpoch_;
      } else {
        // The whole SQLite transaction is this statement's work (begun inside
        // it, or since a COMMIT inside it).
        RollbackWork(false);
      }
    }
    AfterTopLevel(true);
    throw;
  }
  --depth;
  if (hadTxn && commits == commitsBefore && writing_) Exec("RELEASE \"ora$stmt\"");
  AfterTopLevel(false);
}

// Gives 0 when reads must not be kept; dataEpoch_ starts at 1 and only grows, so 0 is not a real
// generation. Equal nonzero results from two calls mean that nothing moved the epoch between them.
uint64_t SessionImpl::DataGeneration() const {
  // The file's data version is read at the start of a read transaction, so it
  // only tells of other connections' commits while one is open.
  if (writesRunning_ > 0 || sqlite3_txn_state(conn_, "main") == SQLITE_TXN_NONE) return 0;
  unsigned version = 0;
  if (sqlite3_file_control(conn_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return 0;
  if (version != fileDataVersion_) {
    fileDataVersion_ = version;
    ++dataEpoch_;
  }
  return dataEpoch_;
}

Value SessionImpl::PackageState(std::string_view key) const {
  auto it = state_.find(Upper(key));
  return it == state_.end() ? Value() : it->second;
}

void SessionImpl::SetPackageState(std::string_view key, Value value) { state_[Upper(key)] = std::move(value); }

double SessionImpl::Now() const {
  // The first call while clockPending_ is set reads the clock and stores it, so later calls in the
  // same statement return the same time.
  if (clockPending_) {
    statementTime_ = db_->ClockNow();
    clockPending_ = false;
  }
  if (statementTime_) return *statementTime_;
  return db_->ClockNow();
}


void SessionImpl::SetRole(const std::string& role, const std::string& password, bool hasPassword) {
  std::string r = Upper(role);
  if (r != "NONE" && r != "ALL" && !db_->UserHasRole(uid_, r))
    ThrowOra(-1924, "role '" + r + "' not granted or does not exist");
  if (r != "NONE" && r != "ALL") {
    auto expected = db_->RolePassword(r);
    if (expected || hasPassword) {
      // A role with a password: it must be configured and match.
      bool ok = expected && hasPassword && expected->size() == password.size();
      if (ok) {
        // Differences are collected over the whole length instead of stopping at the first, so the
        // time taken does not show where the texts part.
        unsigned char diff = 0;
        for (size_t i = 0; i < password.size(); ++i)
          diff |= static_cast<unsigned char>((*expected)[i] ^ password[i]);
        ok = diff == 0;
      }
      if (!ok) ThrowOra(-1979, "missing or invalid password for role '" + r + "'");
    }
  }
  SetPackageState("ROLE", Value::Str(r));
  // SET ROLE chooses the enabled roles: the one named, all, or none
  bool dba = false;
  std::vector<int64_t> all = db_->RolesOf(uid_, &dba);
  if (r == "NONE") EnableRoles({}, false);
  else if (r == "ALL") EnableRoles(all, dba);
  else EnableRoles({db_->RoleId(r)}, r == "DBA");
}

void SessionImpl::EnableRoles(const std::vector<int64_t>& roles, bool dba) {
  // The user comes first and stays even with SET ROLE NONE, so grants made directly to the user
  // keep working.
  grantees_.assign(1, uid_);
  grantees_.insert(grantees_.end(), roles.begin(), roles.end());
  dba_ = dba;
  allowed_.clear();
  // unique among sessions, so that no stamp of one session passes for another's
  static std::atomic<uint64_t> epochs{0};
  roleEpoch_ = ++epochs;
}

namespace {

// Objects every session may read.
bool IsPublic(const std::string& object) {
  static const std::set<std::string> objects = {"SYS.DUAL", "ZELOR.DUAL", "SYS.ALL_USERS", "SYS.ALL_TAB_COLUMNS"};
  return objects.count(object) > 0 || object.rfind("SYS.DBMS_", 0) == 0;
}

}  // namespace

// SQLite calls this while compiling. It returns SQLITE_OK in each case: it only records, and the
// refusal comes from CheckNeeds, so a compiled statement can be reused and checked again after
// roles or grants change.
int SessionImpl::Authorize(void* self, int action, const char* a, const char* b, const char* db, const char* inner) {
  auto* s = static_cast<SessionImpl*>(self);
  if (!s->noting_ || inner) return SQLITE_OK;  // inside a view or trigger: its owner's rights
  if (db && std::strcmp(db, "temp") == 0) return SQLITE_OK;  // the session's own tables
  const char* name = nullptr;
  char privilege = 'S';
  switch (action) {
    case SQLITE_READ: name = a; break;
    case SQLITE_INSERT: name = a; privilege = 'I'; break;
    case SQLITE_UPDATE: name = a; privilege = 'U'; break;
    case SQLITE_DELETE: name = a; privilege = 'D'; break;
    case SQLITE_FUNCTION:
      name = b;
      privilege = 'E';
      if (!name || !std::strchr(name, '.')) return SQLITE_OK;  // the engine's own functions
      break;
    default: return SQLITE_OK;
  }
  if (!name) return SQLITE_OK;
  std::string object = Upper(name);
  // A table function is read like a table: a read of HR.PAY.LIST has two dots, so it becomes
  // privilege E on HR.PAY.
  if (std::count(object.begin(), object.end(), '.') >= 2) privilege = 'E';  // a table function: its package
  if (privilege == 'E') {
    // a package's routines are granted with the package
    size_t first = object.find('.'), second = object.find('.', first + 1);
    if (second != std::string::npos) object.resize(second);
  } else if (object.find('.') == std::string::npos) {
    // the engine's own tables are never reached from a statement
    if (object.rfind("ORA$", 0) == 0) privilege = 'X';
    else return SQLITE_OK;
  }
  Need need{std::move(object), privilege};
  // SQLite reports a read for each column used, so one table would otherwise be listed many times.
  if (std::find(s->noting_->begin(), s->noting_->end(), need) == s->noting_->end())
    s->noting_->push_back(std::move(need));
  return SQLITE_OK;
}

int SessionImpl::PrepareNoting(const std::string& sql, sqlite3_stmt** stmt, Needs& needs, unsigned flags) {
  needs.clear();
  // Set only during this compile; it points at the caller's list, and other compiles on the
  // connection note nothing.
  noting_ = &needs;
  int rc = sqlite3_prepare_v3(conn_, sql.c_str(), static_cast<int>(sql.size()), flags, stmt, nullptr);
  noting_ = nullptr;
  return rc;
}

bool SessionImpl::Allowed(const std::string& object, char privilege) {
  // Tested before dba_, so engine tables marked X stay closed to a DBA session as well.
  if (privilege == 'X') return false;
  if (dba_) return true;
  size_t dot = object.find('.');
  // For user HR, HR.EMP has its dot at 2, the length of HR, and passes; HRX.EMP has it at 3 and
  // does not.
  if (object.compare(0, dot, user_) == 0 && dot == user_.size()) return true;  // the user's own schema
  if (privilege == 'S' && IsPublic(object)) return true;
  if (object == "SYS.DUAL" || object == "ZELOR.DUAL") return true;  // its triggers keep its one row
  if (privilege == 'E' && (object.rfind("SYS.DBMS_", 0) == 0 || object.rfind("DBMS_", 0) == 0)) return true;
  uint64_t generation = db_->grantsGeneration.load();
  if (generation != allowedGeneration_) {
    allowed_.clear();
    allowedGeneration_ = generation;
  }
  std::string key = object;
  key += '\x01';
  key += privilege;
  auto it = allowed_.find(key);
  if (it != allowed_.end()) return it->second;
  bool ok = db_->Granted(grantees_, object, privilege);
  allowed_.emplace(std::move(key), ok);
  return ok;
}

bool SessionImpl::MayExecute(const std::string& routine) {
  if (definer > 0) return true;
  std::string object = Upper(routine);
  size_t first = object.find('.');
  size_t second = first == std::string::npos ? first : object.find('.', first + 1);
  // HR.PAY.RAISE is cut to HR.PAY, the name EXECUTE is granted on; a name with fewer dots stays
  // whole.
  if (second != std::string::npos) object.resize(second);
  return Allowed(object, 'E');
}

void SessionImpl::CheckNeeds(const Needs& needs, uint64_t& checked) {
  // Returns without stamping, so rights had inside a routine are not remembered for a later run
  // outside it.
  if (definer > 0) return;
  // Grants sit in the high bits and the role epoch in the low: generation 3 and epoch 7 give 3 *
  // 2^40 + 7. A change of either gives a new stamp.
  const uint64_t stamp = (db_->grantsGeneration.load() << 40) ^ roleEpoch_;
  if (checked == stamp) return;
  for (const Need& n : needs) {
    if (Allowed(n.object, n.privilege)) continue;
    if (n.privilege == 'E') ThrowOra(-904, "\"" + n.object + "\": invalid identifier (no EXECUTE privilege)");
    // A user who may read the object learns that a write privilege is lacking; anyone else gets
    // the answer for a table that does not exist.
    bool some = n.privilege != 'S' && n.privilege != 'X' && Allowed(n.object, 'S');
    if (some) ThrowOra(-1031, "insufficient privileges on " + n.object);
    ThrowOra(-942, "table or view does not exist");
  }
  checked = stamp;
}

std::vector<std::string> SessionImpl::PrimaryKey(std::string_view table) {
  std::string name = Upper(table);
  auto find = [&] {
    TableDefPtr t = db_->Catalog().Find(name);
    if (!t && name.find('.') == std::string::npos) t = db_->Catalog().Find(user_, name);
    return t;
  };
  TableDefPtr t = find();
  if (!t && db_->RefreshCatalog(conn_)) t = find();
  if (!t) ThrowOra(-942, "table or view does not exist");
  for (auto& c : t->constraints)
    if (c.kind == 'P') return c.columns;
  return {};
}

Value SessionImpl::CallProcedure(std::string_view name, std::vector<ProcArgument>& args) {
  const Routine* r = db_->Routines().Find(name, static_cast<int>(args.size()));
  // The second lookup goes by name alone; the loops below then check the arguments by name and
  // fill in defaults.
  if (!r) r = db_->Routines().Find(name);
  if (!r || !MayExecute(r->name)) ThrowOra(-6550, "PLS-00201: identifier '" + Upper(name) + "' must be declared");
  std::vector<Value> values(r->params.size());
  std::vector<int> from(r->params.size(), -1);
  for (size_t a = 0; a < args.size(); ++a) {
    bool found = false;
    for (size_t p = 0; p < r->params.size(); ++p)
      if (EqualNoCase(r->params[p].name, args[a].name)) {
        from[p] = static_cast<int>(a);
        found = true;
      }
    if (!found)
      ThrowOra(-6550, "PLS-00306: wrong number or types of arguments in call to '" + r->name + "' (" + args[a].name +
                          ")");
  }
  for (size_t p = 0; p < r->params.size(); ++p) {
    if (from[p] >= 0) {
      if (r->params[p].mode != ParamMode::Out) values[p] = args[from[p]].value;
    } else if (r->params[p].hasDefault) {
      values[p] = r->params[p].defaultValue;
    } else if (r->params[p].mode != ParamMode::Out) {
      ThrowOra(-6550, "PLS-00306: wrong number or types of arguments in call to '" + r->name + "'");
    }
  }
  Args call(*r, std::move(values));
  Value result;
  BeginStatementClock();
  RunAtomic([&] {
    try {
      DefinerScope owner(*this);
      result = r->body ? r->body(*this, call) : Value();
    } catch (const EDBEngineError&) {
      throw;
    } catch (const std::exception& e) {
      throw EDBEngineError(0, e.what());  // the routine's text, unchanged
    }
  });
  // Reached only after success, so a failed call leaves the caller's arguments as they were.
  for (size_t p = 0; p < r->params.size(); ++p)
    if (from[p] >= 0 && r->params[p].mode != ParamMode::In) args[from[p]].value = call[p];
  return result;
}

// ---- SQL functions of the routines ----

namespace {

// One is made for each SQL function registered on a connection, and SQLite owns it: the deleter
// given at registration frees it. The argc of -1 makes the first call look the routine up.
struct RoutineFnData {
  SessionImpl* session;
  std::string name;
  // The routine last found for a count of arguments, while the registry
  // stays as it was (routines are replaced in place, never removed).
  uint64_t generation = 0;
  int argc = -1;
  const Routine* routine = nullptr;
};

// Exceptions must not cross SQLite's C frames, so errors thrown by the body are caught here.
// SQLite carries only text; the error with its code waits in pendingError to be rethrown.
void RoutineFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* d = static_cast<RoutineFnData*>(sqlite3_user_data(ctx));
  SessionImpl& s = *d->session;
  const uint64_t generation = s.Db().Routines().Generation();
  if (d->argc != argc || d->generation != generation) {
    d->routine = s.Db().Routines().Find(d->name, argc);
    d->argc = argc;
    d->generation = generation;
  }
  const Routine* r = d->routine;
  if (!r || r->isTable) {
    std::string m = OraMessage(-6553, "PLS-306: wrong number or types of arguments in call to '" + d->name + "'");
    s.pendingError = std::make_unique<EDBEngineError>(6553, m);
    sqlite3_result_error(ctx, m.c_str(), -1);
    return;
  }
  if (!r->isFunction) {
    std::string m = OraMessage(-904, "\"" + d->name + "\": invalid identifier (a procedure is not a function)");
    s.pendingError = std::make_unique<EDBEngineError>(904, m);
    sqlite3_result_error(ctx, m.c_str(), -1);
    return;
  }
  std::vector<Value> values;
  values.reserve(r->params.size());
  for (int i = 0; i < argc; ++i) {
    values.push_back(SqliteToValue(argv[i]));
    if (IsDefaultMarker(values.back()) && static_cast<size_t>(i) < r->params.size())
      values.back() = r->params[i].defaultValue;
  }
  // Trailing parameters the call left out take their defaults: with three parameters and one
  // argument, the last two are filled here.
  for (size_t i = argc; i < r->params.size(); ++i) values.push_back(r->params[i].defaultValue);
  Args args(*r, std::move(values));
  // Statements run by the body count as nested: they do not commit on their own or restart the
  // time limit.
  ++s.depth;
  try {
    SessionImpl::DefinerScope owner(s);
    Value v = r->body(s, args);
    --s.depth;
    ResultValue(ctx, v);
  } catch (const EDBEngineError& e) {
    --s.depth;
    s.pendingError = std::make_unique<EDBEngineError>(e.ErrorCode(), e.Message());
    sqlite3_result_error(ctx, e.Message().c_str(), -1);
  } catch (const std::exception& e) {
    --s.depth;
    std::string m = e.what();
    s.pendingError = std::make_unique<EDBEngineError>(0, m);
    sqlite3_result_error(ctx, m.c_str(), -1);
  }
}

}  // namespace

void SessionImpl::SyncFunctions() {
  uint64_t gen = db_->Routines().Generation();
  if (gen == functionsGeneration_) return;
  functionsGeneration_ = gen;
  for (const std::string& name : db_->Routines().Names()) {
    const Routine* r = db_->Routines().Find(name);
    if (!r || r->isTable) continue;
    auto* d = new RoutineFnData{this, name, 0, -1, nullptr};
    // The -1 accepts any number of arguments, so overloads share one SQL function and RoutineFn
    // picks by count. Registering a name again makes SQLite free the earlier data.
    sqlite3_create_function_v2(conn_, name.c_str(), -1, SQLITE_UTF8, d, RoutineFn, nullptr, nullptr,
                               [](void* p) { delete static_cast<RoutineFnData*>(p); });
  }
  extern void RegisterTableFunctions(SessionImpl & s, sqlite3 * db);
  RegisterTableFunctions(*this, conn_);
}

// ---- Session helpers of the seam ----

int64_t Session::Exec(std::string_view sql, const Binds& binds) {
  auto st = Prepare(sql);
  for (auto& [n, v] : binds) st->Bind(n, v);
  st->Execute();
  return st->RowsAffected();
}

Value Session::Scalar(std::string_view sql, const Binds& binds) {
  auto st = Prepare(sql);
  for (auto& [n, v] : binds) st->Bind(n, v);
  st->Execute();
  // A statement that is not a query still runs and gives Null, as does a query without rows;
  // further rows are not read.
  if (!st->IsQuery() || !st->Fetch()) return {};
  return st->Get(0);
}

}  // namespace oracle
