/*
 * Turns stored database values into text, numbers and dates and back, compares names and values,
 * and lays text out through an edit mask. Formatting and parsing of numbers and dates pass through
 * the bridge functions, while the code here picks the conversion by the kind of the value. Dates
 * are held as a double in the same member as numbers, so the numeric paths treat both alike.
 */
#include "platform/db/Convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/db/RtlBridge.h"
#include "platform/rtl/Strings.h"

using K = oracle::Value::Kind;

namespace db {

// Names are nearly always plain ASCII: fold bytes, and decode only when a
// byte >= 0x80 appears in either name.
bool SameText(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // The byte-wise fold only knows a to z, so the whole pair is handed over, not just the rest.
    if ((x | y) >= 0x80) return ::AnsiSameText(a, b);
    if (x == y) continue;
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  // The shorter name is all ASCII and matched: the longer has more letters.
  return a.size() == b.size();
}
std::string UpperText(std::string_view s) { return ::AnsiUpperCase(s); }

std::string NumberText(double v) { return bridge::FloatText(v); }
std::string DateText(double v) { return bridge::DateTimeText(v); }

std::string ValueText(const oracle::Value& v) {
  switch (v.kind) {
    case K::Null: return "";
    case K::Integer: return std::to_string(v.integer);
    case K::Number: return NumberText(v.number);
    case K::Date: return DateText(v.number);
    case K::Text: return v.text;
    case K::Blob: return std::string(v.bytes.begin(), v.bytes.end());
  }
  return "";
}

double TextNumber(std::string_view s) { return bridge::TextFloat(s); }
double TextDate(std::string_view s) { return bridge::TextDateTime(s); }

double ValueNumber(const oracle::Value& v) {
  switch (v.kind) {
    case K::Null: return 0;
    case K::Integer: return static_cast<double>(v.integer);
    case K::Number: case K::Date: return v.number;
    case K::Text: return TextNumber(v.text);
    case K::Blob: return TextNumber(std::string(v.bytes.begin(), v.bytes.end()));
  }
  return 0;
}

double ValueDate(const oracle::Value& v) {
  // Only text is parsed as a date; the other kinds, blobs included, go through the numeric
  // reading.
  if (v.kind == K::Text) return TextDate(v.text);
  return ValueNumber(v);
}

std::string FormatNumber(std::string_view format, double v) { return bridge::FormatFloat(format, v); }
std::string FormatDate(std::string_view format, double v) { return bridge::FormatDateTime(format, v); }

// Null equals only Null, not an empty text. Integer 2 equals Number 2.0 because both compare as
// doubles, while a text against a number compares the text forms, so "2" equals Integer 2.
bool SameValue(const oracle::Value& a, const oracle::Value& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  auto numeric = [](const oracle::Value& x) { return x.kind == K::Integer || x.kind == K::Number || x.kind == K::Date; };
  if (numeric(a) && numeric(b)) return ValueNumber(a) == ValueNumber(b);
  if (a.kind == K::Blob || b.kind == K::Blob) return ValueText(a) == ValueText(b);
  return ValueText(a) == ValueText(b);
}

}  // namespace db

namespace db {
// The mask becomes a list of literals and places, then the value is poured into it. With
// "99/99/9999;0;_", the value "01022024" gives "01/02/2024" and "0102" gives "01/02/____".
std::string FormatMaskText(std::string_view editMask, std::string_view value) {
  // mask;save-literals;blank
  std::string_view mask = editMask;
  bool saveLiterals = true;
  std::string blank = "_";
  size_t semi = std::string_view::npos;
  for (size_t i = 0; i < editMask.size(); ++i) {
    // An escaped semicolon belongs to the mask, so the character after a backslash is skipped in
    // the search for the separator.
    if (editMask[i] == '\\') {
      ++i;
      continue;
    }
    if (editMask[i] == ';') {
      semi = i;
      break;
    }
  }
  if (semi != std::string_view::npos) {
    mask = editMask.substr(0, semi);
    std::string_view rest = editMask.substr(semi + 1);
    // Only a 0 turns the stored literals off; a mask without this part keeps them on.
    if (!rest.empty()) saveLiterals = rest[0] != '0';
    size_t semi2 = rest.find(';');
    if (semi2 != std::string_view::npos && semi2 + 1 < rest.size()) blank = std::string(rest.substr(semi2 + 1, 1));
  }
  struct Item {
    bool literal;
    std::string ch;
    int caseMode;  // 0 none, 1 upper, 2 lower
  };
  std::vector<Item> items;
  int caseMode = 0;
  std::vector<std::string> mchars = rtl::SplitChars(mask);
  for (size_t i = 0; i < mchars.size(); ++i) {
    const std::string& c = mchars[i];
    if (c == ">") {
      caseMode = 1;
    } else if (c == "<") {
      // "<>" ends the casing, so it must be recognised before a lone "<" starts lower case.
      if (i + 1 < mchars.size() && mchars[i + 1] == ">") {
        caseMode = 0;
        ++i;
      } else {
        caseMode = 2;
      }
    } else if (c == "!") {
    } else if (c == "\\" && i + 1 < mchars.size()) {
      items.push_back({true, mchars[++i], 0});
    } else if (c.size() == 1 && std::string_view("LlAaCc09#").find(c[0]) != std::string_view::npos) {
      // Each place keeps the case in force where it stands, so a later ">" or "<" does not alter
      // it.
      items.push_back({false, c, caseMode});
    } else {
      items.push_back({true, c, 0});
    }
  }
  std::vector<std::string> vchars = rtl::SplitChars(value);
  size_t v = 0;
  std::string out;
  for (const Item& it : items) {
    if (it.literal) {
      // A literal already in the value is consumed, not doubled: under "00000\-000;1;_" both
      // "12345678" and "12345-678" give "12345-678".
      if (saveLiterals && v < vchars.size() && vchars[v] == it.ch) ++v;
      // When literals are stored, output ends with the value, so "12345" gets no trailing hyphen.
      if (saveLiterals && v >= vchars.size()) break;
      out += it.ch;
      continue;
    }
    if (v >= vchars.size()) {
      if (saveLiterals) break;
      out += blank;
      continue;
    }
    // Characters left over after the last place are dropped.
    const std::string& c = vchars[v++];
    out += it.caseMode == 1 ? ::AnsiUpperCase(c) : it.caseMode == 2 ? ::AnsiLowerCase(c) : c;
  }
  return out;
}
}  // namespace db
