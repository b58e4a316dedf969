#pragma once
// Stateless text routines of the print layouts (fills and alignment of fixed
// fields, accents, month names, typed numbers) and the check digits of bank
// payment documents. Texts are UTF-8; positions and lengths count characters.
#include <cstdint>
#include <string>
#include <string_view>

// the check digits of bank slips, under the names the screens call
#include "platform/components/DigitosBoleto.h"
#include "platform/rtl/DateUtils.h"

// The digits of the text, in their order.
std::string SomenteNumeros(std::string_view Texto);

// The fill of these three counts the length of the text as passed, before the
// blanks around it are trimmed: AlinhaDireita("  12", 6) is "  12".
std::string AlinhaDireita(std::string_view Texto, int Tamanho);
std::string AlinhaEsquerda(std::string_view Texto, int Tamanho);
std::string ZerosEsquerda(std::string_view Texto, int Tamanho);
// Blanks on the left up to the width; the text itself is left untouched.
std::string CompletaEsquerda(std::string_view Texto, int Tamanho);

std::string TiraEspacos(std::string_view Texto);
std::string TiraEspacosDireita(std::string_view Texto);
std::string TiraEspacosEsquerda(std::string_view Texto);

std::string RepeteCaractere(char32_t Caractere, int Quantidade);
std::string RepeteTexto(std::string_view Texto, int Quantidade);
std::string Espacos(int Quantidade);

// Month 1 to 12.
std::string NomeMes(uint8_t Mes);

struct TDataHoraDecomposta {
  uint16_t Ano = 0;
  uint16_t Mes = 0;
  uint16_t Dia = 0;
  uint16_t Hora = 0;
  uint16_t Minuto = 0;
  uint16_t Segundo = 0;
  uint16_t Milissegundo = 0;
};
TDataHoraDecomposta DecompoeDataHora(TDateTime DataHora);

// For printers without accents: the full replacement table of the layouts
// (symbols too; an empty text gives one blank).
std::string RemoveAcentos(std::string_view Texto);
// Accented Latin letters only.
std::string RemoveAcentosLatin1(std::string_view Texto);
// Every letter a capital without its accent ("três" gives "TRES"); an empty
// text stays empty.
std::string MaiusculasSemAcentos(std::string_view Texto);

// The digits as a number with at least 15 digits.
std::string NumeroQuinzeDigitos(std::string_view Texto);
std::string TrocaCaractere(std::string_view Texto, char32_t Procura, char32_t Troca);
// An account code or amount typed with grouping dots ("1.1.02", "1.234,56");
// `Padrao` when the text is not a number.
double TextoParaValor(std::string_view Texto, double Padrao);
std::string ApagaTrecho(std::string_view Texto, int Posicao, int Quantidade);
// Full path of the library file this code is linked into.
std::string CaminhoModulo();

// Check digit of a bank agency or account number of up to 7 digits.
std::string DigitoVerificadorSete(std::string_view Numero);
