/*
 * Gives SQLite a family of scalar, aggregate and window functions that follow Oracle's rules for
 * NULL, numbers, dates and text. A function body reads its arguments through helpers such as
 * Number, OraText and DateOf, computes on doubles, code points or day serials, and answers through
 * ResultNumber, ResultText or ResultDate, which apply the range checks and turn empty text into
 * NULL. Errors are thrown as OraError and become SQLite errors in the Safe and AggResult wrappers.
 * RegisterFunctions installs it all on a connection and passes one FunctionContext as user data,
 * so that context must live as long as the functions can be called.
 */
#include "platform/oracle/sql/Functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "platform/oracle/sql/Values.h"
#include "platform/rtl/Exceptions.h"

namespace oracle::sql {

// The clock hook wins when it is set; otherwise the machine's local time is used, to the second.
// tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
double FunctionContext::Now() const {
  if (clock) return clock();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// The first call reads the clock and keeps the reading, so each later call gives the same moment
// until statementTime_ is cleared. Rows of one statement therefore agree on the time.
double FunctionContext::Sysdate() {
  if (!statementTime_) statementTime_ = Now();
  return *statementTime_;
}

namespace {

// An error raised inside a function: its text becomes the statement's error.
struct OraError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Marked noreturn so that callers may use it as the last branch of a function that returns a
// value.
[[noreturn]] void InvalidNumber() { throw OraError("ORA-01722: invalid number"); }

// The cast holds only because RegisterFunctions passes its FunctionContext as the user data of the
// functions it registers.
FunctionContext* Ctx(sqlite3_context* c) { return static_cast<FunctionContext*>(sqlite3_user_data(c)); }

// ---- UTF-8 ----
std::u32string Decode(std::string_view s) {
  // Decoding never fails: a byte that does not begin a complete sequence becomes a character with
  // that byte's value. A lone E9 thus turns into U+00E9, and Encode writes it back as the two
  // bytes C3 A9.
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c >> 5) == 6) {
      // A lead byte 110xxxxx carries 5 bits of the character; 1110xxxx and 11110xxx below carry 4
      // and 3. n is the length of the whole sequence, lead byte included.
      cp = c & 0x1F;
      n = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0F;
      n = 3;
    } else if ((c >> 3) == 30) {
      cp = c & 0x07;
      n = 4;
    } else {
      out.push_back(c);  // stray byte: keep it as a character
      ++i;
      continue;
    }
    // The sequence is cut off by the end of the text. Without this test the loop below would read
    // past the view.
    if (i + n > s.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six low bits: for C3 A9, 0x03 shifted by six is 0xC0, and with
      // 0x29 that makes 0xE9.
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      // Only the lead byte is consumed here, so the bytes after it are examined again and a valid
      // character among them is not lost.
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

// The reverse of Decode: one byte below 0x80, two below 0x800, three below 0x10000, else four.
// Each byte after the first carries six bits.
std::string Encode(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Covers ASCII, Latin-1 and the block U+0100 to U+017F; other characters come back unchanged. One
// character always maps to one, so case changes keep the length in characters.
char32_t UpperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Small and capital letters lie 32 apart here. 0xF7 is the division sign and has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // The capital of this letter lies outside Latin-1, so the distance of 32 does not apply.
  if (c == 0xFF) return 0x178;
  // The rest of the block holds neighbouring capital and small letters, but the excluded code
  // points have no partner next to them.
  if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // In these two ranges the capital has the odd code, so U+013A becomes U+0139. In the rest of
    // the block it has the even one, so U+0101 becomes U+0100.
    bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddLower) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  return c;
}

// Mirrors UpperCp over the same ranges; a change to one needs the matching change in the other.
char32_t LowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // Must come before the block rule, which would take the even code 0x178 for a capital and return
  // 0x179.
  if (c == 0x178) return 0xFF;
  // 0x130 is left out as well, since adding one would give the dotless i, a different letter.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
    bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddLower) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  return c;
}

// FInitcap uses this to find word borders. Latin letters up to U+024F count, without the
// multiplication and division signs; a character of another script acts as a separator.
bool IsAlnumCp(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// ---- values ----
bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool IsNumeric(sqlite3_value* v) {
  int t = sqlite3_value_type(v);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}
// The text must be fetched before the byte count, because fetching may convert the value and the
// count refers to the converted form. The view points into SQLite's own memory, so it must not be
// kept after the function returns.
std::string_view Text(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  int n = sqlite3_value_bytes(v);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string_view();
}

// Text is read with the session's decimal separator. NULL and BLOB end in ORA-01722, so callers
// that want NULL to give NULL test for it first.
double Number(FunctionContext* ctx, sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return sqlite3_value_double(v);
    case SQLITE_TEXT: {
      auto d = ParseOracleNumber(Text(v), ctx->nls.decimalSeparator);
      if (!d) InvalidNumber();
      return *d;
    }
    default:
      InvalidNumber();
  }
}

// Oracle text of a value ("" for NULL).
std::string OraText(FunctionContext* ctx, sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return NumberToOracleText(sqlite3_value_double(v), ctx->nls.decimalSeparator);
    // TEXT and BLOB are both copied byte for byte.
    default:
      return std::string(Text(v));
  }
}

void ResultNumber(sqlite3_context* c, double v) {
  // Written as a negated comparison so that NaN, which compares false with anything, is refused
  // together with infinities and values that are too large.
  if (!(std::fabs(v) < kNumberOverflow)) throw OraError("ORA-01426: numeric overflow");
  // Whole results go back as INTEGER, so 6.0 is stored and printed as 6. From 2^53 on a double can
  // no longer hold every whole number, and the value stays REAL.
  if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) {
    sqlite3_result_int64(c, static_cast<sqlite3_int64>(v));
  } else {
    sqlite3_result_double(c, v);
  }
}

// Oracle has no empty string apart from NULL, so an empty result becomes NULL here for all
// functions that use this helper. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
// because s usually dies with the caller.
void ResultText(sqlite3_context* c, const std::string& s) {
  if (s.empty()) sqlite3_result_null(c);
  else sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

double Clean(double r, double magnitude);

// ---- dates ----
struct DateParts {
  // Month and day start at 1 because 0 is not a valid value for them; the time starts at midnight.
  int y = 0, mo = 1, d = 1, h = 0, mi = 0, s = 0;
};

DateParts Split(double dt) {
  DateParts p;
  DecodeDateTime(dt, p.y, p.mo, p.d, p.h, p.mi, p.s);
  return p;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, since it indexes the table unchecked. ParseDate tests the month before it
// calls this.
int DaysInMonth(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : d[m - 1];
}

// Works byte by byte and keeps the length, so an offset in the result is also valid in the
// original; ParseDateFormat depends on that. The cast to unsigned char is needed because toupper
// is undefined for negative values.
std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Date format models: DD MM YYYY YY RR RRRR HH24 HH12 HH MI SS AM PM DDD D Q, FM,
// "text" and punctuation.
struct FmtElem {
  std::string code;  // upper case element, or literal text when literal
  bool literal = false;
};

// Elements are matched on an upper case copy, while literal text is taken from fmt at the same
// offset to keep its case. Both FormatDate and ParseDate work from the list made here, so they
// accept the same models.
std::vector<FmtElem> ParseDateFormat(std::string_view fmt) {
  std::vector<FmtElem> out;
  std::string u = Upper(fmt);
  // The first match wins, so a longer code must stand before its own prefixes: HH24 before HH, DDD
  // before DD before D, YYYY before YYY. With D first, DD would be read as two weekday elements.
  static const char* const codes[] = {"HH24", "HH12", "YYYY", "RRRR", "YYY", "DDD", "HH", "MI", "SS", "YY", "RR",
                                      "MM", "DD", "AM", "PM", "FM", "Q", "D", "Y"};
  // Oracle's elements the system never writes: refused by name
  static const char* const unbuilt[] = {"SSSSS", "MONTH", "MON", "DAY", "DY", "IW", "WW", "CC", "SCC", "J", "W"};
  for (size_t i = 0; i < u.size();) {
    for (const char* code : unbuilt) {
      size_t n = std::strlen(code);
      bool wordEnd = i + n >= u.size() || !std::isalpha(static_cast<unsigned char>(u[i + n]));
      // Names of three or more letters are refused wherever they occur; shorter ones only when no
      // letter follows, so that two letters that merely begin some other word are not blamed.
      // MONTH is listed before MON, so the message carries the full name.
      if (u.compare(i, n, code) == 0 && (wordEnd || n >= 3))
        throw OraError(std::string("ORA-01821: date format element ") + code + " is not supported here");
    }
    if (u[i] == '"') {
      size_t e = u.find('"', i + 1);
      if (e == std::string::npos) throw OraError("ORA-01861: literal does not match format string");
      // Quoted text is cut from fmt, not from the upper case copy, so that it prints as written.
      // The quotes themselves are dropped.
      out.push_back({std::string(fmt.substr(i + 1, e - i - 1)), true});
      i = e + 1;
      continue;
    }
    bool matched = false;
    for (const char* code : codes) {
      size_t n = std::strlen(code);
      if (u.compare(i, n, code) == 0) {
        out.push_back({code, false});
        i += n;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    char c = u[i];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      // The whole run of letters is gathered so that the message shows the unknown word and not
      // just its first letter.
      std::string word;
      while (i < u.size() && std::isalpha(static_cast<unsigned char>(u[i]))) word += u[i++];
      throw OraError("ORA-01821: date format not recognized: " + word);
    }
    // Anything that is not a letter, such as a blank, a slash or a digit, stands for itself as a
    // literal of one character.
    out.push_back({std::string(1, fmt[i]), true});
    ++i;
  }
  return out;
}

std::string FormatDate(double dt, std::string_view fmt) {
  DateParts p = Split(dt);
  bool fm = false;
  std::string out;
  // Pads with zeros to the element's width unless FM is in force: month 3 gives 03, and 3 after
  // FM.
  auto num = [&](int v, int width) {
    char buf[16];
    if (fm) std::snprintf(buf, sizeof buf, "%d", v);
    else std::snprintf(buf, sizeof buf, "%0*d", width, v);
    out += buf;
  };
  for (const auto& e : ParseDateFormat(fmt)) {
    if (e.literal) {
      out += e.code;
      continue;
    }
    // FM is a switch, so a second FM brings the padding back. DDD counts January 1 as day 1. For
    // D, serial 1 is Sunday 1899-12-31: (1 + 6) % 7 + 1 gives 1. Hours 0 and 12 both print as 12
    // in the 12-hour forms, and AM or PM in the model prints whichever half the time falls in.
    const std::string& c = e.code;
    if (c == "FM") fm = !fm;
    else if (c == "YYYY" || c == "RRRR") num(p.y, 4);
    else if (c == "YYY") num(p.y % 1000, 3);
    else if (c == "YY" || c == "RR") num(p.y % 100, 2);
    else if (c == "Y") num(p.y % 10, 1);
    else if (c == "MM") num(p.mo, 2);
    else if (c == "DD") num(p.d, 2);
    else if (c == "DDD") num(static_cast<int>(dt) - static_cast<int>(EncodeDateTime(p.y, 1, 1)) + 1, 3);
    else if (c == "D") num((static_cast<long long>(std::floor(dt)) + 6) % 7 + 1, 1);  // 1 = Sunday
    else if (c == "Q") num((p.mo - 1) / 3 + 1, 1);
    else if (c == "HH24") num(p.h, 2);
    else if (c == "HH" || c == "HH12") num(p.h % 12 == 0 ? 12 : p.h % 12, 2);
    else if (c == "MI") num(p.mi, 2);
    else if (c == "SS") num(p.s, 2);
    else if (c == "AM" || c == "PM") out += p.h < 12 ? "AM" : "PM";
  }
  return out;
}

// Text to date by a format model. Separators in the model match any
// punctuation; missing fields default as Oracle: the current year and month,
// day 1, midnight.
double ParseDate(FunctionContext* ctx, std::string_view text, std::string_view fmt) {
  // The clock supplies the fields the text leaves out, so the result of one text can change from
  // month to month. This is why ora_to_date is registered as not deterministic.
  DateParts now = Split(ctx->Now());
  DateParts p;
  p.y = now.y;
  p.mo = now.mo;
  p.d = 1;
  bool pm = false, hasAmPm = false;
  // The reading position in text, moved by both lambdas and by the loop.
  size_t i = 0;
  auto skipBlanks = [&]() {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  // Skips blanks, then takes at most maxDigits digits, so 20260102 can be read by YYYYMMDD without
  // separators. The returned digit count lets the year elements tell 98 from 1998.
  auto readNum = [&](int maxDigits, int& out) {
    skipBlanks();
    size_t b = i;
    int v = 0;
    while (i < text.size() && i - b < static_cast<size_t>(maxDigits) && std::isdigit(static_cast<unsigned char>(text[i])))
      v = v * 10 + (text[i++] - '0');
    if (i == b) throw OraError("ORA-01858: a non-numeric character was found where a numeric was expected");
    out = v;
    return static_cast<int>(i - b);
  };
  auto elems = ParseDateFormat(fmt);
  for (size_t k = 0; k < elems.size(); ++k) {
    const auto& e = elems[k];
    if (i >= text.size()) {
      // the rest of the model may be left out (Oracle accepts a shorter text)
      break;
    }
    if (e.literal) {
      char c = text[i];
      // The text has a letter or digit where the model has a literal. The same character is
      // consumed; a separator in the model that the text leaves out is passed over without moving
      // in the text, so 01022026 fits DD/MM/YYYY. Any other literal is an error.
      if (std::isalnum(static_cast<unsigned char>(c))) {
        if (e.code.size() == 1 && (std::isalnum(static_cast<unsigned char>(e.code[0])) && e.code[0] == c)) {
          ++i;
          continue;
        }
        // a separator the text leaves out
        if (!std::isalnum(static_cast<unsigned char>(e.code[0]))) continue;
        throw OraError("ORA-01861: literal does not match format string");
      }
      // Punctuation or a blank in the text satisfies the literal, whichever one it is: 01-02-2026
      // fits DD/MM/YYYY.
      ++i;
      continue;
    }
    const std::string& c = e.code;
    if (c == "FM") continue;
    if (c == "YYYY" || c == "RRRR") {
      int n = readNum(4, p.y);
      // One or two digits under RRRR choose the century by the value: 26 gives 2026 and 98 gives
      // 1998. Longer years are taken as written.
      if (n <= 2 && c == "RRRR") p.y += p.y < 50 ? 2000 : 1900;
    } else if (c == "YY" || c == "RR") {
      // RR accepts up to four digits, so a full year passes unchanged. Two digits use the same
      // split at 50, while YY adds the clock's century: in 2026 the year 98 becomes 2098.
      int n = readNum(c == "RR" ? 4 : 2, p.y);
      if (n <= 2) p.y += c == "RR" ? (p.y < 50 ? 2000 : 1900) : (now.y / 100) * 100;
    } else if (c == "MM") {
      readNum(2, p.mo);
    } else if (c == "DD") {
      readNum(2, p.d);
    } else if (c == "HH24") {
      readNum(2, p.h);
    } else if (c == "HH" || c == "HH12") {
      readNum(2, p.h);
      // Checked here because only the 12-hour elements have this range; HH24 is checked with the
      // other fields after the loop.
      if (p.h < 1 || p.h > 12) throw OraError("ORA-01849: hour must be between 1 and 12");
    } else if (c == "MI") {
      readNum(2, p.mi);
    } else if (c == "SS") {
      readNum(2, p.s);
    } else if (c == "AM" || c == "PM") {
      skipBlanks();
      std::string w = Upper(text.substr(i, 2));
      if (w != "AM" && w != "PM") throw OraError("ORA-01855: AM/A.M. or PM/P.M. required");
      // Only noted here and applied after the loop, since the AM or PM mark may stand before the
      // hour in the model.
      pm = w == "PM";
      hasAmPm = true;
      i += 2;
    } else {
      throw OraError("ORA-01821: date format not recognized: " + c);
    }
  }
  skipBlanks();
  // The model is used up, and anything but trailing blanks in the text is an error.
  if (i < text.size()) throw OraError("ORA-01830: date format picture ends before converting entire input string");
  // The remainder makes 12 AM hour 0 and 12 PM hour 12, while 3 PM becomes 15.
  if (hasAmPm) p.h = (p.h % 12) + (pm ? 12 : 0);
  // The month must be proved valid before DaysInMonth uses it as an index, and the order of the
  // tests also decides which error a text with several bad fields reports.
  if (p.mo < 1 || p.mo > 12) throw OraError("ORA-01843: not a valid month");
  if (p.d < 1 || p.d > 31) throw OraError("ORA-01847: day of month must be between 1 and last day of month");
  if (p.d > DaysInMonth(p.y, p.mo)) throw OraError("ORA-01839: date not valid for month specified");
  if (p.y < 1 || p.y > 9999) throw OraError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  if (p.h > 23) throw OraError("ORA-01850: hour must be between 0 and 23");
  if (p.mi > 59) throw OraError("ORA-01851: minutes must be between 0 and 59");
  if (p.s > 59) throw OraError("ORA-01852: seconds must be between 0 and 59");
  return EncodeDateTime(p.y, p.mo, p.d, p.h, p.mi, p.s);
}

// A value as a date: the ISO text of a DATE, or text in the session's date
// format (a time of day after it is accepted).
double DateOf(FunctionContext* ctx, sqlite3_value* v) {
  // Numbers, BLOBs and NULL are all refused here, so callers handle NULL before calling.
  if (sqlite3_value_type(v) != SQLITE_TEXT) throw OraError("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
  std::string_view t = Text(v);
  // The stored form is tried first, so a value that comes from a DATE column never depends on the
  // session's format.
  if (auto d = DateTextToDateTime(t)) return *d;
  std::string fmt = ctx->nls.dateFormat;
  // Ten characters is the length of a date such as 02/01/2026. Longer text must carry a time, so a
  // time model is added when the session's format has no hour of its own.
  if (t.size() > 10 && Upper(fmt).find("HH") == std::string::npos) fmt += " HH24:MI:SS";
  return ParseDate(ctx, t, fmt);
}

// Decides whether an untyped operand is a date, and answers empty instead of failing so that
// callers can go on and treat the value as a number. Text outside the stored form must start with
// a digit, contain a date separator, have 8 to 19 characters and not read as a number.
std::optional<double> MaybeDate(FunctionContext* ctx, sqlite3_value* v) {
  if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
  std::string_view t = Text(v);
  if (auto d = DateTextToDateTime(t)) return d;
  // dd/mm/yyyy text (the session format) in date arithmetic
  if (t.size() >= 8 && t.size() <= 19 && std::isdigit(static_cast<unsigned char>(t[0])) &&
      t.find_first_of("/-.") != std::string_view::npos && !ParseOracleNumber(t, ctx->nls.decimalSeparator)) {
    try {
      return DateOf(ctx, v);
    } catch (const OraError&) {
      // Text that only looked like a date is reported as no date; the caller then tries it as a
      // number, and any error comes from there.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Dates are days counted from 1899-12-30. The bound test also stops date arithmetic that leaves
// the supported years, and its negated form catches NaN. The upper bound is the first midnight
// after the last day, so the whole of that day is still allowed.
void ResultDate(sqlite3_context* c, double dt) {
  // 0001-01-01 .. 9999-12-31 23:59:59
  if (!(dt >= -693593.0 && dt < 2958466.0))
    throw OraError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  std::string s = DateTimeToDateText(dt);
  sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// ---- decimal rounding ----
// Rounds (half away from zero) or truncates at `places` decimals on the
// value's 15-digit decimal form, so 2.675 rounds to 2.68 as in Oracle.
double RoundDecimal(double v, int places, bool truncate) {
  // Zero has no digits to round, and NaN and infinity do not print as digits.
  if (v == 0 || std::isnan(v) || std::isinf(v)) return v;
  char buf[64];
  // Prints 15 significant digits: 2.675 gives 2.67500000000000e+00. The first character and the 14
  // after the point form the digit string, and exp10 is the power of ten of its first digit.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 14);
  int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
  // The number of leading digits that survive. For 2.675 at 2 places it is 0 + 1 + 2 = 3, which
  // keeps 267; the next digit is 5, so it rounds up to 268, and the scale of -2 gives 2.68.
  long keep = static_cast<long>(exp10) + 1 + places;
  // The cut lies beyond the 15 digits, so there is nothing to drop.
  if (keep >= 15) return v;
  // The cut lies more than one place left of the first digit, so not even rounding up can leave
  // anything: 4 at -2 places is 0. A keep of exactly 0 goes on, because 60 at -2 places rounds to
  // 100.
  if (keep < 0) return 0.0 * (v < 0 ? -1 : 1);
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  bool up = !truncate && digits[static_cast<size_t>(keep)] >= '5';
  if (up) {
    // Carries leftwards through nines. For 9.99 at 1 place, 99 turns into 00 and gets a 1 in
    // front; the extra digit raises the exponent, and 100e-1 gives 10.
    int k = static_cast<int>(kept.size()) - 1;
    while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
    if (k < 0) kept.insert(kept.begin(), '1');
    else kept[static_cast<size_t>(k)]++;
    if (kept.size() > static_cast<size_t>(keep)) ++exp10;  // carried into a new digit
  }
  // No digit was kept and none carried in, so the value rounds to zero.
  if (kept.empty()) return 0.0;
  long scale = static_cast<long>(exp10) + 1 - static_cast<long>(kept.size());
  if (up && kept.size() > static_cast<size_t>(keep)) scale = static_cast<long>(exp10) - static_cast<long>(kept.size()) + 1;
  // The result is built as decimal text and parsed once, which gives the double nearest to that
  // decimal; multiplying by powers of ten would bring binary error back in.
  std::string s = kept + "e" + std::to_string(scale);
  double r = std::strtod(s.c_str(), nullptr);
  return v < 0 ? -r : r;
}

// A computed number kept to the 15 significant digits a double holds
// exactly, so 0.1 + 0.2 gives 0.3 as Oracle's decimal NUMBER does.
double Clean(double r, double magnitude = 0) {
  // The negated test refuses NaN too. magnitude is the size of the largest operand for sums and
  // differences, and 0 for products and quotients, which have no such operand to measure against.
  if (!(std::fabs(r) < kNumberOverflow)) throw OraError("ORA-01426: numeric overflow");
  return DecimalClean(r, magnitude);
}

// ---- number format models (TO_CHAR) ----
std::string FormatNumber(FunctionContext* ctx, double v, std::string_view model) {
  // Peels the modifiers off both ends of the model, splits the rest at the decimal mark, rounds,
  // places the integer digits from right to left, and finally puts the currency sign and the
  // number's sign back. Letters in the model may have either case.
  std::string m = Upper(model);
  if (m.size() > 63) throw OraError("ORA-01481: invalid number format model");
  bool fm = false;
  // The prefixes are removed in a fixed order, FM, then S, then the dollar sign, so they are
  // recognised only in that order.
  if (m.rfind("FM", 0) == 0) {
    fm = true;
    m.erase(0, 2);
  }
  bool signLead = false, signTrail = false, miTrail = false, dollar = false;
  if (!m.empty() && m[0] == 'S') {
    signLead = true;
    m.erase(0, 1);
  }
  if (m.size() >= 2 && m.compare(m.size() - 2, 2, "MI") == 0) {
    miTrail = true;
    m.erase(m.size() - 2);
  } else if (!m.empty() && m.back() == 'S') {
    signTrail = true;
    m.pop_back();
  }
  if (!m.empty() && m[0] == '$') {
    dollar = true;
    m.erase(0, 1);
  }
  std::string intPat, fracPat;
  char decimalChar = 0;
  bool inFrac = false;
  for (char c : m) {
    // D and G stand for the session's separators, while a point and a comma are printed as they
    // are. After the first decimal mark only 9 and 0 are valid, so a second mark or a group
    // separator there falls through to the error.
    if (!inFrac && (c == '.' || c == 'D')) {
      inFrac = true;
      decimalChar = c == 'D' ? ctx->nls.decimalSeparator : '.';
      continue;
    }
    if (c == '9' || c == '0') {
      (inFrac ? fracPat : intPat) += c;
    } else if (!inFrac && (c == ',' || c == 'G')) {
      intPat += c;
    } else {
      throw OraError(std::string("ORA-01481: invalid number format model: ") + std::string(model));
    }
  }
  bool neg = v < 0;
  // Rounding happens on the decimal form first, so 2.675 in a model with two decimals shows 2.68;
  // printf alone would round the slightly smaller binary value to 2.67.
  double a = RoundDecimal(std::fabs(v), static_cast<int>(fracPat.size()), false);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(fracPat.size()), a);
  std::string s = buf;
  std::string intDigits = s.substr(0, s.find('.'));
  std::string fracDigits = fracPat.empty() ? "" : s.substr(s.find('.') + 1);
  // A zero integer part is dropped when the model has decimals, so 0.5 shows as .50 in 9.99. A 0
  // in the integer pattern fills it in again below, giving 0.50 in 0.99.
  if (intDigits == "0") intDigits = fracPat.empty() ? "0" : "";
  // A negative value that rounds to zero is shown without a minus.
  if (a == 0) neg = false;
  size_t slots = static_cast<size_t>(std::count_if(intPat.begin(), intPat.end(), [](char c) { return c == '9' || c == '0'; }));
  // Too many integer digits for the slots give a row of hash marks and no error: one for each
  // model character left after the modifiers, and one for the sign.
  if (intDigits.size() > slots) {
    return std::string(m.size() + 1, '#');
  }
  // From the leftmost 0 of the pattern onwards empty slots are filled with zeros, while 9 slots
  // before it stay blank: 5 shows as 0005 in 0999 and as three blanks and a 5 in 9999.
  size_t firstZero = intPat.find('0');
  std::string ip(intPat.size(), ' ');
  int di = static_cast<int>(intDigits.size()) - 1;
  for (int p = static_cast<int>(intPat.size()) - 1; p >= 0; --p) {
    char pc = intPat[static_cast<size_t>(p)];
    if (pc == '9' || pc == '0') {
      if (di >= 0) ip[static_cast<size_t>(p)] = intDigits[static_cast<size_t>(di--)];
      else if (firstZero != std::string::npos && static_cast<size_t>(p) >= firstZero) ip[static_cast<size_t>(p)] = '0';
    }
  }
  // Runs after the digits are placed, because a group separator shows only with a digit to its
  // left: 12 in 9,999 leaves the comma blank.
  for (size_t p = 0; p < intPat.size(); ++p) {
    char pc = intPat[p];
    if (pc == ',' || pc == 'G') {
      bool digitLeft = false;
      for (size_t q = 0; q < p; ++q)
        if (ip[q] != ' ') digitLeft = true;
      ip[p] = digitLeft ? (pc == 'G' ? ctx->nls.groupSeparator : ',') : ' ';
    }
  }
  // FM: trailing '9' decimals that are zero go
  std::string fp = fracDigits;
  if (fm) {
    while (!fp.empty() && fp.back() == '0' && fracPat[fp.size() - 1] == '9') fp.pop_back();
  }
  std::string body = ip;
  // The mark stays even when FM has removed all decimals, so 1 in FM9.99 gives a 1 followed by the
  // point.
  if (decimalChar) body += decimalChar + fp;
  if (dollar) {
    // Puts the sign directly before the first visible character, after the padding.
    size_t k = body.find_first_not_of(' ');
    if (k == std::string::npos) k = body.size();
    body.insert(k, "$");
  }
  std::string r;
  if (signLead || signTrail) {
    // An S in the model shows a plus for values that are not negative, whereas the other forms
    // mark only negative ones.
    std::string sign = neg ? "-" : "+";
    if (signLead) {
      size_t k = body.find_first_not_of(' ');
      if (k == std::string::npos) k = body.size();
      body.insert(k, sign);
      r = body;
    } else {
      r = body + sign;
    }
  } else if (miTrail) {
    // Without FM a blank holds the place of the minus, so positive and negative results keep the
    // same width.
    r = body + (neg ? "-" : (fm ? "" : " "));
  } else {
    // The added leading blank reserves a place for the sign, so r[k - 1] below always exists: -12
    // in 999 becomes a blank, a minus and 12.
    r = " " + body;
    size_t k = r.find_first_not_of(' ');
    if (k == std::string::npos) k = r.size();
    if (neg) r[k - 1] = '-';
  }
  if (fm) {
    // FM also removes the padding blanks on both sides, which is done last because the steps above
    // rely on them for positions.
    size_t b = r.find_first_not_of(' ');
    size_t e = r.find_last_not_of(' ');
    r = b == std::string::npos ? std::string() : r.substr(b, e - b + 1);
  }
  return r;
}

// ---- function wrappers ----
using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

// Wraps a function body, since a C++ exception must not pass through SQLite's C code. The body is
// a template argument, so that each instance is a plain function with the signature SQLite calls.
// Passing -1 as length makes SQLite measure and copy the message.
template <Body F>
void Safe(sqlite3_context* c, int n, sqlite3_value** v) {
  try {
    F(c, n, v);
  } catch (const OraError& e) {
    sqlite3_result_error(c, e.what(), -1);
  } catch (const Exception& e) {
    sqlite3_result_error(c, e.Message().c_str(), -1);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(c);
  } catch (const std::exception& e) {
    sqlite3_result_error(c, e.what(), -1);
  }
}

// Most functions call this first, because Number and DateOf raise an error on NULL where Oracle's
// functions just give NULL.
bool AnyNull(int n, sqlite3_value** v) {
  for (int i = 0; i < n; ++i)
    if (IsNull(v[i])) return true;
  return false;
}

// A NULL argument adds nothing instead of making the result NULL: 'a' with NULL gives 'a'. Only a
// result with no characters at all becomes NULL.
void FConcat(sqlite3_context* c, int n, sqlite3_value** v) {
  std::string r;
  for (int i = 0; i < n; ++i) r += OraText(Ctx(c), v[i]);
  ResultText(c, r);
}

// Integers pass through without touching a double and so keep all 64 bits. Empty text counts as
// NULL and must be tested before Number, which would be asked to parse it.
void FNum(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER) return sqlite3_result_int64(c, sqlite3_value_int64(v[0]));
  if (sqlite3_value_type(v[0]) == SQLITE_FLOAT) return ResultNumber(c, Clean(sqlite3_value_double(v[0]), 0));
  if (sqlite3_value_type(v[0]) == SQLITE_TEXT && Text(v[0]).empty()) return sqlite3_result_null(c);
  ResultNumber(c, Number(Ctx(c), v[0]));
}

// Empty text is treated as NULL here as well; anything else ends up in the stored date form or in
// an error.
void FDate(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  if (sqlite3_value_type(v[0]) == SQLITE_TEXT && Text(v[0]).empty()) return sqlite3_result_null(c);
  ResultDate(c, DateOf(Ctx(c), v[0]));
}

void FText(sqlite3_context* c, int, sqlite3_value** v) {
  // A BLOB is handed on unchanged, since turning binary data into text would change its type.
  if (sqlite3_value_type(v[0]) == SQLITE_BLOB) return sqlite3_result_value(c, v[0]);
  ResultText(c, OraText(Ctx(c), v[0]));
}

// Tries three readings in turn: dates for plus and minus, exact 64-bit integers, then doubles.
// NULL on either side gives NULL before any operand is parsed, so a bad number next to a NULL
// raises no error.
void Arith(sqlite3_context* c, sqlite3_value* a, sqlite3_value* b, char op) {
  FunctionContext* ctx = Ctx(c);
  if (IsNull(a) || IsNull(b)) return sqlite3_result_null(c);
  if (op == '+' || op == '-') {
    auto da = MaybeDate(ctx, a);
    auto db = MaybeDate(ctx, b);
    if (da && db) {
      if (op == '+') throw OraError("ORA-00975: date + date not allowed");
      // The difference of two dates is in days, rounded to whole seconds because the serials carry
      // binary noise. Twelve hours apart gives 43200 / 86400 = 0.5.
      return ResultNumber(c, std::round((*da - *db) * 86400.0) / 86400.0);
    }
    // The other operand counts as days, so 0.5 moves the date by twelve hours.
    if (da) return ResultDate(c, op == '+' ? *da + Number(ctx, b) : *da - Number(ctx, b));
    if (db) {
      if (op == '-') throw OraError("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
      return ResultDate(c, *db + Number(ctx, a));
    }
  }
  if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER) {
    sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b), r;
    // The builtins report overflow without undefined behaviour. On overflow the result is dropped
    // and the sum, difference or product is computed again as doubles below.
    bool overflow = op == '+' ? __builtin_add_overflow(x, y, &r)
                    : op == '-' ? __builtin_sub_overflow(x, y, &r)
                                : __builtin_mul_overflow(x, y, &r);
    if (!overflow) return sqlite3_result_int64(c, r);
  }
  double x = Number(ctx, a), y = Number(ctx, b);
  double r = op == '+' ? x + y : op == '-' ? x - y : x * y;
  // keep decimal results clean (0.1 + 0.2 = 0.3 as in Oracle's decimal
  // NUMBER); a sum is exact to the digits of its larger operand
  ResultNumber(c, Clean(r, op == '*' ? 0 : std::max(std::fabs(x), std::fabs(y))));
}

// ora_chain(ops, x1, x2, ...): a chain of one precedence evaluated left to
// right, ops[i] the operator taking x(i+1): '=' starts with the value, '+',
// '-', '*', '/' apply it to the value so far (from 0 or 1 when first). Long
// chains are calls of it rather than nested calls.
struct Operand {
  // The kind tells which field is valid: i for Int, d for Real and Date. A default-built operand
  // is NULL, which ChainStep uses as its answer when either side is NULL.
  enum Kind { Null, Int, Real, Date } kind = Null;
  sqlite3_int64 i = 0;
  double d = 0;  // Real, or Date as TDateTime
  // Meant for the operand that is a number; for a Date it would give the serial.
  double Num() const { return kind == Int ? static_cast<double>(i) : d; }
};

Operand OperandOf(FunctionContext* ctx, sqlite3_value* v) {
  Operand o;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return o;
    case SQLITE_INTEGER: o.kind = Operand::Int; o.i = sqlite3_value_int64(v); return o;
    case SQLITE_FLOAT: o.kind = Operand::Real; o.d = sqlite3_value_double(v); return o;
    default:
      // Text is taken as a date when it looks like one, and only otherwise as a number, the same
      // preference Arith has for plus and minus.
      if (auto d = MaybeDate(ctx, v)) {
        o.kind = Operand::Date;
        o.d = *d;
        return o;
      }
      o.kind = Operand::Real;
      o.d = Number(ctx, v);
      return o;
  }
}

// One step of a chain, with the rules of Arith and of FDiv. Keeping the running value as an
// Operand, not as an SQLite value, preserves exact integers and dates between steps.
Operand ChainStep(char op, const Operand& a, const Operand& b) {
  Operand r;
  if (a.kind == Operand::Null || b.kind == Operand::Null) return r;
  if (a.kind == Operand::Date || b.kind == Operand::Date) {
    // Date plus date, a date in a product or quotient, and number minus date have no meaning and
    // fail. The valid mixes left for the code below are date minus date, date plus or minus
    // number, and number plus date.
    if (op == '+' && a.kind == Operand::Date && b.kind == Operand::Date) throw OraError("ORA-00975: date + date not allowed");
    if (op == '*' || op == '/' || (op == '-' && b.kind == Operand::Date && a.kind != Operand::Date))
      throw OraError("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    if (a.kind == Operand::Date && b.kind == Operand::Date) {
      r.kind = Operand::Real;
      r.d = std::round((a.d - b.d) * 86400.0) / 86400.0;
      return r;
    }
    r.kind = Operand::Date;
    r.d = a.kind == Operand::Date ? (op == '+' ? a.d + b.Num() : a.d - b.Num()) : b.d + a.Num();
    return r;
  }
  // Division is left out because integer division would lose the fraction: 7 / 2 must give 3.5. It
  // goes through doubles, and ResultNumber turns a whole quotient back into an integer.
  if (a.kind == Operand::Int && b.kind == Operand::Int && op != '/') {
    bool overflow = op == '+'   ? __builtin_add_overflow(a.i, b.i, &r.i)
                    : op == '-' ? __builtin_sub_overflow(a.i, b.i, &r.i)
                                : __builtin_mul_overflow(a.i, b.i, &r.i);
    if (!overflow) {
      r.kind = Operand::Int;
      return r;
    }
  }
  double x = a.Num(), y = b.Num();
  r.kind = Operand::Real;
  if (op == '/') {
    if (y == 0) throw OraError("ORA-01476: divisor is equal to zero");
    r.d = Clean(x / y, 0);
  } else {
    double v = op == '+' ? x + y : op == '-' ? x - y : x * y;
    // The larger operand tells Clean how many digits of a sum can be trusted; 0 is passed for a
    // product.
    r.d = Clean(v, op == '*' ? 0 : std::max(std::fabs(x), std::fabs(y)));
  }
  return r;
}

void FChain(sqlite3_context* c, int n, sqlite3_value** v) {
  FunctionContext* ctx = Ctx(c);
  std::string_view ops = Text(v[0]);
  // There must be one operator for each operand, and ops itself is an argument as well. For
  // ora_chain('=+-', 5, 2, 1) that is 3 + 1 = 4 arguments; the value runs 5, 7, 6.
  if (ops.size() + 1 != static_cast<size_t>(n)) throw OraError("ORA-00909: invalid number of arguments");
  Operand acc;
  for (int i = 1; i < n; ++i) {
    Operand x = OperandOf(ctx, v[i]);
    char op = ops[static_cast<size_t>(i - 1)];
    if (i == 1) {
      // A first operator other than '=' needs a left side: 0 for plus and minus, 1 for times and
      // divide. A leading '-' therefore negates the first operand, and a leading '/' gives its
      // reciprocal.
      Operand start;
      start.kind = Operand::Int;
      start.i = op == '*' || op == '/' ? 1 : 0;
      acc = op == '=' ? x : ChainStep(op, start, x);
    } else {
      acc = ChainStep(op, acc, x);
    }
    // NULL makes the whole chain NULL, so the rest is not evaluated, and a bad number or a zero
    // divisor further on raises no error.
    if (acc.kind == Operand::Null) return sqlite3_result_null(c);
  }
  switch (acc.kind) {
    case Operand::Null: return sqlite3_result_null(c);
    case Operand::Int: return sqlite3_result_int64(c, acc.i);
    case Operand::Real: return ResultNumber(c, acc.d);
    case Operand::Date: return ResultDate(c, acc.d);
  }
}

void FAdd(sqlite3_context* c, int, sqlite3_value** v) { Arith(c, v[0], v[1], '+'); }
void FSub(sqlite3_context* c, int, sqlite3_value** v) { Arith(c, v[0], v[1], '-'); }
void FMul(sqlite3_context* c, int, sqlite3_value** v) { Arith(c, v[0], v[1], '*'); }

void FDiv(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v)) return sqlite3_result_null(c);
  // The divisor is converted and tested before the dividend, so a zero divisor is the error
  // reported when both are bad.
  double y = Number(Ctx(c), v[1]);
  if (y == 0) throw OraError("ORA-01476: divisor is equal to zero");
  double r = Number(Ctx(c), v[0]) / y;
  ResultNumber(c, Clean(r, 0));
}

void FNeg(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  // The smallest 64-bit integer has no positive counterpart, and negating it would overflow; it
  // takes the path through doubles.
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && sqlite3_value_int64(v[0]) != INT64_MIN)
    return sqlite3_result_int64(c, -sqlite3_value_int64(v[0]));
  ResultNumber(c, -Number(Ctx(c), v[0]));
}

// DECODE comparison: in the type of the first search value; NULL = NULL.
bool DecodeEq(FunctionContext* ctx, sqlite3_value* x, sqlite3_value* s, bool numeric) {
  // Unlike '=' in SQL, NULL equals NULL here and nothing else, so the answer is always a plain yes
  // or no.
  if (IsNull(x) || IsNull(s)) return IsNull(x) && IsNull(s);
  if (numeric) {
    // In numeric mode both sides must read as numbers; text that does not is an ORA-01722 error
    // and not a mismatch.
    auto num = [&](sqlite3_value* v) -> std::optional<double> {
      if (IsNumeric(v)) return sqlite3_value_double(v);
      return ParseOracleNumber(Text(v), ctx->nls.decimalSeparator);
    };
    auto a = num(x), b = num(s);
    if (!a || !b) InvalidNumber();
    return *a == *b;
  }
  return OraText(ctx, x) == OraText(ctx, s);
}

void FDecode(sqlite3_context* c, int n, sqlite3_value** v) {
  if (n < 3) throw OraError("ORA-00938: not enough arguments for function");
  // The first search value fixes the comparison type for all pairs, so later search values are
  // converted to it.
  bool numeric = IsNumeric(v[1]);
  int i = 1;
  // Arguments after the first come in pairs of search value and result, and a last one without a
  // partner is the default. With four arguments the pair at 1 and 2 is tried, i becomes 3, the
  // loop ends, and v[3] is the default.
  for (; i + 1 < n; i += 2) {
    if (DecodeEq(Ctx(c), v[0], v[i], numeric)) {
      // The chosen result is passed on with its own type, except that empty text becomes NULL;
      // ResultText is not involved here, so the test is made by hand.
      if (sqlite3_value_type(v[i + 1]) == SQLITE_TEXT && Text(v[i + 1]).empty()) return sqlite3_result_null(c);
      return sqlite3_result_value(c, v[i + 1]);
    }
  }
  if (i < n) {
    if (sqlite3_value_type(v[i]) == SQLITE_TEXT && Text(v[i]).empty()) return sqlite3_result_null(c);
    return sqlite3_result_value(c, v[i]);
  }
  sqlite3_result_null(c);
}

// ora_deq(x, search, mode): DECODE's comparison; mode 1 numeric, 2 text,
// 0 by the search value's own type.
void FDecodeEq(sqlite3_context* c, int, sqlite3_value** v) {
  long long mode = sqlite3_value_int64(v[2]);
  bool numeric = mode == 1 || (mode == 0 && IsNumeric(v[1]));
  // Gives 1 or 0 and never NULL, even for NULL arguments, so it can serve directly as a condition.
  sqlite3_result_int(c, DecodeEq(Ctx(c), v[0], v[1], numeric) ? 1 : 0);
}

// Text functions that count or change characters go through this, so positions and lengths are in
// characters and not bytes.
std::u32string Chars(FunctionContext* ctx, sqlite3_value* v) { return Decode(OraText(ctx, v)); }

// Cuts the fraction towards zero and limits the value to 1e15 either way. The limit keeps the
// conversion to an integer defined and leaves room for callers to add a text length without
// overflow.
long long IntArg(FunctionContext* ctx, sqlite3_value* v) {
  double d = std::trunc(Number(ctx, v));
  if (d > 1e15) return static_cast<long long>(1e15);
  if (d < -1e15) return static_cast<long long>(-1e15);
  return static_cast<long long>(d);
}

void FSubstr(sqlite3_context* c, int n, sqlite3_value** v) {
  if (n < 2 || n > 3) throw OraError("ORA-00909: invalid number of arguments");
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  std::u32string s = Chars(Ctx(c), v[0]);
  long long len = static_cast<long long>(s.size());
  long long start = IntArg(Ctx(c), v[1]);
  // Position 0 means 1, and a negative position counts from the end: -2 in ABCDE gives 5 - 2 + 1 =
  // 4, the letter D. One that still falls outside the text gives NULL.
  if (start == 0) start = 1;
  if (start < 0) start = len + start + 1;
  if (start < 1 || start > len) return sqlite3_result_null(c);
  long long count = n == 3 ? IntArg(Ctx(c), v[2]) : len;
  if (count < 1) return sqlite3_result_null(c);
  // Limits the count to what is left from start, so asking for more than the text holds simply
  // returns its tail.
  long long avail = len - start + 1;
  ResultText(c, Encode(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(std::min(count, avail)))));
}

void FInstr(sqlite3_context* c, int n, sqlite3_value** v) {
  if (n < 2 || n > 4) throw OraError("ORA-00909: invalid number of arguments");
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  std::u32string s = Chars(Ctx(c), v[0]), sub = Chars(Ctx(c), v[1]);
  long long pos = n >= 3 ? IntArg(Ctx(c), v[2]) : 1;
  long long occ = n >= 4 ? IntArg(Ctx(c), v[3]) : 1;
  // Position 0 finds nothing and gives 0, but an occurrence below 1 is an error whatever the
  // position is.
  if (pos == 0 || occ < 1) {
    if (occ < 1) throw OraError("ORA-01428: argument is out of range");
    return sqlite3_result_int64(c, 0);
  }
  long long len = static_cast<long long>(s.size()), sl = static_cast<long long>(sub.size());
  if (pos > 0) {
    // The start moves by one character after a match too, so overlapping matches count: the second
    // 'aa' in 'aaa' is at position 2. occ is lowered only on a match and reaches 0 at the wanted
    // one.
    for (long long i = pos - 1; i + sl <= len; ++i) {
      if (s.compare(static_cast<size_t>(i), static_cast<size_t>(sl), sub) == 0 && --occ == 0)
        return sqlite3_result_int64(c, i + 1);
    }
  } else {
    for (long long i = len + pos + 1 - sl; i >= 0; --i) {
      if (i + sl <= len && s.compare(static_cast<size_t>(i), static_cast<size_t>(sl), sub) == 0 && --occ == 0)
        return sqlite3_result_int64(c, i + 1);
    }
  }
  sqlite3_result_int64(c, 0);
}

void FLength(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  // A BLOB is measured in bytes, text in characters. Empty text gives NULL and not 0, as it stands
  // for NULL.
  if (sqlite3_value_type(v[0]) == SQLITE_BLOB) return sqlite3_result_int64(c, sqlite3_value_bytes(v[0]));
  std::u32string s = Chars(Ctx(c), v[0]);
  if (s.empty()) return sqlite3_result_null(c);
  sqlite3_result_int64(c, static_cast<sqlite3_int64>(s.size()));
}

void FLengthB(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  // For a BLOB only the length of the filler string matters; its content is never read.
  std::string s = sqlite3_value_type(v[0]) == SQLITE_BLOB ? std::string(sqlite3_value_bytes(v[0]), 'x') : OraText(Ctx(c), v[0]);
  if (s.empty()) return sqlite3_result_null(c);
  sqlite3_result_int64(c, static_cast<sqlite3_int64>(s.size()));
}

// Differs from FLength in that empty text has length 0 here and not NULL.
void FLobLength(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  if (sqlite3_value_type(v[0]) == SQLITE_BLOB) return sqlite3_result_int64(c, sqlite3_value_bytes(v[0]));
  sqlite3_result_int64(c, static_cast<sqlite3_int64>(Chars(Ctx(c), v[0]).size()));
}

void Pad(sqlite3_context* c, int n, sqlite3_value** v, bool left) {
  if (n < 2 || n > 3) throw OraError("ORA-00909: invalid number of arguments");
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  std::u32string s = Chars(Ctx(c), v[0]);
  long long width = IntArg(Ctx(c), v[1]);
  std::u32string pad = n == 3 ? Chars(Ctx(c), v[2]) : std::u32string(1, U' ');
  // A width below 1 or an empty pad text cannot give a padded result, so the answer is NULL. The
  // empty pad must be excluded before the remainder below, which would divide by zero.
  if (width < 1 || pad.empty()) return sqlite3_result_null(c);
  // Bounds the memory that a single call can ask for.
  if (width > 32767) throw OraError("ORA-01489: result of string concatenation is too long");
  size_t w = static_cast<size_t>(width);
  // Text longer than the width is cut, and its first characters are kept for left padding as well.
  if (s.size() >= w) return ResultText(c, Encode(s.substr(0, w)));
  // The pad text repeats from its first character and is cut where the width is reached: '7'
  // padded on the left to 6 with 'ab' gives 'ababa7'.
  std::u32string fill;
  while (fill.size() < w - s.size()) fill += pad[fill.size() % pad.size()];
  ResultText(c, Encode(left ? fill + s : s + fill));
}
void FLpad(sqlite3_context* c, int n, sqlite3_value** v) { Pad(c, n, v, true); }
void FRpad(sqlite3_context* c, int n, sqlite3_value** v) { Pad(c, n, v, false); }

void Trim(sqlite3_context* c, int n, sqlite3_value** v, bool left, bool right) {
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  std::u32string s = Chars(Ctx(c), v[0]);
  // The second argument is a set of characters, not a string to match: trimming 'xy' from the left
  // of 'xyxA' leaves 'A'. Without it blanks are trimmed.
  std::u32string set = n >= 2 ? Chars(Ctx(c), v[1]) : std::u32string(1, U' ');
  // b and e enclose what remains. Both loops stop when they meet, so text made only of trimmed
  // characters gives an empty result, hence NULL.
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && set.find(s[b]) != std::u32string::npos) ++b;
  if (right)
    while (e > b && set.find(s[e - 1]) != std::u32string::npos) --e;
  ResultText(c, Encode(s.substr(b, e - b)));
}
void FTrim(sqlite3_context* c, int n, sqlite3_value** v) { Trim(c, n, v, true, true); }
void FLtrim(sqlite3_context* c, int n, sqlite3_value** v) { Trim(c, n, v, true, false); }
void FRtrim(sqlite3_context* c, int n, sqlite3_value** v) { Trim(c, n, v, false, true); }

// Works on bytes without decoding, which is sound for valid UTF-8 because one character's bytes
// never match inside another's. A missing or NULL replacement deletes the matches.
void FReplace(sqlite3_context* c, int n, sqlite3_value** v) {
  if (n < 2 || n > 3) throw OraError("ORA-00909: invalid number of arguments");
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::string s = OraText(Ctx(c), v[0]);
  std::string from = OraText(Ctx(c), v[1]);
  std::string to = n == 3 ? OraText(Ctx(c), v[2]) : std::string();
  // An empty or NULL search text leaves the value unchanged; without this test find would match at
  // the same place for ever.
  if (from.empty()) return ResultText(c, s);
  std::string r;
  size_t pos = 0;
  for (;;) {
    size_t f = s.find(from, pos);
    if (f == std::string::npos) break;
    r.append(s, pos, f - pos);
    r += to;
    // The search goes on after the match in the source text, so inserted text is never searched
    // again and the loop ends even when the replacement contains the search text.
    pos = f + from.size();
  }
  r.append(s, pos, std::string::npos);
  ResultText(c, r);
}

void FTranslate(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  std::u32string s = Chars(Ctx(c), v[0]), from = Chars(Ctx(c), v[1]), to = Chars(Ctx(c), v[2]);
  std::u32string r;
  for (char32_t ch : s) {
    // The first occurrence in the from list decides. A character whose position lies beyond the to
    // list is removed: with from 'abc' and to 'x', 'a' becomes 'x' while 'b' and 'c' disappear.
    size_t k = from.find(ch);
    if (k == std::u32string::npos) r += ch;
    else if (k < to.size()) r += to[k];
  }
  ResultText(c, Encode(r));
}

void FChr(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  long long code = IntArg(Ctx(c), v[0]);
  // The number is taken as a Unicode code point, so 233 gives one character of two bytes.
  if (code < 0 || code > 0x10FFFF) throw OraError("ORA-01428: argument is out of range");
  if (code == 0) return sqlite3_result_text(c, "\0", 1, SQLITE_TRANSIENT);
  ResultText(c, Encode(std::u32string(1, static_cast<char32_t>(code))));
}

void FAscii(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::u32string s = Chars(Ctx(c), v[0]);
  if (s.empty()) return sqlite3_result_null(c);
  // Gives the code point of the first character, which can be far above 127; it matches FChr for
  // the way back.
  sqlite3_result_int64(c, s[0]);
}

void FUpper(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::u32string s = Chars(Ctx(c), v[0]);
  // Changing characters in place is enough because UpperCp never needs a second character.
  for (auto& ch : s) ch = UpperCp(ch);
  ResultText(c, Encode(s));
}
void FLower(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::u32string s = Chars(Ctx(c), v[0]);
  for (auto& ch : s) ch = LowerCp(ch);
  ResultText(c, Encode(s));
}
void FInitcap(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::u32string s = Chars(Ctx(c), v[0]);
  // True at the start of the text and after each character that is not a letter or digit, so
  // 'SILVA-costa' becomes 'Silva-Costa'. A digit also counts as a word's first character: '2ND'
  // becomes '2nd'.
  bool start = true;
  for (auto& ch : s) {
    if (IsAlnumCp(ch)) {
      ch = start ? UpperCp(ch) : LowerCp(ch);
      start = false;
    } else {
      start = true;
    }
  }
  ResultText(c, Encode(s));
}

// The first argument's type decides how all are compared. With a number first, text arguments must
// read as numbers; otherwise numbers are compared as their text. A single NULL makes the result
// NULL.
void Extreme(sqlite3_context* c, int n, sqlite3_value** v, bool greatest) {
  if (n < 1) throw OraError("ORA-00938: not enough arguments for function");
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  FunctionContext* ctx = Ctx(c);
  if (IsNumeric(v[0])) {
    int best = 0;
    double bv = Number(ctx, v[0]);
    for (int i = 1; i < n; ++i) {
      double x = Number(ctx, v[i]);
      // The strict comparison keeps the earliest of equal values.
      if (greatest ? x > bv : x < bv) {
        bv = x;
        best = i;
      }
    }
    // The winning argument itself is returned, so a large integer does not lose digits through the
    // double used to compare. A winner given as text is returned as a number.
    if (IsNumeric(v[best])) return sqlite3_result_value(c, v[best]);
    return ResultNumber(c, bv);
  }
  // Text is compared byte by byte. Dates in their stored form run from year to second, so this
  // also puts them in time order.
  std::string bv = OraText(ctx, v[0]);
  for (int i = 1; i < n; ++i) {
    std::string x = OraText(ctx, v[i]);
    if (greatest ? x > bv : x < bv) bv = x;
  }
  ResultText(c, bv);
}
void FGreatest(sqlite3_context* c, int n, sqlite3_value** v) { Extreme(c, n, v, true); }
void FLeast(sqlite3_context* c, int n, sqlite3_value** v) { Extreme(c, n, v, false); }

void FMod(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v)) return sqlite3_result_null(c);
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && sqlite3_value_type(v[1]) == SQLITE_INTEGER) {
    sqlite3_int64 a = sqlite3_value_int64(v[0]), b = sqlite3_value_int64(v[1]);
    // Oracle defines the remainder by zero as the dividend, so this is no error; it also keeps the
    // division below from trapping.
    if (b == 0) return sqlite3_result_int64(c, a);
    // Any number divides evenly by -1. The case is separate because the smallest 64-bit integer %
    // -1 overflows.
    if (b == -1) return sqlite3_result_int64(c, 0);
    // The sign follows the dividend, so -7 and 3 give -1. The branch for fractions does the same
    // by truncating the quotient.
    return sqlite3_result_int64(c, a % b);
  }
  double a = Number(Ctx(c), v[0]), b = Number(Ctx(c), v[1]);
  if (b == 0) return ResultNumber(c, a);
  // For 7.5 and 2 the quotient 3.75 is cut to 3, which leaves 7.5 - 6 = 1.5. Rounding to 12
  // decimals then removes the binary noise of the subtraction.
  double r = a - b * std::trunc(a / b);
  ResultNumber(c, RoundDecimal(r, 12, false));
}

// Shared frame for functions of one number. The lambdas passed in capture nothing, so they convert
// to the plain function pointer expected here.
void Math1(sqlite3_context* c, sqlite3_value** v, double (*f)(double)) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  ResultNumber(c, f(Number(Ctx(c), v[0])));
}
void FAbs(sqlite3_context* c, int, sqlite3_value** v) { Math1(c, v, [](double x) { return std::fabs(x); }); }
void FSign(sqlite3_context* c, int, sqlite3_value** v) {
  Math1(c, v, [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; });
}
void FFloor(sqlite3_context* c, int, sqlite3_value** v) { Math1(c, v, [](double x) { return std::floor(x); }); }
void FCeil(sqlite3_context* c, int, sqlite3_value** v) { Math1(c, v, [](double x) { return std::ceil(x); }); }
void FSqrt(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  double x = Number(Ctx(c), v[0]);
  // Tested first because sqrt would give NaN, which ResultNumber would report as an overflow.
  if (x < 0) throw OraError("ORA-01428: argument '" + NumberToOracleText(x) + "' is out of range");
  ResultNumber(c, std::sqrt(x));
}
void FPower(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v)) return sqlite3_result_null(c);
  double a = Number(Ctx(c), v[0]), b = Number(Ctx(c), v[1]);
  // A negative base with a fractional exponent has no real result. Other bad cases, such as zero
  // to a negative power, give infinity and are caught in ResultNumber.
  if (a < 0 && b != std::trunc(b)) throw OraError("ORA-01428: argument is out of range");
  ResultNumber(c, std::pow(a, b));
}

// Date truncation/rounding by format (DD by default).
double TruncDate(double dt, std::string fmt, bool round) {
  // Each format goes back to the start of its unit, and with round moves on to the next unit from
  // its midpoint. Formats are compared in upper case, and an unknown one is an error.
  fmt = Upper(fmt);
  DateParts p = Split(dt);
  if (fmt == "DD" || fmt == "DDD" || fmt == "J") {
    // The small amount added, under a ten-thousandth of a second, keeps a serial that lies a hair
    // below midnight from falling back to the day before.
    double day = std::floor(dt + 1e-9);
    return round ? (dt - day >= 0.5 ? day + 1 : day) : day;
  }
  if (fmt == "MM" || fmt == "MON" || fmt == "MONTH" || fmt == "RM") {
    double first = EncodeDateTime(p.y, p.mo, 1);
    // The 16th is the first day that rounds up, whatever the length of the month. December needs
    // its own case, as month 13 does not exist.
    if (round && p.d >= 16) return p.mo == 12 ? EncodeDateTime(p.y + 1, 1, 1) : EncodeDateTime(p.y, p.mo + 1, 1);
    return first;
  }
  if (fmt == "YYYY" || fmt == "YEAR" || fmt == "YY" || fmt == "Y" || fmt == "SYYYY" || fmt == "RRRR" || fmt == "RR") {
    if (round && p.mo >= 7) return EncodeDateTime(p.y + 1, 1, 1);
    return EncodeDateTime(p.y, 1, 1);
  }
  if (fmt == "Q") {
    // First month of the quarter: for August, 7 / 3 is 2 in whole numbers, and 2 * 3 + 1 gives 7,
    // July.
    int qm = (p.mo - 1) / 3 * 3 + 1;
    double first = EncodeDateTime(p.y, qm, 1);
    // The middle of a quarter is the 16th of its second month, so August 16 rounds to October 1
    // and August 15 to July 1.
    if (round && (p.mo - qm > 1 || (p.mo - qm == 1 && p.d >= 16)))
      return qm + 3 > 12 ? EncodeDateTime(p.y + 1, 1, 1) : EncodeDateTime(p.y, qm + 3, 1);
    return first;
  }
  if (fmt == "HH" || fmt == "HH24" || fmt == "HH12") {
    double h = EncodeDateTime(p.y, p.mo, p.d, p.h);
    // An hour is 1/24 of a day, and adding it to the serial carries over midnight and month ends
    // by itself.
    return round && p.mi >= 30 ? h + 1.0 / 24 : h;
  }
  if (fmt == "MI") {
    double m = EncodeDateTime(p.y, p.mo, p.d, p.h, p.mi);
    return round && p.s >= 30 ? m + 1.0 / 1440 : m;
  }
  throw OraError("ORA-01899: bad precision specifier: " + fmt);
}

// Serves both functions in three variants. With kind 1 or 2 the type is settled by the name that
// was called; with 0 the value decides, and text that reads as a date is handled as one.
void TruncRound(sqlite3_context* c, int n, sqlite3_value** v, bool round, int kind /*0 dyn, 1 num, 2 date*/) {
  if (n < 1 || n > 2) throw OraError("ORA-00909: invalid number of arguments");
  if (IsNull(v[0])) return sqlite3_result_null(c);
  FunctionContext* ctx = Ctx(c);
  std::optional<double> date;
  if (kind == 2) date = DateOf(ctx, v[0]);
  else if (kind == 0) date = MaybeDate(ctx, v[0]);
  if (date) {
    std::string fmt = n == 2 && !IsNull(v[1]) ? OraText(ctx, v[1]) : "DD";
    return ResultDate(c, TruncDate(*date, fmt, round));
  }
  if (n == 2 && IsNull(v[1])) return sqlite3_result_null(c);
  long long places = n == 2 ? IntArg(ctx, v[1]) : 0;
  // A whole number has no decimals to cut, and returning it directly avoids the 15-digit limit of
  // RoundDecimal. Negative places still go on, as 1250 at -2 gives 1300.
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && places >= 0) return sqlite3_result_int64(c, sqlite3_value_int64(v[0]));
  // The limit of 400 lies beyond the exponents of a double in both directions, so it changes no
  // result and lets places fit an int.
  ResultNumber(c, RoundDecimal(Number(ctx, v[0]), static_cast<int>(std::max(-400LL, std::min(400LL, places))), !round));
}
void FRound(sqlite3_context* c, int n, sqlite3_value** v) { TruncRound(c, n, v, true, 0); }
void FRoundNum(sqlite3_context* c, int n, sqlite3_value** v) { TruncRound(c, n, v, true, 1); }
void FRoundDate(sqlite3_context* c, int n, sqlite3_value** v) { TruncRound(c, n, v, true, 2); }
void FTrunc(sqlite3_context* c, int n, sqlite3_value** v) { TruncRound(c, n, v, false, 0); }
void FTruncNum(sqlite3_context* c, int n, sqlite3_value** v) { TruncRound(c, n, v, false, 1); }
void FTruncDate(sqlite3_context* c, int n, sqlite3_value** v) { TruncRound(c, n, v, false, 2); }

void ToChar(sqlite3_context* c, int n, sqlite3_value** v, int kind) {
  if (n < 1 || n > 2) throw OraError("ORA-00909: invalid number of arguments");
  if (IsNull(v[0])) return sqlite3_result_null(c);
  FunctionContext* ctx = Ctx(c);
  bool hasFmt = n == 2 && !IsNull(v[1]);
  if (n == 2 && IsNull(v[1])) return sqlite3_result_null(c);
  std::string fmt = hasFmt ? OraText(ctx, v[1]) : std::string();
  std::optional<double> date;
  // With kind 2 text in the session's format is accepted as a date too. With kind 0 only the
  // stored form is, so that ordinary text is not reformatted by chance.
  if (kind == 2) date = DateOf(ctx, v[0]);
  else if (kind == 0 && sqlite3_value_type(v[0]) == SQLITE_TEXT) date = DateTextToDateTime(Text(v[0]));
  if (date) return ResultText(c, FormatDate(*date, hasFmt ? fmt : ctx->nls.dateFormat));
  // Text that is not a date but comes with a format is read as a number, and fails if it is not
  // one. Without a format the value is just turned into text.
  if (kind == 1 || IsNumeric(v[0]) || hasFmt) {
    if (!hasFmt) return ResultText(c, OraText(ctx, v[0]));
    return ResultText(c, FormatNumber(ctx, Number(ctx, v[0]), fmt));
  }
  ResultText(c, OraText(ctx, v[0]));
}
void FToChar(sqlite3_context* c, int n, sqlite3_value** v) { ToChar(c, n, v, 0); }
void FToCharNum(sqlite3_context* c, int n, sqlite3_value** v) { ToChar(c, n, v, 1); }
void FToCharDate(sqlite3_context* c, int n, sqlite3_value** v) { ToChar(c, n, v, 2); }

void FToDate(sqlite3_context* c, int n, sqlite3_value** v) {
  if (n < 1 || n > 2) throw OraError("ORA-00909: invalid number of arguments");
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  FunctionContext* ctx = Ctx(c);
  std::string t = OraText(ctx, v[0]);
  if (t.empty()) return sqlite3_result_null(c);
  // Without a model the session's date format applies, through DateOf. With one, the model is used
  // only for text that is not already in the stored form.
  if (n == 1) return ResultDate(c, DateOf(ctx, v[0]));
  if (auto d = DateTextToDateTime(t)) return ResultDate(c, *d);  // already a DATE value
  ResultDate(c, ParseDate(ctx, t, OraText(ctx, v[1])));
}

void FToNumber(sqlite3_context* c, int n, sqlite3_value** v) {
  if (n < 1 || n > 2) throw OraError("ORA-00909: invalid number of arguments");
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  FunctionContext* ctx = Ctx(c);
  // A value that is already a number is returned as it is, and the model is not looked at.
  if (IsNumeric(v[0])) return sqlite3_result_value(c, v[0]);
  std::string t = OraText(ctx, v[0]);
  if (n == 2) {
    std::string fmt = Upper(OraText(ctx, v[1]));
    // D and G in the model mean the session's separators, a point and a comma mean themselves.
    // With no group mark grp is a NUL, which ordinary text does not contain.
    char dec = fmt.find('D') != std::string::npos ? ctx->nls.decimalSeparator : '.';
    char grp = fmt.find('G') != std::string::npos ? ctx->nls.groupSeparator : fmt.find(',') != std::string::npos ? ',' : '\0';
    std::string clean;
    for (char ch : t) {
      // Group separators and dollar signs are dropped and the decimal mark becomes a point, so
      // with a comma as decimal and a point as group separator, '1.234,56' under 9G999D99 is
      // parsed as 1234.56.
      if (ch == grp) continue;
      if (ch == '$') continue;
      if (ch != dec && (ch == '.' || ch == ',')) InvalidNumber();  // not the model's separator
      clean += ch == dec ? '.' : ch;
    }
    auto d = ParseOracleNumber(clean, '.');
    if (!d) InvalidNumber();
    return ResultNumber(c, *d);
  }
  auto d = ParseOracleNumber(t, ctx->nls.decimalSeparator);
  if (!d) InvalidNumber();
  ResultNumber(c, *d);
}

// Moves the month and keeps the time of day. A date on the last day of its month lands on the last
// day of the new one, so February 28 plus one month gives March 31 in a common year.
double AddMonths(double dt, long long months) {
  DateParts p = Split(dt);
  double time = dt - std::floor(dt + 1e-9);
  bool lastDay = p.d == DaysInMonth(p.y, p.mo);
  // Counts months from year 0, so that year changes need no special case: January 2026 plus 1 is
  // 24313, which divides into year 2026 and remainder 1, February.
  long long total = static_cast<long long>(p.y) * 12 + (p.mo - 1) + months;
  int y = static_cast<int>(total / 12), m = static_cast<int>(total % 12) + 1;
  if (y < 1 || y > 9999) throw OraError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  // Other days are kept, but limited to the new month: January 30 plus one month gives February 28
  // or 29.
  int d = lastDay ? DaysInMonth(y, m) : std::min(p.d, DaysInMonth(y, m));
  // The allowance for noise in the time above can leave a tiny negative value; it counts as
  // midnight.
  return EncodeDateTime(y, m, d) + (time < 0 ? 0 : time);
}

void FAddMonths(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v)) return sqlite3_result_null(c);
  ResultDate(c, AddMonths(DateOf(Ctx(c), v[0]), IntArg(Ctx(c), v[1])));
}

void FLastDay(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  double dt = DateOf(Ctx(c), v[0]);
  DateParts p = Split(dt);
  // Only the day changes; the time of day is kept.
  ResultDate(c, EncodeDateTime(p.y, p.mo, DaysInMonth(p.y, p.mo), p.h, p.mi, p.s));
}

void FMonthsBetween(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v)) return sqlite3_result_null(c);
  double a = DateOf(Ctx(c), v[0]), b = DateOf(Ctx(c), v[1]);
  DateParts pa = Split(a), pb = Split(b);
  double months = (pa.y - pb.y) * 12.0 + (pa.mo - pb.mo);
  bool bothLast = pa.d == DaysInMonth(pa.y, pa.mo) && pb.d == DaysInMonth(pb.y, pb.mo);
  // The same day of the month, or the last day in both, gives a whole number, and the time of day
  // is then ignored.
  if (pa.d == pb.d || bothLast) return ResultNumber(c, months);
  // Otherwise the rest is a fraction of a 31-day month, with the time included. From 2026-02-01 to
  // 2026-03-16 that is 1 + 15 / 31 = 1.483870967742.
  double fa = pa.d + (pa.h * 3600 + pa.mi * 60 + pa.s) / 86400.0;
  double fb = pb.d + (pb.h * 3600 + pb.mi * 60 + pb.s) / 86400.0;
  ResultNumber(c, RoundDecimal(months + (fa - fb) / 31.0, 12, false));
}

void FSysdate(sqlite3_context* c, int, sqlite3_value**) { ResultDate(c, Ctx(c)->Sysdate()); }
void FUser(sqlite3_context* c, int, sqlite3_value**) { ResultText(c, Ctx(c)->user); }
void FUid(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int64(c, Ctx(c)->uid); }

void FSysContext(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v)) return sqlite3_result_null(c);
  FunctionContext* ctx = Ctx(c);
  std::string ns = Upper(OraText(ctx, v[0])), key = Upper(OraText(ctx, v[1]));
  // When the hook is set its answer is final, and an empty one gives NULL. The built-in keys below
  // serve only a context without the hook. Both names arrive in upper case.
  if (ctx->sysContext) {
    auto r = ctx->sysContext(ns, key);
    if (!r) return sqlite3_result_null(c);
    return ResultText(c, *r);
  }
  if (ns == "USERENV" && (key == "SESSION_USER" || key == "CURRENT_USER" || key == "CURRENT_SCHEMA"))
    return ResultText(c, ctx->user);
  sqlite3_result_null(c);
}

void FNextval(sqlite3_context* c, int, sqlite3_value** v) {
  FunctionContext* ctx = Ctx(c);
  // Without the hook there are no sequences at all, so the same error as for an unknown one is
  // raised. An Exception thrown by the hook is turned into an SQLite error by Safe.
  if (!ctx->nextVal) throw OraError("ORA-02289: sequence does not exist");
  sqlite3_result_int64(c, ctx->nextVal(std::string(Text(v[0]))));
}
void FCurrval(sqlite3_context* c, int, sqlite3_value** v) {
  FunctionContext* ctx = Ctx(c);
  if (!ctx->currVal) throw OraError("ORA-02289: sequence does not exist");
  sqlite3_result_int64(c, ctx->currVal(std::string(Text(v[0]))));
}

// The result is a NULL that carries a subtype, so a function that receives it directly as an
// argument can tell it from an ordinary NULL.
void FDefault(sqlite3_context* c, int, sqlite3_value**) {
  sqlite3_result_null(c);
  sqlite3_result_subtype(c, kDefaultArgSubtype);
}

// Case-sensitive LIKE over characters: like(pattern, text[, escape]). Str is
// a string of characters: code points, or bytes when both sides are ASCII.
// Matched without recursion, backtracking only to the last '%': time grows
// with pattern x text at worst, so long descriptions and patterns are fine.
template <class Str>
bool LikeMatch(const Str& p, const Str& s, char32_t esc, bool hasEsc) {
  using Ch = typename Str::value_type;
  // The pattern is first split into elements: kChar is a character that must match itself, kOne is
  // '_', and kRun is '%'. An escaped wildcard becomes a kChar, so the matching loop needs no
  // knowledge of escapes.
  enum : char { kChar, kOne, kRun };
  struct Elem {
    Ch ch;
    char kind;
  };
  // One buffer for each thread and string type. It is cleared on each call, so only its memory is
  // carried over and not its content.
  static thread_local std::vector<Elem> pat;  // reused from row to row
  pat.clear();
  for (size_t i = 0; i < p.size(); ++i) {
    Ch pc = p[i];
    // Tested before the wildcards, so that the character after the escape is always literal: with
    // '!' as escape, 'a!%' matches only 'a%'. An escape at the end of the pattern has nothing to
    // protect and is an error.
    if (hasEsc && static_cast<char32_t>(pc) == esc) {
      if (i + 1 >= p.size()) throw OraError("ORA-01424: missing or illegal character following the escape character");
      pat.push_back({p[++i], kChar});
    } else if (pc == Ch('%')) {
      // Neighbouring '%' signs are merged, since several match exactly what one does.
      if (pat.empty() || pat.back().kind != kRun) pat.push_back({pc, kRun});
    } else {
      pat.push_back({pc, pc == Ch('_') ? kOne : kChar});
    }
  }
  const size_t none = static_cast<size_t>(-1);
  // runAt is the element of the last '%' met, and runFrom the text position up to which that '%'
  // has swallowed characters. A '%' at first swallows nothing.
  size_t pi = 0, si = 0, runAt = none, runFrom = 0;
  while (si < s.size()) {
    // Must be tested before the comparison of characters, or a '%' that occurs in the text would
    // be taken for a literal match.
    if (pi < pat.size() && pat[pi].kind == kRun) {
      runAt = pi++;
      runFrom = si;
    } else if (pi < pat.size() && (pat[pi].kind == kOne || pat[pi].ch == s[si])) {
      ++pi;
      ++si;
    } else if (runAt != none) {
      // On a mismatch the last '%' swallows one more character and matching restarts behind it.
      // For '%ab' on 'aab', the first try fails at the second 'a', runFrom becomes 1, and 'ab'
      // then matches.
      pi = runAt + 1;
      si = ++runFrom;
    } else {
      return false;
    }
  }
  while (pi < pat.size() && pat[pi].kind == kRun) ++pi;
  // The text is used up. Trailing '%' signs match nothing and were skipped above; any other
  // element left means the text is too short.
  return pi == pat.size();
}

bool IsAscii(std::string_view s) {
  for (unsigned char ch : s)
    if (ch >= 0x80) return false;
  return true;
}

// SQLite evaluates X LIKE Y as like(Y, X), so the pattern is the first argument and the text the
// second. Registered under that name, this takes the place of the built-in operator.
void FLike(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  FunctionContext* ctx = Ctx(c);
  const std::string p8 = OraText(ctx, v[0]), s8 = OraText(ctx, v[1]);
  char32_t esc = 0;
  bool hasEsc = false;
  std::string e8;
  if (n == 3) {
    e8 = OraText(ctx, v[2]);
    std::u32string e = Decode(e8);
    // Counted in characters, so an accented letter of two bytes is a valid escape while an empty
    // text is not.
    if (e.size() != 1) throw OraError("ORA-01425: escape character must be character string of length 1");
    esc = e[0];
    hasEsc = true;
  }
  // Most patterns and texts are plain ASCII: match their bytes, without decoding each row.
  const bool ascii = IsAscii(p8) && IsAscii(s8) && IsAscii(e8);
  // Without an escape e8 is empty and counts as ASCII. For pure ASCII a byte is a character, so
  // both instances give the same answer and the first merely saves the decoding.
  const bool match = ascii ? LikeMatch(std::string_view(p8), std::string_view(s8), esc, hasEsc)
                           : LikeMatch(Decode(p8), Decode(s8), esc, hasEsc);
  sqlite3_result_int(c, match ? 1 : 0);
}

// ---- values written to typed columns ----

// ora_store_num(x, precision, scale): x as NUMBER(precision, scale) stores it,
// rounded to the scale; more integer digits than the column has: ORA-01438.
// precision 0: none declared.
void FStoreNum(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  if (sqlite3_value_type(v[0]) == SQLITE_TEXT && Text(v[0]).empty()) return sqlite3_result_null(c);
  int precision = sqlite3_value_int(v[1]), scale = sqlite3_value_int(v[2]);
  // A whole number needs no rounding when the scale is not negative, so it can be checked and
  // stored without passing through a double.
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && scale >= 0) {
    sqlite3_int64 i = sqlite3_value_int64(v[0]);
    // With fewer than 19 integer digits the limit fits in 64 bits. For NUMBER(5,2) it is 10^3: 999
    // is stored and 1000 refused. With 19 or more digits each 64-bit integer fits the column.
    if (precision > 0 && precision - scale < 19) {
      sqlite3_int64 limit = 1;
      for (int k = 0; k < precision - scale; ++k) limit *= 10;
      if (i >= limit || i <= -limit)
        throw OraError("ORA-01438: value larger than specified precision allowed for this column");
    }
    return sqlite3_result_int64(c, i);
  }
  double d = Number(Ctx(c), v[0]);
  // Rounding comes before the check because it can add a digit: 999.999 for NUMBER(5,2) becomes
  // 1000.00 and no longer fits.
  double r = RoundToScale(d, scale);
  if (precision > 0 && !FitsPrecision(r, precision, scale))
    throw OraError("ORA-01438: value larger than specified precision allowed for this column");
  ResultNumber(c, r);
}

// Counts the bytes that are not UTF-8 continuation bytes, of the form 10xxxxxx, which gives the
// number of characters without decoding.
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return n;
}

// ora_store_text(x, size, column, pad): x as VARCHAR2(size) (pad 0) or
// CHAR(size) (pad 1, blank-padded) stores it; longer: ORA-12899 naming the
// column ('"SCHEMA"."TABLE"."COLUMN"').
void FStoreText(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  if (sqlite3_value_type(v[0]) == SQLITE_BLOB) return sqlite3_result_value(c, v[0]);
  // A negative size is treated as 0, so that the conversion to an unsigned type does not turn it
  // into a huge limit.
  size_t size = static_cast<size_t>(std::max(0, sqlite3_value_int(v[1])));
  bool pad = sqlite3_value_int(v[3]) != 0;
  // Text is checked in place, and the original value is returned when nothing has to be added,
  // which saves a copy for each stored row.
  if (sqlite3_value_type(v[0]) == SQLITE_TEXT) {
    std::string_view t = Text(v[0]);
    if (t.empty()) return sqlite3_result_null(c);
    size_t n = CharCount(t);
    if (n > size)
      throw OraError("ORA-12899: value too large for column " + std::string(Text(v[2])) + " (actual: " +
                     std::to_string(n) + ", maximum: " + std::to_string(size) + ")");
    if (!pad || n == size) return sqlite3_result_value(c, v[0]);
    std::string r(t);
    // size and n count characters and a blank is one byte, so the result has exactly size
    // characters.
    r.append(size - n, ' ');
    return ResultText(c, r);
  }
  // Numbers are stored as their Oracle text, and the length limit applies to that text.
  std::string t = OraText(Ctx(c), v[0]);
  size_t n = CharCount(t);
  if (n > size)
    throw OraError("ORA-12899: value too large for column " + std::string(Text(v[2])) + " (actual: " +
                   std::to_string(n) + ", maximum: " + std::to_string(size) + ")");
  if (pad) t.append(size - n, ' ');
  ResultText(c, t);
}

// ora_charpad(x, size): a text compared with a CHAR(size) column, blank-padded
// as Oracle compares CHAR values (trailing blanks past the size dropped).
void FCharPad(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::string t = OraText(Ctx(c), v[0]);
  size_t size = static_cast<size_t>(std::max(0, sqlite3_value_int(v[1])));
  size_t n = CharCount(t);
  // Only blanks are removed. Longer text that ends in something else keeps its length, so it
  // cannot equal a value of the column; 'A' for size 3 gets two blanks.
  while (n > size && !t.empty() && t.back() == ' ') {
    t.pop_back();
    --n;
  }
  if (n < size) t.append(size - n, ' ');
  ResultText(c, t);
}

// ---- aggregates ----

// SUM and AVG of numbers. With the values' declared scale (second argument)
// each value is a whole number of 10^-scale units and the sum is exact; else
// a compensated sum of the doubles, cleaned to 15 digits at the end.
struct SumState {
  bool any = false;
  bool scaled = false;
  bool integers = true;
  int scale = 0;
  sqlite3_int64 unit = 1;    // 10^scale
  sqlite3_int64 units = 0;   // scaled sum
  sqlite3_int64 isum = 0;
  double sum = 0, comp = 0;  // Neumaier
  // Values now included, without NULLs. SumInverse lowers it, so an empty window frame is seen as
  // 0 here even though any stays true.
  sqlite3_int64 count = 0;
};

void AddDouble(SumState& s, double x) {
  // Keeps in comp the part of the smaller operand that the addition loses. With 1e16 in sum and x
  // = 1, the sum stays 1e16 and the lost 1 goes to comp; SumValue adds the two together.
  double t = s.sum + x;
  if (std::fabs(s.sum) >= std::fabs(x)) s.comp += (s.sum - t) + x;
  else s.comp += (x - t) + s.sum;
  s.sum = t;
}

// Leaves the scaled sum for doubles (a sum beyond 64-bit units).
void Unscale(SumState& s) {
  if (!s.scaled) return;
  // This is final for the aggregate: SumAdd turns scaled on only with the first value. unit is
  // left alone, because AddUnits still divides by it after this call.
  s.scaled = false;
  AddDouble(s, static_cast<double>(s.units) / static_cast<double>(s.unit));
  s.units = 0;
}

void AddUnits(SumState& s, sqlite3_int64 u) {
  if (!__builtin_add_overflow(s.units, u, &s.units)) return;
  Unscale(s);
  AddDouble(s, static_cast<double>(u) / static_cast<double>(s.unit));
}

// Adds a whole number (the integer sum so far, or one value).
void AddWhole(SumState& s, sqlite3_int64 i) {
  sqlite3_int64 u;
  // With scale 2 the value 3 counts as 300 units. When that product does not fit in 64 bits, the
  // sum goes on in doubles.
  if (s.scaled && !__builtin_mul_overflow(i, s.unit, &u)) return AddUnits(s, u);
  Unscale(s);
  AddDouble(s, static_cast<double>(i));
}

void SumAdd(sqlite3_context* c, int n, sqlite3_value** v, int sign) {
  // NULLs are skipped before any state is created, so a group made only of NULLs has no state and
  // its result is NULL.
  if (IsNull(v[0])) return;
  auto* s = static_cast<SumState*>(sqlite3_aggregate_context(c, sizeof(SumState)));
  if (!s) return sqlite3_result_error_nomem(c);
  // Only the first value that is not NULL sets the scale, so the second argument must be the same
  // for all rows of a group.
  if (!s->any && n > 1 && sqlite3_value_type(v[1]) == SQLITE_INTEGER) {
    int scale = sqlite3_value_int(v[1]);
    // Up to 15 decimals the unit 10^scale fits in 64 bits with room for the units of ordinary
    // amounts.
    if (scale >= 0 && scale <= 15) {
      s->scaled = true;
      s->scale = scale;
      s->unit = 1;
      for (int k = 0; k < scale; ++k) s->unit *= 10;
    }
  }
  s->any = true;
  s->count += sign;
  int type = sqlite3_value_type(v[0]);
  if (type == SQLITE_INTEGER) {
    sqlite3_int64 i = sqlite3_value_int64(v[0]) * sign;
    if (s->integers && !__builtin_add_overflow(s->isum, i, &s->isum)) return;
    if (s->integers) {  // leave the integer sum for the others
      s->integers = false;
      AddWhole(*s, s->isum);
      s->isum = 0;
    }
    return AddWhole(*s, i);
  }
  double d = Number(Ctx(c), v[0]) * sign;
  if (s->integers) {
    s->integers = false;
    AddWhole(*s, s->isum);
    s->isum = 0;
  }
  if (s->scaled) {
    // 12.34 at scale 2 becomes 1234 units, and llround removes the noise of the product. The limit
    // lies below 2^53, up to which a double holds whole numbers exactly.
    double u = d * static_cast<double>(s->unit);
    if (std::fabs(u) < 9e15) return AddUnits(*s, std::llround(u));
    Unscale(*s);
  }
  AddDouble(*s, d);
}

// Step and inverse share one body: the inverse adds a value with its sign changed when its row
// leaves a window frame.
void SumStep(sqlite3_context* c, int n, sqlite3_value** v) { SumAdd(c, n, v, 1); }
void SumInverse(sqlite3_context* c, int n, sqlite3_value** v) { SumAdd(c, n, v, -1); }

// The sum so far as a number; false when there was no value.
bool SumValue(SumState* s, double& d, sqlite3_int64& i, bool& isInt) {
  if (!s || !s->any) return false;
  isInt = false;
  if (s->integers) {
    isInt = true;
    i = s->isum;
    return true;
  }
  if (s->scaled) {
    // The units are turned back by one division at the end: 1234 units of 100 give 12.34, so no
    // error builds up from row to row.
    d = static_cast<double>(s->units) / static_cast<double>(s->unit);
    return true;
  }
  d = DecimalClean(s->sum + s->comp);
  return true;
}

void SumResult(sqlite3_context* c, bool final) {
  // Size 0 asks for the existing state without creating one, so the pointer is null when no step
  // stored a value; SumValue tests for that. The state is only read, because a window function can
  // ask for its value many times between steps.
  auto* s = static_cast<SumState*>(sqlite3_aggregate_context(c, 0));
  (void)final;
  double d = 0;
  sqlite3_int64 i = 0;
  bool isInt = false;
  if (!SumValue(s, d, i, isInt) || s->count == 0) return sqlite3_result_null(c);
  if (isInt) return sqlite3_result_int64(c, i);
  ResultNumber(c, d);
}

void AvgResult(sqlite3_context* c, bool) {
  auto* s = static_cast<SumState*>(sqlite3_aggregate_context(c, 0));
  double d = 0;
  sqlite3_int64 i = 0;
  bool isInt = false;
  if (!SumValue(s, d, i, isInt) || s->count == 0) return sqlite3_result_null(c);
  if (isInt) d = static_cast<double>(i);
  // Divides by the number of values that were not NULL, so NULLs do not pull the average down. The
  // count was tested above and cannot be 0 here.
  ResultNumber(c, DecimalClean(d / static_cast<double>(s->count)));
}

// Does for the final and value callbacks what Safe does for bodies; they have a different
// signature. ResultNumber can throw from here when a sum overflows.
template <void (*F)(sqlite3_context*, bool), bool Final>
void AggResult(sqlite3_context* c) {
  try {
    F(c, Final);
  } catch (const OraError& e) {
    sqlite3_result_error(c, e.what(), -1);
  }
}

// A scalar subquery's value: its one row; a second row is ORA-01427.
struct ScalarState {
  // SQLite hands out aggregate memory filled with zeros, which equals these starting values.
  int rows = 0;
  sqlite3_value* value = nullptr;
};

void ScalarStep(sqlite3_context* c, int, sqlite3_value** v) {
  auto* s = static_cast<ScalarState*>(sqlite3_aggregate_context(c, sizeof(ScalarState)));
  if (!s) return sqlite3_result_error_nomem(c);
  // The argument is valid only during this call, so it is duplicated, and ScalarFinal frees the
  // copy. Later rows are only counted; the error for them is raised at the end.
  if (++s->rows == 1) s->value = sqlite3_value_dup(v[0]);
}

void ScalarFinal(sqlite3_context* c) {
  auto* s = static_cast<ScalarState*>(sqlite3_aggregate_context(c, 0));
  // No row ever arrived, and a scalar subquery without rows is NULL.
  if (!s) return sqlite3_result_null(c);
  if (s->rows > 1) sqlite3_result_error(c, "ORA-01427: single-row subquery returns more than one row", -1);
  else if (s->value) sqlite3_result_value(c, s->value);
  else sqlite3_result_null(c);
  // Reached on the error path too, so the copy is released in every case. Freeing a null pointer
  // does nothing.
  sqlite3_value_free(s->value);
  s->value = nullptr;
}

struct Def {
  const char* name;
  // -1 accepts any number of arguments; a body registered that way has to check the count itself
  // where it matters.
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic;
};

}  // namespace

// Must run on a connection before statements using these names are prepared on it. SQLite keeps
// only the context pointer and no destructor is given, so the caller owns the context. The first
// failure throws, and what was registered before it stays.
void RegisterFunctions(sqlite3* db, FunctionContext* context) {
  static const Def defs[] = {
      {"ora_concat", -1, Safe<FConcat>, true},
      {"ora_num", 1, Safe<FNum>, true},
      {"ora_date", 1, Safe<FDate>, true},
      {"ora_text", 1, Safe<FText>, true},
      {"ora_add", 2, Safe<FAdd>, true},
      {"ora_sub", 2, Safe<FSub>, true},
      {"ora_mul", 2, Safe<FMul>, true},
      {"ora_div", 2, Safe<FDiv>, true},
      {"ora_neg", 1, Safe<FNeg>, true},
      {"ora_chain", -1, Safe<FChain>, true},
      {"ora_decode", -1, Safe<FDecode>, true},
      {"ora_deq", 3, Safe<FDecodeEq>, true},
      {"ora_substr", -1, Safe<FSubstr>, true},
      {"ora_instr", -1, Safe<FInstr>, true},
      {"ora_length", 1, Safe<FLength>, true},
      {"ora_lengthb", 1, Safe<FLengthB>, true},
      {"ora_lob_length", 1, Safe<FLobLength>, true},
      {"ora_lpad", -1, Safe<FLpad>, true},
      {"ora_rpad", -1, Safe<FRpad>, true},
      {"ora_trim", 1, Safe<FTrim>, true},
      {"ora_ltrim", -1, Safe<FLtrim>, true},
      {"ora_rtrim", -1, Safe<FRtrim>, true},
      {"ora_replace", -1, Safe<FReplace>, true},
      {"ora_translate", 3, Safe<FTranslate>, true},
      {"ora_chr", 1, Safe<FChr>, true},
      {"ora_ascii", 1, Safe<FAscii>, true},
      {"ora_upper", 1, Safe<FUpper>, true},
      {"ora_lower", 1, Safe<FLower>, true},
      {"ora_initcap", 1, Safe<FInitcap>, true},
      {"ora_greatest", -1, Safe<FGreatest>, true},
      {"ora_least", -1, Safe<FLeast>, true},
      {"ora_mod", 2, Safe<FMod>, true},
      {"ora_abs", 1, Safe<FAbs>, true},
      {"ora_sign", 1, Safe<FSign>, true},
      {"ora_floor", 1, Safe<FFloor>, true},
      {"ora_ceil", 1, Safe<FCeil>, true},
      {"ora_sqrt", 1, Safe<FSqrt>, true},
      {"ora_power", 2, Safe<FPower>, true},
      {"ora_round", -1, Safe<FRound>, true},
      {"ora_round_num", -1, Safe<FRoundNum>, true},
      {"ora_round_date", -1, Safe<FRoundDate>, true},
      {"ora_trunc", -1, Safe<FTrunc>, true},
      {"ora_trunc_num", -1, Safe<FTruncNum>, true},
      {"ora_trunc_date", -1, Safe<FTruncDate>, true},
      {"ora_to_char", -1, Safe<FToChar>, true},
      {"ora_to_char_num", -1, Safe<FToCharNum>, true},
      {"ora_to_char_date", -1, Safe<FToCharDate>, true},
      {"ora_to_date", -1, Safe<FToDate>, false},  // defaults to the current year/month
      {"ora_to_number", -1, Safe<FToNumber>, true},
      {"ora_add_months", 2, Safe<FAddMonths>, true},
      {"ora_last_day", 1, Safe<FLastDay>, true},
      {"ora_months_between", 2, Safe<FMonthsBetween>, true},
      {"ora_sysdate", 0, Safe<FSysdate>, false},
      {"ora_user", 0, Safe<FUser>, false},
      {"ora_uid", 0, Safe<FUid>, false},
      {"ora_sys_context", 2, Safe<FSysContext>, false},
      {"ora_nextval", 1, Safe<FNextval>, false},
      {"ora_currval", 1, Safe<FCurrval>, false},
      {"ora_default", 0, Safe<FDefault>, true},
      {"ora_store_num", 3, Safe<FStoreNum>, true},
      {"ora_store_text", 4, Safe<FStoreText>, true},
      {"ora_charpad", 2, Safe<FCharPad>, true},
      {"like", 2, Safe<FLike>, true},
      {"like", 3, Safe<FLike>, true},
  };
  for (const auto& d : defs) {
    // The deterministic flag lets SQLite reuse a result for equal arguments. Functions that depend
    // on the clock, the session or a sequence must not carry it, or NEXTVAL with a constant name
    // could be called once for a whole statement.
    int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
    int rc = sqlite3_create_function_v2(db, d.name, d.args, flags, context, d.fn, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
      throw EDBEngineError(rc, std::string("cannot register SQL function ") + d.name + ": " + sqlite3_errmsg(db));
  }
  // final and value both produce a result, but value must leave the state usable. Together with
  // inverse it allows use with OVER and a moving frame, where rows are taken out again without
  // starting afresh.
  struct Agg {
    const char* name;
    int args;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
    void (*value)(sqlite3_context*);
    void (*inverse)(sqlite3_context*, int, sqlite3_value**);
  };
  // Each aggregate comes in two forms with the same callbacks; the second takes the declared scale
  // as an extra argument, and SumAdd tells them apart by n.
  static const Agg aggs[] = {
      {"ora_sum", 1, Safe<SumStep>, AggResult<SumResult, true>, AggResult<SumResult, false>, Safe<SumInverse>},
      {"ora_sum", 2, Safe<SumStep>, AggResult<SumResult, true>, AggResult<SumResult, false>, Safe<SumInverse>},
      {"ora_avg", 1, Safe<SumStep>, AggResult<AvgResult, true>, AggResult<AvgResult, false>, Safe<SumInverse>},
      {"ora_avg", 2, Safe<SumStep>, AggResult<AvgResult, true>, AggResult<AvgResult, false>, Safe<SumInverse>},
  };
  for (const auto& a : aggs) {
    int rc = sqlite3_create_window_function(db, a.name, a.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, context, a.step,
                                            a.final, a.value, a.inverse, nullptr);
    if (rc != SQLITE_OK)
      throw EDBEngineError(rc, std::string("cannot register SQL function ") + a.name + ": " + sqlite3_errmsg(db));
  }
  // An ordinary aggregate without value and inverse, so it cannot be used with OVER. Its callbacks
  // throw nothing and report errors through SQLite directly, which is why they are not wrapped.
  int rc = sqlite3_create_function_v2(db, "ora_scalar", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, context, nullptr,
                                      ScalarStep, ScalarFinal, nullptr);
  if (rc != SQLITE_OK) throw EDBEngineError(rc, std::string("cannot register SQL function ora_scalar: ") + sqlite3_errmsg(db));
}

}  // namespace oracle::sql
