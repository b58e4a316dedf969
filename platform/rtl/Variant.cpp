/*
 * Builds, reads, converts and compares tagged values that hold a number, a text, a date or an
 * array. The type tag decides which storage field counts: signed integers and booleans use i_,
 * varUInt64 uses u_, floats, currency and dates use d_, and texts use s_. The As... readers switch
 * on that tag and raise through two shared helpers, while VarAsType builds a value of another type
 * on top of them. VarCompareValue is the single comparison behind VarEquals and VarLess, and so
 * behind the operators of the header. Array elements sit behind a shared pointer, and copies share
 * them until one is indexed for writing.
 */
#include "platform/rtl/Variant.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Being noreturn, it can end a switch branch in functions that must return a value.
[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) + ") into type (" +
                              VarTypeAsText(to) + ")");
}

[[noreturn]] void Overflow(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Overflow while converting variant of type (" + VarTypeAsText(from) +
                              ") into type (" + VarTypeAsText(to) + ")");
}

// varUInt64 is left out because its value lives in u_, while callers read i_ whenever this returns
// true. They handle varUInt64 in a case of its own.
bool IsIntType(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

bool IsStrType(TVarType t) { return t == varOleStr || t == varString || t == varUString; }
}  // namespace

// The constructor stores the rounded value in d_ as varDouble and only the tag changes afterwards,
// so 1.23456 is kept as 1.2346.
Variant Variant::FromCurrency(double v) {
  Variant r(rtl::RoundTo(v, 4));
  r.type_ = varCurrency;
  return r;
}

Variant Variant::FromAnsiString(std::string_view s) {
  Variant r(s);
  r.type_ = varString;
  return r;
}

Variant Variant::FromOleStr(std::string_view s) {
  Variant r(s);
  r.type_ = varOleStr;
  return r;
}

// The tag combines two values, 0x2000 | 0x000C = 0x200C, so IsArray tests a bit and does not
// compare the whole tag.
Variant Variant::Array(std::vector<Variant> items, int lowBound) {
  Variant r;
  r.type_ = varArray | varVariant;
  r.items_ = std::make_shared<std::vector<Variant>>(std::move(items));
  r.low_ = lowBound;
  return r;
}

// Booleans count as ordinal but not as numeric, so code that wants both must ask for varBoolean
// separately, as NumericLike does.
bool Variant::IsOrdinal() const { return IsIntType(type_) || type_ == varUInt64 || type_ == varBoolean; }
bool Variant::IsFloat() const { return type_ == varSingle || type_ == varDouble || type_ == varCurrency; }
bool Variant::IsNumeric() const { return IsIntType(type_) || type_ == varUInt64 || IsFloat(); }
bool Variant::IsStr() const { return IsStrType(type_); }

// Null and arrays have no case here, so they reach the default branch and raise. Callers that want
// a text for Null go through VarToStr or VarToStrDef.
std::string Variant::AsString(const TFormatSettings& fs) const {
  switch (type_) {
    case varEmpty: return {};
    case varBoolean: return i_ ? "True" : "False";
    case varUInt64: return std::to_string(u_);
    // Seven significant digits match the precision of a float; more would show the noise of its
    // widening to double.
    case varSingle: return FloatToStrF(d_, ffGeneral, 7, 0, fs);
    case varDouble: return FloatToStr(d_, fs);
    case varCurrency: return CurrToStr(d_, fs);
    case varDate: return DateTimeToStr(TDateTime(d_), fs);
    case varOleStr:
    case varString:
    case varUString: return s_;
    default:
      if (IsIntType(type_)) return std::to_string(i_);
      CastError(type_, varUString);
  }
}
std::string Variant::AsString() const { return AsString(FormatSettings); }

double Variant::AsFloat(const TFormatSettings& fs) const {
  switch (type_) {
    case varEmpty: return 0;
    // The platform's true is -1.
    case varBoolean: return i_ ? -1 : 0;
    case varUInt64: return static_cast<double>(u_);
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: return d_;
    case varOleStr:
    case varString:
    case varUString: {
      double v;
      if (TryStrToFloat(s_, v, fs)) return v;
      CastError(type_, varDouble);
    }
    default:
      if (IsIntType(type_)) return static_cast<double>(i_);
      CastError(type_, varDouble);
  }
}
double Variant::AsFloat() const { return AsFloat(FormatSettings); }

int64_t Variant::AsInt64() const {
  switch (type_) {
    case varEmpty: return 0;
    case varBoolean: return i_ ? -1 : 0;
    case varUInt64:
      // The check must come before the cast: a value above the int64_t maximum would otherwise
      // turn negative.
      if (u_ > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Overflow(type_, varInt64);
      return static_cast<int64_t>(u_);
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
      // The limit lies just below 2^63 (about 9.223e18), so llround stays within int64_t.
      // Infinities and NaN are refused first. Halves round away from zero: 2.5 gives 3 and -2.5
      // gives -3.
      if (!std::isfinite(d_) || std::fabs(d_) >= 9.2e18) Overflow(type_, varInt64);
      return std::llround(d_);
    case varOleStr:
    case varString:
    case varUString: {
      int64_t i;
      // Integer parsing comes first because a double holds whole numbers exactly only up to 2^53,
      // so long digit strings would lose their last digits. Texts with a fraction fall through to
      // the float parse and are rounded.
      if (TryStrToInt64(s_, i)) return i;
      double v;
      if (TryStrToFloat(s_, v) && std::fabs(v) < 9.2e18) return std::llround(v);
      CastError(type_, varInt64);
    }
    default:
      if (IsIntType(type_)) return i_;
      CastError(type_, varInt64);
  }
}

int Variant::AsInteger() const {
  if (type_ == varNull) CastError(type_, varInteger);
  int64_t v;
  // The error is raised again so that its message names Integer and not Int64. A double of 1e19
  // therefore reports a failed conversion, while 3e9 fits int64_t and reports an overflow at the
  // range check below.
  try {
    v = AsInt64();
  } catch (const EVariantTypeCastError&) {
    CastError(type_, varInteger);
  }
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) Overflow(type_, varInteger);
  return static_cast<int>(v);
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty: return false;
    case varBoolean: return i_ != 0;
    case varUInt64: return u_ != 0;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: return d_ != 0;
    case varOleStr:
    case varString:
    case varUString: {
      bool b;
      // Text must be readable as a boolean by TryStrToBool; it is not tested for being non-empty.
      if (TryStrToBool(s_, b)) return b;
      CastError(type_, varBoolean);
    }
    default:
      if (IsIntType(type_)) return i_ != 0;
      CastError(type_, varBoolean);
  }
}

TDateTime Variant::AsDateTime() const {
  switch (type_) {
    case varEmpty: return TDateTime(0);
    case varOleStr:
    case varString:
    case varUString: {
      TDateTime d;
      if (TryStrToDateTime(s_, d)) return d;
      CastError(type_, varDate);
    }
    // Without this case True would pass through AsFloat as -1 and become the date 1899-12-29.
    case varBoolean:
    case varNull: CastError(type_, varDate);
    default:
      // AsFloat would raise for an array too, but with Double as the target type in the message.
      if (IsArray()) CastError(type_, varDate);
      // Numbers are taken as a count of days, with the fraction as the time of day.
      return TDateTime(AsFloat());
  }
}

int Variant::LowBound() const {
  if (!IsArray()) throw EVariantError("Variant is not an array");
  return low_;
}

// An empty array gives one less than its low bound, so a loop from LowBound to HighBound runs zero
// times. Three items from bound 1 give 1 + 3 - 1 = 3.
int Variant::HighBound() const {
  if (!IsArray()) throw EVariantError("Variant is not an array");
  return low_ + static_cast<int>(items_->size()) - 1;
}

const Variant& Variant::operator[](int index) const {
  if (!IsArray()) throw EVariantError("Variant is not an array");
  if (index < low_ || index > HighBound()) throw EVariantError("Variant or safe array index out of bounds");
  return (*items_)[static_cast<size_t>(index - low_)];
}

// Indexing a non-const Variant picks this overload even for a plain read, so it can separate
// shared storage. The copy is one level deep: a nested array still shares its own items until it
// is indexed in turn.
Variant& Variant::operator[](int index) {
  if (!IsArray()) throw EVariantError("Variant is not an array");
  if (index < low_ || index > HighBound()) throw EVariantError("Variant or safe array index out of bounds");
  // Arrays are values: a copy is separated before it is changed.
  if (items_.use_count() > 1) items_ = std::make_shared<std::vector<Variant>>(*items_);
  return (*items_)[static_cast<size_t>(index - low_)];
}

// The reference points into the array's own storage, so don't keep it past a reassignment of the
// Variant.
const std::vector<Variant>& Variant::Items() const {
  if (!IsArray()) throw EVariantError("Variant is not an array");
  return *items_;
}

TVarType VarType(const Variant& v) { return v.VarType(); }
bool VarIsNull(const Variant& v) { return v.IsNull(); }
bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
bool VarIsClear(const Variant& v) { return v.IsNull() || v.IsEmpty(); }
bool VarIsArray(const Variant& v) { return v.IsArray(); }
bool VarIsNumeric(const Variant& v) { return v.IsNumeric(); }
bool VarIsOrdinal(const Variant& v) { return v.IsOrdinal(); }
bool VarIsFloat(const Variant& v) { return v.IsFloat(); }
bool VarIsStr(const Variant& v) { return v.IsStr(); }
bool VarIsType(const Variant& v, TVarType t) { return v.VarType() == t; }

std::string VarToStr(const Variant& v) { return VarToStrDef(v, ""); }
std::string VarToStr(const Variant& v, const TFormatSettings& fs) {
  return v.IsNull() || v.IsEmpty() ? std::string() : v.AsString(fs);
}
// The default replaces Null and Empty only. A Variant holding the text "" is neither, so it gives
// "" and not the default.
std::string VarToStrDef(const Variant& v, std::string_view def) {
  if (v.IsNull() || v.IsEmpty()) return std::string(def);
  return v.AsString();
}
TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }

// The early returns are ordered: equal types pass unchanged, which lets Null become Null, and
// varEmpty or varNull as target discards the value. After them, Null can only raise.
Variant VarAsType(const Variant& v, TVarType t) {
  if (t == v.VarType()) return v;
  if (t == varEmpty) return Variant();
  if (t == varNull) return Variant(Null);
  if (v.IsNull()) CastError(varNull, t);
  // Rounding happens before the range check, and the check before the narrowing cast. For varByte,
  // 254.6 becomes 255 and passes, while 255.5 becomes 256 and overflows.
  auto ranged = [&](int64_t lo, int64_t hi) {
    int64_t x = v.AsInt64();
    if (x < lo || x > hi) Overflow(v.VarType(), t);
    return x;
  };
  switch (t) {
    case varSmallint: return Variant(static_cast<short>(ranged(INT16_MIN, INT16_MAX)));
    case varInteger: return Variant(v.AsInteger());
    case varShortInt: return Variant(static_cast<signed char>(ranged(INT8_MIN, INT8_MAX)));
    case varByte: return Variant(static_cast<unsigned char>(ranged(0, UINT8_MAX)));
    case varWord: return Variant(static_cast<unsigned short>(ranged(0, UINT16_MAX)));
    case varLongWord: return Variant(static_cast<unsigned>(ranged(0, UINT32_MAX)));
    case varInt64: return Variant(static_cast<long long>(v.AsInt64()));
    case varUInt64:
      if (v.VarType() == varUInt64) return v;
      return Variant(static_cast<unsigned long long>(ranged(0, INT64_MAX)));
    case varSingle: return Variant(static_cast<float>(v.AsFloat()));
    case varDouble: return Variant(v.AsFloat());
    case varCurrency: return Variant::FromCurrency(v.AsFloat());
    case varDate: return Variant(v.AsDateTime());
    case varBoolean: return Variant(v.AsBoolean());
    case varOleStr: return Variant::FromOleStr(v.AsString());
    case varString: return Variant::FromAnsiString(v.AsString());
    case varUString: return Variant(v.AsString());
    default: CastError(v.VarType(), t);
  }
}

std::string VarTypeAsText(TVarType t) {
  // The mask removes the array bit, so the recursion ends after one step: 0x200C becomes 0x000C
  // and the text is "Array Variant".
  if (t & varArray) return "Array " + VarTypeAsText(static_cast<TVarType>(t & varTypeMask));
  switch (t) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varError: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "Cardinal";
    case varInt64: return "Int64";
    case varUInt64: return "UInt64";
    case varString: return "String";
    case varUString: return "UnicodeString";
    default: return "Unknown";
  }
}

Variant VarArrayOf(std::initializer_list<Variant> items) { return Variant::Array(std::vector<Variant>(items)); }
Variant VarArrayOf(const std::vector<Variant>& items) { return Variant::Array(items); }
// Both bounds are inclusive: 1 to 3 gives three Empty elements. A high bound one below the low
// bound gives an empty array; anything lower raises.
Variant VarArrayCreate(int lowBound, int highBound) {
  int n = highBound - lowBound + 1;
  if (n < 0) throw EVariantError("Invalid variant array bounds");
  return Variant::Array(std::vector<Variant>(static_cast<size_t>(n)), lowBound);
}
int VarArrayLowBound(const Variant& v, int dim) {
  if (dim != 1) throw EVariantError("Variant array has one dimension");
  return v.LowBound();
}
int VarArrayHighBound(const Variant& v, int dim) {
  if (dim != 1) throw EVariantError("Variant array has one dimension");
  return v.HighBound();
}
int VarArrayDimCount(const Variant& v) { return v.IsArray() ? 1 : 0; }

namespace {
TVariantRelationship Rel(int c) { return c == 0 ? vrEqual : (c < 0 ? vrLessThan : vrGreaterThan); }

// Dates and booleans join the numbers here because AsFloat can read them, although IsNumeric
// excludes them.
bool NumericLike(const Variant& v) { return v.IsNumeric() || v.VarType() == varBoolean || v.VarType() == varDate; }
}  // namespace

// The order of the tests matters: Null and arrays must be settled first, since the As... readers
// used further down raise for both.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) {
    if (a.IsNull() && b.IsNull()) return vrEqual;
    return a.IsNull() ? vrLessThan : vrGreaterThan;
  }
  if (a.IsArray() || b.IsArray()) {
    // Arrays are only equal or not equal, never ordered. Low bounds are not compared, and elements
    // follow the same rules as single values, so the number 1 matches the text "1".
    if (!a.IsArray() || !b.IsArray() || a.Items().size() != b.Items().size()) return vrNotEqual;
    for (size_t i = 0; i < a.Items().size(); ++i)
      if (VarCompareValue(a.Items()[i], b.Items()[i]) != vrEqual) return vrNotEqual;
    return vrEqual;
  }
  // Empty adapts to the other side: it is 0 against a number and "" against a text.
  bool aNum = NumericLike(a) || a.IsEmpty(), bNum = NumericLike(b) || b.IsEmpty();
  if (a.IsEmpty() && b.IsEmpty()) return vrEqual;
  if (a.IsStr() && b.IsStr()) return Rel(a.s_.compare(b.s_));
  if (a.IsEmpty() && b.IsStr()) return Rel(std::string().compare(b.s_));
  if (b.IsEmpty() && a.IsStr()) return Rel(a.s_.compare(std::string()));
  if (aNum && bNum) {
    // Comparing as int64_t keeps large values apart: 9007199254740993 and 9007199254740992 are the
    // same double. varUInt64 is kept out because AsInt64 raises for its upper half. True reads as
    // -1, so it equals -1 and is less than 1.
    if (a.IsOrdinal() && b.IsOrdinal() && a.VarType() != varUInt64 && b.VarType() != varUInt64) {
      int64_t x = a.AsInt64(), y = b.AsInt64();
      return x == y ? vrEqual : (x < y ? vrLessThan : vrGreaterThan);
    }
    double x = a.AsFloat(), y = b.AsFloat();
    return x == y ? vrEqual : (x < y ? vrLessThan : vrGreaterThan);
  }
  // A number and a text: as numbers when the text is one, else as texts.
  const Variant& s = a.IsStr() ? a : b;
  // Exactly one side is text here. The text "10" is greater than the number 9 because both compare
  // as numbers, whereas "abc" is no number and is compared with "9" as text.
  double n;
  if (TryStrToFloat(s.s_, n)) {
    double x = a.IsStr() ? n : a.AsFloat(), y = b.IsStr() ? n : b.AsFloat();
    return x == y ? vrEqual : (x < y ? vrLessThan : vrGreaterThan);
  }
  return Rel(a.AsString().compare(b.AsString()));
}

bool VarEquals(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }
// False also for vrNotEqual, so neither of two different arrays is less than the other.
bool VarLess(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrLessThan; }
bool VarSameValue(const Variant& a, const Variant& b) { return VarEquals(a, b); }

// Null is tested before AsString, which would raise for it. Elements print through this same
// operator, so nested arrays and Null elements work too.
std::ostream& operator<<(std::ostream& os, const Variant& v) {
  if (v.IsNull()) return os << "Null";
  if (v.IsEmpty()) return os << "Unassigned";
  if (v.IsArray()) {
    os << '[';
    for (size_t i = 0; i < v.Items().size(); ++i) os << (i ? ", " : "") << v.Items()[i];
    return os << ']';
  }
  return os << v.AsString();
}
