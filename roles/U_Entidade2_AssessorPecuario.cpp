/*
 * Supplies the livestock-adviser statements to the shared role screen, which does the saving; the
 * update sets ID_ENTIDADE to itself, so an existing record keeps its values.
 */
#include "roles/U_Entidade2_AssessorPecuario.h"

namespace {
const TTabelaPapel kTabela = {
    "Assessor Pecuário", TF_Entidade2_Detalhe::pAssessor,
    "SELECT 1 FROM ZELOR_PEC.ASSESSOR_PECUARIO WHERE ID_ENTIDADE = :ID",
    "INSERT INTO ZELOR_PEC.ASSESSOR_PECUARIO (ID_ASSESSOR_PECUARIO, ID_ENTIDADE) VALUES (ZELOR_PEC.SQ_ASSESSOR_PECUARIO.NEXTVAL, :ID)",
    "UPDATE ZELOR_PEC.ASSESSOR_PECUARIO SET ID_ENTIDADE = :ID WHERE ID_ENTIDADE = :ID"};
}  // namespace

TF_Entidade2_AssessorPecuario::TF_Entidade2_AssessorPecuario(TComponent* owner) : TF_Entidade2_Papel(owner, kTabela) {}
