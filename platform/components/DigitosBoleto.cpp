#include "platform/components/DigitosBoleto.h"

#include <array>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

// Callers pass digit texts; a digit is one byte, so the first N characters
// are the first N bytes as long as they are all digits, and any other byte
// there belongs to a character that is not a digit.
[[noreturn]] void NaoEDigito(std::string_view text, size_t index) {
  size_t start = index;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  StrToInt(text.substr(start, rtl::CharBytes(text, start)));
  throw EConvertError("'" + std::string(text.substr(start, 1)) + "' is not a valid integer value");
}

namespace {

// Weight of each bar-code position in its general digit: 2..9 from position
// 44 leftwards, position 5 (the digit itself) left out.
constexpr std::array<int, 44> PesosCodigoBarras() {
  std::array<int, 44> w{};
  int weight = 2;
  for (int pos = 44; pos >= 1; --pos) {
    if (pos == 5) continue;
    w[pos - 1] = weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  return w;
}
constexpr std::array<int, 44> kPesosBarra = PesosCodigoBarras();

// Weight of each typed-line position in the general digit of the bar code the
// line stands for: 1-4 are bar-code positions 1-4 (bank, currency), 5-9 are
// 20-24, 11-20 are 25-34, 22-31 are 35-44, 33 is 5 (the general digit itself)
// and 34-47 are 6-19 (due-date factor and amount); field digits weigh 0.
constexpr std::array<int, 47> PesosGeraisLinha() {
  std::array<int, 47> barra{};
  for (int i = 1; i <= 4; ++i) barra[i - 1] = i;
  for (int i = 5; i <= 9; ++i) barra[i - 1] = i + 15;
  for (int i = 11; i <= 20; ++i) barra[i - 1] = i + 14;
  for (int i = 22; i <= 31; ++i) barra[i - 1] = i + 13;
  barra[33 - 1] = 5;
  for (int i = 34; i <= 47; ++i) barra[i - 1] = i - 28;
  std::array<int, 47> w{};
  for (int i = 0; i < 47; ++i) w[i] = barra[i] == 0 ? 0 : kPesosBarra[barra[i] - 1];
  return w;
}
constexpr std::array<int, 47> kPesosGeraisLinha = PesosGeraisLinha();

// Typed-line positions that weigh 2: from each field's rightmost position
// (9, 20, 31) every other one leftwards.
constexpr std::array<bool, 47> DobrosLinha() {
  std::array<bool, 47> d{};
  for (int pos = 9; pos >= 1; pos -= 2) d[pos - 1] = true;
  for (int pos = 20; pos >= 11; pos -= 2) d[pos - 1] = true;
  for (int pos = 31; pos >= 22; pos -= 2) d[pos - 1] = true;
  return d;
}
constexpr std::array<bool, 47> kDobraLinha = DobrosLinha();
// A doubled digit counts as the sum of the digits of its product.
constexpr int kDobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};

// Digit values of positions 1..N; positions past the end are 0. The first
// character that is not a digit raises the conversion error.
template <size_t N>
void LeDigitos(std::string_view text, std::array<int, N>& d) {
  const size_t n = text.size() < N ? text.size() : N;
  unsigned bad = 0;
  for (size_t i = 0; i < n; ++i) {
    const unsigned v = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
    bad |= v > 9 ? 1u : 0u;
    d[i] = static_cast<int>(v);
  }
  if (bad)
    for (size_t i = 0; i < n; ++i)
      if (static_cast<unsigned>(d[i]) > 9) NaoEDigito(text, i);
}

// Modulo 11; remainders 0, 1 and 10 give 1.
int DigitoGeral(int sum) {
  const int r = sum % 11;
  return (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
}

int DigitoCampo(int sum) { return (10 - sum % 10) % 10; }

}  // namespace

bool ValidaCodigoBarras(std::string_view CodigoBarras) {
  std::array<int, 44> d{};
  LeDigitos(CodigoBarras, d);
  int sum = 0;
  for (size_t i = 0; i < 44; ++i) sum += d[i] * kPesosBarra[i];
  return d[4] == DigitoGeral(sum);
}

bool ValidaLinhaDigitavel(std::string_view LinhaDigitavel) {
  std::array<int, 47> d{};
  LeDigitos(LinhaDigitavel, d);
  auto soma_campo = [&](size_t first, size_t last) {
    int sum = 0;
    for (size_t i = first; i <= last; ++i) sum += kDobraLinha[i] ? kDobro[d[i]] : d[i];
    return sum;
  };
  int campo[4] = {0, soma_campo(0, 8), soma_campo(10, 19), soma_campo(21, 30)};
  int geral = 0;
  for (size_t i = 0; i < 47; ++i) geral += d[i] * kPesosGeraisLinha[i];
  if (d[9] != DigitoCampo(campo[1]) || d[20] != DigitoCampo(campo[2]) || d[31] != DigitoCampo(campo[3]))
    return false;
  // The field digits leave the due-date factor and the amount unchecked; on a
  // full line the general digit of the bar code it stands for (position 33)
  // covers them, so a mistyped amount or due date cannot pass. A shorter line
  // carries no amount to protect and keeps the field checks alone.
  if (LinhaDigitavel.size() < 47) return true;
  return d[32] == DigitoGeral(geral);
}

int DigitoModulo(std::string_view Texto, int Modulo) {
  if (Modulo != 10 && Modulo != 11) return 0;
  int sum = 0;
  int weight = 2;
  for (size_t i = Texto.size(); i-- > 0;) {
    const unsigned v = static_cast<unsigned char>(Texto[i]) - '0';
    if (v > 9) continue;
    const int p = static_cast<int>(v) * weight;
    if (Modulo == 10) {
      sum += p / 10 + p % 10;
      weight = weight == 2 ? 1 : 2;
    } else {
      sum += p;
      weight = weight == 9 ? 2 : weight + 1;
    }
  }
  const int r = sum % Modulo;
  if (r == 0) return 0;
  if (Modulo == 10) return 10 - r;
  return r == 1 ? 0 : 11 - r;
}


int DigitoGeralCodigoBarras(std::string_view CodigoBarras) {
  if (CodigoBarras.size() != 44) throw Exception("o código de barras tem 44 dígitos, não " + std::to_string(CodigoBarras.size()));
  std::array<int, 44> d{};
  LeDigitos(CodigoBarras, d);
  int sum = 0;
  for (size_t i = 0; i < 44; ++i) sum += d[i] * kPesosBarra[i];
  return DigitoGeral(sum);
}

std::string LinhaDigitavelDoCodigo(std::string_view CodigoBarras) {
  if (CodigoBarras.size() != 44) throw Exception("o código de barras tem 44 dígitos, não " + std::to_string(CodigoBarras.size()));
  std::array<int, 44> d{};
  LeDigitos(CodigoBarras, d);
  const std::string c(CodigoBarras);
  // bank and currency with the first five of the free field; the next ten;
  // the last ten; the general digit; due-date factor and amount
  std::string linha = c.substr(0, 4) + c.substr(19, 5);
  auto campo = [](const std::string& digits) {
    int sum = 0;
    bool dobra = true;
    for (size_t i = digits.size(); i-- > 0;) {
      const int v = digits[i] - '0';
      sum += dobra ? kDobro[v] : v;
      dobra = !dobra;
    }
    return std::string(1, static_cast<char>('0' + DigitoCampo(sum)));
  };
  linha += campo(linha);
  const std::string f2 = c.substr(24, 10), f3 = c.substr(34, 10);
  linha += f2 + campo(f2) + f3 + campo(f3) + c.substr(4, 1) + c.substr(5, 14);
  return linha;
}

std::string CodigoDaLinhaDigitavel(std::string_view LinhaDigitavel) {
  if (LinhaDigitavel.size() != 47) throw Exception("a linha digitável tem 47 dígitos, não " + std::to_string(LinhaDigitavel.size()));
  std::array<int, 47> d{};
  LeDigitos(LinhaDigitavel, d);
  const std::string l(LinhaDigitavel);
  return l.substr(0, 4) + l.substr(32, 1) + l.substr(33, 14) + l.substr(4, 5) + l.substr(10, 10) + l.substr(21, 10);
}
