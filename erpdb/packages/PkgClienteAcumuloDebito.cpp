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

  // The largest accumulation and exposure are results of the recalculation
  // routines below, which this database has no table to keep.
  for (const char* name : {"VALOR_MAIOR_EXPOSICAO", "DATA_MAIOR_EXPOSICAO", "VALOR_MAIOR_ACUMULO", "DATA_MAIOR_ACUMULO"}) {
    const std::string full = pkg + name;
    r.Function(full, cliente, name[0] == 'V' ? OraType::Number : OraType::Date, [full](Session&, Args& a) -> Value {
      if (a.IsNull(0)) return Value::Null();
      NotStored(full, "o histórico de acúmulo e exposição de clientes");
    });
  }
  r.Procedure(pkg + "CALCULA_ACUMULO_CLIENTE", {In("P_CLIENTE"), In("P_DATA_INICIO", OraType::Date), In("P_DATA_FIM", OraType::Date)},
              [pkg](Session&, Args& a) -> Value {
                if (a.IsNull(0)) return Value();
                NotStored(pkg + "CALCULA_ACUMULO_CLIENTE", "o histórico de acúmulo de clientes");
              });
  r.Procedure(pkg + "CALCULA_MAIOR_EXPOSICAO", {In("P_CLIENTE"), In("P_DATA_BASE", OraType::Date)},
              [pkg](Session&, Args& a) -> Value {
                if (a.IsNull(0)) return Value();
                NotStored(pkg + "CALCULA_MAIOR_EXPOSICAO", "o histórico de exposição de clientes");
              });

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
