#pragma once
// "Data_Base" on a test's session, adopted as the library adopts the host's.
#include <memory>

#include "platform/db/DBTables.h"

inline std::unique_ptr<TDatabase> AdotaDataBase(oracle::Session* session) {
  auto base = std::make_unique<TDatabase>(nullptr);
  base->DatabaseName = "Data_Base";
  base->SetHandle(session);
  return base;
}
