#pragma once
// TDateTime and the date routines.
//
// TDateTime is a double: days since 1899-12-30, the fraction the time of day.
// It is its own type (converting to and from double implicitly) so that a
// Variant made of it is a varDate, as on the platform.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/FormatSettings.h"

struct TDateTime {
  double Val = 0;
  constexpr TDateTime() = default;
  constexpr TDateTime(double v) : Val(v) {}
  constexpr operator double() const { return Val; }
  TDateTime& operator+=(double d) { Val += d; return *this; }
  TDateTime& operator-=(double d) { Val -= d; return *this; }
  TDateTime& operator++() { Val += 1; return *this; }
  TDateTime& operator--() { Val -= 1; return *this; }
};

using Word = uint16_t;

namespace rtl {
// Date, Now and Time read this clock (default: the system's local time).
// Tests set their own; ResetClock goes back to the system's.
void SetClock(std::function<TDateTime()> clock);
void ResetClock();
// The system's local time, whatever clock is set.
TDateTime SystemNow();
}  // namespace rtl

TDateTime Now();
TDateTime Date();
TDateTime Time();

// Invalid parts raise EConvertError ("Invalid argument to date encode").
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& result);
void DecodeDate(TDateTime dt, Word& year, Word& month, Word& day);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec);

TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
int HourOf(TDateTime dt);
int MinuteOf(TDateTime dt);
int SecondOf(TDateTime dt);
int MilliSecondOf(TDateTime dt);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime dt);
// 1 = Monday ... 7 = Sunday.
int DayOfTheWeek(TDateTime dt);
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysInMonth(TDateTime dt);
TDateTime StartOfTheMonth(TDateTime dt);
TDateTime EndOfTheMonth(TDateTime dt);  // last day, 23:59:59.999
TDateTime StartOfTheYear(TDateTime dt);

TDateTime IncDay(TDateTime dt, int days = 1);
// The day is clamped to the last day of the target month (31/01 + 1 month = 28/02 or 29/02).
TDateTime IncMonth(TDateTime dt, int months = 1);
TDateTime IncYear(TDateTime dt, int years = 1);
TDateTime IncHour(TDateTime dt, int64_t hours = 1);
TDateTime IncMinute(TDateTime dt, int64_t minutes = 1);
TDateTime IncSecond(TDateTime dt, int64_t seconds = 1);
// Whole days (or units) between the two, always >= 0.
int DaysBetween(TDateTime a, TDateTime b);
int64_t HoursBetween(TDateTime a, TDateTime b);
int64_t MinutesBetween(TDateTime a, TDateTime b);
int64_t SecondsBetween(TDateTime a, TDateTime b);
int MonthsBetween(TDateTime a, TDateTime b);
int YearsBetween(TDateTime a, TDateTime b);
bool SameDate(TDateTime a, TDateTime b);
// -1, 0, 1 (to the millisecond / by day only).
int CompareDateTime(TDateTime a, TDateTime b);
int CompareDate(TDateTime a, TDateTime b);

// Format letters (case-insensitive): c d dd ddd dddd ddddd dddddd m mm mmm mmmm
// (m right after h/hh means minutes) yy yyyy h hh n nn s ss z zzz t tt am/pm a/p
// ampm; "/" and ":" print the settings' separators; '...' and "..." are literals.
std::string FormatDateTime(std::string_view format, TDateTime dt);
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs);
std::string DateToStr(TDateTime dt);
std::string DateToStr(TDateTime dt, const TFormatSettings& fs);
std::string TimeToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt, const TFormatSettings& fs);
// Date, then " " and the long time when the time of day is not midnight.
std::string DateTimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs);

// Parse by the order of ShortDateFormat (d m y) with DateSeparator; day and month
// of 1 or 2 digits, year of 2 or 4 (or absent: the current year). Surrounding
// blanks allowed. Failures raise EConvertError "'x' is not a valid date".
TDateTime StrToDate(std::string_view s);
TDateTime StrToDate(std::string_view s, const TFormatSettings& fs);
bool TryStrToDate(std::string_view s, TDateTime& result);
bool TryStrToDate(std::string_view s, TDateTime& result, const TFormatSettings& fs);
TDateTime StrToDateDef(std::string_view s, TDateTime def);
TDateTime StrToDateDef(std::string_view s, TDateTime def, const TFormatSettings& fs);
// hh:nn[:ss[.zzz]] with optional AM/PM.
TDateTime StrToTime(std::string_view s);
TDateTime StrToTime(std::string_view s, const TFormatSettings& fs);
bool TryStrToTime(std::string_view s, TDateTime& result);
bool TryStrToTime(std::string_view s, TDateTime& result, const TFormatSettings& fs);
// A date, optionally followed by blanks and a time.
TDateTime StrToDateTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs);
bool TryStrToDateTime(std::string_view s, TDateTime& result);
bool TryStrToDateTime(std::string_view s, TDateTime& result, const TFormatSettings& fs);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def, const TFormatSettings& fs);
TDateTime StrToTimeDef(std::string_view s, TDateTime def);
TDateTime StrToTimeDef(std::string_view s, TDateTime def, const TFormatSettings& fs);
