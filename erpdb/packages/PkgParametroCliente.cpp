// ZELOR_FIS.PKG_PARAMETRO_CLIENTE: the analytic ledger account of a customer
// per company, linked through ZELOR_FIS.PARAMETRO_CLIENTE.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgParametroCliente(Registry& r) {
  const AnalyticAccount k = {"ZELOR_FIS.PKG_PARAMETRO_CLIENTE", "ZELOR_FIS.PARAMETRO_CLIENTE", "ID_PARAMETRO_CLIENTE",
                             "ZELOR_FIS.SQ_PARAMETRO_CLIENTE", "CODIGO_CLIENTE",
                             "SELECT RAZAO_SOCIAL FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = :P_PARTE"};
  const std::string pkg = "ZELOR_FIS.PKG_PARAMETRO_CLIENTE.";
  RegisterAccountExists(r, pkg + "EXISTE_CONTA_CONTABIL_CLIENTE", k);
  // A linked account is the same link: the customer's account for the company.
  RegisterAccountExists(r, pkg + "EXISTE_CONTA_VINCULADA", k);
  RegisterAccountCreate(r, pkg + "INSERE_CONTA_ANALITICA_CLIENTE", k);
}

}  // namespace erpdb::packages
