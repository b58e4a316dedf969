// ZELOR_FIN.PKG_TIPO_BAIXA: what a settlement kind may be used for.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgTipoBaixa(Registry& r) {
  // 1 when the session user may settle with the kind; no per-user restriction
  // is kept, so every registered kind is allowed.
  SqlFunction(r, "ZELOR_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO", {In("P_CODIGO_TIPO_BAIXA")}, OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.TIPO_BAIXA "
              "WHERE CODIGO_TIPO_BAIXA = :P_CODIGO_TIPO_BAIXA) THEN 1 ELSE 0 END FROM DUAL");
  // 1 when the kind may post to the bank account: both exist and the account
  // is active ('S'); no narrower link between kinds and accounts is kept.
  SqlFunction(r, "ZELOR_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE",
              {In("P_CODIGO_TIPO_BAIXA"), In("P_SEQUENCIAL_CONTA_CORRENTE")}, OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = :P_CODIGO_TIPO_BAIXA) "
              "AND EXISTS (SELECT 1 FROM ZELOR_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = "
              ":P_SEQUENCIAL_CONTA_CORRENTE AND NVL(ATIVA, 'S') = 'S') THEN 1 ELSE 0 END FROM DUAL");
}

}  // namespace erpdb::packages
