#pragma once
// Driving screens as a user would, and scripting the boxes and modal forms
// they show. Linked by tests and the host stand-in only.
//
//   ui::testing::Session s;
//   s.ExpectModal<TF_Cheque_Detalhe>([&](TF_Cheque_Detalhe& f) {
//     ui::testing::ClickInto(f.DBEdit_Valor); ui::testing::Type("12,50");
//     ui::testing::Click(f.B_Grava);
//   });
//   s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
//   ui::testing::Click(list->B_Exclui);
//   s.Verify();
//
// A user action checks that a user could do it (the control showing and
// enabled up to its form, the form the innermost modal one), fails with
// ui::InteractionFailure otherwise, hands an exception of the event to
// Application->HandleException and then runs the modal-loop step.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/rtl/Variant.h"

class TCustomCheckBox;
class TRadioButton;
class TCustomComboBox;
class TCustomRadioGroup;
class TCustomListBox;
class TPageControl;
class TTabSheet;
class TMenuItem;
class TCustomEdit;

namespace ui::testing {

// Whether a user could act on the control now; `why` tells what stops it.
bool CanUserReach(const TControl* c, std::string* why = nullptr);
void Click(TControl* c);
void DblClick(TControl* c);
// A click into a windowed control: the focus moves there.
void ClickInto(TWinControl* c);
// Characters typed into the focused control of the active form.
void Type(std::string_view text);
// A key with its shortcut, key-down and key-press steps.
void Key(uint16_t vk, TShiftState shift = 0);
void Tab(bool backward = false);
// Clicks into the edit, selects its text and types the new one.
void EnterText(TCustomEdit* edit, std::string_view text);
void Check(TCustomCheckBox* box, bool checked);
void ChooseItem(TCustomComboBox* combo, int index);
void ChooseItem(TCustomComboBox* combo, std::string_view text);
void ChooseItem(TCustomRadioGroup* group, int index);
void ChooseItem(TCustomListBox* list, int index);
void ChooseTab(TPageControl* pc, TTabSheet* sheet);
// Opens the item's popup menu on the focused control and clicks the item.
void ChooseMenu(TMenuItem* item);
// The window's close box.
void CloseBox(TCustomForm* form);
#ifdef ZELOR_UI_DB
}  // namespace ui::testing
class TCustomDBGrid;
class TColumn;
class TcxGridDBTableView;
class TcxGridDBColumn;
class TcxDBEditorRow;
class TcxDBVerticalGrid;
class TDBLookupComboBox;
class TDBNavigator;
namespace ui::testing {
// A row (1-based) of a lookup box's list chosen.
void ChooseItem(TDBLookupComboBox* lookup, int recNo);
// A button of a data navigator (a TNavigateBtn).
void ClickButton(TDBNavigator* navigator, int button);
// A click on a column title of a data grid.
void ClickTitle(TCustomDBGrid* grid, int column);
// A click on a row (1-based) and column: focus, move, selection, OnCellClick.
void ClickRow(TCustomDBGrid* grid, int recNo, int column = 0, TShiftState shift = 0);
void DblClickRow(TCustomDBGrid* grid, int recNo, int column = 0);
// Ctrl+clicks on each row in turn (a multi-select grid).
void SelectRows(TCustomDBGrid* grid, const std::vector<int>& recNos);
// Typing into a cell: a read-only grid or column fails the test.
void EditCell(TCustomDBGrid* grid, int recNo, int column, std::string_view text);
void EditCell(TcxGridDBTableView* view, int recordIndex, TcxGridDBColumn* column, const Variant& value);
// The same on a view of the grid pack (record indexes from 0).
void ClickCell(TcxGridDBTableView* view, int recordIndex, TcxGridDBColumn* column = nullptr, TShiftState shift = 0);
void DblClickCell(TcxGridDBTableView* view, int recordIndex, TcxGridDBColumn* column = nullptr);
// A vertical grid's cell: clicked into and given a value (a read-only or
// hidden row fails the test); its button; Enter in the focused cell.
void EditRow(TcxDBEditorRow* row, const Variant& value);
void PressRowButton(TcxDBEditorRow* row);
void LeaveRow(TcxDBVerticalGrid* grid);
#endif
// The form user actions go to: the innermost modal form, else the active one.
TCustomForm* TargetForm();

class Session;
using ui::TypeName;

// One expected interaction; the answer is given by chaining.
class Expectation {
 public:
  enum class Kind { Modal, MessageDlg, MessageBox, ShowMessage, Input, Dialog };
  Expectation& Answer(int result);
  Expectation& Answer(std::string value);
  Expectation& Answer(std::map<std::string, std::string> values);
  Expectation& Cancel();
  // Replaces the exact text comparison.
  Expectation& TextMatches(std::function<bool(const std::string&)> match);
  // Runs on the dialog's request before it is answered (to check its values).
  Expectation& Inspect(std::function<void(const DialogRequest&)> inspect);
  std::string Describe() const;

 private:
  friend class Session;
  Kind kind = Kind::MessageDlg;
  std::string formClass;
  std::function<bool(TCustomForm&)> formMatches;
  std::function<void(TCustomForm&)> driver;
  TMsgDlgType msgType = mtCustom;
  bool anyKind = false;
  std::string caption, text;
  std::function<bool(const std::string&)> textMatch;
  TMsgDlgButtons buttons = 0;
  unsigned flags = 0;
  bool anyFlags = false;
  int result = 0;
  bool resultSet = false;
  bool cancel = false;
  std::string value;
  std::map<std::string, std::string> values;
  std::function<void(const DialogRequest&)> inspect;
};

// A scripted interaction service, installed for its lifetime. Strict: an
// interaction nobody expected, or one that differs from the next expected,
// throws ui::InteractionFailure (which HandleException never swallows).
class Session : public IInteraction {
 public:
  Session();
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // `driver` runs inside ShowModal with the form; the run must have closed
  // when it returns. Without a driver, Answer(result) closes it with a result.
  template <class F>
  Expectation& ExpectModal(std::function<void(F&)> driver = nullptr) {
    Expectation& e = Push(Expectation::Kind::Modal);
    e.formClass = TypeName(typeid(F));
    e.formMatches = [](TCustomForm& f) { return typeid(f) == typeid(F); };
    if (driver) e.driver = [driver](TCustomForm& f) { driver(static_cast<F&>(f)); };
    return e;
  }
  // By the form's ClassName().
  Expectation& ExpectModal(std::string className, std::function<void(TCustomForm&)> driver = nullptr);
  Expectation& ExpectMessage(TMsgDlgType type, std::string text, TMsgDlgButtons buttons);
  // Application->MessageBox with its caption and MB_* flags.
  Expectation& ExpectBox(std::string caption, std::string text, unsigned flags);
  Expectation& ExpectShowMessage(std::string text);
  // The standard error box of an exception (Application->ShowException).
  Expectation& ExpectErrorBox(std::string text);
  Expectation& ExpectInput(std::string caption, std::string prompt);
  // A dialog by kind: "open", "save", "openpicture", "folder", "print", "printersetup", ...
  Expectation& ExpectDialog(std::string kind);

  // Fails when expectations are left.
  void Verify();
  size_t Pending() const { return expected_.size(); }
  // Everything shown since the session began.
  std::vector<MessageRecord> Messages() const;
  int Beeps() const;

  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool ExecuteDialog(DialogRequest& request) override;
  int ShowModal(TCustomForm& form) override;
  void Beep() override {}

 private:
  Expectation& Push(Expectation::Kind k);
  Expectation Next(Expectation::Kind k, const std::string& seen);
  bool TextOk(const Expectation& e, const std::string& text) const;
  IInteraction* previous_;
  size_t logStart_;
  bool verified_ = false;
  std::deque<Expectation> expected_;
};

}  // namespace ui::testing
