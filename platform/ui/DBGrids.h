#pragma once
// The data grid: columns over the fields of its data source, the selected
// column, title clicks, multi-row selection by bookmarks and cell drawing
// (the draw event sets the canvas colours; DrawCell tells what it set).
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TCanvas {
  TFont Font;
  TBrush Brush;
};

using TGridDrawState = unsigned;
enum : TGridDrawState { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

enum TDBGridOption : unsigned {
  dgEditing = 1, dgAlwaysShowEditor = 2, dgTitles = 4, dgIndicator = 8, dgColumnResize = 16, dgColLines = 32,
  dgRowLines = 64, dgTabs = 128, dgRowSelect = 256, dgAlwaysShowSelection = 512, dgConfirmDelete = 1024,
  dgCancelOnExit = 2048, dgMultiSelect = 4096, dgTitleClick = 8192
};

class TCustomDBGrid;

struct TColumnTitle {
  std::string Caption;
  TAlignment Alignment = taLeftJustify;
  TFont Font;
};

class TColumn {
 public:
  explicit TColumn(TCustomDBGrid* grid) : grid_(grid) {}
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string_view n) { fieldName_ = std::string(n); }
  // The field of the grid's data set, nullptr when closed or absent.
  TField* Field() const;
  TColumnTitle& Title() { return title_; }
  const TColumnTitle& Title() const { return title_; }
  int Width() const { return width_; }
  void SetWidth(int w) { width_ = w; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  TFont& Font() { return font_; }
  int Index() const;
  TCustomDBGrid* Grid() const { return grid_; }

 private:
  TCustomDBGrid* grid_;
  std::string fieldName_;
  TColumnTitle title_;
  int width_ = 64;
  TAlignment alignment_ = taLeftJustify;
  bool visible_ = true;
  bool readOnly_ = false;
  TColor color_ = clWindow;
  TFont font_;
};

class TDBGridColumns {
 public:
  explicit TDBGridColumns(TCustomDBGrid* grid) : grid_(grid) {}
  int Count() const;
  TColumn* Items(int i) const;
  TColumn* operator[](int i) const { return Items(i); }
  // A persistent column (the grid then stops following the data set's fields).
  TColumn* Add();
  void Clear() { own_.clear(); }
  // True when the columns are the data set's fields, rebuilt when it opens.
  bool Default() const { return own_.empty(); }

 private:
  friend class TCustomDBGrid;
  TCustomDBGrid* grid_;
  std::vector<std::unique_ptr<TColumn>> own_;
  mutable std::vector<std::unique_ptr<TColumn>> dynamic_;
};

// The selected rows of a multi-select grid, as bookmarks in the order chosen.
class TBookmarkList {
 public:
  explicit TBookmarkList(TCustomDBGrid* grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(items_.size()); }
  const TBookmark& Items(int i) const { return items_.at(static_cast<size_t>(i)); }
  const TBookmark& operator[](int i) const { return Items(i); }
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool v);
  void Clear() { items_.clear(); }
  // Moves the data set to each selected row in turn.
  void Refresh();

 private:
  int Find() const;
  TCustomDBGrid* grid_;
  std::vector<TBookmark> items_;
};

// What drawing a cell left on the canvas.
struct TCellDrawing {
  TColor FontColor = clWindowText;
  TFontStyles FontStyle = 0;
  TColor BrushColor = clWindow;
  bool DefaultDrawn = false;
  std::string Text;
};

using TDBGridClickEvent = std::function<void(TColumn* Column)>;
using TDrawColumnCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State)>;

class TCustomGrid : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  UI_CLASS(TCustomGrid)
};

class TCustomDBGrid : public TCustomGrid {
 public:
  explicit TCustomDBGrid(TComponent* owner);
  ~TCustomDBGrid() override;
  UI_CLASS(TCustomDBGrid)

  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
  TDataSet* DataSet() const { return link_.DataSet(); }
  TDBGridColumns& Columns() { return columns_; }
  const TDBGridColumns& Columns() const { return columns_; }
  unsigned Options() const { return options_; }
  void SetOptions(unsigned o) { options_ = o; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  // The number of columns shown (the Enter rule compares the selected column with it).
  int FieldCount() const { return columns_.Count(); }
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int i);
  TField* SelectedField() const;
  TBookmarkList& SelectedRows() { return selectedRows_; }
  TCanvas& Canvas() { return canvas_; }
  // The grid's own drawing of the cell being drawn.
  void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);
  // Draws the cell of a record (1-based) and column as a repaint would: the
  // data set stands on the record while OnDrawColumnCell runs.
  TCellDrawing DrawCell(int recNo, int column);

  // A user's click on a title (when titles are clickable) and on a cell.
  void TitleClick(TColumn* column);
  void CellClick(TColumn* column);
  // A user's click on a row: the data set moves there; with Ctrl in a
  // multi-select grid the row's selection toggles.
  void ClickRow(int recNo, int column, TShiftState shift = 0);

  // A user's edit of a cell: refused (EInvalidOperation) in a read-only grid
  // or column; otherwise the record goes into edit and the field takes the text.
  void EditCell(int recNo, int column, std::string_view text);

  TDBGridClickEvent OnTitleClick, OnCellClick;
  TDrawColumnCellEvent OnDrawColumnCell;
  TNotifyEvent OnColEnter, OnColExit;
  bool TakesFocusOnClick() const override { return true; }
  // With dgTabs, Tab and Shift+Tab move between the columns (wrapping).
  bool WantsTab() const override { return (options_ & dgTabs) != 0; }
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void DumpValues(std::string& out) const override;

 protected:
  bool HasCaption() const override { return false; }

 private:
  class Link : public TDataLink {
   public:
    explicit Link(TCustomDBGrid* g) : grid(g) {}
    void ActiveChanged() override;
    void DataSetChanged() override { ui::NotifyChanged(*grid, ui::Change::Rows); }
    void RecordChanged(TField*) override { ui::NotifyChanged(*grid, ui::Change::Rows); }
    TCustomDBGrid* grid;
  };
  friend class TDBGridColumns;
  friend class TBookmarkList;
  Link link_;
  TDBGridColumns columns_;
  TBookmarkList selectedRows_;
  TCanvas canvas_;
  unsigned options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                      dgConfirmDelete | dgCancelOnExit | dgTitleClick;
  bool readOnly_ = false;
  int selectedIndex_ = 0;
  bool defaultDrawn_ = false;
};

class TDBGrid : public TCustomDBGrid {
 public:
  using TCustomDBGrid::TCustomDBGrid;
  UI_CLASS(TDBGrid)
};
