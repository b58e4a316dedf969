/*
 * Pads, trims, cleans and converts text for fixed-width layouts. The fills take their count from
 * Falta, which measures the text in characters before any trimming. The accent routines and
 * TrocaCaractere walk the text one character at a time with rtl::NextChar and copy what they don't
 * replace as its original bytes. DigitoVerificadorSete and NumeroQuinzeDigitos build on these
 * helpers, padding or filtering their input before computing.
 */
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

// Only the space counts as blank, so tabs and line breaks survive trimming.
bool IsBlank(char c) { return c == ' '; }

// Returns a view into the caller's text, valid only while that text lives; the public functions
// copy it into a string.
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
  // Computed in long long so that an extreme negative width cannot overflow. Text already wider
  // than the field gives 0, so the fills never cut anything off.
  const long long missing = static_cast<long long>(width) - Length(text);
  return missing > 0 ? static_cast<int>(missing) : 0;
}

const char* const kMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};


// Base letter of an accented Latin-1 letter for RemoveAcentosLatin1; 0 when it stays.
char TrocaAcentoLatin1(char32_t c) {
  // The ranges cover only letters with a plain base vowel: Å (C5), Æ (C6), Ø (D8) and Ý (DD) fall
  // outside them and stay as they are.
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

}  // namespace

// Weighted sum modulo 11. "1234" is padded to "0001234"; the sum is 1*5 + 2*4 + 3*3 + 4*2 = 30,
// the remainder 8, and the digit 11 - 8 = 3.
std::string DigitoVerificadorSete(std::string_view Numero) {
  const std::string n = ZerosEsquerda(Numero, 7);
  static constexpr int kPesos[7] = {2, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  // The padded text holds at least seven characters, so at least seven bytes.
  for (size_t i = 0; i < 7 && i < n.size(); ++i) {
    // The subtraction wraps for characters below '0', so the single test v > 9 catches non-digits
    // on both sides.
    const unsigned v = static_cast<unsigned char>(n[i]) - '0';
    if (v > 9) NaoEDigito(n, i);
    sum += static_cast<int>(v) * kPesos[i];
  }
  // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
  const int r = sum % 11;
  return std::string(1, static_cast<char>('0' + ((r == 0 || r == 1) ? 0 : 11 - r)));
}

// ---------------------------------------------------------------------------
// Text routines

std::string SomenteNumeros(std::string_view Texto) {
  // Scanning bytes is enough: every byte of a multi-byte UTF-8 character is 0x80 or higher and
  // cannot pass for a digit.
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
  // Encoded first because a character may take several bytes, while the string's fill constructor
  // repeats a single one.
  return RepeteTexto(rtl::EncodeUtf8(Caractere), Quantidade);
}

std::string RepeteTexto(std::string_view Texto, int Quantidade) {
  std::string out;
  // Must come before the cast below, where a negative count would turn into a huge size.
  if (Quantidade <= 0) return out;
  out.reserve(Texto.size() * static_cast<size_t>(Quantidade));
  for (int i = 0; i < Quantidade; ++i) out += Texto;
  return out;
}

std::string Espacos(int Quantidade) {
  return Quantidade > 0 ? std::string(static_cast<size_t>(Quantidade), ' ') : std::string();
}

std::string NomeMes(uint8_t Mes) {
  // Keeps the index inside the zero-based table: month 1 reads entry 0 and month 12 entry 11.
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
    // NextChar moves i past the character, so start is needed to copy the original bytes when
    // there is no replacement. A replacement is a string and may be longer than one letter.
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
  // Needed because RemoveAcentos turns an empty text into one blank.
  if (Texto.empty()) return std::string();
  return UpperCase(RemoveAcentos(Texto));
}

std::string NumeroQuinzeDigitos(std::string_view Texto) {
  const std::string digitos = SomenteNumeros(Texto);
  if (digitos.empty()) return "000000000000000";
  // Goes through a double to get the zero fill: "12.345-6" becomes "123456" and then
  // "000000000123456". Up to 15 digits are held exactly; longer input may come back rounded.
  const double valor = std::strtod(digitos.c_str(), nullptr);
  if (!std::isfinite(valor)) return digitos;  // beyond any double: the digits as they are
  // The largest finite double has 309 digits before the decimal point, so the buffer always
  // suffices.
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
    // Compares whole characters, so the replacement may take more or fewer bytes than the one it
    // replaces.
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
  // Only the local copy changes; the program-wide FormatSettings keep their separators.
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  double valor = 0;
  // With the dots removed, "1.234,56" is read as 1234.56 and "1.1.02" as 1102.
  return TryStrToFloat(StringReplace(Texto, ".", "", rfReplaceAll), valor, fs) ? valor : Padrao;
}

std::string ApagaTrecho(std::string_view Texto, int Posicao, int Quantidade) {
  std::string out(Texto);
  // Positions start at 1: ("abcdef", 2, 3) gives "aef". A position outside the text or a count
  // below 1 returns the text unchanged.
  if (Posicao >= 1 && Posicao <= Length(Texto) && Quantidade > 0) Delete(out, Posicao, Quantidade);
  return out;
}

// The function's own address lies in the module holding this code, which leads to the library's
// path and not the host program's.
std::string CaminhoModulo() { return rtl::ModulePath(reinterpret_cast<const void*>(&CaminhoModulo)); }
