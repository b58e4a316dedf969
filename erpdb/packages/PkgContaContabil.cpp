// ZELOR_FIS.PKG_CONTA_CONTABIL.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgContaContabil(Registry& r) {
  // 1 when the ledger account has sub-accounts (accounts of its company whose
  // CLASSIFICACAO continues its own after a '.'), 0 for a last-level account.
  SqlFunction(r, "ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", {In("P_CODIGO_CONTA_CONTABIL")}, OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL F WHERE F.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
              "AND F.CODIGO_CONTA_CONTABIL <> C.CODIGO_CONTA_CONTABIL AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '.%') "
              "THEN 1 ELSE 0 END FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CODIGO_CONTA_CONTABIL = :P_CODIGO_CONTA_CONTABIL");
}

}  // namespace erpdb::packages
