// ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO: the credit panel's debit split by due
// date, the customer's last purchase, and the largest-exposure job.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

std::string OpenDebit(const std::string& dueCondition) {
  return "SELECT NVL(SUM(ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)), 0) "
         "FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.CODIGO_CLIENTE = :P_CLIENTE AND T.DATA_BAIXA IS NULL AND " +
         dueCondition;
}

// The customer's latest invoice (not cancelled).
const std::string kUltimaNota =
    " FROM ZELOR_MAT.NOTA_SAIDA N WHERE N.CODIGO_CLIENTE = :P_CLIENTE AND NVL(N.SITUACAO, ' ') <> 'C' "
    "AND N.DATA_EMISSAO = (SELECT MAX(M.DATA_EMISSAO) FROM ZELOR_MAT.NOTA_SAIDA M "
    "WHERE M.CODIGO_CLIENTE = :P_CLIENTE AND NVL(M.SITUACAO, ' ') <> 'C')";

}  // namespace

void RegisterPkgClienteAcumuloDebito(Registry& r) {
  const std::string pkg = "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.";
  const std::vector<Param> cliente = {In("P_CLIENTE")};
  // Open debit due before today, due today, and due later.
  SqlFunction(r, pkg + "VALOR_DEBITO_VENCIDO", cliente, OraType::Number, OpenDebit("TRUNC(T.DATA_VENCIMENTO) < TRUNC(SYSDATE)"));
  SqlFunction(r, pkg + "VALOR_DEBITO_VINCENDO", cliente, OraType::Number, OpenDebit("TRUNC(T.DATA_VENCIMENTO) = TRUNC(SYSDATE)"));
  SqlFunction(r, pkg + "VALOR_DEBITO_A_VENCER", cliente, OraType::Number, OpenDebit("TRUNC(T.DATA_VENCIMENTO) > TRUNC(SYSDATE)"));
  // The last purchase: the total and the day of the customer's latest invoices.
  SqlFunction(r, pkg + "VALOR_ULTIMA_COMPRA", cliente, OraType::Number, "SELECT SUM(N.VALOR_TOTAL)" + kUltimaNota);
  SqlFunction(r, pkg + "DATA_ULTIMA_COMPRA", cliente, OraType::Date, "SELECT MAX(TRUNC(N.DATA_EMISSAO))" + kUltimaNota);

  // The largest debt the customer ever had open and the first day it had it,
  // computed from the titles when asked: the debt rises only on a day a title
  // is issued, so those days are the candidates; a title counts its value less
  // rebate from its issue until its settlement. The exposure adds the
  // post-dated cheques open on that day. Being live figures, there is nothing
  // for the recalculation procedures to store.
  const std::string aberto =
      "NVL((SELECT SUM(NVL(T.VALOR, 0) - NVL(T.ABATIMENTO, 0)) FROM ZELOR_FIN.TITULO_RECEBER T "
      "WHERE T.CODIGO_CLIENTE = :P_CLIENTE AND TRUNC(T.DATA_EMISSAO) <= D.DIA "
      "AND (T.DATA_BAIXA IS NULL OR TRUNC(T.DATA_BAIXA) > D.DIA)), 0)";
  const std::string cheques =
      " + NVL((SELECT SUM(C.VALOR) FROM ZELOR_FIN.CHEQUE_PRE C WHERE C.CODIGO_CLIENTE = :P_CLIENTE "
      "AND TRUNC(C.DATA) <= D.DIA AND (C.DATA_BAIXA IS NULL OR TRUNC(C.DATA_BAIXA) > D.DIA)), 0)";
  auto maior = [&](const std::string& debito, bool valor) {
    const std::string dias =
        "(SELECT DISTINCT TRUNC(DATA_EMISSAO) DIA FROM ZELOR_FIN.TITULO_RECEBER WHERE CODIGO_CLIENTE = :P_CLIENTE "
        "AND DATA_EMISSAO IS NOT NULL) D";
    const std::string porDia = "(SELECT D.DIA, " + debito + " DEBITO FROM " + dias + ") X";
    return valor ? "SELECT MAX(X.DEBITO) FROM " + porDia
                 : "SELECT MIN(X.DIA) FROM " + porDia + " WHERE X.DEBITO = (SELECT MAX(Y.DEBITO) FROM " +
                       "(SELECT D.DIA, " + debito + " DEBITO FROM " + dias + ") Y)";
  };
  SqlFunction(r, pkg + "VALOR_MAIOR_ACUMULO", cliente, OraType::Number, maior(aberto, true));
  SqlFunction(r, pkg + "DATA_MAIOR_ACUMULO", cliente, OraType::Date, maior(aberto, false));
  SqlFunction(r, pkg + "VALOR_MAIOR_EXPOSICAO", cliente, OraType::Number, maior(aberto + cheques, true));
  SqlFunction(r, pkg + "DATA_MAIOR_EXPOSICAO", cliente, OraType::Date, maior(aberto + cheques, false));

  // Customer 0 is every customer; another customer must exist.
  auto recalcula = [pkg](const char* name) {
    return Guarded(pkg + name, [pkg, name](Session& s, Args& a) {
      if (a.IsNull(0) || a.Number(0) == 0) return Value();
      if (NumberOr0(s.Scalar("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = :P", {{"P", a[0]}})) == 0)
        oracle::RaiseApplicationError(-20001, "Cliente " + a.Text(0) + " não cadastrado.");
      return Value();
    });
  };
  r.Procedure(pkg + "CALCULA_ACUMULO_CLIENTE", {In("P_CLIENTE"), In("P_DATA_INICIO", OraType::Date), In("P_DATA_FIM", OraType::Date)},
              recalcula("CALCULA_ACUMULO_CLIENTE"));
  r.Procedure(pkg + "CALCULA_MAIOR_EXPOSICAO", {In("P_CLIENTE"), In("P_DATA_BASE", OraType::Date)},
              recalcula("CALCULA_MAIOR_EXPOSICAO"));

  r.Procedure(pkg + "CRIAR_JOB_MAIOR_EXPOSICAO",
              {In("JOB"), In("P_NEXTDATE", OraType::Date), In("P_INTERVAL", OraType::Varchar2), In("P_WHAT", OraType::Varchar2)},
              [pkg](Session& s, Args& a) {
                PutJob(s, a[0], a[1], a[2], a[3], pkg + "CRIAR_JOB_MAIOR_EXPOSICAO");
                return Value();
              });
  r.Procedure(pkg + "DROP_JOB_MAIOR_EXPOSICAO", {In("JOB")}, [pkg](Session& s, Args& a) {
    DropJob(s, a[0], pkg + "DROP_JOB_MAIOR_EXPOSICAO");
    return Value();
  });
}

}  // namespace erpdb::packages
