// ZELOR_FIS.PKG_PARAMETRO_CLIENTE: the customer's analytic ledger account,
// kept in ZELOR_FIN.CLIENTE.CODIGO_CONTA_CONTABIL.
#include <string>
#include <vector>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgParametroCliente(Registry& r) {
  const std::string pkg = "ZELOR_FIS.PKG_PARAMETRO_CLIENTE.";
  const std::vector<Param> params = {In("P_CODIGO_EMPRESA"), In("P_CODIGO_CLIENTE")};
  // 'S' when the customer's account is an account of the company.
  SqlFunction(r, pkg + "EXISTE_CONTA_CONTABIL_CLIENTE", params, OraType::Varchar2,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.CLIENTE C, ZELOR_FIS.CONTA_CONTABIL A "
              "WHERE C.CODIGO_CLIENTE = :P_CODIGO_CLIENTE AND A.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL "
              "AND A.CODIGO_EMPRESA = :P_CODIGO_EMPRESA) THEN 'S' ELSE 'N' END FROM DUAL");
  // 'S' when the customer has an account linked at all (of any company).
  SqlFunction(r, pkg + "EXISTE_CONTA_VINCULADA", params, OraType::Varchar2,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :P_CODIGO_CLIENTE "
              "AND C.CODIGO_CONTA_CONTABIL IS NOT NULL) THEN 'S' ELSE 'N' END FROM DUAL");

  // A new analytic account of the company under the synthetic account,
  // named after the customer and linked to it (replacing the link it had).
  const std::string name = pkg + "INSERE_CONTA_ANALITICA_CLIENTE";
  r.Procedure(name, {In("P_CODIGO_EMPRESA"), In("P_CODIGO_CLIENTE"), In("P_CODIGO_CONTA_SINTETICA")},
              Guarded(name, [](Session& s, Args& a) {
                if (a.IsNull(0) || a.IsNull(1) || a.IsNull(2)) return Value();
                const Value nome =
                    s.Scalar("SELECT RAZAO_SOCIAL FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = :P", {{"P", a[1]}});
                if (nome.IsNull()) oracle::RaiseApplicationError(-20001, "Cliente " + a.Text(1) + " não cadastrado.");
                // The screen passes the synthetic account's number; an id is accepted as before.
                Value sintetica = s.Scalar(
                    "SELECT MIN(CODIGO_CONTA_CONTABIL) FROM ZELOR_FIS.CONTA_CONTABIL WHERE CONTA = :P", {{"P", a[2]}});
                if (sintetica.IsNull()) sintetica = a[2];
                const Value conta = NewAnalyticAccount(s, a[0], sintetica, nome);
                // Released for customers, as the screens look accounts up among those.
                s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL_CLIENTE (ID_CONTA_CONTABIL_CLIENTE, CODIGO_CONTA_CONTABIL) "
                       "SELECT NVL(MAX(ID_CONTA_CONTABIL_CLIENTE), 0) + 1, :P_CONTA FROM ZELOR_FIS.CONTA_CONTABIL_CLIENTE",
                       {{"P_CONTA", conta}});
                s.Exec("UPDATE ZELOR_FIN.CLIENTE SET CODIGO_CONTA_CONTABIL = :P_CONTA WHERE CODIGO_CLIENTE = :P_CLIENTE",
                       {{"P_CONTA", conta}, {"P_CLIENTE", a[1]}});
                return Value();
              }));
}

}  // namespace erpdb::packages
