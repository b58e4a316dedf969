/*
 * Applies keyboard, focus, locking and click rules to a form passed in by the caller; the only
 * state kept here is the flag inside GuardedClicks. Several functions change something for a
 * limited time and put it back: an exit handler, enabled states, a running flag. LockControls
 * fills a table that RestoreControls later reads back and empties, with ForgetControl blanking
 * entries in between. Focus moves go through the form's own methods, so exit handlers run, and may
 * raise, in the middle of these functions.
 */
#include "platform/ui/FormRules.h"

#include <algorithm>

#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

namespace {
bool IsMemo(const TWinControl* c) {
  return dynamic_cast<const TCustomMemo*>(c) || dynamic_cast<const TcxCustomMemo*>(c);
}
}  // namespace

void ApplyEnterRule(TCustomForm& form, char16_t& key, const EnterRule& rule) {
  if (key != 13) return;
  TWinControl* focus = form.FocusedControl();
  if (rule.gridSelectsNextColumn) {
    if (auto* grid = dynamic_cast<TCustomDBGrid*>(focus)) {
      const int next = grid->SelectedIndex() + 1;
      // With 4 fields and column 3 selected, next is 4, so the selection goes to 0. This path
      // returns before the key is zeroed.
      grid->SetSelectedIndex(next < grid->FieldCount() ? next : 0);
      return;
    }
  }
  if (rule.memoKeepsEnter && IsMemo(focus)) return;
  if (rule.ignoreWithoutFocus && !focus) return;
  // Zeroed before the move, so the key counts as consumed even when an exit handler raises inside
  // NextDlgCtl.
  key = 0;
  if (!rule.swallowErrors) {
    form.NextDlgCtl();
    return;
  }
  try {
    form.NextDlgCtl();
  } catch (const InteractionFailure&) {
    // Passed on even with swallowErrors set.
    throw;
  } catch (const std::exception&) {
  }
}

void RunPendingExit(TCustomForm& form, bool anyControl) {
  TWinControl* active = form.ActiveControl();
  if (!active) return;
  auto* edit = dynamic_cast<TDBEdit*>(active);
  if (!edit && !anyControl) return;
  TNotifyEvent pending;
  // Taken off first, so that clearing the focus below does not fire it too; it is then called by
  // hand, once the edit has lost the focus.
  if (edit) std::swap(pending, edit->OnExit);
  auto giveBack = [&] {
    if (edit) edit->OnExit = pending;
    if (active->CanFocus() && form.ActiveControl() != active) active->SetFocus();
  };
  try {
    form.SetActiveControl(nullptr);
    if (pending) pending(edit);
  } catch (...) {
    giveBack();
    throw;
  }
  giveBack();
}

void LockControls(TCustomForm& form, SavedControls& saved, int& count, std::initializer_list<const TComponent*> keep,
                  std::size_t limit) {
  form.BringToFront();
  // Lock and restore must alternate: a second lock would drop the states of the first and save an
  // already cleared show handler.
  saved.clear();
  SavedControl show;
  show.OnShow = form.OnShow;
  saved.push_back(std::move(show));
  form.OnShow = nullptr;
  auto kept = [&](const TComponent* c) { return std::find(keep.begin(), keep.end(), c) != keep.end(); };
  // Entry 0 is not a control, hence <=: with a limit of 2 the loop stops at 3 entries, two of them
  // controls.
  for (int i = 0; i < form.ComponentCount() && saved.size() <= limit; ++i) {
    TComponent* c = form.Components(i);
    const std::string cls = c->ClassName();
    SavedControl s;
    s.SavedObject = c;
    s.SavedClass = cls;
    if (cls == "TSpeedButton" && !kept(c)) {
      auto* b = static_cast<TSpeedButton*>(c);
      s.Enabled = b->Enabled();
      b->SetEnabled(false);
    } else if (cls == "TMenuItem" && !kept(c)) {
      auto* m = static_cast<TMenuItem*>(c);
      s.Enabled = m->Enabled();
      m->SetEnabled(false);
    } else if (cls == "TDBGrid") {
      // `keep` is not consulted for grids.
      auto* g = static_cast<TDBGrid*>(c);
      s.ReadOnly = g->ReadOnly();
      g->SetReadOnly(true);
    } else {
      continue;
    }
    saved.push_back(std::move(s));
  }
  count = static_cast<int>(saved.size());
}

void RestoreControls(TCustomForm& form, SavedControls& saved, int& count) {
  // Compares addresses only, so a pointer to a freed control can be tested; it must come before
  // the ClassName call below.
  auto owned = [&](const TComponent* c) {
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (form.Components(i) == c) return true;
    return false;
  };
  for (int i = 0; i < count && i < static_cast<int>(saved.size()); ++i) {
    const SavedControl& s = saved[static_cast<std::size_t>(i)];
    if (i == 0) {
      form.OnShow = s.OnShow;
      continue;
    }
    // A control freed since the switch is gone from the form (and from the table).
    if (!s.SavedObject || !owned(s.SavedObject) || s.SavedClass != s.SavedObject->ClassName()) continue;
    if (s.SavedClass == "TSpeedButton")
      static_cast<TSpeedButton*>(s.SavedObject)->SetEnabled(s.Enabled);
    else if (s.SavedClass == "TMenuItem")
      static_cast<TMenuItem*>(s.SavedObject)->SetEnabled(s.Enabled);
    else if (s.SavedClass == "TDBGrid")
      static_cast<TDBGrid*>(s.SavedObject)->SetReadOnly(s.ReadOnly);
  }
  saved.clear();
  count = 0;
}

void ForgetControl(SavedControls& saved, const TComponent* c) {
  if (!c) return;
  // Entries are blanked, not erased, so the caller's count stays right.
  for (std::size_t i = 1; i < saved.size(); ++i)
    if (saved[i].SavedObject == c) saved[i].SavedObject = nullptr;
}

void RunGuarded(TCustomForm& form, bool& running, const TNotifyEvent& action, TObject* sender) {
  // Comes before the flag is set, so an exit handler that raises here leaves `running` as it was.
  form.SetActiveControl(nullptr);
  // Outside the try: a nested click must not reset the flag of the run it interrupts.
  if (running) Abort();
  running = true;
  try {
    if (action) action(sender);
  } catch (...) {
    running = false;
    throw;
  }
  running = false;
}

void GuardedClicks::Guard(TCustomForm& form, TControl* button) {
  // Guard a button once: a second wrapping would find running_ already set by the first and abort.
  // The lambda refers to this object and the form, so both must outlive the handler.
  TNotifyEvent action = button->OnClick;
  button->OnClick = [this, &form, button, action](TObject*) { RunGuarded(form, running_, action, button); };
}

void SortByColumnTitle(TColumn* column, std::string_view direction, db::WhereMarkerRule rule) {
  CursorGuard cursor;
  if (!column || !column->Grid() || !column->Grid()->DataSource()) return;
  auto* q = dynamic_cast<db::SqlDataSet*>(column->Grid()->DataSource()->DataSet());
  if (!q) return;
  db::SortByColumn(*q, column->FieldName(), direction, rule);
}

int ShowModalWithout(TCustomForm& form, const std::vector<EnabledSwitch>& switches, bool enableAllAfter) {
  std::vector<bool> before;
  for (const EnabledSwitch& s : switches) {
    before.push_back(enableAllAfter || s.get());
    s.set(false);
  }
  // Restoring in a destructor covers a modal run that ends by an exception.
  struct GiveBack {
    const std::vector<EnabledSwitch>& switches;
    const std::vector<bool>& before;
    ~GiveBack() {
      for (size_t i = 0; i < switches.size(); ++i) switches[i].set(before[i]);
    }
  } giveBack{switches, before};
  return form.ShowModal();
}

}  // namespace ui
