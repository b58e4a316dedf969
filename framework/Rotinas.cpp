#include "framework/Rotinas.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "framework/Utf8.h"
#include "platform/rtl/Exceptions.h"

namespace {

using framework::utf8::Append;
using framework::utf8::CharCount;
using framework::utf8::NextChar;

bool IsBlank(char c) { return c == ' '; }

std::string_view TrimRightView(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view TrimLeftView(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

// Characters missing from the text (as passed) up to the width.
int Falta(std::string_view text, int width) {
  const long long missing = static_cast<long long>(width) - static_cast<long long>(CharCount(text));
  return missing > 0 ? static_cast<int>(missing) : 0;
}

const char* const kMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// Replacement of one character by RemoveAcentos; nullptr when it stays.
const char* TrocaAcento(char32_t c) {
  switch (c) {
    case 0x22: case 0x27: case 0xA3: case 0xA4: case 0xA9: case 0xAC: case 0xB1: case 0xB6:
    case 0xBC: case 0xBD: case 0xBE: case 0xBF: case 0xDE: case 0xF7: case 0xFE: case 0x201D:
    case 0x2020: case 0x2021:
      return " ";
    case 0xC7: return "C";
    case 0xA2: case 0xE7: return "c";
    case 0xD0: return "D";
    case 0xD1: return "N";
    case 0xF1: return "n";
    case 0xD8: return "O";
    case 0xA7: case 0xB0: case 0xBA: case 0xF8: return "o";
    case 0xB5: return "u";
    case 0xDD: case 0x178: return "Y";
    case 0xA5: case 0xFD: case 0xFF: return "y";
    case 0xDF: return "b";
    case 0xB2: return "2";
    case 0xB3: return "3";
    case 0x152: return "R";
    case 0x153: case 0x160: return "S";
    case 0x17D: return "Z";
    case 0x17E: return "z";
    case 0x192: return "f";
    case 0xA6: case 0xAA: return "a";
    case 0xA1: return "I";
    default: break;
  }
  if (c >= 0xC0 && c <= 0xC6) return "A";
  if (c >= 0xE0 && c <= 0xE6) return "a";
  if (c >= 0xC8 && c <= 0xCB) return "E";
  if (c >= 0xE8 && c <= 0xEB) return "e";
  if (c >= 0xCC && c <= 0xCF) return "I";
  if (c >= 0xEC && c <= 0xEF) return "i";
  if (c >= 0xD2 && c <= 0xD6) return "O";
  if (c >= 0xF2 && c <= 0xF6) return "o";
  if (c >= 0xD9 && c <= 0xDC) return "U";
  if (c >= 0xF9 && c <= 0xFC) return "u";
  return nullptr;
}

// Base letter of an accented Latin-1 letter for RemoveAcentosLatin1; 0 when it stays.
char TrocaAcentoLatin1(char32_t c) {
  if (c >= 0xC0 && c <= 0xC4) return 'A';
  if (c >= 0xE0 && c <= 0xE4) return 'a';
  if (c >= 0xC8 && c <= 0xCB) return 'E';
  if (c >= 0xE8 && c <= 0xEB) return 'e';
  if (c >= 0xCC && c <= 0xCF) return 'I';
  if (c >= 0xEC && c <= 0xEF) return 'i';
  if (c >= 0xD2 && c <= 0xD6) return 'O';
  if (c >= 0xF2 && c <= 0xF6) return 'o';
  if (c >= 0xD9 && c <= 0xDC) return 'U';
  if (c >= 0xF9 && c <= 0xFC) return 'u';
  if (c == 0xC7) return 'C';
  if (c == 0xE7) return 'c';
  if (c == 0xD1) return 'N';
  if (c == 0xF1) return 'n';
  return 0;
}

// ---------------------------------------------------------------------------
// Check digits. Callers pass digit texts; a digit is one byte, so the first
// N characters are the first N bytes as long as they are all digits, and any
// other byte there belongs to a character that is not a digit.

[[noreturn]] void NotADigit(std::string_view text, size_t index) {
  size_t start = index;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  size_t end = start + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  throw EConvertError("'" + std::string(text.substr(start, end - start)) + "' is not a valid integer value");
}

// Digit values of positions 1..N (index 0..N-1); positions past the end are 0.
template <size_t N>
std::array<int, N> DigitsOf(std::string_view text) {
  std::array<int, N> d{};
  const size_t n = text.size() < N ? text.size() : N;
  for (size_t i = 0; i < n; ++i) {
    const unsigned v = static_cast<unsigned char>(text[i]) - '0';
    if (v > 9) NotADigit(text, i);
    d[i] = static_cast<int>(v);
  }
  return d;
}

// General check digit of a bar code: modulo 11 over every position but 5,
// weights 2..9 from position 44 leftwards; remainders 0, 1 and 10 give 1.
int DigitoGeralCodigoBarras(const std::array<int, 44>& d) {
  int sum = 0;
  int weight = 2;
  for (int pos = 44; pos >= 1; --pos) {
    if (pos == 5) continue;
    sum += d[pos - 1] * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int r = sum % 11;
  return (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
}

// Modulo 10 of a typed-line field: weights 2, 1, ... from its rightmost
// position; a product above 9 counts as the sum of its digits.
int DigitoCampoLinha(const std::array<int, 47>& d, int first, int last) {
  int sum = 0;
  int weight = 2;
  for (int pos = last; pos >= first; --pos) {
    const int p = d[pos - 1] * weight;
    sum += p > 9 ? p - 9 : p;
    weight = 3 - weight;
  }
  return (10 - sum % 10) % 10;
}

}  // namespace

bool ValidaCodigoBarras(std::string_view CodigoBarras) {
  const std::array<int, 44> d = DigitsOf<44>(CodigoBarras);
  return d[4] == DigitoGeralCodigoBarras(d);
}

bool ValidaLinhaDigitavel(std::string_view LinhaDigitavel) {
  const std::array<int, 47> d = DigitsOf<47>(LinhaDigitavel);
  if (d[9] != DigitoCampoLinha(d, 1, 9) || d[20] != DigitoCampoLinha(d, 11, 20) ||
      d[31] != DigitoCampoLinha(d, 22, 31))
    return false;
  // The field digits leave the due-date factor and the amount (positions 34
  // to 47) unchecked; the bar code the line stands for covers them with its
  // general digit (position 33), so a mistyped amount cannot pass.
  std::array<int, 44> b{};
  auto take = [&](int to, int from, int count) {
    for (int i = 0; i < count; ++i) b[to - 1 + i] = d[from - 1 + i];
  };
  take(1, 1, 4);     // bank and currency
  take(5, 33, 1);    // general check digit
  take(6, 34, 14);   // due-date factor and amount
  take(20, 5, 5);    // free field, first to third piece
  take(25, 11, 10);
  take(35, 22, 10);
  return b[4] == DigitoGeralCodigoBarras(b);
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

std::string DigitoVerificadorSete(std::string_view Numero) {
  const std::string n = ZerosEsquerda(Numero, 7);
  static constexpr int kPesos[7] = {2, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  for (size_t i = 0; i < 7; ++i) {
    // A position past the end is an empty text to the integer conversion.
    if (i >= n.size()) throw EConvertError("'' is not a valid integer value");
    const unsigned v = static_cast<unsigned char>(n[i]) - '0';
    if (v > 9) NotADigit(n, i);
    sum += static_cast<int>(v) * kPesos[i];
  }
  const int r = sum % 11;
  return std::string(1, static_cast<char>('0' + ((r == 0 || r == 1) ? 0 : 11 - r)));
}

// ---------------------------------------------------------------------------
// Text routines

std::string SomenteNumeros(std::string_view Texto) {
  std::string out;
  for (char c : Texto)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string AlinhaDireita(std::string_view Texto, int Tamanho) {
  return std::string(static_cast<size_t>(Falta(Texto, Tamanho)), ' ') + TiraEspacos(Texto);
}

std::string AlinhaEsquerda(std::string_view Texto, int Tamanho) {
  return TiraEspacos(Texto) + std::string(static_cast<size_t>(Falta(Texto, Tamanho)), ' ');
}

std::string ZerosEsquerda(std::string_view Texto, int Tamanho) {
  return std::string(static_cast<size_t>(Falta(Texto, Tamanho)), '0') + TiraEspacos(Texto);
}

std::string CompletaEsquerda(std::string_view Texto, int Tamanho) {
  return std::string(static_cast<size_t>(Falta(Texto, Tamanho)), ' ') + std::string(Texto);
}

std::string TiraEspacos(std::string_view Texto) { return std::string(TrimLeftView(TrimRightView(Texto))); }
std::string TiraEspacosDireita(std::string_view Texto) { return std::string(TrimRightView(Texto)); }
std::string TiraEspacosEsquerda(std::string_view Texto) { return std::string(TrimLeftView(Texto)); }

std::string RepeteCaractere(char32_t Caractere, int Quantidade) {
  std::string one;
  Append(one, Caractere);
  return RepeteTexto(one, Quantidade);
}

std::string RepeteTexto(std::string_view Texto, int Quantidade) {
  std::string out;
  if (Quantidade <= 0) return out;
  out.reserve(Texto.size() * static_cast<size_t>(Quantidade));
  for (int i = 0; i < Quantidade; ++i) out += Texto;
  return out;
}

std::string Espacos(int Quantidade) {
  return Quantidade > 0 ? std::string(static_cast<size_t>(Quantidade), ' ') : std::string();
}

std::string NomeMes(uint8_t Mes) {
  if (Mes < 1 || Mes > 12) throw EConvertError("Mês inválido: " + std::to_string(Mes));
  return kMeses[Mes - 1];
}

TDataHoraDecomposta DecompoeDataHora(double DataHora) {
  constexpr long long kMsDia = 86400000LL;
  // As the platform does: the day is the integer part, the time the fraction
  // (also before 30/12/1899), rounded to the millisecond.
  double dia_d = std::trunc(DataHora);
  long long ms = std::llround(std::fabs(DataHora - dia_d) * static_cast<double>(kMsDia));
  if (ms >= kMsDia) {
    ms -= kMsDia;
    dia_d += DataHora < 0 ? -1 : 1;
  }
  // Civil date of a day count (days from 01/03/0000 in 400-year eras).
  long long z = static_cast<long long>(dia_d) - 25569 + 719468;  // 30/12/1899 -> 01/01/1970 -> era base
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2);

  TDataHoraDecomposta r;
  r.Ano = static_cast<uint16_t>(y);
  r.Mes = static_cast<uint16_t>(m);
  r.Dia = static_cast<uint16_t>(d);
  r.Hora = static_cast<uint16_t>(ms / 3600000);
  r.Minuto = static_cast<uint16_t>(ms / 60000 % 60);
  r.Segundo = static_cast<uint16_t>(ms / 1000 % 60);
  r.Milissegundo = static_cast<uint16_t>(ms % 1000);
  return r;
}

std::string RemoveAcentos(std::string_view Texto) {
  if (Texto.empty()) return " ";
  std::string out;
  out.reserve(Texto.size());
  for (size_t i = 0; i < Texto.size();) {
    const size_t start = i;
    const char32_t c = NextChar(Texto, i);
    if (const char* troca = TrocaAcento(c))
      out += troca;
    else
      out.append(Texto.substr(start, i - start));
  }
  return out;
}

std::string RemoveAcentosLatin1(std::string_view Texto) {
  std::string out;
  out.reserve(Texto.size());
  for (size_t i = 0; i < Texto.size();) {
    const size_t start = i;
    const char32_t c = NextChar(Texto, i);
    if (const char base = TrocaAcentoLatin1(c))
      out += base;
    else
      out.append(Texto.substr(start, i - start));
  }
  return out;
}

std::string NumeroQuinzeDigitos(std::string_view Texto) {
  const std::string digitos = SomenteNumeros(Texto);
  if (digitos.empty()) return "000000000000000";
  const double valor = std::strtod(digitos.c_str(), nullptr);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%015.0f", valor);
  return buf;
}

std::string TrocaCaractere(std::string_view Texto, char32_t Procura, char32_t Troca) {
  std::string out;
  out.reserve(Texto.size());
  for (size_t i = 0; i < Texto.size();) {
    const size_t start = i;
    const char32_t c = NextChar(Texto, i);
    if (c == Procura)
      Append(out, Troca);
    else
      out.append(Texto.substr(start, i - start));
  }
  return out;
}

double TextoParaValor(std::string_view Texto, double Padrao) {
  // The dots are grouping (1.234,56) or the dots of an account code (1.1.02);
  // the decimal separator is the comma whatever the workstation's settings,
  // as every caller types its numbers that way.
  std::string t;
  for (char c : TrimLeftView(TrimRightView(Texto)))
    if (c != '.') t += c == ',' ? '.' : c;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t mantissa = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissa;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissa;
  }
  if (mantissa == 0) return Padrao;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp;
    if (exp == 0) return Padrao;
  }
  if (i != t.size()) return Padrao;
  double valor = 0;
  const char* first = t.data() + (t[0] == '+' ? 1 : 0);
  const auto res = std::from_chars(first, t.data() + t.size(), valor);
  if (res.ec != std::errc() || !std::isfinite(valor)) return Padrao;
  return valor;
}

std::string ApagaTrecho(std::string_view Texto, int Posicao, int Quantidade) {
  const size_t n = CharCount(Texto);
  if (Posicao < 1 || static_cast<size_t>(Posicao) > n || Quantidade <= 0) return std::string(Texto);
  // Byte offsets of the first removed character and of the first kept after it.
  size_t i = 0;
  size_t pos = 1;
  while (pos < static_cast<size_t>(Posicao)) {
    NextChar(Texto, i);
    ++pos;
  }
  const size_t from = i;
  for (int k = 0; k < Quantidade && i < Texto.size(); ++k) NextChar(Texto, i);
  return std::string(Texto.substr(0, from)) + std::string(Texto.substr(i));
}

std::string CaminhoModulo() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&CaminhoModulo), &info) != 0 && info.dli_fname && *info.dli_fname) {
    if (char* real = ::realpath(info.dli_fname, nullptr)) {
      std::string path(real);
      std::free(real);
      return path;
    }
  }
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}
