/*
 * Turns the data of a bank collection title into its 44-digit bar code, its typed line, its
 * printed own number and a one-page A4 PDF. The bank code picks an entry in a table of rules, each
 * holding one function for the 25 digits of the free field and one for the own number as printed;
 * a bank with no entry is refused. GerarPDF calls PdfBytes, which calls CodigoBarra and lays out
 * the page from the result, and only then is a file created. Numeric fields of the rules pass
 * through Campo, so a value too wide for its bank raises an exception instead of shifting the
 * digits after it. The title is read and not changed; what is shared is constant tables.
 */
#include "platform/components/Boleto.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/components/DigitosBoleto.h"
#include "platform/print/Report.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Marked noreturn so that a function with a return value, such as RegraDoTitulo, can end in a
// refusal.
[[noreturn]] void Recusa(const std::string& texto) { throw Exception(texto); }

// Punctuation goes but what follows it stays: "1234-7" gives "12347", so a check digit written in
// the same field counts as part of the number.
std::string SoDigitos(const std::string& v) {
  std::string d;
  for (char c : v)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// The digits of a field, zero-filled on the left to the width of the bank's
// layout; more significant digits than that are refused, never cut.
std::string Campo(const std::string& valor, size_t largura, const char* nome, const std::string& banco) {
  // Leading zeros are stripped before the width is compared, so "000123" fits a field of 3. With
  // width 4, "12-3" becomes "0123". An empty or all-zero value is not refused: it comes back as a
  // field full of zeros.
  std::string d = SoDigitos(valor);
  const size_t primeiro = d.find_first_not_of('0');
  d = primeiro == std::string::npos ? "" : d.substr(primeiro);
  if (d.size() > largura)
    Recusa(std::string("Boleto: o campo ") + nome + " (" + valor + ") tem mais dígitos do que o layout do banco " +
           banco + " aceita (" + std::to_string(largura) + ").");
  return std::string(largura - d.size(), '0') + d;
}

// Valid only for 0 to 9; callers handle a result of 10 before they get here, as DigitoResto does
// with "X".
std::string Digito(int d) { return std::string(1, static_cast<char>('0' + d)); }

// Modulo 11 over weights repeating from the right, with the remainder itself
// as the digit (the rule of bank 001's own numbers: 10 is "X").
std::string DigitoResto(const std::string& digitos, const std::vector<int>& pesos) {
  // k counts from the rightmost digit, so pesos[0] belongs to the last digit. With weights 9, 8, 7
  // and so on, "12" sums 2*9 + 1*8 = 26, and 26 % 11 gives "4".
  int soma = 0;
  size_t k = 0;
  for (size_t i = digitos.size(); i-- > 0; ++k) soma += (digitos[i] - '0') * pesos[k % pesos.size()];
  const int r = soma % 11;
  return r == 10 ? "X" : Digito(r);
}

std::string Banco(const TgbTitulo& t) { return t.Cedente.ContaBancaria.Banco.Codigo(); }
const TgbContaBancaria& Conta(const TgbTitulo& t) { return t.Cedente.ContaBancaria; }

// ---- the banks' rules: the 25 digits of the free field, the own number as printed

struct Convenio001 {
  std::string numero;  // 4, 6 or 7 digits
  size_t larguraNosso;
};
// The agreement number decides the whole layout of this bank, so Livre001 and Nosso001 both start
// here and cannot disagree on the width of the own number.
Convenio001 ConvenioDo001(const TgbTitulo& t) {
  std::string c = SoDigitos(t.Cedente.CodigoConvenio.empty() ? t.Cedente.CodigoCedente : t.Cedente.CodigoConvenio);
  // The length is judged without leading zeros: "00123" counts as three digits and becomes "0123"
  // with a 7-digit own number, while "12345" becomes "012345" with a 5-digit one. Both short forms
  // thus add up to 11 digits, and the 7-digit form to 17.
  const size_t p = c.find_first_not_of('0');
  c = p == std::string::npos ? "" : c.substr(p);
  if (c.empty() || c.size() > 7) Recusa("Boleto: o convênio do banco 001 deve ter 4, 6 ou 7 dígitos (" + c + ").");
  if (c.size() == 7) return {c, 10};
  if (c.size() <= 4) return {std::string(4 - c.size(), '0') + c, 7};
  return {std::string(6 - c.size(), '0') + c, 5};
}

// Both shapes give 25 digits: 6 zeros + 7 + 10 + 2 for a 7-digit agreement, otherwise 11 for
// agreement and own number + 4 + 8 + 2. Branch and account are read only in the second shape.
std::string Livre001(const TgbTitulo& t) {
  const Convenio001 c = ConvenioDo001(t);
  const std::string nosso = Campo(t.NossoNumero, c.larguraNosso, "nosso número", "001");
  const std::string carteira = Campo(t.Carteira, 2, "carteira", "001");
  if (c.numero.size() == 7) return "000000" + c.numero + nosso + carteira;
  return c.numero + nosso + Campo(Conta(t).CodigoAgencia, 4, "agência", "001") +
         Campo(Conta(t).NumeroConta, 8, "conta", "001") + carteira;
}
std::string Nosso001(const TgbTitulo& t) {
  const Convenio001 c = ConvenioDo001(t);
  const std::string n = c.numero + Campo(t.NossoNumero, c.larguraNosso, "nosso número", "001");
  // The 17-digit form is printed without a check digit; only the 11-digit form gets one, and that
  // one may be "X".
  if (c.numero.size() == 7) return n;
  return n + "-" + DigitoResto(n, {9, 8, 7, 6, 5, 4, 3, 2});
}

std::string Carteira033(const TgbTitulo& t) { return Campo(t.Carteira.empty() ? "101" : t.Carteira, 3, "carteira", "033"); }
// Returns 13 digits, the check digit last. The bar code uses them as they are and Nosso033 only
// puts the hyphen in, so both carry the same digit.
std::string NossoCom033(const TgbTitulo& t) {
  const std::string n = Campo(t.NossoNumero, 12, "nosso número", "033");
  return n + Digito(DigitoModulo(n, 11));
}
std::string Livre033(const TgbTitulo& t) {
  // 1 + 7 + 13 + 1 + 3 = 25 digits.
  return "9" + Campo(t.Cedente.CodigoCedente, 7, "código do beneficiário", "033") + NossoCom033(t) + "0" + Carteira033(t);
}
std::string Nosso033(const TgbTitulo& t) {
  const std::string n = NossoCom033(t);
  return n.substr(0, 12) + "-" + n.substr(12);
}

// 17 digits: registered or not (1/2), issued by the assignor (4), then the sequence.
std::string Nosso17De104(const TgbTitulo& t) {
  const std::string d = SoDigitos(t.NossoNumero);
  // Exactly 17 digits are taken as the complete number, prefix included, and CobrancaRegistrada
  // then has no effect. Any other length is read as the sequence alone: 123 on a registered title
  // becomes "14000000000000123".
  if (d.size() == 17) return d;
  return std::string(t.CobrancaRegistrada ? "1" : "2") + "4" + Campo(t.NossoNumero, 15, "nosso número", "104");
}
std::string Livre104(const TgbTitulo& t) {
  const std::string n = Nosso17De104(t);
  std::string livre;
  // The flag changes the order as well as the width. With 7 positions the own number follows the
  // code whole: 7 + 17 + 1 = 25. Otherwise the code takes 6 digits and its own check digit, and
  // the number is split into pieces: 7 + 17 + 1 again.
  if (t.Cedente.Cedente7posicoes) {
    livre = Campo(t.Cedente.CodigoCedente, 7, "código do beneficiário", "104") + n;
  } else {
    const std::string beneficiario = Campo(t.Cedente.CodigoCedente, 6, "código do beneficiário", "104");
    // The two prefix digits are moved in between the groups of the sequence. "14000000000000123"
    // goes in as "000", "1", "000", "4", "000000123".
    livre = beneficiario + Digito(DigitoModulo(beneficiario, 11)) + n.substr(2, 3) + n.substr(0, 1) + n.substr(5, 3) +
            n.substr(1, 1) + n.substr(8, 9);
  }
  // The last digit covers all 24 before it, so it has to be computed after the pieces are in their
  // final order.
  return livre + Digito(DigitoModulo(livre, 11));
}
std::string Nosso104(const TgbTitulo& t) {
  const std::string n = Nosso17De104(t);
  return n + "-" + Digito(DigitoModulo(n, 11));
}

std::string Livre237(const TgbTitulo& t) {
  // 4 + 2 + 11 + 7 digits and a closing zero make 25. The own number's check digit is not part of
  // them; only Nosso237 prints it.
  return Campo(Conta(t).CodigoAgencia, 4, "agência", "237") + Campo(t.Carteira, 2, "carteira", "237") +
         Campo(t.NossoNumero, 11, "nosso número", "237") + Campo(Conta(t).NumeroConta, 7, "conta", "237") + "0";
}
std::string Nosso237(const TgbTitulo& t) {
  const std::string carteira = Campo(t.Carteira, 2, "carteira", "237");
  const std::string n = Campo(t.NossoNumero, 11, "nosso número", "237");
  // Weights run 2 to 7 from the right and start again, over the portfolio as well as the number.
  // Portfolio 09 with number 1 sums 1*2 + 9*7 = 65; 65 % 11 = 10, so the digit is 11 - 10 = 1 and
  // the print is "09/00000000001-1".
  int soma = 0, peso = 2;
  const std::string base = carteira + n;
  for (size_t i = base.size(); i-- > 0;) {
    soma += (base[i] - '0') * peso;
    peso = peso == 7 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  // Remainder 1 would give 10, which is not one digit, so it is printed as "P"; remainder 0 would
  // give 11 and is printed as "0".
  return carteira + "/" + n + "-" + (r == 0 ? "0" : r == 1 ? "P" : Digito(11 - r));
}

// For these portfolios the check digit covers only portfolio and own number; for the others branch
// and account come first. The comparison needs the three-digit form, which Dac341 gets from Campo
// before calling.
bool CarteiraSemConta341(const std::string& carteira) {
  return carteira == "126" || carteira == "131" || carteira == "146" || carteira == "150" || carteira == "168";
}
std::string Dac341(const TgbTitulo& t) {
  const std::string carteira = Campo(t.Carteira, 3, "carteira", "341");
  const std::string n = Campo(t.NossoNumero, 8, "nosso número", "341");
  const std::string base = CarteiraSemConta341(carteira) ? carteira + n
                                                          : Campo(Conta(t).CodigoAgencia, 4, "agência", "341") +
                                                                Campo(Conta(t).NumeroConta, 5, "conta", "341") + carteira + n;
  return Digito(DigitoModulo(base, 10));
}
std::string Livre341(const TgbTitulo& t) {
  const std::string agencia = Campo(Conta(t).CodigoAgencia, 4, "agência", "341");
  const std::string conta = Campo(Conta(t).NumeroConta, 5, "conta", "341");
  // 3 + 8 + 1 + 4 + 5 + 1 + 3 = 25. There are two separate check digits: the one Nosso341 also
  // prints, and one over branch and account alone.
  return Campo(t.Carteira, 3, "carteira", "341") + Campo(t.NossoNumero, 8, "nosso número", "341") + Dac341(t) + agencia +
         conta + Digito(DigitoModulo(agencia + conta, 10)) + "000";
}
std::string Nosso341(const TgbTitulo& t) {
  return Campo(t.Carteira, 3, "carteira", "341") + "/" + Campo(t.NossoNumero, 8, "nosso número", "341") + "-" + Dac341(t);
}

// An exact comparison: any other text, "cnr" included, takes the second layout in both Livre399
// and Nosso399.
bool Cnr399(const TgbTitulo& t) { return t.Carteira == "CNR"; }
// Four digits: the day of the year, then the last digit of the year. A DataJuliana holding digits
// wins over the due date. For 03/07/2000 the day is 185 and the result "1850".
std::string Juliana(const TgbTitulo& t) {
  if (!SoDigitos(t.DataJuliana).empty()) return Campo(t.DataJuliana, 4, "data juliana", "399");
  unsigned short a, m, d;
  DecodeDate(t.DataVencimento, a, m, d);
  // Both dates are floored so that a time of day in the due date cannot change the count; the + 1
  // makes 1 January day 001.
  const int dia = static_cast<int>(std::floor(t.DataVencimento.Val) - std::floor(EncodeDate(a, 1, 1).Val)) + 1;
  char texto[8];
  std::snprintf(texto, sizeof texto, "%03d%d", dia, a % 10);
  return texto;
}
std::string NossoCsb399(const TgbTitulo& t) {
  const std::string n = Campo(t.NossoNumero, 10, "nosso número", "399");
  return n + Digito(DigitoModulo(n, 11));
}
std::string Livre399(const TgbTitulo& t) {
  // Both layouts total 25: 7 + 13 + 4 + 1 here, 11 + 4 + 7 + 2 + 1 below, where the 11 already
  // include the check digit.
  if (Cnr399(t))
    return Campo(t.Cedente.CodigoCedente, 7, "código do beneficiário", "399") + Campo(t.NossoNumero, 13, "nosso número", "399") +
           Juliana(t) + "2";
  return NossoCsb399(t) + Campo(Conta(t).CodigoAgencia, 4, "agência", "399") + Campo(Conta(t).NumeroConta, 7, "conta", "399") +
         "00" + "1";
}
std::string Nosso399(const TgbTitulo& t) {
  if (Cnr399(t)) return Campo(t.NossoNumero, 13, "nosso número", "399");
  const std::string n = NossoCsb399(t);
  return n.substr(0, 10) + "-" + n.substr(10);
}

std::string NossoCom756(const TgbTitulo& t) {
  const std::string n = Campo(t.NossoNumero, 7, "nosso número", "756");
  const std::string base = Campo(Conta(t).CodigoAgencia, 4, "cooperativa", "756") +
                           Campo(t.Cedente.CodigoCedente, 10, "código do beneficiário", "756") + n;
  // Unlike the other sums here, these weights are applied from the left, over a fixed 21 digits,
  // so the zero-filled widths above matter: another width would move every later digit to another
  // weight.
  static const int kPesos[4] = {3, 1, 9, 7};
  int soma = 0;
  for (size_t i = 0; i < base.size(); ++i) soma += (base[i] - '0') * kPesos[i % 4];
  const int r = soma % 11;
  // Remainders 0 and 1 both give 0. Cooperative 1, code 1 and number 2 sum 1*7 + 1*1 + 2*3 = 14,
  // remainder 3, digit 8, so the result is "00000028".
  return n + Digito(r <= 1 ? 0 : 11 - r);
}
std::string Livre756(const TgbTitulo& t) {
  // 1 + 4 + 2 + 7 + 8 + 3 = 25. The code has 7 places here but 10 in the check digit's base, so a
  // code of 8 significant digits is refused here. An empty portfolio counts as 1, and an
  // installment of zero or less as 001.
  return Campo(t.Carteira.empty() ? "1" : t.Carteira, 1, "carteira", "756") +
         Campo(Conta(t).CodigoAgencia, 4, "cooperativa", "756") + "01" +
         Campo(t.Cedente.CodigoCedente, 7, "código do beneficiário", "756") + NossoCom756(t) +
         Campo(std::to_string(t.Parcela > 0 ? t.Parcela : 1), 3, "parcela", "756");
}
std::string Nosso756(const TgbTitulo& t) {
  const std::string n = NossoCom756(t);
  return n.substr(0, 7) + "-" + n.substr(7);
}

// One bank's pair of functions. livre has to return exactly 25 characters, which CodigoBarra
// checks; nosso is free text for the reader.
struct Regra {
  const char* codigo;
  std::string (*livre)(const TgbTitulo&);
  std::string (*nosso)(const TgbTitulo&);
};
// Codes are compared as text, so they are written with the three digits SetCodigo produces. A bank
// added here is found by TemRegras at once, but the list in RegraDoTitulo's message is separate
// text and has to be extended too.
const Regra kRegras[] = {
    {"001", Livre001, Nosso001}, {"033", Livre033, Nosso033}, {"104", Livre104, Nosso104}, {"237", Livre237, Nosso237},
    {"341", Livre341, Nosso341}, {"399", Livre399, Nosso399}, {"756", Livre756, Nosso756},
};

// Null means no rules: TemRegras turns it into a yes or no, RegraDoTitulo into an exception.
const Regra* RegraDe(const std::string& codigo) {
  for (const Regra& r : kRegras)
    if (codigo == r.codigo) return &r;
  return nullptr;
}

const Regra& RegraDoTitulo(const TgbTitulo& t) {
  const std::string codigo = Banco(t);
  if (const Regra* r = RegraDe(codigo)) return *r;
  Recusa("Boleto: o banco " + (codigo.empty() ? std::string("(sem código)") : codigo) +
         " não tem regras no componente de boletos (bancos com regras: 001, 033, 104, 237, 341, 399, 756).");
}

std::string Valor10(double valor) {
  // Written as a negated comparison so that a NaN, for which every comparison is false, is refused
  // as well.
  if (!(valor >= 0)) Recusa("Boleto: o valor do documento não pode ser negativo.");
  // Rounded, not cut: 0.29 * 100 is slightly under 29 in binary and would lose a cent. 1234.56
  // becomes "0000123456"; the largest accepted value is 99999999.99.
  const double centavos = std::round(valor * 100);
  if (centavos > 9999999999.0) Recusa("Boleto: o valor do documento passa de dez dígitos.");
  char texto[16];
  std::snprintf(texto, sizeof texto, "%010lld", static_cast<long long>(centavos));
  return texto;
}

std::string Moeda(double valor) { return FormatFloat("#,##0.00", valor); }
// Zero is the blank date and prints as an empty box.
std::string Data(TDateTime d) { return d.Val == 0 ? std::string() : FormatDateTime("dd/mm/yyyy", d); }

const char* NomeEspecie(TEspecieDocumento e) {
  switch (e) {
    case edRecibo: return "RC";
    case edDuplicataMercantil: return "DM";
    case edDuplicataMercantialIndicacao: return "DMI";
    case edDuplicataServico: return "DS";
    case edNotaPromissoria: return "NP";
    case edFatura: return "FAT";
    default: return "OU";
  }
}

// The narrow module of the bars, in mm: 44 digits make the 103 mm of the
// banks' standard.
constexpr double kModulo = 0.254;

}  // namespace

// ---- bank

void TgbBanco::SetCodigo(const std::string& codigo) {
  const std::string d = SoDigitos(codigo);
  // Only a code made of one to three digits and nothing else is padded, "1" to "001". Anything
  // else is kept as given, and so matches no entry of the rules table and is named as typed in the
  // refusal.
  codigo_ = !d.empty() && d.size() <= 3 && d.size() == codigo.size() ? std::string(3 - d.size(), '0') + d : codigo;
}

std::string TgbBanco::Digito() const {
  if (codigo_.size() != 3) return "";
  // The leading :: is needed: inside the class, Digito alone would mean this method.
  return ::Digito(DigitoModulo(codigo_, 11));
}

bool TgbBanco::TemRegras() const { return RegraDe(codigo_) != nullptr; }

std::string TgbCodigoBarra::LinhaDigitavelFormatada() const {
  const std::string& l = LinhaDigitavel;
  // The cuts below assume 47 digits, grouped 5.5, 5.6, 5.6, 1 and 14; a line of any other length
  // is returned ungrouped.
  if (l.size() != 47) return l;
  return l.substr(0, 5) + "." + l.substr(5, 5) + " " + l.substr(10, 5) + "." + l.substr(15, 6) + " " + l.substr(21, 5) + "." +
         l.substr(26, 6) + " " + l.substr(32, 1) + " " + l.substr(33, 14);
}

// ---- title

TgbTitulo::TgbTitulo(TComponent* owner) : TComponent(owner) {}
TgbTitulo::~TgbTitulo() = default;

int TgbTitulo::FatorVencimento(TDateTime vencimento) {
  // Whole days, so a time of day does not count. A blank due date falls far below 1000 and is
  // refused below.
  const int dias = static_cast<int>(std::floor(vencimento.Val) - std::floor(EncodeDate(1997, 10, 7).Val));
  // 1000 is 03/07/2000; 9999 was reached on 21/02/2025, and the next day
  // starts the count again at 1000, for another 9000 days.
  if (dias < 1000 || dias > 9999 + 9000)
    Recusa("Boleto: o vencimento " + Data(vencimento) +
           " está fora da faixa do fator de vencimento (de 03/07/2000 até 9000 dias depois de 22/02/2025).");
  // 21/02/2025 is day 9999 and stays 9999; 22/02/2025 is day 10000, and 9000 % 9000 + 1000 gives
  // 1000. The last accepted day, 18999, gives 9999 again, so the result always has four digits.
  return (dias - 1000) % 9000 + 1000;
}

TgbCodigoBarra TgbTitulo::CodigoBarra() const {
  const Regra& regra = RegraDoTitulo(*this);
  const std::string livre = regra.livre(*this);
  // A rule returning too few or too many digits would still yield a string, but one whose length
  // and positions are wrong, so it is stopped here.
  if (livre.size() != 25)
    Recusa("Boleto: o campo livre do banco " + std::string(regra.codigo) + " saiu com " + std::to_string(livre.size()) +
           " dígitos.");
  char fator[8];
  std::snprintf(fator, sizeof fator, "%04d", FatorVencimento(DataVencimento));
  // 3 for the bank, "9", one place for the check digit, 4 for the due date factor, 10 for the
  // value and 25 for the free field: 44 digits.
  std::string codigo = std::string(regra.codigo) + "9" + "0" + fator + Valor10(ValorDocumento) + livre;
  // The "0" at index 4 only held the place. The digit is computed from the assembled code and must
  // be written before the typed line is derived from it.
  codigo[4] = static_cast<char>('0' + DigitoGeralCodigoBarras(codigo));
  TgbCodigoBarra barra;
  barra.Codigo = codigo;
  barra.LinhaDigitavel = LinhaDigitavelDoCodigo(codigo);
  return barra;
}

std::string TgbTitulo::NossoNumeroImpresso() const { return RegraDoTitulo(*this).nosso(*this); }

// Returns element widths in narrow modules, bars and spaces alternating, starting and ending with
// a bar. The 44 digits give 4 + 220 + 3 = 227 elements and 4 + 396 + 5 = 405 modules, or 102.87 mm
// at kModulo.
std::vector<int> Intercalado2de5(const std::string& digitos) {
  static const char* const kPadroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                           "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
  if (digitos.size() % 2 != 0) Recusa("Boleto: o código intercalado 2 de 5 pede um número par de dígitos.");
  std::vector<int> larguras = {1, 1, 1, 1};  // start: bar, space, bar, space
  for (size_t i = 0; i < digitos.size(); i += 2) {
    // Being unsigned, a character below '0' wraps to a huge value, so the single test against 9
    // catches both sides of the range.
    const unsigned a = static_cast<unsigned>(digitos[i] - '0'), b = static_cast<unsigned>(digitos[i + 1] - '0');
    if (a > 9 || b > 9) NaoEDigito(digitos, a > 9 ? i : i + 1);
    // The pair shares ten elements: "01" interleaves nnwwn as bars with wnnnw as spaces and gives
    // 1,3,1,1,3,1,3,1,1,3. This is why the count of digits must be even.
    for (int k = 0; k < 5; ++k) {
      larguras.push_back(kPadroes[a][k] == 'w' ? 3 : 1);  // bar: the first digit of the pair
      larguras.push_back(kPadroes[b][k] == 'w' ? 3 : 1);  // space: the second
    }
  }
  larguras.insert(larguras.end(), {3, 1, 1});  // stop: wide bar, space, bar
  return larguras;
}

// Positions are in millimetres from the top left, with y moving down row by row. linhasImpressas
// may be null; otherwise it receives the instruction lines that found room on the page.
std::string TgbTitulo::PdfBytes(std::vector<std::string>* linhasImpressas) const {
  namespace r = print::report;
  // Done before any drawing, so a title its bank's rules refuse fails here.
  const TgbCodigoBarra barra = CodigoBarra();
  const std::string banco = Banco(*this) + "-" + Cedente.ContaBancaria.Banco.Digito();
  r::LaidOut pagina;
  pagina.page = r::PageSetup::A4();
  pagina.pages.emplace_back();
  std::vector<r::Placed>& itens = pagina.pages.back();
  auto texto = [&](double x, double y, const std::string& t, double tamanho = 8, bool negrito = false) {
    r::Placed p;
    p.kind = r::Placed::Text;
    p.x = p.boxLeft = x;
    p.y = y;
    p.text = t;
    p.font.name = "Arial";
    p.font.size = tamanho;
    p.font.bold = negrito;
    p.w = p.boxWidth = r::TextWidth(p.font, t);
    itens.push_back(p);
  };
  // A zero height makes a horizontal line, a zero width a vertical one.
  auto linha = [&](double x, double y, double w, double h) {
    r::Placed p;
    p.kind = r::Placed::Line;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    itens.push_back(p);
  };
  // a box of the form: its caption small at the top, its value below
  auto caixa = [&](double x, double y, double w, const std::string& rotulo, const std::string& valor, bool negrito = false) {
    // Only the top and left edges are drawn. The other sides come from the next box or from a line
    // drawn separately, so a row that ends a block needs its own closing line.
    linha(x, y, w, 0);
    linha(x, y, 0, 8);
    texto(x + 1, y + 0.8, rotulo, 5.5);
    texto(x + 1, y + 4, valor, 8, negrito);
  };
  const double esquerda = 15, largura = 180, direita = esquerda + largura, coluna = direita - 45;
  const std::string pagador = Sacado.Nome + (Sacado.NumeroCPFCGC.empty() ? "" : "  CPF/CNPJ: " + Sacado.NumeroCPFCGC);
  const std::string enderecoPagador = Sacado.Endereco.Rua +
                                      (Sacado.Endereco.Bairro.empty() ? "" : " - " + Sacado.Endereco.Bairro) + "  " +
                                      Sacado.Endereco.CEP + " " + Sacado.Endereco.Cidade +
                                      (Sacado.Endereco.Estado.empty() ? "" : "/" + Sacado.Endereco.Estado);
  const std::string beneficiario = Cedente.Nome.empty() ? Cedente.RazaoSocial : Cedente.Nome;
  // the assignor's code, or else its account
  const TgbContaBancaria& conta = Cedente.ContaBancaria;
  // One flag picks both the number and its digit, so a code is never printed with the account's
  // digit, even when the code has none.
  const bool temCodigo = !Cedente.CodigoCedente.empty();
  const std::string codigo = temCodigo ? Cedente.CodigoCedente : conta.NumeroConta;
  const std::string digito = temCodigo ? Cedente.DigitoCodigoCedente : conta.DigitoConta;
  const std::string agenciaCodigo = conta.CodigoAgencia + (conta.DigitoAgencia.empty() ? "" : "-" + conta.DigitoAgencia) +
                                    " / " + codigo + (digito.empty() ? "" : "-" + digito);
  const std::string nosso = NossoNumeroImpresso();

  // payer's receipt
  double y = 12;
  texto(esquerda, y, "Banco " + banco, 12, true);
  texto(esquerda + 45, y + 1, "Recibo do Pagador", 9, true);
  // The field works as a switch: empty or "0" leaves the typed line off the receipt. Its text is
  // not printed.
  if (!Cedente.LinhaDigitavelRecibPagador.empty() && Cedente.LinhaDigitavelRecibPagador != "0")
    texto(esquerda + 85, y + 1, barra.LinhaDigitavelFormatada(), 9, true);
  y += 7;
  caixa(esquerda, y, coluna - esquerda, "Beneficiário", beneficiario);
  caixa(coluna, y, direita - coluna, "Vencimento", Data(DataVencimento), true);
  y += 8;
  caixa(esquerda, y, 60, "Agência/Código do Beneficiário", agenciaCodigo);
  caixa(esquerda + 60, y, 50, "Nosso número", nosso);
  caixa(esquerda + 110, y, coluna - esquerda - 110, "Nº do documento", NumeroDocumento);
  caixa(coluna, y, direita - coluna, "(=) Valor do documento", Moeda(ValorDocumento), true);
  y += 8;
  caixa(esquerda, y, largura, "Pagador", pagador);
  y += 8;
  linha(esquerda, y, largura, 0);
  texto(direita - 40, y + 1, "Autenticação mecânica", 5.5);

  // cut line
  y = 95;
  for (double x = esquerda; x < direita; x += 3) linha(x, y, 1.5, 0);
  texto(direita - 35, y + 1, "Corte na linha pontilhada", 5.5);

  // compensation part
  y = 102;
  texto(esquerda, y, "Banco " + banco, 12, true);
  texto(esquerda + 42, y + 1, barra.LinhaDigitavelFormatada(), 11, true);
  y += 7;
  caixa(esquerda, y, coluna - esquerda, "Local de pagamento", LocalPagamento);
  caixa(coluna, y, direita - coluna, "Vencimento", Data(DataVencimento), true);
  y += 8;
  caixa(esquerda, y, coluna - esquerda, "Beneficiário", beneficiario + (Cedente.NumeroCPFCGC.empty() ? "" : "  CNPJ: " + Cedente.NumeroCPFCGC));
  caixa(coluna, y, direita - coluna, "Agência/Código do Beneficiário", agenciaCodigo);
  y += 8;
  const double w = (coluna - esquerda) / 5;
  caixa(esquerda, y, w, "Data do documento", Data(DataDocumento));
  caixa(esquerda + w, y, w, "Nº do documento", NumeroDocumento);
  caixa(esquerda + 2 * w, y, w, "Espécie doc.", NomeEspecie(EspecieDocumento));
  caixa(esquerda + 3 * w, y, w, "Aceite", AceiteDocumento == adSim ? "S" : "N");
  caixa(esquerda + 4 * w, y, w, "Data processamento", Data(DataProcessamento));
  caixa(coluna, y, direita - coluna, "Nosso número", nosso);
  y += 8;
  caixa(esquerda, y, w, "Uso do banco", Cedente.ContaBancaria.UsoBanco);
  caixa(esquerda + w, y, w, "Carteira", Carteira);
  caixa(esquerda + 2 * w, y, w, "Espécie", "R$");
  caixa(esquerda + 3 * w, y, w, "Quantidade", "");
  caixa(esquerda + 4 * w, y, w, "Valor", "");
  caixa(coluna, y, direita - coluna, "(=) Valor do documento", Moeda(ValorDocumento), true);
  y += 8;
  // instructions: each entry broken into the lines of the box
  const double alturaInstrucoes = 40;
  linha(esquerda, y, coluna - esquerda, 0);
  linha(esquerda, y, 0, alturaInstrucoes);
  texto(esquerda + 1, y + 0.8, "Instruções (texto de responsabilidade do beneficiário)", 5.5);
  r::Font fonte;
  fonte.size = 7.5;
  std::vector<std::string> impressas;
  // (40 - 4) / 3.4 is 10.58, so ten lines fit under the caption.
  const size_t cabem = static_cast<size_t>((alturaInstrucoes - 4) / 3.4);
  for (int i = 0; i < Instrucoes.Count(); ++i) {
    std::vector<std::string> linhas = r::WrapText(fonte, Instrucoes[i], coluna - esquerda - 2);
    if (linhas.empty()) linhas.push_back(Instrucoes[i]);  // a blank entry is a blank line of the box
    // Lines past the tenth are left out of the page and of the list handed back, so that list
    // matches what was printed.
    for (const std::string& l : linhas)
      if (impressas.size() < cabem) impressas.push_back(l);
  }
  for (size_t i = 0; i < impressas.size(); ++i) texto(esquerda + 1, y + 4 + 3.4 * static_cast<double>(i), impressas[i], 7.5);
  const char* const kValores[5] = {"(-) Desconto / Abatimento", "(-) Outras deduções", "(+) Mora / Multa",
                                   "(+) Outros acréscimos", "(=) Valor cobrado"};
  // Five boxes of 8 mm fill exactly the 40 mm of alturaInstrucoes; changing either height means
  // changing the other.
  for (int i = 0; i < 5; ++i) caixa(coluna, y + 8 * i, direita - coluna, kValores[i], "");
  y += alturaInstrucoes;
  linha(esquerda, y, largura, 0);
  texto(esquerda + 1, y + 0.8, "Pagador", 5.5);
  texto(esquerda + 1, y + 3.5, pagador, 8);
  texto(esquerda + 1, y + 7, enderecoPagador, 8);
  if (!SacadoAvalista.Nome.empty())
    texto(esquerda + 1, y + 10.5, "Sacador/Avalista: " + SacadoAvalista.Nome + "  " + SacadoAvalista.NumeroCPFCGC, 7);
  y += 14;
  linha(esquerda, y, largura, 0);
  // Closes the right side of the compensation part. 109 is the top of its first row, 102 + 7, and
  // has to follow if that start moves.
  linha(direita, 109, 0, y - 109);
  texto(direita - 60, y + 1, "Autenticação mecânica - Ficha de Compensação", 5.5);

  // the bars, after a quiet zone of the page's margin
  double x = esquerda;
  bool barraPreta = true;
  // Only the bars are drawn; a space just moves x on. The flag relies on the list starting with a
  // bar.
  for (int modulos : Intercalado2de5(barra.Codigo)) {
    if (barraPreta) {
      r::Placed p;
      p.kind = r::Placed::Bar;
      p.x = x;
      p.y = y + 5;
      p.w = modulos * kModulo;
      p.h = 13;
      itens.push_back(p);
    }
    x += modulos * kModulo;
    barraPreta = !barraPreta;
  }
  if (linhasImpressas) *linhasImpressas = impressas;
  return r::RenderPdf(pagina);
}

std::string TgbTitulo::GerarPDF(const std::string& Operacao, const std::string& Origem, TStrings* InstrucoesImpressas) {
  (void)Origem;
  // Checked before anything is laid out or written.
  if (Operacao != "X") Recusa("Boleto: a operação \"" + Operacao + "\" não existe neste componente (só \"X\", gravar o arquivo).");
  std::vector<std::string> linhas;
  // The whole document is built in memory first, so a refused title leaves no file behind.
  const std::string bytes = PdfBytes(&linhas);
  // The name comes from the title's fields: only a plain name in the
  // user's own folder, never a path.
  std::string nome = "Tit" + SoDigitos(NossoNumero) + NumeroDocumento + FormatDateTime("yyyymmddhhnnsszzz", Now());
  // A document number such as "123/1" becomes "123_1" in the name; bytes of accented letters pass
  // unchanged.
  for (char& c : nome)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
  const std::string pasta = rtl::UserTempFolder();
  std::string caminho;
  int fd = -1;
  for (int n = 1; fd < 0; ++n) {
    caminho = pasta + nome + (n == 1 ? "" : "_" + std::to_string(n)) + ".pdf";
    // O_EXCL makes creation fail if the name exists, so no earlier file is overwritten; the loop
    // then tries "_2", "_3" and so on. Any other error, or a name still taken after a thousand
    // tries, ends in an exception. Mode 0600 keeps the file to its owner.
    fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && (errno != EEXIST || n > 1000))
      Recusa("Boleto: não foi possível gravar " + caminho + ": " + std::strerror(errno));
  }
  size_t escrito = 0;
  while (escrito < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, bytes.data() + escrito, bytes.size() - escrito);
    if (n <= 0) {
      // Saved first because close and unlink may overwrite errno before the message is built.
      const int erro = errno;
      ::close(fd);
      ::unlink(caminho.c_str());
      Recusa("Boleto: não foi possível gravar " + caminho + ": " + std::strerror(erro));
    }
    escrito += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so success is not assumed until it
  // returns; the incomplete file is removed.
  if (::close(fd) != 0) {
    ::unlink(caminho.c_str());
    Recusa("Boleto: não foi possível gravar " + caminho + ".");
  }
  // The caller's list is replaced only once the file is complete; after an exception it keeps its
  // old content. Null means the caller does not want it.
  if (InstrucoesImpressas) {
    InstrucoesImpressas->Clear();
    for (const std::string& l : linhas) InstrucoesImpressas->Add(l);
  }
  return caminho;
}
