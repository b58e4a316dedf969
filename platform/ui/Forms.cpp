/*
 * Runs the life of forms without a native window: showing, modal runs, activation, focus changes
 * and key dispatch, together with the application object that tracks which forms are shown, modal
 * and active. A form reports each step to its application, which in turn activates the form below
 * when one is hidden. Closing a modal form is done in two steps: something sets a modal result,
 * then ModalStep calls CloseModal, which asks the handlers and marks the run as ended. Deletion is
 * deferred through the posted queue that ProcessMessages drains. Exceptions from posted events and
 * from closing or destroying end in HandleException, which shows them, drops silent aborts and
 * lets InteractionFailure through.
 */
#include "platform/ui/Forms.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/ui/Menus.h"

namespace {
const char* const kCannotFocus = "Cannot focus a disabled or invisible window";

// Removes each occurrence of the pointer and does nothing when it is absent; the object itself is
// not deleted.
template <class V, class T>
void Erase(V& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// The windowed controls from `c` up to (not including) the form.
std::vector<TWinControl*> Chain(TWinControl* c, const TCustomForm* form) {
  std::vector<TWinControl*> v;
  for (TWinControl* x = c; x && x != form; x = x->Parent()) v.push_back(x);
  return v;
}

// Chains run from the innermost control outwards, so shared containers sit at the end. For [edit1,
// groupA, page] and [edit2, groupB, page] only page is dropped: it is neither left nor entered.
void DropCommonTail(std::vector<TWinControl*>& a, std::vector<TWinControl*>& b) {
  while (!a.empty() && !b.empty() && a.back() == b.back()) {
    a.pop_back();
    b.pop_back();
  }
}

// Returns 0 when the key gives no character. Ctrl+C gives 67 - 65 + 1 = 3, plain A gives 65 + 32 =
// 97, and a digit with Shift gives 0.
char16_t CharOfKey(uint16_t key, TShiftState shift) {
  if (shift & ssAlt) return 0;
  if (shift & ssCtrl) {
    if (key >= 'A' && key <= 'Z') return static_cast<char16_t>(key - 'A' + 1);
    return 0;
  }
  switch (key) {
    case VK_RETURN: return 13;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_SPACE: return 32;
    default: break;
  }
  if (key >= '0' && key <= '9' && !(shift & ssShift)) return key;
  if (key >= 'A' && key <= 'Z') return (shift & ssShift) ? key : static_cast<char16_t>(key + 32);
  return 0;
}
}  // namespace

// ------------------------------------------------------------------ TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner), app_(Application) {
  SetVisibleFlag(false);
  tabStop_ = false;
  if (app_) app_->FormBorn(this);
}

TCustomForm::~TCustomForm() {
  if (app_) app_->FormGone(this);
}

// A destroying delete runs while the object still has its full class, so OnDestroy and the owned
// components can use the derived form. Errors from the handler are reported, and whatever the
// reporting raises is swallowed, so destruction goes on.
void TCustomForm::operator delete(TCustomForm* p, std::destroying_delete_t) {
  if (!p->destroying_) {
    p->destroying_ = true;
    try {
      if (p->OnDestroy) p->OnDestroy(p);
    } catch (...) {
      try {
        if (p->app_) p->app_->HandleException(p);
      } catch (...) {
      }
    }
    p->DestroyComponents();
  }
  // With this form of delete the language neither calls the destructor nor frees the memory, so
  // both are done here.
  p->~TCustomForm();
  ::operator delete(p);
}

const char* TCustomForm::ClassName() const {
  // The name is worked out on the first call and kept. During construction typeid still gives the
  // base class, so the first call must come after it. A name such as "app::TMainForm" becomes
  // "TMainForm".
  if (className_.empty()) {
    className_ = ui::TypeName(typeid(*this));
    size_t colon = className_.rfind("::");
    if (colon != std::string::npos) className_ = className_.substr(colon + 2);
  }
  return className_.c_str();
}

void TCustomForm::AfterConstruction() {
  if (created_) return;
  // Set before OnCreate, so a handler that calls Show does not run the creation step again.
  created_ = true;
  // A form's name is its class's without the T, as the designer gives it;
  // another instance under the same owner gets a suffix.
  if (Name().empty()) {
    std::string base = ClassName();
    if (base.size() > 1 && base[0] == 'T') base = base.substr(1);
    std::string name = base;
    // A second TMainForm under one owner is named MainForm_1, the third MainForm_2.
    for (int i = 1; Owner() && Owner()->FindComponent(name) && Owner()->FindComponent(name) != this; ++i)
      name = base + "_" + std::to_string(i);
    SetName(name);
  }
  if (OnCreate) OnCreate(this);
}

void TCustomForm::SetVisible(bool v) {
  if (v)
    Show();
  else
    Hide();
}

// Makes the form visible and the last in the shown list, but does not activate it; OnShow
// therefore runs before OnActivate. The callers decide whether Activate follows.
void TCustomForm::ShowWindow() {
  SetVisibleFlag(true);
  firstActivation_ = true;
  if (app_) app_->FormShown(this);
  ui::NotifyChanged(*this, ui::Change::Shown);
  if (OnShow) OnShow(this);
}

void TCustomForm::HideWindow() {
  // Done while the form is still visible. The focus is then dropped without exit handlers, but
  // activeControl_ is kept, so the next activation returns to the same control.
  Deactivate();
  focused_ = nullptr;
  SetVisibleFlag(false);
  if (app_) app_->FormHidden(this);
  ui::NotifyChanged(*this, ui::Change::Closed);
  if (OnHide) OnHide(this);
}

void TCustomForm::Show() {
  AfterConstruction();
  if (Visible()) {
    // A form that is already visible is only brought to the front, and not while another form's
    // modal run is on.
    if (!active_ && (!app_ || !app_->ModalForm() || app_->ModalForm() == this)) {
      if (app_ && app_->ActiveForm() && app_->ActiveForm() != this) app_->ActiveForm()->Deactivate();
      Activate();
    }
    return;
  }
  TCustomForm* prev = app_ ? app_->ActiveForm() : nullptr;
  ShowWindow();
  if (app_ && app_->ModalForm() && app_->ModalForm() != this) return;  // stays behind the modal run
  if (prev && prev != this) prev->Deactivate();
  Activate();
}

void TCustomForm::Hide() {
  if (!Visible()) return;
  if (modal_) {
    // Hiding a modal form ends its run, as the platform's does.
    if (modalResult_ == 0) modalResult_ = mrCancel;
    // The window stays visible until ShowModal unwinds into EndModal, which hides it.
    modalEnded_ = true;
    return;
  }
  HideWindow();
}

int TCustomForm::ShowModal() {
  AfterConstruction();
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  TCustomForm* prev = app_ ? app_->ActiveForm() : nullptr;
  if (prev) prev->Deactivate();
  // The modal state is reset before ShowWindow, because the show handlers may already set a result
  // or hide the form.
  modal_ = true;
  modalEnded_ = false;
  modalResult_ = 0;
  modalAction_ = caHide;
  if (app_) app_->PushModal(this);
  ui::NotifyChanged(*this, ui::Change::Modal);
  {
    ui::MessageRecord r{ui::MessageRecord::Api::ModalForm};
    r.caption = Caption();
    r.text = ClassName();
    ui::MessageLog().push_back(r);
  }
  try {
    ShowWindow();
    Activate();
    // A result set while showing is kept: the run closes at once.
    if (modalResult_ != 0) CloseModal();
    // A close query may have refused the early close and reset the result to 0; the run then goes
    // on as usual.
    if (!modalEnded_) {
      int r = Interaction().ShowModal(*this);
      if (!modalEnded_) {
        // A result set on the form wins over the one returned by the interaction; when both are 0
        // the run counts as cancelled.
        if (modalResult_ == 0) modalResult_ = r != 0 ? r : mrCancel;
        modalEnded_ = true;
      }
    }
  } catch (...) {
    // Also needed on failure, or the form would stay in the modal list and block the others from
    // activation.
    EndModal();
    throw;
  }
  EndModal();
  return modalResult_;
}

void TCustomForm::EndModal() {
  // Cleared first: Release only notes the request while modal_ is set, and HideWindow must find
  // this run already popped to activate the form below.
  modal_ = false;
  modalEnded_ = true;
  if (app_) app_->PopModal(this);
  ui::NotifyChanged(*this, ui::Change::Modal);
  if (Visible()) HideWindow();
  if (modalAction_ == caFree || releasePending_) {
    releasePending_ = false;
    Release();
  }
  if (modalAction_ == caMinimize) windowState_ = wsMinimized;
}

// Ends the run only if CloseQuery and OnClose agree. A refusal, caNone or an exception sets the
// result back to 0, so the form stays open and a later result can try again.
void TCustomForm::CloseModal() {
  if (!modal_ || modalEnded_ || modalResult_ == 0) return;
  try {
    if (!CloseQuery()) {
      modalResult_ = 0;
      return;
    }
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) {
      modalResult_ = 0;
      return;
    }
    modalAction_ = action;
    modalEnded_ = true;
  } catch (...) {
    modalResult_ = 0;
    if (app_)
      app_->HandleException(this);
    else
      throw;
  }
}

void TCustomForm::Close() {
  if (modal_) {
    // Only records the result; the close query and OnClose run later, from CloseModal.
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case caNone: return;
    case caHide: Hide(); return;
    case caFree:
      Hide();
      Release();
      return;
    case caMinimize: windowState_ = wsMinimized; return;
  }
}

void TCustomForm::Release() {
  TApplication* app = app_ ? app_ : Application;
  if (!app) return;
  // Not while its modal run is still on the stack: the run's end frees it.
  if (modal_) {
    releasePending_ = true;
    return;
  }
  // Deletion is posted so that handlers of this form still on the stack can finish. The form may
  // be deleted by other means before the event runs, hence the IsLive test.
  app->Post([app, this] {
    if (app->IsLive(this)) delete this;
  });
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Activate() {
  if (active_ || !Visible()) return;
  active_ = true;
  if (app_) app_->SetActiveForm(this);
  if (OnActivate) OnActivate(this);
  // OnActivate may have hidden or deactivated the form, in which case no focus is set.
  if (!active_) return;
  bool first = firstActivation_;
  firstActivation_ = false;
  TWinControl* target = activeControl_;
  if (target && !target->CanFocus()) target = nullptr;
  // Only the first activation after a show picks the first tab stop; later ones leave a form
  // without an active control as it is.
  if (!target && first) target = FindNextControl(nullptr, true, true);
  if (target && target != focused_) ChangeFocus(target);
}

// The focused control keeps its place and gets no exit call, so switching between forms does not
// fire exit handlers.
void TCustomForm::Deactivate() {
  if (!active_) return;
  active_ = false;
  if (app_ && app_->active_ == this) app_->active_ = nullptr;
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::SetActiveControl(TWinControl* c) {
  if (!c) {
    if (focused_) ChangeFocus(nullptr);
    // During a focus change the null request has only been noted as a redirect, so the running
    // change decides on activeControl_.
    if (!changing_) activeControl_ = nullptr;
    return;
  }
  if (c == this) return;
  if (c->Form() != this) throw EInvalidOperation("Invalid ActiveControl: " + c->Name() + " is not on this form");
  // Each container up to the form must be visible and enabled. The form itself is exempt, so a
  // control can be chosen before the form is shown.
  for (TControl* x = c; x && x != this; x = x->Parent())
    if (!x->Visible() || !x->Enabled()) throw EInvalidOperation(kCannotFocus);
  // An inactive form just remembers the control, and Activate focuses it later.
  if (active_ || changing_)
    ChangeFocus(c);
  else
    activeControl_ = c;
}

// Moves the focus in two phases: exit calls from the old control outwards, then enter calls from
// the outermost new container inwards. Containers holding both controls get neither. Exit handlers
// can refuse the move, redirect it or raise, and focused_ changes only after the exit phase.
void TCustomForm::ChangeFocus(TWinControl* target) {
  // A request made by an exit handler is not run recursively; it is noted here and picked up by
  // the loop of the outer call.
  if (changing_) {
    redirect_ = target;
    redirected_ = true;
    return;
  }
  TWinControl* old = focused_;
  if (old == target) {
    activeControl_ = target;
    return;
  }
  const auto oldChain = Chain(old, this);
  auto leave = oldChain;
  auto enter = Chain(target, this);
  DropCommonTail(leave, enter);
  changing_ = true;
  redirected_ = false;
  try {
    for (size_t i = 0; i < leave.size(); ++i) {
      // A refusal keeps the focus where it is and drops any redirect noted so far.
      if (!leave[i]->DoExit()) {
        changing_ = redirected_ = false;
        return;
      }
      if (focused_ != old) break;  // the control went away during its exit
      if (redirected_) {
        redirected_ = false;
        // An exit handler put the focus back where it was: the move is cancelled.
        if (redirect_ == old) {
          changing_ = false;
          return;
        }
        // It sent the focus elsewhere: leave only what the new target is outside of.
        target = redirect_;
        auto rest = oldChain;
        enter = Chain(target, this);
        DropCommonTail(rest, enter);
        leave.resize(i + 1);
        for (TWinControl* c : rest)
          if (std::find(leave.begin(), leave.end(), c) == leave.end()) leave.push_back(c);
      }
    }
  } catch (...) {
    changing_ = false;
    // An exit handler that sent the focus to another control and then
    // refused: the move it was leaving for is cancelled, its own goes on.
    TWinControl* elsewhere = redirected_ && redirect_ != old ? redirect_ : nullptr;
    redirected_ = false;
    if (elsewhere && elsewhere->CanFocus()) {
      auto from = oldChain;
      auto into = Chain(elsewhere, this);
      DropCommonTail(from, into);
      // The redirect is carried out without further exit calls, and the exception still reaches
      // the caller afterwards.
      focused_ = elsewhere;
      activeControl_ = elsewhere;
      ui::NotifyChanged(*this, ui::Change::Focus);
      for (auto it = into.rbegin(); it != into.rend() && focused_ == elsewhere; ++it) (*it)->DoEnter();
    }
    throw;
  }
  changing_ = false;
  redirected_ = false;
  // The state is final before the enter handlers run, so a handler that moves the focus starts a
  // fresh change from the new control.
  focused_ = target;
  activeControl_ = target;
  ui::NotifyChanged(*this, ui::Change::Focus);
  for (auto it = enter.rbegin(); it != enter.rend(); ++it) {
    (*it)->DoEnter();
    if (focused_ != target) break;  // an enter handler moved the focus on
  }
}

// Clears references to a control that is going, or to one inside it, without calling exit
// handlers. redirect_ is included because the removal can happen in the middle of ChangeFocus.
void TCustomForm::ControlGone(TControl* c) {
  auto inside = [c](TControl* x) {
    for (; x; x = x->Parent())
      if (x == c) return true;
    return false;
  };
  if (focused_ && inside(focused_)) focused_ = nullptr;
  if (activeControl_ && inside(activeControl_)) activeControl_ = nullptr;
  if (redirect_ && inside(redirect_)) redirect_ = nullptr;
}

TWinControl* TCustomForm::FindNextControl(TWinControl* from, bool forward, bool checkTabStop) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  auto ok = [&](TWinControl* c) { return c != from && c->CanFocus() && (c->TabStop() || !checkTabStop); };
  // Stays -1 when there is no start control or it is not in the tab order; the search then begins
  // at the first entry, or at the last when going backwards.
  int start = -1;
  if (from) {
    auto it = std::find(list.begin(), list.end(), from);
    if (it != list.end()) start = static_cast<int>(it - list.begin());
  }
  if (start < 0) {
    for (int i = 0; i < n; ++i) {
      TWinControl* c = list[static_cast<size_t>(forward ? i : n - 1 - i)];
      if (ok(c)) return c;
    }
    return nullptr;
  }
  // Stops before n, so the search never comes back to the start itself. With n = 4 and start = 0,
  // one step back is (0 - 1 + 4) % 4 = 3.
  for (int step = 1; step < n; ++step) {
    int i = forward ? (start + step) % n : (start - step + n) % n;
    if (ok(list[static_cast<size_t>(i)])) return list[static_cast<size_t>(i)];
  }
  return nullptr;
}

void TCustomForm::SelectNext(TWinControl* from, bool forward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(from, forward, checkTabStop)) next->SetFocus();
}

void TCustomForm::NextDlgCtl() { SelectNext(focused_, true, true); }

void TCustomForm::DispatchKey(uint16_t key, TShiftState shift) {
  // Fixed for the whole call: the character goes to this control even if the key-down handler
  // moves the focus.
  TWinControl* target = focused_;
  // 1. shortcuts of the popup menus from the focused control up to the form
  TShortCut sc = ShortCut(key, shift);
  for (TControl* c = target ? static_cast<TControl*>(target) : this; c; c = c->Parent()) {
    if (TPopupMenu* m = c->PopupMenu())
      if (m->IsShortCut(sc)) return;
    if (c == this) break;
  }
  // 2. Tab moves through the tab order
  if (key == VK_TAB && !(shift & (ssCtrl | ssAlt)) && !(target && target->WantsTab())) {
    SelectNext(target, !(shift & ssShift), true);
    return;
  }
  // 3. key down: the form first when it previews keys
  uint16_t k = key;
  if (keyPreview_ && OnKeyDown) OnKeyDown(this, k, shift);
  if (k != 0) {
    if (target)
      target->KeyDown(k, shift);
    else if (!keyPreview_ && OnKeyDown)
      OnKeyDown(this, k, shift);
  }
  // 4. the character (a zeroed key down does not stop it)
  if (char16_t ch = CharOfKey(key, shift)) {
    DispatchCharTo(target, ch);
  }
}

void TCustomForm::DispatchChar(char16_t ch) { DispatchCharTo(focused_, ch); }

// Takes a typed character instead of a key, so shortcuts and Tab moves are not considered. 'a'
// gives key 65 without Shift and 'A' gives 65 with Shift; characters other than ASCII letters,
// digits and space get only the key press.
void TCustomForm::DispatchTyped(char32_t ch) {
  TWinControl* target = focused_;
  uint16_t vk = 0;
  if (ch >= 'a' && ch <= 'z') vk = static_cast<uint16_t>(ch - 32);
  else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ') vk = static_cast<uint16_t>(ch);
  if (vk) {
    TShiftState shift = (ch >= 'A' && ch <= 'Z') ? ssShift : 0;
    uint16_t k = vk;
    if (keyPreview_ && OnKeyDown) OnKeyDown(this, k, shift);
    if (k != 0 && target) target->KeyDown(k, shift);
  }
  // Does not fit in one char16_t, so no key press is sent.
  if (ch > 0xFFFF) return;
  DispatchCharTo(target, static_cast<char16_t>(ch));
}

void TCustomForm::DispatchCharTo(TWinControl* target, char16_t ch) {
  // The previewing form may replace the character for the control, or set it to 0 to consume it.
  if (keyPreview_ && OnKeyPress) OnKeyPress(this, ch);
  if (ch == 0) return;
  if (target)
    target->KeyPress(ch);
  else if (!keyPreview_ && OnKeyPress)
    OnKeyPress(this, ch);
}

void TCustomForm::DumpValues(std::string& out) const {
  if (modal_) out += " modal";
  if (active_) out += " active";
  if (activeControl_) out += " ActiveControl=" + activeControl_->Name();
}

void TCustomForm::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  if (op != opRemove) return;
  if (auto* ctl = dynamic_cast<TControl*>(c)) ControlGone(ctl);
  // Passed on so that owned components can drop their own references to the component being
  // removed.
  for (int i = 0; i < ComponentCount(); ++i) Components(i)->Notification(c, op);
}

// ------------------------------------------------------------------ TDataModule

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}
TDataModule::~TDataModule() = default;

// As with forms, OnDestroy runs while the module is whole and its errors do not stop the
// destruction.
void TDataModule::operator delete(TDataModule* p, std::destroying_delete_t) {
  try {
    if (p->OnDestroy) p->OnDestroy(p);
  } catch (...) {
    try {
      if (Application) Application->HandleException(p);
    } catch (...) {
    }
  }
  p->DestroyComponents();
  p->~TDataModule();
  ::operator delete(p);
}

void TDataModule::AfterConstruction() {
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

// ----------------------------------------------------------------- TApplication

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::Shared& TApplication::SharedState() {
  static Shared* shared = new Shared();  // outlives every application object
  return *shared;
}

TApplication::~TApplication() {
  // Forms reach their application while they go: free them while it is whole.
  DestroyComponents();
  // Forms owned elsewhere survive this object; they are pointed at the current application, or at
  // none, so that their destructors do not call into a dead one.
  for (TCustomForm* f : live_)
    if (f->app_ == this) f->app_ = Application != this ? Application : nullptr;
}

// Must be called from within a catch block; with no current exception it does nothing.
void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr ep = std::current_exception();
  if (!ep) return;
  try {
    std::rethrow_exception(ep);
  } catch (const EAbort&) {
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (const std::exception& e) {
    if (!OnException) {
      ShowException(e);
      return;
    }
    // An exception raised by OnException is not seen by the outer handlers, so the same rules are
    // repeated here: aborts stay silent, other errors are shown.
    try {
      OnException(Sender, e);
    } catch (const ui::InteractionFailure&) {
      throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e2) {
      ShowException(e2);
    } catch (...) {
      ShowException(std::runtime_error("Unknown exception"));
    }
  } catch (...) {
    ShowException(std::runtime_error("Unknown exception"));
  }
}

void TApplication::ShowException(const std::exception& E) {
  MessageBox(ui::ExceptionText(E), title_, MB_OK | MB_ICONSTOP);
}

void TApplication::Post(std::function<void()> event) {
  std::lock_guard<std::mutex> lock(postMutex_);
  posted_.push_back(std::move(event));
}

size_t TApplication::PendingMessages() const {
  std::lock_guard<std::mutex> lock(postMutex_);
  return posted_.size();
}

void TApplication::ProcessMessages() {
  for (;;) {
    std::function<void()> event;
    {
      // The lock covers only the queue access. An event may call Post itself, which would deadlock
      // if it ran under the lock; events added this way run in the same loop.
      std::lock_guard<std::mutex> lock(postMutex_);
      if (posted_.empty()) return;
      event = std::move(posted_.front());
      posted_.pop_front();
    }
    try {
      event();
    } catch (...) {
      HandleException(this);
    }
    // Checked after each event, so a modal result set by one is acted on before the next.
    ModalStep();
  }
}

void TApplication::ModalStep() {
  if (TCustomForm* f = ModalForm())
    if (f->ModalResult() != 0 && !f->ModalRunEnded()) f->CloseModal();
}

int TApplication::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  ui::MessageRecord r{ui::MessageRecord::Api::MessageBox};
  r.kind = ui::KindOfFlags(flags);
  r.caption = std::string(caption);
  r.text = std::string(text);
  r.buttons = ui::ButtonsOfFlags(flags);
  r.flags = flags;
  ui::MessageLog().push_back(r);
  // Kept as an index because the log can grow or be emptied while the box is open, which would
  // invalidate a reference.
  size_t at = ui::MessageLog().size() - 1;
  int answer = RunDialog([&] { return Interaction().MessageBox(r.text, r.caption, flags); });
  if (at < ui::MessageLog().size()) ui::MessageLog()[at].answer = answer;
  return answer;
}

TCustomForm* TApplication::ActiveForm() const { return dialogs_ > 0 ? nullptr : active_; }

// Moves the form to the end without duplicates, so the last entry is the one shown most recently.
void TApplication::FormShown(TCustomForm* f) {
  Erase(shown_, f);
  shown_.push_back(f);
}

void TApplication::FormHidden(TCustomForm* f) {
  Erase(shown_, f);
  if (active_ == f) active_ = nullptr;
  // Nothing to hand over while another form is active or a dialog is open.
  if (active_ || dialogs_ > 0) return;
  // The window below takes over: the innermost modal form, else the last shown.
  TCustomForm* next = ModalForm();
  if (next == f) next = nullptr;
  if (!next && !shown_.empty() && modal_.empty()) next = shown_.back();
  if (next && next->Visible()) next->Activate();
}

void TApplication::PopModal(TCustomForm* f) { Erase(modal_, f); }

// Exchanges the whole screen state including the global Application; a second call with the same
// state puts the first one back.
void TApplication::SwapScreen(ScreenState& state) {
  Shared& s = SharedState();
  std::swap(s.dialogs, state.dialogs);
  std::swap(s.shown, state.shown);
  std::swap(s.modal, state.modal);
  std::swap(s.active, state.active);
  std::swap(Application, state.application);
}

void TApplication::FormGone(TCustomForm* f) {
  Erase(shown_, f);
  Erase(modal_, f);
  Erase(live_, f);
  if (active_ == f) active_ = nullptr;
}

// Looks only at the address, so it may be asked about a form that has already been deleted.
bool TApplication::IsLive(const TCustomForm* f) const {
  return std::find(live_.begin(), live_.end(), f) != live_.end();
}

TCustomForm* TApplication::BeginDialog() {
  // Read before the counter goes up, since ActiveForm gives null while a dialog is open. A nested
  // dialog therefore gets null here, and only the outermost one brings a form back.
  TCustomForm* prev = ActiveForm();
  ++dialogs_;
  if (prev) prev->Deactivate();
  return prev;
}

void TApplication::EndDialog(TCustomForm* prev) {
  --dialogs_;
  // IsLive comes before prev is used, because the form may have been deleted during the dialog.
  if (dialogs_ == 0 && prev && IsLive(prev) && prev->Visible() && !active_) prev->Activate();
}

// ------------------------------------------------------------- globals

namespace {
std::mutex clipboardMutex;
// The clipboard is a string inside the process, guarded by the mutex above.
std::string clipboardText;
TClipboard clipboardObject;
TScreen screenObject;
}  // namespace

TScreen* Screen = &screenObject;
TApplication* Application = nullptr;

namespace {
// Created at load, freed at unload with what it still owns.
struct ApplicationHolder {
  TApplication* app;
  ApplicationHolder() : app(new TApplication()) { Application = app; }
  ~ApplicationHolder() {
    // SwapScreen may have left another application in the global; forms being freed must find this
    // one.
    Application = app;
    delete app;
    Application = nullptr;
  }
} applicationHolder;
}  // namespace

std::string TClipboard::AsText() const {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  return clipboardText;
}

void TClipboard::SetAsText(std::string_view s) {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  clipboardText = std::string(s);
}

TClipboard* Clipboard() { return &clipboardObject; }

void Beep() {
  ui::MessageLog().push_back(ui::MessageRecord{ui::MessageRecord::Api::Beep});
  Interaction().Beep();
}

std::string ui::TypeName(const std::type_info& t) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free. If it fails, the raw name is
  // returned.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

std::string ui::ExceptionText(const std::exception& e) {
  std::string msg;
  if (auto* ex = dynamic_cast<const Exception*>(&e))
    msg = ex->Message();
  else
    msg = e.what();
  // Adds a full stop when the last byte sorts after '.': "Disk full" gets one, "Stop!" does not.
  // The unsigned cast makes bytes of non-ASCII UTF-8 letters count as higher too.
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
  return msg;
}
