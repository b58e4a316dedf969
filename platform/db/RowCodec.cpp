/*
 * Packs a row of values into one byte string and reads it back, whole or by column. Each value is
 * a tag byte, followed by 8 bytes for an integer, number or date, by a 4-byte length and the
 * content for text or a blob, and by nothing for Null. AppendValue writes this layout and Skip and
 * Read interpret it, so the three must change together. Numbers keep the machine's own byte order.
 */
#include "platform/db/RowCodec.h"

#include <cstring>

namespace db {
namespace {
enum Tag : uint8_t { tNull, tInt, tNum, tText, tDate, tBlob };

void Put8(std::string& s, const void* p) { s.append(static_cast<const char*>(p), 8); }

size_t Skip(const std::string& row, size_t pos) {
  switch (static_cast<uint8_t>(row[pos])) {
    case tNull: return pos + 1;
    case tInt: case tNum: case tDate: return pos + 9;
    default: {
      uint32_t n;
      // Copied with memcpy because the length can lie at an unaligned address.
      std::memcpy(&n, row.data() + pos + 1, 4);
      // Tag and length take 5 bytes: after a 3-byte text at position 0, the next value starts at
      // 8.
      return pos + 5 + n;
    }
  }
}

oracle::Value Read(const std::string& row, size_t pos) {
  oracle::Value v;
  const char* p = row.data() + pos + 1;
  switch (static_cast<uint8_t>(row[pos])) {
    case tNull: break;
    case tInt: v.kind = oracle::Value::Kind::Integer; std::memcpy(&v.integer, p, 8); break;
    case tNum: v.kind = oracle::Value::Kind::Number; std::memcpy(&v.number, p, 8); break;
    case tDate: v.kind = oracle::Value::Kind::Date; std::memcpy(&v.number, p, 8); break;
    case tText: {
      uint32_t n;
      std::memcpy(&n, p, 4);
      v.kind = oracle::Value::Kind::Text;
      v.text.assign(p + 4, n);
      break;
    }
    case tBlob: {
      uint32_t n;
      std::memcpy(&n, p, 4);
      v.kind = oracle::Value::Kind::Blob;
      v.bytes.assign(reinterpret_cast<const uint8_t*>(p + 4), reinterpret_cast<const uint8_t*>(p + 4) + n);
      break;
    }
  }
  return v;
}
}  // namespace

void AppendValue(std::string& row, const oracle::Value& v) {
  using K = oracle::Value::Kind;
  switch (v.kind) {
    case K::Null: row.push_back(static_cast<char>(tNull)); break;
    case K::Integer: row.push_back(static_cast<char>(tInt)); Put8(row, &v.integer); break;
    case K::Number: row.push_back(static_cast<char>(tNum)); Put8(row, &v.number); break;
    case K::Date: row.push_back(static_cast<char>(tDate)); Put8(row, &v.number); break;
    case K::Text: {
      // Empty text is written as Null and comes back as Null; an empty blob stays a blob of length
      // 0.
      if (v.text.empty()) { row.push_back(static_cast<char>(tNull)); break; }
      row.push_back(static_cast<char>(tText));
      uint32_t n = static_cast<uint32_t>(v.text.size());
      row.append(reinterpret_cast<const char*>(&n), 4);
      row.append(v.text);
      break;
    }
    case K::Blob: {
      row.push_back(static_cast<char>(tBlob));
      uint32_t n = static_cast<uint32_t>(v.bytes.size());
      row.append(reinterpret_cast<const char*>(&n), 4);
      row.append(reinterpret_cast<const char*>(v.bytes.data()), v.bytes.size());
      break;
    }
  }
}

std::string EncodeRow(const std::vector<oracle::Value>& values) {
  std::string row;
  for (const auto& v : values) AppendValue(row, v);
  return row;
}

void DecodeRow(const std::string& row, std::vector<oracle::Value>& out) {
  out.clear();
  size_t pos = 0;
  while (pos < row.size()) {
    out.push_back(Read(row, pos));
    // Advances by at least the tag byte, so the loop ends.
    pos = Skip(row, pos);
  }
}

oracle::Value DecodeColumn(const std::string& row, int column) {
  size_t pos = 0;
  for (int i = 0; i < column && pos < row.size(); ++i) pos = Skip(row, pos);
  // A column beyond the last stored value reads as Null.
  if (pos >= row.size()) return {};
  return Read(row, pos);
}

}  // namespace db
