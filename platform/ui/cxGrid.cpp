/*
 * Models two data-bound grids: a table of columns over many records, and a vertical grid whose
 * editor rows show fields of the current record. Neither keeps a copy of the records; fields are
 * looked up by name in the linked data set at each call, and the table reads another record by
 * moving the data set there and back. A table edit goes through checks and validation straight to
 * the field. A vertical grid edit first waits as the pending value of the focused row, until
 * PostEditValue validates and writes it. Views, columns and rows hold plain pointers to each
 * other, which their destructors clear.
 */
#include "platform/ui/cxGrid.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

// -------------------------------------------------------------------- columns

TcxGridDBColumn::~TcxGridDBColumn() { SetGridView(nullptr); }

// Leaving a view also clears its focused column and the footer items that point here, which would
// otherwise dangle once the column is destroyed. In the new view the column goes last.
void TcxGridDBColumn::SetGridView(TcxGridDBTableView* v) {
  if (v == view_) return;
  if (view_) {
    auto& c = view_->columns_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    if (view_->Controller.FocusedColumn == this) view_->Controller.FocusedColumn = nullptr;
    for (auto& item : view_->controller_.Summary.FooterSummaryItems)
      if (item.Column == this) item.Column = nullptr;
  }
  view_ = v;
  if (v) v->columns_.push_back(this);
}

// The position is searched for at each call, because it shifts when an earlier column leaves the
// view.
int TcxGridDBColumn::Index() const {
  if (!view_) return -1;
  auto& c = view_->columns_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

TField* TcxGridDBColumn::Field() const {
  TDataSet* ds = view_ ? view_->DataController().DataSet() : nullptr;
  return ds && ds->Active() ? ds->FindField(DataBinding.FieldName) : nullptr;
}

// -------------------------------------------------------------- data controller

int TcxGridDBDataController::RecordCount() const {
  TDataSet* ds = DataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

int TcxGridDBDataController::FocusedRecordIndex() const {
  TDataSet* ds = DataSet();
  // RecNo counts from 1 and the grid from 0, so RecNo 1 is index 0. An empty data set gives -1
  // whatever its RecNo.
  return ds && ds->Active() && !ds->IsEmpty() ? ds->RecNo() - 1 : -1;
}

void TcxGridDBDataController::SetFocusedRecordIndex(int i) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || i < 0 || i >= ds->RecordCount()) return;
  // A click on the record already focused must not raise OnFocusedRecordChanged again.
  if (ds->RecNo() == i + 1) return;
  ds->SetRecNo(i + 1);
  if (view_->OnFocusedRecordChanged) view_->OnFocusedRecordChanged(view_);
}

Variant TcxGridDBDataController::Values(int recordIndex, int columnIndex) const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return Null;
  // Looked up before DisableControls, since Columns throws on a bad index and the controls would
  // then stay disabled.
  TcxGridDBColumn* col = view_->Columns(columnIndex);
  int here = ds->RecNo();
  ds->DisableControls();
  Variant v = Null;
  try {
    ds->SetRecNo(recordIndex + 1);
    if (TField* f = ds->FindField(col->DataBinding.FieldName)) v = f->Value();
    ds->SetRecNo(here);
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  return v;
}

// Null and empty values take no part except in skCount, which counts records: for 10, Null and 20
// the count is 3, the sum 30 and the average 15. With no values to work on the result is Null, not
// 0.
Variant TcxGridDBDataController::FooterValue(int item) const {
  const auto& s = Summary.FooterSummaryItems.at(static_cast<size_t>(item));
  int n = RecordCount();
  if (s.Kind == skCount) return Variant(n);
  if (!s.Column || n == 0) return Null;
  double acc = 0;
  int counted = 0;
  for (int r = 0; r < n; ++r) {
    Variant v = Values(r, s.Column->Index());
    if (v.IsNull() || v.IsEmpty()) continue;
    double x = v.AsFloat();
    // Minimum and maximum start from the first value found; starting from 0 would give 0 as the
    // minimum of 5 and 8.
    if (counted == 0) acc = (s.Kind == skMin || s.Kind == skMax) ? x : 0;
    switch (s.Kind) {
      case skSum:
      case skAverage: acc += x; break;
      case skMin: acc = std::min(acc, x); break;
      case skMax: acc = std::max(acc, x); break;
      default: break;
    }
    ++counted;
  }
  if (counted == 0) return Null;
  if (s.Kind == skAverage) acc /= counted;
  return Variant(acc);
}

std::string TcxGridDBDataController::FooterText(int item) const {
  Variant v = FooterValue(item);
  if (v.IsNull()) return "";
  const std::string& f = Summary.FooterSummaryItems.at(static_cast<size_t>(item)).Format;
  return f.empty() ? VarToStr(v) : FormatFloat(f, v.AsFloat());
}

// -------------------------------------------------------------------- views

TcxGridDBTableView::TcxGridDBTableView(TComponent* owner) : TComponent(owner), controller_(this) {}

// Clears view_ directly, because SetGridView would erase from columns_ while this loop runs over
// it. The columns are not deleted here.
TcxGridDBTableView::~TcxGridDBTableView() {
  for (TcxGridDBColumn* c : columns_) c->view_ = nullptr;
  if (grid_ && grid_->ActiveView() == this) grid_->SetActiveView(nullptr);
}

TcxGridDBColumn* TcxGridDBTableView::GetColumnByFieldName(std::string_view name) const {
  for (TcxGridDBColumn* c : columns_)
    if (SameText(c->DataBinding.FieldName, name)) return c;
  return nullptr;
}

TcxGridDBColumn* TcxGridDBTableView::CreateColumn() {
  // Where the view has an owner, the column belongs to that owner and can outlive the view.
  auto* c = new TcxGridDBColumn(Owner() ? Owner() : this);
  c->SetGridView(this);
  return c;
}

void TcxGridDBTableView::ClickCell(int recordIndex, TcxGridDBColumn* column, TShiftState shift) {
  controller_.SetFocusedRecordIndex(recordIndex);
  if (column && column->Options.Focusing) Controller.FocusedColumn = column;
  auto& sel = Controller.Selected;
  // Searched only after the focus has moved, since OnFocusedRecordChanged may have altered the
  // selection and would leave an earlier iterator invalid.
  auto it = std::find(sel.begin(), sel.end(), recordIndex);
  if (OptionsSelection.MultiSelect && (shift & ssCtrl)) {
    if (it == sel.end())
      sel.push_back(recordIndex);
    else
      sel.erase(it);
  } else {
    // With 2 and 5 selected, a plain click on 7 leaves just 7, while Ctrl on 5 in a multi-select
    // view leaves just 2.
    sel.assign(1, recordIndex);
  }
  if (OnCellClick) OnCellClick(this, recordIndex, column);
}

// The permission checks come before anything moves, so an edit they refuse leaves the focus where
// it was. A refusal by OnValidate comes later: the cell is focused by then, but the field is not
// yet written.
void TcxGridDBTableView::EditCell(int recordIndex, TcxGridDBColumn* column, const Variant& value) {
  TDataSet* ds = controller_.DataSet();
  if (!ds || !ds->Active() || !column) throw EInvalidOperation(Name() + ": no cell to edit");
  if (!OptionsData.Editing || !column->Options.Editing || column->Properties().ReadOnly)
    throw EInvalidOperation(Name() + ": the column " + column->Name() + " cannot be edited");
  controller_.SetFocusedRecordIndex(recordIndex);
  Controller.FocusedColumn = column;
  Variant v = value;
  auto& p = column->Properties();
  if (p.OnValidate) {
    std::string error;
    bool failed = false;
    p.OnValidate(column, v, error, failed);
    if (failed) throw Exception(error.empty() ? std::string("Invalid value") : error);
  }
  TField* f = column->Field();
  if (!f) throw EInvalidOperation(Name() + ": the column " + column->Name() + " has no field");
  // A record already being edited or inserted stays in that state, so several cells can be changed
  // before one post.
  if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
  f->SetValue(v);
  if (p.OnEditValueChanged) p.OnEditValueChanged(column);
  // Posted after OnEditValueChanged, so that other fields the handler sets go out with the same
  // post.
  if (p.ImmediatePost) ds->Post();
}

// Colours are laid down in rising priority: the content style or the window colour, then the
// highlight, then whatever OnCustomDrawCell sets on the canvas. The result is therefore read from
// the canvas last.
TCellDrawing TcxGridDBTableView::DrawCell(int recordIndex, TcxGridDBColumn* column) {
  TDataSet* ds = controller_.DataSet();
  if (!ds || !ds->Active()) throw EInvalidOperation(Name() + ": the view has no open data set");
  // Must be worked out before the data set moves to the drawn record: the focused index comes from
  // RecNo, so afterwards each cell would look selected.
  bool selected = std::find(Controller.Selected.begin(), Controller.Selected.end(), recordIndex) !=
                      Controller.Selected.end() ||
                  controller_.FocusedRecordIndex() == recordIndex;
  TCanvas canvas;
  if (Styles.Content) {
    canvas.Brush.Color = Styles.Content->Color;
    canvas.Font.Color = Styles.Content->TextColor;
  } else {
    canvas.Brush.Color = clWindow;
  }
  if (selected) {
    canvas.Brush.Color = clHighlight;
    canvas.Font.Color = clHighlightText;
  }
  TCellDrawing out;
  int here = ds->RecNo();
  ds->DisableControls();
  try {
    ds->SetRecNo(recordIndex + 1);
    if (TField* f = column ? column->Field() : nullptr) out.Text = f->DisplayText();
    bool done = false;
    if (OnCustomDrawCell) OnCustomDrawCell(this, canvas, recordIndex, column, selected, done);
    out.DefaultDrawn = !done;
    ds->SetRecNo(here);
  } catch (...) {
    // The record is restored before the controls are enabled, on this path as on the normal one,
    // so that drawing never shifts the current record.
    ds->SetRecNo(here);
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  out.FontColor = canvas.Font.Color;
  out.FontStyle = canvas.Font.Style;
  out.BrushColor = canvas.Brush.Color;
  return out;
}

TcxGrid::TcxGrid(TComponent* owner) : TcxControl(owner) {
  tabStop_ = true;
  SetColor(clWindow);
}

TcxGrid::~TcxGrid() {
  // The view is not deleted, only told that it has no grid.
  if (view_) view_->grid_ = nullptr;
}

void TcxGrid::SetActiveView(TcxGridDBTableView* v) {
  if (view_) view_->grid_ = nullptr;
  view_ = v;
  if (v) v->grid_ = this;
}

void TcxGrid::KeyDown(uint16_t& key, TShiftState shift) {
  TcxControl::KeyDown(key, shift);
  if (!view_) return;
  // The key is shared by reference, and a handler that sets it to 0 has consumed it, which stops
  // the handlers after it.
  if (key && view_->OnKeyDown) view_->OnKeyDown(view_, key, shift);
  if (key && view_->OnEditKeyDown) view_->OnEditKeyDown(view_, key, shift);
}

void TcxGrid::Notification(TComponent* c, TOperation op) {
  TcxControl::Notification(c, op);
  if (op == opRemove && c == view_) view_ = nullptr;
}

void TcxGrid::DumpValues(std::string& out) const {
  if (!view_) return;
  out += " View=" + view_->Name() + " Columns=" + std::to_string(view_->ColumnCount());
  auto& dc = const_cast<TcxGridDBTableView*>(view_)->DataController();
  // A view with no open data set shows Focused=-1/0.
  out += " Focused=" + std::to_string(dc.FocusedRecordIndex()) + "/" + std::to_string(dc.RecordCount());
}

// ------------------------------------------------------------- vertical grid

TcxCustomRow::~TcxCustomRow() {
  // Child rows move to the top level instead of keeping a dangling parent, and an unwritten edit
  // in this row is dropped with it.
  if (grid_) {
    auto& r = grid_->rows_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    for (TcxCustomRow* x : r)
      if (x->parent_ == this) x->parent_ = nullptr;
    if (grid_->focused_ == this) {
      grid_->focused_ = nullptr;
      grid_->pending_ = false;
    }
  }
}

// Within the same grid only the parent changes and the row keeps its place in rows_, the order
// Enter and Tab follow. A null grid takes the row out.
void TcxCustomRow::SetParent(TcxDBVerticalGrid* grid, TcxCustomRow* parent) {
  if (grid_ && grid_ != grid) {
    auto& r = grid_->rows_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
  if (grid && grid_ != grid) grid->rows_.push_back(this);
  grid_ = grid;
  parent_ = parent;
}

TField* TcxDBEditorRow::Field() const {
  TcxDBVerticalGrid* g = VerticalGrid();
  TDataSet* ds = g ? g->DataController().link.DataSet() : nullptr;
  return ds && ds->Active() ? ds->FindField(Properties.DataBinding.FieldName) : nullptr;
}

Variant TcxDBEditorRow::Value() const {
  TField* f = Field();
  return f && !f->IsNull() ? f->Value() : Variant(Null);
}

// Writes directly, without OnValidate or a pending value, and works on hidden rows too, unlike
// EditRow.
void TcxDBEditorRow::SetValue(const Variant& v) {
  TField* f = Field();
  if (!f) throw EInvalidOperation(Name() + ": the row has no field");
  if (!Options.Editing || Properties.EditProperties.ReadOnly)
    throw EInvalidOperation(Name() + ": the row is read-only");
  TDataSet* ds = f->DataSet();
  if (ds->State() != dsEdit && ds->State() != dsInsert) VerticalGrid()->DataController().link.Edit();
  f->SetValue(v);
  if (Properties.EditProperties.OnEditValueChanged) Properties.EditProperties.OnEditValueChanged(this);
}

TcxDBVerticalGrid::TcxDBVerticalGrid(TComponent* owner) : TcxControl(owner) {
  tabStop_ = true;
  SetColor(clWindow);
}

TcxDBVerticalGrid::~TcxDBVerticalGrid() {
  // Rows can outlive the grid, and their destructors would otherwise erase themselves from a freed
  // rows_.
  for (TcxCustomRow* r : rows_) r->grid_ = nullptr;
}

// The row's own Expanded does not matter, just that of its ancestors: a collapsed category is
// still shown while its children are not.
bool TcxDBVerticalGrid::RowShown(const TcxCustomRow* r) const {
  if (!r || !r->Visible()) return false;
  for (const TcxCustomRow* p = r->ParentRow(); p; p = p->ParentRow())
    if (!p->Visible() || !p->Expanded()) return false;
  return true;
}

void TcxDBVerticalGrid::FocusRow(TcxCustomRow* r) {
  if (r == focused_) return;
  // Runs while focused_ is still the old row, whose value it writes. If validation throws, the
  // focus stays on that row.
  PostEditValue();
  focused_ = r;
}

void TcxDBVerticalGrid::EditRow(TcxDBEditorRow* r, const Variant& v) {
  if (!r || r->VerticalGrid() != this) throw EInvalidOperation(Name() + ": the row is not in this grid");
  if (!RowShown(r)) throw EInvalidOperation(r->Name() + ": the row is not shown");
  if (!r->Field()) throw EInvalidOperation(r->Name() + ": the row has no field");
  if (!r->Editable()) throw EInvalidOperation(r->Name() + ": the row is read-only");
  // Called after all the checks, so a refused edit does not disturb the cell being left. It may
  // itself throw from that cell's validation, and the new value is then not taken.
  FocusRow(r);
  pending_ = true;
  pendingValue_ = v;
  if (r->Properties.EditProperties.OnChange) r->Properties.EditProperties.OnChange(r);
  if (r->PostsAtOnce()) PostEditValue();
}

void TcxDBVerticalGrid::PostEditValue() {
  auto* r = dynamic_cast<TcxDBEditorRow*>(focused_);
  if (!pending_ || !r) {
    // A category row or no row at all has nothing to write to, so the pending flag is just
    // dropped.
    pending_ = false;
    return;
  }
  Variant v = pendingValue_;
  auto& p = r->Properties.EditProperties;
  if (p.OnValidate) {
    std::string error;
    bool failed = false;
    // A refused text stays in the cell; a refused choice goes back to the record's.
    try {
      p.OnValidate(r, v, error, failed);
    } catch (...) {
      if (r->PostsAtOnce()) CancelEdit();
      throw;
    }
    if (failed) {
      if (r->PostsAtOnce()) CancelEdit();
      throw Exception(error.empty() ? std::string("Invalid value") : error);
    }
  }
  // Cleared only once validation has passed, so a refused text is validated again at the next
  // attempt to leave. Cleared before the write, so that a handler calling back into PostEditValue
  // finds nothing pending and cannot write twice.
  pending_ = false;
  pendingValue_ = Null;
  TField* f = r->Field();
  if (!f) return;
  TDataSet* ds = f->DataSet();
  if (ds->State() != dsEdit && ds->State() != dsInsert) data_.link.Edit();
  f->SetValue(v);
  if (p.OnEditValueChanged) p.OnEditValueChanged(r);
}

void TcxDBVerticalGrid::PressButton(TcxDBEditorRow* r) {
  if (!r || !r->Editable() || !RowShown(r)) return;
  // Writes the pending edit of another row first; an edit pending in this same row stays pending
  // while the button's handler runs.
  FocusRow(r);
  if (r->Properties.EditProperties.OnButtonClick) r->Properties.EditProperties.OnButtonClick(r);
}

bool TcxDBVerticalGrid::DoExit() {
  // Comes before the base call, so a validation error stops the exit there.
  PostEditValue();
  return TcxControl::DoExit();
}

void TcxDBVerticalGrid::KeyDown(uint16_t& key, TShiftState shift) {
  TcxControl::KeyDown(key, shift);
  if (key == 114) {  // F3
    if (auto* r = dynamic_cast<TcxDBEditorRow*>(focused_)) PressButton(r);
    // F3 is consumed even when no editor row is focused.
    key = 0;
  } else if (key == 13 || key == 9) {
    auto it = std::find(rows_.begin(), rows_.end(), focused_);
    if (it == rows_.end()) return;
    // Follows the order of rows_, passing over category rows and rows not shown.
    for (auto n = std::next(it); n != rows_.end(); ++n)
      if (auto* r = dynamic_cast<TcxDBEditorRow*>(*n); r && RowShown(r)) {
        FocusRow(r);
        // Reached only if FocusRow did not throw, so a refused value leaves both the focus and the
        // key unchanged.
        key = 0;
        return;
      }
    // No later row to go to: the value is written, and the key stays set for the caller to act on.
    PostEditValue();
  }
}

void TcxDBVerticalGrid::FullExpand() {
  for (TcxCustomRow* r : rows_) r->SetExpanded(true);
}

// The flag is set on editor rows too, but RowShown then hides just the rows that have a parent;
// top-level rows stay shown.
void TcxDBVerticalGrid::FullCollapse() {
  for (TcxCustomRow* r : rows_) r->SetExpanded(false);
}
