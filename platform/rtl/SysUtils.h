#pragma once
// Number conversion and formatting with the regional settings, and Format.
// Including this header also brings the text, date and settings routines.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

class Variant;

// ---- integers ---------------------------------------------------------------
std::string IntToStr(int64_t value);
std::string UIntToStr(uint64_t value);
// Leading blanks, a sign, decimal digits or hex ("$FF", "0x1F"); nothing after.
// Failures raise EConvertError "'x' is not a valid integer value".
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int def);
bool TryStrToInt(std::string_view s, int& value);
int64_t StrToInt64(std::string_view s);
int64_t StrToInt64Def(std::string_view s, int64_t def);
bool TryStrToInt64(std::string_view s, int64_t& value);
// "1"/"0", "True"/"False" (any case), other numbers non-zero = true.
bool StrToBool(std::string_view s);
bool StrToBoolDef(std::string_view s, bool def);
bool TryStrToBool(std::string_view s, bool& value);
// "True"/"False", or "-1"/"0" when useBoolStrs is false.
std::string BoolToStr(bool b, bool useBoolStrs = false);

// ---- floating point -----------------------------------------------------------
// Values are first taken to 15 significant digits (the precision of a double),
// then rounded half away from zero on that decimal value: 2.675 -> "2,68".
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Shortest text up to 15 significant digits, decimal separator, no grouping;
// exponent form ("1E20", "1E-10") when the value is too large or below 1e-5.
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& fs);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);

// Masks: "0" a digit always shown, "#" a digit shown when significant, "." the
// decimal point, "," (anywhere before the point) grouping by thousands, "E+0"
// / "E-0" scientific, '...' / "..." literals, any other character copied.
// Up to three sections "positive;negative;zero"; an empty or absent section
// falls back to the first (negative values then get a leading "-"). A value
// that rounds to zero uses the zero section and never shows a "-".
// Minimum integer digits: the placeholders from the first "0" to the point
// ("00#.###" of 5 = "005", "###.00" of 0.5 = ",50"). An empty mask gives FloatToStr.
std::string FormatFloat(std::string_view mask, double value);
std::string FormatFloat(std::string_view mask, double value, const TFormatSettings& fs);
// The value taken to 4 decimals first, as the platform's currency type holds it.
std::string FormatCurr(std::string_view mask, double value);
std::string FormatCurr(std::string_view mask, double value, const TFormatSettings& fs);
std::string CurrToStr(double value);
std::string CurrToStr(double value, const TFormatSettings& fs);

// Blanks around, a sign, digits with the decimal separator, an exponent; no
// grouping. Failures raise EConvertError "'x' is not a valid floating point value".
double StrToFloat(std::string_view s);
double StrToFloat(std::string_view s, const TFormatSettings& fs);
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs);
double StrToFloatDef(std::string_view s, double def);
double StrToFloatDef(std::string_view s, double def, const TFormatSettings& fs);
double StrToCurr(std::string_view s);
double StrToCurr(std::string_view s, const TFormatSettings& fs);
double StrToCurrDef(std::string_view s, double def);
double StrToCurrDef(std::string_view s, double def, const TFormatSettings& fs);

// Rounding helpers with the same decimal rule.
namespace rtl {
// value rounded half away from zero to `decimals` decimals (on its 15-digit decimal form).
double RoundTo(double value, int decimals);
}  // namespace rtl

// ---- Format -------------------------------------------------------------------
// One argument of Format: an integer, a float, a text, a character or a Variant.
class FormatArg {
 public:
  enum Kind { kInt, kUInt, kFloat, kString, kPointer };
  FormatArg(int v) : kind_(kInt), i_(v) {}
  FormatArg(long v) : kind_(kInt), i_(v) {}
  FormatArg(long long v) : kind_(kInt), i_(v) {}
  FormatArg(unsigned v) : kind_(kUInt), u_(v) {}
  FormatArg(unsigned long v) : kind_(kUInt), u_(v) {}
  FormatArg(unsigned long long v) : kind_(kUInt), u_(v) {}
  FormatArg(short v) : kind_(kInt), i_(v) {}
  FormatArg(unsigned short v) : kind_(kUInt), u_(v) {}
  FormatArg(bool v) : kind_(kInt), i_(v ? 1 : 0) {}
  FormatArg(double v) : kind_(kFloat), d_(v) {}
  FormatArg(float v) : kind_(kFloat), d_(v) {}
  FormatArg(TDateTime v) : kind_(kFloat), d_(v.Val) {}
  FormatArg(char c) : kind_(kString), s_(1, c) {}
  FormatArg(const char* s) : kind_(kString), s_(s ? s : "") {}
  FormatArg(const std::string& s) : kind_(kString), s_(s) {}
  FormatArg(std::string_view s) : kind_(kString), s_(s) {}
  FormatArg(const void* p) : kind_(kPointer), u_(reinterpret_cast<uintptr_t>(p)) {}
  FormatArg(const Variant& v);
  Kind kind() const { return kind_; }
  int64_t i() const { return i_; }
  uint64_t u() const { return u_; }
  double d() const { return d_; }
  const std::string& s() const { return s_; }

 private:
  Kind kind_;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double d_ = 0;
  std::string s_;
};

// %[index:][-][width][.prec]type with type d u x e f g n m s p, and %%; "*" takes
// the width/precision from the arguments. Widths count characters. %f %n %m
// default to 2 decimals; %e %g to 15 digits. A missing or mismatched argument
// raises EConvertError "Format 'x' invalid or incompatible with argument".
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args, const TFormatSettings& fs);
std::string Format(std::string_view fmt, const std::vector<FormatArg>& args, const TFormatSettings& fs);
template <typename... A>
std::string Format(std::string_view fmt, const A&... args) {
  return Format(fmt, std::vector<FormatArg>{FormatArg(args)...}, FormatSettings);
}
