// ZELOR_GER.PKG_TABELA_RATEIO_ITEM.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgTabelaRateioItem(Registry& r) {
  // Would replace a payable title's cost lines by an apportionment table's
  // shares, which this database does not keep (ZELOR_GER.TABELA_RATEIO holds
  // only the tables' names).
  UnkeptProcedure(r, "ZELOR_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR",
                  {In("P_ID_TABELA_RATEIO"), In("P_SEQUENCIAL_TITULO_PAGAR")}, "os itens da tabela de rateio");
}

}  // namespace erpdb::packages
