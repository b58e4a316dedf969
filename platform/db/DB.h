#pragma once
// The data-set core shared by both libraries: parameters, fields, the data set
// with its states, events, navigation and cached updates over an in-memory row
// buffer, data sources and data links, and the in-memory client data set.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/DBValue.h"
#include "platform/oracle/Engine.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

// Stable numbers: callers save DataType "as a number" and set it back.
enum TFieldType : int {
  ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5,
  ftFloat = 6, ftCurrency = 7, ftBCD = 8, ftDate = 9, ftTime = 10, ftDateTime = 11,
  ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftGraphic = 17, ftTypedBinary = 22,
  ftLargeint = 25, ftTimeStamp = 35, ftShortint = 40
};
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput };
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
enum TProviderFlag : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4 };

class TDataSet;
class TField;
class TDataSource;
class TDataLink;

// ---------------------------------------------------------------- parameters

class TParam {
 public:
  TParam() = default;
  TParam(std::string name, TFieldType type = ftUnknown, TParamType paramType = ptInput)
      : Name(std::move(name)), DataType(type), ParamType(paramType) {}
  std::string Name;
  TFieldType DataType = ftUnknown;
  TParamType ParamType = ptInput;

  Variant Value() const;
  void SetValue(const Variant& v);
  bool IsNull() const { return value_.IsNull(); }
  bool Bound() const { return bound_; }
  void Clear();

  std::string AsString() const;
  void SetAsString(std::string_view s);
  double AsFloat() const;
  void SetAsFloat(double v);
  int AsInteger() const;
  void SetAsInteger(int v);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime v);
  void SetAsDate(TDateTime v);
  std::vector<uint8_t> AsBlob() const;
  void SetAsBlob(std::vector<uint8_t> bytes);
  void LoadFromFile(const std::string& path, TFieldType type = ftBlob);
  void LoadFromStream(std::istream& in, TFieldType type = ftBlob);
  // Takes the field's value and type (update objects bind fields this way).
  void AssignField(const TField& field, bool oldValue = false);
  // The field's data type with the given value.
  void AssignFieldValue(const TField& field, const Variant& value);

  // The value as it crosses to the database.
  const oracle::Value& Raw() const { return value_; }
  void SetRaw(oracle::Value v, TFieldType type);

 private:
  oracle::Value value_;
  bool bound_ = false;
};

class TParams {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& operator[](int index);
  const TParam& operator[](int index) const;
  TParam& Items(int index) { return (*this)[index]; }
  // Names are compared without regard to case; a missing name raises.
  TParam& ParamByName(std::string_view name);
  TParam* FindParam(std::string_view name);
  TParam& CreateParam(TFieldType type, std::string_view name, TParamType paramType = ptInput);
  void Clear() {
    items_.clear();
    gone_.clear();
  }
  // Copies values and types of the params of the same name (SQL rewrites keep values).
  void AssignValues(const TParams& other);
  // Rebuilds the list for these names. Values stay by name, also through a
  // text that lacked the name for a while (cleared, then set again).
  void Rebuild(const std::vector<std::string>& names);

 private:
  std::vector<TParam> items_;
  std::vector<TParam> gone_;
};

namespace db {
// Number types: integer, floating, currency and decimal fields.
bool IsNumericType(TFieldType t);
// Bind names of a statement as the database component sees them.
std::vector<std::string> ParseParamNames(std::string_view sql);
}  // namespace db

// -------------------------------------------------------------------- fields

class TField : public TObject {
 public:
  TField(TDataSet* dataSet, std::string name, TFieldType type, int size = 0);
  const char* ClassName() const override { return "TField"; }

  const std::string& FieldName() const { return name_; }
  const std::string& DisplayName() const { return name_; }
  int Index() const { return index_; }
  TFieldType DataType() const { return type_; }
  int Size() const { return size_; }
  TDataSet* DataSet() const { return dataSet_; }
  // "SCHEMA.TABLE.COLUMN" for a plain column, "" for an expression.
  const std::string& Origin() const { return origin_; }
  void SetOrigin(std::string origin) { origin_ = std::move(origin); }

  Variant Value() const;
  void SetValue(const Variant& v);
  Variant OldValue() const;
  Variant NewValue() const { return Value(); }
  bool IsNull() const { return Cell().IsNull(); }
  void Clear() { Store({}); }
  bool IsBlob() const { return type_ == ftBlob || type_ == ftMemo || type_ == ftGraphic || type_ == ftTypedBinary; }
  // Blob fields: written since the record was read.
  bool Modified() const;

  // Null reads as "" and 0; setting "" stores Null.
  std::string AsString() const;
  void SetAsString(std::string_view s);
  double AsFloat() const;
  void SetAsFloat(double v);
  int AsInteger() const;
  void SetAsInteger(int v);
  int64_t AsLargeInt() const;
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime v);
  bool AsBoolean() const;
  void SetAsBoolean(bool v);
  std::string Text() const { return AsString(); }
  void SetText(std::string_view s) { SetAsString(s); }
  // The value through DisplayFormat (numbers and dates) or EditMask, for grids and labels.
  std::string DisplayText() const { return DisplayTextOf(Cell()); }
  // The same for a value of another record (grids draw rows without moving).
  std::string DisplayTextOf(const oracle::Value& v) const;

  std::vector<uint8_t> AsBytes() const;
  void SetAsBytes(std::vector<uint8_t> bytes);
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;
  void LoadFromStream(std::istream& in);
  void SaveToStream(std::ostream& out) const;

  std::string DisplayFormat;
  std::string EditMask;
  bool Required = false;
  bool ReadOnly = false;
  bool Visible = true;
  unsigned ProviderFlags = pfInUpdate | pfInWhere;
  int BlobType = 0;

  // The value in the data set's current record, as stored.
  const oracle::Value& Cell() const;
  oracle::Value OldCell() const;
  void Store(oracle::Value v);

 private:
  friend class TDataSet;
  oracle::Value Coerce(oracle::Value v) const;
  TDataSet* dataSet_;
  std::string name_;
  TFieldType type_;
  int size_;
  int index_ = 0;
  std::string origin_;
};

class TStringField : public TField {
 public:
  using TField::TField;
  const char* ClassName() const override { return "TStringField"; }
};
class TFloatField : public TField {
 public:
  using TField::TField;
  const char* ClassName() const override { return "TFloatField"; }
};
class TIntegerField : public TField {
 public:
  using TField::TField;
  const char* ClassName() const override { return "TIntegerField"; }
};
class TSmallintField : public TIntegerField {
 public:
  using TIntegerField::TIntegerField;
  const char* ClassName() const override { return "TSmallintField"; }
};
class TShortintField : public TIntegerField {
 public:
  using TIntegerField::TIntegerField;
  const char* ClassName() const override { return "TShortintField"; }
};
class TLargeintField : public TField {
 public:
  using TField::TField;
  const char* ClassName() const override { return "TLargeintField"; }
};
class TDateTimeField : public TField {
 public:
  using TField::TField;
  const char* ClassName() const override { return "TDateTimeField"; }
};
class TSQLTimeStampField : public TField {
 public:
  using TField::TField;
  const char* ClassName() const override { return "TSQLTimeStampField"; }
};
class TBlobField : public TField {
 public:
  using TField::TField;
  const char* ClassName() const override { return "TBlobField"; }
};
class TMemoField : public TBlobField {
 public:
  using TBlobField::TBlobField;
  const char* ClassName() const override { return "TMemoField"; }
};

class TFields {
 public:
  explicit TFields(TDataSet* owner) : owner_(owner) {}
  int Count() const { return static_cast<int>(items_.size()); }
  TField& operator[](int index) const;
  TField& FieldByName(std::string_view name) const;  // raises "Field 'X' not found"
  TField* FindField(std::string_view name) const;
  // Unique to this list of fields as it stands: a new one with every field
  // added or the list cleared, in whatever data set.
  uint64_t Generation() const { return generation_; }

 private:
  friend class TDataSet;
  TField& Add(std::unique_ptr<TField> field);
  void Clear();
  TDataSet* owner_;
  uint64_t generation_ = 0;
  std::vector<std::unique_ptr<TField>> items_;
  // Names are looked up without case on every refresh of every data-aware
  // control: plain-letter names by their upper case, the others in order.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TField*, NameHash, std::equal_to<>> byName_;
  std::vector<TField*> otherNames_;
};

// Creates the field class of a data type.
std::unique_ptr<TField> CreateField(TDataSet* ds, std::string name, TFieldType type, int size);

// ------------------------------------------------------------------ data set

namespace db {
struct BookmarkData {
  const void* owner;
  uint64_t generation;
  uint32_t id;
  size_t at;  // where the row was when marked: looked at first
};
struct RowChange;
struct Row {
  std::string data;                   // encoded values
  std::unique_ptr<RowChange> change;  // null while the row carries no cached change
  uint32_t id = 0;
};
enum class DataEvent { ActiveChange, StateChange, DataSetChange, Scroll, FieldChange, UpdateRecord };
}  // namespace db

using TBookmark = std::shared_ptr<const db::BookmarkData>;
using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TUpdateRecordEvent = std::function<void(TDataSet&, TUpdateKind, TUpdateAction&)>;
using TUpdateErrorEvent = std::function<void(TDataSet&, EDatabaseError&, TUpdateKind, TUpdateAction&)>;

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner = nullptr);
  ~TDataSet() override;
  const char* ClassName() const override { return "TDataSet"; }

  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool v) { v ? Open() : Close(); }
  TDataSetState State() const { return state_; }

  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const;
  int RecordCount() const;
  int RecNo() const;  // 1-based, 0 when there is no current record
  void SetRecNo(int recNo);

  // Field names separated by ";"; every field must match.
  bool Locate(std::string_view fieldNames, const std::vector<Variant>& values, unsigned options = 0);
  bool Locate(std::string_view fieldNames, const Variant& value, unsigned options = 0);

  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark) const;
  void FreeBookmark(TBookmark&) {}

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  TFields& Fields() { return fields_; }
  const TFields& Fields() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField& FieldByName(std::string_view name) const { return fields_.FieldByName(name); }
  TField* FindField(std::string_view name) const { return fields_.FindField(name); }

  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();
  // The record buffer changed since editing began.
  bool Modified() const { return modified_; }
  virtual bool CanModify() const { return true; }

  // Cached updates, in two phases. ApplyUpdates posts a pending edit, then
  // sends every change not yet sent, in change order, through OnUpdateRecord
  // or the data set's own writer (update object, generated statements),
  // inside the caller's transaction, or inside one of its own when none is
  // open (all or nothing). The cache stays until CommitUpdates; a rollback of
  // the connection makes the changes it undid pending again, so a retry
  // sends each once. CancelUpdates puts every row back as read.
  bool CachedUpdates = false;
  bool UpdatesPending() const;
  void ApplyUpdates();
  void CommitUpdates();
  void CancelUpdates();

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, OnNewRecord,
      AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel,
      BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TUpdateRecordEvent OnUpdateRecord;
  TUpdateErrorEvent OnUpdateError;

  // --- for fields, data sources and the derived data sets
  // A stored value of any record (1-based recNo) without moving to it.
  oracle::Value CellOfRecord(int recNo, int fieldIndex) const;
  const oracle::Value& CellAt(int index) const;
  oracle::Value OldCellAt(int index) const;
  void StoreCell(int index, oracle::Value v);
  bool BlobModified(int index) const;
  void AddDataSource(TDataSource* ds);
  void RemoveDataSource(TDataSource* ds);
  // The connection ended its transaction: applied changes become durable or pending again.
  void TransactionEnded(bool committed);

 protected:
  // Fills the fields and rows of an opened data set.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  // Writes one change to the database (cached apply, or a live post/delete).
  virtual void ApplyRecord(TUpdateKind kind);
  // Whether posts are recorded as cached changes.
  virtual bool RecordsChanges() const { return CachedUpdates; }
  // Live data sets write each post and delete at once.
  virtual bool WritesOnPost() const { return false; }
  // The transaction of the data set's connection, for an apply of its own.
  virtual bool ConnInTransaction() const { return true; }
  // Work of the connection's is pending outside a transaction (a table lock
  // held until the next commit).
  virtual bool ConnHoldsLock() const { return false; }
  virtual void ConnStartTransaction() {}
  virtual void ConnCommit() {}
  virtual void ConnRollback() {}

  TField& AddField(std::unique_ptr<TField> field);
  void ClearFields();
  void AddRow(std::string encoded);
  void ClearRows();
  std::vector<db::Row>& Rows() { return rows_; }
  void DataEvent(db::DataEvent event, TField* field = nullptr);
  void CheckActive() const;

 private:
  void Fire(const TDataSetNotifyEvent& e) { if (e) e(*this); }
  void Move(int index, bool eof, bool bof);
  void DecodeCurrent() const;
  void CheckEditing() const;
  void DoInsert(bool append);
  void ApplyOne(db::Row& row, bool deleted);
  void RevertApplied(bool committed);
  struct UpdateContext;

  TFields fields_;
  std::vector<db::Row> rows_;
  // The row a bookmark names (rows_.end() when it is gone).
  std::vector<db::Row>::const_iterator RowOf(const db::BookmarkData& bm) const;
  std::vector<db::Row> deleted_;
  int cur_ = -1;
  bool eof_ = true, bof_ = true;
  TDataSetState state_ = dsInactive;
  mutable std::vector<oracle::Value> buf_;
  mutable bool bufValid_ = false;
  // Columns of the current row decoded one by one while browsing: valid
  // while their stamp is the row's.
  mutable std::vector<oracle::Value> cols_;
  mutable std::vector<uint64_t> colStamp_;
  uint64_t rowStamp_ = 1;
  void InvalidateRow() {
    bufValid_ = false;
    ++rowStamp_;
  }
  std::vector<oracle::Value> editOld_;
  std::vector<bool> blobModified_;
  bool modified_ = false;
  int insertPos_ = 0;
  int savedCur_ = -1;
  int disableCount_ = 0;
  bool pendingRefresh_ = false;
  std::vector<TDataSource*> sources_;
  UpdateContext* update_ = nullptr;
  uint64_t generation_ = 1;
  uint32_t nextId_ = 1;
  uint64_t nextSeq_ = 1;
};

// --------------------------------------------------------------- data source

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* owner = nullptr);
  ~TDataSource() override;
  const char* ClassName() const override { return "TDataSource"; }
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds);
  TDataSetState State() const { return dataSet_ ? dataSet_->State() : dsInactive; }
  bool AutoEdit = true;
  // Puts the data set into edit when AutoEdit allows it.
  void Edit();
  std::function<void(TDataSource&, TField*)> OnDataChange;
  std::function<void(TDataSource&)> OnStateChange;

  void Notify(db::DataEvent event, TField* field);
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);

 private:
  TDataSet* dataSet_ = nullptr;
  std::vector<TDataLink*> links_;
  TDataSetState lastState_ = dsInactive;
};

// Data-aware controls and master-detail links observe a data source.
class TDataLink {
 public:
  virtual ~TDataLink();
  void SetDataSource(TDataSource* ds);
  TDataSource* DataSource() const { return source_; }
  TDataSet* DataSet() const { return source_ ? source_->DataSet() : nullptr; }
  bool Active() const { return DataSet() && DataSet()->Active(); }
  bool Editing() const;
  // Puts the data set into edit through the source (AutoEdit); true when editing.
  bool Edit();

  // Opened or closed. A data set's fields are made at open and freed at close:
  // a control holding a TField looks it up again here.
  virtual void ActiveChanged() {}
  // Open, scroll, post, cancel, insert, delete: the whole display may change.
  virtual void DataSetChanged() {}
  // A field of the current record changed (nullptr: the whole record).
  virtual void RecordChanged(TField* field) { (void)field; }
  virtual void EditingChanged() {}
  // Before a post: a control writes its pending text into its field.
  virtual void UpdateData() {}

 private:
  friend class TDataSource;
  TDataSource* source_ = nullptr;
};

// ------------------------------------------------------- client data set

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftString;
  int Size = 0;
};
class TFieldDefs {
 public:
  void Add(std::string_view name, TFieldType type, int size = 0) {
    items_.push_back({std::string(name), type, size});
  }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const TFieldDef& operator[](int i) const { return items_.at(static_cast<size_t>(i)); }

 private:
  std::vector<TFieldDef> items_;
};

class TDataSetProvider : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TDataSetProvider"; }
  TDataSet* DataSet = nullptr;
};

// Rows kept in memory: from field definitions, given rows, or a provider's data set.
class TClientDataSet : public TDataSet {
 public:
  using TDataSet::TDataSet;
  const char* ClassName() const override { return "TClientDataSet"; }
  TFieldDefs& FieldDefs() { return defs_; }
  void CreateDataSet();
  void EmptyDataSet();
  TDataSetProvider* Provider = nullptr;
  // Rows given at creation (a list stored with the form).
  void SetRows(std::vector<std::vector<Variant>> rows);

 protected:
  void InternalOpen() override;

 private:
  TFieldDefs defs_;
  std::vector<std::vector<Variant>> given_;
};
