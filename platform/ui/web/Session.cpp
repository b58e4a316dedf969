/*
 * Carries a program's screens to a browser page and the page's events back to the screens, one
 * thread per session. Post queues a JSON event; the thread takes it in PumpOne, Dispatch turns it
 * into an action on the model, and Flush sends the page the forms and controls whose description
 * differs from the last one sent. A modal form or a box waits by calling PumpOne again from inside
 * the running event. Sessions share one process-wide screen, so model code runs under ScreenLock,
 * let go while waiting for an event. Routing steers boxes to the session holding it.
 */
#include "platform/ui/web/Session.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/db/DB.h"
#include "platform/db/DBValue.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"
#include "platform/ui/testing/Testing.h"
#include "platform/ui/web/Layout.h"

using nlohmann::json;

namespace ui::web {

namespace {

// A message the page should never send: refused, logged, and the session goes on.
class BadMessage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One mutex for the whole process, since TApplication has a single current screen that the
// sessions take in turn. As a function-local static it is built on first use, whichever thread
// comes first.
std::mutex& ScreenMutex() {
  static std::mutex m;
  return m;
}
// The session whose screen is in place, null between sessions. It is written only while
// ScreenMutex is held, so code that asks for it should be running under a ScreenLock.
Session* current = nullptr;

// Rows of a grid sent around the visible part, at most.
constexpr int kMaxWindow = 200;
// Longest text the page may type in one message.
constexpr size_t kMaxTyped = 4096;

// Reads a required whole number from a message; a missing key, a text or a fraction such as 2.5 is
// refused. The value is read as 64 bits and bounded before the cast, and the bound lies well
// inside int, so callers can still add or subtract one (index + 1, row - 1) without overflow.
int Int(const json& m, const char* key) {
  auto it = m.find(key);
  if (it == m.end() || !it->is_number_integer()) throw BadMessage(std::string("no whole number ") + key);
  const auto v = it->get<int64_t>();
  if (v < -1000000000 || v > 1000000000) throw BadMessage(std::string("out of range: ") + key);
  return static_cast<int>(v);
}

std::string Str(const json& m, const char* key) {
  auto it = m.find(key);
  if (it == m.end() || !it->is_string()) throw BadMessage(std::string("no text ") + key);
  return it->get<std::string>();
}

// Digits and capital letters have virtual key codes equal to their ASCII codes, so the code itself
// is the character. Function keys count from VK_F1: VK_F5 - VK_F1 + 1 gives "F5". A key with no
// name here shows as its number, so 33 becomes "#33".
std::string KeyName(uint16_t key) {
  if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
  switch (key) {
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    case VK_SPACE: return "Space";
    case VK_BACK: return "BkSp";
    default: break;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  return "#" + std::to_string(key);
}

// The low byte of a shortcut is its key and the bits above it are the modifiers. They are written
// in a fixed order, so Shift and Ctrl with S reads "Ctrl+Shift+S" however it was put together.
// Zero means no shortcut and gives an empty text.
std::string ShortCutText(TShortCut sc) {
  if (!sc) return "";
  std::string s;
  if (sc & scCtrl) s += "Ctrl+";
  if (sc & scAlt) s += "Alt+";
  if (sc & scShift) s += "Shift+";
  return s + KeyName(static_cast<uint16_t>(sc & 0xFF));
}

json Items(const TStrings& items) {
  json a = json::array();
  for (int i = 0; i < items.Count(); ++i) a.push_back(items.Strings(i));
  return a;
}

// The buttons of a box, in the platform's order, with the result each gives.
json ButtonList(TMsgDlgButtons buttons) {
  // The order of this table is the order on the page, whatever order the caller named the buttons
  // in: a set of mbCancel and mbYes comes out as Yes, Cancel. An entry is taken when the bit with
  // its enum value is set in the mask.
  static const struct {
    TMsgDlgBtn b;
    const char* caption;
    int result;
  } kButtons[] = {{mbYes, "&Yes", mrYes},       {mbNo, "&No", mrNo},          {mbOK, "OK", mrOk},
                  {mbCancel, "Cancel", mrCancel}, {mbAbort, "&Abort", mrAbort},  {mbRetry, "&Retry", mrRetry},
                  {mbIgnore, "&Ignore", mrIgnore}, {mbAll, "&All", mrAll},        {mbNoToAll, "N&o to All", mrNoToAll},
                  {mbYesToAll, "Yes to &All", mrYesToAll}};
  json a = json::array();
  for (const auto& b : kButtons)
    if (buttons & (1u << b.b)) a.push_back({{"cap", b.caption}, {"r", b.result}});
  // An empty set still gets an OK button; without one the page would have nothing to answer the
  // box with.
  if (a.empty()) a.push_back({{"cap", "OK"}, {"r", mrOk}});
  return a;
}

// What a box answers when its user went away: Cancel, else No, else its first button.
int GoneAnswer(const json& buttons) {
  // The outer loop runs over the results, so Cancel wins over No wherever the two stand in the
  // list. A Yes/No box answers mrNo, and a box with OK alone falls through to the last line and
  // answers mrOk.
  for (int r : {static_cast<int>(mrCancel), static_cast<int>(mrNo)})
    for (const auto& b : buttons)
      if (b["r"] == r) return r;
  return buttons.empty() ? mrCancel : buttons[0]["r"].get<int>();
}

// A picture the browser can show, as a data address; "" when there is none
// or it is too big to send with every change.
std::string PictureSource(const TPicture& picture) {
  static const std::map<std::string, const char*> kTypes = {{"png", "image/png"}, {"jpeg", "image/jpeg"}, {"bmp", "image/bmp"}};
  const auto type = kTypes.find(picture.Format());
  if (picture.Empty() || type == kTypes.end() || picture.Data().size() > 2 * 1024 * 1024) return "";
  // Base64 turns each started group of three bytes into four characters, and EVP_EncodeBlock also
  // writes a closing zero byte, hence the + 1. Ten bytes need 4 * (12 / 3) = 16 characters, so the
  // buffer has 17; the call returns 16, and the resize cuts the zero byte off again.
  std::string out(4 * ((picture.Data().size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), picture.Data().data(),
                                static_cast<int>(picture.Data().size()));
  out.resize(static_cast<size_t>(n));
  return std::string("data:") + type->second + ";base64," + out;
}

// Asks for the cell by record number, with no call here that moves the data set to that record. A
// column without a field gives an empty text, so the row keeps its place for it.
std::string CellText(TDataSet* ds, TField* field, int recNo) {
  if (!ds || !field) return "";
  return field->DisplayTextOf(ds->CellOfRecord(recNo, field->Index()));
}

}  // namespace

void Hub::Log(const std::string& line) const {
  if (log) log(line);
}

// ------------------------------------------------------------------ ScreenLock

ScreenLock::ScreenLock(Session& s) : session_(s) { Acquire(); }

// held_ is false while PumpOne waits with the lock let go; the check keeps the mutex from being
// unlocked twice.
ScreenLock::~ScreenLock() {
  if (held_) Release();
}

// The mutex comes first, because the screen swap and current are shared by the sessions.
// SwapScreen exchanges the screen in place with the one kept in screen_, so the same call in
// Release puts things back. lock_ lets PumpOne reach this object from deep inside nested calls.
void ScreenLock::Acquire() {
  ScreenMutex().lock();
  held_ = true;
  TApplication::SwapScreen(session_.screen_);
  current = &session_;
  session_.lock_ = this;
}

// Undoes Acquire in reverse: the screen must be swapped back before the mutex is unlocked, or the
// next session would swap its own against this one's.
void ScreenLock::Release() {
  current = nullptr;
  TApplication::SwapScreen(session_.screen_);
  held_ = false;
  ScreenMutex().unlock();
}

Session* ScreenLock::Current() { return current; }

// --------------------------------------------------------------------- Session

Session::Session(const Hub& hub, std::string id, TApplication* application) : hub_(hub), id_(std::move(id)) {
  screen_.application = application;
}

// The thread uses this object, and destroying a std::thread that is still joinable ends the
// process, so the session is told to end and then waited for.
Session::~Session() {
  End();
  Join();
}

void Session::Start() {
  thread_ = std::thread([this] { Run(); });
}

// May be called from any thread; the session's own thread takes the message later in PumpOne. Once
// the session has ended, messages are dropped, as nobody would take them. The notice is given
// after the mutex is let go, so the woken thread need not wait for it.
void Session::Post(std::string message) {
  {
    std::lock_guard<std::mutex> l(mutex_);
    if (ended_) return;
    incoming_.push_back(std::move(message));
  }
  incomingReady_.notify_one();
}

// Waits up to waitMs for a message and returns false when the time runs out with the queue empty.
// Messages queued before the end of the session can still be fetched afterwards. End does not wake
// this wait, so a reader has to look at Ended between calls.
bool Session::NextOutgoing(std::string& message, int waitMs) {
  std::unique_lock<std::mutex> l(mutex_);
  outgoingReady_.wait_for(l, std::chrono::milliseconds(waitMs), [&] { return !outgoing_.empty(); });
  if (outgoing_.empty()) return false;
  message = std::move(outgoing_.front());
  outgoing_.pop_front();
  return true;
}

// Only raises the flag and wakes the thread; it does not wait, Join does. An event being handled
// runs on until the code next asks for a message, and nested waits then give up one after another.
void Session::End() {
  {
    std::lock_guard<std::mutex> l(mutex_);
    ended_ = true;
  }
  incomingReady_.notify_all();
}

bool Session::Ended() const {
  std::lock_guard<std::mutex> l(mutex_);
  return ended_;
}

// A second caller waits on joinMutex_ and then finds the thread no longer joinable. The id check
// lets the session's own thread call this without waiting for itself.
void Session::Join() {
  // The server's stop and the stream's end may both wait for the thread.
  std::lock_guard<std::mutex> l(joinMutex_);
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

// Counts the messages ever queued, not those still waiting: NextOutgoing does not lower it.
size_t Session::OutgoingCount() const {
  std::lock_guard<std::mutex> l(mutex_);
  return sent_;
}

// Turns the bare name the page knows into the full path recorded by OfferFile. A name that was not
// offered gives an empty string, so the page can fetch only files offered to this session.
std::string Session::DownloadPath(const std::string& name) const {
  std::lock_guard<std::mutex> l(mutex_);
  auto it = downloads_.find(name);
  return it == downloads_.end() ? std::string() : it->second;
}

void Session::Send(const json& message) {
  // Captions and cell texts may hold bytes that are not valid UTF-8. With the replace handler dump
  // puts a substitute character there; by default it would throw and the whole message would be
  // lost.
  std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
  {
    std::lock_guard<std::mutex> l(mutex_);
    outgoing_.push_back(std::move(text));
    ++sent_;
  }
  outgoingReady_.notify_all();
}

// Tells both sides: the log gets the reason and the first 200 bytes of the message, the page gets
// the reason only. The session goes on with the next event.
void Session::Refuse(const std::string& why, const std::string& message) {
  hub_.Log("session " + id_ + ": refused " + message.substr(0, 200) + ": " + why);
  Send({{"t", "refused"}, {"why", why}});
}

// Body of the session's thread. The screen is held from here to the end except inside PumpOne's
// wait. The hello message goes out first, so the page has its title and menu before the first
// update.
void Session::Run() {
  ScreenLock lock(*this);
  json menu = json::array();
  for (const MenuEntry& e : hub_.menu) menu.push_back({{"id", e.id}, {"cap", e.caption}});
  Send({{"t", "hello"}, {"session", id_}, {"title", hub_.title}, {"menu", menu}});
  while (PumpOne()) {
  }
  // The user went away: what is still shown closes.
  for (TCustomForm* f : std::vector<TCustomForm*>(forms_)) {
    if (!Application || !Application->IsLive(f)) continue;
    try {
      if (f->Visible() && !f->Modal()) f->Hide();
    } catch (...) {
    }
  }
  if (Application) Application->ProcessMessages();
  // The lock is a local of this function and is about to be destroyed, so the pointer to it must
  // not outlive it.
  lock_ = nullptr;
}

// Waits for one event and handles it; false means the session has ended. It is called by Run and,
// from inside a running event, by ShowModal and AskDialog, so calls can be nested. The caller must
// hold the screen through lock_ and holds it again on return, but other sessions may have run in
// between.
bool Session::PumpOne() {
  std::string message;
  // Without letting go here, one idle page would stop the other sessions for as long as its user
  // does nothing.
  lock_->Release();
  {
    // The block ends before Acquire so that mutex_ is free while this thread waits for its turn at
    // the screen; otherwise Post and NextOutgoing would be held up by another session's work.
    std::unique_lock<std::mutex> l(mutex_);
    incomingReady_.wait(l, [&] { return ended_ || !incoming_.empty(); });
    // The end comes before messages still queued: they are left alone, message stays empty, and
    // that makes the function return false.
    if (!ended_) {
      message = std::move(incoming_.front());
      incoming_.pop_front();
    }
  }
  lock_->Acquire();
  if (message.empty()) return false;
  Handle(message);
  return true;
}

// Runs one event and brings the page up to date. Errors caught here become a refusal, so a bad
// message does not end the thread. The update below is made after a refusal too, since the action
// may have changed something before it failed.
void Session::Handle(const std::string& message) {
  try {
    json m = json::parse(message);
    if (!m.is_object() || !m.contains("k") || !m["k"].is_string()) throw BadMessage("not an event");
    Dispatch(m);
  } catch (const json::exception& e) {
    Refuse(std::string("not JSON: ") + e.what(), message);
  } catch (const BadMessage& e) {
    Refuse(e.what(), message);
  } catch (const ui::InteractionFailure& e) {
    Refuse(e.what(), message);
  } catch (const std::exception& e) {
    // The screens' own errors are shown by the actions; anything else is ours.
    Refuse(e.what(), message);
  } catch (...) {
    Refuse("an error of no known kind", message);
  }
  // Work queued by the event is done before the forms are looked at, so its results go out in the
  // same update.
  if (Application) Application->ProcessMessages();
  // What an event changed may lie behind the model's back (a data set moved
  // by a handler, a list's items): the session's shown forms are looked at
  // again, and only what differs from the page is sent.
  for (TCustomForm* f : forms_)
    if (f->Visible()) dirtyForms_.insert(f);
  Flush();
}

template <class T>
T* Session::FindAs(const json& m, const char* key) const {
  // Find gives null for an unknown id, and a cast of null is null again, so an unknown id and a
  // control of the wrong type meet the same refusal. An id can be unknown simply because its
  // control was freed after the page last heard of it.
  auto* t = dynamic_cast<T*>(Find(Int(m, key)));
  if (!t) throw BadMessage(std::string("no such control for ") + key);
  return t;
}

void Session::Dispatch(const json& m) {
  namespace act = ui::testing;
  const std::string k = m["k"].get<std::string>();
  // Only the newest box can be answered, and only by its own number, so a late answer to a box
  // already closed cannot reach another one. The message is just stored; the AskDialog loop that
  // is waiting reads it once PumpOne returns.
  if (k == "answer") {
    const int id = Int(m, "dialog");
    if (dialogs_.empty() || dialogs_.back()->id != id) throw BadMessage("no such box open");
    dialogs_.back()->answer = m;
    dialogs_.back()->answered = true;
    return;
  }
  // Moves the part of a grid that Describe sends. The first row starts at 1 and the count is held
  // to 1 through kMaxWindow, so a request for 5000 rows gets 200. This stands above the box check,
  // so a grid can be scrolled while a box is open.
  if (k == "scroll") {
    auto* grid = FindAs<TControl>(m, "id");
    GridWindow& w = windows_[grid];
    w.first = std::max(1, Int(m, "first"));
    w.count = std::clamp(Int(m, "count"), 1, kMaxWindow);
    dirty_.insert(grid);
    if (TCustomForm* f = grid->Form()) dirtyForms_.insert(f);
    return;
  }
  // From here on events act on the screens, and an open box blocks them as it would on a desktop.
  if (!dialogs_.empty()) throw BadMessage("a box is open");
  if (k == "run") {
    RunMenuEntry(Str(m, "entry"));
  } else if (k == "click") {
    act::Click(FindAs<TControl>(m, "id"));
  } else if (k == "dblclick") {
    act::DblClick(FindAs<TControl>(m, "id"));
  } else if (k == "focus") {
    auto* target = FindAs<TWinControl>(m, "id");
    act::ClickInto(target);
    // When an exit handler kept the focus, the page must be told where it stayed.
    if (TCustomForm* f = target->Form()) {
      // Form headers are remembered under the negative id. Forgetting this one makes Flush send
      // the header again even if nothing in it changed; the page, which has already moved its own
      // focus, would otherwise not learn that the model's stayed.
      lastSent_.erase(-IdOf(f));
      dirtyForms_.insert(f);
    }
  } else if (k == "type") {
    const std::string text = Str(m, "text");
    if (text.size() > kMaxTyped) throw BadMessage("text too long");
    act::Type(text);
  } else if (k == "key") {
    const int vk = Int(m, "vk");
    if (vk <= 0 || vk > 0xFE) throw BadMessage("no such key");
    // The mask keeps Shift, Alt and Ctrl and drops other bits the page may send.
    act::Key(static_cast<uint16_t>(vk), static_cast<TShiftState>(Int(m, "shift") & (ssShift | ssAlt | ssCtrl)));
  } else if (k == "choose") {
    TComponent* c = Find(Int(m, "id"));
    const int index = Int(m, "index");
    if (auto* combo = dynamic_cast<TCustomComboBox*>(c)) act::ChooseItem(combo, index);
    else if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(c)) act::ChooseItem(lookup, index + 1);
    else if (auto* view = dynamic_cast<TListView*>(c)) {
      if (index < 0 || index >= view->Count()) throw BadMessage("no such item");
      act::Click(view);
      view->SetSelected(view->Items(index));
      dirty_.insert(view);
    }
    else if (auto* list = dynamic_cast<TCustomListBox*>(c)) act::ChooseItem(list, index);
    else if (auto* group = dynamic_cast<TCustomRadioGroup*>(c)) act::ChooseItem(group, index);
    else throw BadMessage("nothing to choose in");
  } else if (k == "page") {
    auto* pc = FindAs<TPageControl>(m, "id");
    const int index = Int(m, "index");
    if (index < 0 || index >= pc->PageCount()) throw BadMessage("no such page");
    act::ChooseTab(pc, pc->Pages(index));
  } else if (k == "menu") {
    auto* c = FindAs<TControl>(m, "id");
    TPopupMenu* menu = nullptr;
    // Takes the menu of the control itself or, failing that, of the nearest parent that has one.
    // Describe and PopupOf search the same way, so the three agree on which menu a control has.
    for (TControl* x = c; x && !menu; x = x->Parent()) menu = x->PopupMenu();
    if (!menu) throw BadMessage("no menu");
    const auto it = m.find("path");
    if (it == m.end() || !it->is_array() || it->empty()) throw BadMessage("no menu path");
    TMenuItem* item = menu->Items();
    // The path gives an index at each level: [2, 0] is the first entry below the third item.
    // PopupOf lists hidden items too, so the page's positions match the ones used here.
    for (const auto& step : *it) {
      if (!step.is_number_integer()) throw BadMessage("bad menu path");
      const int i = step.get<int>();
      if (i < 0 || i >= item->Count()) throw BadMessage("no such menu item");
      item = item->Items(i);
    }
    act::ChooseMenu(item);
  } else if (k == "popup") {
    Send(PopupOf(*FindAs<TControl>(m, "id")));
  } else if (k == "row" || k == "dblrow" || k == "cell" || k == "title") {
    TComponent* c = Find(Int(m, "id"));
    const int col = Int(m, "col");
    if (auto* grid = dynamic_cast<TCustomDBGrid*>(c)) {
      // A title click has no row, so it is handled before the row is read from the message;
      // reading it first would refuse the event.
      if (k == "title") return act::ClickTitle(grid, col);
      const int row = Int(m, "row");
      if (k == "row") act::ClickRow(grid, row, col, static_cast<TShiftState>(Int(m, "shift") & ssCtrl));
      else if (k == "dblrow") act::DblClickRow(grid, row, col);
      else act::EditCell(grid, row, col, Str(m, "text"));
    } else if (auto* cx = dynamic_cast<TcxGrid*>(c); cx && cx->ActiveView()) {
      TcxGridDBTableView* view = cx->ActiveView();
      if (col < 0 || col >= view->ColumnCount()) throw BadMessage("no such column");
      // A title click on this kind of grid is accepted once its column is checked, and does
      // nothing.
      if (k == "title") return;
      // The page numbers rows from 1 in both kinds of grid, but this view counts records from 0:
      // row 5 on the page is record index 4.
      const int row = Int(m, "row") - 1;
      if (k == "row") act::ClickCell(view, row, view->Columns(col), static_cast<TShiftState>(Int(m, "shift") & ssCtrl));
      else if (k == "dblrow") act::DblClickCell(view, row, view->Columns(col));
      else act::EditCell(view, row, view->Columns(col), Variant(Str(m, "text")));
    } else {
      throw BadMessage("not a grid");
    }
  } else if (k == "nav") {
    act::ClickButton(FindAs<TDBNavigator>(m, "id"), Int(m, "button"));
  } else if (k == "closeform") {
    act::CloseBox(FindAs<TCustomForm>(m, "id"));
  } else {
    throw BadMessage("unknown event " + k);
  }
}

// Starts a screen from the page's menu. The entry's code may show a modal form or a box and pump
// events from within, so this can be reached again while an earlier run is still on the stack;
// runs_ and the modal form are checked to refuse that.
void Session::RunMenuEntry(const std::string& id) {
  auto it = std::find_if(hub_.menu.begin(), hub_.menu.end(), [&](const MenuEntry& e) { return e.id == id; });
  if (it == hub_.menu.end()) throw BadMessage("no such menu entry");
  if (runs_ > 0 || (Application && Application->ModalForm())) throw BadMessage("a screen is still open");
  // Counts the run and tells the page when it starts and stops. The destructor does the second
  // half, so the count and the page's state are put right also when the entry throws.
  struct Running {
    Session& s;
    const std::string& id;
    explicit Running(Session& session, const std::string& entry) : s(session), id(entry) {
      ++s.runs_;
      s.Send({{"t", "running"}, {"entry", id}, {"on", true}});
    }
    ~Running() {
      --s.runs_;
      s.Send({{"t", "running"}, {"entry", id}, {"on", false}});
    }
  } running(*this, id);
  try {
    it->run();
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (...) {
    if (Application) Application->HandleException(nullptr);
  }
}

// ------------------------------------------------------------ changes, updates

void Session::Adopt(TCustomForm* form) {
  if (!Owns(form)) forms_.push_back(form);
  dirtyForms_.insert(form);
}

bool Session::Owns(const TComponent* f) const {
  return std::any_of(forms_.begin(), forms_.end(), [f](const TCustomForm* x) { return static_cast<const TComponent*>(x) == f; });
}

// Only marks what has to be looked at; nothing is sent before the next Flush, so many changes in
// one event make one update. A form joins the session when it is shown. One that was never shown
// may be marked too, but Flush passes over it because it is not in forms_.
void Session::Changed(TComponent& what, Change change) {
  if (auto* f = dynamic_cast<TCustomForm*>(&what)) {
    if (change == Change::Shown) Adopt(f);
    dirtyForms_.insert(f);
    return;
  }
  if (auto* c = dynamic_cast<TControl*>(&what)) {
    dirty_.insert(c);
    if (TCustomForm* f = c->Form()) dirtyForms_.insert(f);
  }
}

// Removes each trace of a component that is being destroyed, so that no later Flush or Find meets
// a dangling pointer. It is called for components of other sessions as well; for those the
// searches find nothing.
void Session::Forget(TComponent* what) {
  // `what` may be half destroyed: it is compared, never used.
  dirty_.erase(what);
  dirtyForms_.erase(what);
  windows_.erase(what);
  auto drop = [what](std::vector<TCustomForm*>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [what](const TCustomForm* f) { return static_cast<const TComponent*>(f) == what; }),
            v.end());
  };
  drop(forms_);
  // A form freed while another screen was in place leaves this one too.
  drop(screen_.shown);
  drop(screen_.modal);
  if (static_cast<const TComponent*>(screen_.active) == what) screen_.active = nullptr;
  for (auto it = placements_.begin(); it != placements_.end();)
    it = static_cast<const TComponent*>(it->first) == what ? placements_.erase(it) : std::next(it);
  auto it = ids_.find(what);
  if (it == ids_.end()) return;
  // The page is told only about ids it was sent a description of. The id maps are cleared last,
  // because the id is needed for this.
  if (lastSent_.erase(it->second)) gone_.push_back(it->second);
  objects_.erase(it->second);
  ids_.erase(it);
}

// Gives a component its number on first use and the same number after that; null gives 0.
// try_emplace stores nextId_ only for a new component, and the counter is raised just then, so a
// number is not handed to a second component.
int Session::IdOf(TComponent* c) {
  if (!c) return 0;
  auto [it, fresh] = ids_.try_emplace(c, nextId_);
  if (fresh) objects_[nextId_++] = c;
  return it->second;
}

TComponent* Session::Find(int id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

json Session::FormHeader(TCustomForm& f) {
  return {{"id", IdOf(&f)},
          {"cap", f.Caption()},
          {"vis", f.Visible()},
          {"modal", f.Modal()},
          {"active", f.Active()},
          {"focus", IdOf(f.FocusedControl())},
          {"w", f.Width()},
          {"h", f.Height()}};
}

// Each session has its own folder under the download folder, named by its id and created when
// first needed. An empty result means that no download folder is set, and callers then do without
// files.
std::string Session::FileFolder() const {
  if (hub_.downloadFolder.empty()) return "";
  const std::string folder = hub_.downloadFolder + "/" + id_;
  std::filesystem::create_directories(folder);
  return folder;
}

// Sends the page what differs from what it was last sent. The marks say which forms to look at;
// the comparison with lastSent_ decides what goes out, so marking too much costs time but no
// traffic.
void Session::Flush() {
  // Paths chosen in a save dialog wait here because the dialog returns before the program writes
  // the file; only a file that exists by now is offered.
  for (const std::string& path : pendingFiles_)
    if (std::filesystem::exists(path)) OfferFile(path);
  pendingFiles_.clear();
  json controls = json::array(), forms = json::array();
  for (TCustomForm* f : std::vector<TCustomForm*>(forms_)) {
    if (!dirtyForms_.count(static_cast<const TComponent*>(f))) continue;
    json header = FormHeader(*f);
    std::string text = header.dump();
    // A form has two remembered texts: its header under the negative id and its description as a
    // control, kept by DescribeTree, under the positive one. A moved focus thus resends the header
    // without the control.
    auto& last = lastSent_[-IdOf(f)];
    if (last != text) {
      forms.push_back(header);
      last = std::move(text);
    }
    // A hidden form sends its header, which tells the page that it is no longer visible, but its
    // controls are not walked.
    if (f->Visible()) DescribeTree(*f, controls);
  }
  dirtyForms_.clear();
  dirty_.clear();
  json stack = json::array();
  for (TCustomForm* f : forms_)
    if (f->Visible()) stack.push_back(IdOf(f));
  // With no form, control or removal to report, the message is still sent if the set of visible
  // forms or its order changed.
  if (controls.empty() && forms.empty() && gone_.empty()) {
    const std::string s = stack.dump();
    if (s == lastStack_) return;
  }
  lastStack_ = stack.dump();
  json update = {{"t", "update"}, {"forms", forms}, {"controls", controls}, {"gone", gone_}, {"stack", stack}};
  gone_.clear();
  Send(update);
}

// Adds a control and its children to the update, the parent ahead of its children. Each child's
// placement is stored just before the call that describes it, since the description reads it from
// placements_.
void Session::DescribeTree(TControl& c, json& out) {
  auto* w = dynamic_cast<TWinControl*>(&c);
  std::vector<Placement> placements;
  if (w) placements = LayOut(*w);
  json self = Describe(c);
  auto place = placements_.find(&c);
  if (place != placements_.end()) {
    const Placement& p = place->second;
    self["d"] = DockName(p.dock);
    self["o"] = p.order;
    self["b"] = p.block;
    if (p.dock == Dock::Absolute) {
      self["x"] = p.x;
      self["y"] = p.y;
    }
  }
  // The placement is part of the compared text, so a control that only moved is sent again. The
  // children are walked even when this control is unchanged, because a change below does not show
  // in its own text.
  std::string text = self.dump(-1, ' ', false, json::error_handler_t::replace);
  auto& last = lastSent_[IdOf(&c)];
  if (last != text) {
    out.push_back(std::move(self));
    last = std::move(text);
  }
  for (const Placement& p : placements) {
    placements_[p.control] = p;
    DescribeTree(*p.control, out);
  }
}

// Builds the page's picture of one control. The first matching type wins, so a class has to be
// tested ahead of any class it derives from; the TWinControl test near the end catches windowed
// controls that nothing above it named. The result should hold only what the page draws, since any
// difference in it causes the control to be sent again.
json Session::Describe(TControl& c) {
  json j = {{"id", IdOf(&c)}, {"p", IdOf(c.Parent())}, {"n", c.Name()}, {"en", c.Enabled()}, {"vis", c.Visible()},
            {"w", c.Width()},  {"h", c.Height()}};
  if (c.ShowHint() && !c.Hint().empty()) j["hint"] = c.Hint();
  auto kind = [&](const char* k) { j["k"] = k; };
  if (dynamic_cast<TCustomForm*>(&c)) {
    kind("form");
    j["cap"] = c.Caption();
  } else if (auto* g = dynamic_cast<TCustomDBGrid*>(&c)) {
    kind("grid");
    TDataSet* ds = g->DataSet();
    const bool open = ds && ds->Active();
    const int n = open ? ds->RecordCount() : 0;
    GridWindow& win = windows_[&c];
    // Fits the wanted window to the records there are. With 50 records, first 45 and count 20,
    // rows 45 to 50 go out; if the set shrinks to 10, first becomes 10. With no records first is 1
    // and last is 0, so the row loop does not run.
    const int first = std::clamp(win.first, 1, std::max(1, n));
    const int last = std::min(n, first + win.count - 1);
    json cols = json::array();
    for (int i = 0; i < g->Columns().Count(); ++i) {
      TColumn* col = g->Columns()[i];
      cols.push_back({{"cap", col->Title().Caption}, {"w", col->Width()}});
    }
    std::vector<TField*> fields;
    // The fields are looked up once per column here rather than once per cell; a closed data set
    // leaves the list empty.
    for (int i = 0; open && i < g->Columns().Count(); ++i) fields.push_back(g->Columns()[i]->Field());
    json rows = json::array();
    for (int r = first; open && r <= last; ++r) {
      json row = json::array();
      for (TField* field : fields) row.push_back(CellText(ds, field, r));
      rows.push_back(std::move(row));
    }
    j["cols"] = cols;
    j["rows"] = rows;
    j["first"] = first;
    j["count"] = n;
    j["cur"] = open ? ds->RecNo() : 0;
    j["col"] = g->SelectedIndex();
    j["ro"] = g->ReadOnly() || !(g->Options() & dgEditing);
    j["titles"] = (g->Options() & dgTitles) != 0;
  } else if (auto* cx = dynamic_cast<TcxGrid*>(&c)) {
    kind("grid");
    TcxGridDBTableView* view = cx->ActiveView();
    json cols = json::array(), rows = json::array();
    int n = 0, first = 1, cur = 0;
    if (view) {
      auto& dc = view->DataController();
      n = dc.RecordCount();
      GridWindow& win = windows_[&c];
      first = std::clamp(win.first, 1, std::max(1, n));
      const int last = std::min(n, first + win.count - 1);
      std::vector<int> shown;
      for (int i = 0; i < view->ColumnCount(); ++i) {
        TcxGridDBColumn* col = view->Columns(i);
        // Hidden columns are sent with a mark instead of being left out, because the page's events
        // name a column by its position among all of them.
        cols.push_back({{"cap", col->Caption()}, {"w", col->Width()}, {"hide", !col->Visible()}});
      }
      for (int r = first; r <= last; ++r) {
        json row = json::array();
        for (int i = 0; i < view->ColumnCount(); ++i) row.push_back(VarToStrDef(dc.Values(r - 1, i), ""));
        rows.push_back(std::move(row));
      }
      // The page counts from 1, so a focused index of -1 becomes 0, the same value a closed data
      // set gives in the other grid.
      cur = dc.FocusedRecordIndex() + 1;
      j["ro"] = !view->OptionsData.Editing;
    }
    j["cols"] = cols;
    j["rows"] = rows;
    j["first"] = first;
    j["count"] = n;
    j["cur"] = cur;
    j["titles"] = true;
  } else if (auto* vg = dynamic_cast<TcxDBVerticalGrid*>(&c)) {
    kind("vgrid");
    json rows = json::array();
    for (int i = 0; i < vg->RowCount(); ++i) {
      TcxCustomRow* r = vg->Rows(i);
      int level = 0;
      // The level is the number of parent rows above this one, so a row directly under a top
      // category has level 1.
      for (TcxCustomRow* p = r->ParentRow(); p; p = p->ParentRow()) ++level;
      if (auto* cat = dynamic_cast<TcxCategoryRow*>(r))
        rows.push_back({{"cap", cat->Properties.Caption}, {"cat", true}, {"lv", level}, {"vis", r->Visible()}});
      else if (auto* er = dynamic_cast<TcxDBEditorRow*>(r))
        rows.push_back({{"cap", er->Properties.Caption}, {"val", VarToStrDef(er->Value(), "")}, {"lv", level},
                        {"vis", r->Visible()}});
    }
    j["rows"] = rows;
  } else if (auto* pc = dynamic_cast<TPageControl*>(&c)) {
    kind("pages");
    json tabs = json::array();
    for (int i = 0; i < pc->PageCount(); ++i)
      tabs.push_back({{"id", IdOf(pc->Pages(i))}, {"cap", pc->Pages(i)->Caption()}, {"vis", pc->Pages(i)->TabVisible()}});
    j["tabs"] = tabs;
    j["active"] = IdOf(pc->ActivePage());
  } else if (dynamic_cast<TTabSheet*>(&c)) {
    kind("sheet");
  } else if (auto* memo = dynamic_cast<TCustomMemo*>(&c)) {
    kind("memo");
    j["t"] = memo->Text();
    j["ro"] = memo->ReadOnly();
  } else if (auto* box = dynamic_cast<TCustomCheckBox*>(&c)) {
    kind("check");
    j["cap"] = box->Caption();
    j["state"] = static_cast<int>(box->State());
  } else if (auto* cxbox = dynamic_cast<TcxCustomCheckBox*>(&c)) {
    kind("check");
    j["cap"] = cxbox->Caption();
    j["state"] = cxbox->Checked() ? 1 : 0;
  } else if (auto* radio = dynamic_cast<TRadioButton*>(&c)) {
    kind("radio");
    j["cap"] = radio->Caption();
    j["state"] = radio->Checked() ? 1 : 0;
  } else if (auto* group = dynamic_cast<TCustomRadioGroup*>(&c)) {
    kind("radiogroup");
    j["cap"] = group->Caption();
    j["items"] = Items(*group->Items());
    j["idx"] = group->ItemIndex();
    j["cols"] = group->Columns();
  } else if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(&c)) {
    kind("combo");
    json items = json::array();
    int idx = -1;
    TDataSet* list = lookup->ListSource() ? lookup->ListSource()->DataSet() : nullptr;
    TField* shown = list && list->Active() ? list->FindField(lookup->ListField()) : nullptr;
    TField* key = list && list->Active() ? list->FindField(lookup->KeyField()) : nullptr;
    // Sends at most kMaxWindow * 5 = 1000 lines. idx is the first line whose key equals the
    // current value and stays -1 when the value is null or lies beyond that limit; the text sent
    // below comes from the control itself, so it does not depend on finding the line.
    for (int r = 1; shown && r <= std::min(list->RecordCount(), kMaxWindow * 5); ++r) {
      items.push_back(CellText(list, shown, r));
      if (key && idx < 0 && !lookup->KeyValue().IsNull() &&
          VarSameValue(db::ToVariant(list->CellOfRecord(r, key->Index())), lookup->KeyValue()))
        idx = r - 1;
    }
    j["items"] = items;
    j["idx"] = idx;
    j["t"] = lookup->Text();
    j["ro"] = lookup->ReadOnly();
  } else if (auto* nav = dynamic_cast<TDBNavigator*>(&c)) {
    kind("nav");
    j["buttons"] = nav->VisibleButtons();
  } else if (auto* lv = dynamic_cast<TListView*>(&c)) {
    kind("listview");
    json cols = json::array(), rows = json::array();
    for (const TListColumn& col : lv->Columns()) cols.push_back(col.Caption);
    int idx = -1;
    // Holds to the same limit of 1000 lines as the lookup list. The first cell is the item's
    // caption and its sub-items follow; a selected item past the limit leaves idx at -1.
    for (int i = 0; i < std::min(lv->Count(), kMaxWindow * 5); ++i) {
      TListItem* it = lv->Items(i);
      json row = json::array({it->Caption});
      for (int s = 0; s < it->SubItems.Count(); ++s) row.push_back(it->SubItems.Strings(s));
      rows.push_back(std::move(row));
      if (it == lv->Selected()) idx = i;
    }
    j["cols"] = cols;
    j["rows"] = rows;
    j["idx"] = idx;
  } else if (auto* combo = dynamic_cast<TCustomComboBox*>(&c)) {
    kind("combo");
    j["items"] = Items(*combo->Items());
    j["idx"] = combo->ItemIndex();
    j["t"] = combo->Text();
    j["ro"] = combo->ReadOnly();
  } else if (auto* list = dynamic_cast<TCustomListBox*>(&c)) {
    kind("list");
    j["items"] = Items(*list->Items());
    j["idx"] = list->ItemIndex();
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(&c)) {
    kind("edit");
    j["t"] = edit->Text();
    j["ro"] = edit->ReadOnly();
    // Keys go to the model: the page needs only as many marks as characters, never the secret.
    if (edit->PasswordChar()) {
      // Counts characters, not bytes: a two-letter text with one accented letter takes three bytes
      // in UTF-8 but gets two marks.
      j["t"] = std::string(rtl::ToCodePoints(edit->Text()).size(), '*');
      j["pw"] = true;
    }
    if (edit->MaxLength() > 0) j["max"] = edit->MaxLength();
    if (edit->Alignment() == taRightJustify) j["right"] = true;
  } else if (auto* cxe = dynamic_cast<TcxCustomEdit*>(&c)) {
    kind(dynamic_cast<TcxCustomMemo*>(&c) ? "memo" : "edit");
    j["t"] = cxe->Text();
    j["ro"] = cxe->ReadOnly();
  } else if (auto* tb = dynamic_cast<TToolButton*>(&c)) {
    if (tb->Style() == tbsDivider || tb->Style() == tbsSeparator) {
      kind("sep");
    } else {
      kind("button");
      j["cap"] = tb->Caption();
      j["down"] = tb->Down();
    }
  } else if (auto* sb = dynamic_cast<TSpeedButton*>(&c)) {
    kind("button");
    j["cap"] = sb->Caption();
    j["down"] = sb->Down();
  } else if (dynamic_cast<TButtonControl*>(&c)) {
    kind("button");
    j["cap"] = c.Caption();
  } else if (auto* label = dynamic_cast<TCustomLabel*>(&c)) {
    kind("label");
    j["cap"] = label->Caption();
    if (label->FocusControl()) j["for"] = IdOf(label->FocusControl());
  } else if (dynamic_cast<TBevel*>(&c)) {
    kind("bevel");
  } else if (dynamic_cast<TImage*>(&c) || dynamic_cast<TDBImage*>(&c)) {
    kind("image");
    auto* image = dynamic_cast<TImage*>(&c);
    const TPicture& picture = image ? image->Picture() : dynamic_cast<TDBImage&>(c).Picture();
    j["src"] = PictureSource(picture);
  } else if (dynamic_cast<TCustomGroupBox*>(&c)) {
    kind("group");
    j["cap"] = c.Caption();
  } else if (dynamic_cast<TToolWindow*>(&c)) {
    kind("toolbar");
  } else if (dynamic_cast<TWinControl*>(&c)) {
    kind("panel");
    if (dynamic_cast<TCustomPanel*>(&c)) j["cap"] = c.Caption();
  } else {
    kind("other");
    j["cap"] = c.Caption();
  }
  TPopupMenu* menu = nullptr;
  // Looks through the parents as well, so a control without a menu of its own is marked when a
  // form or panel around it has one.
  for (TControl* x = &c; x && !menu; x = x->Parent()) menu = x->PopupMenu();
  if (menu) j["menu"] = true;
  return j;
}

// Lists the menu that belongs to a control, with sub-menus nested under "sub". Hidden and disabled
// items are listed with their state, which keeps each position equal to the index the "menu" event
// sends back. A control with no menu gets an empty list.
json Session::PopupOf(TControl& c) {
  TPopupMenu* menu = nullptr;
  for (TControl* x = &c; x && !menu; x = x->Parent()) menu = x->PopupMenu();
  json items = json::array();
  std::function<json(TMenuItem*)> walk = [&](TMenuItem* parent) {
    json a = json::array();
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* it = parent->Items(i);
      json e = {{"cap", it->Caption()}, {"en", it->Enabled()}, {"vis", it->Visible()}, {"chk", it->Checked()},
                {"sc", ShortCutText(it->ShortCut())}};
      if (it->Count() > 0) e["sub"] = walk(it);
      a.push_back(std::move(e));
    }
    return a;
  };
  if (menu) {
    // The handler runs first because it may add, hide or enable items for the moment; a list made
    // before it would show the old state.
    if (menu->OnPopup) menu->OnPopup(menu);
    items = walk(menu->Items());
  }
  return {{"t", "popup"}, {"id", IdOf(&c)}, {"items", items}};
}

// Records the file under its bare name and tells the page that name, not the path; DownloadPath
// finds the path again. A later file of the same name takes the place of the earlier one. The
// block closes before Send, which locks the same mutex_ and would otherwise wait for itself.
void Session::OfferFile(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  {
    std::lock_guard<std::mutex> l(mutex_);
    downloads_[name] = path;
  }
  Send({{"t", "download"}, {"name", name}});
}

// --------------------------------------------------------------- interaction

int Session::ShowModal(TCustomForm& form) {
  // The form is taken in and sent before the first wait, or the user would have nothing to act on.
  // The loop then handles events on this same thread while the code that opened the form stays on
  // the stack. If the session ends meanwhile, the form answers mrCancel so that code can unwind.
  Adopt(&form);
  Flush();
  while (!form.ModalRunEnded()) {
    if (!PumpOne()) return mrCancel;
  }
  return form.ModalResult();
}

// Shows a box and waits for its answer. Whatever the page says, the result is one of the box's own
// buttons. Texts are copied into value and values whichever button was pressed, so a caller has to
// look at the result before using them.
int Session::AskDialog(json dialog, std::string* value, std::map<std::string, std::string>* values) {
  Dialog d;
  d.id = nextDialog_++;
  dialog["t"] = "dialog";
  dialog["dialog"] = d.id;
  if (!dialog.contains("buttons")) dialog["buttons"] = ButtonList(Buttons({mbOK, mbCancel}));
  // The list holds a pointer to a local, so the entry must be gone before this function returns.
  // Boxes close newest first, which is why pop_back below removes this one.
  dialogs_.push_back(&d);
  // The screens go out ahead of the box, so the user sees behind it what the code had done when it
  // asked.
  Flush();
  Send(dialog);
  bool alive = true;
  while (!d.answered && (alive = PumpOne())) {
  }
  dialogs_.pop_back();
  Send({{"t", "dialogdone"}, {"dialog", d.id}});
  if (!alive || !d.answered) return GoneAnswer(dialog["buttons"]);
  // A message without a usable "r" counts as Cancel and is then checked like any other. For a box
  // with only OK, mrCancel is not among the buttons, so GoneAnswer turns it into mrOk.
  int result = mrCancel;
  if (auto it = d.answer.find("r"); it != d.answer.end() && it->is_number_integer()) result = it->get<int>();
  bool known = false;
  for (const auto& b : dialog["buttons"]) known = known || b["r"] == result;
  if (!known) {
    hub_.Log("session " + id_ + ": refused an answer no button gives");
    result = GoneAnswer(dialog["buttons"]);
  }
  if (value)
    if (auto it = d.answer.find("value"); it != d.answer.end() && it->is_string()) *value = it->get<std::string>();
  if (values)
    if (auto it = d.answer.find("values"); it != d.answer.end() && it->is_object())
      for (auto& [key, v] : it->items())
        if (v.is_string() && values->count(key)) (*values)[key] = v.get<std::string>();
  return result;
}

bool Session::ExecuteDialog(DialogRequest& request) {
  auto value = [&](const char* key) {
    auto it = request.values.find(key);
    return it == request.values.end() ? std::string() : it->second;
  };
  const std::string& kind = request.kind;
  // Matches a kind ending in the eight characters ".Preview" with something before them. The pages
  // are made as a file in the session's folder and offered for download; with no folder or no
  // preview function the box says so and can still be answered with Print.
  if (kind.size() > 8 && kind.compare(kind.size() - 8, 8, ".Preview") == 0) {
    const std::string folder = FileFolder();
    const std::string path = hub_.preview && !folder.empty() ? hub_.preview(request, folder) : std::string();
    if (!path.empty()) OfferFile(path);
    const int r = AskDialog({{"kind", "preview"},
                             {"file", path.empty() ? std::string() : std::filesystem::path(path).filename().string()},
                             {"cap", "Preview"},
                             {"text", path.empty() ? "The preview cannot be shown here."
                                                   : "The pages are offered as a file: open it to see them."},
                             {"buttons", json::array({{{"cap", "&Print"}, {"r", mrOk}}, {{"cap", "&Close"}, {"r", mrCancel}}})}});
    return r == mrOk;
  }
  if (kind == "TRDprint.Setup") {
    const int r = AskDialog({{"kind", "setup"},
                             {"cap", "Print"},
                             {"text", "Print the report, or preview it first?"},
                             {"buttons", json::array({{{"cap", "&Print"}, {"r", mrOk}},
                                                      {{"cap", "Pre&view"}, {"r", mrYes}},
                                                      {{"cap", "Cancel"}, {"r", mrCancel}}})}});
    if (r == mrCancel) return false;
    // Both Print and Preview let the caller go on; the difference is passed in this value, "1" for
    // a result of mrYes and "0" for mrOk.
    request.values["Preview"] = r == mrYes ? "1" : "0";
    return true;
  }
  if (kind == "save") {
    const std::string folder = FileFolder();
    if (folder.empty()) return false;
    // Only the last part of the suggested path is kept, as the file goes to the session's folder:
    // "reports/may.txt" is offered as "may.txt". With no name, a default is made from the
    // extension, so "txt" gives "arquivo.txt".
    std::string name = std::filesystem::path(value("FileName")).filename().string();
    if (name.empty()) name = "arquivo" + (value("DefaultExt").empty() ? std::string() : "." + value("DefaultExt"));
    if (AskDialog({{"kind", "save"}, {"cap", value("Title").empty() ? "Save As" : value("Title")},
                   {"text", "File name:"}, {"input", name}},
                  &name) != mrOk)
      return false;
    // The user's answer is cut to its last part again, so "../../a.txt" becomes "a.txt" and lands
    // in the session's folder. filename() returns "." and ".." unchanged, and neither can name a
    // file, so they are refused with the empty name.
    name = std::filesystem::path(name).filename().string();
    if (name.empty() || name == "." || name == "..") return false;
    const std::string path = folder + "/" + name;
    request.values["FileName"] = path;
    pendingFiles_.push_back(path);
    return true;
  }
  if (kind == "open" || kind == "openpicture" || kind == "folder") {
    const char* key = kind == "folder" ? "Directory" : "FileName";
    std::string path = value(key);
    if (AskDialog({{"kind", kind}, {"cap", value("Title").empty() ? "Open" : value("Title")},
                   {"text", kind == "folder" ? "Folder on this machine:" : "File on this machine:"}, {"input", path}},
                  &path) != mrOk || path.empty())
      return false;
    request.values[key] = path;
    return true;
  }
  // Printer set-up and the print dialog: the defaults, confirmed or not.
  return AskDialog({{"kind", kind}, {"cap", kind == "print" ? "Print" : "Print Setup"}, {"text", "Use the default printer?"}}) ==
         mrOk;
}

// --------------------------------------------------------------------- routing

class Routing::Listener : public IChangeListener {
 public:
  // A destroyed component is reported to each session, since one that is not running now may still
  // hold a pointer to it. Other changes concern only the session whose code caused them; outside
  // any session they are dropped.
  void Changed(TComponent& what, Change change) override {
    if (change == Change::Destroyed) {
      std::lock_guard<std::mutex> l(mutex);
      for (Session* s : sessions) s->Forget(&what);
      return;
    }
    if (Session* s = ScreenLock::Current()) s->Changed(what, change);
  }
  // Guards the list against Add and Remove while a destruction is being passed round.
  std::mutex mutex;
  std::vector<Session*> sessions;
};

// Boxes and dialogs go to the page of the session whose code runs; code run
// outside any session (the host's own start) gets the unattended answers.
class Routing::Service : public IInteraction {
 public:
  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    Session* s = ScreenLock::Current();
    if (!s) return fallback.MessageDlg(text, type, buttons);
    return s->AskDialog({{"kind", KindName(type)}, {"cap", DefaultCaption(type)}, {"text", text}, {"buttons", ButtonList(buttons)}});
  }
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    Session* s = ScreenLock::Current();
    if (!s) return fallback.MessageBox(text, caption, flags);
    // The flags hold both the kind of box and its buttons; each is taken out by its own function,
    // and the box then goes the same way as MessageDlg.
    return s->AskDialog({{"kind", KindName(KindOfFlags(flags))},
                         {"cap", caption},
                         {"text", text},
                         {"buttons", ButtonList(ButtonsOfFlags(flags))}});
  }
  void ShowMessage(const std::string& text) override {
    Session* s = ScreenLock::Current();
    if (!s) return fallback.ShowMessage(text);
    s->AskDialog({{"kind", "message"},
                  {"cap", Application ? Application->Title() : std::string()},
                  {"text", text},
                  {"buttons", ButtonList(Buttons({mbOK}))}});
  }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    Session* s = ScreenLock::Current();
    if (!s) return fallback.InputQuery(caption, prompt, value);
    // AskDialog writes the typed text even when Cancel was pressed, so it gets a copy, and the
    // caller's value changes only on OK.
    std::string answer = value;
    if (s->AskDialog({{"kind", "input"}, {"cap", caption}, {"text", prompt}, {"input", value}}, &answer) != mrOk)
      return false;
    value = answer;
    return true;
  }
  bool ExecuteDialog(DialogRequest& request) override {
    Session* s = ScreenLock::Current();
    return s ? s->ExecuteDialog(request) : fallback.ExecuteDialog(request);
  }
  int ShowModal(TCustomForm& form) override {
    Session* s = ScreenLock::Current();
    return s ? s->ShowModal(form) : fallback.ShowModal(form);
  }
  DefaultInteraction fallback;
};

// The services in place are noted in the initialiser list, before the body installs the new ones,
// so the destructor can restore them.
Routing::Routing()
    : listener_(std::make_unique<Listener>()),
      service_(std::make_unique<Service>()),
      previousService_(&Interaction()),
      previousListener_(ChangeListener()) {
  SetInteraction(service_.get());
  SetChangeListener(listener_.get());
}

// Runs before the members are destroyed, so the global pointers no longer lead to listener_ and
// service_ when these are freed.
Routing::~Routing() {
  SetChangeListener(previousListener_);
  SetInteraction(previousService_);
}

// From here on the session hears of destroyed components. The list holds a plain pointer, so
// Remove must be called before the session is destroyed.
void Routing::Add(Session* s) {
  std::lock_guard<std::mutex> l(listener_->mutex);
  listener_->sessions.push_back(s);
}

void Routing::Remove(Session* s) {
  std::lock_guard<std::mutex> l(listener_->mutex);
  auto& v = listener_->sessions;
  v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

}  // namespace ui::web
