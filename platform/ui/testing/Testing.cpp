/*
 * Drives forms as a user would, and answers the message boxes, dialogs and modal forms that come
 * up from a scripted queue. An action first checks that the user could take it, then runs its
 * effect through Act, which passes application exceptions to the application's hook but lets
 * InteractionFailure out. A Session installs itself as the current interaction, so prompts arrive
 * at its overrides. Expectations must be queued before the action that triggers them and are used
 * up front to back. The driver of a modal form runs inside ShowModal and can call the same actions
 * on that form.
 */
#include "platform/ui/testing/Testing.h"

#include <gtest/gtest.h>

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

// Declared noreturn, so code after a failed check may rely on what was checked, such as a pointer
// not being null.
[[noreturn]] void Fail(const std::string& what) { throw InteractionFailure(what); }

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
    // A Session raises its mismatches from inside application code that runs under f; they must
    // get past the hook to reach the test.
    throw;
  } catch (...) {
    Application->HandleException(sender);
  }
  // Reached after a handled exception too, so a modal result set before the throw still gets its
  // step.
  Application->ModalStep();
}

// The mouse down with its focus move; false when the move was refused.
bool Press(TControl* c) {
  c->MouseDown(mbLeft, ssLeft, 0, 0);
  auto* w = dynamic_cast<TWinControl*>(c);
  // The mouse down may leave the focus elsewhere, for instance when the previous control refuses
  // to give it up. The click then counts as refused.
  if (w && w->TakesFocusOnClick() && w->CanFocus()) return w->Form()->FocusedControl() == w;
  return true;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

// A modal form goes before the active one. The result may be null, so callers test it before
// sending input.
TCustomForm* TargetForm() {
  if (TCustomForm* m = Application->ModalForm()) return m;
  return Application->ActiveForm();
}

bool CanUserReach(const TControl* c, std::string* why) {
  auto no = [why](std::string w) {
    if (why) *why = std::move(w);
    return false;
  };
  TCustomForm* f = c->Form();
  if (!f) return no("it is on no form");
  if (!f->Visible()) return no("its form " + f->Name() + " is not shown");
  // While a dialog is open no control can be reached, not even one on the modal form.
  if (Application->InDialog()) return no("a message box or dialog is open");
  TCustomForm* modal = Application->ModalForm();
  if (modal && modal != f) return no("the modal form " + Describe(modal) + " is in front");
  for (const TControl* x = c; x; x = x->Parent()) {
    if (!x->Visible()) return no(x == c ? std::string("it is hidden") : "its container " + Describe(x) + " is hidden");
    if (!x->Enabled())
      return no(x == c ? std::string("it is disabled") : "its container " + Describe(x) + " is disabled");
    // The form is tested like the containers, then the walk ends, so parents above the form do not
    // count.
    if (x == f) break;
  }
  return true;
}

// A refused focus move ends the click quietly: no UserClick, no mouse up and no failure.
void Click(TControl* c) {
  Require(c, "click");
  Act(c, [c] {
    if (!Press(c)) return;
    c->UserClick();
    c->MouseUp(mbLeft, 0, 0, 0);
  });
}

void DblClick(TControl* c) {
  Require(c, "double-click");
  Act(c, [c] {
    if (!Press(c)) return;
    c->UserClick();
    c->MouseUp(mbLeft, 0, 0, 0);
    c->DblClick();
  });
}

// Callers that need the focus must test it afterwards, since a refused move returns without a
// failure.
void ClickInto(TWinControl* c) {
  Require(c, "click into");
  if (!c->CanFocus()) Fail("cannot click into " + Describe(c) + ": it cannot take the focus");
  Act(c, [c] {
    c->MouseDown(mbLeft, ssLeft, 0, 0);
    if (!c->Focused()) return;
    c->MouseUp(mbLeft, 0, 0, 0);
  });
}

void Type(std::string_view text) {
  TCustomForm* f = TargetForm();
  if (!f) Fail("cannot type " + Quote(std::string(text)) + ": no form is active");
  for (char32_t ch : rtl::ToCodePoints(text)) {
    Act(f, [f, ch] { f->DispatchTyped(ch); });
    // Stops as soon as another form is the target: if the second of five characters closes the
    // form, the last three are not sent.
    if (TargetForm() != f) break;
  }
}

void Key(uint16_t vk, TShiftState shift) {
  TCustomForm* f = TargetForm();
  if (!f) Fail("cannot press key " + std::to_string(vk) + ": no form is active");
  Act(f, [f, vk, shift] { f->DispatchKey(vk, shift); });
}

// Goes through Key, so the move is made by the form's own key handling and not by setting the
// focus.
void Tab(bool backward) { Key(VK_TAB, backward ? ssShift : 0); }

void EnterText(TCustomEdit* edit, std::string_view text) {
  ClickInto(edit);
  if (!edit->Focused()) Fail("cannot type into " + Describe(edit) + ": it did not take the focus");
  edit->SelectAll();
  // Typing nothing would leave the selected old text in place, so Backspace is sent to remove it.
  if (text.empty())
    Key(VK_BACK);
  else
    Type(text);
}

void Check(TCustomCheckBox* box, bool checked) {
  if (box->Checked() == checked) {
    // Nothing to change, but the box must be within the user's reach all the same.
    Require(box, "check");
    return;
  }
  Click(box);
}

void ChooseItem(TCustomComboBox* combo, int index) {
  Require(combo, "choose in");
  // The lower bound is -1 and not 0, so a combo may be left with no item chosen.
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
  if (i < 0) Fail("cannot choose " + Quote(std::string(text)) + " in " + Describe(combo) + ": no such item");
  ChooseItem(combo, i);
}

void ChooseItem(TCustomRadioGroup* group, int index) {
  Require(group, "choose in");
  // Unlike the combo, -1 is refused here: a user can pick a button of the group but cannot clear
  // the choice by clicking.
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
  // The sheet is checked before any input is sent, so a wrong one leaves focus and current page as
  // they were.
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
    // Looks through the form's components until one reachable control carries the menu. Components
    // that are not controls fail the cast and are skipped.
    for (int i = 0; !attached && i < f->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<TControl*>(f->Components(i))) attached = carries(c);
  }
  if (!attached) Fail("cannot choose " + item->Name() + ": its menu is on no control a user can reach");
  Act(item, [menu, item] {
    menu->Popup(0, 0);
    item->Click();
  });
}

// Only asks the form to close and does not check the outcome, so a form may stay open after this
// returns.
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
  // With titles switched off there is nothing to click, even if the column exists.
  if (!(grid->Options() & dgTitles)) Fail("cannot click a title of " + Describe(grid) + ": it shows none");
  Act(grid, [grid, column] {
    if (!Press(grid)) return;
    grid->TitleClick(grid->Columns()[column]);
  });
}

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

void DblClickRow(TCustomDBGrid* grid, int recNo, int column) {
  ClickRow(grid, recNo, column);
  Act(grid, [grid] { grid->DblClick(); });
}

void SelectRows(TCustomDBGrid* grid, const std::vector<int>& recNos) {
  if (!(grid->Options() & dgMultiSelect)) Fail("cannot select rows of " + Describe(grid) + ": it selects one row");
  // Rows are clicked in the order given, and an empty list clicks nothing. A row number out of
  // range fails in ClickRow, after the rows before it were clicked.
  for (int r : recNos) ClickRow(grid, r, grid->SelectedIndex(), ssCtrl);
}

void EditCell(TCustomDBGrid* grid, int recNo, int column, std::string_view text) {
  Require(grid, "edit a cell of");
  if (grid->ReadOnly() || !(grid->Options() & dgEditing) ||
      (column >= 0 && column < grid->FieldCount() && grid->Columns()[column]->ReadOnly()))
    Fail("cannot edit a cell of " + Describe(grid) + ": it is read-only");
  std::string t(text);
  Act(grid, [grid, recNo, column, t] {
    if (!Press(grid)) return;
    grid->EditCell(recNo, column, t);
  });
}

void EditCell(TcxGridDBTableView* view, int recordIndex, TcxGridDBColumn* column, const Variant& value) {
  TcxGrid* grid = view->Control();
  if (!grid) Fail("cannot edit a cell of " + view->Name() + ": it is the view of no grid");
  Require(grid, "edit a cell of");
  // A null column is refused with the same words as a read-only one, which also protects the reads
  // that follow.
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
  if (recordIndex < 0 || recordIndex >= view->DataController().RecordCount())
    Fail("cannot click record " + std::to_string(recordIndex) + " of " + view->Name() + ": no such record");
  Act(grid, [grid, view, recordIndex, column, shift] {
    if (!Press(grid)) return;
    view->ClickCell(recordIndex, column, shift);
  });
}

namespace {
// Returns a grid that is not null, can be reached and shows the row; otherwise it throws. row may
// be null, and the failure then speaks of "a row".
TcxDBVerticalGrid* GridOfRow(TcxDBEditorRow* row, const char* action) {
  TcxDBVerticalGrid* grid = row ? row->VerticalGrid() : nullptr;
  if (!grid) Fail(std::string("cannot ") + action + " " + (row ? row->Name() : "a row") + ": it is in no grid");
  Require(grid, action);
  if (!grid->RowShown(row)) Fail(std::string("cannot ") + action + " " + row->Name() + ": the row is not shown");
  return grid;
}
}  // namespace

void EditRow(TcxDBEditorRow* row, const Variant& value) {
  TcxDBVerticalGrid* grid = GridOfRow(row, "edit the row");
  if (!row->Editable()) Fail("cannot edit the row " + row->Name() + ": it is read-only");
  Act(grid, [grid, row, value] {
    if (!Press(grid)) return;
    grid->EditRow(row, value);
  });
}

// Does not ask whether the row is editable, unlike EditRow, so the button can be pressed on a
// read-only row.
void PressRowButton(TcxDBEditorRow* row) {
  TcxDBVerticalGrid* grid = GridOfRow(row, "press the button of");
  Act(grid, [grid, row] {
    if (!Press(grid)) return;
    grid->PressButton(row);
  });
}

void LeaveRow(TcxDBVerticalGrid* grid) {
  Require(grid, "leave the cell of");
  // Key sends Return to the target form, not to this grid, so without the focus here the key could
  // act on another control.
  if (!grid->Focused()) Fail("cannot leave the cell of " + grid->Name() + ": the grid has not the focus");
  Key(VK_RETURN);
}

void ChooseItem(TDBLookupComboBox* lookup, int recNo) {
  Require(lookup, "choose in");
  // recNo counts from 1 in the dataset that fills the list. A lookup without a source or with a
  // closed dataset has no rows to choose.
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
  Require(navigator, "click a button of");
  if (button < nbFirst || button > nbRefresh || !(navigator->VisibleButtons() & (1u << button)))
    Fail("cannot click button " + std::to_string(button) + " of " + Describe(navigator) + ": it is not shown");
  // No Press comes first, so this step does not itself send a mouse down or test the focus.
  Act(navigator, [navigator, button] { navigator->BtnClick(static_cast<TNavigateBtn>(button)); });
}

void DblClickCell(TcxGridDBTableView* view, int recordIndex, TcxGridDBColumn* column) {
  ClickCell(view, recordIndex, column);
  Act(view, [view] {
    if (view->OnDblClick) view->OnDblClick(view);
  });
}
#endif

// ---------------------------------------------------------------- expectations

Expectation& Expectation::Answer(int r) {
  // Returned as it stands by MessageDlg and MessageBox, and set as the modal result of a form that
  // has no driver.
  result = r;
  resultSet = true;
  cancel = false;
  return *this;
}

Expectation& Expectation::Answer(std::string v) {
  value = std::move(v);
  // For a dialog the caption holds its kind, which picks the key: "folder" fills "Directory",
  // while other kinds fill "FileName". The kind must therefore be set before the answer, as
  // ExpectDialog does.
  if (kind == Kind::Dialog) values[caption == "folder" ? "Directory" : "FileName"] = value;
  cancel = false;
  resultSet = true;
  return *this;
}

Expectation& Expectation::Answer(std::map<std::string, std::string> v) {
  // Replaces the whole map, including an entry made by an earlier text answer.
  values = std::move(v);
  cancel = false;
  resultSet = true;
  return *this;
}

// Sets both forms of refusal, because message boxes and modal forms read result while input
// queries and dialogs read cancel. A later Answer clears cancel again.
Expectation& Expectation::Cancel() {
  cancel = true;
  result = mrCancel;
  resultSet = true;
  return *this;
}

// Once set, the predicate replaces the exact comparison, and the stored text is no longer looked
// at.
Expectation& Expectation::TextMatches(std::function<bool(const std::string&)> match) {
  textMatch = std::move(match);
  return *this;
}

Expectation& Expectation::Inspect(std::function<void(const DialogRequest&)> f) {
  inspect = std::move(f);
  return *this;
}

// Fills a MessageRecord and prints it with the same ToString as the prompt that was seen, so both
// halves of a failure read alike. A modal form has no such record and returns early.
std::string Expectation::Describe() const {
  MessageRecord r{MessageRecord::Api::MessageDlg};
  switch (kind) {
    case Kind::Modal: return "modal form " + formClass;
    case Kind::MessageDlg: r.api = MessageRecord::Api::MessageDlg; break;
    case Kind::MessageBox: r.api = MessageRecord::Api::MessageBox; break;
    case Kind::ShowMessage: r.api = MessageRecord::Api::ShowMessage; break;
    case Kind::Input: r.api = MessageRecord::Api::InputQuery; break;
    case Kind::Dialog: r.api = MessageRecord::Api::Dialog; break;
  }
  r.kind = msgType;
  r.caption = caption;
  r.text = textMatch ? std::string("(matching)") : text;
  r.buttons = buttons;
  r.flags = flags;
  return ToString(r);
}

// -------------------------------------------------------------------- session

Session::Session() : previous_(&Interaction()), logStart_(MessageLog().size()) { SetInteraction(this); }

Session::~Session() {
  // Puts back the interaction found at construction, so nested sessions must end in reverse order.
  // A saved pointer to this very object would dangle, hence nullptr in that case.
  SetInteraction(previous_ == this ? nullptr : previous_);
  // A destructor must not throw, so leftovers are reported through ADD_FAILURE. Nothing is
  // reported while an exception unwinds, since a step that broke off early naturally leaves
  // expectations behind, nor after Verify.
  if (!verified_ && !expected_.empty() && std::uncaught_exceptions() == 0) {
    std::string left;
    for (const auto& e : expected_) left += "\n  " + e.Describe();
    ADD_FAILURE() << "interactions expected but not seen:" << left;
  }
}

// A new expectation makes an earlier Verify void. The reference is for filling in the answer right
// away; it goes stale when Next takes the entry or Verify clears the queue.
Expectation& Session::Push(Expectation::Kind k) {
  verified_ = false;
  expected_.emplace_back();
  expected_.back().kind = k;
  return expected_.back();
}

Expectation& Session::ExpectModal(std::string className, std::function<void(TCustomForm&)> driver) {
  Expectation& e = Push(Expectation::Kind::Modal);
  e.formClass = className;
  // The name is copied into the lambda because the match runs later, when the form is shown. It
  // must equal ClassName exactly; a base class name does not match.
  e.formMatches = [className](TCustomForm& f) { return className == f.ClassName(); };
  e.driver = std::move(driver);
  return e;
}

Expectation& Session::ExpectMessage(TMsgDlgType type, std::string text, TMsgDlgButtons buttons) {
  Expectation& e = Push(Expectation::Kind::MessageDlg);
  e.msgType = type;
  e.text = std::move(text);
  e.buttons = buttons;
  // Kept for the failure text only: MessageDlg compares type, text and buttons, not the caption.
  e.caption = DefaultCaption(type);
  return e;
}

Expectation& Session::ExpectBox(std::string caption, std::string text, unsigned flags) {
  Expectation& e = Push(Expectation::Kind::MessageBox);
  e.caption = std::move(caption);
  e.text = std::move(text);
  e.flags = flags;
  // Type and buttons are derived from the flags for Describe; the match itself compares the flags
  // as a whole, so one extra bit is a mismatch.
  e.msgType = KindOfFlags(flags);
  e.buttons = ButtonsOfFlags(flags);
  return e;
}

Expectation& Session::ExpectShowMessage(std::string text) {
  Expectation& e = Push(Expectation::Kind::ShowMessage);
  e.text = std::move(text);
  return e;
}

// The title is read now, not when the box appears, so a title changed in between will not match.
Expectation& Session::ExpectErrorBox(std::string text) {
  return ExpectBox(Application->Title(), std::move(text), MB_OK | MB_ICONSTOP);
}

Expectation& Session::ExpectInput(std::string caption, std::string prompt) {
  Expectation& e = Push(Expectation::Kind::Input);
  e.caption = std::move(caption);
  // The prompt is stored as the text, so TextMatches works on it too.
  e.text = std::move(prompt);
  return e;
}

Expectation& Session::ExpectDialog(std::string kind) {
  Expectation& e = Push(Expectation::Kind::Dialog);
  e.caption = std::move(kind);
  return e;
}

void Session::Verify() {
  // Set before Fail, so the destructor does not report the same leftovers again. Unlike the
  // destructor this throws, which stops the test at this point.
  verified_ = true;
  if (expected_.empty()) return;
  std::string left;
  for (const auto& e : expected_) left += "\n  " + e.Describe();
  expected_.clear();
  Fail("interactions expected but not seen:" + left);
}

std::vector<MessageRecord> Session::Messages() const {
  const auto& log = MessageLog();
  // The log may have become shorter than at construction; the range would then start past its end.
  // With a start of 4 and 6 records, records 4 and 5 are returned.
  if (logStart_ >= log.size()) return {};
  return std::vector<MessageRecord>(log.begin() + static_cast<std::ptrdiff_t>(logStart_), log.end());
}

int Session::Beeps() const {
  int n = 0;
  for (const auto& r : Messages()) n += r.api == MessageRecord::Api::Beep ? 1 : 0;
  return n;
}

bool Session::TextOk(const Expectation& e, const std::string& text) const {
  return e.textMatch ? e.textMatch(text) : e.text == text;
}

// Checks only the kind; the caller compares the rest. A wrong kind leaves the entry queued, while
// a later mismatch has already used it up. The result is a copy because the entry is popped, and a
// driver may queue more while it is in use.
Expectation Session::Next(Expectation::Kind k, const std::string& seen) {
  if (expected_.empty()) Fail("unexpected " + seen + " (nothing more was expected)");
  Expectation e = expected_.front();
  if (e.kind != k) Fail("unexpected " + seen + "; expected " + e.Describe());
  expected_.pop_front();
  return e;
}

int Session::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  MessageRecord r{MessageRecord::Api::MessageDlg, type, DefaultCaption(type), text, buttons};
  std::string seen = ToString(r);
  Expectation e = Next(Expectation::Kind::MessageDlg, seen);
  if (e.msgType != type || !TextOk(e, text) || e.buttons != buttons)
    Fail("unexpected " + seen + "; expected " + e.Describe());
  if (e.resultSet) return e.result;
  // With no answer given, the box is accepted: OK if it has that button, otherwise Yes. A box with
  // Yes and No therefore returns mrYes.
  return buttons & (1u << mbOK) ? mrOk : mrYes;
}

int Session::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  MessageRecord r{MessageRecord::Api::MessageBox, KindOfFlags(flags), caption, text, ButtonsOfFlags(flags), flags};
  std::string seen = ToString(r) + " flags=" + std::to_string(flags);
  Expectation e = Next(Expectation::Kind::MessageBox, seen);
  if (e.caption != caption || !TextOk(e, text) || e.flags != flags)
    Fail("unexpected " + seen + "; expected " + e.Describe() + " flags=" + std::to_string(e.flags));
  if (e.resultSet) return e.result;
  // The low four bits of the flags select the buttons and the higher ones the icon. MB_YESNO with
  // MB_ICONQUESTION is 0x24, which leaves 4, so the default is IDYES.
  return (flags & 0xF) == MB_OK || (flags & 0xF) == MB_OKCANCEL ? IDOK : IDYES;
}

void Session::ShowMessage(const std::string& text) {
  MessageRecord r{MessageRecord::Api::ShowMessage};
  r.text = text;
  std::string seen = ToString(r);
  Expectation e = Next(Expectation::Kind::ShowMessage, seen);
  if (!TextOk(e, text)) Fail("unexpected " + seen + "; expected " + e.Describe());
}

bool Session::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  MessageRecord r{MessageRecord::Api::InputQuery};
  r.caption = caption;
  r.text = prompt;
  std::string seen = ToString(r);
  Expectation e = Next(Expectation::Kind::Input, seen);
  if (e.caption != caption || !TextOk(e, prompt)) Fail("unexpected " + seen + "; expected " + e.Describe());
  // An expectation without an answer counts as cancelled, and value keeps what the caller passed
  // in.
  if (e.cancel || !e.resultSet) return false;
  value = e.value;
  return true;
}

bool Session::ExecuteDialog(DialogRequest& request) {
  MessageRecord r{MessageRecord::Api::Dialog};
  r.caption = request.kind;
  auto t = request.values.find("Title");
  // The title only serves the failure text; the match is on the kind alone.
  if (t != request.values.end()) r.text = t->second;
  std::string seen = ToString(r);
  Expectation e = Next(Expectation::Kind::Dialog, seen);
  if (e.caption != request.kind) Fail("unexpected " + seen + "; expected " + e.Describe());
  // Runs before the answers are written and also for a dialog that will be cancelled, so it sees
  // the request as the application made it.
  if (e.inspect) e.inspect(request);
  if (e.cancel || !e.resultSet) return false;
  // Answers are laid over the request: keys they do not name keep the application's values.
  for (const auto& [k, v] : e.values) request.values[k] = v;
  return true;
}

int Session::ShowModal(TCustomForm& form) {
  std::string seen = std::string("modal form ") + form.ClassName() + " (" + TypeName(typeid(form)) + ")";
  Expectation e = Next(Expectation::Kind::Modal, seen);
  if (e.formMatches && !e.formMatches(form)) Fail("unexpected " + seen + "; expected " + e.Describe());
  // A driver has to end the form itself, and a result set by Answer is then not used. Without a
  // driver that result closes the form, or mrCancel if there is none.
  if (e.driver) {
    e.driver(form);
  } else {
    form.SetModalResult(e.resultSet ? e.result : mrCancel);
  }
  // Needed for a modal result that was set outside an action, as in the branch above; actions run
  // this step themselves.
  Application->ModalStep();
  // Nothing here waits for further input, so a form still open now would never end; it is a
  // failure instead of a hang.
  if (!form.ModalRunEnded())
    Fail(std::string("the modal form ") + form.ClassName() + " " + form.Name() +
         " is still open after its driver returned (ModalResult " + std::to_string(form.ModalResult()) + ")");
  return form.ModalResult();
}

}  // namespace ui::testing
