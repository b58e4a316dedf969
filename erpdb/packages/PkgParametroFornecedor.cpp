// ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR: the analytic ledger account of a
// supplier per company, linked through ZELOR_FIS.PARAMETRO_FORNECEDOR.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgParametroFornecedor(Registry& r) {
  const AnalyticAccount k = {"ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR", "ZELOR_FIS.PARAMETRO_FORNECEDOR", "ID_PARAMETRO_FORNECEDOR",
                             "ZELOR_FIS.SQ_PARAMETRO_FORNECEDOR", "CODIGO_FORNECEDOR",
                             "SELECT RAZAO_SOCIAL FROM ZELOR_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :P_PARTE"};
  const std::string pkg = "ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR.";
  RegisterAccountExists(r, pkg + "EXISTE_CONTA_CONTABIL_FORNEC", k);
  RegisterAccountExists(r, pkg + "EXISTE_CONTA_VINCULADA", k);
  RegisterAccountCreate(r, pkg + "INSERE_CONTA_ANALITICA_FORNEC", k);
}

}  // namespace erpdb::packages
