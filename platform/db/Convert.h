#pragma once
// Text forms of database values: numbers with the library's decimal
// separator and no grouping, dates as dd/mm/yyyy with the time of day when one
// is stored. Comparison helpers without regard to case.
#include <string>
#include <string_view>

#include "platform/oracle/Engine.h"

namespace db {

bool SameText(std::string_view a, std::string_view b);
std::string UpperText(std::string_view s);

std::string NumberText(double v);
std::string DateText(double v);
// Plain text of a value ("" for Null).
std::string ValueText(const oracle::Value& v);
// Reads a number written with the library's decimal separator; throws EConvertError.
double TextNumber(std::string_view s);
double TextDate(std::string_view s);
double ValueNumber(const oracle::Value& v);  // 0 for Null; EConvertError for bad text
double ValueDate(const oracle::Value& v);

std::string FormatNumber(std::string_view format, double v);
std::string FormatDate(std::string_view format, double v);

// Null-aware equality of two values, as the update checks compare them.
bool SameValue(const oracle::Value& a, const oracle::Value& b);

}  // namespace db

namespace db {
// A value through an edit mask ("00000\-000;1;_", ">ll", "99/99/9999;0;_"):
// literals put in place when the mask does not store them, letters cased by
// ">" and "<". Data-aware edits and DisplayText share it.
std::string FormatMaskText(std::string_view editMask, std::string_view value);
}  // namespace db
