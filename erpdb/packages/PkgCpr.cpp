// ZELOR_AGR.PKG_CPR.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgCpr(Registry& r) {
  // A value in units of a crop at a base date needs the crop's price at that
  // date, which this database does not keep.
  UnkeptFunction(r, "ZELOR_AGR.PKG_CPR.CONVERTE_VALOR_UNIDADE",
                 {In("P_ID_CULTURA"), In("P_VALOR"), In("P_DATA_BASE", OraType::Date)}, OraType::Number,
                 "a cotação das culturas");
}

}  // namespace erpdb::packages
