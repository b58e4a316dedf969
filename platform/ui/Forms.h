#pragma once
// Forms, the application object, the screen and the clipboard.
//
// A modal run: ShowModal shows the form (OnShow), activates it (OnActivate, the
// focus to ActiveControl or the first tab stop), then hands it to the
// interaction service, which drives it. After every event a user causes, a set
// ModalResult closes the run: CloseQuery, OnClose (caNone keeps it open), hide.
#include <cstddef>
#include <deque>
#include <new>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/ui/Builder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Interaction.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TApplication;

// Deleting a form goes through its destroying operator delete, which frees
// with the global operator delete as allocated; optimised builds of GCC 12
// still flag every descendant's deleting destructor.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

class TCustomForm : public TWinControl {
  friend class TApplication;

 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  // Runs OnDestroy and frees the owned components while the whole form is still
  // alive, however it is deleted (by its owner, by Release, directly).
  void operator delete(TCustomForm* p, std::destroying_delete_t);
  static void* operator new(std::size_t n) { return ::operator new(n); }
  static void operator delete(void* p) { ::operator delete(p); }
  // The class's own name ("TF_Entidade2_Detalhe"), without any namespace.
  const char* ClassName() const override;

  // Runs OnCreate once; Application->CreateForm and ui::Create call it after
  // the constructor (the stored layout), and a first Show does when nobody did.
  virtual void AfterConstruction();
  bool Created() const { return created_; }

  void Show();
  void Hide();
  int ShowModal();
  // Modal: sets ModalResult to mrCancel (the run then closes). Modeless:
  // CloseQuery, OnClose, then the close action.
  void Close();
  // Frees the form once the current event has returned.
  void Release();
  bool CloseQuery();

  bool Active() const { return active_; }
  bool Modal() const { return modal_; }
  // True once a modal run has closed (the interaction service stops driving).
  bool ModalRunEnded() const { return modalEnded_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int r) { modalResult_ = r; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s) { windowState_ = s; }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s) { borderStyle_ = s; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }

  // The control that has (or, on a form not active, will get) the focus.
  TWinControl* ActiveControl() const { return activeControl_; }
  // nullptr takes the focus away (the focused control's exit handler runs).
  void SetActiveControl(TWinControl* c);
  // The control whose OnEnter ran and whose OnExit is pending.
  TWinControl* FocusedControl() const { return focused_; }
  void FocusControl(TWinControl* c) { c->SetFocus(); }
  // Moves the focus to the next (or previous) control in tab order, wrapping.
  void SelectNext(TWinControl* from, bool forward, bool checkTabStop);
  // The dialog-navigation message with both parameters 0 (the Enter rule).
  void NextDlgCtl();
  TWinControl* FindNextControl(TWinControl* from, bool forward, bool checkTabStop) const;

  // A key as the user presses it: menu shortcuts, Tab, OnKeyDown, OnKeyPress
  // (Enter, Esc, Backspace, Ctrl+letters and plain letters carry a character).
  void DispatchKey(uint16_t key, TShiftState shift);
  void DispatchChar(char16_t ch);
  // A typed character: key down (letters, digits, space), then the character.
  void DispatchTyped(char32_t ch);
  void DispatchCharTo(TWinControl* target, char16_t ch);

  bool Showing() const override { return Visible(); }
  bool CanFocus() const override { return Visible() && Enabled(); }
  void SetVisible(bool v) override;

  TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  template <class T>
  ui::Builder<T> make(std::string_view name) {
    return ui::Make<T>(this, name);
  }

  // ---- machinery used by the application, the controls and the test driver
  void Activate();
  void Deactivate();
  // The modal-loop step: closes the run when ModalResult is set.
  void CloseModal();
  // Moves the focus with exit and enter handlers; an exception from an exit
  // handler propagates and leaves the focus where it was.
  void ChangeFocus(TWinControl* target);
  void ControlGone(TControl* c);
  void DumpValues(std::string& out) const override;
  void Notification(TComponent* c, TOperation op) override;

 private:
  void EndModal();
  void ShowWindow();
  void HideWindow();
  TApplication* app_;
  mutable std::string className_;
  bool created_ = false;
  bool firstActivation_ = false;
  bool releasePending_ = false;
  bool active_ = false;
  bool modal_ = false;
  bool modalEnded_ = false;
  bool keyPreview_ = false;
  bool changing_ = false;
  bool redirected_ = false;
  bool destroying_ = false;
  int modalResult_ = 0;
  TCloseAction modalAction_ = caHide;
  TWindowState windowState_ = wsNormal;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TPosition position_ = poDesigned;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focused_ = nullptr;
  TWinControl* redirect_ = nullptr;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// A non-visual container of components (queries, data sources, dispatchers).
class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* owner);
  ~TDataModule() override;
  void operator delete(TDataModule* p, std::destroying_delete_t);
  static void* operator new(std::size_t n) { return ::operator new(n); }
  static void operator delete(void* p) { ::operator delete(p); }
  UI_CLASS(TDataModule)
  virtual void AfterConstruction();
  TNotifyEvent OnCreate, OnDestroy;
  template <class T>
  ui::Builder<T> make(std::string_view name) {
    return ui::Make<T>(this, name);
  }

 private:
  bool created_ = false;
};

// ----------------------------------------------------------------- application

// Message-box flags and answers of Application->MessageBox.
enum : unsigned {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_APPLMODAL = 0x0,
  MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
  friend class TCustomForm;

 public:
  explicit TApplication(TComponent* owner = nullptr);
  ~TApplication() override;
  UI_CLASS(TApplication)

  // Creates a form owned by the application; `ref` is set before OnCreate runs.
  template <class T>
  void CreateForm(T*& ref) {
    T* f = new T(this);
    ref = f;
    f->AfterConstruction();
  }

  // Every exception of an event ends here. A silent abort is dropped; the
  // rest goes to OnException, or to the standard error box without one.
  TExceptionEvent OnException;
  void HandleException(TObject* Sender);
  void ShowException(const std::exception& E);

  // Runs posted events (re-entrant: a handler may process messages too).
  void ProcessMessages();
  // Thread-safe; delivered on the user-interface thread by ProcessMessages.
  void Post(std::function<void()> event);
  size_t PendingMessages() const;

  int MessageBox(std::string_view text, std::string_view caption, unsigned flags = MB_OK);

  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view t) { title_ = std::string(t); }
  const std::string& ExeName() const { return exeName_; }
  void SetExeName(std::string_view n) { exeName_ = std::string(n); }
  bool HandleAllocated() const { return handle_; }
  void CreateHandle() { handle_ = true; }
  bool Terminated() const { return false; }

  // Forms on the screen, the innermost modal one, the active one.
  TCustomForm* ActiveForm() const;
  TCustomForm* ModalForm() const { return modal_.empty() ? nullptr : modal_.back(); }
  int ModalLevel() const { return static_cast<int>(modal_.size()); }
  // The modal-loop step after an event: closes the innermost run when its
  // ModalResult is set.
  void ModalStep();

  // ---- machinery of the forms
  void FormShown(TCustomForm* f);
  void FormHidden(TCustomForm* f);
  void PushModal(TCustomForm* f) { modal_.push_back(f); }
  void PopModal(TCustomForm* f);
  void SetActiveForm(TCustomForm* f) { active_ = f; }
  void FormBorn(TCustomForm* f) { live_.push_back(f); }
  void FormGone(TCustomForm* f);
  bool IsLive(const TCustomForm* f) const;
  // Runs a dialog or box: the active form is deactivated for its time and
  // activated again afterwards (OnActivate runs again, as after any dialog).
  template <class F>
  auto RunDialog(F&& f) {
    TCustomForm* prev = BeginDialog();
    try {
      auto r = std::forward<F>(f)();
      EndDialog(prev);
      return r;
    } catch (...) {
      try {
        EndDialog(prev);
      } catch (...) {
      }
      throw;
    }
  }
  bool InDialog() const { return dialogs_ > 0; }

  // What one screen holds: its shown and modal forms, the active one, the
  // open box, and the application object in use. A view serving several
  // users keeps one per user and swaps it in while that user's events run.
  struct ScreenState {
    int dialogs = 0;
    std::vector<TCustomForm*> shown, modal;
    TCustomForm* active = nullptr;
    TApplication* application = nullptr;
  };
  static void SwapScreen(ScreenState& state);

 private:
  TCustomForm* BeginDialog();
  void EndDialog(TCustomForm* prev);
  // There is one screen and one message queue however many application
  // objects the libraries keep: what is shown, modal and posted is shared.
  struct Shared {
    int dialogs = 0;
    std::vector<TCustomForm*> shown, modal, live;
    TCustomForm* active = nullptr;
    std::mutex postMutex;
    std::deque<std::function<void()>> posted;
  };
  static Shared& SharedState();
  std::string title_ = "Tarvolib";
  std::string exeName_;
  bool handle_ = false;
  Shared& shared_ = SharedState();
  int& dialogs_ = shared_.dialogs;
  std::vector<TCustomForm*>& shown_ = shared_.shown;
  std::vector<TCustomForm*>& modal_ = shared_.modal;
  std::vector<TCustomForm*>& live_ = shared_.live;
  TCustomForm*& active_ = shared_.active;
  std::mutex& postMutex_ = shared_.postMutex;
  std::deque<std::function<void()>>& posted_ = shared_.posted;
};

// The application object in use. Each library may keep its own and switch to
// it while its exports run (ui::UseApplication).
extern TApplication* Application;

class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) { cursor_ = c; }
  TCustomForm* ActiveForm() const { return Application ? Application->ActiveForm() : nullptr; }
  TWinControl* ActiveControl() const {
    TCustomForm* f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
  }

 private:
  TCursor cursor_ = crDefault;
};
extern TScreen* Screen;

namespace ui {
// Shows `cursor` on the screen for the life of the guard and the default
// cursor afterwards, however the block ends.
class CursorGuard {
 public:
  explicit CursorGuard(TCursor cursor = crHourGlass) {
    if (Screen) Screen->SetCursor(cursor);
  }
  ~CursorGuard() {
    if (Screen) Screen->SetCursor(crDefault);
  }
  CursorGuard(const CursorGuard&) = delete;
  CursorGuard& operator=(const CursorGuard&) = delete;
};
}  // namespace ui

class TClipboard {
 public:
  std::string AsText() const;
  void SetAsText(std::string_view s);
  void Clear() { SetAsText(""); }
  bool HasText() const { return !AsText().empty(); }
};
TClipboard* Clipboard();

// The standard beep (counted by the interaction log).
void Beep();

namespace ui {
// Creates a form (or data module) into `global` before its OnCreate runs.
template <class T>
T* Create(TComponent* owner, T** global = nullptr) {
  T* f = new T(owner);
  if (global) *global = f;
  f->AfterConstruction();
  return f;
}

// Makes `app` the Application for the life of the guard.
class UseApplication {
 public:
  explicit UseApplication(TApplication* app) : prev_(Application) { Application = app; }
  ~UseApplication() { Application = prev_; }
  UseApplication(const UseApplication&) = delete;
  UseApplication& operator=(const UseApplication&) = delete;

 private:
  TApplication* prev_;
};

// The readable name of a C++ type.
std::string TypeName(const std::type_info& t);
// The text the standard error box shows for an exception (a final "." added).
std::string ExceptionText(const std::exception& e);
}  // namespace ui
