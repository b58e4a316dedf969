/*
 * Runs the host as a child process and reads its standard output and error through one pipe. A
 * test calls Start once, reads with Address or Line, and collects the exit status with Wait. The
 * pid and the stream are shared between these steps, and TearDown kills a child that was not
 * waited for before it removes the folder.
 */
#pragma once
// zelor-host serve run as a program on a fresh demo database, for the tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/rtl/Paths.h"

namespace servetest {

class Serve : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = rtl::TempFolder() + "/zelor-serve-test-" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
    setenv("ZELOR_DB_PASSWORD", "demo-serve-password", 1);
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
    std::filesystem::remove_all(dir_);
  }
  // Starts the host with `args`; its output is read from out_.
  void Start(const std::vector<std::string>& args) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    std::vector<std::string> all = {ZELOR_HOST_PATH, "--db", dir_ + "/demo.db", "--lib", TARVOLIB_2_PATH, "--create-demo"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which must stay unchanged until execv; the
    // closing null marks the end of the list.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      dup2(pipefd[1], 1);
      dup2(pipefd[1], 2);
      close(pipefd[0]);
      execv(argv[0], argv.data());
      // Reached only if execv fails; _exit leaves without running the test program's exit handlers
      // in the child.
      _exit(127);
    }
    // While the parent held this write end, reading would never meet the end of the output.
    close(pipefd[1]);
    out_ = fdopen(pipefd[0], "r");
  }
  std::string Line() {
    std::array<char, 512> buf{};
    return fgets(buf.data(), buf.size(), out_) ? std::string(buf.data()) : std::string();
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    // Keeps TearDown from signalling a pid that has already been reaped.
    pid_ = -1;
    return status;
  }
  // Reads the output up to the page address; false when it never came.
  bool Address(int& port, std::string& token, std::string& url) {
    std::smatch m;
    std::string line;
    const std::regex address(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32}))");
    // Gives up after ten reads, so the address must come among the host's first lines.
    for (int i = 0; i < 10; ++i) {
      line = Line();
      if (std::regex_search(line, m, address)) {
        port = std::stoi(m[1]);
        token = m[2];
        url = m[0];
        return true;
      }
    }
    return false;
  }
  std::string dir_;
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

}  // namespace servetest
