/*
 * Implements two families of editors. The older edits keep their value as text and work out a
 * number or date from it on demand, with 0 when it does not parse. The Tcx editors keep a Variant
 * in value_ and, beside it, the text being typed: KeyPress builds that text, and Enter or leaving
 * the field sends it through ParseText, UserEdit and SetEditValue, which stores it and fires the
 * change events. Date, time and number editors plug in by overriding the two conversions between
 * value and text.
 */
#include "platform/ui/Editors.h"

#include <cmath>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"

// ------------------------------------------------------------------ spin edit

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) { TCustomEdit::SetText("0"); }

// With limits 1..10, 15 gives 10 and -3 gives 1.
int TSpinEdit::Checked(int v) const {
  if (min_ == 0 && max_ == 0) return v;
  return v < min_ ? min_ : v > max_ ? max_ : v;
}

int TSpinEdit::Value() const {
  int v = 0;
  return TryStrToInt(Trim(Text()), v) ? v : 0;
}

void TSpinEdit::SetValue(int v) { SetText(IntToStr(Checked(v))); }

void TSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  if (ReadOnly()) return;
  // The base class ran first with key by reference, so a key it set to 0 steps nothing. Text that
  // is no number counts as 0: with the default increment and no range, Up turns it into 1.
  if (key == VK_UP) SetValue(Value() + increment_);
  if (key == VK_DOWN) SetValue(Value() - increment_);
}

bool TSpinEdit::DoExit() {
  int v = Value();
  // Rewrites text that is out of range or not in plain form: without a range, "abc" becomes "0"
  // and " 7" becomes "7".
  if (Checked(v) != v || Text() != IntToStr(v)) SetValue(v);
  return TCustomEdit::DoExit();
}

// ---------------------------------------------------------- utility-pack dates

TCustomDateEdit::TCustomDateEdit(TComponent* owner) : TCustomComboEdit(owner) { SetEditMask("!99/99/0000;1; "); }

// The mask leaves its slashes in the text even when nothing is typed, so they must go before the
// test for blanks.
bool TCustomDateEdit::IsEmpty() const { return Trim(StringReplace(Text(), "/", "", rfReplaceAll)).empty(); }

TDateTime TCustomDateEdit::Date() const {
  TDateTime d;
  if (IsEmpty() || !TryStrToDate(Trim(Text()), d)) return TDateTime(0);
  return d;
}

void TCustomDateEdit::SetDate(TDateTime d) { SetText(d.Val == 0 ? std::string() : FormatDateTime("dd/mm/yyyy", d)); }

TCustomNumEdit::TCustomNumEdit(TComponent* owner) : TCustomComboEdit(owner) {
  SetAlignment(taRightJustify);
  TCustomEdit::SetText("0");
}

double TCustomNumEdit::Value() const {
  // Separators come out before parsing: with a comma for thousands and a point for decimals,
  // "1,234.50" reads as 1234.5.
  std::string t = StringReplace(Trim(Text()), std::string(1, FormatSettings.ThousandSeparator), "", rfReplaceAll);
  double v = 0;
  return TryStrToFloat(t, v) ? v : 0;
}

void TCustomNumEdit::SetValue(double v) {
  // Equal limits switch the range off, so the default 0 and 0 let any value through.
  if (max_ != min_) v = v < min_ ? min_ : v > max_ ? max_ : v;
  SetText(FloatToStrF(v, ffFixed, 18, decimals_));
}

std::string TCustomNumEdit::DisplayText() const {
  // Formats the parsed number rather than the text, so text that is no number is shown as zero.
  return displayFormat_.empty() ? Text() : FormatFloat(displayFormat_, Value());
}

void TCustomNumEdit::KeyPress(char16_t& key) {
  TWinControl::KeyPress(key);
  // Done before the test below, so that both the point and the comma key type the current decimal
  // separator.
  if (key == '.' || key == ',') key = static_cast<char16_t>(FormatSettings.DecimalSeparator);
  // Control codes must pass as well: 8 is Backspace, and 3, 22 and 24 are Ctrl+C, Ctrl+V and
  // Ctrl+X. A key already cleared to 0 passes without a beep.
  bool ok = key == 0 || (key >= '0' && key <= '9') || key == '-' || key == 8 || key == 3 || key == 22 || key == 24 ||
            key == static_cast<char16_t>(FormatSettings.DecimalSeparator);
  if (!ok) {
    key = 0;
    Beep();
    return;
  }
  TCustomEdit::KeyPress(key);
}

// ------------------------------------------------------------- grid-pack editors

TcxCustomEdit::TcxCustomEdit(TComponent* owner) : TcxControl(owner) {
  tabStop_ = true;
  SetColor(clWindow);
}

std::string TcxCustomEdit::FormatValue(const Variant& v) const { return VarToStr(v); }

Variant TcxCustomEdit::ParseText(std::string_view s) const {
  if (s.empty()) return Null;
  return Variant(std::string(s));
}

// Until the typed text is committed, Text() and EditValue() can differ.
std::string TcxCustomEdit::Text() const { return typed_ ? typing_ : FormatValue(value_); }

void TcxCustomEdit::SetText(std::string_view s) { SetEditValue(ParseText(s)); }

// For both events the handler in Properties runs before the editor's own. SetEditValue stores the
// value first, so handlers read the new one.
void TcxCustomEdit::Changed() {
  ui::NotifyChanged(*this, ui::Change::Value);
  if (properties_.OnChange) properties_.OnChange(this);
  if (OnChange) OnChange(this);
  if (properties_.OnEditValueChanged) properties_.OnEditValueChanged(this);
  if (OnEditValueChanged) OnEditValueChanged(this);
}

void TcxCustomEdit::SetEditValue(const Variant& v) {
  // Drops typed text even when the value turns out to be the same, so that Text() shows value_
  // again.
  typed_ = false;
  // The type is compared too, so going from the string "1" to the number 1 counts as a change.
  if (VarSameValue(v, value_) && v.VarType() == value_.VarType()) return;
  value_ = v;
  Changed();
}

bool TcxCustomEdit::UserEdit(const Variant& v) {
  if (properties_.ReadOnly) return false;
  // OnValidate works on a copy and may alter it; the altered copy is what gets stored. On failure
  // the throw comes before SetEditValue, so value_ stays as it was.
  Variant display = v;
  if (properties_.OnValidate) {
    std::string error;
    bool failed = false;
    properties_.OnValidate(this, display, error, failed);
    if (failed) throw Exception(error.empty() ? std::string("Invalid value") : error);
  }
  SetEditValue(display);
  return true;
}

bool TcxCustomEdit::DoExit() {
  if (typed_) {
    std::string t = typing_;
    typed_ = false;
    try {
      UserEdit(ParseText(t));
    } catch (...) {
      // Parsing or validation refused the text. It is put back so the user can correct it, and the
      // rethrow skips the base DoExit.
      typed_ = true;
      typing_ = t;
      throw;
    }
  }
  return TcxControl::DoExit();
}

void TcxCustomEdit::DoEnter() {
  allSelected_ = true;
  TcxControl::DoEnter();
}

void TcxCustomEdit::KeyPress(char16_t& key) {
  TcxControl::KeyPress(key);
  if (key == 0 || properties_.ReadOnly) return;
  if (!typed_) {
    // Typing starts from the formatted value, so a key adds to what is shown unless the whole text
    // is still selected.
    typing_ = FormatValue(value_);
    typed_ = true;
  }
  // The first key after entry replaces everything: Backspace just clears, while a character clears
  // and is then appended below. Enter is neither, so it commits the text as it stands.
  if (allSelected_ && (key == 8 || key >= 32)) {
    typing_.clear();
    allSelected_ = false;
    if (key == 8) return;
  }
  if (key == 8) {
    // Deletes a whole code point: cutting one byte off "é", which takes two in UTF-8, would leave
    // broken text.
    std::u32string c = rtl::ToCodePoints(typing_);
    if (!c.empty()) c.pop_back();
    typing_ = rtl::FromCodePoints(c);
  } else if (key == 13) {
    std::string t = typing_;
    typed_ = false;
    UserEdit(ParseText(t));
  } else if (key >= 32) {
    typing_ += rtl::EncodeUtf8(key);
  }
}

void TcxCustomEdit::DumpValues(std::string& out) const {
  out += " EditValue=\"" + Text() + "\"";
  if (properties_.ReadOnly) out += " readonly";
}

int TcxCustomComboBox::ItemIndex() const { return Properties().Items.IndexOf(Text()); }

void TcxCustomComboBox::SetItemIndex(int i) {
  const TStrings& items = Properties().Items;
  // An index outside the list clears the value instead of throwing.
  SetEditValue(i >= 0 && i < items.Count() ? Variant(items.Strings(i)) : Variant(Null));
}

void TcxCustomComboBox::Choose(int index) {
  const TStrings& items = Properties().Items;
  if (index < 0 || index >= items.Count()) return;
  // Validation may throw here, and then OnCloseUp does not run.
  UserEdit(Variant(items.Strings(index)));
  if (Properties().OnCloseUp) Properties().OnCloseUp(this);
}

TDateTime TcxCustomDateEdit::Date() const {
  return value_.IsNull() || value_.IsEmpty() ? TDateTime(0) : value_.AsDateTime();
}

// Null stands for no date in the value; Date() turns it back into 0.
void TcxCustomDateEdit::SetDate(TDateTime d) { SetEditValue(d.Val == 0 ? Variant(Null) : Variant(d)); }

std::string TcxCustomDateEdit::FormatValue(const Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return "";
  return FormatDateTime("dd/mm/yyyy", v.AsDateTime());
}

Variant TcxCustomDateEdit::ParseText(std::string_view s) const {
  std::string t = Trim(s);
  if (t.empty()) return Null;
  TDateTime d;
  // The throw is what makes DoExit keep the typed text.
  if (!TryStrToDate(t, d)) throw EConvertError("'" + t + "' is not a valid date");
  return Variant(d);
}

TDateTime TcxCustomTimeEdit::Time() const {
  return value_.IsNull() || value_.IsEmpty() ? TDateTime(0) : TimeOf(value_.AsDateTime());
}

// The date part is dropped: 45000.75 is stored as 0.75, which is 18:00.
void TcxCustomTimeEdit::SetTime(TDateTime t) { SetEditValue(Variant(TDateTime(TimeOf(t)))); }

std::string TcxCustomTimeEdit::FormatValue(const Variant& v) const {
  // In these format strings "nn" is minutes, since "mm" means the month.
  return FormatDateTime("hh:nn", v.IsNull() || v.IsEmpty() ? TDateTime(0) : v.AsDateTime());
}

Variant TcxCustomTimeEdit::ParseText(std::string_view s) const {
  std::string t = Trim(s);
  // Blank text is stored as midnight, not as Null as in the date editor.
  if (t.empty()) return Variant(TDateTime(0));
  TDateTime d;
  if (!TryStrToTime(t, d)) throw EConvertError("'" + t + "' is not a valid time");
  return Variant(d);
}

double TcxCustomNumberEdit::Value() const { return value_.IsNull() || value_.IsEmpty() ? 0 : value_.AsFloat(); }

std::string TcxCustomNumberEdit::FormatValue(const Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return "";
  const std::string& f = Properties().DisplayFormat;
  return f.empty() ? FloatToStr(v.AsFloat()) : FormatFloat(f, v.AsFloat());
}

Variant TcxCustomNumberEdit::ParseText(std::string_view s) const {
  // Editing starts from the formatted text, so the thousand separators that DisplayFormat may have
  // put in have to come out again.
  std::string t = StringReplace(Trim(s), std::string(1, FormatSettings.ThousandSeparator), "", rfReplaceAll);
  if (t.empty()) return Null;
  double v = 0;
  if (!TryStrToFloat(t, v)) throw EConvertError("'" + std::string(s) + "' is not a valid number");
  const auto& p = Properties();
  // A typed number outside the limits is refused, not moved to the nearest limit as
  // TCustomNumEdit::SetValue does.
  if (p.MaxValue != p.MinValue && (v < p.MinValue || v > p.MaxValue))
    throw EConvertError("'" + std::string(s) + "' is out of range");
  return Variant(v);
}

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* owner) : TcxCustomEdit(owner) {
  // Starts as unchecked rather than Null. Setting the field directly fires no change event.
  value_ = Variant(Properties().ValueUnchecked);
}

bool TcxCustomCheckBox::Checked() const {
  // Compared as text, so a numeric 1 matches a ValueChecked of "1".
  return !value_.IsNull() && !value_.IsEmpty() && VarToStr(value_) == Properties().ValueChecked;
}

void TcxCustomCheckBox::SetChecked(bool v) {
  SetEditValue(Variant(v ? Properties().ValueChecked : Properties().ValueUnchecked));
}

void TcxCustomCheckBox::KeyPress(char16_t& key) {
  // Calls TcxControl's version and so skips TcxCustomEdit's, which would collect the key as typed
  // text.
  TcxControl::KeyPress(key);
  if (key == ' ') UserClick();
}

Variant TcxCustomRadioGroup::ValueOf(int index) const {
  const auto& p = Properties();
  if (index < 0) return Null;
  // Values may be shorter than Items: with two values and three items, index 2 gives the number 2.
  if (static_cast<size_t>(index) < p.Values.size()) return p.Values[static_cast<size_t>(index)];
  return Variant(index);
}

int TcxCustomRadioGroup::ItemIndex() const {
  // Null matches no item, and of several items with equal values the first wins.
  for (int i = 0; i < Properties().Items.Count(); ++i)
    if (!value_.IsNull() && VarSameValue(ValueOf(i), value_)) return i;
  return -1;
}

void TcxCustomRadioGroup::SetItemIndex(int i) {
  SetEditValue(i >= 0 && i < Properties().Items.Count() ? ValueOf(i) : Variant(Null));
}

void TcxCustomRadioGroup::Choose(int index) {
  if (index < 0 || index >= Properties().Items.Count()) return;
  UserEdit(ValueOf(index));
}
