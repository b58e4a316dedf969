#pragma once
// HTTP requests to the outside services: one client over libcurl with connect
// and total time-outs, TLS 1.2 or later with the peer's certificate and host
// name always verified, basic authentication sent with the first request, no
// redirects followed and answers capped. Every failure is one ENetError naming
// its cause in Portuguese; no message carries a credential.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace net {

enum class Cause { Unreachable, Timeout, HttpStatus, Tls, NotSoap, SoapFault, TooLarge, Other };

class ENetError : public Exception {
 public:
  ENetError(Cause cause, std::string message, long status = 0)
      : Exception(std::move(message)), cause_(cause), status_(status) {}
  const char* ClassName() const override { return "ENetError"; }
  Cause GetCause() const { return cause_; }
  // The HTTP status of a HttpStatus failure (0 otherwise).
  long Status() const { return status_; }

 private:
  Cause cause_;
  long status_;
};

struct HttpSettings {
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  // CA bundle the peer's certificate must chain to; empty: the system's.
  std::string caFile;
  size_t maxAnswerBytes = 4 * 1024 * 1024;
  // ZELOR_HTTP_CONNECT_TIMEOUT_MS, ZELOR_HTTP_TIMEOUT_MS, ZELOR_HTTP_CA_FILE and
  // ZELOR_HTTP_MAX_ANSWER_BYTES over the defaults above.
  static HttpSettings FromEnvironment();
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Basic authentication, sent with the first request when the user is set.
  std::string user;
  std::string password;
  // Further values that must never appear in a message (an access key in the body).
  std::vector<std::string> secrets;
};

struct HttpResponse {
  long status = 0;
  std::string contentType;
  std::string body;
};

class HttpClient {
 public:
  explicit HttpClient(HttpSettings settings = HttpSettings::FromEnvironment()) : settings_(std::move(settings)) {}
  const HttpSettings& Settings() const { return settings_; }
  HttpSettings& Settings() { return settings_; }
  // Any status comes back; only transport failures raise.
  HttpResponse Send(const HttpRequest& request) const;
  // Send, then a status outside 200-299 raises HttpStatus.
  HttpResponse SendOk(const HttpRequest& request) const;

 private:
  HttpSettings settings_;
};

// "host:port" of a URL, for messages (never its user part, path or query).
std::string HostOf(const std::string& url);
// Percent-encoding of a query value.
std::string UrlEncode(const std::string& value);
// Every non-empty secret in the text replaced by "***".
std::string Redact(std::string text, const std::vector<std::string>& secrets);
// HTML character references ("&#199;", "&#xE7;", "&amp;", "&ccedil;" ...)
// turned into their UTF-8 characters; unknown ones stay as written.
std::string DecodeCharacterReferences(const std::string& text);
// The HttpStatus failure of a response.
[[noreturn]] void RaiseStatus(const HttpRequest& request, const HttpResponse& response);

}  // namespace net
