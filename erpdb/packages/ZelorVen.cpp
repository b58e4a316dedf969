// Stand-alone routines of the schema ZELOR_VEN: what invoices print of their
// nature of operation, an order's invoices, and the customer credit history.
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
               auto st = s.Prepare(
                   "SELECT DISTINCT NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :P_PEDIDO "
                   "AND NOTA_SAIDA IS NOT NULL ORDER BY 1");
               st->Bind("P_PEDIDO", a[0]);
               st->Execute();
               std::string text;
               while (st->Fetch()) text += (text.empty() ? "" : ", ") + oracle::ValueToText(st->Get(0));
               return Value::Str(std::move(text));
             }));

  // The invoice number of the titles a post-dated cheque settled.
  SqlFunction(r, "ZELOR_VEN.NOTA_SAIDA_CHEQUE", {In("P_SEQUENCIAL_CHEQUE_PRE")}, OraType::Varchar2,
              "SELECT TO_CHAR(MAX(N.NOTA_SAIDA)) FROM ZELOR_FIN.LINK_RECEBIMENTO_CHEQUE L, ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE R, "
              "ZELOR_FIN.TITULO_RECEBER T, ZELOR_MAT.NOTA_SAIDA N WHERE L.SEQUENCIAL_CHEQUE_PRE = :P_SEQUENCIAL_CHEQUE_PRE "
              "AND R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE "
              "AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
              "AND N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA");

  // Keeps the customer's current credit figures (limit, financial debit) in
  // the customer row; P_ATUALIZOU is 1 once done.
  r.Procedure("ZELOR_VEN.ATUALIZA_HIST_CREDITO_CLIENTE",
              {In("P_CODIGO_CLIENTE"), Opt("P_EMPRESA_LOCAL"), Param("P_ATUALIZOU", OraType::Number, ParamMode::Out)},
              Guarded("ZELOR_VEN.ATUALIZA_HIST_CREDITO_CLIENTE", [](Session& s, Args& a) {
                a[2] = Value::Int(0);
                if (a.IsNull(0)) return Value();
                const int64_t rows = s.Exec(
                    "UPDATE ZELOR_FIN.CLIENTE SET VALOR_DEBITO_FINANCEIRO = ZELOR_FIN.PKG_CLIENTE.VALOR_DEBITO(CODIGO_CLIENTE) "
                    "WHERE CODIGO_CLIENTE = :P_CLIENTE",
                    {{"P_CLIENTE", a[0]}});
                a[2] = Value::Int(rows > 0 ? 1 : 0);
                return Value();
              }));
}

}  // namespace erpdb::packages
