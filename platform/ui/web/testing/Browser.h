#pragma once
// A headless browser driven through its DevTools protocol over a pipe, for
// the browser view's tests: open a page, wait for a condition, click, type,
// take a screenshot.
#include <sys/types.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

namespace ui::web::testing {

class Browser {
 public:
  // The browser's program ($ZELOR_CHROMIUM, else chromium on the PATH); "" when none.
  static std::string Find();
  // Starts the browser with a fresh profile of its own (removed afterwards);
  // what the browser prints goes to `logPath`.
  Browser(const std::string& program, const std::string& logPath);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // Opens a tab on `url` and waits until its document has loaded.
  void Open(const std::string& url);
  // A protocol command to the tab (or the browser when `toBrowser`); throws on an error reply.
  nlohmann::json Call(const std::string& method, nlohmann::json params = nlohmann::json::object(),
                      bool toBrowser = false);
  // The value of a script in the page (promises awaited).
  nlohmann::json Eval(const std::string& script);
  // Waits until the script is true in the page; false on time-out.
  bool WaitFor(const std::string& script, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // A left click in the middle of the first element the selector finds.
  void Click(const std::string& selector);
  void RightClick(const std::string& selector);
  void DoubleClick(const std::string& selector);
  // Keys as typed: each character as a key press.
  void Type(const std::string& text);
  // A named key ("Enter", "Tab", "Escape", "F2" ...), with Shift/Ctrl when asked.
  void Press(const std::string& key, bool shift = false, bool ctrl = false);
  // A PNG of the tab, written to `path`.
  void Screenshot(const std::string& path);

 private:
  void Send(const nlohmann::json& message);
  nlohmann::json Receive(int id, std::chrono::milliseconds timeout);
  void Mouse(const std::string& selector, const char* button, int clicks);
  pid_t pid_ = -1;
  std::string profile_;
  int toBrowser_ = -1, fromBrowser_ = -1;
  int nextId_ = 1;
  std::string session_;
  std::string buffer_;
};

}  // namespace ui::web::testing
