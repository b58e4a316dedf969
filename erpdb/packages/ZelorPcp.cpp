// Stand-alone routines of the schema ZELOR_PCP.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterZelorPcpSchema(Registry& r) {
  // The contract of an invoice: the contract its receivable titles were
  // drawn under (TITULO_RECEBER.ID_CONTRATO); Null when they name none.
  SqlFunction(r, "ZELOR_PCP.NUMERO_CONTRATO", {In("P_SEQUENCIAL_NOTA_SAIDA")}, OraType::Varchar2,
              "SELECT TO_CHAR(MAX(T.ID_CONTRATO)) FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_NOTA_SAIDA = "
              ":P_SEQUENCIAL_NOTA_SAIDA OR T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER "
              "FROM ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_NOTA_SAIDA = :P_SEQUENCIAL_NOTA_SAIDA)");
}

}  // namespace erpdb::packages
