#pragma once
// Compact encoding of one row of values: a tag byte per column, then 8 bytes
// for numbers and dates or a 32-bit length and the bytes for text and blobs.
// A fetched row is one std::string, so a large result costs little more than
// its values.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/oracle/Engine.h"

namespace db {

void AppendValue(std::string& row, const oracle::Value& v);
std::string EncodeRow(const std::vector<oracle::Value>& values);
void DecodeRow(const std::string& row, std::vector<oracle::Value>& out);
oracle::Value DecodeColumn(const std::string& row, int column);

}  // namespace db
