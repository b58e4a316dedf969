/*
 * Supplies the cooperative-member statements to the shared role screen; saving an existing member
 * again changes nothing in its row.
 */
#include "roles/U_Entidade2_Cooperado.h"

namespace {
const TTabelaPapel kTabela = {
    "Cooperado", TF_Entidade2_Detalhe::pCooperado,
    "SELECT 1 FROM ZELOR_COOP.COOPERADO WHERE ID_ENTIDADE = :ID",
    "INSERT INTO ZELOR_COOP.COOPERADO (ID_COOPERADO, ID_ENTIDADE) VALUES (ZELOR_COOP.SQ_COOPERADO.NEXTVAL, :ID)",
    "UPDATE ZELOR_COOP.COOPERADO SET ID_ENTIDADE = :ID WHERE ID_ENTIDADE = :ID"};
}  // namespace

TF_Entidade2_Cooperado::TF_Entidade2_Cooperado(TComponent* owner) : TF_Entidade2_Papel(owner, kTabela) {}
