/*
 * Supplies the employee statements to the shared role screen. Dismissed records do not count as
 * existing, so a rehired party gets a new row, while a current one only has its name refreshed.
 */
#include "roles/U_Entidade2_Funcionario.h"

namespace {
const TTabelaPapel kTabela = {
    "Funcionário", TF_Entidade2_Detalhe::pFuncionario,
    "SELECT 1 FROM ZELOR_RH.FUNCIONARIO WHERE ID_ENTIDADE = :ID AND TIPO = 'PR' AND DATA_DEMISSAO IS NULL",
    "INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, TIPO, DATA_NASCIMENTO, SITUACAO) VALUES (ZELOR_RH.SQ_FUNCIONARIO.NEXTVAL, :ID, :NOME, 'PR', :NASCIMENTO, 'A')",
    "UPDATE ZELOR_RH.FUNCIONARIO SET NOME = :NOME WHERE ID_ENTIDADE = :ID AND TIPO = 'PR' AND DATA_DEMISSAO IS NULL"};
}  // namespace

TF_Entidade2_Funcionario::TF_Entidade2_Funcionario(TComponent* owner) : TF_Entidade2_Papel(owner, kTabela) {}
