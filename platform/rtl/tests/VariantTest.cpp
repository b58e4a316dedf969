/*
 * Covers a value that carries its type at run time: which tag each C++ type gets, how values
 * convert, how they compare, and how arrays of them behave. Null and empty are kept apart
 * throughout: Null refuses the typed conversions, while an empty variant turns into blank text,
 * zero or false. Text conversions follow the regional format, with a decimal comma and the day
 * first.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

TEST(Variant, TypesStayDistinct) {
  // Pairs a variant with the tag VarType must report. The casts pick the exact C++ type, since a
  // bare 1 would always be an int. Currency and the two other string kinds come from named
  // functions because plain doubles and strings already map to varDouble and varUString.
  struct {
    Variant v;
    TVarType t;
  } cases[] = {
      {Variant(), varEmpty},
      {Variant(Null), varNull},
      {Variant(Unassigned), varEmpty},
      {Variant(1), varInteger},
      {Variant(static_cast<short>(1)), varSmallint},
      {Variant(static_cast<signed char>(1)), varShortInt},
      {Variant(static_cast<unsigned char>(1)), varByte},
      {Variant(static_cast<unsigned short>(1)), varWord},
      {Variant(1u), varLongWord},
      {Variant(int64_t{1}), varInt64},
      {Variant(1LL), varInt64},
      {Variant(uint64_t{1}), varUInt64},
      {Variant(1.5f), varSingle},
      {Variant(1.5), varDouble},
      {Variant(TDateTime(1.5)), varDate},
      {Variant(EncodeDate(2024, 1, 1)), varDate},
      {Variant(true), varBoolean},
      {Variant("x"), varUString},
      {Variant(std::string("x")), varUString},
      {Variant::FromCurrency(1.5), varCurrency},
      {Variant::FromAnsiString("x"), varString},
      {Variant::FromOleStr("x"), varOleStr},
  };
  for (const auto& c : cases) EXPECT_EQ(VarType(c.v), c.t) << VarTypeAsText(c.t);
  EXPECT_EQ(VarType(VarAsType(Variant("12"), varInteger)), varInteger);
  EXPECT_EQ(VarAsType(Variant("12"), varInteger).AsInteger(), 12);
  EXPECT_EQ(VarType(VarAsType(Variant(12), varString)), varString);
  // 300 is above a byte's limit of 255 and must throw, not wrap to 44.
  EXPECT_THROW(VarAsType(Variant(300), varByte), EVariantTypeCastError);
}

TEST(Variant, NullAndEmptyConversions) {
  Variant n = Null;
  EXPECT_TRUE(VarIsNull(n));
  EXPECT_TRUE(VarIsClear(n));
  // VarToStr is the lenient way to get text from Null; AsString on the same value throws.
  EXPECT_EQ(VarToStr(n), "");
  EXPECT_EQ(VarToStrDef(n, "-"), "-");
  try {
    n.AsString();
    FAIL();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (UnicodeString)");
  }
  EXPECT_THROW(n.AsInteger(), EVariantError);
  EXPECT_THROW(n.AsFloat(), EVariantError);
  EXPECT_THROW(n.AsBoolean(), EVariantError);
  EXPECT_THROW(n.AsDateTime(), EVariantError);
  EXPECT_THROW(VarAsType(n, varInteger), EVariantError);
  // A default-constructed variant is empty, not Null, so the conversions below succeed.
  Variant e;
  EXPECT_TRUE(VarIsEmpty(e));
  EXPECT_EQ(e.AsString(), "");
  EXPECT_EQ(e.AsInteger(), 0);
  EXPECT_FALSE(e.AsBoolean());
}

TEST(Variant, TextAndNumberConversions) {
  EXPECT_EQ(Variant(1.5).AsString(), "1,5");
  // Widened to double, 0.1f is about 0.100000001; the text must come from single precision to show
  // 0,1.
  EXPECT_EQ(Variant(0.1f).AsString(), "0,1");
  EXPECT_EQ(Variant(-42).AsString(), "-42");
  EXPECT_EQ(Variant(true).AsString(), "True");
  // A date at midnight prints without a time; the next case has one and shows it.
  EXPECT_EQ(Variant(EncodeDate(2024, 3, 5)).AsString(), "05/03/2024");
  EXPECT_EQ(Variant(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0)).AsString(), "05/03/2024 10:00:00");
  EXPECT_EQ(Variant::FromCurrency(2.5).AsString(), "2,5");
  EXPECT_DOUBLE_EQ(Variant("1,5").AsFloat(), 1.5);
  EXPECT_EQ(Variant("12").AsInteger(), 12);
  // The half goes up to 3, not to the even 2.
  EXPECT_EQ(Variant(2.5).AsInteger(), 3);
  // True becomes -1 as an integer, yet any nonzero number, such as the 2 below, reads back as
  // true.
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_TRUE(Variant("True").AsBoolean());
  EXPECT_TRUE(Variant(2).AsBoolean());
  EXPECT_DOUBLE_EQ(Variant("05/03/2024").AsDateTime().Val, EncodeDate(2024, 3, 5).Val);
  try {
    Variant("abc").AsFloat();
    FAIL();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (UnicodeString) into type (Double)");
  }
  EXPECT_THROW(Variant("1.5").AsFloat(), EVariantTypeCastError);  // not the regional separator
  // 2 to the power 40 does not fit in 32 bits.
  EXPECT_THROW(Variant(int64_t{1} << 40).AsInteger(), EVariantTypeCastError);
  EXPECT_EQ(static_cast<int>(Variant(7)), 7);
  EXPECT_EQ(static_cast<std::string>(Variant(7)), "7");
}

TEST(Variant, Comparisons) {
  EXPECT_TRUE(Variant(1) == Variant(1.0));
  EXPECT_TRUE(Variant(int64_t{5}) == 5);
  EXPECT_TRUE(Variant(Null) == Null);
  // Null equals Null but neither zero nor empty text, although it orders below 0 further down. An
  // empty variant, by contrast, equals 0.
  EXPECT_FALSE(Variant(Null) == 0);
  EXPECT_FALSE(Variant(Null) == "");
  EXPECT_TRUE(Variant("a") == "a");
  EXPECT_FALSE(Variant("a") == "A");
  // Text against a number is compared by numeric value.
  EXPECT_TRUE(Variant("10") == 10);
  EXPECT_TRUE(Variant(1) < 2);
  EXPECT_TRUE(Variant(Null) < 0);
  EXPECT_TRUE(Variant("abc") < Variant("abd"));
  EXPECT_TRUE(Variant(EncodeDate(2024, 1, 1)) < Variant(EncodeDate(2024, 1, 2)));
  EXPECT_TRUE(Variant() == 0);
  // Arrays are only told equal or not equal; that 2 is less than 3 gives no order.
  EXPECT_EQ(VarCompareValue(VarArrayOf({1, 2}), VarArrayOf({1, 3})), vrNotEqual);
  EXPECT_TRUE(VarArrayOf({1, "x"}) == VarArrayOf({1, "x"}));
}

TEST(Variant, ArraysForLocate) {
  Variant keys = VarArrayOf({1, "x", Null});
  ASSERT_TRUE(VarIsArray(keys));
  // An array's tag joins two flags, while each element keeps a type of its own.
  EXPECT_EQ(VarType(keys), varArray | varVariant);
  EXPECT_EQ(VarArrayLowBound(keys), 0);
  // The high bound is inclusive: three elements run from 0 to 2, so index 3 throws.
  EXPECT_EQ(VarArrayHighBound(keys), 2);
  EXPECT_EQ(VarType(keys[0]), varInteger);
  EXPECT_EQ(keys[1].AsString(), "x");
  EXPECT_TRUE(VarIsNull(keys[2]));
  EXPECT_THROW(keys[3], EVariantError);
  Variant copy = keys;
  copy[0] = 9;
  EXPECT_EQ(keys[0].AsInteger(), 1);  // a copy is its own value
  // The arguments are the low and high bounds, not a size, so the indexes are 1 and 2; an element
  // not yet set is empty.
  Variant a = VarArrayCreate(1, 2);
  a[1] = "p";
  EXPECT_EQ(a[1].AsString(), "p");
  EXPECT_TRUE(VarIsEmpty(a[2]));
  EXPECT_THROW(keys.AsString(), EVariantTypeCastError);
}
