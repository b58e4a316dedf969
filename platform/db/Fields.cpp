/*
 * Converts between the cells of a data set and the typed values callers see, and keeps the list of
 * fields. A field holds no value of its own: Cell and OldCell read it from the data set by field
 * index, and the setters go through Store, which coerces to the field's type before the data set
 * takes the cell. TFields owns the fields and finds them through a map of upper-case ASCII names,
 * with a separate list for other names.
 */
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/db/Convert.h"
#include "platform/db/DB.h"

using K = oracle::Value::Kind;

namespace db {
bool IsNumericType(TFieldType t) {
  switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftLargeint: case ftShortint:
      return true;
    default:
      return false;
  }
}
}  // namespace db

using db::IsNumericType;

namespace {
bool IsIntegerType(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint || t == ftShortint;
}
bool IsDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp; }

std::vector<uint8_t> BytesOf(const oracle::Value& v) {
  if (v.kind == K::Blob) return v.bytes;
  std::string s = db::ValueText(v);
  return std::vector<uint8_t>(s.begin(), s.end());
}
}  // namespace

TField::TField(TDataSet* dataSet, std::string name, TFieldType type, int size)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), size_(size) {}

const oracle::Value& TField::Cell() const { return dataSet_->CellAt(index_); }
oracle::Value TField::OldCell() const { return dataSet_->OldCellAt(index_); }

oracle::Value TField::Coerce(oracle::Value v) const {
  if (v.IsNull()) return v;
  // Empty text becomes Null for every field type, as Oracle itself treats it; it also spares the
  // conversions below an empty input.
  if (v.kind == K::Text && v.text.empty()) return {};
  if (IsNumericType(type_)) {
    double d = db::ValueNumber(v);
    // Rounds to the nearest integer, halves away from zero: 2.5 is stored as 3 and -2.5 as -3.
    if (IsIntegerType(type_)) return oracle::Value::Int(static_cast<int64_t>(std::llround(d)));
    return oracle::Value::Num(d);
  }
  if (IsDateType(type_)) return oracle::Value::DateTime(db::ValueDate(v));
  if (type_ == ftString) return oracle::Value::Str(db::ValueText(v));
  // A blob's bytes are taken over as text unchanged, without any character set conversion.
  if (type_ == ftMemo) return v.kind == K::Blob ? oracle::Value::Str(std::string(v.bytes.begin(), v.bytes.end()))
                                                : oracle::Value::Str(db::ValueText(v));
  if (IsBlob()) {
    if (v.kind == K::Blob) return v;
    return oracle::Value::Bytes(BytesOf(v));
  }
  return v;
}

void TField::Store(oracle::Value v) { dataSet_->StoreCell(index_, Coerce(std::move(v))); }

namespace {
// Value of a field as its class gives it: a float field a double, an integer
// field an integer, a date field a date, whatever the engine handed over.
Variant Typed(const oracle::Value& v, TFieldType t) {
  if (v.IsNull()) return Variant(Null);
  if (IsIntegerType(t)) {
    int64_t i = std::llround(db::ValueNumber(v));
    // Only ftLargeint keeps 64 bits; the other integer types are handed out as int.
    if (t == ftLargeint) return Variant(static_cast<long long>(i));
    return Variant(static_cast<int>(i));
  }
  if (IsNumericType(t)) return Variant(db::ValueNumber(v));
  if (IsDateType(t)) return Variant(TDateTime(db::ValueDate(v)));
  if (t == ftString || t == ftMemo) return Variant(v.kind == K::Blob ? std::string(v.bytes.begin(), v.bytes.end()) : db::ValueText(v));
  return db::ToVariant(v);
}
}  // namespace

Variant TField::Value() const { return Typed(Cell(), type_); }
void TField::SetValue(const Variant& v) { Store(db::FromVariant(v)); }
Variant TField::OldValue() const { return Typed(OldCell(), type_); }
// Asks only about blob changes, which is why db::RecordChanged compares values for the other
// fields.
bool TField::Modified() const { return dataSet_->BlobModified(index_); }

std::string TField::AsString() const {
  const oracle::Value& v = Cell();
  if (v.kind == K::Blob) return std::string(v.bytes.begin(), v.bytes.end());
  return db::ValueText(v);
}
void TField::SetAsString(std::string_view s) { Store(oracle::Value::Str(std::string(s))); }
double TField::AsFloat() const { return db::ValueNumber(Cell()); }
void TField::SetAsFloat(double v) { Store(oracle::Value::Num(v)); }
int TField::AsInteger() const { return static_cast<int>(std::llround(db::ValueNumber(Cell()))); }
void TField::SetAsInteger(int v) { Store(oracle::Value::Int(v)); }
int64_t TField::AsLargeInt() const { return std::llround(db::ValueNumber(Cell())); }
TDateTime TField::AsDateTime() const { return TDateTime(db::ValueDate(Cell())); }
void TField::SetAsDateTime(TDateTime v) { Store(oracle::Value::DateTime(static_cast<double>(v))); }

bool TField::AsBoolean() const {
  const oracle::Value& v = Cell();
  if (v.IsNull()) return false;
  if (v.kind == K::Text) {
    // The first character decides: "Yes", "true" and "1" are true, "No" and "0" are false. On an
    // empty string text[0] is the terminating zero, which gives false.
    char c = v.text[0];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == 'S' || c == 's' || c == '1';
  }
  return db::ValueNumber(v) != 0;
}
void TField::SetAsBoolean(bool v) {
  // Text fields get a word whose first letter AsBoolean can read back; all others get 1 or 0.
  if (type_ == ftString || type_ == ftMemo)
    SetAsString(v ? "True" : "False");
  else
    SetAsInteger(v ? 1 : 0);
}

std::string TField::DisplayTextOf(const oracle::Value& v) const {
  if (v.IsNull()) return "";
  if (!DisplayFormat.empty()) {
    // A field of unknown type is formatted by the kind of value it holds. Text matches neither
    // test and falls through to the edit mask below.
    if (IsNumericType(type_) || (type_ == ftUnknown && (v.kind == K::Number || v.kind == K::Integer)))
      return db::FormatNumber(DisplayFormat, db::ValueNumber(v));
    if (IsDateType(type_) || v.kind == K::Date) return db::FormatDate(DisplayFormat, db::ValueDate(v));
  }
  // Memo fields are not in this list, so their content is shown as text.
  if (type_ == ftBlob || type_ == ftGraphic || type_ == ftTypedBinary) return "(BLOB)";
  std::string text = v.kind == K::Blob ? std::string(v.bytes.begin(), v.bytes.end()) : db::ValueText(v);
  if (!EditMask.empty() && type_ == ftString) return db::FormatMaskText(EditMask, text);
  return text;
}

std::vector<uint8_t> TField::AsBytes() const { return BytesOf(Cell()); }
void TField::SetAsBytes(std::vector<uint8_t> bytes) {
  // No bytes means Null, so loading an empty stream or file clears the field.
  if (bytes.empty()) {
    Store({});
    return;
  }
  Store(oracle::Value::Bytes(std::move(bytes)));
}

void TField::LoadFromStream(std::istream& in) {
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SetAsBytes(std::move(bytes));
}
void TField::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EDatabaseError("Cannot open file \"" + path + "\"");
  LoadFromStream(in);
}
void TField::SaveToStream(std::ostream& out) const {
  std::vector<uint8_t> b = AsBytes();
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
void TField::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EDatabaseError("Cannot create file \"" + path + "\"");
  SaveToStream(out);
  // Opening may succeed and writing still fail, for example on a full disk, so the stream is
  // tested again.
  if (!out) throw EDatabaseError("Cannot write file \"" + path + "\"");
}

// --------------------------------------------------------------------- fields

TField& TFields::operator[](int index) const {
  if (index < 0 || index >= Count()) throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[static_cast<size_t>(index)];
}

namespace {
// The upper case of a name of plain letters; false for any other byte.
bool AsciiKey(std::string_view name, std::string& key) {
  // On a false return the key is only partly filled and must not be used.
  key.resize(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) return false;
    key[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return true;
}
}  // namespace

namespace {
uint64_t NextGeneration() {
  // One counter serves all field lists and is atomic, so no two calls of Add or Clear get the same
  // number, whatever list or thread they come from.
  static std::atomic<uint64_t> last{0};
  return ++last;
}
}  // namespace

TField& TFields::Add(std::unique_ptr<TField> field) {
  generation_ = NextGeneration();
  TField* f = field.get();
  items_.push_back(std::move(field));
  // Names containing a byte of 0x80 or above have no ASCII key. They go to otherNames_, which is
  // searched one by one with SameText.
  std::string key;
  if (AsciiKey(f->FieldName(), key))
    byName_.emplace(std::move(key), f);  // a repeated name keeps its first field
  else
    otherNames_.push_back(f);
  return *f;
}

void TFields::Clear() {
  generation_ = NextGeneration();
  // Both indexes hold bare pointers into items_, so the three are emptied together. Field
  // references that callers still hold dangle from here on.
  byName_.clear();
  otherNames_.clear();
  items_.clear();
}

TField* TFields::FindField(std::string_view name) const {
  // Looked up for every field read: a short name's upper-case key on the stack.
  char buffer[64];
  std::string longKey;
  // Points into buffer or longKey, so both must stay alive until the map lookup is done.
  std::string_view key;
  bool ascii = true;
  if (name.size() <= sizeof buffer) {
    for (size_t i = 0; ascii && i < name.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(name[i]);
      ascii = c < 0x80;
      buffer[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    key = std::string_view(buffer, name.size());
  } else {
    ascii = AsciiKey(name, longKey);
    key = longKey;
  }
  if (!ascii) {
    // The map holds ASCII names only, so any other name is compared with the fields in list order,
    // and the first match wins.
    for (const auto& f : items_)
      if (db::SameText(f->FieldName(), name)) return f.get();
    return nullptr;
  }
  if (auto it = byName_.find(key); it != byName_.end()) return it->second;
  for (TField* f : otherNames_)
    if (db::SameText(f->FieldName(), name)) return f;
  return nullptr;
}

TField& TFields::FieldByName(std::string_view name) const {
  if (TField* f = FindField(name)) return *f;
  std::string text = "Field '" + std::string(name) + "' not found";
  // The data set's name tells which query lacks the field, as in "Query1: Field 'CODE' not found".
  if (owner_ && !owner_->Name().empty()) text = owner_->Name() + ": " + text;
  throw EDatabaseError(text);
}

// Several types share a class: ftCurrency and ftBCD become float fields like ftFloat. The type
// itself is passed on unchanged, so the field can still tell them apart. Types not listed get a
// plain TField.
std::unique_ptr<TField> CreateField(TDataSet* ds, std::string name, TFieldType type, int size) {
  switch (type) {
    case ftString: return std::make_unique<TStringField>(ds, std::move(name), type, size);
    case ftSmallint: case ftWord: return std::make_unique<TSmallintField>(ds, std::move(name), type, size);
    case ftShortint: return std::make_unique<TShortintField>(ds, std::move(name), type, size);
    case ftInteger: case ftAutoInc: return std::make_unique<TIntegerField>(ds, std::move(name), type, size);
    case ftLargeint: return std::make_unique<TLargeintField>(ds, std::move(name), type, size);
    case ftFloat: case ftCurrency: case ftBCD: return std::make_unique<TFloatField>(ds, std::move(name), type, size);
    case ftDate: case ftTime: case ftDateTime: return std::make_unique<TDateTimeField>(ds, std::move(name), type, size);
    case ftTimeStamp: return std::make_unique<TSQLTimeStampField>(ds, std::move(name), type, size);
    case ftMemo: return std::make_unique<TMemoField>(ds, std::move(name), type, size);
    case ftBlob: case ftGraphic: case ftTypedBinary: return std::make_unique<TBlobField>(ds, std::move(name), type, size);
    default: return std::make_unique<TField>(ds, std::move(name), type, size);
  }
}
