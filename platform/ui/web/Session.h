#pragma once
// One user of the browser view: one page in one browser tab. The session
// shows the forms its user opened, turns the page's events into user actions
// on the model and sends back what changed, once per event handled.
//
// Screens and the libraries behind them are single-threaded: every session
// runs their code under one lock (ScreenLock), with its own screen (shown and
// modal forms, active form) swapped in. A session waiting for its user (a
// modal form, a message box) releases the lock, so other tabs go on.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/web/Layout.h"

class TCustomForm;

namespace ui::web {

// An entry of the host's menu: choosing it runs `run` in the user's session.
struct MenuEntry {
  std::string id;
  std::string caption;
  std::function<void()> run;
};

// What every session shares: the menu, the log of refused messages and the
// folder files offered as downloads are written to.
struct Hub {
  std::vector<MenuEntry> menu;
  std::string title = "Zelor";
  std::string downloadFolder;  // empty: no file can be offered
  std::function<void(const std::string&)> log;
  // Writes what a preview dialog shows (a report's pages) as a file in
  // `folder` and returns its path, or "" when it cannot.
  std::function<std::string(const DialogRequest&, const std::string& folder)> preview;
  void Log(const std::string& line) const;
};

class Session;

// Runs the screens' code for one session: takes the lock and puts the
// session's screen in place; the destructor puts everything back.
class ScreenLock {
 public:
  explicit ScreenLock(Session& s);
  ~ScreenLock();
  ScreenLock(const ScreenLock&) = delete;
  ScreenLock& operator=(const ScreenLock&) = delete;
  // Lets other sessions run while this one waits for its user.
  void Release();
  void Acquire();
  // The session whose code runs now (nullptr: none).
  static Session* Current();

 private:
  Session& session_;
  bool held_ = false;
};

class Session {
 public:
  // `application` is the application object the session's screen starts with.
  Session(const Hub& hub, std::string id, TApplication* application);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& Id() const { return id_; }

  // ---- from the server's threads
  // Starts the session's own thread: it handles the page's events in turn.
  void Start();
  // A message from the page (JSON text); handled on the session's thread.
  void Post(std::string message);
  // The next message for the page; false when none came within `waitMs`.
  bool NextOutgoing(std::string& message, int waitMs);
  // The tab went away: modal runs end as a cancel, then the thread ends.
  void End();
  bool Ended() const;
  void Join();
  // A file offered for download, by the name the page was given; empty when none.
  std::string DownloadPath(const std::string& name) const;

  // ---- on the screens' side (under the ScreenLock)
  // Handles one message of the page and sends what changed.
  void Handle(const std::string& message);
  // Takes a form into the session (its shows, changes, closes are sent).
  void Adopt(TCustomForm* form);
  // Sends the collected changes as one update (nothing when there are none).
  void Flush();
  // The page's messages sent so far (for tests and measurements).
  size_t OutgoingCount() const;

  // Offers a file the screens wrote as a download of the page.
  void OfferFile(const std::string& path);
  // A folder of this session's own for files it writes.
  std::string FileFolder() const;

  // The interaction service's work for this session.
  int ShowModal(TCustomForm& form);
  int AskDialog(nlohmann::json dialog, std::string* value = nullptr,
                std::map<std::string, std::string>* values = nullptr);
  bool ExecuteDialog(DialogRequest& request);

  // A change of the model, from the listener.
  void Changed(TComponent& what, Change change);
  // The object is going away: forget it.
  void Forget(TComponent* what);

 private:
  friend class ScreenLock;
  struct Dialog {
    int id = 0;
    bool answered = false;
    nlohmann::json answer;
  };
  struct GridWindow {
    int first = 1;
    int count = 40;
  };

  void Run();
  // Waits for the next message and handles it; false once the session ended.
  bool PumpOne();
  void Send(const nlohmann::json& message);
  void Refuse(const std::string& why, const std::string& message);
  void Dispatch(const nlohmann::json& m);
  void RunMenuEntry(const std::string& id);
  int IdOf(TComponent* c);
  TComponent* Find(int id) const;
  template <class T>
  T* FindAs(const nlohmann::json& m, const char* key) const;
  nlohmann::json Describe(TControl& c);
  // Describes the control and what it holds, adding to `out` what the page lacks.
  void DescribeTree(TControl& c, nlohmann::json& out);
  nlohmann::json FormHeader(TCustomForm& f);
  nlohmann::json PopupOf(TControl& c);
  bool Owns(const TComponent* f) const;

  const Hub& hub_;
  std::string id_;
  TApplication::ScreenState screen_;
  ScreenLock* lock_ = nullptr;

  // The page's messages in, the updates out.
  mutable std::mutex mutex_;
  std::condition_variable incomingReady_, outgoingReady_;
  std::deque<std::string> incoming_, outgoing_;
  bool ended_ = false;
  size_t sent_ = 0;
  std::thread thread_;
  std::mutex joinMutex_;

  // What the page holds: ids of objects, the last text sent for each control.
  std::map<TComponent*, int> ids_;
  std::map<int, TComponent*> objects_;
  int nextId_ = 1;
  std::vector<TCustomForm*> forms_;
  std::map<int, std::string> lastSent_;
  std::set<const TComponent*> dirty_;
  std::set<const TComponent*> dirtyForms_;
  std::map<const TControl*, Placement> placements_;
  std::string lastStack_ = "[]";
  std::vector<int> gone_;
  std::map<const TComponent*, GridWindow> windows_;
  std::vector<Dialog*> dialogs_;
  int nextDialog_ = 1;
  std::map<std::string, std::string> downloads_;
  std::vector<std::string> pendingFiles_;
  int runs_ = 0;
};

// Installs the change listener and the interaction service that route to the
// current session, for the life of the object.
class Routing {
 public:
  Routing();
  ~Routing();
  Routing(const Routing&) = delete;
  Routing& operator=(const Routing&) = delete;
  void Add(Session* s);
  void Remove(Session* s);

 private:
  class Listener;
  class Service;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Service> service_;
  IInteraction* previousService_;
  IChangeListener* previousListener_;
};

}  // namespace ui::web
