// ZELOR_FIN.PKG_OCORRENCIA_PAGAR.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgOcorrenciaPagar(Registry& r) {
  // 1 when the session user may use the occurrence type, 0 otherwise; no
  // per-user restriction is kept, so every registered type is allowed.
  SqlFunction(r, "ZELOR_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO", {In("P_ID_OCORRENCIA_PAGAR")}, OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.OCORRENCIA_PAGAR "
              "WHERE ID_OCORRENCIA_PAGAR = :P_ID_OCORRENCIA_PAGAR) THEN 1 ELSE 0 END FROM DUAL");
}

}  // namespace erpdb::packages
