// ZELOR_MAT.PKG_GRUPO_FORNECEDOR.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgGrupoFornecedor(Registry& r) {
  // Links a supplier to material groups: one group of a family, every group
  // of the family (group 0), or every group of every family (both 0); links
  // it has already are kept.
  SqlProcedure(r, "ZELOR_MAT.PKG_GRUPO_FORNECEDOR.INCLUIR",
               {In("P_CODIGO_FAMILIA"), In("P_CODIGO_FORNECEDOR"), In("P_CODIGO_GRUPO")},
               {"INSERT INTO ZELOR_MAT.GRUPO_FORNECEDOR (CODIGO_FAMILIA, CODIGO_FORNECEDOR, CODIGO_GRUPO) "
                "SELECT G.CODIGO_FAMILIA, :P_CODIGO_FORNECEDOR, G.CODIGO_GRUPO FROM ZELOR_MAT.GRUPO G "
                "WHERE :P_CODIGO_FORNECEDOR IS NOT NULL "
                "AND (NVL(:P_CODIGO_FAMILIA, 0) = 0 OR G.CODIGO_FAMILIA = :P_CODIGO_FAMILIA) "
                "AND (NVL(:P_CODIGO_GRUPO, 0) = 0 OR G.CODIGO_GRUPO = :P_CODIGO_GRUPO) "
                "AND NOT EXISTS (SELECT 1 FROM ZELOR_MAT.GRUPO_FORNECEDOR X WHERE X.CODIGO_FORNECEDOR = :P_CODIGO_FORNECEDOR "
                "AND X.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND X.CODIGO_GRUPO = G.CODIGO_GRUPO)"});
}

}  // namespace erpdb::packages
