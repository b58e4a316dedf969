/*
 * Checks the encoding, arithmetic, formatting and parsing of dates. The fixture replaces the clock
 * with a fixed moment before each test and restores it afterwards, so results that depend on the
 * current date stay stable. Expected texts rely on the default format settings, with day before
 * month and Portuguese names, unless a test passes its own settings.
 */
#include <gtest/gtest.h>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {
class Dates : public ::testing::Test {
 protected:
  void SetUp() override {
    rtl::SetClock([] { return EncodeDateTime(2026, 12, 19, 10, 30, 0, 0); });
  }
  void TearDown() override { rtl::ResetClock(); }
};
}  // namespace

TEST_F(Dates, EncodeDecode) {
  // Day zero is 1899-12-30, so the value of a date is its distance from that day and earlier dates
  // are negative.
  EXPECT_EQ(EncodeDate(1899, 12, 30).Val, 0);
  EXPECT_EQ(EncodeDate(2024, 2, 29).Val, 45351);
  EXPECT_EQ(EncodeDate(1899, 12, 29).Val, -1);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  Word y, m, d, h, n, s, z;
  DecodeDateTime(dt, y, m, d, h, n, s, z);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}), (std::vector<int>{2024, 3, 5, 14, 7, 9, 45}));
  // The two functions number days differently: DayOfWeek starts at Sunday = 1, so Monday is 2,
  // while DayOfTheWeek starts at Monday = 1, so Sunday is 7.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);  // a Monday
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 1, 7)), 7);
  EXPECT_EQ(YearOf(dt), 2024);
  EXPECT_EQ(MonthOf(dt), 3);
  EXPECT_EQ(DayOf(dt), 5);
  EXPECT_EQ(DateOf(dt).Val, EncodeDate(2024, 3, 5).Val);
  // A century year is a leap year only when 400 divides it, which rules out 2100.
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  // A date before 1899-12-30 keeps its time of day positive.
  TDateTime old = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
  // The whole part is the day, -1, and the size of the fraction is the time, 6/24 = 0.25. They
  // combine to -1.25, not -0.75.
  EXPECT_DOUBLE_EQ(old.Val, -1.25);
  EXPECT_EQ(HourOf(old), 6);
  EXPECT_EQ(DayOf(old), 29);
}

TEST_F(Dates, ArithmeticAndClock) {
  // When the target month is shorter, the day is cut to its last day and does not spill into the
  // next month.
  EXPECT_EQ(DateToStr(IncMonth(EncodeDate(2024, 1, 31))), "29/02/2024");
  EXPECT_EQ(DateToStr(IncMonth(EncodeDate(2023, 1, 31))), "28/02/2023");
  EXPECT_EQ(DateToStr(IncMonth(EncodeDate(2024, 3, 15), -3)), "15/12/2023");
  EXPECT_EQ(DateToStr(IncYear(EncodeDate(2024, 2, 29))), "28/02/2025");
  EXPECT_EQ(DateToStr(IncDay(EncodeDate(2024, 12, 31))), "01/01/2025");
  // The later date comes first, yet the result is positive: 31 days to February 1 and 29 more to
  // March 1.
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 1, 1)), 60);
  // Only whole days count: the distance of 1.9 is cut to 1, not rounded to 2.
  EXPECT_EQ(DaysBetween(TDateTime(1.0), TDateTime(2.9)), 1);
  // January 31 to March 30 is 59 days, just short of two months.
  EXPECT_EQ(MonthsBetween(EncodeDate(2024, 1, 31), EncodeDate(2024, 3, 30)), 1);
  EXPECT_EQ(DateTimeToStr(Now()), "19/12/2026 10:30:00");
  EXPECT_EQ(DateToStr(Date()), "19/12/2026");
  EXPECT_EQ(TimeToStr(Time()), "10:30:00");
  TDateTime a = Date(), b = Now();
  EXPECT_TRUE(a < b);  // plain comparisons of dates compile and compare
  EXPECT_TRUE(a == a);
  // 10:30 is 10.5 / 24 = 0.4375 of a day.
  EXPECT_TRUE(b - a > 0.4);
}

TEST_F(Dates, FormatDateTimeLetters) {
  TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  // The letters mm mean the month, except after an hour, where they mean minutes: the same value
  // gives 03 in dd/mm/yyyy and 07 in hh:mm:ss. An am/pm mark anywhere in the format switches the
  // hour to the 12-hour clock.
  struct {
    const char* fmt;
    const char* expected;
  } cases[] = {
      {"dd/mm/yyyy", "05/03/2024"},
      {"d/m/yy", "5/3/24"},
      {"DD", "05"},
      {"MM", "03"},
      {"YY", "24"},
      {"YYYY", "2024"},
      {"dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
      {"dd/mm/yyyy h:nn", "05/03/2024 14:07"},
      {"hh:mm:ss", "14:07:09"},
      {"hh:nn:ss.zzz", "14:07:09.045"},
      {"z", "45"},
      {"ddd dddd", "ter terça-feira"},
      {"mmm mmmm", "mar março"},
      {"h:nn am/pm", "2:07 pm"},
      {"hh AM/PM", "02 PM"},
      {"h a/p", "2 p"},
      {"'Data: 'dd", "Data: 05"},
      {"\"dia\" d", "dia 5"},
      {"c", "05/03/2024 14:07:09"},
      {"ddddd", "05/03/2024"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
      {"", "05/03/2024 14:07:09"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.fmt, dt), c.expected) << c.fmt;
  // The c format drops the time at exactly midnight, while an explicit hh:nn still prints it.
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "05/03/2024");
  EXPECT_EQ(FormatDateTime("hh:nn", EncodeDate(2024, 3, 5)), "00:00");
  EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 0, 0, 0)), "12 am");
  TFormatSettings fs;
  fs.DateSeparator = '-';
  fs.TimeSeparator = '.';
  // The slash and colon in a format stand for the configured separators and are not copied
  // literally.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", dt, fs), "05-03-2024 14.07");
  EXPECT_EQ(DateTimeToStr(dt, fs), "05-03-2024 14.07.09");
}

TEST_F(Dates, ParsingDates) {
  // Two-digit years land in the century shown, 24 in 2024 and 80 in 1980, and a missing year comes
  // from the fixture's clock, 2026. A date followed by a time is refused here; StrToDateTime takes
  // that form.
  struct {
    const char* text;
    int y, m, d;  // y == 0: not a date
  } cases[] = {
      {"05/03/2024", 2024, 3, 5},   {"5/3/2024", 2024, 3, 5},   {" 05/03/2024 ", 2024, 3, 5},
      {"05/03/24", 2024, 3, 5},     {"05/03/80", 1980, 3, 5},   {"05/03", 2026, 3, 5},
      {"29/02/2024", 2024, 2, 29},  {"31/02/2024", 0, 0, 0},    {"29/02/2023", 0, 0, 0},
      {"2024-03-05", 0, 0, 0},      {"", 0, 0, 0},              {"aa/bb/cccc", 0, 0, 0},
      {"05/03/2024 10:00", 0, 0, 0}, {"05/13/2024", 0, 0, 0},   {"00/03/2024", 0, 0, 0},
      {"05/03/2024x", 0, 0, 0},     {"05//2024", 0, 0, 0},
  };
  for (const auto& c : cases) {
    TDateTime d;
    bool ok = TryStrToDate(c.text, d);
    EXPECT_EQ(ok, c.y != 0) << c.text;
    // Rows marked as no date hold zeros, so EncodeDate must not be called for them even if the
    // parse wrongly succeeds.
    if (ok && c.y) {
      EXPECT_EQ(d.Val, EncodeDate(c.y, c.m, c.d).Val) << c.text;
    }
  }
  // A try block is used because the message is checked as well as the type; FAIL covers the case
  // where nothing is raised.
  try {
    StrToDate("31/02/2024");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'31/02/2024' is not a valid date");
  }
  EXPECT_EQ(StrToDateDef("x", TDateTime(7)).Val, 7);
  // Times are fractions of a day that binary doubles cannot always hold exactly, so these
  // comparisons allow a tiny difference.
  EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 10:30").Val, EncodeDateTime(2024, 3, 5, 10, 30, 0, 0).Val);
  EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 10:30:15").Val, EncodeDateTime(2024, 3, 5, 10, 30, 15, 0).Val);
  EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024").Val, EncodeDate(2024, 3, 5).Val);
  EXPECT_DOUBLE_EQ(StrToTime("2:15 PM").Val, EncodeTime(14, 15, 0, 0).Val);
  // A bad time fails the whole conversion; the valid date before it is not returned alone.
  EXPECT_THROW(StrToDateTime("05/03/2024 25:00"), EConvertError);
  TFormatSettings iso;
  // The order of day, month and year follows ShortDateFormat, so the text refused in the table
  // above is accepted with these settings.
  iso.ShortDateFormat = "yyyy-mm-dd";
  iso.DateSeparator = '-';
  EXPECT_EQ(StrToDate("2024-03-05", iso).Val, EncodeDate(2024, 3, 5).Val);
  EXPECT_EQ(StrToDate("24-03-05", iso).Val, EncodeDate(2024, 3, 5).Val);
  EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5), iso), "2024-03-05");
  EXPECT_THROW(StrToTime("10:61"), EConvertError);
}
