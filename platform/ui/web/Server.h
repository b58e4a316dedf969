#pragma once
// The browser view's server: one page, the stream of updates to it
// (server-sent events) and the events it posts back. It listens on the
// loopback address unless told otherwise and allowed to, and every request
// must carry the run's token, which is printed with the page address.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ui/web/Session.h"

namespace httplib {
class Server;
}

namespace ui::web {

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = 0;  // 0: any free port
  // Listening on an address other than the loopback one.
  bool allowOtherAddresses = false;
  Hub hub;
};

bool IsLoopback(const std::string& address);

class Server {
 public:
  // `application`: the application object each session's screen starts with.
  Server(ServerOptions options, TApplication* application);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and starts serving; throws std::runtime_error when the address is
  // refused or the port cannot be bound.
  void Start();
  // Ends every session and stops serving.
  void Stop();
  // Blocks until Stop (or the server failed).
  void Wait();

  int Port() const { return port_; }
  const std::string& Token() const { return token_; }
  // The page address, with its token.
  std::string Url() const;
  size_t SessionCount() const;

 private:
  std::shared_ptr<Session> SessionNamed(const std::string& id) const;
  std::shared_ptr<Session> NewSession();
  void EndSession(const std::shared_ptr<Session>& s);

  ServerOptions options_;
  TApplication* application_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<Routing> routing_;
  std::thread thread_;
  std::string token_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
};

// Random bytes as hex, from the system's generator.
std::string RandomHex(size_t bytes);

}  // namespace ui::web
