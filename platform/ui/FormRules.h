#pragma once
#include <functional>
// Behaviour the screen bases of both libraries share: the Enter rule, running
// the focused control's pending exit handler, the read-only switch with its
// saved control states, the guard of report buttons and the column-title sort.
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/db/SqlMarkers.h"
#include "platform/ui/Controls.h"

class TCustomForm;
class TColumn;

namespace ui {

// Enter (13) inside a data grid selects the next column (the last wraps to the
// first) and passes on; elsewhere it moves the focus to the next control in
// tab order and is consumed. Other keys are left alone.
struct EnterRule {
  bool gridSelectsNextColumn = true;  // false: a grid is left like any control
  bool memoKeepsEnter = false;        // a memo keeps the key (its new line)
  bool ignoreWithoutFocus = false;    // with no focused control the key is left alone
  bool swallowErrors = false;         // an error while moving is swallowed
};
void ApplyEnterRule(TCustomForm& form, char16_t& key, const EnterRule& rule);

// Takes the pending exit handler off a focused data-aware edit, takes the
// focus away (the edit writes its field), runs the handler once, and puts
// handler and focus back however it ends. With `anyControl`, any other
// focused control loses and regains the focus (its own exit handler runs).
void RunPendingExit(TCustomForm& form, bool anyControl);

// One switched control of the read-only mode (entry 0: the form's show handler).
struct SavedControl {
  TComponent* SavedObject = nullptr;
  std::string SavedClass;
  bool Enabled = false;
  bool ReadOnly = false;
  TNotifyEvent OnShow;
  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown;
};
using SavedControls = std::vector<SavedControl>;

// Keeps the form's show handler in entry 0 and clears it, then records and
// switches off every speed button and menu item not in `keep` and makes data
// grids read-only (classes compared exactly), at most `limit` of them.
// `count` becomes the number of entries.
void LockControls(TCustomForm& form, SavedControls& saved, int& count, std::initializer_list<const TComponent*> keep,
                  std::size_t limit = std::numeric_limits<std::size_t>::max());
// Puts back what LockControls recorded; entries of controls freed meanwhile
// are skipped. Empties the table.
void RestoreControls(TCustomForm& form, SavedControls& saved, int& count);
// Drops the entries of a control being freed (call from the form's Notification).
void ForgetControl(SavedControls& saved, const TComponent* c);

// The report buttons' guard: the focus leaves the focused control first (its
// exit handler may raise), a click while an action runs ends in a silent
// abort, and `running` is reset however the action ends.
void RunGuarded(TCustomForm& form, bool& running, const TNotifyEvent& action, TObject* sender);

// RunGuarded for the click handlers of a set of buttons sharing one flag:
// Guard replaces a button's current handler by the guarded call of it.
class GuardedClicks {
 public:
  void Guard(TCustomForm& form, TControl* button);
  void Reset() { running_ = false; }

 private:
  bool running_ = false;
};

// Something that can be switched on and off: a control or a menu item.
struct EnabledSwitch {
  std::function<bool()> get;
  std::function<void(bool)> set;
  template <class T>
  static EnabledSwitch Of(T* c) {
    return {[c] { return c->Enabled(); }, [c](bool on) { c->SetEnabled(on); }};
  }
};
// A consultation's modal run: the switches off while the form is shown, then
// each gets its state back (or all are on, with enableAllAfter), however the
// run ends. Returns the modal result.
int ShowModalWithout(TCustomForm& form, const std::vector<EnabledSwitch>& switches, bool enableAllAfter);

// Sorts the query behind a data grid's column by that column (see
// db::ReplaceOrderBy) under the hourglass; nothing for a grid without a query.
void SortByColumnTitle(TColumn* column, std::string_view direction, db::WhereMarkerRule rule);

}  // namespace ui
