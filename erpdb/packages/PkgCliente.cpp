// ZELOR_FIN.PKG_CLIENTE: a customer's credit, debit and overdue figures and
// its blocking. Debit is what the customer still owes: the open value of its
// receivable titles and of its post-dated cheques.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

const std::string kDebito =
    "NVL((SELECT SUM(ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)) "
    "FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.CODIGO_CLIENTE = :P_CLIENTE AND T.DATA_BAIXA IS NULL), 0) + "
    "NVL((SELECT SUM(ZELOR_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE))) "
    "FROM ZELOR_FIN.CHEQUE_PRE C WHERE C.CODIGO_CLIENTE = :P_CLIENTE AND C.DATA_BAIXA IS NULL), 0)";

// Open titles of the customer past their business-day due date.
const std::string kVencidos =
    " FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.CODIGO_CLIENTE = :P_CLIENTE AND T.DATA_BAIXA IS NULL "
    "AND ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(T.CODIGO_EMPRESA, T.DATA_VENCIMENTO) < TRUNC(SYSDATE) "
    "AND ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) > 0";
// Titles of the customer settled after their business-day due date.
const std::string kAtrasos =
    " FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.CODIGO_CLIENTE = :P_CLIENTE AND T.DATA_BAIXA IS NOT NULL "
    "AND TRUNC(T.DATA_BAIXA) > ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(T.CODIGO_EMPRESA, T.DATA_VENCIMENTO)";

}  // namespace

void RegisterPkgCliente(Registry& r) {
  const std::string pkg = "ZELOR_FIN.PKG_CLIENTE.";
  // The customer's credit limit as the credit screen keeps it.
  SqlFunction(r, pkg + "LIMITE_CREDITO", {In("P_CLIENTE")}, OraType::Number,
              "SELECT NVL(LIMITE_CREDITO, 0) FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = :P_CLIENTE");
  SqlFunction(r, pkg + "VALOR_DEBITO", {In("P_CLIENTE")}, OraType::Number, "SELECT " + kDebito + " FROM DUAL");

  // The value still to invoice (quantity to invoice times unit price) of the
  // customer's orders neither invoiced ('F') nor cancelled ('C'), of one
  // company (0: all), leaving out one order (0: none).
  SqlFunction(r, pkg + "PEDIDOS_PENDENTES", {In("P_CLIENTE"), Opt("P_EMPRESA"), Opt("P_PEDIDO")}, OraType::Number,
              "SELECT ROUND(NVL(SUM(NVL(I.QUANTIDADE_FATURAR, 0) * NVL(I.VALOR_UNITARIO, 0)), 0), 2) "
              "FROM ZELOR_VEN.PEDIDO P, ZELOR_VEN.ITEM_PEDIDO I WHERE P.CODIGO_CLIENTE = :P_CLIENTE "
              "AND NVL(P.SITUACAO, ' ') NOT IN ('F', 'C') AND (NVL(:P_EMPRESA, 0) = 0 OR P.CODIGO_EMPRESA = :P_EMPRESA) "
              "AND P.SEQUENCIAL_PEDIDO <> NVL(:P_PEDIDO, 0) AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO");

  // Average days past the business-day due date: 'A' over the titles settled
  // late only, 'T' over all settled titles (on-time ones count 0).
  SqlFunction(r, pkg + "MEDIA_DIAS_ATRASO", {In("P_CLIENTE"), Opt("P_TIPO", OraType::Varchar2)}, OraType::Number,
              "SELECT ROUND(NVL(AVG(ATRASO), 0), 2) FROM (SELECT GREATEST(TRUNC(T.DATA_BAIXA) - "
              "ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(T.CODIGO_EMPRESA, T.DATA_VENCIMENTO), 0) ATRASO "
              "FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.CODIGO_CLIENTE = :P_CLIENTE AND T.DATA_BAIXA IS NOT NULL) "
              "WHERE NVL(:P_TIPO, 'T') <> 'A' OR ATRASO > 0");

  SqlFunction(r, pkg + "QTDE_TITULOS_VENCIDOS_CLIENTE", {In("P_CLIENTE")}, OraType::Number,
              "SELECT COUNT(*)" + kVencidos);
  SqlFunction(r, pkg + "VALOR_TITULOS_VENCIDOS_CLIENTE", {In("P_CLIENTE")}, OraType::Number,
              "SELECT NVL(SUM(ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)), 0)" +
                  kVencidos);
  SqlFunction(r, pkg + "QTDE_TITULOS_ATRASOS_CLIENTE", {In("P_CLIENTE")}, OraType::Number, "SELECT COUNT(*)" + kAtrasos);
  SqlFunction(r, pkg + "VALOR_TITULOS_ATRASOS_CLIENTE", {In("P_CLIENTE")}, OraType::Number,
              "SELECT NVL(SUM(T.VALOR), 0)" + kAtrasos);

  // The plants (SIF) the customer refuses for one product-line preference,
  // joined by ", " in code order; Null without refusals.
  r.Function(pkg + "SIF_BLOQUEADO", {In("P_ID_LINHA_CLIENTE")}, OraType::Varchar2,
             Guarded(pkg + "SIF_BLOQUEADO", [](Session& s, Args& a) {
               if (a.IsNull(0)) return Value::Null();
               return JoinedColumn(s,
                                   "SELECT DISTINCT CODIGO_SIF FROM ZELOR_VEN.RESTRICAO_SIF_CLIENTE "
                                   "WHERE ID_LINHA_CLIENTE = :P_LINHA AND CODIGO_SIF IS NOT NULL ORDER BY 1",
                                   {{"P_LINHA", a[0]}});
             }));

  // A block ('B') or unblock ('D') by hand: one history row with the reason,
  // and the customer moved to the situation given.
  r.Procedure(pkg + "BLOQUEIO_DESBLOQUEIO_MANUAL",
              {In("P_CODIGO_CLIENTE"), Opt("P_MOTIVO", OraType::Varchar2), Opt("P_TIPO_MOTIVO"),
               Opt("P_TIPO", OraType::Varchar2), Opt("P_SEQUENCIAL_SITUACAO_ANTERIOR"), Opt("P_CODIGO_EMPRESA"),
               Opt("P_SEQUENCIAL_SITUACAO_ATUAL"), Opt("P_DESBLOQUEAR_COM_TIT_VENCIDOS"),
               Opt("P_OBSERVACAO", OraType::Varchar2), Opt("P_BLOQUEIO_DESBLOQUEIO_REDE"), Opt("P_VISTAR_DESBLOQUEIO")},
              Guarded(pkg + "BLOQUEIO_DESBLOQUEIO_MANUAL", [](Session& s, Args& a) {
                if (a.IsNull(0)) return Value();
                const std::string tipo = a.Text(3);
                if (tipo != "B" && tipo != "D")
                  oracle::RaiseApplicationError(-20001, "Tipo de bloqueio inválido: informe 'B' ou 'D'.");
                const Session::Binds b = {{"P_CLIENTE", a[0]}, {"P_MOTIVO", a[1]}, {"P_TIPO_MOTIVO", a[2]},
                                          {"P_TIPO", a[3]}, {"P_SITUACAO", a[6]}, {"P_ANTERIOR", a[4]},
                                          {"P_OBSERVACAO", a[8]}};
                s.Exec("INSERT INTO ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
                       "MOTIVO, TIPO, TIPO_MOTIVO, USUARIO, SEQUENCIAL_SITUACAO_ANTERIOR, OBSERVACAO) "
                       "VALUES (ZELOR_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, :P_CLIENTE, SYSDATE, :P_MOTIVO, :P_TIPO, "
                       ":P_TIPO_MOTIVO, USER, :P_ANTERIOR, :P_OBSERVACAO)",
                       b);
                if (!a.IsNull(6))
                  s.Exec("UPDATE ZELOR_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = :P_SITUACAO "
                         "WHERE CODIGO_CLIENTE = :P_CLIENTE", b);
                return Value();
              }));

  // The daily blocking rules: their criteria (days without purchase, days
  // overdue) are not kept in this database.
  r.Procedure(pkg + "BLOQUEIO_INATIVIDADE", {}, [pkg](Session&, Args&) -> Value {
    NotStored(pkg + "BLOQUEIO_INATIVIDADE", "o critério de inatividade");
  });
  r.Procedure(pkg + "BLOQUEIO_INADIMPLENCIA", {}, [pkg](Session&, Args&) -> Value {
    NotStored(pkg + "BLOQUEIO_INADIMPLENCIA", "o critério de inadimplência");
  });
}

}  // namespace erpdb::packages
