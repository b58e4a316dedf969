/*
 * Serves the user interface to a browser over HTTP and keeps one Session per open event stream.
 * Opening /events creates the session and carries its messages to the page, /event posts the
 * page's input back to it by id, and closing the stream ends it. Handlers run on the HTTP
 * library's worker threads, so the session map is touched under mutex_, and the lock is released
 * before waiting for a session to finish. Start binds and then listens on a thread of its own;
 * Stop undoes this in a strict order.
 */
#include "platform/ui/web/Server.h"

#include <httplib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/ui/web/Escape.h"
#include "platform/ui/web/Page.h"

namespace ui::web {

namespace {
// Upper limit in bytes for a request body, handed to the HTTP server in Start.
constexpr size_t kMaxEvent = 64 * 1024;

void SetPageHeaders(httplib::Response& res) {
  // Scripts and styles may come from this server alone, and inline ones are blocked. That is why
  // they have their own routes, /page.js and /page.css.
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self' data:; "
                 "frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("Cache-Control", "no-store");
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  // The search resumes after the inserted text, so a title that itself contains "{{TITLE}}" does
  // not cause an endless loop.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}
}  // namespace

bool IsLoopback(const std::string& address) {
  return address == "127.0.0.1" || address == "::1" || address == "localhost" || address.rfind("127.", 0) == 0;
}

// Gives two digits per byte, so the 16 bytes used for the token and for session ids become 32
// characters. A failed read throws, so a predictable value is not handed out.
std::string RandomHex(size_t bytes) {
  std::ifstream in("/dev/urandom", std::ios::binary);
  std::string raw(bytes, '\0');
  if (!in.read(raw.data(), static_cast<std::streamsize>(bytes))) throw std::runtime_error("cannot read /dev/urandom");
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

Server::Server(ServerOptions options, TApplication* application)
    : options_(std::move(options)), application_(application), token_(RandomHex(16)) {}

Server::~Server() { Stop(); }

std::string Server::Url() const {
  // An IPv6 address needs brackets to keep its colons apart from the port: ::1 becomes [::1]. The
  // port is known once Start has bound it.
  const std::string host = options_.address.find(':') != std::string::npos ? "[" + options_.address + "]" : options_.address;
  return "http://" + host + ":" + std::to_string(port_) + "/?token=" + token_;
}

size_t Server::SessionCount() const {
  std::lock_guard<std::mutex> l(mutex_);
  return sessions_.size();
}

// Returns a shared pointer, so a request can go on using the session even if its stream closes
// meanwhile.
std::shared_ptr<Session> Server::SessionNamed(const std::string& id) const {
  std::lock_guard<std::mutex> l(mutex_);
  auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : it->second;
}

std::shared_ptr<Session> Server::NewSession() {
  auto s = std::make_shared<Session>(options_.hub, RandomHex(16), application_);
  {
    std::lock_guard<std::mutex> l(mutex_);
    sessions_[s->Id()] = s;
  }
  // The session is in the map and in the routing before its thread starts, so what it does first
  // can already be routed to it.
  routing_->Add(s.get());
  s->Start();
  options_.hub.Log("session " + s->Id() + " opened");
  return s;
}

void Server::EndSession(const std::shared_ptr<Session>& s) {
  s->End();
  // Waits for the session to finish before taking it out of the routing, which it may use until
  // then. The mutex is not held during the wait.
  s->Join();
  routing_->Remove(s.get());
  std::lock_guard<std::mutex> l(mutex_);
  // erase returns 0 if the session is no longer in the map, so the closing is logged at most once.
  if (sessions_.erase(s->Id())) options_.hub.Log("session " + s->Id() + " closed");
}

void Server::Start() {
  if (!IsLoopback(options_.address) && !options_.allowOtherAddresses)
    throw std::runtime_error("refusing to listen on " + options_.address +
                             ": only the loopback address is served unless a setting allows others");
  routing_ = std::make_unique<Routing>();
  http_ = std::make_unique<httplib::Server>();
  // An open event stream occupies a worker for as long as it lasts, so the pool size also limits
  // how many pages can be open while other requests still get through.
  http_->new_task_queue = [] { return new httplib::ThreadPool(32); };
  http_->set_payload_max_length(kMaxEvent);
  // Short, so that stopping does not wait on idle connections of the page.
  http_->set_keep_alive_timeout(1);

  // On failure this has already filled in the 403 reply, so the handlers simply return.
  auto authorised = [this](const httplib::Request& req, httplib::Response& res) {
    if (SameSecret(req.get_param_value("token"), token_)) return true;
    options_.hub.Log("refused " + req.method + " " + req.path + " from " + req.remote_addr + ": no valid token");
    res.status = 403;
    res.set_content("Forbidden: open the address printed by the host, with its token.\n", "text/plain");
    return false;
  };

  http_->Get("/", [this, authorised](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    SetPageHeaders(res);
    res.set_content(Replace(PageHtml(), "{{TITLE}}", HtmlEscape(options_.hub.title)), "text/html; charset=utf-8");
  });
  http_->Get("/page.js", [](const httplib::Request&, httplib::Response& res) {
    SetPageHeaders(res);
    res.set_content(PageScript(), "text/javascript; charset=utf-8");
  });
  http_->Get("/page.css", [](const httplib::Request&, httplib::Response& res) {
    SetPageHeaders(res);
    res.set_content(PageStyle(), "text/css; charset=utf-8");
  });
  http_->Get("/events", [this, authorised](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    // A new session comes with each connection, so reloading the page starts afresh. The callback
    // that runs when the stream ends calls EndSession.
    auto s = NewSession();
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider(
        "text/event-stream",
        [s](size_t, httplib::DataSink& sink) {
          std::string message;
          // Messages are asked for before Ended is checked, so one that is still handed out is
          // sent before the stream closes.
          if (s->NextOutgoing(message, 1000)) {
            const std::string event = SseEvent(message);
            return sink.write(event.data(), event.size());
          }
          if (s->Ended()) {
            sink.done();
            return true;
          }
          // A comment now and then: a closed tab shows as a failed write.
          static const char ping[] = ": ping\n\n";
          // Leaves out the terminating zero of the array.
          return sink.write(ping, sizeof ping - 1);
        },
        [this, s](bool) { EndSession(s); });
  });
  http_->Post("/event", [this, authorised](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    auto s = SessionNamed(req.get_param_value("session"));
    if (!s) {
      options_.hub.Log("refused an event for no open session");
      res.status = 410;
      return;
    }
    s->Post(req.body);
    res.status = 204;
  });
  http_->Get("/download", [this, authorised](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    auto s = SessionNamed(req.get_param_value("session"));
    const std::string name = req.get_param_value("name");
    const std::string path = s ? s->DownloadPath(name) : std::string();
    std::ifstream in(path, std::ios::binary);
    // Without a session the path is empty, and an unknown session gets the same 404 as a file that
    // cannot be opened.
    if (path.empty() || !in) {
      options_.hub.Log("refused a download of a file not offered");
      res.status = 404;
      return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string safe = name;
    // Quotes, backslashes and control characters would break the quoted header value, so a"b.pdf
    // is offered as a_b.pdf.
    for (char& c : safe)
      if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    res.set_header("Content-Disposition", "attachment; filename=\"" + safe + "\"");
    res.set_header("X-Content-Type-Options", "nosniff");
    const bool pdf = name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0;
    res.set_content(bytes, pdf ? "application/pdf" : "application/octet-stream");
  });

  // With no positive port configured the system picks a free one, and port_ keeps the number for
  // Url.
  if (options_.port > 0) {
    if (!http_->bind_to_port(options_.address, options_.port))
      throw std::runtime_error("cannot listen on " + options_.address + ":" + std::to_string(options_.port));
    port_ = options_.port;
  } else {
    port_ = http_->bind_to_any_port(options_.address);
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + options_.address);
  }
  // Binding is done by now, so a busy port has already raised in the caller, and connections are
  // accepted from here on.
  thread_ = std::thread([this] { http_->listen_after_bind(); });
}

// Sessions end first, so that their streams finish and the workers come free; then the server
// stops and its thread is joined. Calling it again does no harm, as the destructor may do after an
// explicit Stop.
void Server::Stop() {
  // Works on a copy because EndSession, run by a closing stream, takes the same mutex; holding it
  // across Join could block both.
  std::vector<std::shared_ptr<Session>> all;
  {
    std::lock_guard<std::mutex> l(mutex_);
    for (auto& [id, s] : sessions_) all.push_back(s);
  }
  for (auto& s : all) {
    s->End();
    s->Join();
  }
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
  {
    std::lock_guard<std::mutex> l(mutex_);
    sessions_.clear();
  }
  // Comes last because EndSession still uses the routing while the workers wind down.
  routing_.reset();
}

void Server::Wait() {
  // Blocks until the listening thread ends. A later Stop then finds nothing left to join.
  if (thread_.joinable()) thread_.join();
}

}  // namespace ui::web
