// ZELOR_MAT.PKG_NOTA_ENTRADA_CUSTO.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgNotaEntradaCusto(Registry& r) {
  // Replaces a payable title's cost lines by the entry invoice's own
  // distribution: the cost lines of the invoice's other payable titles.
  const std::string name = "ZELOR_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR";
  r.Procedure(name, {In("P_SEQUENCIAL_NOTA_ENTRADA"), In("P_SEQUENCIAL_TITULO_PAGAR"), Opt("P_DATA_VENCIMENTO", OraType::Date)},
              Guarded(name, [](Session& s, Args& a) {
                if (a.IsNull(0) || a.IsNull(1)) return Value();
                const std::string linhas =
                    "(SELECT L.CODIGO_EMPENHO, L.CODIGO_OBJETO_CUSTO, L.VALOR FROM ZELOR_FIN.CUSTO_TITULO_PAGAR L, "
                    "ZELOR_FIN.TITULO_PAGAR P WHERE P.SEQUENCIAL_NOTA_ENTRADA = :P_NOTA AND P.SEQUENCIAL_TITULO_PAGAR <> :P_TITULO "
                    "AND L.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR)";
                if (!ReplaceCostLines(s, linhas, {{"P_NOTA", a[0]}, {"P_TITULO", a[1]}}, "N"))
                  oracle::RaiseApplicationError(-20001, "A nota de entrada " + a.Text(0) + " não possui distribuição de custos.");
                return Value();
              }));
}

}  // namespace erpdb::packages
