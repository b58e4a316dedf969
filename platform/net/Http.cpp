/*
 * Sends HTTP requests through libcurl and turns every failed transfer into an ENetError with a
 * cause and a readable message. Send takes the calling thread's handle, which comes back with its
 * options reset, so each request must set everything it relies on. The answer gathers in a
 * size-capped Sink that also tells Fail whether the cap ended the transfer. Send returns whatever
 * status the server gave; SendOk adds the check for success. The string helpers at the end hold no
 * state and can be called on their own.
 */
#include "platform/net/Http.h"

#include "platform/rtl/Strings.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace net {
namespace {

// Takes only a whole positive number: "5000" gives 5000, while an unset or empty variable, "5s",
// "0" and "-1" give the fallback.
long EnvLong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return (end && *end == '\0' && n > 0) ? n : fallback;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One handle per thread, reset between requests: its connection cache lets a
// series of calls to the same service reuse the connection.
struct HandleDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
// The handle belongs to the thread and is freed when the thread ends, so callers must neither
// clean it up nor pass it on. The reset drops options but keeps open connections. If
// curl_easy_init fails once, each later call on that thread throws too.
CURL* ThreadHandle() {
  GlobalInit();
  thread_local std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
  if (!handle) throw ENetError(Cause::Other, "Não foi possível iniciar o cliente HTTP.");
  curl_easy_reset(handle.get());
  return handle.get();
}

struct Sink {
  std::string body;
  size_t cap = 0;
  bool tooLarge = false;
};

// Returning less than was offered makes curl stop with CURLE_WRITE_ERROR. A chunk is taken whole
// or not at all: with a cap of 10 and 8 bytes held, 2 more fit and 3 end the transfer.
size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body.size() + n > sink->cap) {
    sink->tooLarge = true;
    return 0;
  }
  sink->body.append(data, n);
  return n;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void Add(const std::string& line) {
    // On failure curl returns null and leaves the old list alone; keeping list unchanged until
    // then lets the destructor free it.
    curl_slist* next = curl_slist_append(list, line.c_str());
    if (!next) throw ENetError(Cause::Other, "Memória insuficiente para o pedido HTTP.");
    list = next;
  }
};

// Cases that leave the text empty get the general message with curl's code. Only the host part of
// the URL is quoted, not its path or query.
[[noreturn]] void Fail(const HttpRequest& r, const HttpSettings& s, CURLcode code, const Sink& sink) {
  const std::string host = HostOf(r.url);
  Cause cause = Cause::Other;
  std::string text;
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      cause = Cause::Unreachable;
      text = "Não foi possível comunicar com o serviço em " + host + " (servidor inacessível).";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      cause = Cause::Timeout;
      text = "O serviço em " + host + " não respondeu dentro do tempo limite (" +
             std::to_string(s.totalTimeoutMs) + " ms).";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_USE_SSL_FAILED:
      cause = Cause::Tls;
      text = "Falha na conexão segura com o serviço em " + host +
             ": o certificado do servidor não é confiável ou não corresponde ao seu nome.";
      break;
    case CURLE_FILESIZE_EXCEEDED:
      cause = Cause::TooLarge;
      break;
    case CURLE_WRITE_ERROR:
      // The same code covers other write failures, so the flag decides whether size was the cause.
      if (sink.tooLarge) cause = Cause::TooLarge;
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      text = "Endereço de serviço inválido: " + host + ".";
      break;
    default:
      break;
  }
  if (cause == Cause::TooLarge)
    text = "A resposta do serviço em " + host + " excede o limite de " + std::to_string(s.maxAnswerBytes) + " bytes.";
  if (text.empty()) text = "Falha na comunicação com o serviço em " + host + " (código " + std::to_string(code) + ").";
  std::vector<std::string> secrets = r.secrets;
  secrets.push_back(r.password);
  throw ENetError(cause, Redact(text, secrets));
}

}  // namespace

// The defaults in HttpSettings serve as fallbacks, so a missing or malformed number changes
// nothing.
HttpSettings HttpSettings::FromEnvironment() {
  HttpSettings s;
  s.connectTimeoutMs = EnvLong("ZELOR_HTTP_CONNECT_TIMEOUT_MS", s.connectTimeoutMs);
  s.totalTimeoutMs = EnvLong("ZELOR_HTTP_TIMEOUT_MS", s.totalTimeoutMs);
  s.maxAnswerBytes = static_cast<size_t>(EnvLong("ZELOR_HTTP_MAX_ANSWER_BYTES", static_cast<long>(s.maxAnswerBytes)));
  if (const char* ca = std::getenv("ZELOR_HTTP_CA_FILE")) s.caFile = ca;
  return s;
}

HttpResponse HttpClient::Send(const HttpRequest& r) const {
  CURL* c = ThreadHandle();
  Sink sink;
  sink.cap = settings_.maxAnswerBytes;
  HeaderList headers;
  for (const auto& [name, value] : r.headers) headers.Add(name + ": " + value);
  // No "Expect: 100-continue" round trip before a body.
  headers.Add("Expect:");

  curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect comes back as an ordinary answer with its 3xx status, which SendOk then reports as
  // an error.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its timeouts, which would not suit a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
  // Sets the lowest version accepted; newer ones may still be negotiated.
  curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // VERIFYPEER checks the certificate chain; the value 2 here also requires the certificate to
  // match the host name.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, settings_.caFile.c_str());
  // Refuses an answer whose announced length is over the limit before its body is read; Write
  // catches those that announce none.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxAnswerBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);
  if (!r.user.empty()) {
    // Basic alone: curl sends it with the first request, without a challenge.
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(c, CURLOPT_USERNAME, r.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, r.password.c_str());
  }
  if (r.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so the body must live until the transfer ends. The
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  } else if (r.method != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  }
  const CURLcode code = curl_easy_perform(c);
  // The handle keeps no pointer to this call's credentials or lists.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  // Done before Fail can throw, because the handle outlives this call.
  curl_easy_setopt(c, CURLOPT_PASSWORD, "");
  if (code != CURLE_OK) Fail(r, settings_, code, sink);
  HttpResponse out;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
  const char* type = nullptr;
  // The type stays null when the server sent no Content-Type; otherwise the string belongs to the
  // handle, so it is copied out.
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) out.contentType = type;
  out.body = std::move(sink.body);
  return out;
}

HttpResponse HttpClient::SendOk(const HttpRequest& r) const {
  HttpResponse resp = Send(r);
  // RaiseStatus always throws, so the return below is reached only with a status from 200 to 299.
  if (resp.status < 200 || resp.status > 299) RaiseStatus(r, resp);
  return resp;
}

void RaiseStatus(const HttpRequest& r, const HttpResponse& resp) {
  throw ENetError(Cause::HttpStatus,
                  "O serviço em " + HostOf(r.url) + " respondeu com o código HTTP " + std::to_string(resp.status) + ".",
                  resp.status);
}

std::string HostOf(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  return authority;
}

// Works byte by byte, so a UTF-8 "ç" becomes "%C3%A7"; a space becomes "%20", not "+".
std::string UrlEncode(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : value) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' ||
        ch == '.' || ch == '~') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += hex[ch >> 4];
      out += hex[ch & 15];
    }
  }
  return out;
}

// Makes a single pass and does not look at its own output again: "&amp;lt;" becomes "&lt;", not
// "<".
std::string DecodeCharacterReferences(const std::string& text) {
  static const std::pair<const char*, char32_t> kNamed[] = {
      {"amp", U'&'},     {"lt", U'<'},      {"gt", U'>'},      {"quot", U'"'},    {"apos", U'\''},
      {"nbsp", 0xA0},    {"ordf", 0xAA},    {"ordm", 0xBA},    {"Agrave", 0xC0},  {"Aacute", 0xC1},
      {"Acirc", 0xC2},   {"Atilde", 0xC3},  {"Ccedil", 0xC7},  {"Eacute", 0xC9},  {"Ecirc", 0xCA},
      {"Iacute", 0xCD},  {"Oacute", 0xD3},  {"Ocirc", 0xD4},   {"Otilde", 0xD5},  {"Uacute", 0xDA},
      {"Uuml", 0xDC},    {"agrave", 0xE0},  {"aacute", 0xE1},  {"acirc", 0xE2},   {"atilde", 0xE3},
      {"ccedil", 0xE7},  {"eacute", 0xE9},  {"ecirc", 0xEA},   {"iacute", 0xED},  {"oacute", 0xF3},
      {"ocirc", 0xF4},   {"otilde", 0xF5},  {"uacute", 0xFA},  {"uuml", 0xFC}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t semi = text[i] == '&' ? text.find(';', i) : std::string::npos;
    // The limit keeps a stray "&" from pairing with a distant semicolon, yet leaves room for
    // "&#x10FFFF;", where the distance is 9.
    if (semi == std::string::npos || semi - i > 10) {
      out += text[i++];
      continue;
    }
    const std::string name = text.substr(i + 1, semi - i - 1);
    char32_t code = 0;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      char* end = nullptr;
      const unsigned long v = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      // The whole number must parse and lie from 1 to 0x10FFFF; otherwise code stays 0 and the
      // reference counts as unknown.
      if (end && *end == '\0' && v > 0 && v < 0x110000) code = static_cast<char32_t>(v);
    } else {
      for (const auto& [n, c] : kNamed)
        if (name == n) code = c;
    }
    // Only the "&" is copied here; the following rounds copy the rest, so an unknown "&foo;" stays
    // as written.
    if (code == 0) {
      out += text[i++];
      continue;
    }
    out += rtl::EncodeUtf8(code);
    i = semi + 1;
  }
  return out;
}

std::string Redact(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& s : secrets) {
    // An empty string is found everywhere, and replacing it would never end.
    if (s.empty()) continue;
    // The search resumes after the three stars just written, so a secret made of stars cannot
    // match its own replacement.
    for (size_t p = text.find(s); p != std::string::npos; p = text.find(s, p + 3)) text.replace(p, s.size(), "***");
  }
  return text;
}

}  // namespace net
