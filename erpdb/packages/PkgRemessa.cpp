// ZELOR_FIN.PKG_REMESSA.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgRemessa(Registry& r) {
  // The assignor code as the bank prints it on a slip: its digits with the
  // last one (the check digit) after a '-'; other banks' layouts are not kept.
  r.Function("ZELOR_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE", {In("P_BANCO"), In("P_CODIGO_CEDENTE", OraType::Varchar2)},
             OraType::Varchar2, [](Session&, Args& a) {
               if (a.IsNull(1)) return Value::Null();
               const std::string digits = DigitsOf(a.Text(1));
               if (digits.size() < 2) return Value::Str(a.Text(1));
               return Value::Str(digits.substr(0, digits.size() - 1) + "-" + digits.substr(digits.size() - 1));
             });
}

}  // namespace erpdb::packages
