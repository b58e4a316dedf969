// ZELOR_FIN.PKG_HISTORICO_PONTUAL_CLIENTE: the punctuality policy's history
// of a customer (a frozen limit is situation 'C', 'D' unfreezes it).
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgHistoricoPontualCliente(Registry& r) {
  const std::string pkg = "ZELOR_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.";
  // The situation of the customer's latest punctuality row; Null without one.
  SqlFunction(r, pkg + "SITUACAO_PONTUALIDADE", {In("P_CLIENTE")}, OraType::Varchar2,
              "SELECT MAX(H.SITUACAO) FROM ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE H WHERE H.CODIGO_CLIENTE = :P_CLIENTE "
              "AND H.ID_HISTORICO_PONTUALIDADE_CLIENTE = (SELECT MAX(G.ID_HISTORICO_PONTUALIDADE_CLIENTE) "
              "FROM ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE G WHERE G.CODIGO_CLIENTE = :P_CLIENTE)");
  // A new punctuality row of the customer (situation, its situation key and a description).
  SqlProcedure(r, pkg + "INSERIR_HIST_PONTUALIDADE",
               {In("P_CODIGO_CLIENTE"), In("P_SITUACAO", OraType::Varchar2), Opt("P_SEQUENCIAL_SITUACAO_CLIENTE"),
                Opt("P_DESCRICAO", OraType::Varchar2)},
               {"INSERT INTO ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE (ID_HISTORICO_PONTUALIDADE_CLIENTE, CODIGO_CLIENTE, "
                "DATA, SITUACAO, SEQUENCIAL_SITUACAO_CLIENTE, DESCRICAO) SELECT NVL(MAX(ID_HISTORICO_PONTUALIDADE_CLIENTE), 0) + 1, "
                ":P_CODIGO_CLIENTE, SYSDATE, :P_SITUACAO, :P_SEQUENCIAL_SITUACAO_CLIENTE, :P_DESCRICAO "
                "FROM ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE"});
  // The daily run of the policy: its rules (limits of delay and periods) are
  // not kept in this database.
  r.Procedure(pkg + "GERAR_PONTUALIDADE_CLIENTE", {}, [pkg](Session&, Args&) -> Value {
    NotStored(pkg + "GERAR_PONTUALIDADE_CLIENTE", "a política de pontualidade");
  });
}

}  // namespace erpdb::packages
