/*
 * Works out which columns a data grid has, tracks the selected column and the selected rows, and
 * turns clicks, keys, cell edits and draw requests into operations on the data set. Columns and
 * fields are looked up through the grid's link at the moment of the call, so closing the data set
 * takes effect without extra bookkeeping. Row selection and cell drawing work on the data set's
 * current record: a row click moves there first, and drawing moves there and back again. A cell
 * edit passes through the row click before the field is written.
 */
#include "platform/ui/DBGrids.h"

#include <algorithm>

#include "platform/ui/Forms.h"

// ------------------------------------------------------------------- columns

TField* TColumn::Field() const {
  TDataSet* ds = grid_->DataSet();
  return ds && ds->Active() ? ds->FindField(fieldName_) : nullptr;
}

// Compares addresses, so a column that is not in the grid's present list gives -1.
int TColumn::Index() const {
  const auto& cols = grid_->Columns();
  for (int i = 0; i < cols.Count(); ++i)
    if (cols.Items(i) == this) return i;
  return -1;
}

// Persistent columns win over the data set's fields. Without them the list is built here on
// demand, even though the method is const, and rebuilt when its size differs from the field count:
// after a data set with 5 fields closes, the next call sees n = 0 and empties the list. A rebuild
// destroys the old TColumn objects, so do not keep pointers to them.
int TDBGridColumns::Count() const {
  if (!own_.empty()) return static_cast<int>(own_.size());
  TDataSet* ds = grid_->DataSet();
  int n = ds && ds->Active() ? ds->FieldCount() : 0;
  if (static_cast<int>(dynamic_.size()) != n) {
    dynamic_.clear();
    for (int i = 0; i < n; ++i) {
      auto c = std::make_unique<TColumn>(grid_);
      c->SetFieldName(ds->Fields()[i].FieldName());
      c->Title().Caption = ds->Fields()[i].DisplayName();
      dynamic_.push_back(std::move(c));
    }
  }
  return n;
}

TColumn* TDBGridColumns::Items(int i) const {
  // Count has to run before the indexing below, because it is what fills dynamic_.
  int n = Count();
  if (i < 0 || i >= n) throw EInvalidOperation("Column index out of bounds (" + std::to_string(i) + ")");
  return own_.empty() ? dynamic_[static_cast<size_t>(i)].get() : own_[static_cast<size_t>(i)].get();
}

TColumn* TDBGridColumns::Add() {
  own_.push_back(std::make_unique<TColumn>(grid_));
  return own_.back().get();
}

// ------------------------------------------------------------ selected rows

int TBookmarkList::Find() const {
  TDataSet* ds = grid_->DataSet();
  // -1 means both that there is no current row and that the current row is not selected.
  if (!ds || !ds->Active() || ds->IsEmpty()) return -1;
  const TBookmark cur = ds->GetBookmark();
  if (!cur) return -1;
  // Bookmarks lead to the same record when they name the same row of the
  // same opening: compared as they are, without moving the data set.
  for (size_t i = 0; i < items_.size(); ++i) {
    const TBookmark& b = items_[i];
    if (b && b->owner == cur->owner && b->generation == cur->generation && b->id == cur->id) return static_cast<int>(i);
  }
  return -1;
}

bool TBookmarkList::CurrentRowSelected() const { return Find() >= 0; }

void TBookmarkList::SetCurrentRowSelected(bool v) {
  TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  // Looking first keeps the list free of duplicates: selecting a selected row or deselecting an
  // unselected one changes nothing.
  int at = Find();
  if (v && at < 0) items_.push_back(ds->GetBookmark());
  if (!v && at >= 0) items_.erase(items_.begin() + at);
}

void TBookmarkList::Refresh() {
  TDataSet* ds = grid_->DataSet();
  if (!ds) return;
  // Drops the bookmarks that the data set reports as not valid; the others keep their order.
  items_.erase(std::remove_if(items_.begin(), items_.end(), [ds](const TBookmark& b) { return !ds->BookmarkValid(b); }),
               items_.end());
}

// ---------------------------------------------------------------------- grid

TCustomDBGrid::TCustomDBGrid(TComponent* owner)
    : TCustomGrid(owner), link_(this), columns_(this), selectedRows_(this) {
  tabStop_ = true;
  SetColor(clWindow);
}

TCustomDBGrid::~TCustomDBGrid() = default;

void TCustomDBGrid::Link::ActiveChanged() {
  ui::NotifyChanged(*grid, ui::Change::Rows);
  // Find matches bookmarks only within one opening, so a selection from before the change could
  // not be found again.
  grid->selectedRows_.Clear();
  // With index 4 and only 3 columns left the selection returns to 0. The field is set directly, so
  // OnColExit and OnColEnter do not run.
  if (grid->selectedIndex_ >= grid->FieldCount()) grid->selectedIndex_ = 0;
}

void TCustomDBGrid::SetSelectedIndex(int i) {
  // The max keeps index 0 acceptable while the grid has no columns.
  if (i < 0 || i >= std::max(1, FieldCount())) return;
  if (i == selectedIndex_) return;
  ui::NotifyChanged(*this, ui::Change::Row);
  // OnColExit still reads the old SelectedIndex, OnColEnter the new one; the assignment must stay
  // between them.
  if (OnColExit) OnColExit(this);
  selectedIndex_ = i;
  if (OnColEnter) OnColEnter(this);
}

TField* TCustomDBGrid::SelectedField() const {
  // Index 0 can stand without any column, and Items would throw for it.
  if (selectedIndex_ < 0 || selectedIndex_ >= FieldCount()) return nullptr;
  return columns_.Items(selectedIndex_)->Field();
}

// Paints nothing: the flag tells DrawCell that default drawing was used, whether DrawCell or a
// draw handler called this.
void TCustomDBGrid::DefaultDrawColumnCell(const TRect&, int, TColumn*, TGridDrawState) { defaultDrawn_ = true; }

TCellDrawing TCustomDBGrid::DrawCell(int recNo, int column) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) throw EInvalidOperation(Name() + ": the grid has no open data set");
  if (recNo < 1 || recNo > ds->RecordCount())
    throw EInvalidOperation(Name() + ": no record " + std::to_string(recNo));
  TColumn* col = columns_.Items(column);
  int current = ds->RecNo();
  TGridDrawState state = 0;
  if (recNo == current && (column == selectedIndex_ || (options_ & dgRowSelect))) state |= gdSelected;
  // In a focused grid the selected cell of the current record gets 1 | 2 = 3. Rows selected by
  // bookmark are found only after this test, so one that is not current gets gdSelected alone.
  if (state && Focused()) state |= gdFocused;
  canvas_.Font = Font();
  canvas_.Brush.Color = col->Color();
  if (state & gdSelected) {
    canvas_.Font.Color = clHighlightText;
    canvas_.Brush.Color = clHighlight;
  }
  if (options_ & dgMultiSelect) {
    ds->DisableControls();
    // The bookmark list can only answer for the current record, hence the move to the drawn row
    // and back.
    ds->SetRecNo(recNo);
    bool sel = selectedRows_.CurrentRowSelected();
    ds->SetRecNo(current);
    ds->EnableControls();
    if (sel) {
      state |= gdSelected;
      canvas_.Font.Color = clHighlightText;
      canvas_.Brush.Color = clHighlight;
    }
  }
  TCellDrawing out;
  // The flag still holds the result of the previous cell.
  defaultDrawn_ = false;
  ds->DisableControls();
  try {
    ds->SetRecNo(recNo);
    TField* f = col->Field();
    out.Text = f ? f->DisplayText() : std::string();
    // Stays all zeros, so a handler can rely on the column and the state but not on a position.
    TRect rect;
    if (OnDrawColumnCell)
      OnDrawColumnCell(this, rect, column, col, state);
    else
      DefaultDrawColumnCell(rect, column, col, state);
    ds->SetRecNo(current);
  } catch (...) {
    // A throwing handler must not leave the data set on the drawn record or its controls disabled,
    // so both are restored before the exception goes on.
    ds->SetRecNo(current);
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  out.FontColor = canvas_.Font.Color;
  out.FontStyle = canvas_.Font.Style;
  out.BrushColor = canvas_.Brush.Color;
  out.DefaultDrawn = defaultDrawn_;
  return out;
}

void TCustomDBGrid::TitleClick(TColumn* column) {
  if ((options_ & dgTitleClick) && OnTitleClick) OnTitleClick(column);
}

void TCustomDBGrid::CellClick(TColumn* column) {
  if (OnCellClick) OnCellClick(column);
}

void TCustomDBGrid::ClickRow(int recNo, int column, TShiftState shift) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  // The move comes first because the selection below applies to the current record. A record or
  // column out of range is skipped while the remaining steps still run.
  if (recNo >= 1 && recNo <= ds->RecordCount()) ds->SetRecNo(recNo);
  if (column >= 0 && column < FieldCount()) SetSelectedIndex(column);
  if (options_ & dgMultiSelect) {
    if (shift & ssCtrl) {
      selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
    } else {
      // A click without Ctrl leaves exactly the clicked row selected.
      selectedRows_.Clear();
      selectedRows_.SetCurrentRowSelected(true);
    }
  }
  if (column >= 0 && column < FieldCount()) CellClick(columns_.Items(column));
}

void TCustomDBGrid::EditCell(int recNo, int column, std::string_view text) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) throw EInvalidOperation(Name() + ": the grid has no open data set");
  TColumn* col = columns_.Items(column);
  // These refusals come before the click, so they leave the current record and the selected column
  // as they were.
  if (readOnly_ || !(options_ & dgEditing) || col->ReadOnly() || !ds->CanModify())
    throw EInvalidOperation(Name() + ": the cell cannot be edited");
  ClickRow(recNo, column);
  TField* f = col->Field();
  if (!f) throw EInvalidOperation(Name() + ": the column has no field");
  // A record already in edit or insert takes the text directly; otherwise AutoEdit decides whether
  // the edit may start.
  if (ds->State() != dsEdit && ds->State() != dsInsert) {
    if (DataSource() && !DataSource()->AutoEdit) throw EInvalidOperation(Name() + ": the data set is not in edit");
    ds->Edit();
  }
  f->SetText(text);
}

void TCustomDBGrid::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomGrid::KeyDown(key, shift);
  int n = FieldCount();
  if (key != VK_TAB || !(options_ & dgTabs) || n == 0) return;
  // Adding n - 1 steps back without a negative remainder: with 4 columns, Shift+Tab on column 0
  // gives (0 + 3) % 4 = 3, and Tab on column 3 gives 4 % 4 = 0.
  SetSelectedIndex((shift & ssShift) ? (selectedIndex_ + n - 1) % n : (selectedIndex_ + 1) % n);
  // A zero key marks Tab as used up by the grid.
  key = 0;
}

void TCustomDBGrid::DumpValues(std::string& out) const {
  TDataSet* ds = DataSet();
  out += " Columns=" + std::to_string(FieldCount()) + " SelectedIndex=" + std::to_string(selectedIndex_);
  if (ds && ds->Active()) out += " RecNo=" + std::to_string(ds->RecNo()) + "/" + std::to_string(ds->RecordCount());
  if (readOnly_) out += " readonly";
}
