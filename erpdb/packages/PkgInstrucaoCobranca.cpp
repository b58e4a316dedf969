// ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgInstrucaoCobranca(Registry& r) {
  // 1 when the session user may use the instruction: it exists and either
  // lists no users in INSTRUCAO_COBRANCA_USUARIO or lists this one.
  SqlFunction(r, "ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO", {In("P_CODIGO_INSTRUCAO_COBRANCA")},
              OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.INSTRUCAO_COBRANCA "
              "WHERE CODIGO_INSTRUCAO_COBRANCA = :P_CODIGO_INSTRUCAO_COBRANCA) AND (NOT EXISTS (SELECT 1 FROM "
              "ZELOR_FIN.INSTRUCAO_COBRANCA_USUARIO U WHERE U.CODIGO_INSTRUCAO_COBRANCA = :P_CODIGO_INSTRUCAO_COBRANCA) "
              "OR EXISTS (SELECT 1 FROM ZELOR_FIN.INSTRUCAO_COBRANCA_USUARIO U WHERE U.CODIGO_INSTRUCAO_COBRANCA = "
              ":P_CODIGO_INSTRUCAO_COBRANCA AND U.USUARIO = USER)) THEN 1 ELSE 0 END FROM DUAL");
}

}  // namespace erpdb::packages
