/*
 * Words an amount in two stages: SplitAmount cuts the double into whole units and cents from its
 * decimal text, then NumberInWords spells each part in groups of three digits. SetValor runs the
 * split only to reject bad input and stores the double itself; Extenso splits it again on each
 * call. The currency words are read at that moment, so they can change without setting the value
 * anew.
 */
#include "platform/components/Extenso.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/rtl/Exceptions.h"

namespace components {
namespace {

constexpr long long kLimit = 1'000'000'000'000'000LL;  // a quadrillion

// Runs to nineteen because those numbers have words of their own. The blank entries here and in
// the next two tables only keep index equal to digit; Group never reads them.
constexpr std::string_view kUnits[] = {
    "",          "um",        "dois",     "três",     "quatro",    "cinco",   "seis",
    "sete",      "oito",      "nove",     "dez",      "onze",      "doze",    "treze",
    "quatorze",  "quinze",    "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr std::string_view kTens[] = {"",        "",         "vinte",    "trinta",  "quarenta",
                                      "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
constexpr std::string_view kHundreds[] = {"",           "cento",      "duzentos",   "trezentos",
                                          "quatrocentos", "quinhentos", "seiscentos", "setecentos",
                                          "oitocentos", "novecentos"};
struct Scale {
  std::string_view singular, plural;
};
// Index by group, counting from the thousands.
constexpr Scale kScales[] = {
    {"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"}, {"trilhão", "trilhões"}};

std::string Group(int n) {  // 1..999
  // Exactly 100 is "cem"; 101 goes on to the table and gives "cento e um".
  if (n == 100) return "cem";
  std::string out;
  auto join = [&out](std::string_view w) {
    if (!out.empty()) out += " e ";
    out += w;
  };
  if (n >= 100) join(kHundreds[n / 100]);
  int rest = n % 100;
  if (rest >= 20) {
    join(kTens[rest / 10]);
    if (rest % 10) join(kUnits[rest % 10]);
  } else if (rest > 0) {
    join(kUnits[rest]);
  }
  return out;
}

}  // namespace

Amount SplitAmount(double v) {
  if (!std::isfinite(v) || v < 0)
    throw Exception("Valor inválido para escrever por extenso: o valor não pode ser negativo.");
  // Read the amount as the 15 significant digits it was typed or stored with,
  // so that binary noise never moves a cent.
  int intDigits = v >= 1 ? static_cast<int>(std::floor(std::log10(v))) + 1 : 1;
  // For 2.675 this is 14 decimals, printed as 2.67500000000000; the third decimal, 5, then lifts
  // the cents from 67 to 68. Decimals not printed count as 0 below.
  int precision = intDigits >= 15 ? 2 : 15 - intDigits;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  std::string_view text(buf);
  size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // Must come before the digit loop, which would overflow on a huge double. Such a number is cut
  // to 63 characters and may lose its dot, but its whole part is still too long to pass.
  if (whole.size() > 15) throw Exception("Valor grande demais para escrever por extenso.");
  long long inteiro = 0;
  for (char c : whole) inteiro = inteiro * 10 + (c - '0');
  auto digit = [&frac](size_t i) { return i < frac.size() ? frac[i] - '0' : 0; };
  int centavos = digit(0) * 10 + digit(1);
  if (digit(2) >= 5) ++centavos;
  // 0.995 reaches 100 cents here and becomes 1 and 0.
  if (centavos == 100) {
    centavos = 0;
    ++inteiro;
  }
  if (inteiro >= kLimit) throw Exception("Valor grande demais para escrever por extenso.");
  return {inteiro, centavos};
}

// Needs n from 0 to below kLimit: five groups hold 15 digits, and the search for the lowest filled
// group relies on n being positive.
std::string NumberInWords(long long n) {
  if (n == 0) return "zero";
  int groups[5] = {};
  int count = 0;
  for (long long rest = n; rest > 0; rest /= 1000) groups[count++] = static_cast<int>(rest % 1000);
  int lowest = 0;
  while (groups[lowest] == 0) ++lowest;
  std::string out;
  for (int g = count - 1; g >= 0; --g) {
    int value = groups[g];
    if (value == 0) continue;
    std::string words;
    if (g == 1 && value == 1) {
      words = "mil";  // never "um mil"
    } else {
      words = Group(value);
      if (g > 0) {
        const Scale& s = kScales[g - 1];
        words += ' ';
        words += value == 1 ? s.singular : s.plural;
      }
    }
    if (!out.empty()) {
      // "e" before the last group when it is below a hundred or whole hundreds.
      bool last = g == lowest;
      // 2026 gives "dois mil e vinte e seis" and 1200 "mil e duzentos", but 1234 gives "mil
      // duzentos e trinta e quatro", as 234 has its own "e".
      out += last && (value < 100 || value % 100 == 0) ? " e " : " ";
    }
    out += words;
  }
  return out;
}

}  // namespace components

TExtenso::TExtenso(TComponent* owner) : TComponent(owner) {}
// Out of line, so the class's type information lives in this library.
TExtenso::~TExtenso() = default;

void TExtenso::SetValor(double v) {
  components::SplitAmount(v);  // refuse what cannot be written before keeping it
  valor_ = v;
}

std::string TExtenso::Extenso() const {
  auto [inteiro, centavos] = components::SplitAmount(valor_);
  bool plain = MoedaSingular.empty() && MoedaPlural.empty();
  std::string out;
  // Zero units are left out when there are cents, so 0.50 starts at "cinquenta"; a plain 0 still
  // gives "zero reais".
  if (inteiro > 0 || centavos == 0) {
    out = components::NumberInWords(inteiro);
    if (!plain) {
      // "um milhão de reais": whole millions and above take "de".
      bool de = inteiro >= 1'000'000 && inteiro % 1'000'000 == 0;
      out += de ? " de " : " ";
      out += inteiro == 1 ? MoedaSingular : MoedaPlural;
    }
  }
  if (centavos > 0) {
    if (!out.empty()) out += " e ";
    out += components::NumberInWords(centavos);
    if (!plain) {
      out += ' ';
      out += centavos == 1 ? CentavoSingular : CentavoPlural;
    }
  }
  return out;
}
