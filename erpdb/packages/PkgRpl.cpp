// ZELOR.PKG_RPL: replication mode of the session around copies between
// databases (also called over @MASTER, which reaches the same registry).
#include "erpdb/packages/Routine.h"

namespace erpdb::packages {

namespace {
constexpr const char* kReplicacao = "ZELOR.PKG_RPL.REPLICATION_MODE";
}

void RegisterPkgRpl(Registry& r) {
  r.Procedure("ZELOR.PKG_RPL.ENABLE_REPLICATION_MODE", {}, [](Session& s, Args&) {
    s.SetPackageState(kReplicacao, Value::Int(1));
    return Value();
  });
  r.Procedure("ZELOR.PKG_RPL.DISABLE_REPLICATION_MODE", {}, [](Session& s, Args&) {
    s.SetPackageState(kReplicacao, Value::Int(0));
    return Value();
  });
}

}  // namespace erpdb::packages
