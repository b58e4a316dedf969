// The server's gate: the loopback address unless allowed, the run's token on
// every request, one session per page, nothing served that was not offered.
#include <gtest/gtest.h>

#include <httplib.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/web/Server.h"

namespace {

using ui::web::Server;
using ui::web::ServerOptions;

TEST(WebServer, RefusesOtherAddressesUnlessAllowed) {
  ServerOptions o;
  o.address = "0.0.0.0";
  // Constructing the server with such an address is allowed; the refusal comes from Start, as an
  // exception.
  Server refused(o, Application);
  EXPECT_THROW(refused.Start(), std::runtime_error);
  EXPECT_TRUE(ui::web::IsLoopback("127.0.0.1"));
  EXPECT_TRUE(ui::web::IsLoopback("::1"));
  EXPECT_FALSE(ui::web::IsLoopback("192.168.0.10"));
  EXPECT_FALSE(ui::web::IsLoopback("0.0.0.0"));
}

// The first event of a new page's stream: its session's greeting.
nlohmann::json Hello(httplib::Client& c, const std::string& token) {
  // The stream has no end of its own to wait for, and an event may arrive in pieces. The bytes are
  // therefore gathered until the blank line that closes an event; returning false then makes the
  // client drop the connection, so the result of Get is of no use here.
  std::string got;
  c.Get(("/events?token=" + token).c_str(), [&](const char* data, size_t n) {
    got.append(data, n);
    return got.find("\n\n") == std::string::npos;  // one event, then hang up
  });
  // The JSON runs from after the six characters of "data: " to the end of that line. Without such
  // a line the result is a null value.
  const size_t at = got.find("data: ");
  if (at == std::string::npos) return {};
  return nlohmann::json::parse(got.substr(at + 6, got.find('\n', at) - at - 6));
}

TEST(WebServer, EveryRequestNeedsTheTokenAndEachPageGetsItsOwnSession) {
  ServerOptions o;
  o.hub.title = "Título <script>";
  std::vector<std::string> log;
  // The server logs from its own threads, hence the mutex. Both are declared before the server, so
  // they outlive it.
  std::mutex logMutex;
  o.hub.log = [&](const std::string& line) {
    std::lock_guard<std::mutex> l(logMutex);
    log.push_back(line);
  };
  Server server(o, Application);
  server.Start();
  // No port is set in the options, so the one in use is read back after Start.
  ASSERT_GT(server.Port(), 0);
  EXPECT_EQ(server.Token().size(), 32u);
  EXPECT_NE(server.Url().find("http://127.0.0.1:"), std::string::npos);
  EXPECT_NE(server.Url().find("token=" + server.Token()), std::string::npos);

  httplib::Client c("127.0.0.1", server.Port());
  // No token, an empty one and a wrong one get the same 403, on the stream and the download path
  // too.
  for (const char* path : {"/", "/?token=", "/?token=0000", "/events", "/download?name=x"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 403) << path;
  }
  auto page = c.Get(("/?token=" + server.Token()).c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<title>Título &lt;script&gt;</title>"), std::string::npos);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);

  // Two streams opened with one token stand for two pages.
  const nlohmann::json a = Hello(c, server.Token()), b = Hello(c, server.Token());
  ASSERT_EQ(a.value("t", ""), "hello");
  ASSERT_EQ(b.value("t", ""), "hello");
  EXPECT_NE(a["session"], b["session"]);

  // Events for no open session, files never offered: refused.
  auto r = c.Post(("/event?token=" + server.Token() + "&session=nobody").c_str(), "{}", "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 410);
  r = c.Get(("/download?token=" + server.Token() + "&session=" + a["session"].get<std::string>() +
             "&name=../../etc/passwd")
                .c_str());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 404);
  server.Stop();
  std::lock_guard<std::mutex> l(logMutex);
  // One line for each of the five paths tried without a valid token.
  EXPECT_GE(log.size(), 5u);  // the refused requests were logged
}

}  // namespace
