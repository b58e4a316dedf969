/*
 * Supplies the base screen with the SQL for a party's contract-worker row.
 */
#include "roles/U_Entidade2_Terceiro.h"

namespace {
// Only a row without DATA_DEMISSAO counts as existing, so a party whose earlier rows are all
// closed gets a new one.
const TTabelaPapel kTabela = {
    "Terceiro", TF_Entidade2_Detalhe::pTerceiro,
    "SELECT 1 FROM ZELOR_RH.FUNCIONARIO WHERE ID_ENTIDADE = :ID AND TIPO = 'TR' AND DATA_DEMISSAO IS NULL",
    "INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, TIPO, DATA_NASCIMENTO, SITUACAO) VALUES (ZELOR_RH.SQ_FUNCIONARIO.NEXTVAL, :ID, :NOME, 'TR', :NASCIMENTO, 'A')",
    "UPDATE ZELOR_RH.FUNCIONARIO SET NOME = :NOME WHERE ID_ENTIDADE = :ID AND TIPO = 'TR' AND DATA_DEMISSAO IS NULL"};
}  // namespace

TF_Entidade2_Terceiro::TF_Entidade2_Terceiro(TComponent* owner) : TF_Entidade2_Papel(owner, kTabela) {}
