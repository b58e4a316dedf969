/*
 * Converts values between the database engine's form and the run-time library's, and numbers and
 * dates to and from text. The text routines forward to the global functions; dates cross as plain
 * doubles and are wrapped in TDateTime for the call. ToVariant and FromVariant pick the target
 * type by kind, and a trip through both can change it: a Boolean comes back as the integer 1 or 0.
 */
#include "platform/db/RtlBridge.h"

#include "platform/db/DBValue.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace db::bridge {
std::string FloatText(double v) { return ::FloatToStr(v); }
std::string DateTimeText(double v) { return ::DateTimeToStr(TDateTime(v)); }
double TextFloat(std::string_view s) { return ::StrToFloat(s); }
double TextDateTime(std::string_view s) { return ::StrToDateTime(s).Val; }
std::string FormatFloat(std::string_view format, double v) { return ::FormatFloat(format, v); }
std::string FormatDateTime(std::string_view format, double v) { return ::FormatDateTime(format, TDateTime(v)); }
}  // namespace db::bridge

namespace db {
using K = oracle::Value::Kind;

Variant ToVariant(const oracle::Value& v) {
  switch (v.kind) {
    case K::Null: return Variant(Null);
    case K::Integer:
      // Whole numbers within 32 bits become int: 2147483647 stays int, 2147483648 goes out as long
      // long.
      if (v.integer >= INT32_MIN && v.integer <= INT32_MAX) return Variant(static_cast<int>(v.integer));
      return Variant(static_cast<long long>(v.integer));
    case K::Number: return Variant(v.number);
    case K::Date: return Variant(TDateTime(v.number));
    case K::Text: return Variant(v.text);
    case K::Blob: return Variant::FromAnsiString(std::string(v.bytes.begin(), v.bytes.end()));
  }
  return Variant(Null);
}

oracle::Value FromVariant(const Variant& v) {
  // The mask strips flag bits such as the array one, so arrays must be tested on v itself, not on
  // t.
  TVarType t = v.VarType() & varTypeMask;
  if (v.IsArray()) throw EVariantError("An array cannot be stored in a field or parameter");
  switch (t) {
    case varEmpty: case varNull: return {};
    case varBoolean: return oracle::Value::Int(v.AsBoolean() ? 1 : 0);
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varUInt64:
      return oracle::Value::Int(v.AsInt64());
    case varSingle: case varDouble: case varCurrency: return oracle::Value::Num(v.AsFloat());
    case varDate: return oracle::Value::DateTime(v.AsDateTime().Val);
    default: return oracle::Value::Str(v.AsString());
  }
}
}  // namespace db
