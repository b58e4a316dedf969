// ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR: the supplier's analytic ledger account.
// This database keeps no account per supplier (ZELOR_FIS.PARAMETRO_FORNECEDOR
// holds only its key), so none of these can answer.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgParametroFornecedor(Registry& r) {
  const std::string pkg = "ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR.";
  const char* what = "a conta contábil do fornecedor";
  UnkeptFunction(r, pkg + "EXISTE_CONTA_CONTABIL_FORNEC", {In("P_CODIGO_EMPRESA"), In("P_CODIGO_FORNECEDOR")},
                 OraType::Varchar2, what);
  UnkeptFunction(r, pkg + "EXISTE_CONTA_VINCULADA", {In("P_CODIGO_EMPRESA"), In("P_CODIGO_FORNECEDOR")}, OraType::Varchar2,
                 what);
  UnkeptProcedure(r, pkg + "INSERE_CONTA_ANALITICA_FORNEC",
                  {In("P_CODIGO_EMPRESA"), In("P_CODIGO_FORNECEDOR"), In("P_CODIGO_CONTA_SINTETICA")}, what);
}

}  // namespace erpdb::packages
