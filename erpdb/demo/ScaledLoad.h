#pragma once
// The generated load of a scaled demo database (for benchmarks).
#include "platform/oracle/Engine.h"

namespace erpdb {

// Adds, from a fixed seed, `scale` customers (parties with the customer
// role) with 10 receivable titles and 2 invoices of 2 items each, and
// scale / 10 suppliers with 10 payable titles each; committed. Keys follow
// the rows already there, and the sequences are moved past them.
void AddScaledLoad(oracle::Session& session, int scale);

}  // namespace erpdb
