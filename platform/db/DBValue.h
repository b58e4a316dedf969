#pragma once
// The rtl types the data layer speaks (Variant, TDateTime) and their mapping
// to the values that cross the database seam.
#include "platform/oracle/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"

namespace db {
Variant ToVariant(const oracle::Value& v);
// Empty and Null become Null; "" is Null too (the database's rule).
oracle::Value FromVariant(const Variant& v);
}  // namespace db
