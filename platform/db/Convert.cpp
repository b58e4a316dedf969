#include "platform/db/Convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/db/RtlBridge.h"
#include "platform/rtl/Strings.h"

using K = oracle::Value::Kind;

namespace db {

bool SameText(std::string_view a, std::string_view b) { return ::AnsiSameText(a, b); }
std::string UpperText(std::string_view s) { return ::AnsiUpperCase(s); }

std::string NumberText(double v) { return bridge::FloatText(v); }
std::string DateText(double v) { return bridge::DateTimeText(v); }

std::string ValueText(const oracle::Value& v) {
  switch (v.kind) {
    case K::Null: return "";
    case K::Integer: return std::to_string(v.integer);
    case K::Number: return NumberText(v.number);
    case K::Date: return DateText(v.number);
    case K::Text: return v.text;
    case K::Blob: return std::string(v.bytes.begin(), v.bytes.end());
  }
  return "";
}

double TextNumber(std::string_view s) { return bridge::TextFloat(s); }
double TextDate(std::string_view s) { return bridge::TextDateTime(s); }

double ValueNumber(const oracle::Value& v) {
  switch (v.kind) {
    case K::Null: return 0;
    case K::Integer: return static_cast<double>(v.integer);
    case K::Number: case K::Date: return v.number;
    case K::Text: return TextNumber(v.text);
    case K::Blob: return TextNumber(std::string(v.bytes.begin(), v.bytes.end()));
  }
  return 0;
}

double ValueDate(const oracle::Value& v) {
  if (v.kind == K::Text) return TextDate(v.text);
  return ValueNumber(v);
}

std::string FormatNumber(std::string_view format, double v) { return bridge::FormatFloat(format, v); }
std::string FormatDate(std::string_view format, double v) { return bridge::FormatDateTime(format, v); }

bool SameValue(const oracle::Value& a, const oracle::Value& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  auto numeric = [](const oracle::Value& x) { return x.kind == K::Integer || x.kind == K::Number || x.kind == K::Date; };
  if (numeric(a) && numeric(b)) return ValueNumber(a) == ValueNumber(b);
  if (a.kind == K::Blob || b.kind == K::Blob) return ValueText(a) == ValueText(b);
  return ValueText(a) == ValueText(b);
}

}  // namespace db
