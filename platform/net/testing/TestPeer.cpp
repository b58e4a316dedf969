#include "platform/net/testing/TestPeer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace net::testing {
namespace {

struct Key {
  EVP_PKEY* p = EVP_EC_gen("P-256");
  ~Key() { EVP_PKEY_free(p); }
};
struct Cert {
  X509* x = X509_new();
  ~Cert() { X509_free(x); }
};

void AddExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("test certificate: bad extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `cn`; self-signed (a CA) when issuer is null.
void MakeCert(Cert& c, Key& k, const char* cn, long serial, X509* issuer, EVP_PKEY* issuerKey, const char* san) {
  X509_set_version(c.x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c.x), serial);
  X509_gmtime_adj(X509_getm_notBefore(c.x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c.x), 3 * 86400L);
  X509_set_pubkey(c.x, k.p);
  X509_NAME* name = X509_get_subject_name(c.x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509* signer = issuer ? issuer : c.x;
  X509_set_issuer_name(c.x, X509_get_subject_name(signer));
  if (!issuer) {
    AddExt(c.x, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExt(c.x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExt(c.x, signer, NID_subject_key_identifier, "hash");
  } else {
    AddExt(c.x, signer, NID_basic_constraints, "CA:FALSE");
    AddExt(c.x, signer, NID_subject_alt_name, san);
    AddExt(c.x, signer, NID_ext_key_usage, "serverAuth");
    AddExt(c.x, signer, NID_authority_key_identifier, "keyid");
  }
  if (!X509_sign(c.x, issuer ? issuerKey : k.p, EVP_sha256())) throw std::runtime_error("test certificate: sign");
}

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) throw std::runtime_error("test certificate: cannot write " + path);
  const bool ok = cert ? PEM_write_X509(f, cert) : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  if (!ok) throw std::runtime_error("test certificate: cannot write " + path);
}

bool IsSecretHeader(const std::string& name) {
  std::string n;
  for (char ch : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return n == "authorization" || n == "proxy-authorization" || n == "cookie";
}

std::string Redacted(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& s : secrets) {
    if (s.empty()) continue;
    for (size_t p = text.find(s); p != std::string::npos; p = text.find(s, p + 10)) text.replace(p, s.size(), "[redacted]");
  }
  return text;
}

}  // namespace

TestCertificates::~TestCertificates() {
  std::error_code ec;
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

const TestCertificates& TestCertificates::Get() {
  static TestCertificates certs = [] {
    TestCertificates t;
    std::string tmpl = (std::filesystem::temp_directory_path() / "zelor-ca-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("test certificate: no temporary folder");
    t.folder = tmpl;
    Key caKey, serverKey, wrongKey, otherKey;
    Cert ca, server, wrong, other;
    MakeCert(ca, caKey, "Zelor Test CA", 1, nullptr, nullptr, nullptr);
    MakeCert(server, serverKey, "localhost", 2, ca.x, caKey.p, "DNS:localhost,IP:127.0.0.1");
    MakeCert(wrong, wrongKey, "outro.example", 3, ca.x, caKey.p, "DNS:outro.example");
    MakeCert(other, otherKey, "Other Test CA", 4, nullptr, nullptr, nullptr);
    t.caFile = t.folder + "/ca.pem";
    t.certFile = t.folder + "/server.pem";
    t.keyFile = t.folder + "/server.key";
    t.wrongNameCertFile = t.folder + "/wrong.pem";
    t.wrongNameKeyFile = t.folder + "/wrong.key";
    t.otherCaFile = t.folder + "/other-ca.pem";
    WritePem(t.caFile, ca.x, nullptr);
    WritePem(t.certFile, server.x, nullptr);
    WritePem(t.keyFile, nullptr, serverKey.p);
    WritePem(t.wrongNameCertFile, wrong.x, nullptr);
    WritePem(t.wrongNameKeyFile, nullptr, wrongKey.p);
    WritePem(t.otherCaFile, other.x, nullptr);
    return t;
  }();
  return certs;
}

nlohmann::json RecordedRequest::ToJson() const {
  nlohmann::json h = nlohmann::json::object();
  for (const auto& [name, value] : headers) h[name] = value;
  return {{"method", method}, {"path", path}, {"headers", h}, {"body", body}};
}

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [n, v] : headers)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
  return {};
}

TestPeer::TestPeer() : TestPeer(Options{}) {}

TestPeer::TestPeer(Options options) : options_(options) {
  if (options_.tls == Tls::None) {
    server_ = std::make_unique<httplib::Server>();
  } else {
    const TestCertificates& c = TestCertificates::Get();
    const bool right = options_.tls == Tls::Trusted;
    server_ = std::make_unique<httplib::SSLServer>((right ? c.certFile : c.wrongNameCertFile).c_str(),
                                                   (right ? c.keyFile : c.wrongNameKeyFile).c_str());
  }
  // By default an idle kept-alive connection holds a worker only briefly, so Stop is quick.
  server_->set_keep_alive_timeout(options_.keepAliveSeconds);
  // Without keep-alive the answer says so: a client reusing the connection would
  // race the server's close and read nothing.
  if (options_.keepAliveSeconds == 0)
    server_->set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
      res.set_header("Connection", "close");
    });
  // Headers and body leave at once, not held back for the client's acknowledgement.
  server_->set_tcp_nodelay(true);
  server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastActivity_ = std::chrono::steady_clock::now();
    if (++served_ > options_.requestCap) {
      res.status = 503;
      res.set_content("request cap reached", "text/plain");
      stopping_ = true;
      cv_.notify_all();
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

TestPeer::~TestPeer() { Stop(); }

// Recorded in the route, where the body has been read.
void TestPeer::Get(const std::string& path, Handler h) {
  server_->Get(path, [this, h](const httplib::Request& req, httplib::Response& res) {
    Record(req);
    h(req, res);
  });
}
void TestPeer::Post(const std::string& path, Handler h) {
  server_->Post(path, [this, h](const httplib::Request& req, httplib::Response& res) {
    Record(req);
    h(req, res);
  });
}

void TestPeer::AddSecret(std::string value) {
  std::lock_guard<std::mutex> lock(mutex_);
  secrets_.push_back(std::move(value));
}

void TestPeer::Start() {
  if (thread_.joinable()) return;
  if (options_.port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) throw std::runtime_error("test peer: cannot bind to 127.0.0.1");
  lastActivity_ = std::chrono::steady_clock::now();
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() is a no-op until the accept loop runs; a quick Stop() would then hang the join
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  watchdog_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      if (std::chrono::steady_clock::now() - lastActivity_ > options_.idleTimeout) stopping_ = true;
      else cv_.wait_for(lock, std::chrono::milliseconds(50));
    }
    lock.unlock();
    server_->stop();
  });
}

void TestPeer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    cv_.notify_all();
  }
  if (watchdog_.joinable()) watchdog_.join();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void TestPeer::Wait() {
  if (watchdog_.joinable()) watchdog_.join();
  if (thread_.joinable()) thread_.join();
}

std::string TestPeer::BaseUrl() const {
  return (options_.tls == Tls::None ? "http://127.0.0.1:" : "https://localhost:") + std::to_string(port_);
}

void TestPeer::Record(const httplib::Request& req) {
  std::lock_guard<std::mutex> lock(mutex_);
  lastActivity_ = std::chrono::steady_clock::now();
  RecordedRequest r;
  r.method = req.method;
  r.path = req.target.empty() ? req.path : req.target;
  for (const auto& [name, value] : req.headers) {
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    r.headers.emplace_back(name, IsSecretHeader(name) ? "[redacted]" : Redacted(value, secrets_));
  }
  r.path = Redacted(r.path, secrets_);
  r.body = Redacted(req.body, secrets_);
  requests_.push_back(std::move(r));
}

std::vector<RecordedRequest> TestPeer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

size_t TestPeer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

void TestPeer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

std::string TestPeer::RequestsJsonLines() const {
  std::string out;
  for (const RecordedRequest& r : Requests()) out += r.ToJson().dump() + "\n";
  return out;
}

}  // namespace net::testing
