/*
 * Holds the state and keyboard behaviour of the standard controls. Key presses go first to
 * TWinControl::KeyPress, which gets the key by reference and can change or zero it; the control
 * then acts on what is left. Edits pass typed and pasted text through TypeText and SetSelText to
 * the text stored in TControl, after which the virtual Change runs OnChange. Masked edits rebuild
 * that stored text from an array of slots, and memos mirror it into a string list. Check boxes,
 * radio buttons and radio groups store the new value before calling Click, so handlers read the
 * current state.
 */
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"

namespace {
// Carets, selections and lengths count code points, not bytes: an accented letter may take two
// bytes in UTF-8 but is one position.
std::u32string Chars(std::string_view s) { return rtl::ToCodePoints(s); }
std::string Utf8(const std::u32string& s) { return rtl::FromCodePoints(s); }
std::string Quote(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

// ----------------------------------------------------------------- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
  SetColor(clWindow);
}

void TCustomEdit::SetText(std::string_view s) {
  std::string v = Cased(s);
  // Compares with the base text because Text() is virtual: a masked edit may leave its literals
  // out of Text(), while TControl holds the string as shown.
  if (v == TControl::Text()) return;
  TControl::SetText(v);
  int n = static_cast<int>(Chars(v).size());
  // A caret past the new end moves back to it: caret 5 in a text cut to 3 characters becomes 3.
  selStart_ = std::min(selStart_, n);
  selLength_ = 0;
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

std::string TCustomEdit::Cased(std::string_view s) const {
  switch (charCase_) {
    case ecUpperCase: return AnsiUpperCase(s);
    case ecLowerCase: return AnsiLowerCase(s);
    default: return std::string(s);
  }
}

void TCustomEdit::SetCharCase(TEditCharCase c) {
  charCase_ = c;
  // Setting the text to itself applies the new case, and OnChange runs if that alters a letter.
  SetText(Text());
}

void TCustomEdit::SetSelStart(int v) {
  int n = static_cast<int>(Chars(Text()).size());
  selStart_ = std::clamp(v, 0, n);
  selLength_ = 0;
}

void TCustomEdit::SetSelLength(int v) {
  int n = static_cast<int>(Chars(Text()).size());
  // The selection cannot run past the end: with 6 characters and the caret at 4, a length of 5
  // becomes 2.
  selLength_ = std::clamp(v, 0, n - selStart_);
}

std::string TCustomEdit::SelText() const {
  std::u32string c = Chars(Text());
  // substr throws when its start lies beyond the end, so the start is limited first; too long a
  // length is harmless.
  size_t from = std::min(static_cast<size_t>(selStart_), c.size());
  return Utf8(c.substr(from, static_cast<size_t>(selLength_)));
}

void TCustomEdit::SetSelText(std::string_view s) {
  std::u32string c = Chars(Text());
  size_t from = std::min(static_cast<size_t>(selStart_), c.size());
  size_t len = std::min(static_cast<size_t>(selLength_), c.size() - from);
  std::u32string ins = Chars(Cased(s));
  // Replacing "bc" in "abcd" (start 1, length 2) with "XYZ" gives "aXYZd" and puts the caret at 1
  // + 3 = 4.
  c.replace(from, len, ins);
  int caret = static_cast<int>(from + ins.size());
  std::string v = Utf8(c);
  if (v != TControl::Text()) {
    TControl::SetText(v);
    // The caret is set again before Change, so an OnChange handler finds it after the inserted
    // text.
    selStart_ = caret;
    selLength_ = 0;
    Change();
  }
  // Runs for an unchanged text too, where the caret still moves. The limit is measured afresh
  // because an OnChange handler may have shortened the text.
  selStart_ = std::min(caret, static_cast<int>(Chars(Text()).size()));
  selLength_ = 0;
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = static_cast<int>(Chars(Text()).size());
}

void TCustomEdit::CopyToClipboard() const {
  // A password edit puts nothing on the clipboard, since SelText would give the real characters.
  if (passwordChar_ == 0 && selLength_ > 0) Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (readOnly_ || selLength_ == 0) return;
  CopyToClipboard();
  ClearSelection();
  modified_ = true;
}

void TCustomEdit::PasteFromClipboard() {
  if (readOnly_) return;
  TypeText(Clipboard()->AsText());
}

void TCustomEdit::TypeText(std::string_view s) {
  std::u32string ins = Chars(Cased(s));
  if (maxLength_ > 0) {
    // The selection is about to be replaced, so its characters count as free room: with a limit of
    // 5 and "abcd" with 2 selected, 5 - (4 - 2) = 3 characters fit and the rest are cut off. A
    // limit of 0 means none, and SetText from code does not apply it.
    int room = maxLength_ - (static_cast<int>(Chars(Text()).size()) - selLength_);
    if (room <= 0) return;
    if (static_cast<int>(ins.size()) > room) ins.resize(static_cast<size_t>(room));
  }
  SetSelText(Utf8(ins));
  // Marks an edit by the user; SetText from code leaves the flag as it was.
  modified_ = true;
}

std::string TCustomEdit::DisplayText() const {
  if (passwordChar_ == 0) return Text();
  return std::string(Chars(Text()).size(), passwordChar_);
}

void TCustomEdit::DoEnter() {
  // Selects before the base call, so whatever runs during that call can still set another
  // selection.
  if (autoSelect_) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::KeyPress(char16_t& key) {
  TWinControl::KeyPress(key);
  switch (key) {
    case 0: return;
    case 3: CopyToClipboard(); return;
    case 22:
      if (CanEditText()) PasteFromClipboard();
      return;
    case 24:
      // The selection is tested first because CanEditText may have effects in an override, such as
      // putting a data set into edit; a cut with nothing selected must not cause them.
      if (selLength_ > 0 && CanEditText()) CutToClipboard();
      return;
    case 8:
      if (!CanEditText()) return;
      // Without a selection, Backspace selects the character before the caret and deletes that:
      // "abc" with the caret at 2 becomes "ac" with the caret at 1.
      if (selLength_ == 0 && selStart_ > 0) {
        --selStart_;
        selLength_ = 1;
      }
      ClearSelection();
      modified_ = true;
      return;
    default:
      if (key < 32 || !CanEditText()) return;
      TypeText(rtl::EncodeUtf8(key));
  }
}

void TCustomEdit::DumpValues(std::string& out) const {
  // Writes DisplayText, so a password appears in the dump as its mask character.
  out += " Text=" + Quote(DisplayText());
  if (readOnly_) out += " readonly";
}

// ------------------------------------------------------------- TCustomMaskEdit

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::SetEditMask(std::string_view mask) {
  // Read while the old slots still stand, because Text() depends on them; the text is fitted to
  // the new mask at the end.
  std::string plain = Text();
  mask_ = std::string(mask);
  slots_.clear();
  saveLiterals_ = true;
  blank_ = '_';
  std::u32string m = Chars(mask);
  // The trailing ";save;blank" fields.
  size_t semi = m.find(U';');
  // "!99/99;0;*" splits into the picture "!99/99", the save field "0", which keeps literals out of
  // Text(), and the blank "*". The "!" makes no slot, so five slots result: two digits, a slash
  // and two digits. Missing or empty fields keep the defaults set above.
  std::u32string picture = m.substr(0, semi);
  if (semi != std::u32string::npos) {
    std::u32string rest = m.substr(semi + 1);
    size_t semi2 = rest.find(U';');
    std::u32string save = rest.substr(0, semi2);
    if (!save.empty()) saveLiterals_ = save[0] != U'0';
    if (semi2 != std::u32string::npos && semi2 + 1 < rest.size()) blank_ = rest[semi2 + 1];
  }
  int caseMode = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    char32_t c = picture[i];
    Slot s;
    switch (c) {
      case U'>': caseMode = (i + 1 < picture.size() && picture[i + 1] == U'<') ? (++i, 0) : 1; continue;
      case U'<': caseMode = -1; continue;
      case U'!': continue;
      case U'\\':
        if (i + 1 < picture.size()) s.literal = picture[++i];
        break;
      case U'0': case U'9': case U'#': case U'L': case U'l': case U'A': case U'a': case U'C': case U'c':
        s.kind = c;
        s.caseMode = caseMode;
        break;
      default: s.literal = c;
    }
    slots_.push_back(s);
  }
  // 0 marks an unfilled slot. edit_ must stay as long as slots_, since both are read with the same
  // index.
  edit_.assign(slots_.size(), 0);
  if (IsMasked())
    SetText(plain);
  else
    TCustomEdit::SetText(plain);
}

bool TCustomMaskEdit::Accepts(const Slot& s, char32_t c) const {
  bool digit = c >= U'0' && c <= U'9';
  // A letter is a character whose upper and lower case differ, so characters from scripts without
  // case do not pass.
  bool letter = rtl::ToUpperChar(c) != rtl::ToLowerChar(c);
  switch (s.kind) {
    case U'0': case U'9': return digit;
    case U'#': return digit || c == U'+' || c == U'-';
    case U'L': case U'l': return letter;
    case U'A': case U'a': return letter || digit;
    default: return c >= 32;
  }
}

// With the mask 99/99, blank "_" and only the first two digits filled, this gives "12/__". Text()
// gives "12/" and two spaces, or "12" and two spaces when literals are not saved.
std::string TCustomMaskEdit::EditText() const {
  if (!IsMasked()) return TCustomEdit::Text();
  std::u32string out;
  for (size_t i = 0; i < slots_.size(); ++i)
    out += slots_[i].literal ? slots_[i].literal : (edit_[i] ? edit_[i] : blank_);
  return Utf8(out);
}

std::string TCustomMaskEdit::Text() const {
  if (!IsMasked()) return TCustomEdit::Text();
  std::u32string out;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].literal) {
      if (saveLiterals_) out += slots_[i].literal;
    } else {
      out += edit_[i] ? edit_[i] : U' ';
    }
  }
  return Utf8(out);
}

void TCustomMaskEdit::StoreEdit(const std::u32string& chars) {
  // Must be stored before the call below, because EditText() builds the shown string from edit_.
  edit_ = chars;
  // The edit's own text is what is shown; OnChange fires when it differs.
  TCustomEdit::SetText(EditText());
}

void TCustomMaskEdit::SetEditText(std::string_view s) {
  if (!IsMasked()) {
    TCustomEdit::SetText(s);
    return;
  }
  std::u32string c = Chars(s);
  std::u32string e(slots_.size(), 0);
  // Characters are matched to slots by position, literals included. A blank, a space or a
  // character the slot refuses leaves the slot empty.
  for (size_t i = 0; i < slots_.size() && i < c.size(); ++i)
    if (!slots_[i].literal && c[i] != blank_ && c[i] != U' ' && Accepts(slots_[i], c[i])) e[i] = c[i];
  StoreEdit(e);
}

void TCustomMaskEdit::SetText(std::string_view s) {
  if (!IsMasked()) {
    TCustomEdit::SetText(s);
    return;
  }
  std::u32string c = Chars(s);
  std::u32string e(slots_.size(), 0);
  // With saved literals the text lines up with the slots, as in "12/34". Without them "1234" is
  // dealt out to the editable slots in turn, and a space or refused character still uses up its
  // place, so what Text() returns can be read back.
  if (saveLiterals_) {
    for (size_t i = 0; i < slots_.size() && i < c.size(); ++i)
      if (!slots_[i].literal && c[i] != U' ' && c[i] != blank_ && Accepts(slots_[i], c[i])) e[i] = c[i];
  } else {
    size_t k = 0;
    for (size_t i = 0; i < slots_.size() && k < c.size(); ++i) {
      if (slots_[i].literal) continue;
      char32_t ch = c[k++];
      if (ch != U' ' && ch != blank_ && Accepts(slots_[i], ch)) e[i] = ch;
    }
  }
  for (size_t i = 0; i < e.size(); ++i)
    if (e[i] && slots_[i].caseMode) e[i] = slots_[i].caseMode > 0 ? rtl::ToUpperChar(e[i]) : rtl::ToLowerChar(e[i]);
  StoreEdit(e);
}

void TCustomMaskEdit::ValidateEdit() const {
  if (!IsMasked()) return;
  bool any = false, missing = false;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].literal) continue;
    if (edit_[i]) any = true;
    char32_t k = slots_[i].kind;
    if (!edit_[i] && (k == U'0' || k == U'L' || k == U'A' || k == U'C')) missing = true;
  }
  // A wholly empty field passes; a partly filled one must have all its 0, L, A and C places. The
  // other kinds are optional.
  if (any && missing) throw Exception("Invalid input value. Use escape key to abandon changes");
}

void TCustomMaskEdit::KeyPress(char16_t& key) {
  if (!IsMasked()) {
    TCustomEdit::KeyPress(key);
    return;
  }
  // Goes past TCustomEdit::KeyPress, whose editing would insert and delete characters and so shift
  // the literals out of their slots.
  TWinControl::KeyPress(key);
  if (key == 0) return;
  if (key == 3) {
    CopyToClipboard();
    return;
  }
  if ((key != 8 && key < 32) || !CanEditText()) return;
  std::u32string e = edit_;
  size_t pos = static_cast<size_t>(std::clamp(selStart_, 0, static_cast<int>(slots_.size())));
  if (key == 8) {
    size_t from = pos, to = pos + static_cast<size_t>(selLength_);
    // Steps back over literals to the nearest editable slot. In "12/34" with the caret at 3, the
    // slash is passed and slot 1 cleared, giving "1_/34" with the caret at 1. Later characters
    // keep their slots.
    if (selLength_ == 0) {
      while (from > 0 && slots_[from - 1].literal) --from;
      if (from == 0) return;
      --from;
      to = from + 1;
    }
    for (size_t i = from; i < to && i < e.size(); ++i) e[i] = 0;
    StoreEdit(e);
    // Set after StoreEdit, whose SetText limits the caret and drops the selection by itself.
    selStart_ = static_cast<int>(from);
    selLength_ = 0;
    SetModified(true);
    return;
  }
  if (key < 32) return;
  // Clears the selected slots in the copy, so a character refused further down leaves the real
  // text untouched.
  if (selLength_ > 0)
    for (size_t i = pos; i < pos + static_cast<size_t>(selLength_) && i < e.size(); ++i) e[i] = 0;
  while (pos < slots_.size() && slots_[pos].literal) ++pos;
  if (pos >= slots_.size()) return;
  char32_t c = key;
  // Case is changed before the test and the store, so the slot receives the character in its final
  // form.
  if (slots_[pos].caseMode) c = slots_[pos].caseMode > 0 ? rtl::ToUpperChar(c) : rtl::ToLowerChar(c);
  if (!Accepts(slots_[pos], c)) {
    Beep();
    return;
  }
  // The caret then moves past any literals: typing into slot 1 of 99/99 leaves it at 3, behind the
  // slash.
  e[pos++] = c;
  while (pos < slots_.size() && slots_[pos].literal) ++pos;
  StoreEdit(e);
  selStart_ = static_cast<int>(pos);
  selLength_ = 0;
  SetModified(true);
}

// ----------------------------------------------------------------- TCustomMemo

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<TStringList>()) {
  // Changes made directly to Lines() come back through this callback. The memo owns the list, so
  // the captured pointer lasts as long as the callback does.
  lines_->OnChange = [this](TObject*) { LinesChanged(); };
}

void TCustomMemo::LinesChanged() {
  // syncing_ stops the two copies from updating each other in a circle: Change sets it while it
  // refills lines_, which would otherwise lead back here.
  if (syncing_) return;
  std::string t;
  for (int i = 0; i < lines_->Count(); ++i) {
    // The break goes between lines, not after the last: "a" and "b" give "a\r\nb".
    if (i) t += "\r\n";
    t += lines_->Strings(i);
  }
  syncing_ = true;
  try {
    TCustomEdit::SetText(t);
  } catch (...) {
    syncing_ = false;
    throw;
  }
  syncing_ = false;
}

void TCustomMemo::Change() {
  // When the change came from lines_, the list is already right and just OnChange remains to be
  // run.
  if (!syncing_) {
    syncing_ = true;
    lines_->SetText(Text());
    syncing_ = false;
  }
  TCustomEdit::Change();
}

void TCustomMemo::KeyPress(char16_t& key) {
  // Tab and Enter are handled here because TCustomEdit::KeyPress ignores control characters like
  // these. The key is tested again after the base call, which may have changed it.
  if (key == 9) {
    TWinControl::KeyPress(key);
    if (key == 9 && wantTabs_ && CanEditText()) TypeText("\t");
    return;
  }
  if (key == 13) {
    TWinControl::KeyPress(key);
    if (key == 13 && wantReturns_ && CanEditText()) TypeText("\r\n");
    return;
  }
  TCustomEdit::KeyPress(key);
}

// ---------------------------------------------------------------------- buttons

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { tabStop_ = true; }

void TButton::KeyPress(char16_t& key) {
  TButtonControl::KeyPress(key);
  if (key == ' ') Click();
}

void TCustomCheckBox::SetState(TCheckBoxState s) {
  ui::NotifyChanged(*this, ui::Change::Value);
  // Click runs on a real change only, so a handler that sets the same state again does not start a
  // loop. The notification above goes out in both cases.
  if (s == state_) return;
  state_ = s;
  Click();
}

void TCustomCheckBox::Toggle() {
  switch (state_) {
    // With grayed allowed the cycle is unchecked, grayed, checked, unchecked; otherwise it goes
    // between unchecked and checked.
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::KeyPress(char16_t& key) {
  TButtonControl::KeyPress(key);
  if (key == ' ') Toggle();
}

void TCustomCheckBox::DumpValues(std::string& out) const {
  out += state_ == cbChecked ? " checked" : state_ == cbGrayed ? " grayed" : " unchecked";
}

void TRadioButton::SetChecked(bool v) {
  ui::NotifyChanged(*this, ui::Change::Value);
  if (v == checked_) return;
  checked_ = v;
  // Unchecking ends here, without a Click and without choosing another button.
  if (!v) return;
  // The siblings' fields are written directly, so their own Click does not run, and this happens
  // before Click so the handler finds one button checked in the parent.
  if (TWinControl* p = Parent())
    for (int i = 0; i < p->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this) r->checked_ = false;
  Click();
}

void TRadioButton::DumpValues(std::string& out) const { out += checked_ ? " checked" : " unchecked"; }

// ------------------------------------------------------------------ radio group

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), items_(std::make_unique<TStringList>()) {
  tabStop_ = true;
}

void TCustomRadioGroup::SetItems(std::initializer_list<std::string_view> items) {
  items_->Clear();
  for (auto s : items) items_->Add(s);
}

bool TCustomRadioGroup::ItemEnabled(int i) const {
  // The list grows only as far as SetItemEnabled needs, so an index beyond it counts as enabled.
  return i < 0 || static_cast<size_t>(i) >= itemDisabled_.size() || !itemDisabled_[static_cast<size_t>(i)];
}

void TCustomRadioGroup::SetItemEnabled(int i, bool v) {
  if (i < 0) return;
  if (static_cast<size_t>(i) >= itemDisabled_.size()) itemDisabled_.resize(static_cast<size_t>(i) + 1, false);
  itemDisabled_[static_cast<size_t>(i)] = !v;
}

void TCustomRadioGroup::SetItemIndex(int i) {
  ui::NotifyChanged(*this, ui::Change::Value);
  // An index out of range means no choice. It is corrected before the comparison, so index 7 of 3
  // items runs no Click when nothing was chosen.
  if (i < -1 || i >= items_->Count()) i = -1;
  if (i == itemIndex_) return;
  itemIndex_ = i;
  Click();
}

void TCustomRadioGroup::DumpValues(std::string& out) const {
  out += " ItemIndex=" + std::to_string(itemIndex_);
  if (itemIndex_ >= 0) {
    out += ' ';
    out += Quote(items_->Strings(itemIndex_));
  }
}

// ---------------------------------------------------------------- combo box

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TStringList>()) {
  tabStop_ = true;
  SetColor(clWindow);
}

void TCustomComboBox::SetItems(std::initializer_list<std::string_view> items) {
  items_->Clear();
  for (auto s : items) items_->Add(s);
}

void TCustomComboBox::SetItemIndex(int i) {
  ui::NotifyChanged(*this, ui::Change::Value);
  if (i < -1 || i >= items_->Count()) i = -1;
  itemIndex_ = i;
  // The text follows the index, and -1 empties it.
  TControl::SetText(i >= 0 ? items_->Strings(i) : std::string());
}

void TCustomComboBox::SetText(std::string_view s) {
  if (style_ == csDropDownList) {
    // A text that matches no item gives -1, which also clears the shown text. The other styles
    // keep free text and just look up its index.
    SetItemIndex(items_->IndexOf(s));
    return;
  }
  TControl::SetText(s);
  int found = items_->IndexOf(s);
  itemIndex_ = found;
}

void TCustomComboBox::Clear() {
  items_->Clear();
  itemIndex_ = -1;
  TControl::SetText("");
}

void TCustomComboBox::Choose(int index) {
  // Runs before the index is checked against the list, so a handler can still fill the items.
  if (OnDropDown) OnDropDown(this);
  SetItemIndex(index);
  if (OnChange) OnChange(this);
  if (OnSelect) OnSelect(this);
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::KeyPress(char16_t& key) {
  TWinControl::KeyPress(key);
  if (key == 0 || readOnly_ || key < 32) {
    // Backspace takes off the last character, as the combo box tracks no caret, and OnChange runs
    // only if there was one to remove.
    if (key == 8 && style_ != csDropDownList && !readOnly_) {
      std::u32string c = Chars(TControl::Text());
      if (!c.empty()) {
        c.pop_back();
        TControl::SetText(Utf8(c));
        itemIndex_ = items_->IndexOf(TControl::Text());
        if (OnChange) OnChange(this);
      }
    }
    return;
  }
  std::string ch = rtl::EncodeUtf8(key);
  if (style_ == csDropDownList) {
    // The next item that begins with the typed character.
    int n = items_->Count();
    for (int step = 1; step <= n; ++step) {
      // Starts after the current item and wraps round, ending on the item itself: with 4 items and
      // index 2 the order is 3, 0, 1, 2. From -1 it starts at 0. An empty list never enters the
      // loop, so there is no division by zero.
      int i = (itemIndex_ + step + n) % n;
      if (StartsText(ch, items_->Strings(i))) {
        SetItemIndex(i);
        if (OnChange) OnChange(this);
        if (OnSelect) OnSelect(this);
        return;
      }
    }
    return;
  }
  std::string v = TControl::Text() + ch;
  if (charCase_ == ecUpperCase) v = AnsiUpperCase(v);
  if (charCase_ == ecLowerCase) v = AnsiLowerCase(v);
  TControl::SetText(v);
  // Typing up to the full text of an item selects it, and any other text gives -1.
  itemIndex_ = items_->IndexOf(v);
  if (OnChange) OnChange(this);
}

void TCustomComboBox::DumpValues(std::string& out) const {
  out += " Text=" + Quote(Text()) + " ItemIndex=" + std::to_string(itemIndex_);
}

// ------------------------------------------------------------------ list box

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner), items_(std::make_unique<TStringList>()) {
  tabStop_ = true;
  SetColor(clWindow);
}

void TCustomListBox::SetItemIndex(int i) {
  ui::NotifyChanged(*this, ui::Change::Value);
  if (i < -1 || i >= items_->Count()) i = -1;
  itemIndex_ = i;
  // In multi-select mode the earlier selections stay and the new item joins them.
  if (!multiSelect_) selected_.clear();
  if (i >= 0) SetSelected(i, true);
}

bool TCustomListBox::Selected(int i) const {
  if (!multiSelect_) return i >= 0 && i == itemIndex_;
  return i >= 0 && static_cast<size_t>(i) < selected_.size() && selected_[static_cast<size_t>(i)];
}

void TCustomListBox::SetSelected(int i, bool v) {
  ui::NotifyChanged(*this, ui::Change::Value);
  // Unlike SetItemIndex, which turns a bad index into -1, this throws.
  if (i < 0 || i >= items_->Count()) throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
  // With single selection itemIndex_ is the whole selection, and selected_ is not used.
  if (!multiSelect_) {
    if (v) itemIndex_ = i;
    else if (itemIndex_ == i) itemIndex_ = -1;
    return;
  }
  // The flags are sized on first need and again after items were added; new places start
  // unselected.
  if (selected_.size() < static_cast<size_t>(items_->Count())) selected_.resize(static_cast<size_t>(items_->Count()));
  selected_[static_cast<size_t>(i)] = v;
}

int TCustomListBox::SelCount() const {
  if (!multiSelect_) return itemIndex_ >= 0 ? 1 : 0;
  int n = 0;
  // Counts up to the number of items, so flags left beyond the end of the list are ignored.
  for (int i = 0; i < items_->Count(); ++i) n += Selected(i) ? 1 : 0;
  return n;
}

void TCustomListBox::Clear() {
  items_->Clear();
  selected_.clear();
  itemIndex_ = -1;
}

void TCustomListBox::Choose(int index) {
  SetItemIndex(index);
  Click();
}

void TCustomListBox::DumpValues(std::string& out) const {
  out += " ItemIndex=" + std::to_string(itemIndex_) + " Count=" + std::to_string(items_->Count());
}

void TCustomLabel::Notification(TComponent* c, TOperation op) {
  TGraphicControl::Notification(c, op);
  // The label does not own this control, so it drops the pointer when the control is removed.
  if (op == opRemove && c == focusControl_) focusControl_ = nullptr;
}
