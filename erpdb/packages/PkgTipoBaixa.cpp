// ZELOR_FIN.PKG_TIPO_BAIXA: what a settlement kind may be used for.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgTipoBaixa(Registry& r) {
  // 1 when the session user may settle with the kind: the kind exists and
  // either lists no users in TIPO_BAIXA_USUARIO or lists this one.
  SqlFunction(r, "ZELOR_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO", {In("P_CODIGO_TIPO_BAIXA")}, OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.TIPO_BAIXA "
              "WHERE CODIGO_TIPO_BAIXA = :P_CODIGO_TIPO_BAIXA) AND (NOT EXISTS (SELECT 1 FROM "
              "ZELOR_FIN.TIPO_BAIXA_USUARIO U WHERE U.CODIGO_TIPO_BAIXA = :P_CODIGO_TIPO_BAIXA) OR EXISTS (SELECT 1 FROM "
              "ZELOR_FIN.TIPO_BAIXA_USUARIO U WHERE U.CODIGO_TIPO_BAIXA = :P_CODIGO_TIPO_BAIXA AND U.USUARIO = USER)) "
              "THEN 1 ELSE 0 END FROM DUAL");
  // 1 when the kind may post to the bank account: both exist, the account is
  // active ('S') and the kind either lists no accounts in
  // TIPO_BAIXA_CONTA_CORRENTE or lists this one.
  SqlFunction(r, "ZELOR_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE",
              {In("P_CODIGO_TIPO_BAIXA"), In("P_SEQUENCIAL_CONTA_CORRENTE")}, OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = :P_CODIGO_TIPO_BAIXA) "
              "AND EXISTS (SELECT 1 FROM ZELOR_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = "
              ":P_SEQUENCIAL_CONTA_CORRENTE AND NVL(ATIVA, 'S') = 'S') AND (NOT EXISTS (SELECT 1 FROM "
              "ZELOR_FIN.TIPO_BAIXA_CONTA_CORRENTE K WHERE K.CODIGO_TIPO_BAIXA = :P_CODIGO_TIPO_BAIXA) OR EXISTS (SELECT 1 "
              "FROM ZELOR_FIN.TIPO_BAIXA_CONTA_CORRENTE K WHERE K.CODIGO_TIPO_BAIXA = :P_CODIGO_TIPO_BAIXA AND "
              "K.SEQUENCIAL_CONTA_CORRENTE = :P_SEQUENCIAL_CONTA_CORRENTE)) THEN 1 ELSE 0 END FROM DUAL");
}

}  // namespace erpdb::packages
