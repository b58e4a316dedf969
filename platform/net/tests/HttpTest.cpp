// The HTTP client against loopback peers: each failure has one cause and no
// credential in its message.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <thread>

#include "platform/net/Http.h"
#include "platform/net/testing/TestPeer.h"

namespace {

using net::Cause;
using net::ENetError;
using net::testing::TestCertificates;
using net::testing::TestPeer;

net::HttpSettings Fast() {
  net::HttpSettings s;
  s.connectTimeoutMs = 2000;
  s.totalTimeoutMs = 2000;
  s.caFile = TestCertificates::Get().caFile;
  return s;
}

net::HttpRequest At(std::string url) {
  net::HttpRequest r;
  r.url = std::move(url);
  return r;
}

TestPeer::Options PeerWith(TestPeer::Tls tls, int cap = 10000) {
  TestPeer::Options o;
  o.tls = tls;
  o.requestCap = cap;
  return o;
}

Cause CauseOf(const net::HttpClient& c, const net::HttpRequest& r, std::string* message = nullptr) {
  try {
    c.SendOk(r);
  } catch (const ENetError& e) {
    if (message) *message = e.Message();
    return e.GetCause();
  }
  ADD_FAILURE() << "no failure for " << r.url;
  return Cause::Other;
}

void Routes(TestPeer& p) {
  p.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("pronto", "text/plain"); });
  p.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    res.set_content("tarde", "text/plain");
  });
  p.Get("/erro", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("<html>Internal error</html>", "text/html");
  });
  p.Get("/grande", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(5000, 'x'), "text/plain");
  });
  p.Get("/desvio", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
}

TEST(HttpClient, AnswersAndEachFailureCause) {
  TestPeer peer;
  Routes(peer);
  peer.Start();
  net::HttpSettings s = Fast();
  s.totalTimeoutMs = 300;
  s.maxAnswerBytes = 4000;
  net::HttpClient client(s);
  EXPECT_EQ(client.SendOk(At(peer.BaseUrl() + "/ok")).body, "pronto");

  struct Case {
    std::string path;
    Cause cause;
    std::string inMessage;
  };
  for (const Case& c : std::vector<Case>{
           {"/slow", Cause::Timeout, "tempo limite (300 ms)"},
           {"/erro", Cause::HttpStatus, "código HTTP 500"},
           {"/grande", Cause::TooLarge, "limite de 4000 bytes"},
           {"/desvio", Cause::HttpStatus, "código HTTP 302"},  // not followed
       }) {
    std::string message;
    EXPECT_EQ(CauseOf(client, At(peer.BaseUrl() + c.path), &message), c.cause) << c.path;
    EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
    EXPECT_EQ(message.find("Internal error"), std::string::npos) << "the body is no message";
  }
  // The redirect's target was never asked for.
  int oks = 0;
  for (const auto& r : peer.Requests()) oks += r.path == "/ok";
  EXPECT_EQ(oks, 1) << "redirect followed";
}

TEST(HttpClient, RefusedPortIsUnreachable) {
  // A port that was free a moment ago and has nobody listening.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  std::string message;
  net::HttpClient client(Fast());
  EXPECT_EQ(CauseOf(client, At("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/x"), &message),
            Cause::Unreachable);
  EXPECT_NE(message.find("inacessível"), std::string::npos) << message;
}

TEST(HttpClient, TlsVerifiesChainAndHostName) {
  TestPeer good(PeerWith(TestPeer::Tls::Trusted));
  TestPeer wrongName(PeerWith(TestPeer::Tls::WrongName));
  Routes(good);
  Routes(wrongName);
  good.Start();
  wrongName.Start();
  net::HttpClient trusted(Fast());
  EXPECT_EQ(trusted.SendOk(At(good.BaseUrl() + "/ok")).body, "pronto");
  EXPECT_EQ(CauseOf(trusted, At(wrongName.BaseUrl() + "/ok")), Cause::Tls);
  net::HttpSettings other = Fast();
  other.caFile = TestCertificates::Get().otherCaFile;
  EXPECT_EQ(CauseOf(net::HttpClient(other), At(good.BaseUrl() + "/ok")), Cause::Tls);
  // The system's bundle does not know the test CA either.
  net::HttpSettings system = Fast();
  system.caFile.clear();
  EXPECT_EQ(CauseOf(net::HttpClient(system), At(good.BaseUrl() + "/ok")), Cause::Tls);
}

TEST(HttpClient, BasicAuthGoesWithTheFirstRequestAndIsRedacted) {
  TestPeer peer;
  peer.AddSecret("chave-secreta");
  int challenges = 0;
  peer.Get("/auth", [&](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_header("Authorization")) {
      ++challenges;
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"t\"");
      return;
    }
    res.status = req.get_header_value("Authorization") == "Basic dXN1YXJpbzpzM25oYSE=" ? 200 : 403;
  });
  peer.Start();
  net::HttpClient client(Fast());
  net::HttpRequest r = At(peer.BaseUrl() + "/auth?k=chave-secreta");
  r.headers = {{"grupo", "G1"}};
  r.user = "usuario";
  r.password = "s3nha!";
  EXPECT_EQ(client.SendOk(r).status, 200);
  EXPECT_EQ(challenges, 0);
  const auto rec = peer.Requests();
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].Header("Authorization"), "[redacted]");
  EXPECT_EQ(rec[0].Header("grupo"), "G1");
  EXPECT_EQ(rec[0].path, "/auth?k=[redacted]");
  EXPECT_EQ(peer.RequestsJsonLines().find("dXN1YXJpbzpzM25oYSE"), std::string::npos);

  // A failure names the host only, never the user, password or query.
  std::string message;
  r.url = "http://usuario:s3nha!@127.0.0.1:1/x?senha=s3nha!";
  CauseOf(client, r, &message);
  EXPECT_EQ(message.find("s3nha"), std::string::npos) << message;
  EXPECT_EQ(message.find("usuario"), std::string::npos) << message;
}

TEST(HttpClient, PeerStopsAfterItsRequestCap) {
  TestPeer peer(PeerWith(TestPeer::Tls::None, 2));
  Routes(peer);
  peer.Start();
  net::HttpClient client(Fast());
  EXPECT_EQ(client.Send(At(peer.BaseUrl() + "/ok")).status, 200);
  EXPECT_EQ(client.Send(At(peer.BaseUrl() + "/ok")).status, 200);
  EXPECT_EQ(client.Send(At(peer.BaseUrl() + "/ok")).status, 503);
  peer.Wait();
  EXPECT_EQ(peer.RequestCount(), 2u);  // the refused one reached no route
}

TEST(HttpClient, UrlHelpers) {
  EXPECT_EQ(net::UrlEncode("a b&c=ç/"), "a%20b%26c%3D%C3%A7%2F");
  EXPECT_EQ(net::HostOf("https://u:p@h.example:8443/p?q=1"), "h.example:8443");
  EXPECT_EQ(net::Redact("x=abc;y=abc", {"abc", ""}), "x=***;y=***");
}

}  // namespace
