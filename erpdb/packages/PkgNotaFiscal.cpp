// ZELOR_NFE.PKG_NOTA_FISCAL.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgNotaFiscal(Registry& r) {
  // The variables an invoice's additional-information text may use (CAMPO,
  // SIGNIFICADO), as kept in ZELOR_NFE.VARIAVEL_DADOS_INFCPL, by field.
  const std::string name = "ZELOR_NFE.PKG_NOTA_FISCAL.PPL_VARIAVEIS_DADOS_INFCPL";
  r.TableFunction(name, {}, {oracle::Column("CAMPO", OraType::Varchar2, 100), oracle::Column("SIGNIFICADO", OraType::Varchar2, 200)},
                  [](Session& s, Args&) -> std::vector<std::vector<Value>> {
                    auto st = s.Prepare("SELECT CAMPO, SIGNIFICADO FROM ZELOR_NFE.VARIAVEL_DADOS_INFCPL ORDER BY CAMPO");
                    st->Execute();
                    std::vector<std::vector<Value>> rows;
                    while (st->Fetch()) rows.push_back({st->Get(0), st->Get(1)});
                    return rows;
                  });
}

}  // namespace erpdb::packages
