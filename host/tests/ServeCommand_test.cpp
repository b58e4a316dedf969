// zelor-host serve: the page's address with its token, the library's exports
// as the menu, only the loopback address, and a clean stop.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include <nlohmann/json.hpp>

#include "host/tests/ServeProcess.h"

namespace {

using Serve = servetest::Serve;

TEST_F(Serve, PrintsTheAddressOffersTheExportsAndStopsCleanly) {
  Start({"serve"});
  int port = 0;
  std::string token, url;
  ASSERT_TRUE(Address(port, token, url));

  httplib::Client c("127.0.0.1", port);
  EXPECT_EQ(c.Get("/?token=wrong")->status, 403);
  std::string got;
  // The event stream stays open, so the receiver returns false at the first blank line, which ends
  // an event, and thereby stops the request.
  c.Get(("/events?token=" + token).c_str(), [&](const char* data, size_t n) {
    got.append(data, n);
    return got.find("\n\n") == std::string::npos;
  });
  ASSERT_EQ(got.rfind("data: ", 0), 0u) << got;
  // Skips the six characters of "data: " and parses up to the end of that line.
  const auto hello = nlohmann::json::parse(got.substr(6, got.find('\n') - 6));
  bool offered = false;
  for (const auto& e : hello["menu"]) offered = offered || e["id"] == "ex_ImpressaoNotaSaidaPelvoran";
  EXPECT_TRUE(offered) << hello.dump();
  for (const auto& e : hello["menu"]) EXPECT_NE(e["id"], "DBSync");

  kill(pid_, SIGTERM);
  const int status = Wait();
  // A normal exit shows that the host handled SIGTERM; a process killed by the signal would fail
  // here.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Serve, RefusesAnAddressOtherThanTheLoopbackOne) {
  // Must precede Start, because the child takes its environment at the fork.
  unsetenv("ZELOR_SERVE_ALLOW_REMOTE");
  Start({"serve", "--address", "0.0.0.0"});
  // A blank output line still holds its newline, so an empty string means end of output.
  std::string all, line;
  while (!(line = Line()).empty()) all += line;
  const int status = Wait();
  EXPECT_EQ(WEXITSTATUS(status), 1) << all;
  EXPECT_NE(all.find("refusing to listen on 0.0.0.0"), std::string::npos) << all;
  EXPECT_NE(all.find("ZELOR_SERVE_ALLOW_REMOTE"), std::string::npos) << all;
}

}  // namespace
