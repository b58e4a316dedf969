/*
 * Starts a headless Chromium as a child process and drives it with DevTools messages, JSON texts
 * each ended by a zero byte, over two pipes. Public actions such as clicks, keys and scripts go
 * through Call, which sends one numbered command and blocks in Receive until the reply with that
 * number arrives. Open must come first, because it attaches to a tab and stores the session id
 * that later commands are addressed with. Failures surface as std::runtime_error, while the
 * destructor swallows them and ends the process and its profile folder.
 */
#include "platform/ui/web/testing/Browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

using nlohmann::json;

namespace ui::web::testing {

namespace {
std::string Base64Decode(const std::string& in) {
  // Four characters decode to three bytes, and the decoder writes whole groups. "QQ==" gets a
  // 6-byte buffer, n is 3, and the two padding signs bring the size down to 1.
  std::string out(in.size() / 4 * 3 + 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
  if (n < 0) throw std::runtime_error("bad base64 from the browser");
  size_t size = static_cast<size_t>(n);
  // The decoder counts the padding as bytes.
  for (size_t i = in.size(); i > 0 && in[i - 1] == '='; --i) --size;
  out.resize(size);
  return out;
}

struct KeyInfo {
  const char* name;
  int vk;
};
// Press looks names up here; function keys and single characters are computed there instead.
constexpr KeyInfo kKeys[] = {{"Enter", 13},     {"Tab", 9},        {"Escape", 27},    {"Backspace", 8},
                             {"Delete", 46},    {"ArrowLeft", 37}, {"ArrowUp", 38},   {"ArrowRight", 39},
                             {"ArrowDown", 40}, {"Home", 36},      {"End", 35},       {"PageUp", 33},
                             {"PageDown", 34},  {"Insert", 45}};
}  // namespace

std::string Browser::Find() {
  // A non-empty variable decides alone: if it names something that cannot be executed, the result
  // is "" and the fixed paths are not tried.
  if (const char* env = std::getenv("ZELOR_CHROMIUM"); env && *env) return access(env, X_OK) == 0 ? env : "";
  for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/lib/chromium/chromium"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

Browser::Browser(const std::string& program, const std::string& logPath) {
  // mkdtemp overwrites the X characters in place, so it needs a writable string.
  std::string profile = (std::filesystem::temp_directory_path() / "zelor-browser-XXXXXX").string();
  if (!mkdtemp(profile.data())) throw std::runtime_error("cannot create a browser profile folder");
  profile_ = profile;
  const std::string profileFolder = profile_;
  std::filesystem::create_directories(std::filesystem::path(logPath).parent_path());
  int to[2], from[2];
  if (pipe2(to, O_CLOEXEC) != 0 || pipe2(from, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = {program,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-dev-shm-usage",
                                   "--window-size=1280,900",
                                   "--remote-debugging-pipe",
                                   "--user-data-dir=" + profileFolder};
  if (geteuid() == 0) args.push_back("--no-sandbox");  // the sandbox refuses to run as root
  args.push_back("about:blank");
  const std::string log = logPath;
  // Everything the child needs is ready before the fork: it only calls what is safe there.
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not change or go away before execv.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The child leads its own process group, so the destructor can signal it together with its
    // helpers without hitting the calling process.
    setpgid(0, 0);
    // With --remote-debugging-pipe the browser reads commands from descriptor 3 and writes replies
    // and events to descriptor 4.
    dup2(to[0], 3);
    dup2(from[1], 4);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  // The parent gives up the child's ends. If it kept the write end of the reply pipe, read would
  // never report the end of the stream after the browser exits.
  close(to[0]);
  close(from[1]);
  toBrowser_ = to[1];
  fromBrowser_ = from[0];
}

Browser::~Browser() {
  try {
    // The reply is not awaited; the process ending is the sign that it worked.
    if (toBrowser_ >= 0) Send({{"id", nextId_++}, {"method", "Browser.close"}});
  } catch (...) {
  }
  if (toBrowser_ >= 0) close(toBrowser_);
  if (fromBrowser_ >= 0) close(fromBrowser_);
  if (pid_ > 0) {
    bool gone = false;
    // Polls up to 50 times, 100 ms apart, so a browser gets about five seconds to leave before it
    // is killed.
    for (int i = 0; i < 50 && !gone; ++i) {
      gone = waitpid(pid_, nullptr, WNOHANG) == pid_;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!gone) {
      // It did not close: the browser we started, and its helpers, go.
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Runs after the process has been waited for, since a live browser would still write to its
  // profile. The error_code form keeps the destructor from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(profile_, ignored);
}

void Browser::Send(const json& message) {
  std::string text = message.dump();
  // The zero byte marks the end of a message; without it the browser would keep waiting for the
  // rest.
  text.push_back('\0');
  size_t done = 0;
  while (done < text.size()) {
    // A pipe may accept only part of the text, so the loop continues from what was written.
    const ssize_t n = write(toBrowser_, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("the browser is gone");
    done += static_cast<size_t>(n);
  }
}

// Reads until the reply to `id` arrives and drops events and other replies on the way, so only one
// command can be outstanding. The deadline covers the whole wait, however many messages pass. An
// incomplete message stays in buffer_ for the next read.
json Browser::Receive(int id, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (size_t end = buffer_.find('\0'); end != std::string::npos; end = buffer_.find('\0')) {
      json m = json::parse(buffer_.substr(0, end));
      buffer_.erase(0, end + 1);
      if (m.contains("id") && m["id"] == id) return m;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("the browser did not answer in time");
    pollfd p{fromBrowser_, POLLIN, 0};
    // A time-out or an interrupted poll goes back to the top, where the deadline decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(fromBrowser_, chunk, sizeof chunk);
    if (n <= 0) throw std::runtime_error("the browser closed its pipe (see its log)");
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

json Browser::Call(const std::string& method, json params, bool toBrowser) {
  const int id = nextId_++;
  json m = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  // Without a session id the command addresses the browser itself, as it does before Open has
  // attached to a tab.
  if (!toBrowser && !session_.empty()) m["sessionId"] = session_;
  Send(m);
  json reply = Receive(id, std::chrono::seconds(30));
  if (reply.contains("error")) throw std::runtime_error(method + ": " + reply["error"].dump());
  return reply.value("result", json::object());
}

void Browser::Open(const std::string& url) {
  const json target = Call("Target.createTarget", {{"url", "about:blank"}}, true);
  // With flatten, the tab's traffic shares this pipe and is told apart by sessionId.
  const json attached = Call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}}, true);
  session_ = attached["sessionId"].get<std::string>();
  Call("Page.enable");
  Call("Runtime.enable");
  Call("Page.navigate", {{"url", url}});
  // The blank start page is already complete, so readyState alone could pass before the navigation
  // takes effect.
  if (!WaitFor("document.readyState === 'complete' && location.href !== 'about:blank'"))
    throw std::runtime_error("the page did not load: " + url);
}

json Browser::Eval(const std::string& script) {
  const json r = Call("Runtime.evaluate", {{"expression", script}, {"awaitPromise", true}, {"returnByValue", true}});
  if (r.contains("exceptionDetails")) throw std::runtime_error("script failed: " + r["exceptionDetails"].dump());
  // A script yielding undefined has no "value" field and gives a null json.
  return r["result"].value("value", json());
}

bool Browser::WaitFor(const std::string& script, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The script must be an expression, as it is placed inside !!( ). Errors while it runs, such
    // as a missing element, count as not yet true; a syntax error still throws from Eval.
    const json v = Eval("(() => { try { return !!(" + script + "); } catch (e) { return false; } })()");
    if (v.is_boolean() && v.get<bool>()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

void Browser::Mouse(const std::string& selector, const char* button, int clicks) {
  // Dumping the selector as JSON gives a quoted, escaped script literal. Scrolling comes before
  // measuring because mouse events use viewport coordinates; a box at left 100 with width 40 is
  // clicked at x 120.
  const json at = Eval("(() => { const e = document.querySelector(" + json(selector).dump() +
                       "); if (!e) return null; e.scrollIntoView({block: 'center'}); const r = e.getBoundingClientRect();"
                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()");
  if (!at.is_array()) throw std::runtime_error("nothing to click at " + selector);
  const double x = at[0].get<double>(), y = at[1].get<double>();
  Call("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", x}, {"y", y}});
  // A double click is two press and release pairs with clickCount 1, then 2.
  for (int i = 1; i <= clicks; ++i) {
    Call("Input.dispatchMouseEvent", {{"type", "mousePressed"}, {"x", x}, {"y", y}, {"button", button}, {"clickCount", i}});
    Call("Input.dispatchMouseEvent", {{"type", "mouseReleased"}, {"x", x}, {"y", y}, {"button", button}, {"clickCount", i}});
  }
}

void Browser::Click(const std::string& selector) { Mouse(selector, "left", 1); }
void Browser::RightClick(const std::string& selector) { Mouse(selector, "right", 1); }
void Browser::DoubleClick(const std::string& selector) { Mouse(selector, "left", 2); }

void Browser::Type(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    // The lead byte gives the length of a UTF-8 character, so "é" (0xC3 0xA9) goes out as one key
    // of two bytes. The text must be valid UTF-8.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    const std::string ch = text.substr(i, len);
    i += len;
    Call("Input.dispatchKeyEvent", {{"type", "keyDown"}, {"key", ch}, {"text", ch}, {"unmodifiedText", ch}});
    Call("Input.dispatchKeyEvent", {{"type", "keyUp"}, {"key", ch}});
  }
}

void Browser::Press(const std::string& key, bool shift, bool ctrl) {
  int vk = 0;
  for (const KeyInfo& k : kKeys)
    if (key == k.name) vk = k.vk;
  // F2 becomes 111 + 2 = 113. A lone "F" is too short for this and is handled as a letter below.
  if (key.size() >= 2 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]))) vk = 111 + std::stoi(key.substr(1));
  if (!vk && key.size() == 1) vk = std::toupper(static_cast<unsigned char>(key[0]));
  // The protocol's modifier bits: Ctrl is 2 and Shift is 8, so both together give 10.
  const int modifiers = (shift ? 8 : 0) | (ctrl ? 2 : 0);
  // rawKeyDown carries no text, so a character pressed this way acts as a key or shortcut; Type is
  // the way to enter text.
  json down = {{"type", "rawKeyDown"}, {"key", key}, {"code", key}, {"windowsVirtualKeyCode", vk}, {"modifiers", modifiers}};
  Call("Input.dispatchKeyEvent", down);
  down["type"] = "keyUp";
  Call("Input.dispatchKeyEvent", down);
}

void Browser::Screenshot(const std::string& path) {
  const json r = Call("Page.captureScreenshot", {{"format", "png"}});
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << Base64Decode(r["data"].get<std::string>());
}

}  // namespace ui::web::testing
