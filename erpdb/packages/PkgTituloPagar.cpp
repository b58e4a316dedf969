// ZELOR_FIN.PKG_TITULO_PAGAR: the amounts of a payable title at a date. Its
// payments are the rows of PAGAMENTO_TITULO (bank) and PAGAMENTO_FATURA
// (the others); VALOR_BRUTO is the part of the title each settles.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

const std::string kPayments =
    "(SELECT DATA, VALOR_BRUTO FROM ZELOR_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :P_TITULO "
    "UNION ALL SELECT DATA, VALOR_BRUTO FROM ZELOR_FIN.PAGAMENTO_FATURA WHERE SEQUENCIAL_TITULO_PAGAR = :P_TITULO) P";

const std::string kLiquidado =
    "(SELECT NVL(SUM(P.VALOR_BRUTO), 0) FROM " + kPayments + " WHERE TRUNC(P.DATA) <= TRUNC(NVL(:P_DATA, SYSDATE)))";

// Open value: VALOR - ABATIMENTO - the part paid until the date; 0 once paid off.
const std::string kAberto =
    "CASE WHEN T.DATA_BAIXA IS NOT NULL AND TRUNC(T.DATA_BAIXA) <= TRUNC(NVL(:P_DATA, SYSDATE)) THEN 0 "
    "ELSE GREATEST(ROUND(NVL(T.VALOR, 0) - NVL(T.ABATIMENTO, 0) - " + kLiquidado + ", 2), 0) END";

}  // namespace

void RegisterPkgTituloPagar(Registry& r) {
  const std::string pkg = "ZELOR_FIN.PKG_TITULO_PAGAR.";
  SqlFunction(r, pkg + "VALOR_ABERTO", {In("P_TITULO"), Opt("P_DATA", OraType::Date)}, OraType::Number,
              "SELECT " + kAberto + " FROM ZELOR_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :P_TITULO");
  // The part of the title paid until the date, in the title's own index.
  SqlFunction(r, pkg + "VALOR_LIQUIDADO", {In("P_TITULO"), In("P_DATA", OraType::Date), Opt("P_INDICE")},
              OraType::Number, "SELECT " + kLiquidado + " FROM DUAL");
  // The net amount to pay at the date: the open value plus interest, fine and
  // expenses, less the discount until DATA_DESCONTO and the daily discount
  // for each day paid early.
  SqlFunction(r, pkg + "VALOR_ATUALIZADO", {In("P_TITULO"), In("P_DATA", OraType::Date)}, OraType::Number,
              "SELECT CASE WHEN " + kAberto + " <= 0 THEN 0 ELSE GREATEST(ROUND(" + kAberto +
                  " + NVL(T.VALOR_JUROS, 0) + NVL(T.JUROS_MULTA, 0) + NVL(T.DESPESAS, 0)"
                  " - CASE WHEN T.DATA_DESCONTO IS NOT NULL AND TRUNC(NVL(:P_DATA, SYSDATE)) <= TRUNC(T.DATA_DESCONTO)"
                  " THEN NVL(T.DESCONTO, 0) ELSE 0 END"
                  " - NVL(T.DESCONTO_DIARIO, 0) * GREATEST(TRUNC(T.DATA_VENCIMENTO) - TRUNC(NVL(:P_DATA, SYSDATE)), 0)"
                  ", 2), 0) END FROM ZELOR_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :P_TITULO");
}

}  // namespace erpdb::packages
