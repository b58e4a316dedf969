/*
 * Keeps a number as edit text and derives the value by parsing that text on each request. Entering
 * rewrites the text in fixed notation, KeyPress filters and edits it key by key, and DoExit blocks
 * leaving while the parsed value is out of range. Painting formats the value without touching the
 * text. Because no number is stored beside the text, whatever rewrites the text also changes the
 * value.
 */
#include "platform/components/NumEdit.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"

namespace {
std::u32string Chars(const std::string& s) { return rtl::ToCodePoints(s); }

std::string Utf8(const std::u32string& s) { return rtl::FromCodePoints(s); }

int Len(const std::u32string& s) { return static_cast<int>(s.size()); }
}  // namespace

TNumEdit::TNumEdit(TComponent* owner) : TCustomEdit(owner) { TCustomEdit::SetAlignment(taRightJustify); }

double TNumEdit::Value() const {
  const std::string text = Text();
  if (text == Name()) return 0;
  const char32_t sep = static_cast<unsigned char>(FormatSettings.DecimalSeparator);
  // The leading zero lets empty text read as 0 and ",5" as 0,5. Other characters are skipped, so
  // with a comma as separator "1.234,5" reads as 1234,5.
  std::u32string digits = U"0";
  bool separator = false;
  for (char32_t c : Chars(text)) {
    if (c >= U'0' && c <= U'9') {
      digits += c;
    } else if (c == sep && !separator) {
      digits += c;
      separator = true;
    }
  }
  const double v = StrToFloat(Utf8(digits));
  // A lone "-" leaves digits at "0" and so yields plain 0.
  if (digits != U"0" && !text.empty() && text[0] == '-') return -v;
  return v;
}

std::string TNumEdit::Fixed(double v) const { return FloatToStrF(v, ffFixed, 20, decimals_); }

void TNumEdit::SetValue(double v) {
  SetText(Fixed(v));
  if (Focused()) SelectAll();
}

void TNumEdit::SetDecimals(uint8_t d) {
  // Read before the count changes, then rewritten with the new one. Decimals lost by lowering the
  // count do not return when it is raised.
  const double v = Value();
  decimals_ = d;
  SetValue(v);
}

void TNumEdit::SetAlignment(TAlignment a) {
  if (a == Alignment()) return;
  TCustomEdit::SetAlignment(a);
  if (Focused()) SelectAll();
}

std::string TNumEdit::DisplayText() const {
  if (Focused()) return Text();
  try {
    return FloatToStrF(Value(), showSeparator_ ? ffNumber : ffFixed, 20, decimals_);
  } catch (const EConvertError&) {
    return Text();
  }
}

void TNumEdit::DoEnter() {
  SetText(Fixed(Value()));
  TWinControl::DoEnter();
  SelectAll();
}

bool TNumEdit::InRange(double v) const {
  // Set both limits together: a minimum of 10 alone leaves the maximum at 0, and no value fits.
  if (minValue_ == 0 && maxValue_ == 0) return true;
  return minValue_ <= v && v <= maxValue_;
}

bool TNumEdit::DoExit() {
  if (InRange(Value())) return TWinControl::DoExit();
  if (OnOutOfRange)
    OnOutOfRange(this);
  else
    Beep();
  SelectAll();
  return false;
}

void TNumEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Taken before the base call, which may itself give the control focus; only a click that brings
  // focus selects everything.
  const bool tinhaFoco = Focused();
  TCustomEdit::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (!tinhaFoco) {
    if (Focused()) SelectAll();
  } else {
    // A click into the focused text places the caret.
    SetSelStart(SelStart());
  }
}

void TNumEdit::Refuse(char16_t& key) {
  Beep();
  key = 0;
}

void TNumEdit::KeyPress(char16_t& key) {
  TWinControl::KeyPress(key);
  if (key == 0) return;
  const char16_t sep = static_cast<unsigned char>(FormatSettings.DecimalSeparator);
  if (key == u',' || key == u'.') key = sep;

  const bool digit = key >= u'0' && key <= u'9';
  const bool allowed = digit || (key == sep && (sep == u',' || sep == u'.')) || key == u'-' || key == 8 ||
                       key == 3 || key == 22 || key == 24;
  if (!allowed) return Refuse(key);
  // With the caret before the minus sign, an inserted digit would land ahead of it. The minus key
  // passes, since it toggles the sign.
  if (Value() < 0 && selStart_ == 0 && selLength_ == 0 && key != u'-') return Refuse(key);
  if (key == sep && decimals_ == 0) return Refuse(key);

  if (!CanEditText()) {
    if (key == 3) CopyToClipboard();
    key = 0;
    return;
  }

  std::u32string text = Chars(Text());
  // Also true for empty text, so a minus or separator typed there skips the special handling and
  // is inserted as a character.
  const bool allSelected = selLength_ == Len(text);

  // The minus key changes the sign wherever the caret stands.
  if (key == u'-' && !allSelected) {
    const double v = Value();
    const int caret = selStart_;
    // With the caret at 2, "12,50" becomes "-12,50" and the caret moves to 3. A value of 0 keeps
    // its text, so no sign is added.
    if (v > 0)
      text.insert(text.begin(), U'-');
    else if (v < 0)
      text.erase(0, 1);
    const int delta = Len(text) - Len(Chars(Text()));
    SetText(Utf8(text));
    SetSelStart(caret + delta);
    key = 0;
    return;
  }

  // The separator key: to the existing separator, or cut the text so that at
  // most Decimals characters follow the new one.
  if (key == sep) {
    const size_t at = text.find(static_cast<char32_t>(sep));
    if (at != std::u32string::npos && !allSelected) {
      SetSelStart(static_cast<int>(at) + 1);
      key = 0;
      return;
    }
    // With two decimals and the caret after the 1, "12345" is cut to "123", and the separator
    // typed below makes "1,23".
    if (!allSelected && Len(text) - selStart_ > decimals_) {
      const int caret = selStart_;
      SetText(Utf8(text.substr(0, static_cast<size_t>(caret + decimals_))));
      SetSelStart(caret);
      text = Chars(Text());
    }
  }

  // A full decimal part: a key that inserts overwrites, the last digit giving
  // way; at the end nothing more goes in. Keys that insert nothing (Backspace,
  // copy, cut) edit as usual.
  const bool inserts = digit || key == 22;
  const size_t at = text.find(static_cast<char32_t>(sep));
  // With two decimals and the caret just after the comma, typing 9 in "12,34" first drops the 4,
  // then inserts, giving "12,93".
  if (inserts && at != std::u32string::npos && selStart_ > static_cast<int>(at) && selLength_ == 0 &&
      Len(text) - static_cast<int>(at) - 1 >= decimals_) {
    if (selStart_ < Len(text)) {
      const int caret = selStart_;
      text.pop_back();
      SetText(Utf8(text));
      SetSelStart(caret);
    } else {
      return Refuse(key);
    }
  }

  switch (key) {
    case 3: CopyToClipboard(); return;
    case 22: PasteFromClipboard(); return;
    case 24: CutToClipboard(); return;
    case 8:
      // Without a selection, the character before the caret is selected so that ClearSelection
      // removes it.
      if (selLength_ == 0 && selStart_ > 0) {
        --selStart_;
        selLength_ = 1;
      }
      ClearSelection();
      SetModified(true);
      return;
    default: TypeText(rtl::EncodeUtf8(key));
  }
}
