/*
 * Two class trees with different ideas of a value. Edits under TCustomEdit hold text and compute
 * Value or Date at each call, while TcxCustomEdit holds a Variant and converts it through two
 * virtual methods, FormatValue and ParseText. In the Tcx tree, edits from code go through
 * SetEditValue, and edits by the user through UserEdit, which adds the read-only check and
 * validation. Many of the Tcx classes add no members of their own and serve to give each editor
 * its class name and place in the tree.
 */
#pragma once
// Date, time and number editors: the spin edit, the date and currency edits
// of the utility pack, and the editor family of the third-party grid pack
// (EditValue, Properties, Style; no inner controls: ControlCount is 0).
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/StdCtrls.h"

// ------------------------------------------------------------------ spin edit

class TSpinEdit : public TCustomEdit {
 public:
  explicit TSpinEdit(TComponent* owner);
  UI_CLASS(TSpinEdit)
  // The text as a number (0 when it is none).
  int Value() const;
  // Kept within MinValue..MaxValue unless both are 0.
  void SetValue(int v);
  int MinValue() const { return min_; }
  // A new limit leaves the current text alone; it takes effect at the next SetValue, arrow key or
  // exit.
  void SetMinValue(int v) { min_ = v; }
  int MaxValue() const { return max_; }
  void SetMaxValue(int v) { max_ = v; }
  int Increment() const { return increment_; }
  void SetIncrement(int v) { increment_ = v; }
  void KeyDown(uint16_t& key, TShiftState shift) override;
  bool DoExit() override;

 private:
  int Checked(int v) const;
  int min_ = 0, max_ = 0, increment_ = 1;
};

// ------------------------------------------------------- utility-pack editors

class TCustomComboEdit : public TCustomMaskEdit {
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
  UI_CLASS(TCustomComboEdit)
  TNotifyEvent OnButtonClick;
  void ButtonClick() {
    if (OnButtonClick) OnButtonClick(this);
  }
};

// A date as dd/mm/yyyy in a mask; an empty date is 0 and shows "  /  /    ".
class TCustomDateEdit : public TCustomComboEdit {
 public:
  explicit TCustomDateEdit(TComponent* owner);
  UI_CLASS(TCustomDateEdit)
  // 0 when the text is empty or no valid date.
  TDateTime Date() const;
  // 0 clears the text.
  void SetDate(TDateTime d);
  // True when nothing but blanks and the mask's slashes is left.
  bool IsEmpty() const;
};

class TDateEdit : public TCustomDateEdit {
 public:
  using TCustomDateEdit::TCustomDateEdit;
  UI_CLASS(TDateEdit)
};

// A number shown with DisplayFormat when not focused.
class TCustomNumEdit : public TCustomComboEdit {
 public:
  explicit TCustomNumEdit(TComponent* owner);
  UI_CLASS(TCustomNumEdit)
  double Value() const;
  // Value() reads the number back from text, so it comes back rounded: 1.239 returns as 1.24 with
  // 2 decimal places.
  void SetValue(double v);
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(std::string_view f) { displayFormat_ = std::string(f); }
  int DecimalPlaces() const { return decimals_; }
  // Applies from the next SetValue on; text already there is not rewritten.
  void SetDecimalPlaces(int d) { decimals_ = d; }
  double MinValue() const { return min_; }
  // The limits act in SetValue. Value() parses typed text without looking at them.
  void SetMinValue(double v) { min_ = v; }
  double MaxValue() const { return max_; }
  void SetMaxValue(double v) { max_ = v; }
  std::string DisplayText() const override;
  // Turns point and comma into the decimal separator and swallows, with a beep, keys that have no
  // place in a number.
  void KeyPress(char16_t& key) override;

 private:
  // The leading comma asks for thousand separators, so 1234.5 shows as 1,234.50 where comma and
  // point are the separators. An empty format shows the text as it is.
  std::string displayFormat_ = ",0.00";
  int decimals_ = 2;
  double min_ = 0, max_ = 0;
};

class TCurrencyEdit : public TCustomNumEdit {
 public:
  using TCustomNumEdit::TCustomNumEdit;
  UI_CLASS(TCurrencyEdit)
};

// -------------------------------------------------------- the grid pack's editors

struct TcxEditStyle {
  TColor Color = clWindow;
  TColor TextColor = clWindowText;
  TFont Font;
};

using TcxEditValidateEvent = std::function<void(TObject* Sender, Variant& DisplayValue, std::string& ErrorText,
                                                bool& Error)>;

// One set of options for the whole Tcx family, so a given editor reads just a part of it: number
// edits the limits, check boxes the two check values, combos and radio groups the items. Each
// editor holds its own copy.
struct TcxCustomEditProperties {
  bool ReadOnly = false;
  // Used by number edits; when empty they show the plain number.
  std::string DisplayFormat;
  std::string EditFormat;
  int DecimalPlaces = 2;
  // Equal limits mean no range.
  double MinValue = 0, MaxValue = 0;
  // The value is compared with ValueChecked as text; anything else, Null included, counts as
  // unchecked.
  std::string ValueChecked = "1", ValueUnchecked = "0";
  bool ImmediatePost = false;
  TStringList Items;  // combo and radio-group items
  // Matched to Items by position. An item beyond the end of this list has its index as value.
  std::vector<Variant> Values;  // radio-group item values (DB variants)
  TNotifyEvent OnChange, OnEditValueChanged, OnCloseUp, OnButtonClick;
  // The handler may change DisplayValue, or set Error to refuse it. ErrorText then becomes the
  // exception's message, or "Invalid value" when left empty.
  TcxEditValidateEvent OnValidate;
};

class TcxControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  UI_CLASS(TcxControl)
};

// Keeps two states apart: value_ is the committed value, and typing_ is the text under way, which
// counts just while typed_ is true. A subclass that overrides FormatValue should override
// ParseText to match, because editing starts from the formatted text and has to be read back.
class TcxCustomEdit : public TcxControl {
 public:
  explicit TcxCustomEdit(TComponent* owner);
  UI_CLASS(TcxCustomEdit)
  // The value; Null when empty. Setting it fires Properties.OnChange and
  // OnEditValueChanged when it differs.
  const Variant& EditValue() const { return value_; }
  // The path for code: ReadOnly and OnValidate are not consulted, and text being typed is dropped.
  virtual void SetEditValue(const Variant& v);
  std::string Text() const override;
  // Parses first, so in a date, time or number editor bad text throws and the value stays.
  void SetText(std::string_view s) override;
  TcxCustomEditProperties& Properties() { return properties_; }
  const TcxCustomEditProperties& Properties() const { return properties_; }
  TcxEditStyle& Style() { return style_; }
  bool ReadOnly() const { return properties_.ReadOnly; }
  // Stops typing and UserEdit, not changes made from code.
  void SetReadOnly(bool v) { properties_.ReadOnly = v; }
  TNotifyEvent OnChange, OnEditValueChanged;
  // The user's edit of the value: validation (which may refuse), then the change.
  virtual bool UserEdit(const Variant& v);
  // Commits the typed text. Throws when it is refused, so a caller moving the focus must expect an
  // exception.
  bool DoExit() override;
  // Entering selects the whole text: the first key typed replaces it.
  void DoEnter() override;
  bool TakesFocusOnClick() const override { return true; }
  // Builds up the typed text; value_ does not change until Enter or exit commits it.
  void KeyPress(char16_t& key) override;
  void DumpValues(std::string& out) const override;

 protected:
  // Set on entry and cleared by the first key that replaces the text.
  bool allSelected_ = false;
  virtual std::string FormatValue(const Variant& v) const;
  // Turns typed text into a value. The base version takes any text as a string and gives Null for
  // empty text; an override throws to refuse.
  virtual Variant ParseText(std::string_view s) const;
  bool HasCaption() const override { return false; }
  void Changed();
  Variant value_ = Null;
  // UTF-8 text, stale once typed_ is false.
  std::string typing_;
  bool typed_ = false;

 private:
  TcxCustomEditProperties properties_;
  TcxEditStyle style_;
};

class TcxCustomTextEdit : public TcxCustomEdit {
 public:
  using TcxCustomEdit::TcxCustomEdit;
  UI_CLASS(TcxCustomTextEdit)
};
class TcxTextEdit : public TcxCustomTextEdit {
 public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  UI_CLASS(TcxTextEdit)
};
class TcxCustomMaskEdit : public TcxCustomTextEdit {
 public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  UI_CLASS(TcxCustomMaskEdit)
};
class TcxMaskEdit : public TcxCustomMaskEdit {
 public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  UI_CLASS(TcxMaskEdit)
};
class TcxCustomMemo : public TcxCustomEdit {
 public:
  using TcxCustomEdit::TcxCustomEdit;
  UI_CLASS(TcxCustomMemo)
};
class TcxMemo : public TcxCustomMemo {
 public:
  using TcxCustomMemo::TcxCustomMemo;
  UI_CLASS(TcxMemo)
};
class TcxCustomDropDownEdit : public TcxCustomMaskEdit {
 public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  UI_CLASS(TcxCustomDropDownEdit)
};
// The value is the chosen item's text, not its position. ItemIndex looks that text up, so
// reordering Items keeps the value but may change the index.
class TcxCustomComboBox : public TcxCustomDropDownEdit {
 public:
  using TcxCustomDropDownEdit::TcxCustomDropDownEdit;
  UI_CLASS(TcxCustomComboBox)
  int ItemIndex() const;
  // Counts as a change from code: no validation and no OnCloseUp.
  void SetItemIndex(int i);
  // A user's choice from the list: the value changes, then OnCloseUp.
  void Choose(int index);
};
class TcxComboBox : public TcxCustomComboBox {
 public:
  using TcxCustomComboBox::TcxCustomComboBox;
  UI_CLASS(TcxComboBox)
};

// The value is a date Variant, or Null for no date.
class TcxCustomDateEdit : public TcxCustomDropDownEdit {
 public:
  using TcxCustomDropDownEdit::TcxCustomDropDownEdit;
  UI_CLASS(TcxCustomDateEdit)
  // 0 when empty.
  TDateTime Date() const;
  void SetDate(TDateTime d);

 protected:
  std::string FormatValue(const Variant& v) const override;
  // Blank text gives Null; text that is no date throws EConvertError.
  Variant ParseText(std::string_view s) const override;
};
class TcxDateEdit : public TcxCustomDateEdit {
 public:
  using TcxCustomDateEdit::TcxCustomDateEdit;
  UI_CLASS(TcxDateEdit)
};

// Hours and minutes; the value is the time of day ("00:00" when empty).
class TcxCustomTimeEdit : public TcxCustomMaskEdit {
 public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  UI_CLASS(TcxCustomTimeEdit)
  TDateTime Time() const;
  // Takes a full date and time as well and keeps the time of day.
  void SetTime(TDateTime t);

 protected:
  // Shows no seconds: 18:30:45 appears as "18:30".
  std::string FormatValue(const Variant& v) const override;
  Variant ParseText(std::string_view s) const override;
};
class TcxTimeEdit : public TcxCustomTimeEdit {
 public:
  using TcxCustomTimeEdit::TcxCustomTimeEdit;
  UI_CLASS(TcxTimeEdit)
};

// Numbers: spin, currency and calculator edits.
class TcxCustomNumberEdit : public TcxCustomMaskEdit {
 public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  UI_CLASS(TcxCustomNumberEdit)
  double Value() const;
  // Called from code, so MinValue and MaxValue are not applied; they are checked when text is
  // parsed.
  void SetValue(double v) { SetEditValue(Variant(v)); }

 protected:
  std::string FormatValue(const Variant& v) const override;
  // Throws EConvertError both for text that is no number and for a number outside the limits.
  Variant ParseText(std::string_view s) const override;
};
class TcxCustomSpinEdit : public TcxCustomNumberEdit {
 public:
  using TcxCustomNumberEdit::TcxCustomNumberEdit;
  UI_CLASS(TcxCustomSpinEdit)
};
class TcxSpinEdit : public TcxCustomSpinEdit {
 public:
  using TcxCustomSpinEdit::TcxCustomSpinEdit;
  UI_CLASS(TcxSpinEdit)
};
class TcxCustomCurrencyEdit : public TcxCustomNumberEdit {
 public:
  using TcxCustomNumberEdit::TcxCustomNumberEdit;
  UI_CLASS(TcxCustomCurrencyEdit)
};
class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
 public:
  using TcxCustomCurrencyEdit::TcxCustomCurrencyEdit;
  UI_CLASS(TcxCurrencyEdit)
};
class TcxCustomCalcEdit : public TcxCustomNumberEdit {
 public:
  using TcxCustomNumberEdit::TcxCustomNumberEdit;
  UI_CLASS(TcxCustomCalcEdit)
};
class TcxCalcEdit : public TcxCustomCalcEdit {
 public:
  using TcxCustomCalcEdit::TcxCustomCalcEdit;
  UI_CLASS(TcxCalcEdit)
};

// The value is one of two configurable strings instead of a bool. SetChecked writes it directly,
// while a click or the space key toggles it as a user's edit.
class TcxCustomCheckBox : public TcxCustomEdit {
 public:
  explicit TcxCustomCheckBox(TComponent* owner);
  UI_CLASS(TcxCustomCheckBox)
  bool Checked() const;
  void SetChecked(bool v);
  // Goes through UserEdit, so ReadOnly and OnValidate can stop the toggle.
  void UserClick() override { UserEdit(Variant(Checked() ? Properties().ValueUnchecked : Properties().ValueChecked)); }
  void KeyPress(char16_t& key) override;

 protected:
  bool HasCaption() const override { return true; }
};
class TcxCheckBox : public TcxCustomCheckBox {
 public:
  using TcxCustomCheckBox::TcxCustomCheckBox;
  UI_CLASS(TcxCheckBox)
};

class TcxCustomRadioGroup : public TcxCustomEdit {
 public:
  using TcxCustomEdit::TcxCustomEdit;
  UI_CLASS(TcxCustomRadioGroup)
  // The item index; the value is the item's value when Values are given, else its index.
  int ItemIndex() const;
  // An index outside the items clears the value to Null, and ItemIndex then gives -1.
  void SetItemIndex(int i);
  // The user's choice: validated, and ignored when the index is outside the items.
  void Choose(int index);

 protected:
  bool HasCaption() const override { return true; }
  Variant ValueOf(int index) const;
};
class TcxRadioGroup : public TcxCustomRadioGroup {
 public:
  using TcxCustomRadioGroup::TcxCustomRadioGroup;
  UI_CLASS(TcxRadioGroup)
};

// A TButton under the pack's class name. It is not a TcxControl and has no EditValue or
// Properties.
class TcxCustomButton : public TButton {
 public:
  using TButton::TButton;
  UI_CLASS(TcxCustomButton)
};
class TcxButton : public TcxCustomButton {
 public:
  using TcxCustomButton::TcxCustomButton;
  UI_CLASS(TcxButton)
};
