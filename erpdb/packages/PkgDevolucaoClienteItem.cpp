// ZELOR_VEN.PKG_DEVOLUCAO_CLIENTE_ITEM.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgDevolucaoClienteItem(Registry& r) {
  // The lots of a returned item's boxes, joined by ", "; Null without boxes.
  const std::string name = "ZELOR_VEN.PKG_DEVOLUCAO_CLIENTE_ITEM.NUMERO_LOTE";
  // Several boxes can share a lot, so DISTINCT names each lot once and ORDER BY fixes the order:
  // boxes of lots 9, 7 and 9 give "7, 9". Boxes without a lot are left out, and a null item
  // returns before any query.
  r.Function(name, {In("P_ID_DEVOLUCAO_CLIENTE_ITEM")}, OraType::Varchar2, Guarded(name, [](Session& s, Args& a) {
               if (a.IsNull(0)) return Value::Null();
               return JoinedColumn(
                   s,
                   "SELECT DISTINCT P.ID_LOTE FROM ZELOR_VEN.DEVOLUCAO_CLIENTE_ITEM_LOTE L, ZELOR_VEN.ITEM_PEDIDO_LOTE P "
                   "WHERE L.ID_DEVOLUCAO_CLIENTE_ITEM = :P_ITEM AND P.SEQUENCIAL_CONTA_CORRENTE = L.SEQUENCIAL_CONTA_CORRENTE "
                   "AND P.ID_LOTE IS NOT NULL ORDER BY 1",
                   {{"P_ITEM", a[0]}});
             }));
}

}  // namespace erpdb::packages
