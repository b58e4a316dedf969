// ZELOR_FIN.PKG_FINANCEIRO.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgFinanceiro(Registry& r) {
  // The due date moved to the first business day on or after it (weekends;
  // this database keeps no holiday calendar). The company is accepted for
  // the day a calendar per company is kept.
  r.Function("ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO",
             {In("P_CODIGO_EMPRESA"), In("P_DATA_VENCIMENTO", OraType::Date)}, OraType::Date, [](Session&, Args& a) {
               if (a.IsNull(1)) return Value::Null();
               return Value::DateTime(NextBusinessDay(DayOf(a[1], 0)));
             });
}

}  // namespace erpdb::packages
