// ZELOR_VEN.PKG_ITEM_PEDIDO_LOTE: an order item's shipped quantity and weight
// are the sums over its boxes (ITEM_PEDIDO_LOTE).
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

const std::string kRecalcula =
    "UPDATE ZELOR_VEN.ITEM_PEDIDO I SET "
    "QUANTIDADE_EXPEDIDO = (SELECT NVL(SUM(L.QUANTIDADE), 0) FROM ZELOR_VEN.ITEM_PEDIDO_LOTE L "
    "WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO), "
    "QUANTIDADE_PESO = (SELECT NVL(SUM(L.PESO), 0) FROM ZELOR_VEN.ITEM_PEDIDO_LOTE L "
    "WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) ";

}  // namespace

void RegisterPkgItemPedidoLote(Registry& r) {
  const std::string pkg = "ZELOR_VEN.PKG_ITEM_PEDIDO_LOTE.";
  SqlProcedure(r, pkg + "ATUALIZA_ITEM_PEDIDO", {In("P_SEQUENCIAL_ITEM_PEDIDO")},
               {kRecalcula + "WHERE I.SEQUENCIAL_ITEM_PEDIDO = :P_SEQUENCIAL_ITEM_PEDIDO"});
  // After a box changed item: the box's (new) order item is recalculated.
  SqlProcedure(r, pkg + "ATUALIZA_CONSIST_ITEM_RECEPCAO", {In("P_ID_ITEM_PEDIDO_LOTE")},
               {kRecalcula + "WHERE I.SEQUENCIAL_ITEM_PEDIDO = (SELECT L.SEQUENCIAL_ITEM_PEDIDO FROM ZELOR_VEN.ITEM_PEDIDO_LOTE L "
                             "WHERE L.ID_ITEM_PEDIDO_LOTE = :P_ID_ITEM_PEDIDO_LOTE)"});
}

}  // namespace erpdb::packages
