#pragma once
// Variant: a value of one of the platform's variant types. The type is kept as
// given (an int is varInteger, an int64 varInt64, a TDateTime varDate, a text
// varUString) because callers choose a database column type by VarType.
//
// Text of every string type is UTF-8 in memory; varString only records that
// the value was an 8-bit text.
//
// Conversion rules (as on the platform):
// - Empty converts to "", 0, false and date 0.
// - Null converts to "" only through VarToStr / VarToStrDef; AsString,
//   AsInteger, AsFloat, AsBoolean, AsDateTime of Null raise
//   EVariantTypeCastError "Could not convert variant of type (Null) into type (Double)".
// - Numbers become text with the regional settings (FloatToStr: "1,5"),
//   booleans "True"/"False", dates DateTimeToStr ("dd/mm/yyyy[ hh:nn:ss]").
// - Text becomes a number by StrToFloat with the regional settings (and
//   "True"/"False" for booleans); a text that is no number raises.
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"

using TVarType = uint16_t;
enum : TVarType {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varError = 0x000A,
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varString = 0x0100,
  varUString = 0x0102,
  varTypeMask = 0x0FFF,
  varArray = 0x2000,
};

// Tags for the two special values: `v = Null;`, `Variant x = Unassigned;`.
struct VarNullTag {};
struct VarEmptyTag {};
inline constexpr VarNullTag Null{};
inline constexpr VarEmptyTag Unassigned{};

class Variant;
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
 public:
  Variant() = default;
  Variant(VarEmptyTag) {}
  Variant(VarNullTag) : type_(varNull) {}
  Variant(bool v) : type_(varBoolean), i_(v ? 1 : 0) {}
  Variant(signed char v) : type_(varShortInt), i_(v) {}
  Variant(unsigned char v) : type_(varByte), i_(v) {}
  Variant(short v) : type_(varSmallint), i_(v) {}
  Variant(unsigned short v) : type_(varWord), i_(v) {}
  Variant(int v) : type_(varInteger), i_(v) {}
  Variant(unsigned v) : type_(varLongWord), i_(v) {}
  Variant(long v) : type_(varInt64), i_(v) {}
  Variant(long long v) : type_(varInt64), i_(v) {}
  Variant(unsigned long v) : type_(varUInt64), u_(v) {}
  Variant(unsigned long long v) : type_(varUInt64), u_(v) {}
  Variant(float v) : type_(varSingle), d_(v) {}
  Variant(double v) : type_(varDouble), d_(v) {}
  Variant(TDateTime v) : type_(varDate), d_(v.Val) {}
  Variant(char c) : type_(varUString), s_(1, c) {}
  Variant(const char* s) : type_(varUString), s_(s ? s : "") {}
  Variant(const std::string& s) : type_(varUString), s_(s) {}
  Variant(std::string&& s) : type_(varUString), s_(std::move(s)) {}
  Variant(std::string_view s) : type_(varUString), s_(s) {}

  // The types a constructor cannot tell apart.
  static Variant FromCurrency(double v);      // varCurrency, kept to 4 decimals
  static Variant FromAnsiString(std::string_view s);  // varString
  static Variant FromOleStr(std::string_view s);      // varOleStr
  static Variant FromDate(TDateTime d) { return Variant(d); }
  static Variant Array(std::vector<Variant> items, int lowBound = 0);

  TVarType VarType() const { return type_; }
  bool IsNull() const { return type_ == varNull; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsArray() const { return (type_ & varArray) != 0; }
  bool IsNumeric() const;  // integer, float, currency types (not dates, not booleans)
  bool IsOrdinal() const;
  bool IsFloat() const;
  bool IsStr() const;

  std::string AsString() const;
  std::string AsString(const TFormatSettings& fs) const;
  int AsInteger() const;
  int64_t AsInt64() const;
  double AsFloat() const;
  double AsFloat(const TFormatSettings& fs) const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  explicit operator std::string() const { return AsString(); }
  explicit operator int() const { return AsInteger(); }
  explicit operator int64_t() const { return AsInt64(); }
  explicit operator double() const { return AsFloat(); }
  explicit operator bool() const { return AsBoolean(); }
  explicit operator TDateTime() const { return AsDateTime(); }

  // Arrays: elements by index within [LowBound, HighBound]; outside raises EVariantError.
  int LowBound() const;
  int HighBound() const;
  const Variant& operator[](int index) const;
  Variant& operator[](int index);
  const std::vector<Variant>& Items() const;

 private:
  friend bool VarEquals(const Variant& a, const Variant& b);
  friend TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
  TVarType type_ = varEmpty;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double d_ = 0;
  std::string s_;
  std::shared_ptr<std::vector<Variant>> items_;
  int low_ = 0;
};

TVarType VarType(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
// Empty or Null.
bool VarIsClear(const Variant& v);
bool VarIsArray(const Variant& v);
bool VarIsNumeric(const Variant& v);
bool VarIsOrdinal(const Variant& v);
bool VarIsFloat(const Variant& v);
bool VarIsStr(const Variant& v);
bool VarIsType(const Variant& v, TVarType t);
// Null and Empty give "".
std::string VarToStr(const Variant& v);
std::string VarToStr(const Variant& v, const TFormatSettings& fs);
std::string VarToStrDef(const Variant& v, std::string_view def);
TDateTime VarToDateTime(const Variant& v);
// Converts to the given type by the rules above (varNull / varEmpty give those).
Variant VarAsType(const Variant& v, TVarType t);
// "Integer", "Double", "UnicodeString", "Null" ... as used in error messages.
std::string VarTypeAsText(TVarType t);

Variant VarArrayOf(std::initializer_list<Variant> items);
Variant VarArrayOf(const std::vector<Variant>& items);
Variant VarArrayCreate(int lowBound, int highBound);
int VarArrayLowBound(const Variant& v, int dim = 1);
int VarArrayHighBound(const Variant& v, int dim = 1);
int VarArrayDimCount(const Variant& v);

// Null equals Null only and sorts before everything; numbers compare as
// numbers, texts as texts (case-sensitive); a number and a text compare as
// numbers when the text is a number, else as texts.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
bool VarSameValue(const Variant& a, const Variant& b);
// Comparison operators take part only when one side is a Variant, so that
// comparing two dates or numbers never goes through one.
template <class A, class B>
concept VariantOperands = std::is_same_v<std::remove_cvref_t<A>, Variant> || std::is_same_v<std::remove_cvref_t<B>, Variant>;
bool VarEquals(const Variant& a, const Variant& b);
bool VarLess(const Variant& a, const Variant& b);
template <class A, class B> requires VariantOperands<A, B>
bool operator==(const A& a, const B& b) { return VarEquals(Variant(a), Variant(b)); }
template <class A, class B> requires VariantOperands<A, B>
bool operator!=(const A& a, const B& b) { return !VarEquals(Variant(a), Variant(b)); }
template <class A, class B> requires VariantOperands<A, B>
bool operator<(const A& a, const B& b) { return VarLess(Variant(a), Variant(b)); }
template <class A, class B> requires VariantOperands<A, B>
bool operator>(const A& a, const B& b) { return VarLess(Variant(b), Variant(a)); }
template <class A, class B> requires VariantOperands<A, B>
bool operator<=(const A& a, const B& b) { return !VarLess(Variant(b), Variant(a)); }
template <class A, class B> requires VariantOperands<A, B>
bool operator>=(const A& a, const B& b) { return !VarLess(Variant(a), Variant(b)); }

// For messages and test output: the text of the value, "Null" / "Unassigned" for those.
std::ostream& operator<<(std::ostream& os, const Variant& v);
