// Stand-alone routines of the schema ZELOR: language settings, company
// visibility and the formatting and checking of documents and hours.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

// Lays digits into a mask ('9' takes the next digit) when their count fits it.
std::string Mask(const std::string& digits, const std::string& mask) {
  std::string out;
  size_t d = 0;
  for (char m : mask) {
    if (m == '9') {
      if (d >= digits.size()) return {};
      out += digits[d++];
    } else {
      out += m;
    }
  }
  return d == digits.size() ? out : std::string();
}

// The document laid into its mask, or the text as given when it has another length.
Value Formatted(const Args& a, const std::string& mask) {
  if (a.IsNull(0)) return Value::Null();
  const std::string text = a.Text(0);
  const std::string masked = Mask(DigitsOf(text), mask);
  return Value::Str(masked.empty() ? text : masked);
}

// State registration masks of the states that print one, by digit count.
const std::vector<std::pair<std::string, std::string>>& RegistrationMasks() {
  static const std::vector<std::pair<std::string, std::string>> masks = {
      {"AC", "99.999.999/999-99"}, {"AL", "999999999"},       {"AP", "999999999"},
      {"AM", "99.999.999-9"},      {"BA", "999999-99"},       {"BA", "9999999-99"},
      {"CE", "99999999-9"},        {"DF", "99999999999-99"},  {"ES", "999.999.99-9"},
      {"GO", "99.999.999-9"},      {"MA", "999999999"},       {"MT", "9999999999-9"},
      {"MS", "99.999.999-9"},      {"MG", "999.999.999/9999"}, {"PA", "99-999999-9"},
      {"PB", "99999999-9"},        {"PR", "99999999-99"},     {"PE", "9999999-99"},
      {"PI", "999999999"},         {"RJ", "99.999.99-9"},     {"RN", "99.999.999-9"},
      {"RN", "99.9.999.999-9"},    {"RS", "999/9999999"},     {"RO", "9999999999999-9"},
      {"RR", "99999999-9"},        {"SC", "999.999.999"},     {"SP", "999.999.999.999"},
      {"SE", "99999999-9"},        {"TO", "99999999999"}};
  return masks;
}

}  // namespace

void RegisterZelorSchema(Registry& r) {
  // The ERP's language settings: dd/mm/yyyy dates, decimal comma.
  r.Procedure("ZELOR.SET_NLS_PARAMETERS", {}, [](Session& s, Args&) {
    oracle::NlsSettings& nls = s.Nls();
    nls.dateFormat = "DD/MM/YYYY";
    nls.decimalSeparator = ',';
    nls.groupSeparator = '.';
    return Value();
  });

  // The digits of a text (documents compared without their punctuation);
  // Null when there is none, as Oracle has no empty text.
  r.Function("ZELOR.SO_NUMERO", {{"P_TEXTO", OraType::Varchar2}}, OraType::Varchar2,
             [](Session&, Args& a) { return Value::Str(DigitsOf(a.Text(0))); });

  // Position of the first occurrence of P_PROCURA in P_TEXTO, 0 when absent.
  r.Function("ZELOR.POS", {In("P_TEXTO", OraType::Varchar2), In("P_PROCURA", OraType::Varchar2)}, OraType::Number,
             [](Session&, Args& a) {
               if (a.IsNull(0) || a.IsNull(1)) return Value::Null();
               const size_t at = a.Text(0).find(a.Text(1));
               return Value::Int(at == std::string::npos ? 0 : static_cast<int64_t>(at) + 1);
             });

  // 1 when the session user may work with the company: it is one of the
  // user's companies (ZELOR.EMPRESAS_PERMITIDAS); 0 otherwise.
  SqlFunction(r, "ZELOR.PERMISSAO_EMPRESA", {In("P_CODIGO_EMPRESA")}, OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR.EMPRESAS_PERMITIDAS "
              "WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA) THEN 1 ELSE 0 END FROM DUAL");

  // Documents in their printed form; other lengths are returned as given.
  r.Function("ZELOR.FORMATA_CNPJ", {In("P_CNPJ", OraType::Varchar2)}, OraType::Varchar2,
             [](Session&, Args& a) { return Formatted(a, "99.999.999/9999-99"); });
  r.Function("ZELOR.FORMATA_CPF", {In("P_CPF", OraType::Varchar2)}, OraType::Varchar2,
             [](Session&, Args& a) { return Formatted(a, "999.999.999-99"); });

  // A state registration in its state's mask ('J' people); an identity card
  // ('F'), an exempt registration or one of another length stays as given.
  r.Function("ZELOR.FORMATA_RG_INSCRICAO",
             {In("P_INSCRICAO", OraType::Varchar2), In("P_TIPO_PESSOA", OraType::Varchar2),
              In("P_UF", OraType::Varchar2)},
             OraType::Varchar2, [](Session&, Args& a) {
               if (a.IsNull(0)) return Value::Null();
               const std::string text = a.Text(0);
               if (a.Text(1) == "F") return Value::Str(text);
               const std::string digits = DigitsOf(text);
               if (digits.size() != text.size()) return Value::Str(text);
               for (const auto& [uf, mask] : RegistrationMasks()) {
                 if (uf != a.Text(2)) continue;
                 const std::string masked = Mask(digits, mask);
                 if (!masked.empty()) return Value::Str(masked);
               }
               return Value::Str(text);
             });

  // An hour kept as a fraction of a day, as "HH:MM" (0.375 -> "09:00").
  r.Function("ZELOR.CONVERTE_NUMERO_EM_HORAS", {In("P_NUMERO")}, OraType::Varchar2, [](Session&, Args& a) {
    if (a.IsNull(0)) return Value::Null();
    const long long minutes = std::llround(a.Number(0) * 24 * 60);
    if (minutes < 0) return Value::Null();
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes / 60, minutes % 60);
    return Value::Str(text);
  });

  // 1 when the PIS/PASEP number has 11 digits and a right check digit, else 0.
  r.Function("ZELOR.VALIDA_PIS", {In("PIS", OraType::Varchar2)}, OraType::Number, [](Session&, Args& a) {
    const std::string digits = DigitsOf(a.Text(0));
    if (digits.size() != 11 || digits == std::string(11, '0')) return Value::Int(0);
    static const int weights[10] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += (digits[i] - '0') * weights[i];
    int check = 11 - sum % 11;
    if (check >= 10) check = 0;
    return Value::Int(check == digits[10] - '0' ? 1 : 0);
  });
}

}  // namespace erpdb::packages
