#pragma once
// How Oracle values live in SQLite, and the conversions every part of the
// engine shares.
//
//   NUMBER    SQLite INTEGER when integral and within 2^53, else REAL (columns
//             are declared NUMERIC, so 5.0 is stored as 5).
//   VARCHAR2  TEXT. '' never reaches a table or a result: it is NULL.
//   DATE      TEXT "YYYY-MM-DD HH:MM:SS" (ISO, 24 h, local time). It sorts and
//             compares correctly as text. Binds of Value::Kind::Date are bound
//             in this form; results of DATE columns come back in it and are
//             turned into TDateTime by DateTextToDateTime.
//   CLOB      TEXT; EMPTY_CLOB() is the empty text (not NULL).
//   BLOB      BLOB; EMPTY_BLOB() is the empty blob.
//
// TDateTime is days since 1899-12-30 (fraction = time of day), as the rtl uses.
#include <optional>
#include <string>
#include <string_view>

#include "platform/oracle/Engine.h"

namespace oracle::sql {

// "YYYY-MM-DD HH:MM:SS" for a TDateTime (rounded to the second).
std::string DateTimeToDateText(double dateTime);
// Parses the ISO form ("YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]", also with 'T');
// nullopt when the text is not one.
std::optional<double> DateTextToDateTime(std::string_view text);
bool IsDateText(std::string_view text);

// Oracle's text of a number (TO_CHAR without a model, and "||"): integral
// values without ".0", no exponent for ordinary magnitudes, leading "0" dropped
// (".5", "-.5"), decimal separator as given.
std::string NumberToOracleText(double value, char decimalSeparator = '.');
// Text to number as Oracle's implicit conversion does: blanks around, sign,
// digits with the NLS decimal separator (a "." under a decimal comma is not a
// number, as in Oracle). nullopt when not a number.
std::optional<double> ParseOracleNumber(std::string_view text, char decimalSeparator = ',');

// Oracle's NUMBER is decimal; here a number is a double kept to the 15
// significant decimal digits a double holds exactly. DecimalClean rounds a
// computed value to 15 significant digits of `magnitude` (the larger operand
// of a sum or difference, so 100 - 99.99 gives 0.01; 0 for the value's own).
// Beyond 15 integer digits the binary value is kept as it is.
double DecimalClean(double value, double magnitude = 0);
// Rounded half away from zero to `scale` decimals (negative: tens, hundreds
// ...) on the value's 15-digit decimal form, so 2.675 rounds to 2.68.
double RoundToScale(double value, int scale);
// Whether a value rounded to `scale` fits NUMBER(precision, scale).
bool FitsPrecision(double rounded, int precision, int scale);
// Oracle's largest magnitude: at or beyond it a result overflows (ORA-01426).
constexpr double kNumberOverflow = 1e126;

// Civil date helpers on TDateTime.
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
void DecodeDateTime(double dateTime, int& year, int& month, int& day, int& hour, int& minute, int& second);

}  // namespace oracle::sql
