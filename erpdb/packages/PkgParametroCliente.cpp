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

  // A new active last-level account of the company under the synthetic
  // account, named after the customer and linked to it (replacing the link it
  // had): its classification and number continue the synthetic account's
  // with the next child number.
  const std::string name = pkg + "INSERE_CONTA_ANALITICA_CLIENTE";
  r.Procedure(name, {In("P_CODIGO_EMPRESA"), In("P_CODIGO_CLIENTE"), In("P_CODIGO_CONTA_SINTETICA")},
              Guarded(name, [](Session& s, Args& a) {
                if (a.IsNull(0) || a.IsNull(1) || a.IsNull(2)) return Value();
                Session::Binds b = {{"P_EMPRESA", a[0]}, {"P_CLIENTE", a[1]}, {"P_SINTETICA", a[2]}};
                const std::vector<Value> pai = Row(
                    s, "SELECT CLASSIFICACAO, CONTA FROM ZELOR_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = :P_SINTETICA", b);
                if (pai.empty()) oracle::RaiseApplicationError(-20001, "Conta sintética " + a.Text(2) + " não cadastrada.");
                const Value nome = s.Scalar("SELECT RAZAO_SOCIAL FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = :P_CLIENTE", b);
                if (nome.IsNull()) oracle::RaiseApplicationError(-20001, "Cliente " + a.Text(1) + " não cadastrado.");
                const std::string classificacao = oracle::ValueToText(pai[0]);
                const Value filhos = s.Scalar(
                    "SELECT COUNT(*) + 1 FROM ZELOR_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = :P_EMPRESA AND CLASSIFICACAO LIKE :P_PREFIXO",
                    {{"P_EMPRESA", a[0]}, {"P_PREFIXO", Value::Str(classificacao + ".%")}});
                const std::string ordem = std::to_string(static_cast<long long>(NumberOr0(filhos)));
                b.emplace_back("P_CODIGO", s.Scalar("SELECT NVL(MAX(CODIGO_CONTA_CONTABIL), 0) + 1 FROM ZELOR_FIS.CONTA_CONTABIL"));
                b.emplace_back("P_CLASSIFICACAO", Value::Str(classificacao + "." + ordem));
                b.emplace_back("P_CONTA", Value::Str(oracle::ValueToText(pai[1]) + ordem));
                b.emplace_back("P_NOME", nome);
                s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, "
                       "DESCRICAO, ATIVA) VALUES (:P_CODIGO, :P_EMPRESA, :P_CONTA, :P_CLASSIFICACAO, :P_NOME, 1)",
                       b);
                s.Exec("UPDATE ZELOR_FIN.CLIENTE SET CODIGO_CONTA_CONTABIL = :P_CODIGO WHERE CODIGO_CLIENTE = :P_CLIENTE", b);
                return Value();
              }));
}

}  // namespace erpdb::packages
