// ZELOR_GER.PKG_TABELA_RATEIO_ITEM.
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

void RegisterPkgTabelaRateioItem(Registry& r) {
  // Replaces a payable title's cost lines by the apportionment table's
  // shares. A table keeps its shares only as the distribution of the entry
  // invoice it was made from (TABELA_RATEIO.SEQUENCIAL_NOTA_ENTRADA): the cost
  // lines of that invoice's payable titles.
  const std::string name = "ZELOR_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR";
  r.Procedure(name, {In("P_ID_TABELA_RATEIO"), In("P_SEQUENCIAL_TITULO_PAGAR")}, Guarded(name, [](Session& s, Args& a) {
                if (a.IsNull(0) || a.IsNull(1)) return Value();
                const std::string linhas =
                    "(SELECT L.CODIGO_EMPENHO, L.CODIGO_OBJETO_CUSTO, L.VALOR FROM ZELOR_GER.TABELA_RATEIO R, "
                    "ZELOR_FIN.TITULO_PAGAR P, ZELOR_FIN.CUSTO_TITULO_PAGAR L WHERE R.ID_TABELA_RATEIO = :P_TABELA "
                    "AND P.SEQUENCIAL_NOTA_ENTRADA = R.SEQUENCIAL_NOTA_ENTRADA AND P.SEQUENCIAL_TITULO_PAGAR <> :P_TITULO "
                    "AND L.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR)";
                if (!ReplaceCostLines(s, linhas, {{"P_TABELA", a[0]}, {"P_TITULO", a[1]}}, "R"))
                  oracle::RaiseApplicationError(-20001, "A tabela de rateio " + a.Text(0) + " não possui itens.");
                return Value();
              }));
}

}  // namespace erpdb::packages
