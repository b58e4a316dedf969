// ZELOR_MAT.PKG_NOTA_ENTRADA_CUSTO.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgNotaEntradaCusto(Registry& r) {
  // Would replace a payable title's cost lines by the entry invoice's own
  // cost distribution, which this database does not keep.
  const std::string name = "ZELOR_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR";
  r.Procedure(name, {In("P_SEQUENCIAL_NOTA_ENTRADA"), In("P_SEQUENCIAL_TITULO_PAGAR"), Opt("P_DATA_VENCIMENTO", OraType::Date)},
              [name](Session&, Args& a) -> Value {
                if (a.IsNull(0)) return Value();
                NotStored(name, "a distribuição de custos da nota de entrada");
              });
}

}  // namespace erpdb::packages
