/*
 * Checks the string functions on UTF-8 text, where positions and lengths count characters, start
 * at one, and zero means not found. The usual sample "ação" has four characters in six bytes, so a
 * slip into byte counting changes the result. Later tests cover case, trimming, replacing,
 * quoting, code points and line wrapping.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Strings.h"

TEST(Strings, CountsCharactersNotBytes) {
  EXPECT_EQ(Length("ação"), 4);
  EXPECT_EQ(Length(""), 0);
  EXPECT_EQ(Length("a\xFF" "b"), 3);  // an invalid byte is one character
  EXPECT_EQ(Copy("ação", 2, 2), "çã");
  // A start of 0 is taken as 1, a count past the end is clipped, and a start past the end or a
  // negative count gives empty text.
  EXPECT_EQ(Copy("ação", 0, 2), "aç");
  EXPECT_EQ(Copy("ação", 4, 10), "o");
  EXPECT_EQ(Copy("ação", 5, 1), "");
  EXPECT_EQ(Copy("ação", 2, -1), "");
  // The third character, although its first byte is the fourth.
  EXPECT_EQ(Pos("ã", "ação"), 3);
  EXPECT_EQ(Pos("x", "ação"), 0);
  EXPECT_EQ(Pos("", "ação"), 0);
  // The search starts at character 2, so it passes over the first "a" and finds the one after the
  // blank.
  EXPECT_EQ(PosEx("a", "ação a", 2), 6);
  EXPECT_EQ(LastDelimiter("/.", "pão/ç.txt"), 6);
  EXPECT_EQ(LeftStr("ação", 3), "açã");
  EXPECT_EQ(RightStr("ação", 2), "ão");
  EXPECT_EQ(RightStr("ação", 9), "ação");
  EXPECT_EQ(rtl::CharAt("ação", 3), "ã");
  EXPECT_EQ(rtl::CodePointAt("ação", 2), U'ç');
  EXPECT_EQ(rtl::PadLeft("ação", 6), "  ação");
  EXPECT_EQ(rtl::PadRight("ação", 6, '.'), "ação..");
  // A width smaller than the text leaves it whole; padding does not cut.
  EXPECT_EQ(rtl::PadLeft("ação", 2), "ação");
  EXPECT_EQ(ReverseString("ação"), "oãça");
}

TEST(Strings, DeleteAndInsertByCharacter) {
  std::string s = "ação";
  Delete(s, 2, 2);
  EXPECT_EQ(s, "ao");
  s = "ação";
  // Delete works in place: a start past the end changes nothing, and a count that is too large
  // stops at the end.
  Delete(s, 9, 2);
  EXPECT_EQ(s, "ação");
  Delete(s, 3, 99);
  EXPECT_EQ(s, "aç");
  s = "ação";
  Insert("XY", s, 3);
  EXPECT_EQ(s, "açXYão");
  Insert("!", s, 99);
  EXPECT_EQ(s, "açXYão!");
}

TEST(Strings, CaseOfAccentedLetters) {
  // UpperCase is the platform's ASCII-only one; AnsiUpperCase takes every letter.
  EXPECT_EQ(UpperCase("ação"), "AçãO");
  EXPECT_EQ(AnsiUpperCase("ação ñ ÿ é ü ő"), "AÇÃO Ñ Ÿ É Ü Ő");
  EXPECT_EQ(AnsiLowerCase("ÇÃO ÀÉÎÕÜ Ÿ"), "ção àéîõü ÿ");
  EXPECT_EQ(LowerCase("ÇA"), "Ça");
  // × and ÷ lie 32 code points apart, just like the capital and small letters around them, so
  // adding a plain offset would turn one into the other.
  EXPECT_EQ(AnsiUpperCase("×÷ß"), "×÷ß");
  EXPECT_TRUE(SameText("ABC", "abc"));
  // SameText folds ASCII letters only, so Ç and ç differ.
  EXPECT_FALSE(SameText("AÇÃO", "ação"));
  EXPECT_TRUE(AnsiSameText("AÇÃO", "ação"));
  EXPECT_LT(CompareText("a", "B"), 0);
  // By character code "a" (97) comes after "B" (66), the reverse of the caseless order above.
  EXPECT_GT(CompareStr("a", "B"), 0);
  EXPECT_LT(AnsiCompareText("ação", "AÇÚCAR"), 0);
  EXPECT_TRUE(StartsText("AÇ", "ação"));
  EXPECT_TRUE(ContainsText("Pão de Açúcar", "AÇÚ"));
}

TEST(Strings, TrimReplaceQuote) {
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("   abc "), "abc ");
  EXPECT_EQ(TrimRight("  abc  "), "  abc");
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(StringReplace("a.b.c", ".", "", rfReplaceAll), "abc");
  EXPECT_EQ(StringReplace("a.b.c", ".", ""), "ab.c");
  EXPECT_EQ(StringReplace("Ação e AÇÃO", "ação", "x", {rfReplaceAll, rfIgnoreCase}), "x e x");
  EXPECT_EQ(StringReplace("Ação e AÇÃO", "ação", "x", rfIgnoreCase), "x e AÇÃO");
  // An empty pattern matches nothing.
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
  EXPECT_EQ(QuotedStr("d'agua"), "'d''agua'");
  EXPECT_EQ(AnsiDequotedStr("'d''agua'", '\''), "d'agua");
  EXPECT_EQ(AnsiDequotedStr("abc", '\''), "abc");
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar("é", 3), "ééé");
  EXPECT_EQ(StringOfChar('x', -1), "");
  EXPECT_EQ(DupeString("ab", 2), "abab");
  EXPECT_EQ(DupeString("ab", 0), "");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The digit count is a minimum, so a longer value is not cut; -1 is taken as 64 bits wide.
  EXPECT_EQ(IntToHex(0x1A2B, 2), "1A2B");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

TEST(Strings, CodePointHelpers) {
  std::u32string cps = rtl::ToCodePoints("aç€😀");
  ASSERT_EQ(cps.size(), 4u);
  EXPECT_EQ(cps[2], U'€');
  // A character beyond the 16-bit range is still one element, not a surrogate pair.
  EXPECT_EQ(cps[3], U'😀');
  EXPECT_EQ(rtl::FromCodePoints(cps), "aç€😀");
  EXPECT_TRUE(rtl::IsValidUtf8("ação"));
  // E7 opens a three-byte sequence, but E3 is not a continuation byte.
  EXPECT_FALSE(rtl::IsValidUtf8("a\xE7\xE3o"));
  EXPECT_FALSE(rtl::IsValidUtf8("\xC0\x80"));  // overlong
  EXPECT_EQ(rtl::SplitChars("aç").size(), 2u);
}

TEST(Strings, WrapText) {
  // The break goes after the blank, which stays on the line: "um dois " takes eight of the nine
  // places and "três" no longer fits.
  EXPECT_EQ(WrapText("um dois três quatro", "\n", " ", 9), "um dois \ntrês \nquatro");
  EXPECT_EQ(WrapText("abc", "\n", " ", 9), "abc");
  EXPECT_EQ(WrapText("", "\n", " ", 9), "");
  // A word longer than the limit is not split.
  EXPECT_EQ(WrapText("palavragrande x", "\n", " ", 5), "palavragrande \nx");
  // A break already in the text is replaced by the given one and restarts the count.
  EXPECT_EQ(WrapText("aa bb\r\ncc dd", "|", " ", 4), "aa |bb|cc |dd");
  EXPECT_EQ(WrapText("ação ação", "\n", " ", 5), "ação \nação");  // counts characters
}
