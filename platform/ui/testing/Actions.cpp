// The user actions: what a person at the screen can do, checked as a person
// could do it. Free of the test framework, so the browser view drives the
// same steps as a scripted session.
#include "platform/ui/testing/Testing.h"

#include <cstdlib>
#include <memory>

#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#ifdef ZELOR_UI_DB
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/cxGrid.h"
#endif

namespace ui::testing {

namespace {
std::string Describe(const TControl* c) {
  return (c->Name().empty() ? std::string("(unnamed)") : c->Name()) + " (" + c->ClassName() + ")";
}

[[noreturn]] void Fail(const std::string& what) { throw InteractionFailure(what); }

// The action is worded to follow "cannot ", as in "cannot click Ok (TButton): it is disabled". The
// null test comes first because CanUserReach reads the control at once.
void Require(const TControl* c, const char* action) {
  std::string why;
  if (!c) Fail(std::string(action) + ": no control");
  if (!CanUserReach(c, &why)) Fail(std::string("cannot ") + action + " " + Describe(c) + ": " + why);
}

// Runs what the user caused: an exception goes to the application's hook,
// then the modal-loop step.
template <class F>
void Act(TObject* sender, F&& f) {
  try {
    f();
  } catch (const InteractionFailure&) {
    // Without this clause the catch-all below would hand the script's own failure to
    // HandleException, as if the application had raised it.
    throw;
  } catch (...) {
    Application->HandleException(sender);
  }
  Application->ModalStep();
}

// The mouse down with its focus move; false when the move was refused.
bool Press(TControl* c) {
  c->MouseDown(mbLeft, ssLeft, 0, 0);
  auto* w = dynamic_cast<TWinControl*>(c);
  // Asked only after the mouse down, which is what moves the focus. If another control keeps the
  // focus this is false, and callers drop the rest of the click. A control that takes no focus on
  // a click counts as pressed.
  if (w && w->TakesFocusOnClick() && w->CanFocus()) return w->Form()->FocusedControl() == w;
  return true;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

TCustomForm* TargetForm() {
  if (TCustomForm* m = Application->ModalForm()) return m;
  return Application->ActiveForm();
}

// c must not be null. The first obstacle found decides both the answer and its wording; why may be
// null and is written only when the result is false.
bool CanUserReach(const TControl* c, std::string* why) {
  auto no = [why](std::string w) {
    if (why) *why = std::move(w);
    return false;
  };
  TCustomForm* f = c->Form();
  if (!f) return no("it is on no form");
  if (!f->Visible()) return no("its form " + f->Name() + " is not shown");
  if (Application->InDialog()) return no("a message box or dialog is open");
  TCustomForm* modal = Application->ModalForm();
  if (modal && modal != f) return no("the modal form " + Describe(modal) + " is in front");
  // Walks from the control up to its form, both included, since one hidden or disabled container
  // blocks what is inside it: a button on a disabled panel is refused with the panel's name.
  for (const TControl* x = c; x; x = x->Parent()) {
    if (!x->Visible()) return no(x == c ? std::string("it is hidden") : "its container " + Describe(x) + " is hidden");
    if (!x->Enabled())
      return no(x == c ? std::string("it is disabled") : "its container " + Describe(x) + " is disabled");
    if (x == f) break;
  }
  return true;
}

void Click(TControl* c) {
  Require(c, "click");
  Act(c, [c] {
    if (!Press(c)) return;
    c->UserClick();
    c->MouseUp(mbLeft, 0, 0, 0);
  });
}

// One full click, then the double-click, so the click handler has run before DblClick. If it
// throws, the lambda is left and DblClick is not sent.
void DblClick(TControl* c) {
  Require(c, "double-click");
  Act(c, [c] {
    if (!Press(c)) return;
    c->UserClick();
    c->MouseUp(mbLeft, 0, 0, 0);
    c->DblClick();
  });
}

// Sends no UserClick. A control that cannot take the focus is a failure here, but a refused focus
// move just returns, so a caller that needs the focus must test Focused itself, as EnterText does.
void ClickInto(TWinControl* c) {
  Require(c, "click into");
  if (!c->CanFocus()) Fail("cannot click into " + Describe(c) + ": it cannot take the focus");
  Act(c, [c] {
    c->MouseDown(mbLeft, ssLeft, 0, 0);
    if (!c->Focused()) return;
    c->MouseUp(mbLeft, 0, 0, 0);
  });
}

// Each code point goes through its own Act, so an exception or a modal step is dealt with between
// two characters.
void Type(std::string_view text) {
  TCustomForm* f = TargetForm();
  if (!f) Fail("cannot type " + Quote(std::string(text)) + ": no form is active");
  for (char32_t ch : rtl::ToCodePoints(text)) {
    Act(f, [f, ch] { f->DispatchTyped(ch); });
    // A character may close the form or open another; the rest of the text is then dropped rather
    // than sent to a form no longer in front.
    if (TargetForm() != f) break;
  }
}

void Key(uint16_t vk, TShiftState shift) {
  TCustomForm* f = TargetForm();
  if (!f) Fail("cannot press key " + std::to_string(vk) + ": no form is active");
  Act(f, [f, vk, shift] { f->DispatchKey(vk, shift); });
}

void Tab(bool backward) { Key(VK_TAB, backward ? ssShift : 0); }

// Replaces the whole content: all is selected first, so what is typed takes its place. Empty text
// would send no characters, so Backspace deletes the selection instead.
void EnterText(TCustomEdit* edit, std::string_view text) {
  ClickInto(edit);
  if (!edit->Focused()) Fail("cannot type into " + Describe(edit) + ": it did not take the focus");
  edit->SelectAll();
  if (text.empty())
    Key(VK_BACK);
  else
    Type(text);
}

// A box already in the wanted state is not clicked, since a click could change it. It must still
// be reachable, so the step does not pass on a hidden box.
void Check(TCustomCheckBox* box, bool checked) {
  if (box->Checked() == checked) {
    Require(box, "check");
    return;
  }
  Click(box);
}

// With three items, -1 to 2 are accepted and 3 fails. A read-only combo is pressed but keeps its
// item, without a failure.
void ChooseItem(TCustomComboBox* combo, int index) {
  Require(combo, "choose in");
  if (index < -1 || index >= combo->Items()->Count())
    Fail("cannot choose item " + std::to_string(index) + " of " + Describe(combo) + ": it has " +
         std::to_string(combo->Items()->Count()));
  Act(combo, [combo, index] {
    if (!Press(combo)) return;
    if (combo->ReadOnly()) return;
    combo->Choose(index);
  });
}

void ChooseItem(TCustomComboBox* combo, std::string_view text) {
  int i = combo->Items()->IndexOf(text);
  // A missing text has to fail here, because an index of -1 would pass the range check of the
  // overload called next.
  if (i < 0) Fail("cannot choose " + Quote(std::string(text)) + " in " + Describe(combo) + ": no such item");
  ChooseItem(combo, i);
}

void ChooseItem(TCustomRadioGroup* group, int index) {
  Require(group, "choose in");
  if (index < 0 || index >= group->Items()->Count())
    Fail("cannot choose item " + std::to_string(index) + " of " + Describe(group));
  Act(group, [group, index] {
    if (!Press(group)) return;
    group->SetItemIndex(index);
  });
}

void ChooseItem(TCustomListBox* list, int index) {
  Require(list, "choose in");
  if (index < 0 || index >= list->Items()->Count())
    Fail("cannot choose item " + std::to_string(index) + " of " + Describe(list));
  Act(list, [list, index] {
    if (!Press(list)) return;
    list->Choose(index);
  });
}

void ChooseTab(TPageControl* pc, TTabSheet* sheet) {
  Require(pc, "choose a tab of");
  if (!sheet || sheet->PageControl() != pc) Fail("cannot choose a tab of " + Describe(pc) + ": not its sheet");
  if (!sheet->TabVisible()) Fail("cannot choose " + Describe(sheet) + ": its tab is hidden");
  Act(pc, [pc, sheet] {
    if (!Press(pc)) return;
    pc->ChooseTab(sheet);
  });
}

void ChooseMenu(TMenuItem* item) {
  if (!item) Fail("choose a menu item: no item");
  TPopupMenu* menu = item->Menu();
  if (!menu) Fail("cannot choose " + item->Name() + ": it is in no menu");
  // Tests the item and its parents, leaving out the root, which has no parent. For an item Csv
  // under Export under the root, Csv and Export must both be visible.
  for (const TMenuItem* i = item; i && i->Parent(); i = i->Parent())
    if (!i->Visible()) Fail("cannot choose " + item->Name() + ": it is hidden");
  if (!item->EnabledChain()) Fail("cannot choose " + item->Name() + ": it is disabled");
  // The menu must belong to a control a user can reach on the target form.
  TCustomForm* f = TargetForm();
  bool attached = false;
  if (f) {
    std::vector<TWinControl*> all;
    f->GetTabOrderList(all);
    auto carries = [&](const TControl* c) { return c->PopupMenu() == menu && CanUserReach(c); };
    attached = carries(f);
    for (int i = 0; !attached && i < f->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<TControl*>(f->Components(i))) attached = carries(c);
  }
  if (!attached) Fail("cannot choose " + item->Name() + ": its menu is on no control a user can reach");
  // Popup comes first, so what the menu does on opening has run by the time the item is clicked.
  Act(item, [menu, item] {
    menu->Popup(0, 0);
    item->Click();
  });
}

void CloseBox(TCustomForm* form) {
  if (!form || !form->Visible()) Fail("cannot close a form that is not shown");
  TCustomForm* modal = Application->ModalForm();
  if (modal && modal != form) Fail("cannot close " + Describe(form) + ": the modal form " + Describe(modal) + " is in front");
  Act(form, [form] { form->Close(); });
}

#ifdef ZELOR_UI_DB
void ClickTitle(TCustomDBGrid* grid, int column) {
  Require(grid, "click a title of");
  if (column < 0 || column >= grid->FieldCount()) Fail("cannot click title " + std::to_string(column) + " of " + Describe(grid));
  if (!(grid->Options() & dgTitles)) Fail("cannot click a title of " + Describe(grid) + ": it shows none");
  Act(grid, [grid, column] {
    if (!Press(grid)) return;
    grid->TitleClick(grid->Columns()[column]);
  });
}

// recNo counts from 1: with five records, 1 to 5 are rows, while 0 and 6 fail. A closed dataset
// has no rows to click.
void ClickRow(TCustomDBGrid* grid, int recNo, int column, TShiftState shift) {
  Require(grid, "click a row of");
  TDataSet* ds = grid->DataSet();
  if (!ds || !ds->Active() || recNo < 1 || recNo > ds->RecordCount())
    Fail("cannot click row " + std::to_string(recNo) + " of " + Describe(grid) + ": no such row");
  Act(grid, [grid, recNo, column, shift] {
    if (!Press(grid)) return;
    grid->ClickRow(recNo, column, shift);
    grid->MouseUp(mbLeft, shift, 0, 0);
  });
}

// Two Acts, so the row click's handlers and its modal step are over before the double-click is
// sent.
void DblClickRow(TCustomDBGrid* grid, int recNo, int column) {
  ClickRow(grid, recNo, column);
  Act(grid, [grid] { grid->DblClick(); });
}

void SelectRows(TCustomDBGrid* grid, const std::vector<int>& recNos) {
  if (!(grid->Options() & dgMultiSelect)) Fail("cannot select rows of " + Describe(grid) + ": it selects one row");
  // Ctrl is held for each row, and the grid's current column is passed so that the clicks do not
  // ask for another one.
  for (int r : recNos) ClickRow(grid, r, grid->SelectedIndex(), ssCtrl);
}

void EditCell(TCustomDBGrid* grid, int recNo, int column, std::string_view text) {
  Require(grid, "edit a cell of");
  // Grid, options or column can each bar editing. The column is looked up only when its index is
  // in range, so Columns is not read outside its bounds.
  if (grid->ReadOnly() || !(grid->Options() & dgEditing) ||
      (column >= 0 && column < grid->FieldCount() && grid->Columns()[column]->ReadOnly()))
    Fail("cannot edit a cell of " + Describe(grid) + ": it is read-only");
  std::string t(text);
  Act(grid, [grid, recNo, column, t] {
    if (!Press(grid)) return;
    grid->EditCell(recNo, column, t);
  });
}

// The view is not itself clicked: reach, focus and the exception's sender are those of the grid it
// belongs to.
void EditCell(TcxGridDBTableView* view, int recordIndex, TcxGridDBColumn* column, const Variant& value) {
  TcxGrid* grid = view->Control();
  if (!grid) Fail("cannot edit a cell of " + view->Name() + ": it is the view of no grid");
  Require(grid, "edit a cell of");
  if (!column || !view->OptionsData.Editing || !column->Options.Editing || column->Properties().ReadOnly)
    Fail("cannot edit a cell of " + view->Name() + ": the column is read-only");
  Act(grid, [grid, view, recordIndex, column, value] {
    if (!Press(grid)) return;
    view->EditCell(recordIndex, column, value);
  });
}

void ClickCell(TcxGridDBTableView* view, int recordIndex, TcxGridDBColumn* column, TShiftState shift) {
  TcxGrid* grid = view->Control();
  if (!grid) Fail("cannot click a cell of " + view->Name() + ": it is the view of no grid");
  Require(grid, "click a cell of");
  // Record indexes count from 0 here, unlike the recNo of ClickRow: five records give 0 to 4.
  if (recordIndex < 0 || recordIndex >= view->DataController().RecordCount())
    Fail("cannot click record " + std::to_string(recordIndex) + " of " + view->Name() + ": no such record");
  Act(grid, [grid, view, recordIndex, column, shift] {
    if (!Press(grid)) return;
    view->ClickCell(recordIndex, column, shift);
  });
}

void ChooseItem(TDBLookupComboBox* lookup, int recNo) {
  Require(lookup, "choose in");
  TDataSet* list = lookup->ListSource() ? lookup->ListSource()->DataSet() : nullptr;
  if (!list || !list->Active() || recNo < 1 || recNo > list->RecordCount())
    Fail("cannot choose row " + std::to_string(recNo) + " of " + Describe(lookup) + ": no such row");
  Act(lookup, [lookup, recNo] {
    if (!Press(lookup)) return;
    if (lookup->ReadOnly()) return;
    lookup->Choose(recNo);
  });
}

void ClickButton(TDBNavigator* navigator, int button) {
  // The range is tested before the shift, which is undefined for a negative count. Button 2 is
  // shown when the mask 4 is set in VisibleButtons.
  Require(navigator, "click a button of");
  if (button < nbFirst || button > nbRefresh || !(navigator->VisibleButtons() & (1u << button)))
    Fail("cannot click button " + std::to_string(button) + " of " + Describe(navigator) + ": it is not shown");
  Act(navigator, [navigator, button] { navigator->BtnClick(static_cast<TNavigateBtn>(button)); });
}

void DblClickCell(TcxGridDBTableView* view, int recordIndex, TcxGridDBColumn* column) {
  ClickCell(view, recordIndex, column);
  // The event is called directly with the view as its sender; with no handler set, only the click
  // has an effect.
  Act(view, [view] {
    if (view->OnDblClick) view->OnDblClick(view);
  });
}
#endif

}  // namespace ui::testing
