/*
 * Registers two database routines for a kind of party described by an AnalyticAccount: one tells
 * whether the party has a ledger account in a company, the other creates and links one. Table,
 * column and sequence names from the descriptor are joined into the SQL text, while call arguments
 * travel as binds. The link row the procedure writes last is what the function looks for.
 */
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

// The join also requires the linked account to exist, so a link without its account gives 'N'.
void RegisterAccountExists(Registry& r, const std::string& name, const AnalyticAccount& k) {
  SqlFunction(r, name, {In("P_CODIGO_EMPRESA"), In("P_CODIGO_PARTE")}, OraType::Varchar2,
              std::string("SELECT CASE WHEN EXISTS (SELECT 1 FROM ") + k.linkTable + " L, ZELOR_FIS.CONTA_CONTABIL C "
              "WHERE L.CODIGO_EMPRESA = :P_CODIGO_EMPRESA AND L." + k.partyColumn + " = :P_CODIGO_PARTE "
              "AND C.CODIGO_CONTA_CONTABIL = L.CODIGO_CONTA_CONTABIL) THEN 'S' ELSE 'N' END FROM DUAL");
}

// The new account continues the synthetic account's classification and
// number with the next sequence among its children, is named after the party
// and replaces the party's previous link for that company.
void RegisterAccountCreate(Registry& r, const std::string& name, const AnalyticAccount& k) {
  // The lambda copies k because it can run after the caller's reference has gone.
  r.Procedure(name, {In("P_CODIGO_EMPRESA"), In("P_CODIGO_PARTE"), In("P_CODIGO_CONTA_SINTETICA")},
              Guarded(name, [k](Session& s, Args& a) {
                // A null argument ends the call with nothing written.
                if (a.IsNull(0) || a.IsNull(1) || a.IsNull(2)) return Value();
                Session::Binds b = {{"P_EMPRESA", a[0]}, {"P_PARTE", a[1]}, {"P_SINTETICA", a[2]}};
                const std::vector<Value> pai = Row(
                    s, "SELECT CLASSIFICACAO, CONTA FROM ZELOR_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = :P_SINTETICA", b);
                if (pai.empty())
                  oracle::RaiseApplicationError(-20001, "Conta sintética " + a.Text(2) + " não cadastrada.");
                // partyName is itself a query, run with the binds in b, so it can use only the
                // names set above.
                const Value nome = s.Scalar(k.partyName, b);
                if (nome.IsNull()) oracle::RaiseApplicationError(-20001, "Cadastro " + a.Text(1) + " não encontrado.");
                const std::string classificacao = oracle::ValueToText(pai[0]);
                const Value filhos = s.Scalar(
                    "SELECT COUNT(*) + 1 FROM ZELOR_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = :P_EMPRESA "
                    "AND CLASSIFICACAO LIKE :P_PREFIXO",
                    {{"P_EMPRESA", a[0]}, {"P_PREFIXO", Value::Str(classificacao + ".%")}});
                const std::string ordem = std::to_string(static_cast<long long>(NumberOr0(filhos)));
                // Account codes are numbered across all companies, starting at 1 in an empty
                // table.
                const Value codigo = s.Scalar("SELECT NVL(MAX(CODIGO_CONTA_CONTABIL), 0) + 1 FROM ZELOR_FIS.CONTA_CONTABIL");
                b.emplace_back("P_CODIGO", codigo);
                b.emplace_back("P_CLASSIFICACAO", Value::Str(classificacao + "." + ordem));
                b.emplace_back("P_CONTA", Value::Str(oracle::ValueToText(pai[1]) + ordem));
                b.emplace_back("P_NOME", nome);
                s.Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, "
                       "DESCRICAO, ATIVA) VALUES (:P_CODIGO, :P_EMPRESA, :P_CONTA, :P_CLASSIFICACAO, :P_NOME, 1)",
                       b);
                // Deleting first leaves the party one link in this company; the account it pointed
                // to stays in the ledger.
                s.Exec(std::string("DELETE FROM ") + k.linkTable + " WHERE CODIGO_EMPRESA = :P_EMPRESA AND " + k.partyColumn +
                           " = :P_PARTE",
                       b);
                s.Exec(std::string("INSERT INTO ") + k.linkTable + " (" + k.linkKey + ", CODIGO_EMPRESA, " + k.partyColumn +
                           ", CODIGO_CONTA_CONTABIL) VALUES (" + k.linkSequence + ".NEXTVAL, :P_EMPRESA, :P_PARTE, :P_CODIGO)",
                       b);
                return Value();
              }));
}

}  // namespace erpdb::packages
