// Stand-alone routines of the schema ZELOR_FIS: the tax totals printed on
// invoices, from the outbound invoice (ZELOR_MAT.NOTA_SAIDA), its items and
// its tax rows (ZELOR_FIS.TRIBUTACAO_SAIDA).
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

const std::string kNota = " FROM ZELOR_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :P_NOTA";

// Sum of a column of the invoice's tax rows of the substitution tax.
std::string Substituicao(const std::string& column) {
  return "SELECT NVL(SUM(T." + column + "), 0) FROM ZELOR_FIS.TRIBUTACAO_SAIDA T, ZELOR_FIS.TIPO_IMPOSTO I "
         "WHERE T.SEQUENCIAL_NOTA_SAIDA = :P_NOTA AND I.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO "
         "AND UPPER(I.DESCRICAO) LIKE '%SUBSTITUI%'";
}

}  // namespace

void RegisterZelorFisSchema(Registry& r) {
  const std::vector<Param> nota = {In("P_NOTA")};
  SqlFunction(r, "ZELOR_FIS.BASE_ICMS", nota, OraType::Number, "SELECT NVL(N.BASE_ICMS, 0)" + kNota);
  SqlFunction(r, "ZELOR_FIS.VALOR_ICMS", nota, OraType::Number, "SELECT NVL(N.IMPOSTO_ICMS, 0)" + kNota);
  SqlFunction(r, "ZELOR_FIS.VALOR_IPI", nota, OraType::Number, "SELECT NVL(N.VALOR_TOTAL_IPI, 0)" + kNota);
  // The ICMS rate of the invoice: the highest rate among its items.
  SqlFunction(r, "ZELOR_FIS.ALIQUOTA_ICMS", nota, OraType::Number,
              "SELECT NVL(MAX(I.ALIQUOTA_ICMS), 0) FROM ZELOR_MAT.ITEM_NOTA_SAIDA I WHERE I.SEQUENCIAL_NOTA_SAIDA = :P_NOTA");
  // Substitution tax: the invoice's tax rows whose kind is the substitution.
  SqlFunction(r, "ZELOR_FIS.BASE_ICMS_SUBSTITUICAO", nota, OraType::Number, Substituicao("BASE_CALCULO"));
  SqlFunction(r, "ZELOR_FIS.VALOR_ICMS_SUBSTITUICAO", nota, OraType::Number, Substituicao("IMPOSTO_DEBITADO"));
  // Entry invoices keep no tax rows in this database.
  for (const char* name : {"ZELOR_FIS.BASE_ICMS_SUBSTITUICAO_ENTR", "ZELOR_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR"}) {
    const std::string full = name;
    r.Function(full, {In("P_NOTA_ENTRADA")}, OraType::Number, [full](Session&, Args& a) -> Value {
      if (a.IsNull(0)) return Value::Null();
      NotStored(full, "a tributação das notas de entrada");
    });
  }
}

}  // namespace erpdb::packages
