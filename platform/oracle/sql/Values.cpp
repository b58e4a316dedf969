/*
 * Converts dates and numbers between doubles and their Oracle-style text, and does the decimal
 * rounding that goes with it. A date is a count of days with the time as fraction, day 0 being
 * 1899-12-30; encoding and decoding both go through the two civil-calendar helpers, and date text
 * is validated in full before it is encoded. Number rounding leans on DecimalClean, which drops
 * binary noise beyond 15 significant digits before a half is judged. FitsPrecision expects a value
 * that has already been rounded to its scale. Nothing here keeps state between calls; the shared
 * data are constants.
 */
#include "platform/oracle/sql/Values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace oracle::sql {
namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end. The 400-year era is floored by hand because integer division would
  // truncate negative years towards zero.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil, with the same March-based years and 146097-day eras.
void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. On the last day of an era, doe = 146096, this
  // is (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

constexpr long long kEpochOffset = 25569;  // 1970-01-01 as TDateTime

// Checks the bounds itself, and leaves out untouched on failure.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

}  // namespace

double EncodeDateTime(int year, int month, int day, int hour, int minute, double second) {
  long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffset;
  return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

void DecodeDateTime(double dt, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  // Round to the second first, so 23:59:59.9999 becomes the next day.
  if (!(dt > -1e7 && dt < 1e7)) dt = 0;  // outside any civil date: callers check the range
  double totalSeconds = std::round(dt * 86400.0);
  long long secs = static_cast<long long>(totalSeconds);
  // Floors rather than truncates, so rem stays within 0..86399 before day 0 too: secs = -1 gives
  // days = -1 and rem = 86399, which is 23:59:59 on 1899-12-29.
  long long days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  long long rem = secs - days * 86400;
  CivilFromDays(days - kEpochOffset, year, month, day);
  hour = static_cast<int>(rem / 3600);
  minute = static_cast<int>(rem / 60 % 60);
  second = static_cast<int>(rem % 60);
}

std::string DateTimeToDateText(double dt) {
  int y, m, d, h, mi, s;
  DecodeDateTime(dt, y, m, d, h, mi, s);
  // Such years don't fit the fixed four-digit field filled in below.
  if (y < 0 || y > 9999) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, mi, s);
    return buf;
  }
  // Every date stored or compared passes here: written by hand, not by printf.
  std::string text = "0000-00-00 00:00:00";
  auto put = [&](size_t at, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) text[at + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(0, y, 4);
  put(5, m, 2);
  put(8, d, 2);
  put(11, h, 2);
  put(14, mi, 2);
  put(17, s, 2);
  return text;
}

// Accepts exactly YYYY-MM-DD, optionally followed by HH:MM or HH:MM:SS after a space or T. The
// length is tested first, which makes the direct indexing of separators valid; a left-out time
// part counts as zero.
std::optional<double> DateTextToDateTime(std::string_view s) {
  int y, m, d, h = 0, mi = 0, sec = 0;
  if (s.size() != 10 && s.size() != 16 && s.size() != 19) return std::nullopt;
  if (!Digits(s, 0, 4, y) || s[4] != '-' || !Digits(s, 5, 2, m) || s[7] != '-' || !Digits(s, 8, 2, d)) return std::nullopt;
  if (s.size() > 10) {
    if ((s[10] != ' ' && s[10] != 'T') || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi)) return std::nullopt;
    if (s.size() == 19 && (s[16] != ':' || !Digits(s, 17, 2, sec))) return std::nullopt;
  }
  if (m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d > mdays[m - 1]) return std::nullopt;
  // The table allows 29 days for February, so common years are refused here: 2000-02-29 passes,
  // 1900-02-29 doesn't.
  if (m == 2 && d == 29 && !((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return std::nullopt;
  return EncodeDateTime(y, m, d, h, mi, sec);
}

bool IsDateText(std::string_view text) { return DateTextToDateTime(text).has_value(); }

std::string NumberToOracleText(double v, char decimalSeparator) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "~" : "-~";
  if (v == 0) return "0";
  char buf[64];
  // Whole numbers below 10^15 are printed exactly, without an exponent.
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  // 15 significant digits: the decimal value the binary double stands for.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  size_t e = s.find('e');
  if (e != std::string::npos) {
    // Oracle prints large/small magnitudes in scientific form: 1.5E+20
    std::string mant = s.substr(0, e);
    int ex = std::atoi(s.c_str() + e + 1);
    // %g has already chosen an exponent, so ex is below -4 or at least 15. Down to -30 the value
    // is reprinted as a plain decimal: 1e-05 becomes 0.00001 and, further down, .00001.
    if (ex >= -30 && ex < 40 && ex < 0) {
      // small numbers: plain decimal like Oracle (.000001)
      std::snprintf(buf, sizeof buf, "%.*f", std::min(40, 15 - ex), v);
      s = buf;
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    } else {
      char eb[16];
      std::snprintf(eb, sizeof eb, "E%+03d", ex);
      s = mant + eb;
    }
  }
  // ".5" not "0.5"
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  // Must come last, since the steps above look for '.'.
  if (decimalSeparator != '.') {
    for (char& c : s)
      if (c == '.') c = decimalSeparator;
  }
  return s;
}

namespace {
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
}  // namespace

// Rounds r to the 15th significant digit of the larger of r and magnitude, so that noise left by
// cancelling operands goes too. For 1000.1 - 1000 = 0.10000000000002274 with magnitude 1000.1,
// places is 14 - 3 = 11 and the result is 0.1.
double DecimalClean(double r, double magnitude) {
  if (r == 0 || !std::isfinite(r)) return r;
  double m = std::max(std::fabs(r), std::fabs(magnitude));
  int places = 14 - static_cast<int>(std::floor(std::log10(m)));
  if (places < 0) return r;
  if (places <= 22) {
    // r * 10^places stays below 10^15, an exact integer once rounded; the
    // division of two exact doubles gives the double nearest the decimal.
    const double p = kPow10[places];
    return std::nearbyint(r * p) / p;
  }
  // tiny magnitudes: through the decimal text
  int keep = 14 - (14 - places - static_cast<int>(std::floor(std::log10(std::fabs(r)))));
  // keep is the number of digits after the leading one that reach the last kept place; when
  // negative, r lies wholly below that place.
  if (keep < 0) return 0.0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*e", keep, r);
  return std::strtod(buf, nullptr);
}

double RoundToScale(double v, int scale) {
  if (v == 0 || !std::isfinite(v)) return v;
  // kPow10 ends at 10^22, so scales beyond it can't index the table.
  if (scale > 22 || scale < -22) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    double d = std::strtod(buf, nullptr);
    if (scale > 22) return d;
    return 0.0;
  }
  const double p = kPow10[scale >= 0 ? scale : -scale];
  double y = scale >= 0 ? v * p : v / p;
  // Without the cleaning, 1.005 at scale 2 would be 100.49999999999999 and round down to 1;
  // cleaned to 100.5 it gives 1.01. A negative scale rounds left of the point: 1250 at -2 goes
  // 12.5, 13, 1300.
  y = std::round(DecimalClean(y));  // half away from zero
  return scale >= 0 ? y / p : y * p;
}

// Precision 5 with scale 2 leaves 3 integer digits, so 999.99 fits and 1000 doesn't. A scale above
// the precision demands leading zeros after the point: precision 2 with scale 4 needs a value
// below 0.01.
bool FitsPrecision(double rounded, int precision, int scale) {
  int digits = precision - scale;  // integer digits allowed
  double a = std::fabs(rounded);
  if (digits > 22) return a < kNumberOverflow;
  if (digits >= 0) return a < kPow10[digits];
  return a < 1.0 / kPow10[std::min(22, -digits)];
}

// Rebuilds the text with '.' as separator for strtod. With ',' as separator "1,5" gives 1.5, while
// "1.5" is refused. Blank text, a lone sign or point and a second separator give nullopt; ".5" and
// "5." are accepted.
std::optional<double> ParseOracleNumber(std::string_view t, char decimalSeparator) {
  size_t b = 0, e = t.size();
  while (b < e && (t[b] == ' ' || t[b] == '\t' || t[b] == '\n' || t[b] == '\r')) ++b;
  while (e > b && (t[e - 1] == ' ' || t[e - 1] == '\t' || t[e - 1] == '\n' || t[e - 1] == '\r')) --e;
  if (b == e) return std::nullopt;
  std::string s;
  size_t i = b;
  if (t[i] == '+' || t[i] == '-') s += t[i++];
  bool digits = false, point = false;
  for (; i < e; ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      s += c;
      digits = true;
    } else if (c == decimalSeparator && !point) {
      s += '.';
      point = true;
    } else if ((c == 'e' || c == 'E') && digits) {
      s += 'e';
      ++i;
      if (i < e && (t[i] == '+' || t[i] == '-')) s += t[i++];
      bool ed = false;
      for (; i < e && t[i] >= '0' && t[i] <= '9'; ++i) {
        s += t[i];
        ed = true;
      }
      // An exponent needs at least one digit and must end the text.
      if (!ed || i != e) return std::nullopt;
      break;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return std::strtod(s.c_str(), nullptr);
}

}  // namespace oracle::sql
