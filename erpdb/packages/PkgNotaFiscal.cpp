// ZELOR_NFE.PKG_NOTA_FISCAL.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgNotaFiscal(Registry& r) {
  // The variables an invoice's additional-information text may use (CAMPO,
  // SIGNIFICADO): their list is not kept in this database.
  const std::string name = "ZELOR_NFE.PKG_NOTA_FISCAL.PPL_VARIAVEIS_DADOS_INFCPL";
  r.TableFunction(name, {}, {oracle::Column("CAMPO", OraType::Varchar2, 100), oracle::Column("SIGNIFICADO", OraType::Varchar2, 200)},
                  [name](Session&, Args&) -> std::vector<std::vector<Value>> {
                    NotStored(name, "a lista de variáveis das informações complementares");
                  });
}

}  // namespace erpdb::packages
