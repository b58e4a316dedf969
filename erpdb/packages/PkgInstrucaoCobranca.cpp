// ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgInstrucaoCobranca(Registry& r) {
  // 1 when the session user may give the instruction, 0 otherwise. This
  // database keeps no per-user restriction of instructions, so every
  // registered instruction is allowed and an unknown one is not.
  SqlFunction(r, "ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO", {In("P_CODIGO_INSTRUCAO_COBRANCA")},
              OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.INSTRUCAO_COBRANCA "
              "WHERE CODIGO_INSTRUCAO_COBRANCA = :P_CODIGO_INSTRUCAO_COBRANCA) THEN 1 ELSE 0 END FROM DUAL");
}

}  // namespace erpdb::packages
