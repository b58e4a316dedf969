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
// digits with "." or the NLS decimal separator. nullopt when not a number.
std::optional<double> ParseOracleNumber(std::string_view text, char decimalSeparator = ',');

// Civil date helpers on TDateTime.
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
void DecodeDateTime(double dateTime, int& year, int& month, int& day, int& hour, int& minute, int& second);

}  // namespace oracle::sql
