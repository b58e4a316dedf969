// ZELOR_VEN.PKG_DEVOLUCAO_PEDIDO: returns of ordered goods. A return is a
// DEVOLUCAO_PEDIDO row; its returned items are ITEM_DEVOLUCAO_PEDIDO rows,
// each also counted in the order item's QUANTIDADE_DEVOLVIDA.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgDevolucaoPedido(Registry& r) {
  const std::string pkg = "ZELOR_VEN.PKG_DEVOLUCAO_PEDIDO.";
  // A new return of an order's invoice; its key comes back in P_ID_DEVOLUCAO_PEDIDO.
  r.Procedure(pkg + "INCLUI_DEVOLUCAO",
              {In("P_SEQUENCIAL_PEDIDO"), In("P_SEQUENCIAL_NOTA_SAIDA"), In("P_CODIGO_MOTIVO_DEVOLUCAO"),
               In("P_TIPO_DEVOLUCAO", OraType::Varchar2), Opt("P_SEQUENCIAL_PEDIDO_ABATIMENTO"),
               Param("P_ID_DEVOLUCAO_PEDIDO", OraType::Number, ParamMode::Out)},
              Guarded(pkg + "INCLUI_DEVOLUCAO", [](Session& s, Args& a) {
                if (a.IsNull(0)) oracle::RaiseApplicationError(-20001, "O pedido da devolução deve ser informado.");
                const Value id = s.Scalar("SELECT NVL(MAX(ID_DEVOLUCAO_PEDIDO), 0) + 1 FROM ZELOR_VEN.DEVOLUCAO_PEDIDO");
                s.Exec("INSERT INTO ZELOR_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO_DEVOLVIDO, "
                       "SEQUENCIAL_NOTA_SAIDA, CODIGO_MOTIVO_DEVOLUCAO, TIPO_DEVOLUCAO, USUARIO, DATA) "
                       "VALUES (:P_ID, :P_PEDIDO, :P_NOTA, :P_MOTIVO, :P_TIPO, USER, SYSDATE)",
                       {{"P_ID", id}, {"P_PEDIDO", a[0]}, {"P_NOTA", a[1]}, {"P_MOTIVO", a[2]}, {"P_TIPO", a[3]}});
                a[5] = id;
                return Value();
              }));
  // One returned item: the order's item of the product, with the discount
  // and the quantity returned, and the reason on the order item.
  SqlProcedure(r, pkg + "ATUALIZA_PEDIDO",
               {In("P_ID_DEVOLUCAO_PEDIDO"), In("P_SEQUENCIAL_PEDIDO"), In("P_CODIGO_MOTIVO_DEVOLUCAO"),
                In("P_SEQUENCIAL_PRODUTO"), In("P_TIPO_DEVOLUCAO", OraType::Varchar2), In("P_DESCONTO"),
                In("P_QUANTIDADE_DEVOLVIDA"), Opt("P_SEQUENCIAL_PEDIDO_ABATIMENTO")},
               {"INSERT INTO ZELOR_VEN.ITEM_DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, DESCONTO, "
                "QUANTIDADE_DEVOLVIDA) SELECT :P_ID_DEVOLUCAO_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, :P_DESCONTO, "
                ":P_QUANTIDADE_DEVOLVIDA FROM ZELOR_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :P_SEQUENCIAL_PEDIDO "
                "AND I.SEQUENCIAL_PRODUTO = :P_SEQUENCIAL_PRODUTO",
                "UPDATE ZELOR_VEN.ITEM_PEDIDO SET QUANTIDADE_DEVOLVIDA = NVL(QUANTIDADE_DEVOLVIDA, 0) + "
                "NVL(:P_QUANTIDADE_DEVOLVIDA, 0), CODIGO_MOTIVO_DEVOLUCAO = :P_CODIGO_MOTIVO_DEVOLUCAO "
                "WHERE SEQUENCIAL_PEDIDO = :P_SEQUENCIAL_PEDIDO AND SEQUENCIAL_PRODUTO = :P_SEQUENCIAL_PRODUTO"});
  // Reverses a return: the returned quantities leave the order items, and the
  // return, its items and its links to collection instructions go.
  SqlProcedure(r, pkg + "DESFAZER_DEVOLUCAO", {In("P_ID_DEVOLUCAO_PEDIDO")},
               {"UPDATE ZELOR_VEN.ITEM_PEDIDO I SET QUANTIDADE_DEVOLVIDA = GREATEST(NVL(I.QUANTIDADE_DEVOLVIDA, 0) - "
                "NVL((SELECT SUM(D.QUANTIDADE_DEVOLVIDA) FROM ZELOR_VEN.ITEM_DEVOLUCAO_PEDIDO D WHERE D.ID_DEVOLUCAO_PEDIDO = "
                ":P_ID_DEVOLUCAO_PEDIDO AND D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO), 0), 0) "
                "WHERE I.SEQUENCIAL_ITEM_PEDIDO IN (SELECT D.SEQUENCIAL_ITEM_PEDIDO FROM ZELOR_VEN.ITEM_DEVOLUCAO_PEDIDO D "
                "WHERE D.ID_DEVOLUCAO_PEDIDO = :P_ID_DEVOLUCAO_PEDIDO)",
                "UPDATE ZELOR_FIN.INSTRUCAO_TITULO SET ID_DEVOLUCAO_PEDIDO = NULL WHERE ID_DEVOLUCAO_PEDIDO = :P_ID_DEVOLUCAO_PEDIDO",
                "DELETE FROM ZELOR_VEN.ITEM_DEVOLUCAO_PEDIDO WHERE ID_DEVOLUCAO_PEDIDO = :P_ID_DEVOLUCAO_PEDIDO",
                "DELETE FROM ZELOR_VEN.DEVOLUCAO_PEDIDO WHERE ID_DEVOLUCAO_PEDIDO = :P_ID_DEVOLUCAO_PEDIDO"});
  // Links a collection instruction to the return it was given for.
  SqlProcedure(r, pkg + "RELACIONA_INSTRUCAO", {In("P_ID_DEVOLUCAO_PEDIDO"), In("P_SEQUENCIAL_INSTRUCAO_RECEBER")},
               {"UPDATE ZELOR_FIN.INSTRUCAO_TITULO SET ID_DEVOLUCAO_PEDIDO = :P_ID_DEVOLUCAO_PEDIDO "
                "WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :P_SEQUENCIAL_INSTRUCAO_RECEBER"});
}

}  // namespace erpdb::packages
