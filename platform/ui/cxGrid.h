#pragma once
// The third-party grid at the level the screens use it: table and banded
// views over a data source with their columns, footer summaries, focused
// column and record, multi-selection and cell drawing; and the vertical grid
// with category and editor rows. Sorting, grouping and filtering are never
// done by the grid: a header click reaches the screen, which re-queries.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"

enum TcxDataSortOrder { soNone, soAscending, soDescending };
enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };

class TcxGridDBTableView;
class TcxGrid;

class TcxStyle : public TComponent {
 public:
  using TComponent::TComponent;
  UI_CLASS(TcxStyle)
  TColor Color = clWindow;
  TColor TextColor = clWindowText;
  TFont Font;
};

class TcxStyleRepository : public TComponent {
 public:
  using TComponent::TComponent;
  UI_CLASS(TcxStyleRepository)
};

struct TcxGridColumnOptions {
  bool Editing = true, Sorting = true, Filtering = true, Focusing = true;
};

class TcxGridDBColumn : public TComponent {
 public:
  explicit TcxGridDBColumn(TComponent* owner) : TComponent(owner) {}
  ~TcxGridDBColumn() override;
  UI_CLASS(TcxGridDBColumn)
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view c) { caption_ = std::string(c); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  int Width() const { return width_; }
  void SetWidth(int w) { width_ = w; }
  struct { std::string FieldName; } DataBinding;
  TcxDataSortOrder SortOrder() const { return sortOrder_; }
  void SetSortOrder(TcxDataSortOrder s) { sortOrder_ = s; }
  TAlignment HeaderAlignmentHorz = taLeftJustify;
  TcxGridColumnOptions Options;
  TcxCustomEditProperties& Properties() { return properties_; }
  struct { int BandIndex = 0; } Position;
  TcxGridDBTableView* GridView() const { return view_; }
  void SetGridView(TcxGridDBTableView* v);
  int Index() const;
  TField* Field() const;

 private:
  friend class TcxGridDBTableView;
  std::string caption_;
  bool visible_ = true;
  int width_ = 64;
  TcxDataSortOrder sortOrder_ = soNone;
  TcxCustomEditProperties properties_;
  TcxGridDBTableView* view_ = nullptr;
};

struct TcxGridDBTableSummaryItem {
  TcxSummaryKind Kind = skSum;
  TcxGridDBColumn* Column = nullptr;
  std::string Format;
};

class TcxGridDBDataController {
 public:
  explicit TcxGridDBDataController(TcxGridDBTableView* view) : view_(view) {}
  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
  TDataSet* DataSet() const { return link_.DataSet(); }
  int RecordCount() const;
  // From 0, in view order (the data set's order); -1 when none.
  int FocusedRecordIndex() const;
  void SetFocusedRecordIndex(int i);
  Variant Values(int recordIndex, int columnIndex) const;
  struct Summary {
    std::vector<TcxGridDBTableSummaryItem> FooterSummaryItems;
  } Summary;
  // The footer value of an item over every record; its text by the item's format.
  Variant FooterValue(int item) const;
  std::string FooterText(int item) const;

 private:
  TcxGridDBTableView* view_;
  TDataLink link_;
};

struct TcxGridTableViewOptionsView {
  bool GroupByBox = true, ColumnAutoWidth = false, Footer = false, Indicator = false;
};
struct TcxGridTableViewOptionsData {
  bool Editing = true, Inserting = true, Deleting = true;
};
struct TcxGridTableViewOptionsSelection {
  bool MultiSelect = false, CellSelect = true;
};

using TcxCustomDrawCellEvent = std::function<void(TObject* Sender, TCanvas& Canvas, int RecordIndex,
                                                  TcxGridDBColumn* Column, bool Selected, bool& ADone)>;
using TcxCellClickEvent = std::function<void(TObject* Sender, int RecordIndex, TcxGridDBColumn* Column)>;

class TcxGridDBTableView : public TComponent {
 public:
  explicit TcxGridDBTableView(TComponent* owner);
  ~TcxGridDBTableView() override;
  UI_CLASS(TcxGridDBTableView)
  TcxGridDBDataController& DataController() { return controller_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TcxGridDBColumn* Columns(int i) const { return columns_.at(static_cast<size_t>(i)); }
  TcxGridDBColumn* GetColumnByFieldName(std::string_view name) const;
  TcxGridDBColumn* CreateColumn();
  TcxGridTableViewOptionsView OptionsView;
  TcxGridTableViewOptionsData OptionsData;
  TcxGridTableViewOptionsSelection OptionsSelection;
  struct Styles {
    TcxStyle* Content = nullptr;
    TcxStyle* Header = nullptr;
    std::string StyleSheet;
  } Styles;
  // The focused column and the selected records (record indexes in selection order).
  struct Controller {
    TcxGridDBColumn* FocusedColumn = nullptr;
    std::vector<int> Selected;
    int SelectedRecordCount() const { return static_cast<int>(Selected.size()); }
    int SelectedRecords(int i) const { return Selected.at(static_cast<size_t>(i)); }
  } Controller;
  TcxGrid* Control() const { return grid_; }
  void ApplyBestFit() {}
  // A user's click on a cell: the record becomes focused (and, with Ctrl in a
  // multi-select view, its selection toggles), then OnCellClick.
  void ClickCell(int recordIndex, TcxGridDBColumn* column, TShiftState shift = 0);
  // A user's edit of a cell: refused (EInvalidOperation) where the view or the
  // column does not allow editing; the column's OnValidate may refuse it; then
  // the record goes into edit, the field takes the value and OnEditValueChanged runs.
  void EditCell(int recordIndex, TcxGridDBColumn* column, const Variant& value);
  // Runs OnCustomDrawCell for a cell with the data set on its record.
  TCellDrawing DrawCell(int recordIndex, TcxGridDBColumn* column);
  TNotifyEvent OnDblClick, OnFocusedRecordChanged;
  TcxCellClickEvent OnCellClick;
  TcxCustomDrawCellEvent OnCustomDrawCell;
  TKeyEvent OnEditKeyDown, OnKeyDown;

 private:
  friend class TcxGridDBColumn;
  friend class TcxGrid;
  TcxGridDBDataController controller_;
  std::vector<TcxGridDBColumn*> columns_;
  TcxGrid* grid_ = nullptr;
};

struct TcxGridBand {
  std::string Caption;
  bool Visible = true;
};

class TcxGridDBBandedTableView : public TcxGridDBTableView {
 public:
  using TcxGridDBTableView::TcxGridDBTableView;
  UI_CLASS(TcxGridDBBandedTableView)
  std::vector<TcxGridBand> Bands;
};

class TcxGrid : public TcxControl {
 public:
  explicit TcxGrid(TComponent* owner);
  ~TcxGrid() override;
  UI_CLASS(TcxGrid)
  TcxGridDBTableView* ActiveView() const { return view_; }
  void SetActiveView(TcxGridDBTableView* v);
  bool TakesFocusOnClick() const override { return true; }
  // Keys in the grid reach its view's OnKeyDown, then OnEditKeyDown.
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void Notification(TComponent* c, TOperation op) override;
  void DumpValues(std::string& out) const override;

 protected:
  bool HasCaption() const override { return false; }

 private:
  TcxGridDBTableView* view_ = nullptr;
};

// ------------------------------------------------------------- vertical grid

class TcxDBVerticalGrid;

// How a row edits its value. Switch, radio, spin, date, time and drop-down
// rows write the record as soon as the value changes; text, currency,
// lookup and button rows when the cell is left.
enum class TcxRowEditor { Text, Currency, Lookup, ButtonEdit, Switch, Radio, Spin, Date, Time, ComboBox };

class TcxCustomRow : public TComponent {
 public:
  explicit TcxCustomRow(TComponent* owner) : TComponent(owner) {}
  ~TcxCustomRow() override;
  UI_CLASS(TcxCustomRow)
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool v) { expanded_ = v; }
  TcxCustomRow* ParentRow() const { return parent_; }
  // Places the row in the grid, under a category row or at the top.
  void SetParent(TcxDBVerticalGrid* grid, TcxCustomRow* parent = nullptr);
  TcxDBVerticalGrid* VerticalGrid() const { return grid_; }

 private:
  friend class TcxDBVerticalGrid;
  bool visible_ = true;
  bool expanded_ = true;
  TcxCustomRow* parent_ = nullptr;
  TcxDBVerticalGrid* grid_ = nullptr;
};

class TcxCategoryRow : public TcxCustomRow {
 public:
  using TcxCustomRow::TcxCustomRow;
  UI_CLASS(TcxCategoryRow)
  struct { std::string Caption; } Properties;
};

class TcxDBEditorRow : public TcxCustomRow {
 public:
  using TcxCustomRow::TcxCustomRow;
  UI_CLASS(TcxDBEditorRow)
  struct {
    std::string Caption;
    struct { std::string FieldName; } DataBinding;
    TcxCustomEditProperties EditProperties;
    TcxRowEditor Editor = TcxRowEditor::Text;
    std::string Hint;
  } Properties;
  struct { bool Editing = true; } Options;
  struct {
    TcxStyle* Content = nullptr;
    TcxStyle* Header = nullptr;
  } Styles;
  TField* Field() const;
  // The row's value; setting it edits the record and writes the field at once.
  Variant Value() const;
  void SetValue(const Variant& v);
  bool Editable() const { return Options.Editing && !Properties.EditProperties.ReadOnly; }
  bool PostsAtOnce() const { return Properties.Editor >= TcxRowEditor::Switch; }
};

class TcxDBVerticalGrid : public TcxControl {
 public:
  explicit TcxDBVerticalGrid(TComponent* owner);
  ~TcxDBVerticalGrid() override;
  UI_CLASS(TcxDBVerticalGrid)
  struct DataControllerT {
    TDataLink link;
    TDataSource* DataSource() const { return link.DataSource(); }
    void SetDataSource(TDataSource* ds) { link.SetDataSource(ds); }
  };
  DataControllerT& DataController() { return data_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  TcxCustomRow* Rows(int i) const { return rows_.at(static_cast<size_t>(i)); }
  void FullExpand();
  void FullCollapse();
  TcxCustomRow* FocusedRow() const { return focused_; }
  void SetFocusedRow(TcxCustomRow* r) { focused_ = r; }
  // Shown to the user: visible, and every category above it expanded.
  bool RowShown(const TcxCustomRow* r) const;

  // A user's edit of a cell: focuses the row (leaving the cell before), then
  // changes its value, written at once or when the cell is left by the row's
  // editor. A refusal of the validate step keeps the value in the cell.
  void EditRow(TcxDBEditorRow* r, const Variant& v);
  // The value the focused cell shows while it is edited and not written yet.
  bool Editing() const { return pending_; }
  const Variant& EditingValue() const { return pendingValue_; }
  // Drops what the cell holds unwritten (a search wrote the record itself).
  void CancelEdit() {
    pending_ = false;
    pendingValue_ = Null;
  }
  // Leaves the cell: the validate step, then the value goes to the record.
  void PostEditValue();
  // The row's button, as a click on it or F3 in its cell.
  void PressButton(TcxDBEditorRow* r);
  bool TakesFocusOnClick() const override { return true; }
  bool DoExit() override;
  bool WantsTab() const override { return true; }
  // F3 presses the focused row's button; Enter and Tab move to the next row.
  void KeyDown(uint16_t& key, TShiftState shift) override;

 protected:
  bool HasCaption() const override { return false; }

 private:
  friend class TcxCustomRow;
  friend class TcxDBEditorRow;
  void FocusRow(TcxCustomRow* r);
  DataControllerT data_;
  std::vector<TcxCustomRow*> rows_;
  TcxCustomRow* focused_ = nullptr;
  bool pending_ = false;
  Variant pendingValue_ = Null;
};
