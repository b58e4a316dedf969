// Stand-alone routines of the schema ZELOR_MAT: what the return layouts print
// for an entry invoice of a customer return, and supplier and document checks.
// A return's entry invoice is ZELOR_VEN.DEVOLUCAO_CLIENTE.SEQUENCIAL_NOTA_ENTRADA;
// the invoices it returns are its DEVOLUCAO_CLIENTE_NOTA rows.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

// Modulo-11 check digit over the weights given, left to right.
int CheckDigit(const std::string& digits, const std::vector<int>& weights) {
  int sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) sum += (digits[i] - '0') * weights[i];
  const int rest = sum % 11;
  return rest < 2 ? 0 : 11 - rest;
}

bool AllSame(const std::string& digits) { return digits.find_first_not_of(digits[0]) == std::string::npos; }

bool ValidCnpj(const std::string& d) {
  if (d.size() != 14 || AllSame(d)) return false;
  return CheckDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[12] - '0' &&
         CheckDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[13] - '0';
}

bool ValidCpf(const std::string& d) {
  if (d.size() != 11 || AllSame(d)) return false;
  return CheckDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[9] - '0' &&
         CheckDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[10] - '0';
}

// The returned invoices of the return of an entry invoice.
const std::string kNotasDevolvidas =
    "SELECT DN.SEQUENCIAL_NOTA_SAIDA FROM ZELOR_VEN.DEVOLUCAO_CLIENTE D, ZELOR_VEN.DEVOLUCAO_CLIENTE_NOTA DN "
    "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :P_NOTA AND DN.ID_DEVOLUCAO_CLIENTE = D.ID_DEVOLUCAO_CLIENTE";

// The reverse nature of operation of the returned invoices.
const std::string kNatureza =
    "SELECT MAX(O.CODIGO_NATUREZA_REVERSA) FROM ZELOR_MAT.NOTA_SAIDA N, ZELOR_MAT.NATUREZA_OPERACAO O "
    "WHERE N.SEQUENCIAL_NOTA_SAIDA IN (" + kNotasDevolvidas + ") "
    "AND O.CODIGO_NATUREZA_OPERACAO = N.CODIGO_NATUREZA_OPERACAO";

// The returned value: quantity times unit value of the return's items.
const std::string kBase =
    "(SELECT NVL(SUM(I.QUANTIDADE * I.VALOR_UNITARIO), 0) FROM ZELOR_VEN.DEVOLUCAO_CLIENTE D, "
    "ZELOR_VEN.DEVOLUCAO_CLIENTE_NOTA DN, ZELOR_VEN.DEVOLUCAO_CLIENTE_ITEM I WHERE D.SEQUENCIAL_NOTA_ENTRADA = :P_NOTA "
    "AND DN.ID_DEVOLUCAO_CLIENTE = D.ID_DEVOLUCAO_CLIENTE AND I.ID_DEVOLUCAO_CLIENTE_NOTA = DN.ID_DEVOLUCAO_CLIENTE_NOTA)";
// The ICMS rate of the returned invoices' items.
const std::string kAliquota =
    "(SELECT NVL(MAX(I.ALIQUOTA_ICMS), 0) FROM ZELOR_MAT.ITEM_NOTA_SAIDA I WHERE I.SEQUENCIAL_NOTA_SAIDA IN (" +
    kNotasDevolvidas + "))";

}  // namespace

void RegisterZelorMatSchema(Registry& r) {
  const std::vector<Param> nota = {In("P_NOTA")};
  SqlFunction(r, "ZELOR_MAT.NATUREZA_DEVOLUCAO", nota, OraType::Number, kNatureza);
  SqlFunction(r, "ZELOR_MAT.F_NATUREZA_OPERACAO", nota, OraType::Varchar2, "SELECT TO_CHAR((" + kNatureza + ")) FROM DUAL");
  SqlFunction(r, "ZELOR_MAT.F_BASE_ICMS", nota, OraType::Number, "SELECT ROUND(" + kBase + ", 2) FROM DUAL");
  SqlFunction(r, "ZELOR_MAT.F_ALIQUOTA_ICMS", nota, OraType::Number, "SELECT " + kAliquota + " FROM DUAL");
  SqlFunction(r, "ZELOR_MAT.F_VALOR_ICMS", nota, OraType::Number,
              "SELECT ROUND(" + kBase + " * " + kAliquota + " / 100, 2) FROM DUAL");
  // IPI of the returned items at their product's IPI rate.
  SqlFunction(r, "ZELOR_MAT.F_VALOR_IPI", nota, OraType::Number,
              "SELECT ROUND(NVL(SUM(I.QUANTIDADE * I.VALOR_UNITARIO * NVL(P.ALIQUOTA_IPI, 0) / 100), 0), 2) "
              "FROM ZELOR_VEN.DEVOLUCAO_CLIENTE D, ZELOR_VEN.DEVOLUCAO_CLIENTE_NOTA DN, ZELOR_VEN.DEVOLUCAO_CLIENTE_ITEM I, "
              "ZELOR_VEN.PRODUTO P WHERE D.SEQUENCIAL_NOTA_ENTRADA = :P_NOTA AND DN.ID_DEVOLUCAO_CLIENTE = D.ID_DEVOLUCAO_CLIENTE "
              "AND I.ID_DEVOLUCAO_CLIENTE_NOTA = DN.ID_DEVOLUCAO_CLIENTE_NOTA AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");

  // 'S' when the document has valid check digits (a CNPJ of 14 digits or a
  // CPF of 11), 'N' otherwise.
  r.Function("ZELOR_MAT.CNPJ", {In("P_CNPJ", OraType::Varchar2)}, OraType::Varchar2, [](Session&, Args& a) {
    const std::string d = DigitsOf(a.Text(0));
    return Value::Str(ValidCnpj(d) || ValidCpf(d) ? "S" : "N");
  });

  SqlFunction(r, "ZELOR_MAT.SITUACAO_FORNECEDOR", {In("P_CODIGO_FORNECEDOR")}, OraType::Varchar2,
              "SELECT SITUACAO FROM ZELOR_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :P_CODIGO_FORNECEDOR");

  // 1 when a material is a virtual composition. This database marks no
  // material as one, so every material answers 0.
  r.Function("ZELOR_MAT.COMPOSICAO_VIRTUAL", {In("P_CODIGO_MATERIAL")}, OraType::Number,
             [](Session&, Args& a) { return a.IsNull(0) ? Value::Null() : Value::Int(0); });
}

}  // namespace erpdb::packages
