// Stand-alone routines of the schema ZELOR_VEN: what invoices print of their
// nature of operation, an order's invoices, and the replicated credit history.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterZelorVenSchema(Registry& r) {
  const std::vector<Param> nota = {In("P_SEQUENCIAL_NOTA_SAIDA")};
  SqlFunction(r, "ZELOR_VEN.CODIGO_NATUREZA", nota, OraType::Varchar2,
              "SELECT TO_CHAR(CODIGO_NATUREZA_OPERACAO) FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :P_SEQUENCIAL_NOTA_SAIDA");
  SqlFunction(r, "ZELOR_VEN.DESCRICAO_NATUREZA", nota, OraType::Varchar2,
              "SELECT O.NOME FROM ZELOR_MAT.NOTA_SAIDA N, ZELOR_MAT.NATUREZA_OPERACAO O WHERE N.SEQUENCIAL_NOTA_SAIDA = "
              ":P_SEQUENCIAL_NOTA_SAIDA AND TO_CHAR(O.CODIGO_NATUREZA_OPERACAO) = TO_CHAR(N.CODIGO_NATUREZA_OPERACAO)");

  // The invoice numbers of an order, in order, joined by ", ".
  r.Function("ZELOR_VEN.NOTAS_PEDIDO", {In("P_SEQUENCIAL_PEDIDO")}, OraType::Varchar2,
             Guarded("ZELOR_VEN.NOTAS_PEDIDO", [](Session& s, Args& a) {
               if (a.IsNull(0)) return Value::Null();
               return JoinedColumn(s,
                                   "SELECT DISTINCT NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :P_PEDIDO "
                                   "AND NOTA_SAIDA IS NOT NULL ORDER BY 1",
                                   {{"P_PEDIDO", a[0]}});
             }));

  // The invoice number of the titles a post-dated cheque settled.
  SqlFunction(r, "ZELOR_VEN.NOTA_SAIDA_CHEQUE", {In("P_SEQUENCIAL_CHEQUE_PRE")}, OraType::Varchar2,
              "SELECT TO_CHAR(MAX(N.NOTA_SAIDA)) FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE L, ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R, "
              "ZELOR_FIN.TITULO_RECEBER T, ZELOR_MAT.NOTA_SAIDA N WHERE L.SEQUENCIAL_CHEQUE_PRE = :P_SEQUENCIAL_CHEQUE_PRE "
              "AND R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE "
              "AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
              "AND N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA");

  // A new replicated credit row of the customer (ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL)
  // with its live figures: limit, financial debit, pending orders, their
  // total and what is left available; P_ATUALIZOU is 1 once written.
  r.Procedure("ZELOR_VEN.ATUALIZA_HIST_CREDITO_CLIENTE",
              {In("P_CODIGO_CLIENTE"), Opt("P_EMPRESA_LOCAL"), Param("P_ATUALIZOU", OraType::Number, ParamMode::Out)},
              Guarded("ZELOR_VEN.ATUALIZA_HIST_CREDITO_CLIENTE", [](Session& s, Args& a) {
                a[2] = Value::Int(0);
                if (a.IsNull(0)) return Value();
                const int64_t rows = s.Exec(
                    "INSERT INTO ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO, CODIGO_CLIENTE, "
                    "DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DEBITO_FINANCEIRO, VALOR_DEBITO_PEDIDOS_PENDENTES, "
                    "VALOR_DEBITO_TOTAL, VALOR_DISPONIVEL, OBSERVACAO_ATUALIZACAO, SITUACAO_ATUALIZACAO) "
                    "SELECT (SELECT NVL(MAX(ID_HISTORICO_LIMITE_CREDITO), 0) + 1 FROM ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL), "
                    "X.CODIGO_CLIENTE, SYSDATE, X.CREDITO, X.DEBITO, X.PEDIDOS, X.DEBITO + X.PEDIDOS, "
                    "X.CREDITO - X.DEBITO - X.PEDIDOS, ' ', 1 FROM (SELECT C.CODIGO_CLIENTE, "
                    "ZELOR_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) CREDITO, "
                    "ZELOR_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) DEBITO, "
                    "ZELOR_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) PEDIDOS "
                    "FROM ZELOR_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :P_CLIENTE) X",
                    {{"P_CLIENTE", a[0]}});
                a[2] = Value::Int(rows > 0 ? 1 : 0);
                return Value();
              }));
}

}  // namespace erpdb::packages
