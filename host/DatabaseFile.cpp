/*
 * Checks that a path holds this system's SQLite database together with its sequence file, and
 * copies such a pair into a folder. The check goes from cheap to costly: file type, size, header
 * bytes, then catalog queries on a read-only connection, and any failure is thrown as an
 * Exception. A backup runs that check first, then takes a write lock on both files through one
 * pair of connections and reads them through a second pair. Connections are owned by a smart
 * pointer, so locks and handles go away on every exit path.
 */
#include "host/DatabaseFile.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "platform/rtl/Exceptions.h"

namespace host {
namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

bool HasSqliteHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  // The explicit length of 16 makes the comparison include the header's closing zero byte; a file
  // shorter than 16 bytes fails on gcount.
  return in.gcount() == 16 && std::string(header, 16) == std::string("SQLite format 3\0", 16);
}

// Read-only: neither the file, its journal mode nor its permissions change.
Connection OpenReadOnly(const std::string& path) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually hands back a handle even when opening fails, so it is given an owner before rc
  // is looked at.
  Connection c(db);
  if (rc != SQLITE_OK) return nullptr;
  return c;
}

// Gives the first column of the first row, or -1 when the statement cannot be prepared or yields
// no row. The callers' tests (not 3, not above 0) turn that -1 into a refusal, so a missing table
// needs no case of its own.
long long Count(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return -1;
  long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  return n;
}

[[noreturn]] void NotZelor(const std::string& path, const std::string& why) {
  throw Exception(path + " is not a Zelor database; use --create-demo to make one (" + why + ")");
}

Connection OpenForCopy(const std::string& path) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection c(db);
  if (rc != SQLITE_OK) throw Exception("cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  // A lock held by another connection is waited for up to 30 seconds before a statement fails as
  // busy.
  sqlite3_busy_timeout(db, 30000);
  return c;
}

void Exec(sqlite3* db, const char* sql, const std::string& what) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // The text is copied before sqlite3_free releases the buffer it came from.
    const std::string m = error ? error : "unknown error";
    sqlite3_free(error);
    throw Exception(what + ": " + m);
  }
}

// A page-by-page copy through SQLite's backup, read inside the source's open
// transaction, into a new owner-only file.
void CopyInto(sqlite3* source, const std::string& target) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    Connection c(db);
    throw Exception("cannot create " + target + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
  }
  Connection copy(db);
  chmod(target.c_str(), S_IRUSR | S_IWUSR);
  sqlite3_backup* b = sqlite3_backup_init(db, "main", source, "main");
  if (!b) throw Exception("cannot copy into " + target + ": " + sqlite3_errmsg(db));
  // With -1 the single step copies all remaining pages, so SQLITE_DONE is the one result that
  // means a complete copy.
  const int rc = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) throw Exception("cannot copy into " + target + ": " + sqlite3_errstr(rc));
}

}  // namespace

void CheckZelorDatabase(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw Exception("no database at " + path + " (use --create-demo to make one)");
  if (std::filesystem::file_size(path, ec) == 0) NotZelor(path, "the file is empty");
  if (!HasSqliteHeader(path)) NotZelor(path, "not a database file");
  Connection db = OpenReadOnly(path);
  if (!db) NotZelor(path, "it cannot be read as a database");
  // The engine's catalog and the ERP's schemas, as this system writes them.
  if (Count(db.get(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                      "('ora$users', 'ora$tables', 'ora$meta')") != 3)
    NotZelor(path, "it holds another program's tables");
  if (Count(db.get(), "SELECT COUNT(*) FROM \"ora$tables\" WHERE owner LIKE 'ZELOR%'") <= 0)
    NotZelor(path, "it holds none of the ERP's tables");
  const std::string sequences = path + ".seq";
  if (!std::filesystem::is_regular_file(sequences, ec) || !HasSqliteHeader(sequences))
    throw Exception("the sequence file " + sequences + " of the database " + path +
                    " is missing: its numbers would start again; restore both files together (zelor-host backup "
                    "copies them as a pair)");
}

std::pair<std::string, std::string> BackupDatabase(const std::string& path, const std::string& folder) {
  CheckZelorDatabase(path);
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The copy keeps the file's name: /data/z.db into /b gives /b/z.db and /b/z.db.seq.
  const std::string name = fs::path(path).filename().string();
  const std::string target = (fs::path(folder) / name).string();
  const std::string targetSeq = target + ".seq";
  // symlink_status does not follow links, so even a link that points nowhere counts as taken.
  for (const std::string& t : {target, targetSeq})
    if (fs::exists(fs::symlink_status(t, ec)))
      throw Exception(t + " already exists: choose an empty folder, a backup is never written over another");
  // Both files held against writers while they are read, so the pair is one
  // moment; the copies read through connections of their own.
  Connection holdMain = OpenForCopy(path);
  Connection holdSeq = OpenForCopy(path + ".seq");
  // BEGIN IMMEDIATE takes the write lock at once while readers may go on. The copies need other
  // connections because SQLite refuses a backup step whose source connection is itself in a write
  // transaction.
  Exec(holdMain.get(), "BEGIN IMMEDIATE", "cannot hold " + path + " against writers");
  Exec(holdSeq.get(), "BEGIN IMMEDIATE", "cannot hold " + path + ".seq against writers");
  Connection main = OpenForCopy(path);
  Connection seq = OpenForCopy(path + ".seq");
  try {
    CopyInto(main.get(), target);
    CopyInto(seq.get(), targetSeq);
  } catch (...) {
    // One copy without the other is no usable pair, so a failure in either removes both before the
    // error goes on.
    fs::remove(target, ec);
    fs::remove(targetSeq, ec);
    throw;
  }
  // The holds end with their connections: nothing was written.
  return {target, targetSeq};
}

}  // namespace host
