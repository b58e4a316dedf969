// The plug-in as the host meets it: loaded by path, handed the host's live
// session, unloaded after LibExit. Also the host stand-in program itself.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "erpdb/Erpdb.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Forms.h"
#include "host/tests/RunProgram.h"

namespace {

using DBSyncFn = void(void*, void*, void*);
using LibExitFn = void();

// Each test gets a fresh database and its own load of the library. TearDown also runs when SetUp
// stops at a failed ASSERT, which is why it first checks that the library was loaded. The
// fixture's members are destroyed after TearDown, so the session in db_ outlives the library that
// borrowed it.
class Plugin : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    // RTLD_NOW resolves the library's symbols at load, so a missing one fails here with dlerror's
    // text instead of in the middle of a test.
    lib_ = dlopen(TARVOLIB_2_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
    dbsync_ = reinterpret_cast<DBSyncFn*>(dlsym(lib_, "DBSync"));
    libexit_ = reinterpret_cast<LibExitFn*>(dlsym(lib_, "LibExit"));
    ASSERT_NE(dbsync_, nullptr);
    ASSERT_NE(libexit_, nullptr);
  }
  void TearDown() override {
    if (lib_) {
      // LibExit has to run before dlclose unmaps its code. A test that called Exit has set
      // exited_, so it is not run a second time.
      if (!exited_) libexit_();
      dlclose(lib_);
    }
  }
  void Row(const std::string& name, const std::string& value, int order) {
    db_.session->Exec("insert into zelor.zelor_session (name, c_value, n_value) values (:n, :c, :v)",
                      {{"n", oracle::Value::Str(name)}, {"c", oracle::Value::Str(value)}, {"v", oracle::Value::Int(order)}});
  }
  int64_t Count(const std::string& sql) { return db_.session->Scalar(sql).integer; }
  void Sync() { dbsync_(nullptr, db_.session.get(), nullptr); }
  void Exit() {
    libexit_();
    exited_ = true;
  }

  erpdb::TestDatabase db_;
  void* lib_ = nullptr;
  DBSyncFn* dbsync_ = nullptr;
  LibExitFn* libexit_ = nullptr;
  bool exited_ = false;
};

TEST_F(Plugin, DBSyncAdoptsTheLiveSessionAndItsParameters) {
  Row("*BDE*SERVER NAME", "srv", 2);
  Row("*BDE*LANGUAGE", "3", 5);
  Row("*BDE*LANGUAGE", "2", 1);  // the lower n_value wins a lookup
  Row("OUTRO", "fica", 9);
  // Written and not committed: the library must see it, on the same session.
  db_.session->StartTransaction();
  db_.session->Exec("insert into ZELOR.CLAUSULA_IN (CHAVE, NUMERO) values (0, 17)");
  Sync();

  TDatabase* adopted = TDatabase::Find("data_base");
  ASSERT_NE(adopted, nullptr);
  EXPECT_EQ(adopted->Handle(), db_.session.get());
  // The list follows n_value, not insertion order: 1, 2, 5 gives LANGUAGE=2, SERVER NAME=srv,
  // LANGUAGE=3. The "*BDE*" prefix is cut, and a repeated name stays in the list, where Values
  // returns the first one.
  EXPECT_EQ(adopted->Params.Text(), "LANGUAGE=2\r\nSERVER NAME=srv\r\nLANGUAGE=3\r\n");
  EXPECT_EQ(adopted->Params.Values("LANGUAGE"), "2");
  // The "*BDE*" rows are gone, the others stay.
  EXPECT_EQ(Count("select count(*) from zelor.zelor_session where name like '*BDE*%'"), 0);
  // Four rows went in and three carried the prefix, so OUTRO alone remains.
  EXPECT_EQ(Count("select count(*) from zelor.zelor_session"), 1);

  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().Add("select NUMERO from ZELOR.CLAUSULA_IN where CHAVE = 0");
  q.Open();
  EXPECT_EQ(q.FieldByName("NUMERO").AsInteger(), 17);
  q.Close();
  db_.session->Rollback();

  Exit();
  EXPECT_EQ(TDatabase::Find("Data_Base"), nullptr);  // the data module is freed
}

TEST_F(Plugin, WithoutSessionRowsTheParameterListIsEmpty) {
  Row("*BDE*LANGUAGE", "2", 1);
  Sync();
  Sync();  // the first call deleted the rows
  TDatabase* adopted = TDatabase::Find("Data_Base");
  ASSERT_NE(adopted, nullptr);
  // Zero shows that the second call replaces the list; the LANGUAGE entry adopted by the first
  // call is not kept.
  EXPECT_EQ(adopted->Params.Count(), 0);
}

std::string RunHost(const std::string& args, int& status) {
  auto run = hosttest::RunProgram(std::string(ZELOR_HOST_PATH) + " " + args);
  status = run.status;
  return run.output;
}

TEST(HostProgram, SyncOnANewDemoDatabase) {
  const std::string dir = rtl::TempFolder() + "/zelor-host-test-" + std::to_string(getpid());
  ASSERT_TRUE(ForceDirectories(dir));
  const std::string dbPath = dir + "/demo.db";
  setenv("ZELOR_DB_PASSWORD", "demo-test-password", 1);
  int status = 0;
  // TARVOLIB_2_PATH must be a string literal, as it is joined to its neighbours at compile time.
  // The password travels in the environment, which the child process inherits.
  std::string out = RunHost("--db " + dbPath + " --lib " TARVOLIB_2_PATH " --create-demo --language 2 sync", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("SERVER NAME=" + dbPath), std::string::npos) << out;
  EXPECT_NE(out.find("LANGUAGE=2"), std::string::npos) << out;
  EXPECT_EQ(out.find("PASSWORD"), std::string::npos) << out;

  setenv("ZELOR_DB_PASSWORD", "wrong", 1);
  // Without --create-demo this opens the database left by the first run, so the wrong password is
  // checked against an existing user.
  out = RunHost("--db " + dbPath + " --lib " TARVOLIB_2_PATH " sync", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("ORA-01017"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
