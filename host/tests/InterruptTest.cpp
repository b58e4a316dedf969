// Ctrl+C in the host cancels the running statement; a second one, before the
// first is taken, ends the process.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "host/CancelOnInterrupt.h"
#include "platform/oracle/Engine.h"

namespace {

TEST(Interrupt, CtrlCCancelsTheRunningStatementAndASecondOneEndsTheProcess) {
  host::CancelOnInterrupt();
  oracle::DatabaseOptions o;
  o.passwordHashIterations = 64;
  auto db = oracle::Database::Open(":memory:", o);
  db->CreateUser("ZELOR", "zelor");
  auto s = db->Connect("ZELOR", "zelor");
  s->Exec("CREATE TABLE T (ID NUMBER)");
  s->Exec("INSERT INTO T (ID) VALUES (1)");
  // Each pass doubles the table by adding the current row count to each ID: 1 row becomes 2, then
  // 4, up to 256 with IDs 1 to 256.
  for (int i = 0; i < 8; ++i) s->Exec("INSERT INTO T (ID) SELECT ID + " + std::to_string(1 << i) + " FROM T");
  std::thread user([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGINT);
  });
  try {
    // Six copies of 256 rows make 2 to the 48th combinations, far too many to count before the
    // signal comes after 100 milliseconds.
    s->Scalar("SELECT COUNT(*) FROM T A, T B, T C, T D, T E, T F");
    ADD_FAILURE() << "ran to its end";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "ORA-01013: user requested cancel of current operation");
  }
  user.join();
  EXPECT_EQ(s->Scalar("SELECT COUNT(*) FROM T").integer, 256);  // the session goes on

  // The block runs in a child process, so the signal that ends it leaves the test program alive.
  EXPECT_EXIT(
      {
        host::CancelOnInterrupt();
        raise(SIGINT);
        raise(SIGINT);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
