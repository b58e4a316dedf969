// The database: one SQLite file in WAL mode with every schema flattened into
// tables "SCHEMA.TABLE", the catalog and the dictionary in tables of our own
// ("ora$..."), and a companion file for sequences.
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/oracle/Runtime.h"
#include "platform/rtl/Secrets.h"

namespace oracle {

// The sign is dropped and the number padded to five digits, so -942 and 942 both give "ORA-00942:
// " before the text.
std::string OraMessage(int code, std::string_view text) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "ORA-%05d: ", code < 0 ? -code : code);
  return buf + std::string(text);
}

// The exception carries the positive code: after ThrowOra(-1017, ...) a handler compares with
// 1017.
void ThrowOra(int code, std::string_view text) {
  throw EDBEngineError(code < 0 ? -code : code, OraMessage(code, text));
}

// Folds only a to z, whatever the locale, so the bytes of accented UTF-8 letters stay as they are
// and names cannot be damaged.
std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// Same folding as Upper, but without copying the texts. Accented letters match only when their
// bytes are equal.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// An inner quote is doubled, as SQL asks: a"b becomes "a""b", so the name cannot end the
// identifier early.
std::string QuoteIdent(std::string_view name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

namespace {

// Which thread holds the write transaction of a database file in this
// process: a session of the same thread waiting for it would wait forever.
std::mutex writersMutex;
}  // namespace
// SQLite keeps only a raw pointer to this, so it must outlive the connection whose busy handler
// uses it. A timeoutMs of 0 means waiting without limit; onWait, when set, receives the waiting
// message in place of stderr.
struct BusyInfo {
  std::string path;
  int timeoutMs = 0;
  std::function<void(const std::string&)> onWait;
};
// Set when the last wait for a lock on this thread gave up at its timeout.
thread_local bool lockWaitTimedOut = false;
// Tells a wait that ran into its timeout from one refused at once because the same thread holds
// the lock. BusyWait clears the flag when a new wait begins, so ask on the same thread, before its
// next wait.
bool LockWaitTimedOut() { return lockWaitTimedOut; }
namespace {
// Maps a file's path to the thread that writes it. Hold writersMutex for as long as the map or an
// iterator into it is in use.
std::map<std::string, std::thread::id>& Writers() {
  static std::map<std::string, std::thread::id> w;
  return w;
}


// SQLite calls this when a lock is taken, with count as the number of earlier calls for the same
// wait. Returning 0 gives up, and the statement fails with SQLITE_BUSY; 1 tries again.
int BusyWait(void* arg, int count) {
  auto* info = static_cast<BusyInfo*>(arg);
  thread_local std::chrono::steady_clock::time_point started;
  thread_local bool told = false;
  auto now = std::chrono::steady_clock::now();
  // A count of 0 marks a new wait. The start time and the flags belong to the thread, not to the
  // connection, so they have to be set afresh here.
  if (count == 0) {
    started = now;
    told = false;
    lockWaitTimedOut = false;
  }
  if (info) {
    {
      // Held only for this lookup. If it were kept during the sleep below, the writer could not
      // remove its entry in MarkWriter.
      std::lock_guard<std::mutex> g(writersMutex);
      auto it = Writers().find(info->path);
      if (it != Writers().end() && it->second == std::this_thread::get_id()) return 0;
    }
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count();
    // The limit is measured by the clock and not by the number of tries, whose sleeps differ in
    // length.
    if (info->timeoutMs > 0 && waited >= info->timeoutMs) {
      lockWaitTimedOut = true;
      return 0;
    }
    if (waited >= 1000 && !told) {
      // a wait of more than a second says what it waits for
      told = true;
      std::string what = "waiting for the write lock of " + info->path +
                         ", held by another session (a LOCK TABLE or changes not yet committed)";
      if (info->onWait) info->onWait(what);
      else std::fprintf(stderr, "zelor: %s\n", what.c_str());
    }
  }
  // Oracle waits for a lock without a timeout unless one is set.
  std::this_thread::sleep_for(std::chrono::microseconds(count < 10 ? 200 : 2000));
  // The first ten tries sleep 0.2 ms each, about 2 ms together, and later ones 2 ms: a short wait
  // ends quickly and a long one costs little processor time.
  return 1;
}

// Accepts DONE and ROW besides OK, so it serves after a prepare as well as after a step. The text
// comes from the connection's last error, so call it before another statement runs there.
void Check(sqlite3* db, int rc, std::string_view what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    ThrowOra(-1, std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void ExecOn(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // The message belongs to SQLite: it is copied first and then freed, because the throw leaves
    // no later chance.
    std::string m = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    ThrowOra(-1, "internal statement failed: " + m);
  }
}

// Whether the catalog tables are in the file already (read without any lock
// a writer could hold).
bool HasCatalog(sqlite3* db) {
  // Both tables must be there. A file that has ora$meta but no ora$objgrants counts as having no
  // catalog, and InitFile then adds what is absent.
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) = 2 FROM sqlite_master WHERE name IN ('ora$meta', 'ora$objgrants')", -1, &st,
                     nullptr);
  bool has = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
  sqlite3_finalize(st);
  return has;
}

// The files of a database hold the users' password hashes: owner-only from
// their creation (SQLite gives its journal and WAL files the mode of the file).
void CreateOwnerOnly(const std::string& path) {
  // The mode given to open applies only when the file is created, and umask can only narrow it.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) ::close(fd);
  // A file that existed already keeps its old mode through open, so it is set here. For a side
  // file that does not exist, chmod fails without effect.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::chmod((path + suffix).c_str(), S_IRUSR | S_IWUSR);
}

// High half of the byte first, in lower case: 0x4F becomes "4f", and n bytes give 2n characters.
std::string Hex(const unsigned char* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    r += d[p[i] >> 4];
    r += d[p[i] & 15];
  }
  return r;
}

// PBKDF2 over SHA-256. The salt goes in as its hex text, not as the bytes behind it, and the 32
// result bytes become the 64 characters Authenticate expects. Changing any of this makes the
// stored hashes useless.
std::string HashPassword(std::string_view password, const std::string& saltHex, int iterations) {
  unsigned char out[32];
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                    iterations < 1 ? 1 : iterations, EVP_sha256(), sizeof out, out);
  return Hex(out, sizeof out);
}

// Constant-time comparison of two hex digests.
bool SameDigest(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are collected without leaving the loop, so the time taken does not show where the
  // first one is.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Local time as days since 1899-12-30, with the time of day as a fraction. For 1970-01-01 12:00
// the day counts are 0 and -25569, so the result is 25569.5.
double SystemClock() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // The reentrant form, because localtime shares one buffer between threads.
  localtime_r(&t, &tm);
  // days from 1899-12-30 to the civil date (proleptic Gregorian)
  auto daysFromCivil = [](int y, int m, int d) {
    // January and February count to the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Days before the month in a year that starts in March: 0 for March, 31 for April, 61 for May;
    // then the day of the month is added.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  };
  // Both dates go through the same function, so its constant offset cancels out in the difference.
  const int base = daysFromCivil(1899, 12, 30);
  return (daysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) - base) +
         (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

// Written to be run again on a file that has part of it. The row of SYS.DUAL must go in before the
// insert trigger exists, since that trigger refuses new rows. Users (kind 1) and roles (kind 0)
// share ora$users, and ora$grants holds the role's user_id as the privilege.
const char* kCatalogDdl = R"(
CREATE TABLE IF NOT EXISTS "ora$users"(
  user_id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, kind INTEGER NOT NULL,
  salt TEXT, hash TEXT, iterations INTEGER, created TEXT);
CREATE TABLE IF NOT EXISTS "ora$grants"(
  grantee INTEGER NOT NULL, privilege INTEGER NOT NULL, PRIMARY KEY(grantee, privilege));
CREATE TABLE IF NOT EXISTS "ora$tables"(
  owner TEXT NOT NULL, table_name TEXT NOT NULL, kind TEXT NOT NULL, ddl TEXT,
  PRIMARY KEY(owner, table_name));
CREATE TABLE IF NOT EXISTS "ora$columns"(
  owner TEXT NOT NULL, table_name TEXT NOT NULL, column_name TEXT NOT NULL, column_id INTEGER NOT NULL,
  data_type TEXT NOT NULL, data_length INTEGER, data_precision INTEGER, data_scale INTEGER,
  nullable TEXT NOT NULL, is_integer INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(owner, table_name, column_name));
CREATE TABLE IF NOT EXISTS "ora$constraints"(
  owner TEXT NOT NULL, constraint_name TEXT NOT NULL, table_name TEXT NOT NULL,
  constraint_type TEXT NOT NULL, columns TEXT, r_table TEXT, r_columns TEXT,
  PRIMARY KEY(owner, constraint_name));
CREATE TABLE IF NOT EXISTS "ora$schemas"(name TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS "ora$objgrants"(
  grantee INTEGER NOT NULL, object TEXT NOT NULL, privilege TEXT NOT NULL,
  PRIMARY KEY(grantee, object, privilege));
CREATE TABLE IF NOT EXISTS "ora$meta"(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO "ora$meta"(name, value) VALUES ('catalog', 0);
CREATE TABLE IF NOT EXISTS "SYS.DBA_JOBS"(
  JOB INTEGER PRIMARY KEY, LOG_USER TEXT, PRIV_USER TEXT, SCHEMA_USER TEXT,
  LAST_DATE TEXT, LAST_SEC TEXT, THIS_DATE TEXT, THIS_SEC TEXT, NEXT_DATE TEXT, NEXT_SEC TEXT,
  TOTAL_TIME NUMERIC, BROKEN TEXT, INTERVAL TEXT, FAILURES NUMERIC, WHAT TEXT);
CREATE TABLE IF NOT EXISTS "SYS.DUAL"(DUMMY TEXT);
INSERT INTO "SYS.DUAL"(DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM "SYS.DUAL");
CREATE TRIGGER IF NOT EXISTS "ora$dual_insert" BEFORE INSERT ON "SYS.DUAL"
  BEGIN SELECT RAISE(ABORT, 'ORA-01031: insufficient privileges'); END;
CREATE TRIGGER IF NOT EXISTS "ora$dual_delete" BEFORE DELETE ON "SYS.DUAL"
  BEGIN SELECT RAISE(ABORT, 'ORA-01031: insufficient privileges'); END;
CREATE TRIGGER IF NOT EXISTS "ora$dual_update" BEFORE UPDATE ON "SYS.DUAL" WHEN NEW.DUMMY IS NOT 'X'
  BEGIN SELECT RAISE(ABORT, 'ORA-01031: insufficient privileges'); END;
CREATE VIEW IF NOT EXISTS "ZELOR.DUAL" AS SELECT DUMMY FROM "SYS.DUAL";
CREATE VIEW IF NOT EXISTS "SYS.USER$" AS
  SELECT user_id AS "USER#", name AS NAME, kind AS "TYPE#", created AS CTIME FROM "ora$users";
CREATE VIEW IF NOT EXISTS "SYS.SYSAUTH$" AS
  SELECT grantee AS "GRANTEE#", privilege AS "PRIVILEGE#" FROM "ora$grants";
CREATE VIEW IF NOT EXISTS "SYS.ALL_USERS" AS
  SELECT name AS USERNAME, user_id AS USER_ID, created AS CREATED FROM "ora$users" WHERE kind = 1;
CREATE VIEW IF NOT EXISTS "SYS.ALL_TAB_COLUMNS" AS
  SELECT owner AS OWNER, table_name AS TABLE_NAME, column_name AS COLUMN_NAME, data_type AS DATA_TYPE,
         data_length AS DATA_LENGTH, data_precision AS DATA_PRECISION, data_scale AS DATA_SCALE,
         nullable AS NULLABLE, column_id AS COLUMN_ID FROM "ora$columns";
CREATE VIEW IF NOT EXISTS "SYS.DBA_USERS" AS
  SELECT name AS USERNAME, user_id AS USER_ID, 'OPEN' AS ACCOUNT_STATUS, 'USERS' AS DEFAULT_TABLESPACE,
         created AS CREATED
    FROM "ora$users" WHERE kind = 1;
)";

// Builds only the description that the catalog hands out; the table or view itself comes from
// kCatalogDdl, so the columns must be kept alike in both places.
std::shared_ptr<TableDef> DictionaryView(const std::string& name, std::vector<std::pair<std::string, OraType>> cols) {
  auto t = std::make_shared<TableDef>();
  t->schema = "SYS";
  t->name = name;
  t->isView = true;
  for (auto& [n, ty] : cols) {
    sql::CatalogColumn c;
    c.name = n;
    c.type = ty;
    // SQLite gives no number type to rely on here, so the whole-number columns are known by name.
    // A new one has to be added to this list.
    c.isInteger = (ty == OraType::Number && (n == "USER#" || n == "JOB" || n == "USER_ID" || n == "TYPE#" ||
                                             n == "GRANTEE#" || n == "PRIVILEGE#" || n == "COLUMN_ID"));
    t->columns.push_back(c);
  }
  return t;
}

// Describes a table that lives in a connection's own TEMP space. The DDL travels with the
// definition, because the table must be created again on each connection.
std::shared_ptr<TableDef> SessionTable(const std::string& schema, const std::string& name,
                                       std::vector<std::tuple<std::string, OraType, bool>> cols,
                                       const std::string& ddl) {
  auto t = std::make_shared<TableDef>();
  t->schema = schema;
  t->name = name;
  t->sessionPrivate = true;
  t->sqliteDdl = ddl;
  for (auto& [n, ty, integer] : cols) {
    sql::CatalogColumn c;
    c.name = n;
    c.type = ty;
    c.isInteger = integer;
    // A whole number has a declared scale of 0, unlike a NUMBER without a scale.
    if (ty == OraType::Number && integer) c.scale = 0;
    t->columns.push_back(c);
  }
  return t;
}

}  // namespace

// ---- catalog ----

const sql::CatalogColumn* TableDef::Column(std::string_view col) const {
  // The result points into the columns vector, so it is valid only while the definition lives and
  // its columns are unchanged. NULL means no such column.
  for (auto& c : columns)
    if (EqualNoCase(c.name, col)) return &c;
  return nullptr;
}

// A table of the same full name is replaced in the map; a holder of the old pointer goes on with
// the old definition.
void SchemaCatalog::Put(TableDefPtr table) {
  std::unique_lock l(mutex_);
  if (!table->schema.empty()) schemas_.insert(table->schema);
  tables_[table->FullName()] = std::move(table);
}

// The exchange happens under one exclusive lock, so a reader sees the old set or the new one and
// no mixture. Definitions without the stored flag stay, and schema names are only added.
void SchemaCatalog::ReplaceStored(const std::vector<TableDefPtr>& tables) {
  std::unique_lock l(mutex_);
  for (auto it = tables_.begin(); it != tables_.end();) {
    // erase returns the next position, so the iterator moves on only when nothing was erased.
    if (it->second->stored) it = tables_.erase(it);
    else ++it;
  }
  for (auto& t : tables) {
    if (!t->schema.empty()) schemas_.insert(t->schema);
    tables_[t->FullName()] = t;
  }
}

void SchemaCatalog::Remove(const std::string& fullName) {
  std::unique_lock l(mutex_);
  tables_.erase(fullName);
}

// The exact spelling goes first, so a name stored in mixed case can still be reached; then the
// upper-case form, by which "zelor.t1" finds "ZELOR.T1". NULL means not found.
TableDefPtr SchemaCatalog::Find(std::string_view fullName) const {
  std::shared_lock l(mutex_);
  auto it = tables_.find(std::string(fullName));
  if (it == tables_.end()) it = tables_.find(Upper(fullName));
  return it == tables_.end() ? nullptr : it->second;
}

// With an empty schema the bare name is looked up, without a dot before it.
TableDefPtr SchemaCatalog::Find(std::string_view schema, std::string_view name) const {
  return Find(schema.empty() ? std::string(name) : std::string(schema) + "." + std::string(name));
}

// Returns a copy of the list, so the caller can walk it without holding the lock while others
// change the catalog.
std::vector<TableDefPtr> SchemaCatalog::Tables() const {
  std::shared_lock l(mutex_);
  std::vector<TableDefPtr> r;
  for (auto& [k, v] : tables_) r.push_back(v);
  return r;
}

// Finds the foreign keys (kind 'R') that point to a table by walking the constraints in the
// catalog. The name must match exactly, since Find's second try in upper case is not made here.
std::vector<ConstraintDef> SchemaCatalog::ReferencesTo(const std::string& fullTable) const {
  std::shared_lock l(mutex_);
  std::vector<ConstraintDef> r;
  for (auto& [k, t] : tables_)
    for (auto& c : t->constraints)
      if (c.kind == 'R' && c.refTable == fullTable) r.push_back(c);
  return r;
}

void SchemaCatalog::AddSchema(const std::string& schema) {
  std::unique_lock l(mutex_);
  schemas_.insert(schema);
}

bool SchemaCatalog::SchemaExists(std::string_view schema) const {
  std::shared_lock l(mutex_);
  return schemas_.count(std::string(schema)) > 0;
}

// The name is stored as given, so it must already be in the form RoutineKey gives. The part before
// the first dot also becomes a known schema.
void SchemaCatalog::AddSequence(const std::string& name) {
  std::unique_lock l(mutex_);
  sequences_.insert(name);
  auto dot = name.find('.');
  if (dot != std::string::npos) schemas_.insert(name.substr(0, dot));
}

void SchemaCatalog::RemoveSequence(const std::string& name) {
  std::unique_lock l(mutex_);
  sequences_.erase(name);
}

bool SchemaCatalog::SequenceExists(std::string_view name) const {
  std::shared_lock l(mutex_);
  // The question is brought into key form here, the stored names are not; that is why AddSequence
  // needs keys.
  return sequences_.count(RoutineKey(name)) > 0;
}

// ---- database ----

std::shared_ptr<Database> Database::Open(const std::string& path, DatabaseOptions options) {
  // An SQLite ":memory:" database belongs to a single connection, while here the admin connection
  // and the sessions must see the same data. A temporary file takes its place and is deleted with
  // the database.
  bool temporary = path.empty() || path == ":memory:";
  std::string file = path;
  if (temporary) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelor-db-XXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a writable buffer that ends in
    // a zero byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) ThrowOra(-1, "cannot create a temporary database file");
    // Only the name is needed from here on. The empty file stays, which keeps the name taken until
    // the constructor opens it.
    close(fd);
    file = buf.data();
  }
  // the stand-in's limits, settable without a rebuild of the host
  auto fromEnv = [](const char* name, int& value) {
    const char* v = std::getenv(name);
    // The environment counts only where the host left the option at 0. A negative value or text
    // that is no number gives 0.
    if (value == 0 && v && *v) value = std::max(0, std::atoi(v));
  };
  fromEnv("ZELOR_STATEMENT_TIME_LIMIT_MS", options.statementTimeLimitMs);
  fromEnv("ZELOR_LOCK_WAIT_TIMEOUT_MS", options.lockWaitTimeoutMs);
  return std::make_shared<DatabaseImpl>(file, temporary, std::move(options));
}

DatabaseImpl::DatabaseImpl(std::string path, bool temporary, DatabaseOptions options)
    : path_(std::move(path)), temporary_(temporary), options_(std::move(options)) {
  // Must exist before OpenConnection, which hands its address to SQLite as the argument of
  // BusyWait.
  busyInfo_ = std::make_unique<BusyInfo>(BusyInfo{path_, options_.lockWaitTimeoutMs, options_.onLockWait});
  // The files are created before SQLite opens them, so they are at no moment readable by others.
  CreateOwnerOnly(path_);
  CreateOwnerOnly(path_ + ".seq");
  admin_ = OpenConnection();
  InitFile();
  // Sequences: their own file, written by their own connection, so that a
  // NEXTVAL is neither undone by a rollback nor waits for a writer here.
  int rc = sqlite3_open_v2((path_ + ".seq").c_str(), &seq_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  Check(seq_, rc, "cannot open the sequence file of " + path_);
  // its own waits: a session of this thread writing the main file holds no
  // lock of the sequence file
  seqBusyInfo_ = std::make_unique<BusyInfo>(BusyInfo{path_ + ".seq", options_.lockWaitTimeoutMs, options_.onLockWait});
  sqlite3_busy_handler(seq_, BusyWait, seqBusyInfo_.get());
  sqlite3_exec(seq_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (temporary_) ExecOn(seq_, "PRAGMA synchronous=OFF");
  {
    // The table is looked for first, so that opening an existing sequence file does not have to
    // wait for a writer.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(seq_, "SELECT 1 FROM sqlite_master WHERE name = 'seq'", -1, &st, nullptr);
    bool has = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!has)
      ExecOn(seq_,
             "CREATE TABLE IF NOT EXISTS seq(name TEXT PRIMARY KEY, next_value INTEGER NOT NULL, "
             "increment_by INTEGER NOT NULL, last_value INTEGER)");
  }
  AttachLinks(seq_, ".seq");
  // Reads the sequence names through seq_ as well, so it has to follow the opening of that file
  // and the creation of its table.
  LoadCatalog(admin_);

  // Session-private tables, created as TEMP tables on every connection.
  catalog_.Put(SessionTable("ZELOR", "CLAUSULA_IN",
                            {{"CHAVE", OraType::Number, true},
                             {"NUMERO", OraType::Number, false},
                             {"CARACTER", OraType::Varchar2, false},
                             {"DATA", OraType::Date, false}},
                            "CREATE TEMP TABLE IF NOT EXISTS \"ZELOR.CLAUSULA_IN\"(CHAVE INTEGER, NUMERO NUMERIC, "
                            "CARACTER TEXT, DATA TEXT)"));
  catalog_.Put(SessionTable("ZELOR", "ZELOR_SESSION",
                            {{"NAME", OraType::Varchar2, false},
                             {"C_VALUE", OraType::Varchar2, false},
                             {"N_VALUE", OraType::Number, false}},
                            "CREATE TEMP TABLE IF NOT EXISTS \"ZELOR.ZELOR_SESSION\"(NAME TEXT, C_VALUE TEXT, "
                            "N_VALUE NUMERIC)"));
  catalog_.Put(DictionaryView("USER$", {{"USER#", OraType::Number}, {"NAME", OraType::Varchar2},
                                        {"TYPE#", OraType::Number}, {"CTIME", OraType::Date}}));
  {
    // DUAL: one row; "UPDATE DUAL SET DUMMY = DUMMY" is a harmless one-row write.
    auto dual = DictionaryView("DUAL", {{"DUMMY", OraType::Varchar2}});
    // DictionaryView marks its result as a view; DUAL is a real table in the file and must take
    // that UPDATE.
    dual->isView = false;
    catalog_.Put(dual);
    // ZELOR.DUAL is a view over SYS.DUAL in the file, so it gets an entry of its own and keeps the
    // view mark.
    auto zdual = DictionaryView("DUAL", {{"DUMMY", OraType::Varchar2}});
    zdual->schema = "ZELOR";
    catalog_.Put(zdual);
  }
  catalog_.Put(DictionaryView("SYSAUTH$", {{"GRANTEE#", OraType::Number}, {"PRIVILEGE#", OraType::Number}}));
  catalog_.Put(DictionaryView("ALL_USERS", {{"USERNAME", OraType::Varchar2}, {"USER_ID", OraType::Number},
                                            {"CREATED", OraType::Date}}));
  catalog_.Put(DictionaryView("DBA_USERS", {{"USERNAME", OraType::Varchar2},
                                            {"USER_ID", OraType::Number},
                                            {"ACCOUNT_STATUS", OraType::Varchar2},
                                            {"DEFAULT_TABLESPACE", OraType::Varchar2},
                                            {"CREATED", OraType::Date}}));
  catalog_.Put(DictionaryView("ALL_TAB_COLUMNS",
                              {{"OWNER", OraType::Varchar2}, {"TABLE_NAME", OraType::Varchar2},
                               {"COLUMN_NAME", OraType::Varchar2}, {"DATA_TYPE", OraType::Varchar2},
                               {"DATA_LENGTH", OraType::Number}, {"DATA_PRECISION", OraType::Number},
                               {"DATA_SCALE", OraType::Number}, {"NULLABLE", OraType::Varchar2},
                               {"COLUMN_ID", OraType::Number}}));
  catalog_.Put(DictionaryView(
      "DBA_JOBS", {{"JOB", OraType::Number}, {"LOG_USER", OraType::Varchar2}, {"PRIV_USER", OraType::Varchar2},
                   {"SCHEMA_USER", OraType::Varchar2}, {"LAST_DATE", OraType::Date}, {"LAST_SEC", OraType::Varchar2},
                   {"THIS_DATE", OraType::Date}, {"THIS_SEC", OraType::Varchar2}, {"NEXT_DATE", OraType::Date},
                   {"NEXT_SEC", OraType::Varchar2}, {"TOTAL_TIME", OraType::Number}, {"BROKEN", OraType::Varchar2},
                   {"INTERVAL", OraType::Varchar2}, {"FAILURES", OraType::Number}, {"WHAT", OraType::Varchar2}}));
  catalog_.AddSchema("SYS");
  catalog_.AddSchema("ZELOR");
  extern void RegisterBuiltins(Registry&);
  RegisterBuiltins(registry_);
}

// The connections are closed before the files go. A temporary database removes its side files too,
// for the main file and for the sequences; other databases stay on disk.
DatabaseImpl::~DatabaseImpl() {
  if (seq_) sqlite3_close_v2(seq_);
  if (admin_) sqlite3_close_v2(admin_);
  if (temporary_) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".seq", ".seq-wal", ".seq-shm", ".seq-journal"})
      std::remove((path_ + suffix).c_str());
  }
}

// NOMUTEX means SQLite does not lock the connection for its user, so threads that share one must
// take turns themselves, as adminMutex_ does for admin_.
sqlite3* DatabaseImpl::OpenConnection() {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // Read before the close, because the message belongs to the connection. SQLite usually returns
    // a handle even when opening failed, and it must be closed as well.
    std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close_v2(db);
    ThrowOra(-1, "cannot open database " + path_ + ": " + m);
  }
  sqlite3_busy_handler(db, BusyWait, busyInfo_.get());
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // A temporary file need not survive a crash, so it skips the waits for the disk.
  sqlite3_exec(db, temporary_ ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  // This setting and the one for LIKE belong to the connection and not to the file, so each new
  // connection needs them. SQLite's LIKE would otherwise ignore the case of ASCII letters, which
  // Oracle's does not.
  sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
  sqlite3_extended_result_codes(db, 1);
  try {
    AttachLinks(db, "");
  } catch (...) {
    // The caller has no handle yet, so the connection would be lost if it were not closed here.
    sqlite3_close_v2(db);
    throw;
  }
  return db;
}

// Attaches each linked database (or, with suffix ".seq", its sequence file)
// under the link's name.
void DatabaseImpl::AttachLinks(sqlite3* db, const std::string& suffix) {
  // For a link LK with the file /d/lk.db, a session's connection attaches /d/lk.db as "LK" and
  // seq_ attaches /d/lk.db.seq under the same name.
  for (const auto& [name, file] : options_.links) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "ATTACH DATABASE ?1 AS \"" + RoutineKey(name) + "\"";
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      const std::string path = file + suffix;
      // The path is bound as a value, so quotes or blanks in it need no escaping. The link's name
      // cannot be bound this way and goes into the statement as a quoted identifier.
      sqlite3_bind_text(st, 1, path.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(st);
    }
    // After a failed prepare st is null, and finalizing null does nothing.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
      ThrowOra(-2019, "cannot attach the database of link " + name + " (" + file + suffix + "): " + sqlite3_errmsg(db));
  }
}

// Both names are compared in the form RoutineKey gives, the one AttachLinks uses as the schema
// name.
bool DatabaseImpl::HasLink(std::string_view name) const {
  for (const auto& [link, file] : options_.links)
    if (RoutineKey(link) == RoutineKey(name)) return true;
  return false;
}

void DatabaseImpl::InitFile() {
  std::lock_guard<std::mutex> g(adminMutex_);
  // Opening needs no write lock when the catalog exists: a stalled writer
  // (a print run stopped holding the numbering lock) never blocks an open.
  if (HasCatalog(admin_)) return;
  // Takes the write lock at once. Two processes may both find a new file without a catalog; the
  // second waits here and then runs the DDL again, which leaves existing objects alone.
  ExecOn(admin_, "BEGIN IMMEDIATE");
  try {
    ExecOn(admin_, kCatalogDdl);
    ExecOn(admin_, "COMMIT");
  } catch (...) {
    // The result is ignored, so that the first error reaches the caller and not one from the
    // rollback.
    sqlite3_exec(admin_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Runs one change on the admin connection in a transaction of its own, apart from those of the
// sessions. It commits at once, so a later rollback in a session does not undo it.
void DatabaseImpl::ExecAdmin(const std::string& sql) {
  std::lock_guard<std::mutex> g(adminMutex_);
  {
    // The guard ends with this block, before BEGIN IMMEDIATE: BusyWait takes the same mutex, and a
    // thread that already held it would block itself.
    std::lock_guard<std::mutex> w(writersMutex);
    auto it = Writers().find(path_);
    // If a session of this thread holds the write lock, waiting could not end, since the same
    // thread would have to commit. ORA-00060 says so before the wait begins.
    if (it != Writers().end() && it->second == std::this_thread::get_id())
      ThrowOra(-60, "deadlock detected while waiting for resource");
  }
  ExecOn(admin_, "BEGIN IMMEDIATE");
  try {
    ExecOn(admin_, sql);
    ExecOn(admin_, "COMMIT");
  } catch (...) {
    sqlite3_exec(admin_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// A counter stored in the file itself, so that other processes see a catalog change. Without the
// row it counts as 0.
int64_t DatabaseImpl::CatalogVersion(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM \"ora$meta\" WHERE name = 'catalog'", -1, &st, nullptr);
  int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_finalize(st);
  return v;
}

// Must run on the connection that made the catalog change: the counter then commits or rolls back
// together with it.
void DatabaseImpl::CatalogChanged(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "UPDATE \"ora$meta\" SET value = value + 1 WHERE name = 'catalog' RETURNING value", -1,
                     &st, nullptr);
  int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_finalize(st);
  // Only when no other process changed it meanwhile: else a refresh reloads.
  int64_t expected = v - 1;
  loadedCatalogVersion_.compare_exchange_strong(expected, v);
  catalogGeneration++;
}

// Returns true when it loaded the catalog again. The lock covers test and load, so a second
// session waits and then finds the version already up to date.
bool DatabaseImpl::RefreshCatalog(sqlite3* db) {
  std::lock_guard<std::mutex> g(refreshMutex_);
  if (CatalogVersion(db) == loadedCatalogVersion_.load()) return false;
  LoadCatalog(db);
  catalogGeneration++;
  return true;
}

void DatabaseImpl::LoadCatalog(sqlite3* db) {
  // Noted before the tables are read. A change committed in between leaves the noted version too
  // low, which costs one more load but misses nothing.
  loadedCatalogVersion_ = CatalogVersion(db);
  {
    // seq_ is shared with NextVal and the other sequence calls, so it is used only under this
    // mutex.
    std::lock_guard<std::mutex> g(seqMutex_);
    sqlite3_stmt* seq = nullptr;
    sqlite3_prepare_v2(seq_, "SELECT name FROM seq", -1, &seq, nullptr);
    while (sqlite3_step(seq) == SQLITE_ROW)
      catalog_.AddSequence(reinterpret_cast<const char*>(sqlite3_column_text(seq, 0)));
    sqlite3_finalize(seq);
  }
  // Tables, columns and constraints are put together here, out of sight of other threads, and
  // handed over at the end; nobody finds a table without its columns.
  std::map<std::string, std::shared_ptr<TableDef>> tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT owner, table_name, kind, ddl FROM \"ora$tables\"", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto t = std::make_shared<TableDef>();
    t->stored = true;
    t->schema = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    t->name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    t->isView = kind == "VIEW";
    t->sessionPrivate = kind == "TEMP";
    // The ddl column may be NULL, and a std::string must not be built from a null pointer.
    if (auto* d = sqlite3_column_text(st, 3)) t->sqliteDdl = reinterpret_cast<const char*>(d);
    tables[t->FullName()] = t;
  }
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db,
                     "SELECT owner, table_name, column_name, data_type, data_length, data_precision, data_scale, "
                     "nullable, is_integer FROM \"ora$columns\" ORDER BY owner, table_name, column_id",
                     -1, &st, nullptr);
  // A name outside this list becomes Unknown. Several names share one type, so INTEGER and FLOAT
  // are read as Number.
  auto typeOf = [](const std::string& t) {
    if (t == "NUMBER" || t == "INTEGER" || t == "FLOAT") return OraType::Number;
    if (t == "VARCHAR2") return OraType::Varchar2;
    if (t == "CHAR") return OraType::Char;
    if (t == "DATE" || t == "TIMESTAMP") return OraType::Date;
    if (t == "CLOB") return OraType::Clob;
    if (t == "BLOB") return OraType::Blob;
    return OraType::Unknown;
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string full = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "." +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    auto it = tables.find(full);
    // A column whose table has no row in ora$tables is passed over.
    if (it == tables.end()) continue;
    sql::CatalogColumn c;
    c.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    c.type = typeOf(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    // A NUMBER's size is its declared precision; its data length (22) is no precision.
    if (c.type == OraType::Number)
      c.size = sqlite3_column_type(st, 5) != SQLITE_NULL ? sqlite3_column_int(st, 5) : 0;
    else
      c.size = sqlite3_column_int(st, 4);
    // -1 stands for no declared scale and differs from 0, a whole number. StoreTable writes a
    // negative scale back as NULL.
    c.scale = sqlite3_column_type(st, 6) == SQLITE_NULL ? -1 : sqlite3_column_int(st, 6);
    c.nullable = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 7))) == "Y";
    c.isInteger = sqlite3_column_int(st, 8) != 0;
    // The rows come in column_id order, so a plain append restores the order of declaration.
    it->second->columns.push_back(c);
  }
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db,
                     "SELECT owner, constraint_name, table_name, constraint_type, columns, r_table, r_columns "
                     "FROM \"ora$constraints\"",
                     -1, &st, nullptr);
  // Reads the lists StoreTable writes: "A,B" gives A and B, and NULL or an empty text gives no
  // entries.
  auto split = [](const char* p) {
    std::vector<std::string> r;
    if (!p) return r;
    std::string cur;
    for (; *p; ++p) {
      if (*p == ',') {
        r.push_back(cur);
        cur.clear();
      } else {
        cur += *p;
      }
    }
    if (!cur.empty()) r.push_back(cur);
    return r;
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    ConstraintDef c;
    c.schema = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    c.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    c.table = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    c.kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 3))[0];
    c.columns = split(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)));
    if (auto* r = sqlite3_column_text(st, 5)) c.refTable = reinterpret_cast<const char*>(r);
    c.refColumns = split(reinterpret_cast<const char*>(sqlite3_column_text(st, 6)));
    // The constraint's table is stored with its schema, as "SCHEMA.TABLE", so it serves directly
    // as the key of this map.
    auto it = tables.find(c.table);
    if (it != tables.end()) it->second->constraints.push_back(c);
  }
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "SELECT name FROM \"ora$schemas\"", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) catalog_.AddSchema(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  std::vector<TableDefPtr> list;
  for (auto& [k, t] : tables) list.push_back(t);
  catalog_.ReplaceStored(list);
}

// Replaces the whole description of a table: the old rows go first, so dropped columns do not
// remain. It opens no transaction and does not raise the version, so the caller must wrap it in a
// transaction and call CatalogChanged.
void DatabaseImpl::StoreTable(sqlite3* db, const TableDef& t) {
  EraseTable(db, t.FullName());
  // Binds the texts first and the numbers after them, so the column list of each statement must
  // have that order. A number without a value is bound as NULL.
  auto run = [&](const char* sql, const std::vector<std::string>& texts, const std::vector<std::optional<int64_t>>& ints) {
    sqlite3_stmt* st = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), "catalog");
    int i = 1;
    for (auto& s : texts) sqlite3_bind_text(st, i++, s.c_str(), -1, SQLITE_TRANSIENT);
    for (auto& n : ints) {
      if (n) sqlite3_bind_int64(st, i++, *n);
      else sqlite3_bind_null(st, i++);
    }
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    Check(db, rc, "catalog");
  };
  run("INSERT OR REPLACE INTO \"ora$schemas\"(name) VALUES (?)", {t.schema}, {});
  // The view mark wins over the session mark; LoadCatalog turns the three words back into the two
  // flags.
  run("INSERT INTO \"ora$tables\"(owner, table_name, kind, ddl) VALUES (?, ?, ?, ?)",
      {t.schema, t.name, t.isView ? "VIEW" : t.sessionPrivate ? "TEMP" : "TABLE", t.sqliteDdl}, {});
  int id = 1;
  for (auto& c : t.columns) {
    // Varchar2 and types without a case here are stored as VARCHAR2, so Unknown is read back as
    // Varchar2.
    const char* type = "VARCHAR2";
    switch (c.type) {
      case OraType::Number: type = "NUMBER"; break;
      case OraType::Char: type = "CHAR"; break;
      case OraType::Date: type = "DATE"; break;
      case OraType::Clob: type = "CLOB"; break;
      case OraType::Blob: type = "BLOB"; break;
      default: break;
    }
    // NUMBER(10,2) gets length 22, precision 10 and scale 2; a plain NUMBER gets 22 and two NULLs.
    // LoadCatalog takes the size of a NUMBER from the precision, not from this length.
    std::optional<int64_t> len = c.type == OraType::Number ? 22 : c.size;
    std::optional<int64_t> prec, scale;
    if (c.type == OraType::Number) {
      if (c.size > 0) prec = c.size;
      if (c.scale >= 0) scale = c.scale;
    }
    run("INSERT INTO \"ora$columns\"(owner, table_name, column_name, data_type, nullable, column_id, data_length, "
        "data_precision, data_scale, is_integer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {t.schema, t.name, c.name, type, c.nullable ? "Y" : "N"},
        {id++, len, prec, scale, c.isInteger ? 1 : 0});
  }
  for (auto& k : t.constraints) {
    std::string cols, rcols;
    // Joined with commas for split in LoadCatalog, so a column name that contains a comma would
    // come back as two.
    for (auto& c : k.columns) cols += (cols.empty() ? "" : ",") + c;
    for (auto& c : k.refColumns) rcols += (rcols.empty() ? "" : ",") + c;
    run("INSERT OR REPLACE INTO \"ora$constraints\"(owner, constraint_name, table_name, constraint_type, columns, "
        "r_table, r_columns) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {k.schema, k.name, k.table, std::string(1, k.kind), cols, k.refTable, rcols}, {});
  }
}

// Clears the description of a table, not the table itself. The name is split at its first dot; a
// table that has no rows here is no error.
void DatabaseImpl::EraseTable(sqlite3* db, const std::string& fullName) {
  auto dot = fullName.find('.');
  std::string owner = dot == std::string::npos ? "" : fullName.substr(0, dot);
  std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
  for (const char* sql : {"DELETE FROM \"ora$tables\" WHERE owner = ?1 AND table_name = ?2",
                          "DELETE FROM \"ora$columns\" WHERE owner = ?1 AND table_name = ?2",
                          "DELETE FROM \"ora$constraints\" WHERE table_name = ?3"}) {
    sqlite3_stmt* st = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), "catalog");
    sqlite3_bind_text(st, 1, owner.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    // Constraints are stored under the full name, so that statement uses ?3. SQLite counts
    // parameters by the highest number, which makes the count 3 there although ?1 and ?2 do not
    // occur.
    if (sqlite3_bind_parameter_count(st) >= 3) sqlite3_bind_text(st, 3, fullName.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    Check(db, rc, "catalog");
  }
}

// ---- users and roles ----

void DatabaseImpl::CreateUser(std::string_view name, std::string_view password) {
  unsigned char salt[16];
  // Without random bytes no user is created, since a salt that repeats would give equal hashes for
  // equal passwords.
  if (RAND_bytes(salt, sizeof salt) != 1) ThrowOra(-1, "no random source for the password salt");
  std::string saltHex = Hex(salt, sizeof salt);
  std::string user = Upper(name);
  int iterations = options_.passwordHashIterations;
  // The slow hashing is done before adminMutex_ is taken, so that logons and permission checks
  // need not wait for it.
  std::string hash = HashPassword(password, saltHex, iterations);
  std::lock_guard<std::mutex> g(adminMutex_);
  ExecOn(admin_, "BEGIN IMMEDIATE");
  sqlite3_stmt* st = nullptr;
  // An existing name gets a new password but keeps its user_id, so grants made to it still hold.
  // The round count is stored with the hash, so a later change of the option leaves older users
  // able to log on.
  sqlite3_prepare_v2(admin_,
                     "INSERT INTO \"ora$users\"(name, kind, salt, hash, iterations, created) VALUES (?, 1, ?, ?, ?, "
                     "strftime('%Y-%m-%d %H:%M:%S','now','localtime')) "
                     "ON CONFLICT(name) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, "
                     "iterations = excluded.iterations, kind = 1",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, saltHex.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 3, hash.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 4, iterations);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    sqlite3_exec(admin_, "ROLLBACK", nullptr, nullptr, nullptr);
    Check(admin_, rc, "CREATE USER");
  }
  ExecOn(admin_, "COMMIT");
  // The schema is known at once, without loading the catalog again.
  catalog_.AddSchema(user);
}

void DatabaseImpl::CreateRole(std::string_view name) {
  std::string role = Upper(name);
  // The name goes into the text of the statement below, so a quote must not get through: letters,
  // digits, _, $ and # are accepted.
  for (char c : role)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'))
      ThrowOra(-911, "invalid character in role name");
  // Kind 0 marks a role. A name that is taken already stays as it is, and no error is raised.
  ExecAdmin("INSERT OR IGNORE INTO \"ora$users\"(name, kind, created) VALUES ('" + role +
            "', 0, strftime('%Y-%m-%d %H:%M:%S','now','localtime'))");
}

void DatabaseImpl::GrantRole(std::string_view roleName, std::string_view grantee) {
  std::string role = Upper(roleName), user = Upper(grantee);
  for (auto& n : {role, user})
    for (char c : n)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'))
        ThrowOra(-911, "invalid character in name");
  std::lock_guard<std::mutex> g(adminMutex_);
  // A kind of 0 or more must match exactly; with -1 the last condition is true, and users and
  // roles are both found. The result is -1 when there is no such name.
  auto idOf = [&](const std::string& n, int kind) -> int64_t {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(admin_, "SELECT user_id FROM \"ora$users\" WHERE name = ? AND (kind = ? OR ? < 0)", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, kind);
    sqlite3_bind_int(st, 3, kind);
    int64_t id = -1;
    if (sqlite3_step(st) == SQLITE_ROW) id = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return id;
  };
  // What is granted must be a role, while the receiver may be a user or another role.
  int64_t r = idOf(role, 0);
  if (r < 0) ThrowOra(-1919, "role '" + role + "' does not exist");
  int64_t u = idOf(user, -1);
  if (u < 0) ThrowOra(-1917, "user or role '" + user + "' does not exist");
  ExecOn(admin_, "INSERT OR IGNORE INTO \"ora$grants\"(grantee, privilege) VALUES (" + std::to_string(u) + ", " +
                     std::to_string(r) + ")");
}

void DatabaseImpl::Grant(std::string_view privilege, std::string_view object, std::string_view grantee) {
  std::string p = Upper(privilege), o = Upper(object), g = Upper(grantee);
  static const std::set<std::string> known = {"SELECT", "INSERT", "UPDATE", "DELETE", "EXECUTE", "ALL"};
  if (!known.count(p)) ThrowOra(-990, "missing or invalid privilege: " + p);
  // The object needs its schema, as in "ZELOR.T1" or "ZELOR.*", because Granted compares these
  // texts. Whether the object exists is not checked.
  if (o.find('.') == std::string::npos) ThrowOra(-942, "table or view does not exist: " + o);
  std::lock_guard<std::mutex> lock(adminMutex_);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(admin_, "SELECT user_id FROM \"ora$users\" WHERE name = ?", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, g.c_str(), -1, SQLITE_TRANSIENT);
  int64_t id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  if (id < 0) ThrowOra(-1917, "user or role '" + g + "' does not exist");
  ExecOn(admin_, "BEGIN IMMEDIATE");
  // A grant made twice leaves one row, as the three columns form the primary key.
  sqlite3_prepare_v2(admin_, "INSERT OR IGNORE INTO \"ora$objgrants\"(grantee, object, privilege) VALUES (?, ?, ?)", -1,
                     &st, nullptr);
  sqlite3_bind_int64(st, 1, id);
  sqlite3_bind_text(st, 2, o.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 3, p.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    sqlite3_exec(admin_, "ROLLBACK", nullptr, nullptr, nullptr);
    Check(admin_, rc, "grant");
  }
  ExecOn(admin_, "COMMIT");
  // Raised after the COMMIT, so whoever sees the new number also finds the new grant in the file.
  ++grantsGeneration;
}

// Returns the roles granted directly; a role held through another role is not followed. dba may be
// null, and is otherwise set to whether a role named DBA is among them.
std::vector<int64_t> DatabaseImpl::RolesOf(int64_t uid, bool* dba) {
  std::lock_guard<std::mutex> lock(adminMutex_);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(admin_,
                     "SELECT r.user_id, r.name FROM \"ora$grants\" g JOIN \"ora$users\" r ON r.user_id = g.privilege "
                     "WHERE g.grantee = ? AND r.kind = 0",
                     -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, uid);
  std::vector<int64_t> roles;
  if (dba) *dba = false;
  while (sqlite3_step(st) == SQLITE_ROW) {
    roles.push_back(sqlite3_column_int64(st, 0));
    const unsigned char* n = sqlite3_column_text(st, 1);
    if (dba && n && std::string(reinterpret_cast<const char*>(n)) == "DBA") *dba = true;
  }
  sqlite3_finalize(st);
  return roles;
}

// Returns -1 for an unknown role, and also for a user of that name, as only kind 0 counts.
int64_t DatabaseImpl::RoleId(std::string_view role) {
  std::lock_guard<std::mutex> lock(adminMutex_);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(admin_, "SELECT user_id FROM \"ora$users\" WHERE name = ? AND kind = 0", -1, &st, nullptr);
  std::string r = Upper(role);
  sqlite3_bind_text(st, 1, r.c_str(), -1, SQLITE_TRANSIENT);
  int64_t id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  return id;
}

// grantees are the ids to be tried, and a single grant to one of them is enough. The privilege
// must be one of the five letters in the map, since at() throws for another.
bool DatabaseImpl::Granted(const std::vector<int64_t>& grantees, const std::string& object, char privilege) {
  static const std::map<char, const char*> names = {
      {'S', "SELECT"}, {'I', "INSERT"}, {'U', "UPDATE"}, {'D', "DELETE"}, {'E', "EXECUTE"}};
  // "ZELOR.T1" is also covered by a grant on "ZELOR.*", and a grant of ALL covers the five
  // privileges.
  std::string schemaAll = object.substr(0, object.find('.')) + ".*";
  std::lock_guard<std::mutex> lock(adminMutex_);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(admin_,
                     "SELECT 1 FROM \"ora$objgrants\" WHERE grantee = ? AND object IN (?, ?) AND privilege IN (?, 'ALL')",
                     -1, &st, nullptr);
  bool granted = false;
  for (int64_t g : grantees) {
    // The statement is prepared once and run for each id in turn; SQLite takes new values only
    // after a reset.
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, g);
    sqlite3_bind_text(st, 2, object.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, schemaAll.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, names.at(privilege), -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) {
      granted = true;
      break;
    }
  }
  sqlite3_finalize(st);
  return granted;
}

// Returns the user's id, or throws ORA-01017 with the same text for an unknown name, a damaged row
// and a wrong password. Names are compared in upper case, passwords exactly.
int64_t DatabaseImpl::Authenticate(std::string_view user, std::string_view password) {
  std::string name = Upper(user);
  std::string salt, hash;
  int64_t id = -1;
  // Used when no usable row is found, so that an unknown name costs about as much work as a known
  // one.
  int iterations = options_.passwordHashIterations;
  {
    std::lock_guard<std::mutex> g(adminMutex_);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(admin_, "SELECT user_id, salt, hash, iterations FROM \"ora$users\" WHERE name = ? AND kind = 1", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    // a damaged row (no salt, no hash, an absurd round count) refuses the logon
    auto text = [&](int col) {
      const unsigned char* p = sqlite3_column_text(st, col);
      return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    };
    if (rc == SQLITE_ROW) {
      salt = text(1);
      hash = text(2);
      int rounds = sqlite3_column_type(st, 3) == SQLITE_INTEGER ? sqlite3_column_int(st, 3) : 0;
      // 64 is the length of a SHA-256 digest in hex. The upper limit keeps a damaged count from
      // holding up the logon with endless hashing.
      if (!salt.empty() && hash.size() == 64 && rounds >= 1 && rounds <= 10000000) {
        id = sqlite3_column_int64(st, 0);
        iterations = rounds;
      } else {
        salt.clear();
      }
    }
    sqlite3_finalize(st);
    // A failed read is reported as what it is and not as a wrong password.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Check(admin_, rc, "logon");
  }
  // Hash even for an unknown user, so that timing does not tell users apart.
  std::string given = HashPassword(password, salt.empty() ? std::string(32, '0') : salt, iterations);
  if (id < 0 || !SameDigest(given, hash)) ThrowOra(-1017, "invalid username/password; logon denied");
  return id;
}

// Looks only at roles granted directly to this id, as RolesOf does.
bool DatabaseImpl::UserHasRole(int64_t uid, std::string_view role) {
  std::lock_guard<std::mutex> g(adminMutex_);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(admin_,
                     "SELECT 1 FROM \"ora$grants\" g JOIN \"ora$users\" r ON r.user_id = g.privilege "
                     "WHERE g.grantee = ? AND r.name = ? AND r.kind = 0",
                     -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, uid);
  std::string r = Upper(role);
  sqlite3_bind_text(st, 2, r.c_str(), -1, SQLITE_TRANSIENT);
  bool has = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return has;
}

std::optional<std::string> DatabaseImpl::RolePassword(std::string_view role) const {
  // A configured file wins, and the environment variable is not consulted then. An error while
  // reading becomes ORA-01979, so callers deal with one kind of exception.
  try {
    if (!options_.rolePasswordFile.empty()) return rtl::ReadSecret(options_.rolePasswordFile, role);
    return rtl::ReadSecretFromEnv("ZELOR_ROLE_PASSWORDS", role);
  } catch (const Exception& e) {
    ThrowOra(-1979, e.Message());
  }
}

// ---- sequences ----

int64_t DatabaseImpl::NextVal(const std::string& sequence) {
  std::string name = RoutineKey(sequence);
  // SEQ@LINK draws from the linked database's sequence
  const auto at = sequence.find('@');
  const std::string link = at == std::string::npos ? "" : RoutineKey(sequence.substr(at + 1));
  const std::string table = !link.empty() && HasLink(link) ? "\"" + link + "\".seq" : "seq";
  std::lock_guard<std::mutex> g(seqMutex_);
  // Takes the write lock at once, so two processes cannot draw the same number.
  ExecOn(seq_, "BEGIN IMMEDIATE");
  sqlite3_stmt* st = nullptr;
  // The right-hand sides see the old row: with next_value 10 and increment 5, last_value becomes
  // 10, next_value 15, and 10 is returned.
  sqlite3_prepare_v2(seq_,
                     ("UPDATE " + table +
                      " SET next_value = next_value + increment_by, last_value = next_value "
                      "WHERE name = ? RETURNING last_value")
                         .c_str(),
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(st);
  std::optional<int64_t> v;
  if (rc == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
  // Finalized before the transaction ends: after one step the UPDATE is still open, and SQLite
  // refuses a COMMIT while a writing statement is.
  sqlite3_finalize(st);
  if (!v) {
    sqlite3_exec(seq_, "ROLLBACK", nullptr, nullptr, nullptr);
    ThrowOra(-2289, "sequence does not exist");
  }
  // Commits at once, so the number is used up even if the session that asked for it rolls back.
  // Gaps in a sequence are therefore normal.
  ExecOn(seq_, "COMMIT");
  return *v;
}

// start is the first number NextVal returns, as next_value holds the number to be given out. An
// increment of 0 would repeat it for ever and becomes 1.
void DatabaseImpl::CreateSequence(const std::string& name, int64_t start, int64_t increment) {
  std::string key = RoutineKey(name);
  std::lock_guard<std::mutex> g(seqMutex_);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(seq_, "INSERT INTO seq(name, next_value, increment_by) VALUES (?, ?, ?)", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(st, 2, start);
  sqlite3_bind_int64(st, 3, increment == 0 ? 1 : increment);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  // seq_ is opened without extended result codes, unlike the connections from OpenConnection, so
  // the plain code is what a duplicate name gives here.
  if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT) ThrowOra(-955, "name is already used by an existing object");
  Check(seq_, rc, "CREATE SEQUENCE");
  // The catalog follows only after the file has taken the sequence, so a failed insert leaves no
  // name behind.
  catalog_.AddSequence(key);
}

void DatabaseImpl::DropSequence(const std::string& name) {
  std::string key = RoutineKey(name);
  std::lock_guard<std::mutex> g(seqMutex_);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(seq_, "DELETE FROM seq WHERE name = ?", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_step(st);
  sqlite3_finalize(st);
  // Deleting nothing is no error for SQLite, so the row count shows whether the sequence existed.
  // It must be read before another statement changes rows on this connection.
  if (sqlite3_changes(seq_) == 0) ThrowOra(-2289, "sequence does not exist");
  catalog_.RemoveSequence(key);
}

// ---- clock ----

void DatabaseImpl::SetClock(std::function<double()> clock) {
  // The mutex keeps a change of the clock from meeting a reader that is just copying it.
  std::lock_guard<std::mutex> g(clockMutex_);
  options_.clock = std::move(clock);
}

// Hands out a copy, so ClockNow calls the function after the lock is released and a slow clock
// does not block others. With no clock set it is SystemClock.
std::function<double()> DatabaseImpl::Clock() const {
  std::lock_guard<std::mutex> g(clockMutex_);
  if (options_.clock) return options_.clock;
  return SystemClock;
}

double DatabaseImpl::ClockNow() const { return Clock()(); }

// ---- connect ----

std::shared_ptr<Session> DatabaseImpl::Connect(std::string_view user, std::string_view password) {
  // Throws for a bad logon before a session exists. shared_from_this below needs the database to
  // be owned by a shared_ptr, as Open makes it.
  int64_t uid = Authenticate(user, password);
  return std::make_shared<SessionImpl>(shared_from_this(), Upper(user), uid);
}

// Marks the thread holding the file's write transaction (see BusyWait).
void MarkWriter(const std::string& path, bool holding) {
  // Call with true once the write lock is held, on the thread that holds it, and with false when
  // the transaction has ended. An entry left behind would make later waits on that thread give up
  // at once.
  std::lock_guard<std::mutex> g(writersMutex);
  if (holding) Writers()[path] = std::this_thread::get_id();
  else Writers().erase(path);
}

bool SameThreadWriter(const std::string& path) {
  // The same test BusyWait makes, for callers that want the answer before they start to wait.
  std::lock_guard<std::mutex> g(writersMutex);
  auto it = Writers().find(path);
  return it != Writers().end() && it->second == std::this_thread::get_id();
}

}  // namespace oracle
