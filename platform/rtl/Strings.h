#pragma once
// Text routines on UTF-8 std::string. Every position, count and width is in
// characters (code points), counted from 1 as the platform does; never bytes.
// A byte that is not part of valid UTF-8 counts as one character and is kept.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {
// Code points of a text; an invalid byte decodes as U+FFFD.
std::u32string ToCodePoints(std::string_view s);
std::string FromCodePoints(std::u32string_view cps);
std::string EncodeUtf8(char32_t c);
bool IsValidUtf8(std::string_view s);
// Byte length of the character starting at byte offset i (1 for an invalid byte).
size_t CharBytes(std::string_view s, size_t i);
// The code point of the character at byte offset i, advancing i past it; 0 at the end.
char32_t NextChar(std::string_view s, size_t& i);
// Byte offset of the character with 1-based index (s.size() when past the end).
size_t ByteOffset(std::string_view s, int index);
// The character at 1-based index as text ("" outside the text).
std::string CharAt(std::string_view s, int index);
// The code point at 1-based index (0 outside the text).
char32_t CodePointAt(std::string_view s, int index);
// The characters of a text, one text each.
std::vector<std::string> SplitChars(std::string_view s);
// Case of one code point: ASCII, Latin-1 and Latin Extended-A letters.
char32_t ToUpperChar(char32_t c);
char32_t ToLowerChar(char32_t c);
// The accent table of the system's text routines: the one-character text an
// accented letter, a quote or a few symbols become (a letter without its
// accent, or a blank); nullptr for a character that stays.
const char* AccentReplacement(char32_t c);
// Blanks added on the left / right up to width characters; a longer text is kept whole.
std::string PadLeft(std::string_view s, int width, char fill = ' ');
std::string PadRight(std::string_view s, int width, char fill = ' ');
}  // namespace rtl

int Length(std::string_view s);
// Count characters from index (1-based); out-of-range parts are clipped as the platform does.
std::string Copy(std::string_view s, int index, int count = 0x7fffffff);
// 1-based position of sub in s, 0 when absent (or sub empty).
int Pos(std::string_view sub, std::string_view s);
int PosEx(std::string_view sub, std::string_view s, int offset = 1);
inline int AnsiPos(std::string_view sub, std::string_view s) { return Pos(sub, s); }
void Delete(std::string& s, int index, int count);
void Insert(std::string_view sub, std::string& s, int index);

// UpperCase/LowerCase change only a-z / A-Z, as the platform's; the Ansi forms
// change accented letters too ("ação" -> "AÇÃO").
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);

// Trim removes leading/trailing blanks and control characters (<= ' ').
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Usable as StringReplace(s, a, b, {rfReplaceAll, rfIgnoreCase}) or rfReplaceAll | rfIgnoreCase.
struct TReplaceFlags {
  int bits = 0;
  TReplaceFlags() = default;
  TReplaceFlags(TReplaceFlag f) : bits(f) {}
  TReplaceFlags(int b) : bits(b) {}
  TReplaceFlags(std::initializer_list<TReplaceFlag> l) {
    for (TReplaceFlag f : l) bits |= f;
  }
  bool Has(TReplaceFlag f) const { return (bits & f) != 0; }
};
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags = {});

// 'text' with inner quotes doubled.
std::string QuotedStr(std::string_view s, char quote = '\'');
std::string AnsiQuotedStr(std::string_view s, char quote);
// Removes the surrounding quotes and undoubles inner ones; the text unchanged when not quoted.
std::string AnsiDequotedStr(std::string_view s, char quote);
std::string StringOfChar(char c, int count);
// ch is one character given as text (may be several UTF-8 bytes).
std::string StringOfChar(std::string_view ch, int count);
std::string DupeString(std::string_view s, int count);
std::string LeftStr(std::string_view s, int count);
std::string RightStr(std::string_view s, int count);
std::string MidStr(std::string_view s, int start, int count);
std::string ReverseString(std::string_view s);

// SameText/CompareText ignore the case of a-z only; Ansi forms of every letter.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
int CompareStr(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
int AnsiCompareStr(std::string_view a, std::string_view b);
bool AnsiSameStr(std::string_view a, std::string_view b);
bool StartsText(std::string_view sub, std::string_view s);
bool EndsText(std::string_view sub, std::string_view s);
bool ContainsText(std::string_view s, std::string_view sub);
bool StartsStr(std::string_view sub, std::string_view s);
bool EndsStr(std::string_view sub, std::string_view s);
bool ContainsStr(std::string_view s, std::string_view sub);
// 1-based index of the last character of s that is one of delimiters (ASCII), 0 if none.
int LastDelimiter(std::string_view delimiters, std::string_view s);

// Word wrap: every line longer than maxCol characters is broken after the last
// of breakChars (ASCII) that keeps it within maxCol, the break character
// staying at the end of the line; blanks and tabs that would start the next
// line are dropped. A word longer than maxCol is not cut (its line runs to the
// next break character). Line breaks already in the text are kept as lines.
// Lines are joined by breakStr.
std::string WrapText(std::string_view line, std::string_view breakStr, std::string_view breakChars, int maxCol);
// breakStr "\r\n", breakChars blank, "-" and tab.
std::string WrapText(std::string_view line, int maxCol = 45);

// Upper-case hex with at least digits digits.
std::string IntToHex(int64_t value, int digits = 1);
