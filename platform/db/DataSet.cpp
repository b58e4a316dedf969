/*
 * Keeps a table of rows in memory, each encoded as one string, with a cursor, a browse/edit/insert
 * state and a list of data sources to notify. Browsing decodes single columns on demand; editing
 * works on a decoded copy in buf_, which Post encodes back into the row. Depending on the kind of
 * data set, Post and Delete write through ApplyRecord at once, record the change in a RowChange
 * for ApplyUpdates, or do neither. While a row is being written, update_ points at its values and
 * field reads go there instead of to the cursor's row. TransactionEnded then settles which of the
 * applied changes hold and which are pending again.
 */
#include <algorithm>

#include "platform/db/Convert.h"
#include "platform/db/DB.h"
#include "platform/db/RowCodec.h"

namespace db {
// A cached change of one row. orig: the values as read or last committed into
// the cache; the old values of the first apply. sent: what the database holds
// after an apply inside the open transaction, when the row changed again.
struct RowChange {
  std::string orig;
  std::string sent;
  TUpdateKind kind = ukModify;  // rows of the deleted list: ukDelete, or what was applied before
  uint8_t applied = 0;          // 0 pending, 1 applied in the open transaction, 2 applied for good
  bool reapply = false;         // changed again after an apply in the open transaction
  // Order in which ApplyUpdates sends the changes. A row changed again while still pending keeps
  // its first number.
  uint64_t seq = 0;
  // Index the row had in rows_ when it was deleted; CancelUpdates puts it back there.
  int deletedAt = 0;
};
}  // namespace db

using db::DataEvent;
using db::Row;
using db::RowChange;

namespace {
// CellAt returns a reference, so its Null results need an object that outlives the call.
const oracle::Value kNull;

[[noreturn]] void Fail(const TDataSet& ds, const std::string& text) {
  throw EDatabaseError(ds.Name().empty() ? text : ds.Name() + ": " + text);
}
}  // namespace

// The new and old values of the row being written. While update_ points here, CellAt and OldCellAt
// read from it, so handlers and statements see that row wherever the cursor stands. Post and
// Delete fill cur and old completely; ApplyOne sets lazy and gives only the encoded rows.
struct TDataSet::UpdateContext {
  std::vector<oracle::Value> cur, old;
  // A cached row being applied: its values (copies: handlers may move the
  // data set's rows) decoded column by column as the statement asks.
  bool lazy = false;
  std::string curRow, oldRow;
  std::vector<char> curHave, oldHave;
  const oracle::Value& Cur(int i) { return Column(cur, curRow, curHave, i); }
  const oracle::Value& Old(int i) { return Column(old, oldRow, oldHave, i); }

 private:
  // Hands out a reference into values, so the vectors must have their full size before the first
  // call and must not grow while the context is in use. ApplyOne sizes them for this reason.
  const oracle::Value& Column(std::vector<oracle::Value>& values, const std::string& row, std::vector<char>& have,
                              int i) {
    const size_t k = static_cast<size_t>(i);
    if (lazy && !have[k]) {
      values[k] = db::DecodeColumn(row, i);
      have[k] = 1;
    }
    return values[k];
  }
};

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), fields_(this) {}

TDataSet::~TDataSet() {
  // Walks a copy, so a source may take itself off sources_ during the loop.
  for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->SetDataSet(nullptr);
}

void TDataSet::CheckActive() const {
  if (!Active()) Fail(*this, "Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckEditing() const {
  if (state_ != dsEdit && state_ != dsInsert) Fail(*this, "Dataset not in edit or insert mode");
}

// ------------------------------------------------------------ open and close

void TDataSet::Open() {
  if (Active()) return;
  Fire(BeforeOpen);
  // state_ changes only after InternalOpen succeeds. A failed open drops the rows and fields it
  // had already added.
  try {
    InternalOpen();
  } catch (...) {
    ClearRows();
    ClearFields();
    throw;
  }
  state_ = dsBrowse;
  // Bookmarks carry the generation they were taken in, so those from before this open no longer
  // pass BookmarkValid.
  ++generation_;
  modified_ = false;
  Move(rows_.empty() ? -1 : 0, rows_.empty(), true);
  DataEvent(DataEvent::ActiveChange);
  // Formats are usually set in AfterOpen, after the controls took their
  // texts: they show the row again when one changed.
  std::vector<std::string> formats;
  for (int i = 0; i < fields_.Count(); ++i) formats.push_back(fields_[i].DisplayFormat);
  Fire(AfterOpen);
  bool changed = false;
  for (int i = 0; i < fields_.Count() && i < static_cast<int>(formats.size()); ++i)
    changed |= fields_[i].DisplayFormat != formats[static_cast<size_t>(i)];
  if (changed && Active()) DataEvent(DataEvent::DataSetChange);
  if (!rows_.empty()) Fire(AfterScroll);
}

void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose);
  InternalClose();
  ClearRows();
  ClearFields();
  state_ = dsInactive;
  ++generation_;
  modified_ = false;
  DataEvent(DataEvent::ActiveChange);
  Fire(AfterClose);
}

TField& TDataSet::AddField(std::unique_ptr<TField> field) {
  // Later columns of a repeated name get a suffix; the first keeps the name.
  std::string base = field->name_;
  // Tries suffixes until a name is free: three columns called ID become ID, ID_1 and ID_2.
  for (int n = 1; fields_.FindField(field->name_); ++n) field->name_ = base + "_" + std::to_string(n);
  // The index is also the column's place in the encoded row, as DecodeColumn expects it, so fields
  // must be added in column order.
  field->index_ = fields_.Count();
  return fields_.Add(std::move(field));
}

void TDataSet::ClearFields() {
  fields_.Clear();
  buf_.clear();
  InvalidateRow();
}

// Gives the row an id that stays with it when its index changes. Bookmarks and ApplyUpdates find
// rows by it, and ClearRows does not restart the counter.
void TDataSet::AddRow(std::string encoded) {
  Row r;
  r.data = std::move(encoded);
  r.id = nextId_++;
  rows_.push_back(std::move(r));
}

// Drops the deleted list too, and with it the cached changes not yet applied.
void TDataSet::ClearRows() {
  rows_.clear();
  deleted_.clear();
  cur_ = -1;
  eof_ = bof_ = true;
  InvalidateRow();
}

// ----------------------------------------------------------------- navigation

void TDataSet::Move(int index, bool eof, bool bof) {
  cur_ = index;
  eof_ = eof;
  bof_ = bof;
  InvalidateRow();
  blobModified_.assign(static_cast<size_t>(FieldCount()), false);
}

// Decodes the whole current row into buf_, once until the row is invalidated. Without a current
// row the buffer holds Nulls. The final resize makes it fit the field count even if the row
// decodes to more or fewer values.
void TDataSet::DecodeCurrent() const {
  if (bufValid_) return;
  if (cur_ >= 0 && cur_ < static_cast<int>(rows_.size()))
    db::DecodeRow(rows_[static_cast<size_t>(cur_)].data, buf_);
  else
    buf_.assign(static_cast<size_t>(FieldCount()), oracle::Value{});
  buf_.resize(static_cast<size_t>(FieldCount()));
  bufValid_ = true;
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  Move(rows_.empty() ? -1 : 0, rows_.empty(), true);
  DataEvent(DataEvent::Scroll);
  Fire(AfterScroll);
}

// Reaching the last row does not set eof_; only a further Next does, and the cursor then stays
// put. With three rows, two calls from the first reach index 2 and the third sets eof_, so a loop
// that runs until eof visits the last row as well.
void TDataSet::Next() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  if (cur_ + 1 < static_cast<int>(rows_.size()))
    Move(cur_ + 1, false, false);
  else
    eof_ = true;
  DataEvent(DataEvent::Scroll);
  Fire(AfterScroll);
}

void TDataSet::Prior() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  if (cur_ > 0)
    Move(cur_ - 1, false, false);
  else
    bof_ = true;
  DataEvent(DataEvent::Scroll);
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  // With no rows the index comes out as -1 and both flags are true, the same state an empty open
  // leaves.
  Move(static_cast<int>(rows_.size()) - 1, true, rows_.empty());
  DataEvent(DataEvent::Scroll);
  Fire(AfterScroll);
}

bool TDataSet::IsEmpty() const { return rows_.empty() && state_ != dsInsert; }
int TDataSet::RecordCount() const { return static_cast<int>(rows_.size()); }
int TDataSet::RecNo() const {
  // During an insert this is the number the new row will get when posted, although RecordCount
  // does not include it yet.
  if (state_ == dsInsert) return insertPos_ + 1;
  return cur_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  // Checked after CheckBrowseMode, because posting an insert there can raise the record count. A
  // number out of range is ignored without a scroll event.
  if (recNo < 1 || recNo > RecordCount()) return;
  Fire(BeforeScroll);
  Move(recNo - 1, false, false);
  DataEvent(DataEvent::Scroll);
  Fire(AfterScroll);
}

namespace {
// Null matches only Null. Two numeric kinds compare as numbers; a numeric cell against text
// compares with the number in that text, and text that does not convert is a mismatch, not an
// error. With loPartialKey everything compares as text by prefix, so "Sm" finds "Smith".
bool Matches(const oracle::Value& cell, const oracle::Value& want, unsigned options) {
  using K = oracle::Value::Kind;
  if (want.IsNull()) return cell.IsNull();
  if (cell.IsNull()) return false;
  auto numeric = [](const oracle::Value& v) { return v.kind == K::Integer || v.kind == K::Number || v.kind == K::Date; };
  if (numeric(cell) && numeric(want) && !(options & loPartialKey)) return db::ValueNumber(cell) == db::ValueNumber(want);
  std::string a = db::ValueText(cell), b = db::ValueText(want);
  if (numeric(cell) && !numeric(want) && !(options & loPartialKey)) {
    try {
      return db::ValueNumber(cell) == db::TextNumber(b);
    } catch (const EConvertError&) {
      return false;
    }
  }
  if (options & loCaseInsensitive) {
    a = db::UpperText(a);
    b = db::UpperText(b);
  }
  if (options & loPartialKey) return a.compare(0, b.size(), b) == 0;
  return a == b;
}

// Splits at semicolons, trims spaces and drops empty parts: "A; B;" gives A and B.
std::vector<std::string> SplitNames(std::string_view names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string_view n = names.substr(start, end - start);
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    if (!n.empty()) out.emplace_back(n);
    start = end + 1;
  }
  return out;
}
}  // namespace

// Searches from the first row, not from the cursor, and stops at the first match. Only the key
// columns are decoded, and a row is given up at its first mismatch. If nothing matches, the cursor
// stays and no scroll event fires, but an open edit has already been posted or cancelled.
bool TDataSet::Locate(std::string_view fieldNames, const std::vector<Variant>& values, unsigned options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<std::string> names = SplitNames(fieldNames);
  if (names.size() != values.size()) Fail(*this, "Locate needs one value per field");
  std::vector<int> cols;
  std::vector<oracle::Value> want;
  for (size_t i = 0; i < names.size(); ++i) {
    cols.push_back(FieldByName(names[i]).Index());
    want.push_back(db::FromVariant(values[i]));
  }
  std::vector<oracle::Value> row;
  for (size_t r = 0; r < rows_.size(); ++r) {
    bool all = true;
    for (size_t i = 0; i < cols.size() && all; ++i)
      all = Matches(db::DecodeColumn(rows_[r].data, cols[i]), want[i], options);
    if (!all) continue;
    Fire(BeforeScroll);
    Move(static_cast<int>(r), false, false);
    DataEvent(DataEvent::Scroll);
    Fire(AfterScroll);
    return true;
  }
  return false;
}

bool TDataSet::Locate(std::string_view fieldNames, const Variant& value, unsigned options) {
  if (value.IsArray()) return Locate(fieldNames, value.Items(), options);  // VarArrayOf(...) for several fields
  return Locate(fieldNames, std::vector<Variant>{value}, options);
}

TBookmark TDataSet::GetBookmark() const {
  if (cur_ < 0 || cur_ >= static_cast<int>(rows_.size())) return nullptr;
  return std::make_shared<const db::BookmarkData>(
      db::BookmarkData{this, generation_, rows_[static_cast<size_t>(cur_)].id, static_cast<size_t>(cur_)});
}

// The stored index is only a hint; the id decides. If a bookmark was taken at index 5 and a row is
// then inserted above it, the id at 5 no longer fits and the search finds the row at 6.
std::vector<db::Row>::const_iterator TDataSet::RowOf(const db::BookmarkData& bm) const {
  if (bm.at < rows_.size() && rows_[bm.at].id == bm.id) return rows_.begin() + static_cast<std::ptrdiff_t>(bm.at);
  return std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == bm.id; });
}

bool TDataSet::BookmarkValid(const TBookmark& bm) const {
  if (!bm || bm->owner != this || bm->generation != generation_ || !Active()) return false;
  return RowOf(*bm) != rows_.end();
}

void TDataSet::GotoBookmark(const TBookmark& bm) {
  CheckActive();
  CheckBrowseMode();
  // Must come after CheckBrowseMode, which may insert a row and so shift the positions.
  if (!BookmarkValid(bm)) Fail(*this, "Record not found");
  auto it = RowOf(*bm);
  Fire(BeforeScroll);
  Move(static_cast<int>(it - rows_.begin()), false, false);
  DataEvent(DataEvent::Scroll);
  Fire(AfterScroll);
}

void TDataSet::DisableControls() { ++disableCount_; }

// Calls nest: only the one that brings the count to zero sends a refresh, and then a single
// DataSetChange stands for all events held back. A call without a matching DisableControls does
// nothing.
void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0 && pendingRefresh_) {
    pendingRefresh_ = false;
    DataEvent(DataEvent::DataSetChange);
  }
}

// ------------------------------------------------------------ record buffer

oracle::Value TDataSet::CellOfRecord(int recNo, int fieldIndex) const {
  // The record being edited or inserted shows its unsaved values from the buffer, not the stored
  // row.
  if (state_ != dsBrowse && recNo == RecNo()) return CellAt(fieldIndex);
  if (recNo < 1 || recNo > RecordCount() || fieldIndex < 0 || fieldIndex >= FieldCount()) return {};
  return db::DecodeColumn(rows_[static_cast<size_t>(recNo - 1)].data, fieldIndex);
}

// Looks first at the row being written, then at the browsed row, then at buf_. The reference is
// good only until the row or the buffer changes, so copy the value to keep it longer.
const oracle::Value& TDataSet::CellAt(int index) const {
  if (index < 0 || index >= FieldCount()) return kNull;
  if (update_) return update_->Cur(index);
  if (state_ != dsEdit && state_ != dsInsert && !bufValid_) {
    // Browsing reads a few fields of each row it passes: decode just those.
    if (cur_ < 0 || cur_ >= static_cast<int>(rows_.size())) return kNull;
    const size_t n = static_cast<size_t>(FieldCount()), i = static_cast<size_t>(index);
    if (cols_.size() < n) {
      cols_.resize(n);
      colStamp_.resize(n, 0);
    }
    // A cached column counts only while its stamp equals the row's, so moving the cursor need not
    // clear the whole cache.
    if (colStamp_[i] != rowStamp_) {
      cols_[i] = db::DecodeColumn(rows_[static_cast<size_t>(cur_)].data, index);
      colStamp_[i] = rowStamp_;
    }
    return cols_[i];
  }
  if (static_cast<size_t>(index) >= buf_.size()) return kNull;
  return buf_[static_cast<size_t>(index)];
}

// The old value is the one before the first pending change, not before the latest edit. If a cell
// was read as 10, posted to the cache as 12 and is now being edited to 15, this returns 10. An
// inserted row has Null old values.
oracle::Value TDataSet::OldCellAt(int index) const {
  if (index < 0 || index >= FieldCount()) return {};
  if (update_) return update_->Old(index);
  if (state_ == dsInsert || cur_ < 0 || cur_ >= static_cast<int>(rows_.size())) return {};
  const Row& row = rows_[static_cast<size_t>(cur_)];
  if (row.change) return db::DecodeColumn(row.change->orig, index);
  if (state_ == dsEdit) return editOld_[static_cast<size_t>(index)];
  return db::DecodeColumn(row.data, index);
}

void TDataSet::StoreCell(int index, oracle::Value v) {
  CheckEditing();
  TField& f = fields_[index];
  if (f.ReadOnly) Fail(*this, "Field '" + f.FieldName() + "' cannot be modified");
  buf_[static_cast<size_t>(index)] = std::move(v);
  modified_ = true;
  if (blobModified_.size() < buf_.size()) blobModified_.resize(buf_.size(), false);
  blobModified_[static_cast<size_t>(index)] = true;
  DataEvent(DataEvent::FieldChange, &f);
}

bool TDataSet::BlobModified(int index) const {
  return index >= 0 && static_cast<size_t>(index) < blobModified_.size() && blobModified_[static_cast<size_t>(index)];
}

// -------------------------------------------------------------------- editing

void TDataSet::DoInsert(bool append) {
  CheckActive();
  CheckBrowseMode();
  if (!CanModify()) Fail(*this, "Cannot modify a read-only dataset");
  Fire(BeforeInsert);
  Fire(BeforeScroll);
  savedCur_ = cur_;
  // Insert places the new row before the current one; Append, or having no current row, places it
  // at the end. Until Post the row exists only in buf_, so Cancel has nothing to remove from
  // rows_.
  insertPos_ = append || cur_ < 0 ? static_cast<int>(rows_.size()) : cur_;
  buf_.assign(static_cast<size_t>(FieldCount()), oracle::Value{});
  bufValid_ = true;
  editOld_ = buf_;
  blobModified_.assign(buf_.size(), false);
  modified_ = false;
  eof_ = bof_ = false;
  state_ = dsInsert;
  DataEvent(DataEvent::StateChange);
  // Fires once state_ is dsInsert, so the handler can already store default values.
  Fire(OnNewRecord);
  DataEvent(DataEvent::DataSetChange);
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDataSet::Append() { DoInsert(true); }
void TDataSet::Insert() { DoInsert(false); }

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  if (rows_.empty()) {
    Append();
    return;
  }
  if (!CanModify()) Fail(*this, "Cannot modify a read-only dataset");
  Fire(BeforeEdit);
  // Has to run before state_ becomes dsEdit: from then on CellAt reads buf_ without checking that
  // it is filled.
  DecodeCurrent();
  editOld_ = buf_;
  modified_ = false;
  state_ = dsEdit;
  DataEvent(DataEvent::StateChange);
  DataEvent(DataEvent::FieldChange, nullptr);
  Fire(AfterEdit);
}

void TDataSet::Post() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  // Lets the controls store text still being typed before BeforePost and the Required check look
  // at the buffer. BeforePost comes ahead of that check, so it can still fill in a required field.
  DataEvent(DataEvent::UpdateRecord);
  Fire(BeforePost);
  for (int i = 0; i < FieldCount(); ++i)
    if (fields_[i].Required && buf_[static_cast<size_t>(i)].IsNull())
      Fail(*this, "Field '" + fields_[i].FieldName() + "' must have a value");
  bool inserting = state_ == dsInsert;
  // The database is written before rows_ is touched. If the write throws, the data set stays in
  // edit or insert mode with its buffer intact.
  if (WritesOnPost()) {
    UpdateContext ctx;
    ctx.cur = buf_;
    ctx.old = editOld_;
    UpdateContext* prev = update_;
    update_ = &ctx;
    try {
      ApplyRecord(inserting ? ukInsert : ukModify);
    } catch (...) {
      update_ = prev;
      throw;
    }
    update_ = prev;
  }
  std::string encoded = db::EncodeRow(buf_);
  if (inserting) {
    Row r;
    r.data = std::move(encoded);
    r.id = nextId_++;
    if (RecordsChanges()) {
      r.change = std::make_unique<RowChange>();
      // An inserted row has no earlier values, so its base is a row of Nulls.
      r.change->orig = db::EncodeRow(std::vector<oracle::Value>(buf_.size()));
      r.change->kind = ukInsert;
      r.change->seq = nextSeq_++;
    }
    rows_.insert(rows_.begin() + insertPos_, std::move(r));
    cur_ = insertPos_;
  } else {
    Row& row = rows_[static_cast<size_t>(cur_)];
    // Saves the base before row.data is overwritten. A pending change keeps its orig, and one
    // applied for good starts anew from the current row. If 10 was read, 12 applied in the open
    // transaction and 15 is posted now, orig stays 10 and sent becomes 12; a further post leaves
    // sent alone, since the database still holds 12.
    if (RecordsChanges()) {
      if (!row.change) {
        row.change = std::make_unique<RowChange>();
        row.change->orig = row.data;
        row.change->kind = ukModify;
        row.change->seq = nextSeq_++;
      } else if (row.change->applied == 2) {
        row.change->orig = row.data;
        row.change->kind = ukModify;
        row.change->applied = 0;
        row.change->seq = nextSeq_++;
      } else if (row.change->applied == 1 && !row.change->reapply) {
        row.change->sent = row.data;
        row.change->reapply = true;
      }
    }
    row.data = std::move(encoded);
  }
  state_ = dsBrowse;
  eof_ = bof_ = false;
  InvalidateRow();
  modified_ = false;
  DataEvent(DataEvent::StateChange);
  DataEvent(DataEvent::DataSetChange);
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  Fire(BeforeCancel);
  bool inserting = state_ == dsInsert;
  state_ = dsBrowse;
  modified_ = false;
  if (inserting) {
    // Returns to the row that was current before the insert, limited to the last existing row.
    int back = std::min(savedCur_, static_cast<int>(rows_.size()) - 1);
    Move(back, rows_.empty(), rows_.empty());
  } else {
    InvalidateRow();
    blobModified_.assign(static_cast<size_t>(FieldCount()), false);
  }
  DataEvent(DataEvent::StateChange);
  DataEvent(DataEvent::DataSetChange);
  Fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  // A row not yet posted is in neither rows_ nor the database, so deleting it is the same as
  // cancelling the insert.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (rows_.empty() || cur_ < 0) Fail(*this, "Cannot perform this operation on an empty dataset");
  if (!CanModify()) Fail(*this, "Cannot modify a read-only dataset");
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  if (state_ == dsEdit) {
    state_ = dsBrowse;
    InvalidateRow();
    modified_ = false;
    DataEvent(DataEvent::StateChange);
  }
  size_t at = static_cast<size_t>(cur_);
  // As in Post, the write comes first, so a failure leaves the row in place. The values are taken
  // from the stored row; unsaved edits were dropped above.
  if (WritesOnPost()) {
    UpdateContext ctx;
    db::DecodeRow(rows_[at].data, ctx.cur);
    ctx.old = ctx.cur;
    UpdateContext* prev = update_;
    update_ = &ctx;
    try {
      ApplyRecord(ukDelete);
    } catch (...) {
      update_ = prev;
      throw;
    }
    update_ = prev;
  }
  Row row = std::move(rows_[at]);
  rows_.erase(rows_.begin() + static_cast<long>(at));
  if (RecordsChanges()) {
    bool keep = true;
    if (!row.change) {
      row.change = std::make_unique<RowChange>();
      row.change->orig = row.data;
      row.change->kind = ukDelete;
      row.change->seq = nextSeq_++;
    } else if (row.change->applied == 0) {
      // A pending modify turned into a delete keeps its orig and seq, so the statement still sees
      // the values first read. For a row already applied in the open transaction, kind is left
      // alone: TransactionEnded needs it to tell whether a rollback also undoes the insert.
      if (row.change->kind == ukInsert)
        keep = false;  // inserted and deleted in the cache: nothing to send
      else
        row.change->kind = ukDelete;
    } else if (row.change->applied == 2) {
      row.change->orig = row.data;
      row.change->kind = ukDelete;
      row.change->applied = 0;
      row.change->seq = nextSeq_++;
    } else if (!row.change->reapply) {
      row.change->sent = row.data;
      row.change->reapply = true;
    }
    if (keep) {
      row.change->deletedAt = static_cast<int>(at);
      deleted_.push_back(std::move(row));
    }
  }
  int n = static_cast<int>(rows_.size());
  // The cursor lands on the row that followed, or on the new last one: deleting index 2 of three
  // rows gives min(2, 1) = 1.
  Move(std::min(static_cast<int>(at), n - 1), n == 0, n == 0);
  DataEvent(DataEvent::DataSetChange);
  Fire(AfterDelete);
  Fire(AfterScroll);
}

// Ends an edit before the cursor moves. The controls hand over their text first, which may set
// modified_; then a changed row is posted and an untouched one cancelled. An error from Post
// reaches the caller, so the move does not happen.
void TDataSet::CheckBrowseMode() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(DataEvent::UpdateRecord);
  if (modified_)
    Post();
  else
    Cancel();
}

// ----------------------------------------------------------- cached updates

bool TDataSet::UpdatesPending() const {
  if (!deleted_.empty()) return true;
  return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.change != nullptr; });
}

void TDataSet::ApplyRecord(TUpdateKind) { Fail(*this, "No update object"); }

void TDataSet::ApplyUpdates() {
  if (!Active()) return;
  CheckBrowseMode();
  struct Item {
    uint64_t seq;
    uint32_t id;
    bool deleted;
  };
  // Holds ids instead of pointers or indexes, because update handlers may move or remove rows
  // during the batch. For the same reason each row is looked up and its status checked again just
  // before it is applied.
  std::vector<Item> items;
  auto collect = [&](const std::vector<Row>& list, bool deleted) {
    for (const Row& r : list)
      if (r.change && (r.change->applied == 0 || r.change->reapply)) items.push_back({r.change->seq, r.id, deleted});
  };
  collect(rows_, false);
  collect(deleted_, true);
  if (items.empty()) return;
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.seq < b.seq; });
  // Outside a transaction the batch runs in one of its own: all or nothing.
  // One row the update object writes is one statement, atomic by itself,
  // committed by itself, unless a table lock keeps the connection's work
  // pending: then the batch's own commit ends it, as always.
  bool own = !ConnInTransaction() && (items.size() > 1 || OnUpdateRecord || ConnHoldsLock());
  if (own) ConnStartTransaction();
  try {
    for (const Item& it : items) {
      std::vector<Row>& list = it.deleted ? deleted_ : rows_;
      auto r = std::find_if(list.begin(), list.end(), [&](const Row& x) { return x.id == it.id; });
      if (r == list.end() || !r->change || (r->change->applied != 0 && !r->change->reapply)) continue;
      ApplyOne(*r, it.deleted);
    }
  } catch (...) {
    // A handler may have ended the transaction itself, so it is checked here and before the
    // commit.
    if (own && ConnInTransaction()) ConnRollback();
    throw;
  }
  if (own && ConnInTransaction()) ConnCommit();
}

void TDataSet::ApplyOne(Row& row, bool deleted) {
  RowChange& ch = *row.change;
  // A row changed again after an apply already exists in the open transaction, so even a new row
  // goes out as a modify, with sent as its old values.
  TUpdateKind kind = deleted ? ukDelete : (ch.reapply ? ukModify : ch.kind);
  UpdateContext ctx;
  ctx.lazy = true;
  ctx.curRow = row.data;
  ctx.oldRow = ch.reapply ? ch.sent : ch.orig;
  const size_t n = static_cast<size_t>(FieldCount());
  ctx.cur.resize(n);
  ctx.old.resize(n);
  ctx.curHave.assign(n, 0);
  ctx.oldHave.assign(n, 0);
  uint32_t id = row.id;
  UpdateContext* prev = update_;
  update_ = &ctx;
  // Puts update_ back on every way out of the function, including a skip and an exception.
  struct Restore {
    TDataSet* ds;
    UpdateContext* prev;
    ~Restore() { ds->update_ = prev; }
  } restore{this, prev};
  for (;;) {
    // A handler that sets no action counts as failed. uaRetry runs the loop again, uaSkip leaves
    // the change pending, and uaFail and uaAbort end the batch by exception.
    TUpdateAction action = uaFail;
    try {
      if (OnUpdateRecord) {
        OnUpdateRecord(*this, kind, action);
        if (action == uaFail) throw EDatabaseError("Update failed");
        if (action == uaAbort) Abort();
      } else {
        ApplyRecord(kind);
        action = uaApplied;
      }
    } catch (EDatabaseError& e) {
      if (!OnUpdateError) throw;
      action = uaFail;
      OnUpdateError(*this, e, kind, action);
      if (action == uaFail) throw;
      if (action == uaAbort) Abort();
    }
    if (action == uaRetry) continue;
    if (action == uaSkip) return;
    break;
  }
  // Find the row again: handlers may have moved rows of this data set.
  std::vector<Row>& list = deleted ? deleted_ : rows_;
  auto r = std::find_if(list.begin(), list.end(), [&](const Row& x) { return x.id == id; });
  if (r == list.end() || !r->change) return;
  // Inside a transaction the result can still be rolled back, so it is only marked 1 until
  // TransactionEnded decides. Outside one it is final at once.
  r->change->applied = ConnInTransaction() ? 1 : 2;
  r->change->reapply = false;
  r->change->sent.clear();
}

// Settles the changes marked 1. A rollback makes them pending again from their original base, so a
// new row is inserted again by the next apply. A commit makes them final, unless the row has
// changed since.
void TDataSet::TransactionEnded(bool committed) {
  auto settle = [&](std::vector<Row>& list, bool deleted) {
    for (size_t i = 0; i < list.size();) {
      RowChange* ch = list[i].change.get();
      if (!ch || ch->applied != 1) {
        ++i;
        continue;
      }
      if (committed) {
        ch->applied = 2;
        if (ch->reapply) {
          // What the commit made durable is the base of the change still pending.
          ch->orig = ch->sent;
          ch->sent.clear();
          ch->reapply = false;
          ch->kind = deleted ? ukDelete : ukModify;
          ch->applied = 0;
          // With 10 read, 12 committed and 15 in the row, the change is pending again with 12 as
          // its old value, and it goes to the end of the order.
          ch->seq = nextSeq_++;
        }
      } else {
        ch->applied = 0;
        ch->reapply = false;
        ch->sent.clear();
        if (deleted) {
          // The rollback undid the insert too, so the database has no such row to delete. Erasing
          // moves the next entry to index i, which is why i is not advanced.
          if (ch->kind == ukInsert) {
            list.erase(list.begin() + static_cast<long>(i));
            continue;
          }
          ch->kind = ukDelete;
        }
      }
      ++i;
    }
  };
  settle(rows_, false);
  settle(deleted_, true);
}

// Makes the rows as they stand the new base and forgets all change records, pending ones included,
// so call it only once the changes are stored.
void TDataSet::CommitUpdates() {
  for (Row& r : rows_) r.change.reset();
  deleted_.clear();
}

void TDataSet::CancelUpdates() {
  if (!Active()) return;
  Cancel();
  // Runs backwards, so erasing a row does not shift those still to be visited.
  for (size_t i = rows_.size(); i-- > 0;) {
    Row& r = rows_[i];
    if (!r.change) continue;
    if (r.change->kind == ukInsert) {
      rows_.erase(rows_.begin() + static_cast<long>(i));
    } else {
      r.data = r.change->orig;
      r.change.reset();
    }
  }
  int restored = -1;
  // Undoes the deletions in reverse, so each index fits the list as it was at that moment. From A
  // B C D, deleting B and then C records index 1 twice; going back, C returns at 1 and then B at
  // 1, which restores the order.
  for (size_t i = deleted_.size(); i-- > 0;) {
    Row& r = deleted_[i];
    if (r.change->kind == ukInsert) continue;
    r.data = r.change->orig;
    // The list may be shorter now that inserted rows are gone, so the index is limited to its end.
    int at = std::min(r.change->deletedAt, static_cast<int>(rows_.size()));
    r.change.reset();
    rows_.insert(rows_.begin() + at, std::move(r));
    restored = at;
  }
  deleted_.clear();
  int n = static_cast<int>(rows_.size());
  // Goes to the row restored last, or else stays as near the old position as possible. With no
  // rows, min(0, -1) gives the -1 that Move expects.
  int pos = restored >= 0 ? restored : std::min(std::max(cur_, 0), n - 1);
  Move(pos, n == 0, n == 0);
  DataEvent(DataEvent::DataSetChange);
}

// ----------------------------------------------------------------- notifying

void TDataSet::AddDataSource(TDataSource* ds) {
  // A source is listed once, so it is not notified twice for one event.
  if (std::find(sources_.begin(), sources_.end(), ds) == sources_.end()) sources_.push_back(ds);
}

void TDataSet::RemoveDataSource(TDataSource* ds) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), ds), sources_.end());
}

void TDataSet::DataEvent(db::DataEvent event, TField* field) {
  // While controls are disabled, events are only remembered as one pending refresh. UpdateRecord
  // still goes through, because Post and CheckBrowseMode depend on it to collect the controls'
  // text.
  if (disableCount_ > 0 && event != DataEvent::UpdateRecord) {
    pendingRefresh_ = true;
    return;
  }
  // A notified source may remove itself or others. The loop therefore walks a copy and skips
  // sources no longer in the list, comparing their pointers without using them.
  for (TDataSource* s : std::vector<TDataSource*>(sources_))
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->Notify(event, field);
}
