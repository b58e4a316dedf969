// ZELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.
#include "erpdb/packages/Packages.h"

namespace erpdb::packages {

void RegisterPkgInconsistenciaContabil(oracle::Registry& r) {
  // The accounting integration records its inconsistencies into
  // ZELOR_FIS.INCONSISTENCIA_CONTABILIZACAO as it runs; this stand-in has no
  // integration, so there is never anything pending to write or to reset.
  r.Procedure("ZELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {},
              [](oracle::Session&, oracle::Args&) { return oracle::Value(); });
  r.Procedure("ZELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", {},
              [](oracle::Session&, oracle::Args&) { return oracle::Value(); });
}

}  // namespace erpdb::packages
