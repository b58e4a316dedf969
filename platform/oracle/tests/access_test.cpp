// Opening, lock waits, the files' modes, logons of damaged user rows and role
// passwords of any characters.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include "platform/oracle/Engine.h"
#include "platform/oracle/Registry.h"

using namespace oracle;

namespace {

// Gives each test its own database file on disk. The process id and test name in the path keep
// parallel runs apart, and options is a member so that a test can change it before opening the
// file again.
struct FileDatabase : ::testing::Test {
  void SetUp() override {
    path = ::testing::TempDir() + "access-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    // A file left by an aborted run would already hold table T, and the CREATE TABLE in Make would
    // fail.
    Remove();
    // Few hash rounds keep the many logons of these tests fast.
    options.passwordHashIterations = 64;
  }
  void TearDown() override { Remove(); }
  void Remove() {
    // SQLite's side files are removed along with the main and .seq files, since a stale journal
    // must not be applied to a new database. Removing a missing file just fails, and the result is
    // ignored.
    for (const char* s : {"", "-wal", "-shm", "-journal", ".seq", ".seq-wal", ".seq-shm", ".seq-journal"})
      std::remove((path + s).c_str());
  }
  std::shared_ptr<Database> Make() {
    auto db = Database::Open(path, options);
    db->CreateUser("SCOTT", "tiger");
    auto s = db->Connect("SCOTT", "tiger");
    s->Exec("CREATE TABLE T (ID NUMBER(10))");
    return db;
  }
  std::string path;
  DatabaseOptions options;
};

TEST_F(FileDatabase, OpeningNeedsNoWriteLockAndALockWaitEndsAtItsTimeout) {
  auto db = Make();
  auto holder = db->Connect("SCOTT", "tiger");
  holder->Exec("BEGIN LOCK TABLE T IN EXCLUSIVE MODE; END;");
  ASSERT_TRUE(holder->HoldsTableLock());
  std::vector<std::string> told;
  // Set after Make and before the thread starts, so it is the second open that is given the short
  // timeout and the callback.
  options.lockWaitTimeoutMs = 1300;
  options.onLockWait = [&](const std::string& what) { told.push_back(what); };
  // another "process": its own open of the file, on another thread
  auto other = std::async(std::launch::async, [&] {
    auto db2 = Database::Open(path, options);
    auto s2 = db2->Connect("SCOTT", "tiger");
    // The count becomes the leading "0" of the expected text: the holder has locked T but inserted
    // nothing.
    int64_t rows = s2->Scalar("SELECT COUNT(*) FROM T").integer;  // reading never waits
    auto started = std::chrono::steady_clock::now();
    try {
      s2->Exec("INSERT INTO T (ID) VALUES (1)");
      return std::string("inserted");
    } catch (const EDBEngineError& e) {
      auto waited = std::chrono::steady_clock::now() - started;
      // Allows 100 ms of slack below the 1300 ms timeout for timer rounding: a failure after 1250
      // ms counts as a full wait, one after 1100 ms does not.
      if (waited < std::chrono::milliseconds(1200)) return std::string("too soon");
      return std::to_string(rows) + " " + e.Message();
    }
  });
  ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(other.get(), "0 ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
  // Read after get(), when the thread has finished adding to it, so no mutex is needed. One entry
  // means one notice for the whole wait, not one per retry.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("waiting for the write lock of " + path), std::string::npos) << told[0];
  holder->Commit();
}

TEST_F(FileDatabase, FilesAreOwnerOnlyFromTheStart) {
  // Under this mask, files created with ordinary modes would be readable by group and others, so a
  // strict mask in the environment can't make the test pass by itself.
  mode_t old = umask(022);
  {
    auto db = Make();
    auto s = db->Connect("SCOTT", "tiger");
    s->Exec("INSERT INTO T (ID) VALUES (1)");
    s->Exec("CREATE SEQUENCE SQ_T");
    s->Scalar("SELECT SQ_T.NEXTVAL FROM DUAL");
    // Checked while the database is still open, because SQLite normally deletes the -wal and -shm
    // files when the last connection closes.
    for (const char* suffix : {"", "-wal", "-shm", ".seq", ".seq-wal", ".seq-shm"}) {
      struct stat st {};
      ASSERT_EQ(stat((path + suffix).c_str(), &st), 0) << suffix;
      // The mask keeps the group and other bits: 0600 gives 0 and passes, 0644 gives 044 and
      // fails.
      EXPECT_EQ(st.st_mode & 0077, 0u) << suffix << " " << std::oct << st.st_mode;
    }
  }
  umask(old);
}

TEST_F(FileDatabase, DamagedUserRowRefusesTheLogon) {
  Make();
  const char* damage[] = {"UPDATE \"ora$users\" SET salt = NULL WHERE name = 'SCOTT'",
                          "UPDATE \"ora$users\" SET hash = 'ab' WHERE name = 'SCOTT'",
                          "UPDATE \"ora$users\" SET hash = NULL, salt = NULL WHERE name = 'SCOTT'",
                          "UPDATE \"ora$users\" SET iterations = 2000000000 WHERE name = 'SCOTT'"};
  for (const char* sql : damage) {
    // Each round opens the file the previous round damaged, so the row has to be restored first or
    // the earlier damage would hide the effect of the new one.
    auto db = Database::Open(path, options);
    db->CreateUser("SCOTT", "tiger");  // a sound row again
    // A direct SQLite connection gets past the engine, which does not let its sessions touch this
    // table.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    try {
      db->Connect("SCOTT", "tiger");
      ADD_FAILURE() << "logged on after " << sql;
    } catch (const EDBEngineError& e) {
      // The same text as for a wrong password, whatever the damage, so the error does not reveal
      // that the row is corrupt.
      EXPECT_EQ(e.Message(), "ORA-01017: invalid username/password; logon denied") << sql;
    }
  }
}

TEST_F(FileDatabase, RolePasswordOfAnyCharactersAndNeverInAMessage) {
  const std::string password = "a-b c.d@e:f\"g;h";
  std::string roleFile = path + ".roles";
  {
    std::ofstream out(roleFile);
    out << "ZELOR_USER=" << password << "\n";
  }
  chmod(roleFile.c_str(), 0600);
  // Has to be set before Make, which passes options to Open.
  options.rolePasswordFile = roleFile;
  auto db = Make();
  db->CreateRole("ZELOR_USER");
  db->GrantRole("ZELOR_USER", "SCOTT");
  auto s = db->Connect("SCOTT", "tiger");
  // The doubled quote inside the quoted password is SQL's escape for a single one, so this equals
  // the raw text written to the file.
  s->Exec("SET ROLE ZELOR_USER IDENTIFIED BY \"a-b c.d@e:f\"\"g;h\"");
  EXPECT_EQ(s->PackageState("ROLE").text, "ZELOR_USER");
  // wrong, or written so that it does not parse: no part of it is shown
  for (const std::string sql : {"SET ROLE ZELOR_USER IDENTIFIED BY \"a-b c.d@e:f\"", "SET ROLE ZELOR_USER IDENTIFIED BY a-b c.d@e:f",
                                "SET ROLE ZELOR_USER IDENTIFIED BY \"a-b c.d@e:f", "SET ROLE ZELOR_USER IDENTIFIED BY a-b 'c.d@e:f"}) {
    try {
      s->Exec(sql);
      ADD_FAILURE() << "accepted";
    } catch (const EDBEngineError& e) {
      // Besides pieces of the password, this looks for quoted tokens such as a syntax error might
      // cite.
      for (const char* part : {"a-b", "c.d", "@e", ":f", "'b'", "'-'"})
        EXPECT_EQ(e.Message().find(part), std::string::npos) << e.Message();
    }
  }
  // Remove does not know this suffix, so the test deletes the file itself.
  std::remove(roleFile.c_str());
}

}  // namespace

namespace {

struct Privileges : ::testing::Test {
  void SetUp() override {
    DatabaseOptions o;
    o.passwordHashIterations = 64;
    db = Database::Open(":memory:", o);
    for (const char* u : {"DONO", "OUTRO", "ADMIN"}) db->CreateUser(u, "x");
    for (const char* r : {"LEITURA", "VAZIO", "DBA"}) db->CreateRole(r);
    db->GrantRole("DBA", "ADMIN");
    owner = db->Connect("DONO", "x");
    owner->Exec("CREATE TABLE T (ID NUMBER(10))");
    owner->Exec("INSERT INTO T (ID) VALUES (1)");
    owner->Exec("CREATE SEQUENCE SQ_T");
    db->Routines().Function("DONO.PKG_T.CONTA", {}, OraType::Number,
                            [](Session& s, Args&) { return s.Scalar("SELECT COUNT(*) FROM DONO.T"); });
  }
  // Returns 0 for success or the ORA number. A statement that succeeds keeps its effect, so the
  // inserts really add rows.
  int Code(Session& s, const std::string& sql) {
    try {
      s.Exec(sql);
      return 0;
    } catch (const EDBEngineError& e) {
      return e.ErrorCode();
    }
  }
  std::shared_ptr<Database> db;
  std::shared_ptr<Session> owner;
};

TEST_F(Privileges, ObjectsAreUsedOnlyAsGrantedDirectlyOrThroughEnabledRoles) {
  auto other = db->Connect("OUTRO", "x");
  struct Case {
    const char* sql;
    // Expected codes for the four phases below. Without rights, an object is reported as
    // nonexistent (942, 2289, 904); once SELECT makes T visible, writing to it gives 1031,
    // insufficient privileges.
    int before, afterSelectGrant, withRole, roleDisabled;
  } cases[] = {
      {"SELECT COUNT(*) FROM DONO.T", 942, 0, 0, 0},
      {"INSERT INTO DONO.T (ID) VALUES (2)", 942, 1031, 0, 1031},
      {"SELECT DONO.SQ_T.NEXTVAL FROM DUAL", 2289, 2289, 0, 2289},
      {"SELECT DONO.PKG_T.CONTA FROM DUAL", 904, 904, 0, 904},
      {"BEGIN UPDATE DONO.T SET ID = ID; END;", 942, 1031, 0, 1031},
      {"SELECT COUNT(*) FROM DUAL WHERE EXISTS (SELECT 1 FROM SYS.USER$)", 942, 942, 942, 942},
  };
  for (const auto& c : cases) EXPECT_EQ(Code(*other, c.sql), c.before) << c.sql;
  // The session opened earlier is used again, so a direct grant must take effect without a new
  // logon.
  db->Grant("SELECT", "DONO.T", "OUTRO");
  for (const auto& c : cases) EXPECT_EQ(Code(*other, c.sql), c.afterSelectGrant) << c.sql;
  db->Grant("ALL", "DONO.*", "LEITURA");
  db->GrantRole("LEITURA", "OUTRO");
  db->GrantRole("VAZIO", "OUTRO");
  other = db->Connect("OUTRO", "x");  // granted roles are enabled at logon
  for (const auto& c : cases) EXPECT_EQ(Code(*other, c.sql), c.withRole) << c.sql;
  // LEITURA is switched off by this, but the direct SELECT grant remains, so the results equal
  // those of the afterSelectGrant column.
  other->Exec("SET ROLE VAZIO");  // the one role named is the one enabled
  for (const auto& c : cases) EXPECT_EQ(Code(*other, c.sql), c.roleDisabled) << c.sql;
  other->Exec("SET ROLE LEITURA");
  EXPECT_EQ(Code(*other, "INSERT INTO DONO.T (ID) VALUES (3)"), 0);
  // the dictionary of users and grants: the DBA's
  auto admin = db->Connect("ADMIN", "x");
  EXPECT_EQ(admin->Scalar("SELECT COUNT(*) FROM SYS.USER$ WHERE NAME = 'OUTRO'").integer, 1);
  EXPECT_EQ(other->Scalar("SELECT COUNT(*) FROM ALL_USERS WHERE USERNAME = 'OUTRO'").integer, 1);
}

TEST_F(Privileges, TheEnginesOwnTablesAreNeverReached) {
  auto admin = db->Connect("ADMIN", "x");
  // Even the DBA role is refused, whether the table is named directly, its hash is asked for
  // through SYS.USER$, or it is tucked into a subquery. Any error code passes.
  for (const char* sql : {"SELECT * FROM \"ora$users\"", "SELECT HASH FROM SYS.USER$",
                          "SELECT * FROM DUAL WHERE EXISTS (SELECT 1 FROM \"ora$users\" WHERE hash IS NOT NULL)"})
    EXPECT_NE(Code(*admin, sql), 0) << sql;
}

}  // namespace
