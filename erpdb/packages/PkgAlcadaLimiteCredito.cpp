// ZELOR_VEN.PKG_ALCADA_LIMITE_CREDITO.
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

// The values come from the parameters and are not read from the given company's own row, which
// stays untouched. There is no NVL, so a null rule overwrites the stored one, and a null company
// matches no row and changes nothing.
void RegisterPkgAlcadaLimiteCredito(Registry& r) {
  // Gives the company's credit-analysis approval rules to every other
  // company's sales parameters.
  SqlProcedure(r, "ZELOR_VEN.PKG_ALCADA_LIMITE_CREDITO.COPIAR_REGRAS_ANALISE_CREDITO",
               {In("P_CODIGO_EMPRESA"), Opt("P_ALCADA_APROVAR_AVFINANCEIRA"), Opt("P_APROVAR_DESBLOQUEIO_INATIVOS"),
                Opt("P_APROVAR_DESBLOQ_INADIMPLENTE")},
               {"UPDATE ZELOR_VEN.PARAMETROS SET ALCADA_APROVAR_AVFINANCEIRA = :P_ALCADA_APROVAR_AVFINANCEIRA, "
                "APROVAR_DESBLOQUEIO_INATIVOS = :P_APROVAR_DESBLOQUEIO_INATIVOS, "
                "APROVAR_DESBLOQ_INADIMPLENTE = :P_APROVAR_DESBLOQ_INADIMPLENTE WHERE CODIGO_EMPRESA <> :P_CODIGO_EMPRESA"});
}

}  // namespace erpdb::packages
