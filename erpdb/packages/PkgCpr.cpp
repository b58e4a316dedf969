// ZELOR_AGR.PKG_CPR.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgCpr(Registry& r) {
  // A value in units of a crop: the value divided by the unit's price at the
  // base date (the latest price on or before it); 0 without a price, Null
  // without a crop.
  SqlFunction(r, "ZELOR_AGR.PKG_CPR.CONVERTE_VALOR_UNIDADE",
              {In("P_ID_CULTURA"), In("P_VALOR"), In("P_DATA_BASE", OraType::Date)}, OraType::Number,
              "SELECT CASE WHEN :P_ID_CULTURA IS NULL THEN NULL ELSE NVL((SELECT ROUND(NVL(:P_VALOR, 0) / Q.VALOR_UNIDADE, 4) FROM ZELOR_AGR.CULTURA_COTACAO Q "
              "WHERE Q.ID_CULTURA = :P_ID_CULTURA AND Q.VALOR_UNIDADE <> 0 AND Q.DATA = "
              "(SELECT MAX(Q2.DATA) FROM ZELOR_AGR.CULTURA_COTACAO Q2 WHERE Q2.ID_CULTURA = :P_ID_CULTURA "
              "AND Q2.DATA <= TRUNC(NVL(:P_DATA_BASE, SYSDATE)))), 0) END FROM DUAL");
}

}  // namespace erpdb::packages
