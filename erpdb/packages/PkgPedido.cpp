// ZELOR_VEN.PKG_PEDIDO.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgPedido(Registry& r) {
  // The daily cancellation ('C') of the orders not put in a shipping list
  // (no SEQUENCIAL_ROMANEIO), neither invoiced nor cancelled, of each company
  // with CANCELAR_AUT_PEDIDOS on, once more days than the company's
  // DIAS_CANCELAMENTO_PEDIDO (or its agent's exception) passed since issue.
  SqlProcedure(r, "ZELOR_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES", {},
               {"UPDATE ZELOR_VEN.PEDIDO P SET SITUACAO = 'C' WHERE P.SEQUENCIAL_ROMANEIO IS NULL "
                "AND NVL(P.SITUACAO, ' ') NOT IN ('F', 'C') AND EXISTS (SELECT 1 FROM ZELOR_VEN.PARAMETROS X "
                "WHERE X.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND X.CANCELAR_AUT_PEDIDOS = 1 "
                "AND TRUNC(P.DATA_EMISSAO) + NVL((SELECT MAX(E.DIAS_CANCELAMENTO) FROM ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN E "
                "WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND E.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE), "
                "NVL(X.DIAS_CANCELAMENTO_PEDIDO, 0)) < TRUNC(SYSDATE))"});
}

}  // namespace erpdb::packages
