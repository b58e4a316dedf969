#pragma once
// A loopback HTTP(S) peer for tests of the outside services: cpp-httplib on
// 127.0.0.1 at an ephemeral port, started by a fixture and stopped in its
// teardown (or by itself after a request cap or an idle time-out). Every
// request is recorded with its secrets redacted. TLS peers use certificates
// of a test CA made at the start of the test program.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace net::testing {

// A CA and a server certificate signed by it, as PEM files in a private
// temporary folder removed with the object.
struct TestCertificates {
  std::string folder;
  std::string caFile;
  std::string certFile;  // for "localhost" and 127.0.0.1
  std::string keyFile;
  std::string wrongNameCertFile;  // signed by the same CA for another name
  std::string wrongNameKeyFile;
  std::string otherCaFile;  // a CA that signed none of them
  ~TestCertificates();
  // Made once per process.
  static const TestCertificates& Get();
};

struct RecordedRequest {
  std::string method;
  std::string path;  // with the query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  nlohmann::json ToJson() const;
  std::string Header(const std::string& name) const;
};

class TestPeer {
 public:
  enum class Tls { None, Trusted, WrongName };
  struct Options {
    Tls tls = Tls::None;
    int requestCap = 10000;
    std::chrono::milliseconds idleTimeout{60000};
    int port = 0;  // 0: ephemeral
    // How long an idle kept-alive connection holds a worker; Stop waits for it.
    int keepAliveSeconds = 0;
  };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  TestPeer();
  explicit TestPeer(Options options);
  ~TestPeer();
  TestPeer(const TestPeer&) = delete;
  TestPeer& operator=(const TestPeer&) = delete;

  void Get(const std::string& path, Handler h);
  void Post(const std::string& path, Handler h);
  // Values redacted wherever they appear in a recorded header or body.
  void AddSecret(std::string value);

  void Start();
  void Stop();
  // Blocks until the peer stops by itself (cap or idle time-out) or Stop runs.
  void Wait();
  int Port() const { return port_; }
  // "http://127.0.0.1:PORT" or "https://localhost:PORT".
  std::string BaseUrl() const;

  std::vector<RecordedRequest> Requests() const;
  size_t RequestCount() const;
  void ClearRequests();
  // The records as JSON lines.
  std::string RequestsJsonLines() const;

 private:
  void Record(const httplib::Request& req);
  Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_, watchdog_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::string> secrets_;
  std::chrono::steady_clock::time_point lastActivity_;
  int served_ = 0;
};

}  // namespace net::testing
