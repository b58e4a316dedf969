/*
 * Handles UTF-8 text by character while storing it as bytes. Decode is the base: CharBytes,
 * ByteOffset, Length and SplitChars step through a text with it, and the routines that take a
 * 1-based position first turn it into a byte offset by walking from the start, so a call costs
 * time in proportion to the text before that position. Case-insensitive work and ordering go
 * through code points and a per-character mapping. Searches and edits that ASCII or whole byte
 * sequences can settle run directly on the bytes. No mutable state is shared between calls.
 */
#include "platform/rtl/Strings.h"

#include <algorithm>

namespace rtl {
namespace {
// Decodes the character at byte i; returns its length and sets cp (U+FFFD for an invalid byte).
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
  // The caller must ensure i < s.size(). A bad sequence uses up just its first byte, so the bytes
  // after it are decoded on their own: E2 82 41 gives U+FFFD, U+FFFD and 'A', three characters.
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t n;
  char32_t v;
  // C0 and C1 are left out because they could start only overlong two-byte forms; that is why the
  // range check at the end has no case for n == 2.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    v = c & 0x07;
  } else {
    cp = 0xFFFD;
    return 1;
  }
  // Checked before the loop reads s[i + k], so a sequence cut off by the end of the text is not
  // read past it.
  if (i + n > s.size()) {
    cp = 0xFFFD;
    return 1;
  }
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      cp = 0xFFFD;
      return 1;
    }
    // Each continuation byte adds six bits: C3 A1 starts with v = 3 and becomes (3 << 6) | 0x21 =
    // 0xE1.
    v = (v << 6) | (d & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are invalid.
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)) {
    cp = 0xFFFD;
    return 1;
  }
  cp = v;
  return n;
}

// Applies f to each character. Where f changes nothing, the source bytes are copied instead of
// re-encoded, which keeps an invalid byte as it was; encoding its U+FFFD would put three other
// bytes in its place.
template <class F>
std::string MapChars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    size_t n = Decode(s, i, cp);
    char32_t m = f(cp);
    if (m == cp)
      out.append(s.substr(i, n));
    else
      out += EncodeUtf8(m);
    i += n;
  }
  return out;
}

char32_t AsciiUpper(char32_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
char32_t AsciiLower(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
}  // namespace

std::u32string ToCodePoints(std::string_view s) {
  // Each invalid byte becomes one U+FFFD, so FromCodePoints cannot restore it, but the element
  // count still equals Length(s).
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    i += Decode(s, i, cp);
    out.push_back(cp);
  }
  return out;
}

// The lead byte carries the length mark and the top bits, the following bytes six bits each: 0xE9
// gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9. Values above U+10FFFF yield the bytes of U+FFFD.
std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out = "\xEF\xBF\xBD";
  }
  return out;
}

std::string FromCodePoints(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) out += EncodeUtf8(c);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    size_t n = Decode(s, i, cp);
    // A genuine U+FFFD in the text takes three bytes, so the length of 1 is what tells a decoding
    // failure from that character.
    if (cp == 0xFFFD && n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

size_t CharBytes(std::string_view s, size_t i) {
  // Returns 0 at the end, so a loop that advances by this value must test i < s.size() itself or
  // it would never finish.
  if (i >= s.size()) return 0;
  char32_t cp;
  return Decode(s, i, cp);
}

char32_t NextChar(std::string_view s, size_t& i) {
  // A NUL character inside the text also returns 0, but then i advances; compare i with the size
  // to detect the end.
  if (i >= s.size()) return U'\0';
  char32_t cp = 0;
  i += Decode(s, i, cp);
  return cp;
}

size_t ByteOffset(std::string_view s, int index) {
  if (index <= 1) return 0;
  size_t i = 0;
  // Index 1 is offset 0, so index - 1 characters are skipped: in "áb" index 2 gives offset 2,
  // since á takes two bytes.
  for (int k = 1; k < index && i < s.size(); ++k) i += CharBytes(s, i);
  return i;
}

std::string CharAt(std::string_view s, int index) {
  // Needed because ByteOffset maps zero and negative indexes to offset 0, which would return the
  // first character.
  if (index < 1) return {};
  size_t i = ByteOffset(s, index);
  if (i >= s.size()) return {};
  return std::string(s.substr(i, CharBytes(s, i)));
}

char32_t CodePointAt(std::string_view s, int index) {
  if (index < 1) return 0;
  size_t i = ByteOffset(s, index);
  if (i >= s.size()) return 0;
  char32_t cp;
  Decode(s, i, cp);
  return cp;
}

std::vector<std::string> SplitChars(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = CharBytes(s, i);
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Maps one code point to one code point, which lets callers keep positions aligned. 0xF7 is the
// division sign, not a letter, and 0xB5 stays because its capital lies outside the handled blocks.
char32_t ToUpperChar(char32_t c) {
  if (c < 0x80) return AsciiUpper(c);
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0xB5) return c;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131) return 'I';
    // 0x149 has no single-character capital; without this test the odd/even rule below would turn
    // it into 0x148.
    if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x178) return c;
    if (c == 0x17F) return 'S';
    // Latin Extended-A mostly pairs an even capital with the next odd small letter (0x101 ->
    // 0x100). In these two stretches the capital is odd instead (0x13A -> 0x139).
    bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddLower) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  return c;
}

// Not an exact inverse of ToUpperChar: dotless 0x131 goes up to 'I', but 'I' comes down to 'i'.
char32_t ToLowerChar(char32_t c) {
  if (c < 0x80) return AsciiLower(c);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return 'i';
    // 0x138 is a small letter with an even code, so without this test the pairing rule would move
    // it to 0x139.
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    bool oddUpperFollows = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpperFollows) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  return c;
}

std::string PadLeft(std::string_view s, int width, char fill) {
  // Width is compared in characters: "Ação" has 4 characters in 6 bytes, so width 6 adds 2 fills.
  // Each fill is one byte and therefore has to be ASCII.
  int n = width - ::Length(s);
  if (n <= 0) return std::string(s);
  return std::string(static_cast<size_t>(n), fill) + std::string(s);
}

std::string PadRight(std::string_view s, int width, char fill) {
  int n = width - ::Length(s);
  if (n <= 0) return std::string(s);
  return std::string(s) + std::string(static_cast<size_t>(n), fill);
}
// Results are string literals, so the caller frees nothing. The ranges after the switch do not
// overlap its cases. This table differs from BaseLetter, for example 0xDF gives "b" here and 's'
// there, so the two are not interchangeable.
const char* AccentReplacement(char32_t c) {
  switch (c) {
    case 0x22: case 0x27: case 0xA3: case 0xA4: case 0xA9: case 0xAC: case 0xB1: case 0xB6:
    case 0xBC: case 0xBD: case 0xBE: case 0xBF: case 0xDE: case 0xF7: case 0xFE: case 0x201D:
    case 0x2020: case 0x2021:
      return " ";
    case 0xC7: return "C";
    case 0xA2: case 0xE7: return "c";
    case 0xD0: return "D";
    case 0xD1: return "N";
    case 0xF1: return "n";
    case 0xD8: return "O";
    case 0xA7: case 0xB0: case 0xBA: case 0xF8: return "o";
    case 0xB5: return "u";
    case 0xDD: case 0x178: return "Y";
    case 0xA5: case 0xFD: case 0xFF: return "y";
    case 0xDF: return "b";
    case 0xB2: return "2";
    case 0xB3: return "3";
    case 0x152: return "R";
    case 0x153: case 0x160: return "S";
    case 0x17D: return "Z";
    case 0x17E: return "z";
    case 0x192: return "f";
    case 0xA6: case 0xAA: return "a";
    case 0xA1: return "I";
    default: break;
  }
  if (c >= 0xC0 && c <= 0xC6) return "A";
  if (c >= 0xE0 && c <= 0xE6) return "a";
  if (c >= 0xC8 && c <= 0xCB) return "E";
  if (c >= 0xE8 && c <= 0xEB) return "e";
  if (c >= 0xCC && c <= 0xCF) return "I";
  if (c >= 0xEC && c <= 0xEF) return "i";
  if (c >= 0xD2 && c <= 0xD6) return "O";
  if (c >= 0xF2 && c <= 0xF6) return "o";
  if (c >= 0xD9 && c <= 0xDC) return "U";
  if (c >= 0xF9 && c <= 0xFC) return "u";
  return nullptr;
}

}  // namespace rtl

using rtl::ByteOffset;
using rtl::CharBytes;

int Length(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += CharBytes(s, i)) ++n;
  return n;
}

std::string Copy(std::string_view s, int index, int count) {
  if (count <= 0) return {};
  // An index below 1 is moved to 1 without shortening count: Copy("abcd", -1, 2) is "ab". Delete,
  // by contrast, does nothing for such an index.
  if (index < 1) index = 1;
  size_t b = ByteOffset(s, index);
  if (b >= s.size()) return {};
  size_t e = b;
  // Stopping at the end of the text is what makes the very large default count mean "the rest".
  for (int k = 0; k < count && e < s.size(); ++k) e += CharBytes(s, e);
  return std::string(s.substr(b, e - b));
}

namespace {
// Character index (1-based) of byte offset b.
int CharIndexOf(std::string_view s, size_t b) {
  int n = 1;
  for (size_t i = 0; i < b && i < s.size(); i += CharBytes(s, i)) ++n;
  return n;
}
}  // namespace

int Pos(std::string_view sub, std::string_view s) { return PosEx(sub, s, 1); }

// The byte search begins at the offset's character, but the result counts from the start of s: "o"
// in "ação" is found at byte 5 and reported as 4.
int PosEx(std::string_view sub, std::string_view s, int offset) {
  if (sub.empty() || offset < 1) return 0;
  size_t b = ByteOffset(s, offset);
  if (b >= s.size()) return 0;
  size_t f = s.find(sub, b);
  // A match must start on a character boundary; UTF-8 guarantees it for valid subs.
  if (f == std::string_view::npos) return 0;
  return CharIndexOf(s, f);
}

void Delete(std::string& s, int index, int count) {
  if (index < 1 || count <= 0) return;
  size_t b = ByteOffset(s, index);
  if (b >= s.size()) return;
  size_t e = b;
  for (int k = 0; k < count && e < s.size(); ++k) e += CharBytes(s, e);
  s.erase(b, e - b);
}

void Insert(std::string_view sub, std::string& s, int index) {
  if (index < 1) index = 1;
  // An index past the end gives s.size(), so the text is appended.
  size_t b = ByteOffset(s, index);
  s.insert(std::min(b, s.size()), sub);
}

// Working byte by byte is enough, as the bytes of multi-byte characters are all 0x80 or above and
// cannot fall in a-z.
std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The byte length can change, for example 0x17F (two bytes) becomes 'S' (one), so byte offsets
// into s do not carry over to the result.
std::string AnsiUpperCase(std::string_view s) { return rtl::MapChars(s, rtl::ToUpperChar); }
std::string AnsiLowerCase(std::string_view s) { return rtl::MapChars(s, rtl::ToLowerChar); }

namespace {
// The unsigned cast matters: where char is signed, bytes of accented letters are negative and
// would count as blanks.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsTrimmed(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
  // An empty pattern would match at every position without advancing the search.
  if (oldPattern.empty()) return std::string(s);
  bool all = flags.Has(rfReplaceAll);
  std::string out;
  if (!flags.Has(rfIgnoreCase)) {
    size_t i = 0;
    while (true) {
      size_t f = s.find(oldPattern, i);
      if (f == std::string_view::npos) break;
      out.append(s.substr(i, f - i));
      out.append(newPattern);
      // The search resumes after the match and never looks at inserted text, so replacing all "aa"
      // by "b" in "aaa" gives "ba".
      i = f + oldPattern.size();
      if (!all) break;
    }
    out.append(s.substr(i));
    return out;
  }
  // Case-insensitive: compare the upper-cased forms, character by character.
  std::u32string hay = rtl::ToCodePoints(s), pat = rtl::ToCodePoints(oldPattern);
  for (char32_t& c : hay) c = rtl::ToUpperChar(c);
  for (char32_t& c : pat) c = rtl::ToUpperChar(c);
  // Runs parallel to hay, one entry per code point, so text that is not replaced is copied with
  // its own case and bytes.
  std::vector<std::string> chars = rtl::SplitChars(s);
  size_t i = 0;
  bool done = false;
  while (i < hay.size()) {
    if (!done && i + pat.size() <= hay.size() && std::equal(pat.begin(), pat.end(), hay.begin() + static_cast<long>(i))) {
      out.append(newPattern);
      i += pat.size();
      if (!all) done = true;
      continue;
    }
    out += chars[i];
    ++i;
  }
  return out;
}

std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    if (c == quote) out += c;
  }
  out += quote;
  return out;
}

std::string QuotedStr(std::string_view s, char quote) { return AnsiQuotedStr(s, quote); }

// The first quote that is not doubled ends the content, and it must be the last byte; otherwise
// the input comes back whole. "'''" is unchanged, because its last two quotes form a pair and none
// is left to close it.
std::string AnsiDequotedStr(std::string_view s, char quote) {
  if (s.size() < 2 || s.front() != quote) return std::string(s);
  std::string out;
  size_t i = 1;
  for (; i < s.size(); ++i) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out += quote;
        ++i;
      } else {
        break;
      }
    } else {
      out += s[i];
    }
  }
  if (i != s.size() - 1) return std::string(s);
  return out;
}

std::string StringOfChar(char c, int count) {
  // A negative count cast to size_t would become a huge length.
  return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string();
}

// Uses just the first character of ch; an empty ch gives an empty result.
std::string StringOfChar(std::string_view ch, int count) { return DupeString(rtl::CharAt(ch, 1), count); }

std::string DupeString(std::string_view s, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out.append(s);
  return out;
}

std::string LeftStr(std::string_view s, int count) { return Copy(s, 1, count); }

std::string RightStr(std::string_view s, int count) {
  int len = Length(s);
  if (count >= len) return std::string(s);
  // For "ação" and count 2 the start is 4 - 2 + 1 = 3, giving "ão". A zero or negative count ends
  // in Copy's empty result.
  return Copy(s, len - count + 1, count);
}

std::string MidStr(std::string_view s, int start, int count) { return Copy(s, start, count); }

std::string ReverseString(std::string_view s) {
  // Reversing whole characters keeps the bytes inside each one in order. A combining accent is a
  // character of its own and ends up before its letter.
  std::vector<std::string> chars = rtl::SplitChars(s);
  std::string out;
  out.reserve(s.size());
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
  return out;
}

namespace {
// Orders by the first differing mapped code point and returns -1, 0 or 1; when one text is a
// prefix of the other, the shorter comes first. Invalid bytes take part as U+FFFD.
template <class F>
int CompareMapped(std::string_view a, std::string_view b, F f) {
  std::u32string x = rtl::ToCodePoints(a), y = rtl::ToCodePoints(b);
  size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    char32_t p = f(x[i]), q = f(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}
char32_t Same(char32_t c) { return c; }

// The letter without its accent, for the collation of the Ansi comparisons.
char32_t BaseLetter(char32_t c) {
  static const char kLatin1[] =
      "AAAAAAACEEEEIIII"   // C0-CF
      "DNOOOOO\0OUUUUY\0s"  // D0-DF
      "aaaaaaaceeeeiiii"   // E0-EF
      "dnooooo\0ouuuuy\0y";  // F0-FF
  if (c >= 0xC0 && c <= 0xFF) {
    char b = kLatin1[c - 0xC0];
    // A zero entry marks a character with no base letter (the multiplication and division signs,
    // thorn), which then stands for itself.
    return b ? static_cast<char32_t>(static_cast<unsigned char>(b)) : c;
  }
  switch (c) {
    case 0x152: return 'O';
    case 0x153: return 'o';
    case 0x160: return 'S';
    case 0x161: return 's';
    case 0x17D: return 'Z';
    case 0x17E: return 'z';
    case 0x178: return 'Y';
    default: return c;
  }
}
// The accent goes first, then the case: ß becomes 's' and then 'S'. In the other order it would
// end as 's'.
char32_t FoldUpper(char32_t c) { return rtl::ToUpperChar(BaseLetter(c)); }
}  // namespace

int CompareText(std::string_view a, std::string_view b) { return CompareMapped(a, b, rtl::AsciiUpper); }
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }
int CompareStr(std::string_view a, std::string_view b) { return CompareMapped(a, b, Same); }
// Letters first compare without accents and case ("Á" beside "A"), then with accents.
int AnsiCompareText(std::string_view a, std::string_view b) {
  // The whole text is compared without accents before accents count: "Ábc" sorts before "abd"
  // because c < d, although Á has a higher code than A.
  int c = CompareMapped(a, b, FoldUpper);
  return c != 0 ? c : CompareMapped(a, b, rtl::ToUpperChar);
}
// Accents still matter here: "Á" equals "á" but not "a".
bool AnsiSameText(std::string_view a, std::string_view b) { return CompareMapped(a, b, rtl::ToUpperChar) == 0; }
int AnsiCompareStr(std::string_view a, std::string_view b) {
  int c = CompareMapped(a, b, FoldUpper);
  // Ties are settled by code point, so "A" comes before "a" while both still sort before "b".
  return c != 0 ? c : CompareMapped(a, b, Same);
}
bool AnsiSameStr(std::string_view a, std::string_view b) { return a == b; }

// Takes as many characters as sub has, not bytes, since case pairs may differ in byte length. An
// empty sub matches; a shorter s fails on length.
bool StartsText(std::string_view sub, std::string_view s) {
  int n = Length(sub);
  return AnsiSameText(LeftStr(s, n), sub);
}
bool EndsText(std::string_view sub, std::string_view s) {
  int n = Length(sub);
  return Length(s) >= n && AnsiSameText(RightStr(s, n), sub);
}
bool ContainsText(std::string_view s, std::string_view sub) {
  // An empty sub counts as contained, unlike Pos, which returns 0 for it.
  return AnsiUpperCase(s).find(AnsiUpperCase(sub)) != std::string::npos;
}
bool StartsStr(std::string_view sub, std::string_view s) { return s.substr(0, sub.size()) == sub; }
bool EndsStr(std::string_view sub, std::string_view s) {
  return s.size() >= sub.size() && s.substr(s.size() - sub.size()) == sub;
}
bool ContainsStr(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }

int LastDelimiter(std::string_view delimiters, std::string_view s) {
  // Searches single bytes, hence the need for ASCII delimiters: a byte of a multi-byte delimiter
  // could match inside another character.
  size_t f = s.find_last_of(delimiters);
  if (f == std::string_view::npos) return 0;
  return CharIndexOf(s, f);
}

std::string IntToHex(int64_t value, int digits) {
  static const char* kHex = "0123456789ABCDEF";
  // Unsigned, so the shift brings in zeros and the loop ends; -1 gives sixteen F digits.
  uint64_t v = static_cast<uint64_t>(value);
  std::string out;
  // Digits come out lowest first, and the padding is added before the reversal so that it lands in
  // front: 10 with 4 digits is "A", "A000", then "000A". The do loop makes zero yield "0".
  do {
    out += kHex[v & 0xF];
    v >>= 4;
  } while (v != 0);
  while (static_cast<int>(out.size()) < digits) out += '0';
  std::reverse(out.begin(), out.end());
  return out;
}

std::string WrapText(std::string_view line, std::string_view breakStr, std::string_view breakChars, int maxCol) {
  if (maxCol < 1) maxCol = 1;
  auto isBreak = [&](const std::string& c) { return c.size() == 1 && breakChars.find(c[0]) != std::string_view::npos; };
  std::string out;
  size_t i = 0;
  bool firstLine = true;
  // The test includes i == line.size() so that a text ending in a line break keeps its empty last
  // line: "a\n" gives "a" plus breakStr.
  while (i <= line.size()) {
    size_t e = i;
    while (e < line.size() && line[e] != '\r' && line[e] != '\n') ++e;
    if (!firstLine) out.append(breakStr);
    firstLine = false;
    std::vector<std::string> chars = rtl::SplitChars(line.substr(i, e - i));
    size_t start = 0, n = chars.size(), max = static_cast<size_t>(maxCol);
    // Start never exceeds n, so the unsigned subtraction cannot wrap. With width 5, "ab cd ef"
    // breaks after the blank at index 2, leaving "ab " and "cd ef", which fits.
    while (n - start > max) {
      // The scan starts one past start, so bp == start can mean that no break was found. It ends
      // at start + max - 1, which keeps the break character within the width.
      size_t bp = start;
      for (size_t k = start + 1; k < start + max; ++k)
        if (isBreak(chars[k])) bp = k;
      if (bp == start) {
        // No break within the width: the line runs to the next break character.
        size_t k = start + max;
        while (k < n && !isBreak(chars[k])) ++k;
        // No further break character: the rest is written whole by the loop after this one.
        if (k >= n) break;
        bp = k;
      }
      for (size_t k = start; k <= bp; ++k) out += chars[k];
      start = bp + 1;
      while (start < n && (chars[start] == " " || chars[start] == "\t")) ++start;
      // Skipped when blanks used up the rest, which would otherwise add an empty line.
      if (start < n) out.append(breakStr);
    }
    for (size_t k = start; k < n; ++k) out += chars[k];
    if (e >= line.size()) break;
    // Treats CR LF as one line break; a lone CR or LF also counts as one. Each is replaced by
    // breakStr in the result.
    if (line[e] == '\r' && e + 1 < line.size() && line[e + 1] == '\n') ++e;
    i = e + 1;
  }
  return out;
}

std::string WrapText(std::string_view line, int maxCol) { return WrapText(line, "\r\n", " -\t", maxCol); }
