/*
 * Pins down how numbers become text and text becomes numbers: FormatFloat masks, the FloatToStr
 * family, the StrTo parsers and the printf-like Format. Without a TFormatSettings argument the
 * decimal separator is a comma and the thousand separator a point. Many cases are about rounding,
 * where a half goes away from zero as seen in the decimal digits, not in the binary value: 2.675
 * is stored slightly below the half and still gives 2,68.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {
// One row of the table: FormatFloat(mask, value) under the default settings must give exactly
// `expected`.
struct MaskCase {
  const char* mask;
  double value;
  const char* expected;
};

// In a mask 0 forces a digit and # shows one only when needed, so "00#.###" turns 2.5 into 002,5.
// Digits beyond the mask are kept at its first place: "00-00" turns 123456 into 1234-56.
// Semicolons part the positive, negative and zero forms; a negative form brings its own sign, so
// "#,0.00;0" turns -5.6 into 6. A value that rounds to zero counts as zero, as 0.001 does with
// "0.00;;zero". With E the rounding can carry into the exponent: 9.999 becomes 1,00E+01.
const MaskCase kMasks[] = {
    {"###,###,##0.00", 1234.5, "1.234,50"},
    {"###,###,##0.00", 0, "0,00"},
    {"###,###,##0.00", -1234.5, "-1.234,50"},
    {"###,###,##0.00", 1234567.891, "1.234.567,89"},
    {"###,###,##0.00", 999999999.995, "1.000.000.000,00"},
    {"#,##0.00", 1e12, "1.000.000.000.000,00"},
    {"#,##0.00", 123456789012.345, "123.456.789.012,35"},
    {"000000", 456, "000456"},
    {"000000", 1234567, "1234567"},
    {"000000", 0, "000000"},
    {"#0.0", 5, "5,0"},
    {"#0.0", 0.05, "0,1"},
    {"#0.0", -0.04, "0,0"},
    {"00#.###", 5, "005"},
    {"00#.###", 2.5, "002,5"},
    {"00#.###", 1234.56789, "1234,568"},
    {"###.00", 0.5, ",50"},
    {"###.00", 12.5, "12,50"},
    {"#", 0, ""},
    {"#####", 0, ""},
    {"0.00;(0.00)", -5, "(5,00)"},
    {"0.00;(0.00)", 5, "5,00"},
    {"0.00;(0.00)", -0.001, "0,00"},
    {"#,0.000;-#,0.000;#,0.000", 0, "0,000"},
    {"#,0.00;-#,0.00", -1234.5, "-1.234,50"},
    {",0.00;-,0.00", 1234.5, "1.234,50"},
    {"#,0.00;0", -5.6, "6"},
    {"0.00;;zero", 0.001, "zero"},
    {"0.00;;'zero'", 0, "zero"},
    {"0.00", 2.675, "2,68"},
    {"0.00", 0.005, "0,01"},
    {"0.00", 1.005, "1,01"},
    {"0.00", -2.675, "-2,68"},
    {"0.00", -0.0, "0,00"},
    {"0.00", 0.1 + 0.2, "0,30"},
    {"0.00", 1.0 / 3.0, "0,33"},
    {"0.##", 1, "1"},
    {"0.0#", 1.5, "1,5"},
    {"0.0#", 1.256, "1,26"},
    {"0", 1e20, "100000000000000000000"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0", 4521, "4521"},
    {"0", -4521, "-4521"},
    {"0", 999999999999999.0, "999999999999999"},
    {"0", 1e15, "1000000000000000"},
    {"0%", 5, "5%"},
    {"##0.00%", 12.5, "12,50%"},
    {"\"R$ \"#,##0.00", 1234.5, "R$ 1.234,50"},
    {"00-00", 123456, "1234-56"},
    {"0.00E+00", 1234.5, "1,23E+03"},
    {"0.00E+00", 0.00012, "1,20E-04"},
    {"0.0E-0", 12345, "1,2E4"},
    {"0.00E+00", 0, "0,00E+00"},
    {"0.00E+00", 9.999, "1,00E+01"},
};
}  // namespace

TEST(Numbers, FormatFloatMasks) {
  // EXPECT_EQ carries on after a failure, so the streamed mask and value are what tell one bad row
  // from another.
  for (const MaskCase& c : kMasks)
    EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << "mask " << c.mask << " value " << c.value;
}

TEST(Numbers, FormatFloatWithOtherSettings) {
  TFormatSettings us;
  us.DecimalSeparator = '.';
  us.ThousandSeparator = ',';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, us), "1,234.50");
  EXPECT_EQ(FloatToStr(1.5, us), "1.5");
  // An empty mask falls back to the general form.
  EXPECT_EQ(FormatFloat("", 1.5), "1,5");
  EXPECT_EQ(FormatFloat("#,##0.00", 2.67499999), "2,67");
  EXPECT_EQ(FormatCurr("#,##0.00", 2.67499999), "2,68");  // held as 2,6750 first
}

TEST(Numbers, FloatToStrAndF) {
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  // The binary sum is 0.30000000000000004; keeping fifteen significant digits drops the tail.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
  EXPECT_EQ(FloatToStr(100), "100");
  EXPECT_EQ(FloatToStr(-4521), "-4521");
  EXPECT_EQ(FloatToStr(999999999999999.0), "999999999999999");
  // Fifteen integer digits still print in full; the sixteenth switches to the exponent form.
  EXPECT_EQ(FloatToStr(1e15), "1E15");
  EXPECT_EQ(FloatToStr(-0.5), "-0,5");
  EXPECT_EQ(FloatToStr(0), "0");
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  EXPECT_EQ(FloatToStr(1e-10), "1E-10");
  EXPECT_EQ(FloatToStr(0.00001), "0,00001");
  EXPECT_EQ(FloatToStr(123456789012345678.0), "1,23456789012346E17");
  EXPECT_EQ(FloatToStr(NAN), "NAN");
  EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 2), "1234,50");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2), "1.234,50");
  EXPECT_EQ(FloatToStrF(1000, ffNumber, 15, 2), "1.000,00");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), "R$ 1.234,50");
  // The minus goes before the currency sign, not between it and the digits.
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), "-R$ 1.234,50");
  EXPECT_EQ(FloatToStrF(2.675, ffFixed, 15, 2), "2,68");
  // A negative value that rounds to zero loses its sign.
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0,00");
  // For ffGeneral and ffExponent the precision counts significant digits, so four of them give
  // 0,3333 here and 1,235E+03 below.
  EXPECT_EQ(FloatToStrF(1.0 / 3.0, ffGeneral, 4, 0), "0,3333");
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1,235E+03");
}

TEST(Numbers, ParsingTexts) {
  EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat(" -2,5 "), -2.5);
  EXPECT_DOUBLE_EQ(StrToFloat("1e3"), 1000);
  EXPECT_DOUBLE_EQ(StrToFloat(",5"), 0.5);
  // A point is not the decimal separator, grouped thousands are not accepted, and an exponent
  // needs digits on both sides of the e.
  for (const char* bad : {"1.5", "1.234,56", "", " ", "abc", "1,5x", "e5", "1e"}) {
    double v;
    EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
  }
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7), 7);
  try {
    StrToFloat("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
  EXPECT_EQ(StrToInt("12"), 12);
  EXPECT_EQ(StrToInt(" 12"), 12);
  EXPECT_EQ(StrToInt("-7"), -7);
  EXPECT_EQ(StrToInt("$FF"), 255);
  EXPECT_EQ(StrToInt("0x1f"), 31);
  // Integers allow blanks in front but not behind, unlike StrToFloat above, which takes both.
  EXPECT_THROW(StrToInt("12 "), EConvertError);
  // One more than the largest 32-bit integer has to throw, not wrap to a negative number.
  EXPECT_THROW(StrToInt("2147483648"), EConvertError);
  EXPECT_THROW(StrToInt(""), EConvertError);
  EXPECT_THROW(StrToInt("1,5"), EConvertError);
  EXPECT_EQ(StrToIntDef("x", -1), -1);
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_TRUE(StrToBool("True"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_THROW(StrToBool("sim"), EConvertError);
  // The second argument counts decimals, and negative halves also move away from zero.
  EXPECT_DOUBLE_EQ(rtl::RoundTo(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(rtl::RoundTo(-1.005, 2), -1.01);
}

TEST(Numbers, Format) {
  // Width pads on the left, a minus sign pads on the right, and a precision on %d fills with
  // zeros.
  EXPECT_EQ(Format("%5d|%-5d|%.3d", {42, 42, 7}), "   42|42   |007");
  EXPECT_EQ(Format("%d", -5), "-5");
  EXPECT_EQ(Format("%.2f", {2.675}), "2,68");
  EXPECT_EQ(Format("%f", {1.0}), "1,00");
  EXPECT_EQ(Format("%8.2f|", {-3.14159}), "   -3,14|");
  EXPECT_EQ(Format("%n", {1234.5}), "1.234,50");
  EXPECT_EQ(Format("%.0n", {1234567.0}), "1.234.567");
  EXPECT_EQ(Format("%m", {1234.5}), "R$ 1.234,50");
  EXPECT_EQ(Format("%x|%4x", {255, 10}), "FF|   A");
  EXPECT_EQ(Format("%s=%d%%", {"a", 5}), "a=5%");
  // Widths count characters: "ação" is four characters in six bytes, so a width of 6 still adds
  // two blanks. The precision below cuts by characters too.
  EXPECT_EQ(Format("%-6s|%6s", {"ação", "pão"}), "ação  |   pão");
  EXPECT_EQ(Format("%.2s", {"ação"}), "aç");
  // Without a precision %e shows fifteen significant digits and three exponent digits.
  EXPECT_EQ(Format("%e", {1234.5}), "1,23450000000000E+003");
  EXPECT_EQ(Format("%g", {0.5}), "0,5");
  // The star takes the width from the argument list, so 4 is the width and 7 the value.
  EXPECT_EQ(Format("%*d", {4, 7}), "   7");
  // The number before the colon picks an argument, counted from zero.
  EXPECT_EQ(Format("%1:s %0:s", {"a", "b"}), "b a");
  EXPECT_EQ(Format("%.2f", 3), "3,00");
  EXPECT_EQ(Format("%s", std::string("x")), "x");
  TFormatSettings us;
  us.DecimalSeparator = '.';
  EXPECT_EQ(Format("%.1f", {2.25}, us), "2.3");
  // An integer is accepted where a float is wanted, as with %.2f above, but a float is refused for
  // %d.
  EXPECT_THROW(Format("%d", {1.5}), EConvertError);
  EXPECT_THROW(Format("%s", {5}), EConvertError);
  // Too few arguments, a lone percent sign and an unknown letter all throw.
  EXPECT_THROW(Format("%d %d", {1}), EConvertError);
  EXPECT_THROW(Format("%", {1}), EConvertError);
  EXPECT_THROW(Format("%y", {1}), EConvertError);
}
