/*
 * Expands the package list into one registration call per entry on the given registry.
 */
#include "erpdb/Erpdb.h"
#include "erpdb/packages/Packages.h"

namespace erpdb {

void RegisterPackages(oracle::Registry& registry) {
#define ERPDB_REGISTER(name) packages::Register##name(registry);
  ERPDB_PACKAGES(ERPDB_REGISTER)
#undef ERPDB_REGISTER
}

}  // namespace erpdb
