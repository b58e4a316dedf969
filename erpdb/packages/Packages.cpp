#include "erpdb/Erpdb.h"
#include "erpdb/packages/Packages.h"

namespace erpdb {

void RegisterPackages(oracle::Registry& registry) {
  packages::RegisterZelor(registry);
  packages::RegisterZelorFis(registry);
  packages::RegisterPkgErro(registry);
}

}  // namespace erpdb
