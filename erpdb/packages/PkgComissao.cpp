// ZELOR_VEN.PKG_COMISSAO.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgComissao(Registry& r) {
  // The premium over price of a commission type for a product line and a
  // payment condition: the premium scales are not kept in this database.
  UnkeptFunction(r, "ZELOR_VEN.PKG_COMISSAO.CALCULA_PREMIO_SOBRE_PRECO",
                 {In("P_ID_TIPO_COMISSAO"), In("P_SEQUENCIAL_LINHA"), In("P_SEQUENCIAL_CONDICAO_PAGAMENTO")}, OraType::Number,
                 "a escala de prêmio sobre preço");
}

}  // namespace erpdb::packages
