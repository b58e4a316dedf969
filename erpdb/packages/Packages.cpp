#include "erpdb/Erpdb.h"
#include "erpdb/packages/Packages.h"

namespace erpdb {

void RegisterPackages(oracle::Registry& registry) {
  packages::RegisterZelor(registry);
  packages::RegisterZelorFis(registry);
  packages::RegisterPkgErro(registry);
  packages::RegisterZelorVenParametros(registry);
}

}  // namespace erpdb
