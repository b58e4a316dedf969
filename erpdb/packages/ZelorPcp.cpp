// Stand-alone routines of the schema ZELOR_PCP.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterZelorPcpSchema(Registry& r) {
  // The export contract of an invoice: contracts are not kept in this database.
  UnkeptFunction(r, "ZELOR_PCP.NUMERO_CONTRATO", {In("P_SEQUENCIAL_NOTA_SAIDA")}, OraType::Varchar2,
                 "o contrato da nota fiscal");
}

}  // namespace erpdb::packages
