// ZELOR_FIN.PKG_FINANCEIRO.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgFinanceiro(Registry& r) {
  // The due date moved to the first day on or after it that is neither a
  // weekend day nor a holiday of ZELOR_FIN.FERIADO (of the company or of all).
  r.Function("ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO",
             {In("P_CODIGO_EMPRESA"), In("P_DATA_VENCIMENTO", OraType::Date)}, OraType::Date, [](Session& s, Args& a) {
               if (a.IsNull(1)) return Value::Null();
               double dia = NextBusinessDay(DayOf(a[1], 0));
               // A year of holidays in a row would be a broken calendar; stop there.
               for (int i = 0; i < 366; ++i) {
                 const Value feriado = s.Scalar(
                     "SELECT COUNT(*) FROM ZELOR_FIN.FERIADO WHERE DATA = :P_DIA "
                     "AND (CODIGO_EMPRESA IS NULL OR CODIGO_EMPRESA = :P_EMPRESA)",
                     {{"P_DIA", Value::DateTime(dia)}, {"P_EMPRESA", a[0]}});
                 if (NumberOr0(feriado) == 0) break;
                 dia = NextBusinessDay(dia + 1);
               }
               return Value::DateTime(dia);
             });
}

}  // namespace erpdb::packages
