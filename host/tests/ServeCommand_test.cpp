// zelor-host serve: the page's address with its token, the library's exports
// as the menu, only the loopback address, and a clean stop.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/rtl/Paths.h"

namespace {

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
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      dup2(pipefd[1], 1);
      dup2(pipefd[1], 2);
      close(pipefd[0]);
      execv(argv[0], argv.data());
      _exit(127);
    }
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
    pid_ = -1;
    return status;
  }
  std::string dir_;
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

TEST_F(Serve, PrintsTheAddressOffersTheExportsAndStopsCleanly) {
  Start({"serve"});
  std::smatch m;
  std::string line;
  for (int i = 0; i < 10 && !std::regex_search(line, m, std::regex(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32}))"));
       ++i)
    line = Line();
  ASSERT_EQ(m.size(), 3u) << line;
  const int port = std::stoi(m[1]);
  const std::string token = m[2];

  httplib::Client c("127.0.0.1", port);
  EXPECT_EQ(c.Get("/?token=wrong")->status, 403);
  std::string got;
  c.Get(("/events?token=" + token).c_str(), [&](const char* data, size_t n) {
    got.append(data, n);
    return got.find("\n\n") == std::string::npos;
  });
  ASSERT_EQ(got.rfind("data: ", 0), 0u) << got;
  const auto hello = nlohmann::json::parse(got.substr(6, got.find('\n') - 6));
  bool offered = false;
  for (const auto& e : hello["menu"]) offered = offered || e["id"] == "ex_ImpressaoNotaSaidaPelvoran";
  EXPECT_TRUE(offered) << hello.dump();
  for (const auto& e : hello["menu"]) EXPECT_NE(e["id"], "DBSync");

  kill(pid_, SIGTERM);
  const int status = Wait();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Serve, RefusesAnAddressOtherThanTheLoopbackOne) {
  unsetenv("ZELOR_SERVE_ALLOW_REMOTE");
  Start({"serve", "--address", "0.0.0.0"});
  std::string all, line;
  while (!(line = Line()).empty()) all += line;
  const int status = Wait();
  EXPECT_EQ(WEXITSTATUS(status), 1) << all;
  EXPECT_NE(all.find("refusing to listen on 0.0.0.0"), std::string::npos) << all;
  EXPECT_NE(all.find("ZELOR_SERVE_ALLOW_REMOTE"), std::string::npos) << all;
}

}  // namespace
