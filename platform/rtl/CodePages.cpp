/*
 * Converts text between UTF-8 and single-byte code pages. Bytes below 0x80 pass unchanged; the
 * upper half goes through one forward mapping, and the reverse tables are generated from that same
 * mapping, so the two directions cannot drift apart. Both public conversions check the page number
 * first and copy the text as it is when the page is UTF-8.
 */
#include "platform/rtl/CodePages.h"

#include <unordered_map>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace rtl {
namespace {
// Indexed by byte minus 0x80, for bytes 0x80 to 0x9F only. From 0xA0 up the byte value is itself
// the code point, as in Latin-1.
const char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const char32_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

char32_t ByteToUnicode(unsigned char b, int cp) {
  if (b < 0x80) return b;
  switch (cp) {
    case cpWindows1252: return b < 0xA0 ? kCp1252High[b - 0x80] : b;
    case cpDos850: return kCp850High[b - 0x80];
    default: return b;  // Latin-1
  }
}

// The tables are built once, on first use, and hold only the upper 128 bytes; callers handle ASCII
// before looking here.
const std::unordered_map<char32_t, unsigned char>& ReverseTable(int cp) {
  static const auto build = [](int page) {
    std::unordered_map<char32_t, unsigned char> m;
    for (int b = 0x80; b < 0x100; ++b) m.emplace(ByteToUnicode(static_cast<unsigned char>(b), page), static_cast<unsigned char>(b));
    return m;
  };
  static const auto t1252 = build(cpWindows1252);
  static const auto t850 = build(cpDos850);
  static const auto tLatin1 = build(cpLatin1);
  return cp == cpWindows1252 ? t1252 : (cp == cpDos850 ? t850 : tLatin1);
}

// Must run before a table is chosen: ByteToUnicode and ReverseTable treat an unknown page as
// Latin-1 without complaint.
void CheckPage(int cp) {
  if (cp != cpWindows1252 && cp != cpDos850 && cp != cpLatin1 && cp != cpUtf8)
    throw EConvertError("Code page " + std::to_string(cp) + " is not supported");
}
}  // namespace

std::string Utf8ToCodePage(std::string_view utf8, int codePage) {
  CheckPage(codePage);
  if (codePage == cpUtf8) return std::string(utf8);
  const auto& table = ReverseTable(codePage);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t n = CharBytes(utf8, i);
    char32_t c = CodePointAt(utf8.substr(i, n), 1);
    i += n;
    if (c < 0x80 && !(c == 0xFFFD)) {
      out += static_cast<char>(c);
      continue;
    }
    auto it = table.find(c);
    // Each character yields exactly one byte, whether found or replaced, so column positions in
    // the converted text still match the character count.
    out += it == table.end() ? '?' : static_cast<char>(it->second);
  }
  return out;
}

std::string CodePageToUtf8(std::string_view bytes, int codePage) {
  CheckPage(codePage);
  if (codePage == cpUtf8) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    // Plain char may be signed; without the cast a byte such as 0xE9 would be negative, pass the
    // ASCII test and be copied unconverted.
    unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80) out += ch;
    else out += EncodeUtf8(ByteToUnicode(b, codePage));
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) { return Utf8ToCodePage(utf8, cpWindows1252); }
std::string Cp1252ToUtf8(std::string_view bytes) { return CodePageToUtf8(bytes, cpWindows1252); }
std::string Utf8ToCp850(std::string_view utf8) { return Utf8ToCodePage(utf8, cpDos850); }
std::string Cp850ToUtf8(std::string_view bytes) { return CodePageToUtf8(bytes, cpDos850); }

std::string AnyToUtf8(std::string_view bytes) {
  // Pure ASCII is valid UTF-8 too and takes the first branch.
  return IsValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}
}  // namespace rtl
