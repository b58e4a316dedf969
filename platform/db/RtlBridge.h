#pragma once
// The few run-time routines the data layer's conversions rest on, in one
// place: text of numbers and dates with the library's regional settings.
#include <string>
#include <string_view>

namespace db::bridge {
std::string FloatText(double v);      // "1234,5": decimal separator, no grouping
std::string DateTimeText(double v);   // "dd/mm/yyyy", with " hh:nn:ss" when a time is stored
double TextFloat(std::string_view s); // EConvertError on bad text
double TextDateTime(std::string_view s);
std::string FormatFloat(std::string_view format, double v);
std::string FormatDateTime(std::string_view format, double v);
}  // namespace db::bridge
