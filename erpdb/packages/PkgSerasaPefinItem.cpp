// ZELOR_FIN.PKG_SERASA_PEFIN_ITEM.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

// Registers one function that gives a notice item its own receivable title, at most one while the
// item keeps the key. It reads the item, returns the key stored there if any, and otherwise draws
// a new key, inserts the copied title and writes the key back to the item.
void RegisterPkgSerasaPefinItem(Registry& r) {
  // The temporary receivable title of a credit-bureau notice item: a copy of
  // the item's title with the item's slip value, due date and collection
  // kind (else the title's), its bank and accounts, its key
  // returned and kept on the item. An item that has one already returns it.
  const std::string name = "ZELOR_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN";
  r.Function(name, {In("P_ID_SERASA_PEFIN_ITEM")}, OraType::Number, Guarded(name, [](Session& s, Args& a) {
               if (a.IsNull(0)) return Value::Null();
               const Session::Binds b = {{"P_ITEM", a[0]}};
               // The values are used by position below, so the order of this select list must
               // match the indexes 0 to 4.
               const std::vector<Value> item = Row(
                   s, "SELECT SEQUENCIAL_TITULO_GERADO, SEQUENCIAL_TITULO_RECEBER, VALOR_BOLETO, DATA_VENCIMENTO, ID_ESPECIE_COBRANCA "
                      "FROM ZELOR_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = :P_ITEM", b);
               if (item.empty()) oracle::RaiseApplicationError(-20001, "Item " + a.Text(0) + " não encontrado.");
               if (!item[0].IsNull()) return item[0];
               // Drawn before the insert because the same key goes into the new title, the item
               // and the result.
               const Value titulo = s.Scalar("SELECT ZELOR_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL");
               // The issue date is today, and both due date columns get the same value, so the
               // source title's original due date is not carried over.
               const int64_t criados = s.Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
                      "CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, "
                      "DATA_VENCIMENTO_ORIGINAL, VALOR, SITUACAO, ORIGEM, DATA_CRIACAO, USUARIO_CRIACAO, "
                      "ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, BANCO_CORRESPONDENTE, "
                      "SEQ_CONTA_CORRESPONDENTE, CODIGO_INDICE, SITUACAO_APROVACAO) "
                      "SELECT :P_TITULO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_CLIENTE, T.SEQUENCIAL_ESPECIE_TITULO, "
                      "T.NUMERO_TITULO, TRUNC(SYSDATE), NVL(:P_VENCIMENTO, T.DATA_VENCIMENTO), NVL(:P_VENCIMENTO, T.DATA_VENCIMENTO), "
                      ":P_VALOR, T.SITUACAO, T.ORIGEM, SYSDATE, USER, NVL(:P_ESPECIE, T.ID_ESPECIE_COBRANCA), T.CODIGO_BANCO, "
                      "T.SEQUENCIAL_CONTA_CORRENTE, T.BANCO_CORRESPONDENTE, T.SEQ_CONTA_CORRESPONDENTE, T.CODIGO_INDICE, "
                      "T.SITUACAO_APROVACAO FROM ZELOR_FIN.TITULO_RECEBER T "
                      "WHERE T.SEQUENCIAL_TITULO_RECEBER = :P_ORIGEM",
                      {{"P_TITULO", titulo}, {"P_VENCIMENTO", item[3]}, {"P_VALOR", item[2]}, {"P_ORIGEM", item[1]},
                       {"P_ESPECIE", item[4]}});
               // An INSERT from a SELECT that finds no row succeeds with a count of 0, so only
               // this test notices a missing source title; a null title key on the item ends here
               // too.
               if (criados == 0)
                 oracle::RaiseApplicationError(-20001, "O título do item " + a.Text(0) + " não foi encontrado.");
               // Runs only once the title exists; the stored key is what makes a later call return
               // early.
               s.Exec("UPDATE ZELOR_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO = :P_TITULO "
                      "WHERE ID_SERASA_PEFIN_ITEM = :P_ITEM",
                      {{"P_TITULO", titulo}, {"P_ITEM", a[0]}});
               return titulo;
             }));
}

}  // namespace erpdb::packages
