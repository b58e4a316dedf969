// ZELOR_FIN.PKG_CHEQUE_PRE: post-dated cheques taken from customers. What
// was received of a cheque is its VALOR_BAIXADO, kept by the settlement.
#include <string>
#include <vector>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

// Open value at the date: VALOR - VALOR_BAIXADO; 0 once settled by then.
const std::string kAberto =
    "CASE WHEN C.DATA_BAIXA IS NOT NULL AND TRUNC(C.DATA_BAIXA) <= TRUNC(NVL(:P_DATA, SYSDATE)) THEN 0 "
    "ELSE GREATEST(ROUND(NVL(C.VALOR, 0) - NVL(C.VALOR_BAIXADO, 0), 2), 0) END";
const std::string kCheque = " FROM ZELOR_FIN.CHEQUE_PRE C WHERE C.SEQUENCIAL_CHEQUE_PRE = :P_CHEQUE";

}  // namespace

void RegisterPkgChequePre(Registry& r) {
  const std::string pkg = "ZELOR_FIN.PKG_CHEQUE_PRE.";
  const std::vector<Param> chequeData = {In("P_CHEQUE"), Opt("P_DATA", OraType::Date)};
  SqlFunction(r, pkg + "VALOR_ABERTO", chequeData, OraType::Number, "SELECT " + kAberto + kCheque);
  // Open value plus the cheque's addition, less its discount.
  SqlFunction(r, pkg + "VALOR_ATUALIZADO", chequeData, OraType::Number,
              "SELECT CASE WHEN " + kAberto + " <= 0 THEN 0 ELSE GREATEST(ROUND(" + kAberto +
                  " + NVL(C.ACRESCIMO, 0) - NVL(C.DESCONTO, 0), 2), 0) END" + kCheque);
  // What was received of the cheque when settled by the date.
  SqlFunction(r, pkg + "VALOR_RECEBIDO", chequeData, OraType::Number,
              "SELECT CASE WHEN C.DATA_BAIXA IS NOT NULL AND TRUNC(C.DATA_BAIXA) <= TRUNC(NVL(:P_DATA, SYSDATE)) "
              "THEN NVL(C.VALOR_BAIXADO, 0) ELSE 0 END" + kCheque);
  // The receivable titles the cheque settles, as "species-number" joined by ", ".
  r.Function(pkg + "ORIGEM_CHEQUE_PRE", {In("P_CHEQUE")}, OraType::Varchar2, Guarded(pkg + "ORIGEM_CHEQUE_PRE", [](Session& s, Args& a) {
    if (a.IsNull(0)) return Value::Null();
    return JoinedColumn(
        s,
        "SELECT DISTINCT NVL2(E.CODIGO_ESPECIE, E.CODIGO_ESPECIE || '-', '') || T.NUMERO_TITULO "
        "FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE L, ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R, ZELOR_FIN.TITULO_RECEBER T, "
        "ZELOR_FIN.ESPECIE_TITULO E WHERE L.SEQUENCIAL_CHEQUE_PRE = :P_CHEQUE "
        "AND R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE "
        "AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
        "AND E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO ORDER BY 1",
        {{"P_CHEQUE", a[0]}});
  }));
  // Undoes the settlement made with the cheque: its title receipts, their
  // links and the cheque itself (refused once the cheque was settled).
  r.Procedure(pkg + "EXCLUIR", {In("P_SEQUENCIAL_CHEQUE_PRE")}, Guarded(pkg + "EXCLUIR", [](Session& s, Args& a) {
    if (a.IsNull(0)) return Value();
    const Session::Binds b = {{"P_CHEQUE", a[0]}};
    if (!s.Scalar("SELECT DATA_BAIXA FROM ZELOR_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :P_CHEQUE", b).IsNull())
      oracle::RaiseApplicationError(-20001, "O cheque " + a.Text(0) + " já foi baixado e não pode ser excluído.");
    std::vector<Value> recebimentos;
    {
      auto st = s.Prepare(
          "SELECT ID_RECEBIMENTO_TITULO_CHEQUE FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE WHERE SEQUENCIAL_CHEQUE_PRE = :P_CHEQUE");
      st->Bind("P_CHEQUE", a[0]);
      st->Execute();
      while (st->Fetch()) recebimentos.push_back(st->Get(0));
    }
    s.Exec("DELETE FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE WHERE SEQUENCIAL_CHEQUE_PRE = :P_CHEQUE", b);
    for (const Value& id : recebimentos)
      s.Exec("DELETE FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R WHERE R.ID_RECEBIMENTO_TITULO_CHEQUE = :P_ID AND NOT EXISTS "
             "(SELECT 1 FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE L WHERE L.ID_RECEBIMENTO_TITULO_CHEQUE = :P_ID)",
             {{"P_ID", id}});
    s.Exec("DELETE FROM ZELOR_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :P_CHEQUE", b);
    return Value();
  }));
}

}  // namespace erpdb::packages
