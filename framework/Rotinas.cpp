#include "framework/Rotinas.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

namespace {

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
  const long long missing = static_cast<long long>(width) - Length(text);
  return missing > 0 ? static_cast<int>(missing) : 0;
}

const char* const kMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};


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

// Raises the platform's conversion error for the character at byte offset i.
[[noreturn]] void NotADigit(std::string_view text, size_t index) {
  size_t start = index;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  StrToInt(text.substr(start, rtl::CharBytes(text, start)));
  throw EConvertError("'" + std::string(text.substr(start, 1)) + "' is not a valid integer value");
}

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
      if (static_cast<unsigned>(d[i]) > 9) NotADigit(text, i);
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

std::string DigitoVerificadorSete(std::string_view Numero) {
  const std::string n = ZerosEsquerda(Numero, 7);
  static constexpr int kPesos[7] = {2, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  // The padded text holds at least seven characters, so at least seven bytes.
  for (size_t i = 0; i < 7 && i < n.size(); ++i) {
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
  return RepeteTexto(rtl::EncodeUtf8(Caractere), Quantidade);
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

TDataHoraDecomposta DecompoeDataHora(TDateTime DataHora) {
  TDataHoraDecomposta r;
  DecodeDateTime(DataHora, r.Ano, r.Mes, r.Dia, r.Hora, r.Minuto, r.Segundo, r.Milissegundo);
  return r;
}

std::string RemoveAcentos(std::string_view Texto) {
  if (Texto.empty()) return " ";
  std::string out;
  out.reserve(Texto.size());
  for (size_t i = 0; i < Texto.size();) {
    const size_t start = i;
    const char32_t c = rtl::NextChar(Texto, i);
    if (const char* troca = rtl::AccentReplacement(c))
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
    const char32_t c = rtl::NextChar(Texto, i);
    if (const char base = TrocaAcentoLatin1(c))
      out += base;
    else
      out.append(Texto.substr(start, i - start));
  }
  return out;
}

// The accents go first: the replacement table gives lower-case letters.
std::string MaiusculasSemAcentos(std::string_view Texto) {
  if (Texto.empty()) return std::string();
  return UpperCase(RemoveAcentos(Texto));
}

std::string NumeroQuinzeDigitos(std::string_view Texto) {
  const std::string digitos = SomenteNumeros(Texto);
  if (digitos.empty()) return "000000000000000";
  const double valor = std::strtod(digitos.c_str(), nullptr);
  if (!std::isfinite(valor)) return digitos;  // beyond any double: the digits as they are
  char buf[400];
  std::snprintf(buf, sizeof buf, "%015.0f", valor);
  return buf;
}

std::string TrocaCaractere(std::string_view Texto, char32_t Procura, char32_t Troca) {
  std::string out;
  out.reserve(Texto.size());
  for (size_t i = 0; i < Texto.size();) {
    const size_t start = i;
    const char32_t c = rtl::NextChar(Texto, i);
    if (c == Procura)
      out += rtl::EncodeUtf8(Troca);
    else
      out.append(Texto.substr(start, i - start));
  }
  return out;
}

double TextoParaValor(std::string_view Texto, double Padrao) {
  // The dots are grouping (1.234,56) or the dots of an account code (1.1.02);
  // the decimal separator is the comma whatever the workstation's settings,
  // as every caller types its numbers that way.
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  double valor = 0;
  return TryStrToFloat(StringReplace(Texto, ".", "", rfReplaceAll), valor, fs) ? valor : Padrao;
}

std::string ApagaTrecho(std::string_view Texto, int Posicao, int Quantidade) {
  std::string out(Texto);
  if (Posicao >= 1 && Posicao <= Length(Texto) && Quantidade > 0) Delete(out, Posicao, Quantidade);
  return out;
}

std::string CaminhoModulo() { return rtl::ModulePath(reinterpret_cast<const void*>(&CaminhoModulo)); }
