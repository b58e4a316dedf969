/*
 * Pins the Portuguese wording of amounts, from zero up to the trillions. Each test sets a value on
 * a TExtenso and compares the whole text, so connectives, plurals and the "de" after round
 * millions are fixed along with the numbers. The currency words can be replaced or emptied, and
 * values out of range must raise without disturbing the one already held.
 */
#include "platform/components/Extenso.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace {

struct Case {
  double value;
  const char* words;
};

// The wording pinned for every layout that prints an amount in words.
const Case kCurrency[] = {
    {0, "zero reais"},
    {0.01, "um centavo"},
    {0.5, "cinquenta centavos"},
    {1, "um real"},
    {1.01, "um real e um centavo"},
    {2, "dois reais"},
    {13, "treze reais"},
    {14, "quatorze reais"},
    {16.99, "dezesseis reais e noventa e nove centavos"},
    {21, "vinte e um reais"},
    {100, "cem reais"},
    {101, "cento e um reais"},
    {110, "cento e dez reais"},
    {999, "novecentos e noventa e nove reais"},
    {1000, "mil reais"},
    {1001, "mil e um reais"},
    {1100, "mil e cem reais"},
    {1101, "mil cento e um reais"},
    {1234.56, "mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
    {2000, "dois mil reais"},
    {10005, "dez mil e cinco reais"},
    {100000, "cem mil reais"},
    {1000000, "um milhão de reais"},
    {1000000.5, "um milhão de reais e cinquenta centavos"},
    {1500000, "um milhão e quinhentos mil reais"},
    {2000000, "dois milhões de reais"},
    {1234567, "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais"},
    {3000000000, "três bilhões de reais"},
    {1000001000, "um bilhão e mil reais"},
    // Cents round half away from zero on the decimal digits.
    {1.005, "um real e um centavo"},
    {0.125, "treze centavos"},
    {2.999, "três reais"},
};

TEST(TExtensoTest, CurrencyWording) {
  TExtenso e;
  // One object serves the whole table, so nothing may carry over from one value to the next. The
  // row for 1.005 matters because its binary form lies slightly below 1.005: rounding that form
  // would lose the cent.
  for (const Case& c : kCurrency) {
    e.SetValor(c.value);
    EXPECT_EQ(e.Extenso(), c.words) << c.value;
  }
}

TEST(TExtensoTest, PlainNumbersWithoutCurrencyWords) {
  TExtenso e;
  // With all four words empty, the cents still follow as a bare number: 3.5 gives "três e
  // cinquenta".
  e.MoedaSingular = e.MoedaPlural = e.CentavoSingular = e.CentavoPlural = "";
  const Case cases[] = {{15, "quinze"}, {2026, "dois mil e vinte e seis"}, {0, "zero"}, {3.5, "três e cinquenta"}};
  for (const Case& c : cases) {
    e.SetValor(c.value);
    EXPECT_EQ(e.Extenso(), c.words) << c.value;
  }
}

TEST(TExtensoTest, OwnCurrencyWords) {
  TExtenso e;
  // Only the main unit is replaced, so the cents keep their default words.
  e.MoedaSingular = "dólar";
  e.MoedaPlural = "dólares";
  e.SetValor(1.02);
  EXPECT_EQ(e.Extenso(), "um dólar e dois centavos");
}

TEST(TExtensoTest, RefusesWhatCannotBeWritten) {
  TExtenso e;
  e.SetValor(7);
  // Doubles just below 1e15 are 0.125 apart, so the last literal is stored as exactly 1e15.
  for (double bad : {-0.01, -1.0, 1e15, 999999999999999.999}) {
    EXPECT_THROW(e.SetValor(bad), Exception) << bad;
  }
  EXPECT_EQ(e.Valor(), 7);  // a refused value leaves the last one
  e.SetValor(999999999999999.0);
  EXPECT_EQ(e.Extenso().rfind("novecentos e noventa e nove trilhões", 0), 0u);
}

}  // namespace
