// ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR: the supplier's analytic ledger account
// per company, linked through ZELOR_FIS.PARAMETRO_FORNECEDOR.
#include <string>
#include <vector>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgParametroFornecedor(Registry& r) {
  const std::string pkg = "ZELOR_FIS.PKG_PARAMETRO_FORNECEDOR.";
  const std::vector<Param> params = {In("P_CODIGO_EMPRESA"), In("P_CODIGO_FORNECEDOR")};
  // 'S' when the supplier has an account linked for the company.
  const std::string existe =
      "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIS.PARAMETRO_FORNECEDOR P WHERE P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA "
      "AND P.CODIGO_FORNECEDOR = :P_CODIGO_FORNECEDOR AND P.CODIGO_CONTA_CONTABIL IS NOT NULL) THEN 'S' ELSE 'N' END FROM DUAL";
  SqlFunction(r, pkg + "EXISTE_CONTA_CONTABIL_FORNEC", params, OraType::Varchar2, existe);
  SqlFunction(r, pkg + "EXISTE_CONTA_VINCULADA", params, OraType::Varchar2, existe);

  // A new analytic account of the company under the synthetic account, named
  // after the supplier, replacing the supplier's link for the company.
  const std::string name = pkg + "INSERE_CONTA_ANALITICA_FORNEC";
  r.Procedure(name, {In("P_CODIGO_EMPRESA"), In("P_CODIGO_FORNECEDOR"), In("P_CODIGO_CONTA_SINTETICA")},
              Guarded(name, [](Session& s, Args& a) {
                if (a.IsNull(0) || a.IsNull(1) || a.IsNull(2)) return Value();
                const Value nome =
                    s.Scalar("SELECT RAZAO_SOCIAL FROM ZELOR_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :P", {{"P", a[1]}});
                if (nome.IsNull()) oracle::RaiseApplicationError(-20001, "Fornecedor " + a.Text(1) + " não cadastrado.");
                const Value conta = NewAnalyticAccount(s, a[0], a[2], nome);
                const Session::Binds b = {{"P_EMPRESA", a[0]}, {"P_FORNECEDOR", a[1]}, {"P_CONTA", conta}};
                s.Exec("DELETE FROM ZELOR_FIS.PARAMETRO_FORNECEDOR WHERE CODIGO_EMPRESA = :P_EMPRESA "
                       "AND CODIGO_FORNECEDOR = :P_FORNECEDOR", b);
                s.Exec("INSERT INTO ZELOR_FIS.PARAMETRO_FORNECEDOR (ID_PARAMETRO_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_EMPRESA, "
                       "CODIGO_CONTA_CONTABIL) VALUES (ZELOR_FIS.SQ_PARAMETRO_FORNECEDOR.NEXTVAL, :P_FORNECEDOR, :P_EMPRESA, "
                       ":P_CONTA)",
                       b);
                return Value();
              }));
}

}  // namespace erpdb::packages
