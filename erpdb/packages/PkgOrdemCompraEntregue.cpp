// ZELOR_MAT.PKG_ORDEM_COMPRA_ENTREGUE.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgOrdemCompraEntregue(Registry& r) {
  // The purchase orders an entry invoice delivered: purchase orders are not
  // kept in this database.
  const std::string name = "ZELOR_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA";
  r.Function(name, {In("P_SEQUENCIAL_NOTA_ENTRADA")}, OraType::Varchar2, [name](Session&, Args& a) -> Value {
    if (a.IsNull(0)) return Value::Null();
    NotStored(name, "as ordens de compra");
  });
}

}  // namespace erpdb::packages
