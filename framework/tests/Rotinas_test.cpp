/*
 * Checks the routines for check digits, text filling, accents and number conversion, mostly from
 * tables of input and expected result. The bar code, typed line and modulus tables feed
 * parameterized suites, where each row is a test of its own; the fill and accent tables are looped
 * over inside one test, with the input added to the failure message. The typed line cases are all
 * derived from one valid line, which stands for a bar code from the first table, so the two must
 * be changed together. One test changes the global FormatSettings and has to restore it.
 */
#include "framework/Rotinas.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// ---------------------------------------------------------------------------
// Bar code (44 digits, general digit at position 5, modulo 11)

struct BarCase {
  // Becomes part of the test name, so it must be unique within the table and made of letters,
  // digits and underscores.
  const char* name;
  const char* code;
  bool valid;
};

// With weights 2 to 9 from the right, skipping position 5, the valid code ending in 716 sums to
// 882 = 80 * 11 + 2, and 11 - 2 = 9 is its fifth digit. Raising the last digit by 1 adds 2 to the
// sum: the remainder becomes 4, which asks for 7, and the code is refused.
const BarCase kBarCases[] = {
    // Remainders 0, 1 and 10 all ask for the digit 1.
    {"remainder_0", "84931072247045585304352056174833801412690604", true},
    {"remainder_1", "81811414333776174093192544992070741374847771", true},
    {"remainder_10", "67931144494544373233249351643883170107375043", true},
    {"remainder_2_digit_9", "10399315827940199530552034093056529413078716", true},
    {"wrong_digit", "10398315827940199530552034093056529413078716", false},
    {"amount_changed", "10399315827940199530552034093056529413078717", false},
    // Missing positions count as 0, so a cut code does not pass by chance.
    {"cut_short", "1039931582794019953055203409305652941307871", false},
    {"empty", "", false},
};

class BarCode : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarCode, ChecksGeneralDigit) {
  EXPECT_EQ(ValidaCodigoBarras(GetParam().code), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, BarCode, ::testing::ValuesIn(kBarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BarCode, NonDigitRaisesConversionError) {
  EXPECT_THROW(ValidaCodigoBarras("1039931582794019953055203409305652941307871X"), EConvertError);
  // The é is one character but two bytes in UTF-8; it must raise like any other non-digit and not
  // upset the length.
  EXPECT_THROW(ValidaCodigoBarras("10399315827940199530552034093056529413078é16"), EConvertError);
}

// ---------------------------------------------------------------------------
// Typed line: three field digits (positions 10, 21, 32) and, on a full line
// of 47, the general digit of the bar code it stands for (position 33).

// The typed line of the bar code "10399315827940199530552034093056529413078716".
const char kLinha[] = "10390552053409305652094130787164931582794019953";

// Positions count from 1, as in the comments on the line layout, and must lie within the text: 0
// would wrap around in size_t. The text is taken by value, so kLinha stays intact.
std::string Change(std::string s, size_t pos1, char c) {
  s[pos1 - 1] = c;
  return s;
}

struct LineCase {
  const char* name;
  std::string line;
  bool valid;
};

// The first field shows how a field digit comes about: 103905520, weighted 2, 1, 2... from the
// right, gives 0 + 2 + (1+0) + 5 + 0 + 9 + 6 + 0 + 2 = 25, and 5 more make 30, so position 10
// holds 5. std::string(kLinha, 32) keeps the first 32 characters, since kLinha is a char array;
// with a std::string the 32 would be a starting offset.
const LineCase kLineCases[] = {
    {"valid", kLinha, true},
    {"field1_digit_wrong", Change(kLinha, 10, '0'), false},
    {"field2_digit_wrong", Change(kLinha, 21, '1'), false},
    {"field3_digit_wrong", Change(kLinha, 32, '0'), false},
    {"field2_body_changed", Change(kLinha, 15, '9'), false},
    // Differences after position 32 pass the field digits but not the
    // general digit: a mistyped amount or due date is refused.
    {"amount_changed", Change(kLinha, 47, '4'), false},
    {"due_factor_changed", Change(kLinha, 35, '3'), false},
    {"general_digit_changed", Change(kLinha, 33, '5'), false},
    // A shorter line is judged by its field digits alone, whatever follows position 32.
    {"cut_after_field3", std::string(kLinha, 32), true},
    {"short_line_other_digits_after_32", Change(std::string(kLinha, 40), 35, '3'), true},
    {"short_line_field_digit_wrong", Change(std::string(kLinha, 40), 21, '1'), false},
};

class TypedLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TypedLine, ChecksFieldAndGeneralDigits) {
  EXPECT_EQ(ValidaLinhaDigitavel(GetParam().line), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedLine, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypedLine, NonDigitRaisesConversionError) {
  // Position 40 lies outside the three fields, yet on a full line it is still converted, so a
  // letter there raises instead of returning false.
  EXPECT_THROW(ValidaLinhaDigitavel(Change(kLinha, 40, 'a')), EConvertError);
  EXPECT_THROW(ValidaLinhaDigitavel(Change(kLinha, 3, ' ')), EConvertError);
}

// ---------------------------------------------------------------------------
// DigitoModulo and DigitoVerificadorSete

struct ModCase {
  const char* text;
  int modulus;
  int digit;
};

class DigitModulus : public ::testing::TestWithParam<ModCase> {};

TEST_P(DigitModulus, Computes) {
  EXPECT_EQ(DigitoModulo(GetParam().text, GetParam().modulus), GetParam().digit)
      << GetParam().text << " mod " << GetParam().modulus;
}

// For modulus 10 the digits of each product are added: 5 * 2 = 10 counts as 1, and 10 - 1 = 9. A
// sum ending in 0 gives 0, not 10. For modulus 11 the remainders 0 and 1 give 0 here, while the
// bar code turns them into 1, so the two rules cannot share one final step. Texts without digits
// and a modulus other than 10 or 11 give 0.
INSTANTIATE_TEST_SUITE_P(Cases, DigitModulus,
                         ::testing::Values(
                             // 6 + 3 + (1+0) + 1 + (1+2) + 2 = 16 -> 4
                             ModCase{"261533", 10, 4},
                             ModCase{"26.15-33", 10, 4},  // non-digits skipped, weight not advanced
                             ModCase{"0", 10, 0}, ModCase{"5", 10, 9},
                             // 3*2 + 2*3 + 1*4 = 16, r 5 -> 6
                             ModCase{"123", 11, 6},
                             // weights wrap after 9: 1*2 ... 1*9, then 1*2 -> 46, r 2 -> 9
                             ModCase{"111111111", 11, 9},
                             // r 1 gives 0: 1*2 + 0*3 + 1*4 + 1*5 = 11 -> r 0; 6*2 = 12 -> r 1
                             ModCase{"6", 11, 0}, ModCase{"1101", 11, 0},
                             ModCase{"", 10, 0}, ModCase{"abc", 10, 0}, ModCase{"abc", 11, 0},
                             ModCase{"261533", 9, 0}));

TEST(DigitSeven, WeighsPaddedNumber) {
  // 0001234: 1*5 + 2*4 + 3*3 + 4*2 = 30, r 8 -> 3
  EXPECT_EQ(DigitoVerificadorSete("1234"), "3");
  // 1000000: 2 -> r 2 -> 9
  EXPECT_EQ(DigitoVerificadorSete("1000000"), "9");
  // 0000006: 12, r 1 -> 0; all zeros, r 0 -> 0
  EXPECT_EQ(DigitoVerificadorSete("6"), "0");
  EXPECT_EQ(DigitoVerificadorSete(""), "0");
  // DigitoModulo skips a hyphen; this routine raises on it.
  EXPECT_THROW(DigitoVerificadorSete("12-3"), EConvertError);
}

// ---------------------------------------------------------------------------
// Fills and alignment: the fill counts the text as passed, before trimming;
// accented letters count as one character; a longer text is never cut.

struct FillCase {
  const char* routine;
  // A plain function pointer, so a routine must have exactly this signature to go in the table.
  std::string (*fn)(std::string_view, int);
  const char* text;
  int width;
  const char* expected;
};

// Because the fill is counted before trimming, the result can be shorter than the width: "  12" at
// width 6 gets 6 - 4 = 2 blanks, then loses its own two, and comes out 4 long. In the same way "
// 12" gets three zeros and becomes "00012". CompletaEsquerda does not trim, so " x " at width 5
// keeps its blanks.
const FillCase kFillCases[] = {
    {"AlinhaDireita", AlinhaDireita, "  12", 6, "  12"},
    {"AlinhaDireita", AlinhaDireita, "12", 6, "    12"},
    {"AlinhaDireita", AlinhaDireita, "ÇÃO", 5, "  ÇÃO"},
    {"AlinhaDireita", AlinhaDireita, "1234567", 3, "1234567"},
    {"AlinhaDireita", AlinhaDireita, " 12 ", 0, "12"},
    {"AlinhaEsquerda", AlinhaEsquerda, " ab ", 6, "ab  "},
    {"AlinhaEsquerda", AlinhaEsquerda, "pão", 5, "pão  "},
    {"AlinhaEsquerda", AlinhaEsquerda, "abc", -2, "abc"},
    {"ZerosEsquerda", ZerosEsquerda, "123", 6, "000123"},
    {"ZerosEsquerda", ZerosEsquerda, " 12", 6, "00012"},
    {"ZerosEsquerda", ZerosEsquerda, "", 3, "000"},
    {"CompletaEsquerda", CompletaEsquerda, "0123456789", 12, "  0123456789"},
    {"CompletaEsquerda", CompletaEsquerda, "0123456789", 5, "0123456789"},
    {"CompletaEsquerda", CompletaEsquerda, " x ", 5, "   x "},
    {"CompletaEsquerda", CompletaEsquerda, "é", 3, "  é"},
};

TEST(Fill, Table) {
  for (const FillCase& c : kFillCases)
    EXPECT_EQ(c.fn(c.text, c.width), c.expected) << c.routine << "(\"" << c.text << "\", " << c.width << ")";
}

TEST(Blanks, TrimAndRepeat) {
  EXPECT_EQ(TiraEspacosEsquerda("   abc"), "abc");
  EXPECT_EQ(TiraEspacosEsquerda("  a b  "), "a b  ");
  EXPECT_EQ(TiraEspacosDireita("  a b  "), "  a b");
  EXPECT_EQ(TiraEspacos("  a b  "), "a b");
  EXPECT_EQ(TiraEspacos("     "), "");
  EXPECT_EQ(RepeteCaractere(U'-', 3), "---");
  // The character is passed as a code point, so an accented letter is repeated whole although it
  // takes two bytes in the text.
  EXPECT_EQ(RepeteCaractere(U'Ç', 2), "ÇÇ");
  EXPECT_EQ(RepeteCaractere(U'-', 0), "");
  EXPECT_EQ(RepeteTexto("ab", 3), "ababab");
  // A zero or negative count gives an empty text rather than an error.
  EXPECT_EQ(RepeteTexto("ab", -1), "");
  EXPECT_EQ(Espacos(4), "    ");
  EXPECT_EQ(Espacos(-4), "");
  EXPECT_EQ(SomenteNumeros("12.345-6/ç7"), "1234567");
}

TEST(Text, ReplaceAndDelete) {
  EXPECT_EQ(TrocaCaractere("a.b.c", U'.', U','), "a,b,c");
  EXPECT_EQ(TrocaCaractere("ação", U'ç', U'c'), "acão");
  // Positions count characters: "ç" is one.
  EXPECT_EQ(ApagaTrecho("açucar", 2, 2), "acar");
  // A count past the end deletes up to the end. A start of 0 or beyond the last character leaves
  // the text as it was.
  EXPECT_EQ(ApagaTrecho("abc", 2, 10), "a");
  EXPECT_EQ(ApagaTrecho("abc", 0, 1), "abc");
  EXPECT_EQ(ApagaTrecho("abc", 4, 1), "abc");
  EXPECT_EQ(ApagaTrecho("abc", 1, 0), "abc");
}

TEST(Text, MonthNames) {
  EXPECT_EQ(NomeMes(1), "Janeiro");
  EXPECT_EQ(NomeMes(3), "Março");
  EXPECT_EQ(NomeMes(12), "Dezembro");
  EXPECT_THROW(NomeMes(13), Exception);
}

TEST(Text, DecomposesDateTime) {
  // 19/12/2026 13:45:30.250
  const double dt = 46375 + (13 * 3600 + 45 * 60 + 30.25) / 86400.0;
  const TDataHoraDecomposta p = DecompoeDataHora(dt);
  EXPECT_EQ(p.Ano, 2026);
  EXPECT_EQ(p.Mes, 12);
  EXPECT_EQ(p.Dia, 19);
  EXPECT_EQ(p.Hora, 13);
  EXPECT_EQ(p.Minuto, 45);
  EXPECT_EQ(p.Segundo, 30);
  EXPECT_EQ(p.Milissegundo, 250);
  const TDataHoraDecomposta zero = DecompoeDataHora(0);
  // Day 0 is 30/12/1899, the start of the count.
  EXPECT_EQ(zero.Ano, 1899);
  EXPECT_EQ(zero.Mes, 12);
  EXPECT_EQ(zero.Dia, 30);
  const TDataHoraDecomposta leap = DecompoeDataHora(43890);  // 29/02/2020
  EXPECT_EQ(leap.Mes, 2);
  EXPECT_EQ(leap.Dia, 29);
}

// ---------------------------------------------------------------------------
// Accents

struct AccentCase {
  const char* text;
  const char* full;    // RemoveAcentos
  const char* latin1;  // RemoveAcentosLatin1
};

// RemoveAcentos also turns quotes and many signs into blanks, one for one, which is why the blanks
// pile up in the expected texts. RemoveAcentosLatin1 changes accented letters alone, and leaves
// some of those, such as Å and Ý, as they are. For an empty text the first returns one blank and
// the second an empty text, so a caller cannot test the first result for emptiness.
const AccentCase kAccentCases[] = {
    {"LINGÜIÇA", "LINGUICA", "LINGUICA"},
    {"PÃO D'ÁGUA", "PAO D AGUA", "PAO D'AGUA"},
    {"Ångström", "Angstrom", "Ångstrom"},
    {"Æ Ø Ý ß ÿ", "A O Y b y", "Æ Ø Ý ß ÿ"},
    {"\"x\" £1 ©", " x   1  ", "\"x\" £1 ©"},
    {"nº 1ª 10° ½", "no 1a 10o  ", "nº 1ª 10° ½"},
    {"Œ œ Š Ž ž ƒ Ÿ ”", "R S S Z z f Y  ", "Œ œ Š Ž ž ƒ Ÿ ”"},
    // Copied unchanged by both.
    {"¨«®¯´·¸¹»×ð", "¨«®¯´·¸¹»×ð", "¨«®¯´·¸¹»×ð"},
    {"àáâãä èéêë ìíîï òóôõö ùúûü ñ ç", "aaaaa eeee iiii ooooo uuuu n c", "aaaaa eeee iiii ooooo uuuu n c"},
    {"ÀÁÂÃÄ ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ Ñ Ç", "AAAAA EEEE IIII OOOOO UUUU N C", "AAAAA EEEE IIII OOOOO UUUU N C"},
    {"", " ", ""},
};

TEST(Accents, Table) {
  for (const AccentCase& c : kAccentCases) {
    EXPECT_EQ(RemoveAcentos(c.text), c.full) << c.text;
    EXPECT_EQ(RemoveAcentosLatin1(c.text), c.latin1) << c.text;
  }
}

// ---------------------------------------------------------------------------
// Numbers typed or stored as text

TEST(Numbers, FifteenDigits) {
  // The digits are kept and zeros put in front up to 15: 123456 gets nine. A number that already
  // has 16 digits is not cut.
  EXPECT_EQ(NumeroQuinzeDigitos("12.345-6"), "000000000123456");
  EXPECT_EQ(NumeroQuinzeDigitos("abc"), "000000000000000");
  EXPECT_EQ(NumeroQuinzeDigitos("12.345.678/0001-95"), "012345678000195");
  EXPECT_EQ(NumeroQuinzeDigitos("1234567890123456"), "1234567890123456");
}

TEST(Numbers, TextToValue) {
  EXPECT_DOUBLE_EQ(TextoParaValor("1.234,56", 0), 1234.56);
  // Dots are dropped wherever they stand, so an account code reads as its digits: 1.1.02 becomes
  // 1102.
  EXPECT_DOUBLE_EQ(TextoParaValor("1.1.02", 0), 1102);
  EXPECT_DOUBLE_EQ(TextoParaValor(" 42 ", 0), 42);
  EXPECT_DOUBLE_EQ(TextoParaValor("-3,5", 0), -3.5);
  EXPECT_DOUBLE_EQ(TextoParaValor("abc", 7), 7);
  EXPECT_DOUBLE_EQ(TextoParaValor("", 7), 7);
  // The second argument comes back when the text as a whole is not a number; the leading 12 is not
  // used.
  EXPECT_DOUBLE_EQ(TextoParaValor("12a", -1), -1);
  EXPECT_DOUBLE_EQ(TextoParaValor("1,2,3", -1), -1);
}

TEST(Numbers, TextToValueWhateverTheDecimalSeparator) {
  // On a workstation set to "." the account codes still read as their digits.
  const TFormatSettings saved = FormatSettings;
  // FormatSettings is shared by the whole program. The checks use EXPECT, which carries on after a
  // failure, so the restore at the end is still reached.
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ThousandSeparator = ',';
  EXPECT_DOUBLE_EQ(TextoParaValor("1.1.02", 0), 1102);
  EXPECT_DOUBLE_EQ(TextoParaValor("1.234,56", 0), 1234.56);
  EXPECT_DOUBLE_EQ(TextoParaValor("x", 3), 3);
  FormatSettings = saved;
}

TEST(Module, PathOfThisBinary) {
  const std::string path = CaminhoModulo();
  // ASSERT stops the test here on an empty path, before the first character is read.
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
}

}  // namespace
