/*
 * Handles dates stored as a double: whole days counted from 1899-12-30, with the time of day as
 * the fraction. Encoding goes through a calendar day count and Combine, and decoding goes back
 * through Split, which rounds to milliseconds; the other functions build on these two paths.
 * Formatting walks a pattern letter by letter, while parsing moves a small scanner over the text
 * and takes field order and separators from the settings. Overloads without settings use the
 * global FormatSettings, and the current time comes from a clock that can be replaced.
 */
#include "platform/rtl/DateUtils.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

// Read at the moment of each call by the overloads that take no settings, so a change here affects
// every later call of theirs.
TFormatSettings FormatSettings;

namespace {
constexpr double kMSecsPerDay = 86400000.0;

// The mutex and the clock live inside functions so that they are constructed on first use, even
// when a static initializer elsewhere asks for the time.
std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}
std::function<TDateTime()>& Clock() {
  static std::function<TDateTime()> clock;
  return clock;
}

// Counts days from 1970-01-01. Years are taken to begin in March, so the leap day falls at the end
// and month lengths follow one formula. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
// and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 first to get the floor;
  // yoe then stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 becomes 719468, which gives era 4, doe 135080, yoe 369 and
// doy 306; mp is then 10, so the month is January, and the year moves on from 1969 to 1970.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Day zero of the date values, expressed in days from 1970. It is subtracted when encoding and
// added back when decoding.
const int64_t kEpoch = DaysFromCivil(1899, 12, 30);

// Whole days and milliseconds of the time of day, as the platform splits a value.
void Split(TDateTime dt, int64_t& days, int64_t& ms) {
  double v = dt.Val;
  days = static_cast<int64_t>(std::trunc(v));
  // The fraction counts forward from midnight even when the value is negative: -1.25 is day -1 at
  // 06:00, not 18:00 of the day before.
  ms = static_cast<int64_t>(std::llround(std::fabs(v - std::trunc(v)) * kMSecsPerDay));
  // Rounding can reach a full day: 0.9999999999 gives 86400000 ms, which becomes day 1 at 00:00.
  // Without the carry DecodeTime would report hour 24.
  if (ms >= 86400000) {
    ms -= 86400000;
    days += v < 0 ? -1 : 1;
  }
}

// Mirrors Split: for a date before day zero the time is subtracted, so day -1 with 0.25 gives
// -1.25 and decodes again as 06:00.
TDateTime Combine(TDateTime date, TDateTime time) {
  return date.Val < 0 ? TDateTime(date.Val - time.Val) : TDateTime(date.Val + time.Val);
}
}  // namespace

namespace rtl {
// An empty function restores the system clock, which is how ResetClock works.
void SetClock(std::function<TDateTime()> clock) {
  std::lock_guard<std::mutex> lock(ClockMutex());
  Clock() = std::move(clock);
}
void ResetClock() { SetClock(nullptr); }

TDateTime SystemNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  // A leap second (tm_sec 60) counts as the last second of its minute.
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec > 59 ? 59 : tm.tm_sec, ms);
}
}  // namespace rtl

TDateTime Now() {
  std::function<TDateTime()> clock;
  {
    std::lock_guard<std::mutex> lock(ClockMutex());
    // The clock is copied under the lock and called after it is released. A clock function may
    // therefore call Now or SetClock itself without deadlocking on the mutex.
    clock = Clock();
  }
  return clock ? clock() : rtl::SystemNow();
}
TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 yields 0 days instead of an index outside the table.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Accepts years 1 to 9999 and only days that exist in the month. On failure the result keeps its
// old value.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
    return false;
  // For example, 1900-01-01 lies two days after day zero and is stored as 2.0.
  result = TDateTime(static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpoch));
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
  // The floating-point constants keep the whole sum in double, so the division is not cut to an
  // integer: 18:00 becomes 64800000 / 86400000 = 0.75.
  result = TDateTime((((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / kMSecsPerDay);
  return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& result) {
  TDateTime d, t;
  // Both parts are encoded into locals first, so a good date with a bad time leaves the result
  // untouched.
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
  result = Combine(d, t);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return Combine(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int64_t days, ms;
  Split(dt, days, ms);
  CivilFromDays(days + kEpoch, year, month, day);
}

void DecodeDate(TDateTime dt, Word& year, Word& month, Word& day) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  day = static_cast<Word>(d);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  int64_t days, ms;
  Split(dt, days, ms);
  // For 12:34:56.789 ms is 45296789: divided by 3600000 it gives 12, by 60000 it gives 754, whose
  // remainder by 60 is 34, and the seconds and milliseconds follow the same way.
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

void DecodeTime(TDateTime dt, Word& hour, Word& min, Word& sec, Word& msec) {
  int h, n, s, z;
  DecodeTime(dt, h, n, s, z);
  hour = static_cast<Word>(h);
  min = static_cast<Word>(n);
  sec = static_cast<Word>(s);
  msec = static_cast<Word>(z);
}

// Date and time are split separately but with the same rounding, so a moment that rounds up to
// midnight shows 00:00 together with the day it was carried to.
void DecodeDateTime(TDateTime dt, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
}

TDateTime DateOf(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  return TDateTime(static_cast<double>(days));
}

// Not negative even for dates before day zero, and rounded to whole milliseconds.
TDateTime TimeOf(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  return TDateTime(static_cast<double>(ms) / kMSecsPerDay);
}

int YearOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return y;
}
int MonthOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return m;
}
int DayOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return d;
}
int HourOf(TDateTime dt) {
  int h, n, s, z;
  DecodeTime(dt, h, n, s, z);
  return h;
}
int MinuteOf(TDateTime dt) {
  int h, n, s, z;
  DecodeTime(dt, h, n, s, z);
  return n;
}
int SecondOf(TDateTime dt) {
  int h, n, s, z;
  DecodeTime(dt, h, n, s, z);
  return s;
}
int MilliSecondOf(TDateTime dt) {
  int h, n, s, z;
  DecodeTime(dt, h, n, s, z);
  return z;
}

int DayOfWeek(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  // 1899-12-30 was a Saturday (7).
  int64_t r = (days + 6) % 7;
  // The remainder keeps the sign of the dividend. Day -7 gives -1, which becomes 6 and then 7, a
  // Saturday like day zero.
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

// Renumbers the week to run from Monday as 1 to Sunday as 7, where DayOfWeek starts with Sunday as
// 1.
int DayOfTheWeek(TDateTime dt) {
  int d = DayOfWeek(dt) - 1;
  return d == 0 ? 7 : d;
}

int DaysInMonth(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return DaysInAMonth(y, m);
}

TDateTime StartOfTheMonth(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // The last millisecond that a value can express within the month, so it works as an inclusive
  // upper bound.
  return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

TDateTime StartOfTheYear(TDateTime dt) { return EncodeDate(YearOf(dt), 1, 1); }

TDateTime IncDay(TDateTime dt, int days) { return TDateTime(dt.Val + days); }

TDateTime IncMonth(TDateTime dt, int months) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // Works on a running month count. 2024-01-31 plus 1 gives 2024 * 12 + 0 + 1 = 24289, which is
  // year 2024 and month 2; the day is then cut to 29. A result outside years 1 to 9999 raises in
  // EncodeDate.
  int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
  if (d > DaysInAMonth(ny, nm)) d = DaysInAMonth(ny, nm);
  return Combine(EncodeDate(ny, nm, d), TimeOf(dt));
}

// Inherits the day cut from IncMonth: 29 February moved to a common year becomes 28 February.
TDateTime IncYear(TDateTime dt, int years) { return IncMonth(dt, years * 12); }
TDateTime IncHour(TDateTime dt, int64_t hours) { return TDateTime(dt.Val + static_cast<double>(hours) / 24.0); }
TDateTime IncMinute(TDateTime dt, int64_t minutes) { return TDateTime(dt.Val + static_cast<double>(minutes) / 1440.0); }
TDateTime IncSecond(TDateTime dt, int64_t seconds) { return TDateTime(dt.Val + static_cast<double>(seconds) / 86400.0); }

namespace {
// Half a millisecond absorbs the error of a value built from parts.
int64_t UnitsBetween(TDateTime a, TDateTime b, double unitsPerDay) {
  // Counts completed units, whichever argument is earlier. The small addition matters because two
  // hours computed from fractions may come out as 1.9999999999, which floor alone would report as
  // 1.
  return static_cast<int64_t>(std::floor(std::fabs(a.Val - b.Val) * unitsPerDay + unitsPerDay * 0.5 / kMSecsPerDay));
}
}  // namespace

int DaysBetween(TDateTime a, TDateTime b) { return static_cast<int>(UnitsBetween(a, b, 1.0)); }
int64_t HoursBetween(TDateTime a, TDateTime b) { return UnitsBetween(a, b, 24.0); }
int64_t MinutesBetween(TDateTime a, TDateTime b) { return UnitsBetween(a, b, 1440.0); }
int64_t SecondsBetween(TDateTime a, TDateTime b) { return UnitsBetween(a, b, 86400.0); }

int MonthsBetween(TDateTime a, TDateTime b) {
  // With the earlier value first, the count cannot be negative.
  if (a.Val > b.Val) std::swap(a, b);
  int y1, m1, d1, y2, m2, d2;
  DecodeDate(a, y1, m1, d1);
  DecodeDate(b, y2, m2, d2);
  int months = (y2 - y1) * 12 + (m2 - m1);
  // A month counts only when its day and time have been reached: from 31 January to 28 February
  // the difference starts at 1 and drops to 0.
  if (months > 0 && (d2 < d1 || (d2 == d1 && TimeOf(b).Val < TimeOf(a).Val))) --months;
  return months;
}

int YearsBetween(TDateTime a, TDateTime b) { return MonthsBetween(a, b) / 12; }

bool SameDate(TDateTime a, TDateTime b) { return DateOf(a).Val == DateOf(b).Val; }

int CompareDateTime(TDateTime a, TDateTime b) {
  // Values less than half a millisecond apart count as equal, which hides the rounding noise of
  // sums of fractions.
  if (std::fabs(a.Val - b.Val) < 0.5 / kMSecsPerDay) return 0;
  return a.Val < b.Val ? -1 : 1;
}

int CompareDate(TDateTime a, TDateTime b) {
  double x = DateOf(a).Val, y = DateOf(b).Val;
  return x == y ? 0 : (x < y ? -1 : 1);
}

// ---- formatting -----------------------------------------------------------------

namespace {
// Pads with zeros but does not cut: 7 at width 2 gives "07", and 2024 at width 2 stays "2024".
std::string Num(int v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool StartsNoCase(std::string_view s, size_t i, std::string_view w) {
  if (i + w.size() > s.size()) return false;
  for (size_t k = 0; k < w.size(); ++k)
    if (Up(s[i + k]) != Up(w[k])) return false;
  return true;
}

// True when an am/pm specifier follows (outside quotes): hours are then 12-hour.
bool HasAmPm(std::string_view f, size_t from) {
  // Text in quotes is skipped, so a quoted "am/pm" does not switch the hours. An unclosed quote
  // makes the rest literal, hence no specifier there.
  for (size_t i = from; i < f.size(); ++i) {
    char c = f[i];
    if (c == '"' || c == '\'') {
      size_t e = f.find(c, i + 1);
      if (e == std::string_view::npos) return false;
      i = e;
      continue;
    }
    if (StartsNoCase(f, i, "am/pm") || StartsNoCase(f, i, "a/p") || StartsNoCase(f, i, "ampm")) return true;
  }
  return false;
}

// Copies the pattern to the output and replaces each run of a specifier letter with its field. C,
// T and long runs of D expand patterns from the settings by recursion; depth stops this at two
// levels, so a ShortDateFormat that itself contains "c" cannot recurse forever.
void AppendFormat(std::string& out, std::string_view f, TDateTime dt, const TFormatSettings& fs, int depth) {
  int year, month, day, hour, min, sec, msec;
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
  char last = 0;
  size_t i = 0;
  // Consumes the repeats of one letter in either case and returns their number, which selects the
  // form of the field.
  auto run = [&](char letter) {
    size_t n = 0;
    while (i + n < f.size() && Up(f[i + n]) == letter) ++n;
    i += n;
    return static_cast<int>(n);
  };
  while (i < f.size()) {
    char c = f[i];
    char t = Up(c);
    if (t >= 'A' && t <= 'Z') {
      // An M is minutes only if the last letter specifier was H. In "hh:mm dd/mm" the first mm
      // follows H and prints minutes; the second follows D and prints the month.
      if (t == 'M' && last == 'H') t = 'N';
      last = t;
    }
    switch (t) {
      case '"':
      case '\'': {
        size_t e = f.find(c, i + 1);
        // An unclosed quote takes the rest of the pattern as literal text.
        if (e == std::string_view::npos) e = f.size();
        out.append(f.substr(i + 1, e - i - 1));
        i = e + 1;
        break;
      }
      case 'C':
        ++i;
        if (depth < 2) {
          AppendFormat(out, fs.ShortDateFormat, dt, fs, depth + 1);
          // At exactly midnight only the date is written, with no trailing space.
          if (hour != 0 || min != 0 || sec != 0 || msec != 0) {
            out += ' ';
            AppendFormat(out, fs.LongTimeFormat, dt, fs, depth + 1);
          }
        }
        break;
      case 'D': {
        int n = run('D');
        // Turns 1 to 7 into an index from 0, so the day name arrays must begin with Sunday.
        int dow = DayOfWeek(dt) - 1;
        if (n == 1) out += std::to_string(day);
        else if (n == 2) out += Num(day, 2);
        else if (n == 3) out += fs.ShortDayNames[static_cast<size_t>(dow)];
        else if (n == 4) out += fs.LongDayNames[static_cast<size_t>(dow)];
        else if (depth < 2) AppendFormat(out, n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, dt, fs, depth + 1);
        break;
      }
      case 'M': {
        int n = run('M');
        if (n == 1) out += std::to_string(month);
        else if (n == 2) out += Num(month, 2);
        else if (n == 3) out += fs.ShortMonthNames[static_cast<size_t>(month - 1)];
        else out += fs.LongMonthNames[static_cast<size_t>(month - 1)];
        break;
      }
      case 'Y': {
        int n = run('Y');
        // One or two letters give the last two digits, so 2007 prints "07"; three or more give
        // "2007".
        out += n <= 2 ? Num(year % 100, 2) : Num(year, 4);
        break;
      }
      case 'H': {
        int n = run('H');
        int h = hour;
        // The search starts behind the hour letters, so only a later marker selects the 12-hour
        // form. Hour 0 then prints as 12 and 13 as 1.
        if (HasAmPm(f, i)) {
          h = hour % 12;
          if (h == 0) h = 12;
        }
        out += n == 1 ? std::to_string(h) : Num(h, 2);
        break;
      }
      case 'N': {
        // An "m" after hours arrives here as minutes too.
        int n = run(Up(c));
        out += n == 1 ? std::to_string(min) : Num(min, 2);
        break;
      }
      case 'S': {
        int n = run('S');
        out += n == 1 ? std::to_string(sec) : Num(sec, 2);
        break;
      }
      case 'Z': {
        int n = run('Z');
        // Only three or more letters pad: 5 ms prints "5" for "z" and "005" for "zzz".
        out += n <= 2 ? std::to_string(msec) : Num(msec, 3);
        break;
      }
      case 'T': {
        int n = run('T');
        if (depth < 2) AppendFormat(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, fs, depth + 1);
        break;
      }
      case 'A': {
        bool pm = hour >= 12;
        if (StartsNoCase(f, i, "am/pm")) {
          // The marker is copied from the pattern itself and keeps its case: "AM/PM" prints "PM"
          // and "am/pm" prints "pm". The "ampm" form below takes its words from the settings
          // instead.
          std::string_view w = f.substr(i + (pm ? 3 : 0), 2);
          out.append(w);
          i += 5;
        } else if (StartsNoCase(f, i, "a/p")) {
          out += f[i + (pm ? 2 : 0)];
          i += 3;
        } else if (StartsNoCase(f, i, "ampm")) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          i += 4;
        } else {
          out += c;
          ++i;
        }
        break;
      }
      case '/':
        // The slash and the colon are placeholders for the configured separators; a fixed one has
        // to be quoted in the pattern.
        out += fs.DateSeparator;
        ++i;
        break;
      case ':':
        out += fs.TimeSeparator;
        ++i;
        break;
      default:
        out += c;
        ++i;
        break;
    }
  }
}
}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
  std::string out;
  AppendFormat(out, format.empty() ? std::string_view("c") : format, dt, fs, 0);
  return out;
}
std::string FormatDateTime(std::string_view format, TDateTime dt) { return FormatDateTime(format, dt, FormatSettings); }
std::string DateToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(fs.ShortDateFormat, dt, fs); }
std::string DateToStr(TDateTime dt) { return DateToStr(dt, FormatSettings); }
std::string TimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(fs.LongTimeFormat, dt, fs); }
std::string TimeToStr(TDateTime dt) { return TimeToStr(dt, FormatSettings); }
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("c", dt, fs); }
std::string DateTimeToStr(TDateTime dt) { return DateTimeToStr(dt, FormatSettings); }

// ---- parsing --------------------------------------------------------------------

namespace {
// A cursor over the text, shared by the date and time parsers so that one continues where the
// other stopped. A failed Number may already have moved the position, so callers give up on
// failure or start again with a new scanner.
struct Scanner {
  std::string_view s;
  size_t p = 0;
  void Blanks() {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  }
  bool Number(int& v, int& digits) {
    size_t b = p;
    int64_t n = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9' && p - b < 9) n = n * 10 + (s[p++] - '0');
    digits = static_cast<int>(p - b);
    if (digits == 0) return false;
    // At most nine digits are read, which fits an int. A tenth digit refuses the number instead of
    // splitting it in two.
    if (p < s.size() && s[p] >= '0' && s[p] <= '9') return false;
    v = static_cast<int>(n);
    return true;
  }
  bool Char(char c) {
    if (p < s.size() && s[p] == c) {
      ++p;
      return true;
    }
    return false;
  }
  bool End() const { return p >= s.size(); }
};

// Day, month, year order from the short date format.
void DateOrder(const TFormatSettings& fs, char order[3]) {
  int k = 0;
  for (char c : fs.ShortDateFormat) {
    char u = Up(c);
    if ((u == 'D' || u == 'M' || u == 'Y') && k < 3) {
      // Only the first appearance of each letter counts, so "dd/mm/yyyy" gives D, M, Y whatever
      // the run lengths.
      bool seen = false;
      for (int j = 0; j < k; ++j) seen = seen || order[j] == u;
      if (!seen) order[k++] = u;
    }
  }
  // A format that lacks one of the three letters falls back to day, month, year.
  if (k != 3) {
    order[0] = 'D';
    order[1] = 'M';
    order[2] = 'Y';
  }
}

bool ScanDate(Scanner& sc, TDateTime& out, const TFormatSettings& fs) {
  char order[3];
  DateOrder(fs, order);
  int v[3] = {0, 0, 0}, dg[3] = {0, 0, 0};
  sc.Blanks();
  if (!sc.Number(v[0], dg[0]) || !sc.Char(fs.DateSeparator) || !sc.Number(v[1], dg[1])) return false;
  int count = 2;
  if (sc.Char(fs.DateSeparator)) {
    if (!sc.Number(v[2], dg[2])) return false;
    count = 3;
  }
  int day = 0, month = 0, year = 0, yearDigits = 4;
  // The clock is read only when the text leaves the century or the year open.
  int current = 0;
  int yearIndex = order[0] == 'Y' ? 0 : (order[1] == 'Y' ? 1 : 2);
  if (count == 2 || dg[yearIndex] <= 2) current = YearOf(Now());
  if (count == 3) {
    for (int k = 0; k < 3; ++k) {
      if (order[k] == 'D') day = v[k];
      else if (order[k] == 'M') month = v[k];
      else {
        year = v[k];
        yearDigits = dg[k];
      }
    }
  } else {
    // Two numbers: day and month in their order, this year.
    int k = 0;
    for (char o : order) {
      if (o == 'Y') continue;
      (o == 'D' ? day : month) = v[k++];
    }
    // yearDigits is still 4 here, so the current year skips the two-digit adjustment below.
    year = current;
  }
  if (yearDigits <= 2) {
    // Places a short year in a 100-year window that begins TwoDigitYearCenturyWindow years before
    // the current one. With current 2024 and a window of 50 the start is 1974: 75 becomes 1975,
    // while 30 becomes 1930, lies before the start and moves to 2030. A window of 0 uses the
    // current century as it is.
    int century = current - fs.TwoDigitYearCenturyWindow;
    year += century / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && year < century) year += 100;
  }
  // Refuses fields that are numbers but no real date, such as 31 February.
  return TryEncodeDate(year, month, day, out);
}

// Only the hour is required; minutes, seconds and milliseconds may follow in that order, but a
// separator that is present must be followed by a number.
bool ScanTime(Scanner& sc, TDateTime& out, const TFormatSettings& fs) {
  int hour, min = 0, sec = 0, msec = 0, d;
  sc.Blanks();
  if (!sc.Number(hour, d)) return false;
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(min, d)) return false;
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(sec, d)) return false;
      if (sc.Char('.') || sc.Char(fs.DecimalSeparator)) {
        if (!sc.Number(msec, d)) return false;
      }
    }
  }
  sc.Blanks();
  int ampm = 0;
  std::string_view rest = sc.s.substr(sc.p);
  for (const auto& [word, kind] : {std::pair<std::string_view, int>{fs.TimeAMString, 1}, {fs.TimePMString, 2},
                                   {"AM", 1}, {"PM", 2}}) {
    // The words from the settings are tried before plain AM and PM. An empty word has to be
    // skipped, because it would match any text and end the search at once.
    if (!word.empty() && StartsNoCase(rest, 0, word)) {
      ampm = kind;
      sc.p += word.size();
      break;
    }
  }
  if (ampm != 0) {
    // With a marker the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
    if (hour < 1 || hour > 12) return false;
    if (ampm == 1 && hour == 12) hour = 0;
    if (ampm == 2 && hour < 12) hour += 12;
  }
  return TryEncodeTime(hour, min, sec, msec, out);
}
}  // namespace

bool TryStrToDate(std::string_view s, TDateTime& result, const TFormatSettings& fs) {
  Scanner sc{s};
  TDateTime d;
  if (!ScanDate(sc, d, fs)) return false;
  sc.Blanks();
  // Anything left after the date, apart from blanks, refuses the whole text, and the caller's
  // result is still unchanged at this point.
  if (!sc.End()) return false;
  result = d;
  return true;
}
bool TryStrToDate(std::string_view s, TDateTime& result) { return TryStrToDate(s, result, FormatSettings); }

TDateTime StrToDate(std::string_view s, const TFormatSettings& fs) {
  TDateTime r;
  if (!TryStrToDate(s, r, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid date");
  return r;
}
TDateTime StrToDate(std::string_view s) { return StrToDate(s, FormatSettings); }

TDateTime StrToDateDef(std::string_view s, TDateTime def, const TFormatSettings& fs) {
  TDateTime r;
  return TryStrToDate(s, r, fs) ? r : def;
}
TDateTime StrToDateDef(std::string_view s, TDateTime def) { return StrToDateDef(s, def, FormatSettings); }

bool TryStrToTime(std::string_view s, TDateTime& result, const TFormatSettings& fs) {
  Scanner sc{s};
  TDateTime t;
  if (!ScanTime(sc, t, fs)) return false;
  sc.Blanks();
  if (!sc.End()) return false;
  result = t;
  return true;
}
bool TryStrToTime(std::string_view s, TDateTime& result) { return TryStrToTime(s, result, FormatSettings); }

TDateTime StrToTime(std::string_view s, const TFormatSettings& fs) {
  TDateTime r;
  if (!TryStrToTime(s, r, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid time");
  return r;
}
TDateTime StrToTime(std::string_view s) { return StrToTime(s, FormatSettings); }

// Accepts a date, a date followed by a time, or a time alone. Once a date has been read, whatever
// follows must be a valid time, otherwise the text is refused.
bool TryStrToDateTime(std::string_view s, TDateTime& result, const TFormatSettings& fs) {
  Scanner sc{s};
  TDateTime d, t;
  if (ScanDate(sc, d, fs)) {
    sc.Blanks();
    if (sc.End()) {
      // A date without a time means midnight of that day.
      result = d;
      return true;
    }
    if (ScanTime(sc, t, fs)) {
      sc.Blanks();
      if (sc.End()) {
        result = Combine(d, t);
        return true;
      }
    }
    return false;
  }
  // Starts again from the beginning of the text, since the failed date scan has already moved its
  // scanner. A time alone lands on day zero.
  return TryStrToTime(s, result, fs);
}
bool TryStrToDateTime(std::string_view s, TDateTime& result) { return TryStrToDateTime(s, result, FormatSettings); }

TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs) {
  TDateTime r;
  if (!TryStrToDateTime(s, r, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
  return r;
}
TDateTime StrToDateTime(std::string_view s) { return StrToDateTime(s, FormatSettings); }

// The default is returned for every text that does not parse, the empty one included, so the
// caller cannot tell it from an equal value that was parsed.
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def, const TFormatSettings& fs) {
  TDateTime r;
  return TryStrToDateTime(s, r, fs) ? r : def;
}
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def) { return StrToDateTimeDef(s, def, FormatSettings); }
TDateTime StrToTimeDef(std::string_view s, TDateTime def, const TFormatSettings& fs) {
  TDateTime r;
  return TryStrToTime(s, r, fs) ? r : def;
}
TDateTime StrToTimeDef(std::string_view s, TDateTime def) { return StrToTimeDef(s, def, FormatSettings); }
