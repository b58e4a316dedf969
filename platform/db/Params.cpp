/*
 * Keeps the parameters of a statement and finds their names in its text. ParseParamNames lists the
 * names, Rebuild fits a parameter list to such a list, and the setters supply values. The setters
 * mark a parameter as bound, even for Null, and Rebuild relies on that mark to decide which values
 * to carry across a change of text.
 */
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/Convert.h"
#include "platform/db/DB.h"

using K = oracle::Value::Kind;

Variant TParam::Value() const { return db::ToVariant(value_); }

void TParam::SetValue(const Variant& v) {
  value_ = db::FromVariant(v);
  // A type chosen beforehand stays; only an unknown one is taken from the value. Null tells
  // nothing about the type, so a later value can still decide it.
  if (DataType == ftUnknown) {
    switch (value_.kind) {
      case K::Integer: DataType = ftInteger; break;
      case K::Number: DataType = ftFloat; break;
      case K::Text: DataType = ftString; break;
      case K::Date: DataType = ftDateTime; break;
      case K::Blob: DataType = ftBlob; break;
      case K::Null: break;
    }
  }
  bound_ = true;
}

void TParam::SetRaw(oracle::Value v, TFieldType type) {
  value_ = std::move(v);
  DataType = type;
  bound_ = true;
}

void TParam::Clear() {
  // Null counts as a bound value here, unlike a parameter that was never set. The type is kept.
  value_ = {};
  bound_ = true;
}

std::string TParam::AsString() const {
  if (value_.kind == K::Blob) return std::string(value_.bytes.begin(), value_.bytes.end());
  return db::ValueText(value_);
}
void TParam::SetAsString(std::string_view s) { SetRaw(oracle::Value::Str(std::string(s)), ftString); }
double TParam::AsFloat() const { return db::ValueNumber(value_); }
void TParam::SetAsFloat(double v) { SetRaw(oracle::Value::Num(v), ftFloat); }
int TParam::AsInteger() const { return static_cast<int>(std::llround(db::ValueNumber(value_))); }
void TParam::SetAsInteger(int v) { SetRaw(oracle::Value::Int(v), ftInteger); }
TDateTime TParam::AsDateTime() const { return TDateTime(db::ValueDate(value_)); }
void TParam::SetAsDateTime(TDateTime v) { SetRaw(oracle::Value::DateTime(static_cast<double>(v)), ftDateTime); }
void TParam::SetAsDate(TDateTime v) {
  // The whole part of a TDateTime is the day and the fraction the time, so 45000.75 becomes 45000.
  SetRaw(oracle::Value::DateTime(std::floor(static_cast<double>(v))), ftDate);
}
std::vector<uint8_t> TParam::AsBlob() const {
  if (value_.kind == K::Blob) return value_.bytes;
  std::string s = db::ValueText(value_);
  return std::vector<uint8_t>(s.begin(), s.end());
}
void TParam::SetAsBlob(std::vector<uint8_t> bytes) {
  // An empty blob is sent as Null, but the parameter still gets the type ftBlob.
  SetRaw(bytes.empty() ? oracle::Value{} : oracle::Value::Bytes(std::move(bytes)), ftBlob);
}
void TParam::LoadFromStream(std::istream& in, TFieldType type) {
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SetAsBlob(std::move(bytes));
  // Must follow SetAsBlob, which has just set the type to ftBlob.
  DataType = type;
}
void TParam::LoadFromFile(const std::string& path, TFieldType type) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EDatabaseError("Cannot open file \"" + path + "\"");
  LoadFromStream(in, type);
}

void TParam::AssignField(const TField& field, bool oldValue) {
  TFieldType t = field.DataType();
  // Parameters taken from fields carry ftDateTime for both date-time types; AssignFieldValue does
  // the same.
  if (t == ftTimeStamp) t = ftDateTime;
  SetRaw(oldValue ? field.OldCell() : field.Cell(), t);
}

void TParam::AssignFieldValue(const TField& field, const Variant& value) {
  TFieldType t = field.DataType();
  SetRaw(db::FromVariant(value), t == ftTimeStamp ? ftDateTime : t);
}

// ------------------------------------------------------------------- params

TParam& TParams::operator[](int index) {
  if (index < 0 || index >= Count()) throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}
const TParam& TParams::operator[](int index) const {
  if (index < 0 || index >= Count()) throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

TParam* TParams::FindParam(std::string_view name) {
  for (auto& p : items_)
    if (db::SameText(p.Name, name)) return &p;
  return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
  if (TParam* p = FindParam(name)) return *p;
  throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
}

TParam& TParams::CreateParam(TFieldType type, std::string_view name, TParamType paramType) {
  // Names are not checked for duplicates, and FindParam returns the first match. The returned
  // reference points into a vector, so adding another parameter may invalidate it.
  items_.emplace_back(std::string(name), type, paramType);
  return items_.back();
}

void TParams::AssignValues(const TParams& other) {
  // Matches by name, not position; parameters without a counterpart in the other list keep their
  // values.
  for (auto& p : items_)
    for (const auto& o : other.items_)
      if (db::SameText(p.Name, o.Name)) {
        p.SetRaw(o.Raw(), o.DataType);
        break;
      }
}

void TParams::Rebuild(const std::vector<std::string>& names) {
  auto find = [](std::vector<TParam>& list, std::string_view name) -> TParam* {
    for (auto& p : list)
      if (db::SameText(p.Name, name)) return &p;
    return nullptr;
  };
  // Saves the bound values before the list is replaced. If the text changes from ":A" to ":B" and
  // back to ":A", A gets its last value again from gone_.
  for (auto& p : items_) {
    if (!p.Bound()) continue;
    if (TParam* g = find(gone_, p.Name))
      *g = p;
    else
      gone_.push_back(p);
  }
  std::vector<TParam> next;
  for (const auto& n : names) {
    TParam* old = find(items_, n);
    if (!old || !old->Bound()) {
      if (TParam* g = find(gone_, n)) old = g;
    }
    if (old) {
      next.push_back(*old);
      // Value and type carry over, but the spelling follows the new text.
      next.back().Name = n;
    } else {
      next.emplace_back(n);
    }
  }
  items_ = std::move(next);
}

// ------------------------------------------------------------------- parsing

namespace db {
namespace {
// Bytes of 0x80 and above count as name characters, so multi-byte accented letters are not cut in
// two.
bool NameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || c >= 0x80;
}
}  // namespace

// ":name" outside literals and comments; "::" is a colon, ":=" an assignment;
// ":"a name"" may hold blanks and accents. Each name once, first spelling kept.
// Used while the engine's tokenizer refuses a text (one still being built).
static std::vector<std::string> ScanParamNames(std::string_view sql) {
  std::vector<std::string> names;
  auto add = [&](std::string n) {
    if (n.empty()) return;
    for (const auto& x : names)
      if (SameText(x, n)) return;
    names.push_back(std::move(n));
  };
  size_t i = 0, n = sql.size();
  while (i < n) {
    char c = sql[i];
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      // An unclosed comment swallows the rest of the text, so colons in it name no parameters.
      size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
    } else if (c == '\'' || c == '"') {
      ++i;
      while (i < n) {
        if (sql[i] == c) {
          // A doubled quote stands for one quote inside the literal: in 'it''s :x' the scan stays
          // inside, and x is not taken for a parameter.
          if (i + 1 < n && sql[i + 1] == c) {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      ++i;
    } else if (c == ':') {
      // Both characters are skipped together; otherwise the second colon of "::x" would start a
      // parameter named x.
      if (i + 1 < n && (sql[i + 1] == ':' || sql[i + 1] == '=')) {
        i += 2;
      } else if (i + 1 < n && sql[i + 1] == '"') {
        size_t end = sql.find('"', i + 2);
        // Without a closing quote the name runs to the end of the text, and the next position ends
        // the loop.
        if (end == std::string_view::npos) end = n;
        add(std::string(sql.substr(i + 2, end - i - 2)));
        i = end + 1;
      } else {
        size_t j = i + 1;
        while (j < n && NameChar(static_cast<unsigned char>(sql[j]))) ++j;
        // A lone colon yields an empty name, which add drops; the scan still moves on by one
        // character.
        add(std::string(sql.substr(i + 1, j - i - 1)));
        i = j;
      }
    } else {
      ++i;
    }
  }
  return names;
}

// The engine's own tokenizer decides, so the component sees what the database sees.
std::vector<std::string> ParseParamNames(std::string_view sql) {
  // Screens set the same texts again and again (a query per row written):
  // each text is tokenized once per thread.
  thread_local std::unordered_map<std::string, std::vector<std::string>> known;
  if (auto it = known.find(std::string(sql)); it != known.end()) return it->second;
  std::vector<std::string> names;
  try {
    names = oracle::ParseBindNames(sql);
  } catch (const Exception&) {
    // Not stored in the cache, so the tokenizer is asked again the next time this text comes.
    return ScanParamNames(sql);
  }
  // Quotes are removed to agree with ScanParamNames, so a quoted name is found by its bare text.
  for (auto& n : names)
    if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
  // Bounds the memory each thread holds: at 512 texts the whole cache is dropped and filled anew.
  if (known.size() >= 512) known.clear();
  known.emplace(std::string(sql), names);
  return names;
}
}  // namespace db
