/*
 * Declares simple visual controls and the containers for tabs and list rows. Speed buttons, tool
 * bars, bevels and shapes just store their properties here, while pictures, page controls, tab
 * controls and list views carry behavior. Ownership differs between the containers: a TPageControl
 * keeps plain pointers to sheets that join and leave through their parent, whereas a TListView
 * owns its items. In both tab containers, methods named Set are for code and ChooseTab is for the
 * user, with its events.
 */
#pragma once
// Speed buttons, tool bars, images, bevels, shapes, page controls and tabs.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/ui/Controls.h"

// ------------------------------------------------------------ graphic buttons

class TSpeedButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  UI_CLASS(TSpeedButton)
  bool Flat() const { return flat_; }
  void SetFlat(bool v) { flat_ = v; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v) { groupIndex_ = v; }
  bool Down() const { return down_; }
  // Sets this button alone; others with the same GroupIndex are left as they are.
  void SetDown(bool v) { down_ = v; }

 private:
  bool flat_ = false;
  bool down_ = false;
  int groupIndex_ = 0;
};

class TToolWindow : public TWinControl {
 public:
  using TWinControl::TWinControl;
  UI_CLASS(TToolWindow)
};

class TToolBar : public TToolWindow {
 public:
  using TToolWindow::TToolWindow;
  UI_CLASS(TToolBar)
  int ButtonHeight() const { return buttonHeight_; }
  // Stored for the bar; the buttons on it are not resized.
  void SetButtonHeight(int v) { buttonHeight_ = v; }
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int v) { buttonWidth_ = v; }
  bool Flat() const { return flat_; }
  void SetFlat(bool v) { flat_ = v; }
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool v) { showCaptions_ = v; }

 private:
  int buttonHeight_ = 22;
  int buttonWidth_ = 23;
  bool flat_ = false;
  bool showCaptions_ = false;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  UI_CLASS(TToolButton)
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle s) { style_ = s; }
  bool Down() const { return down_; }
  void SetDown(bool v) { down_ = v; }

 private:
  TToolButtonStyle style_ = tbsButton;
  bool down_ = false;
};

// ------------------------------------------------------------------ pictures

// A picture as bytes with its format ("bmp", "jpeg", "png", "" when unknown).
class TPicture {
 public:
  bool Empty() const { return data_.empty(); }
  // Refers to the picture's own bytes, so a later SetData, Assign or Clear changes what the caller
  // sees.
  const std::vector<uint8_t>& Data() const { return data_; }
  const std::string& Format() const { return format_; }
  // The format is told by the content's signature.
  void SetData(std::vector<uint8_t> bytes);
  // Throws EInvalidOperation when the file cannot be opened.
  void LoadFromFile(const std::string& fileName);
  // Replaces an existing file and writes the bytes as they are. The extension is not looked at, so
  // a png saved under a .bmp name stays a png.
  void SaveToFile(const std::string& fileName) const;
  void Assign(const TPicture& other) { *this = other; }
  // Both go together, so that an empty picture does not report an old format.
  void Clear() { data_.clear(), format_.clear(); }
  static std::string FormatOf(const std::vector<uint8_t>& bytes);

 private:
  // The encoded bytes, not pixels; format_ is derived from them in SetData.
  std::vector<uint8_t> data_;
  std::string format_;
};

class TImage : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  UI_CLASS(TImage)
  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  // Copies the bytes, so later changes to p do not reach this image.
  void SetPicture(const TPicture& p) { picture_ = p; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v) { stretch_ = v; }
  bool Center() const { return center_; }
  void SetCenter(bool v) { center_ = v; }
  bool Proportional() const { return proportional_; }
  void SetProportional(bool v) { proportional_ = v; }
  void DumpValues(std::string& out) const override;

 protected:
  // DumpControl then prints no text for an image; DumpValues adds its format and size in bytes
  // instead.
  bool HasCaption() const override { return false; }

 private:
  TPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool proportional_ = false;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  UI_CLASS(TBevel)
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape s) { shape_ = s; }
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle s) { style_ = s; }

 protected:
  bool HasCaption() const override { return false; }

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

struct TBrush {
  TColor Color = clWhite;
};
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  UI_CLASS(TShape)
  TBrush& Brush() { return brush_; }
  // Handed out by reference, so a caller changes color and width in place.
  TPen& Pen() { return pen_; }
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType s) { shape_ = s; }

 protected:
  bool HasCaption() const override { return false; }

 private:
  TBrush brush_;
  TPen pen_;
  TShapeType shape_ = stRectangle;
};

// -------------------------------------------------------------- page controls

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Declared ahead because sheet and page control refer to each other.
class TPageControl;

// A sheet's place is recorded three times: as its parent, in pageControl_ and in the page
// control's pages_. SetParent keeps the three in step, so a sheet should be moved through it or
// SetPageControl.
class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  // Leaves the page control, which may activate another sheet and run that sheet's OnShow.
  ~TTabSheet() override;
  UI_CLASS(TTabSheet)
  TPageControl* PageControl() const { return pageControl_; }
  // nullptr takes the sheet out of its page control.
  void SetPageControl(TPageControl* pc);
  void SetParent(TWinControl* parent) override;
  bool TabVisible() const { return tabVisible_; }
  // Hiding the active sheet's tab makes the next visible sheet active.
  void SetTabVisible(bool v);
  // Position among the sheets of the page control.
  int PageIndex() const;
  // Moves the sheet, limiting i to the valid positions. The active page stays the same, as it is
  // kept by pointer and not by index. Does nothing without a page control.
  void SetPageIndex(int i);
  // Position among the visible tabs, -1 when hidden.
  int TabIndex() const;
  void DumpValues(std::string& out) const override;
  // Run from SetActivePage, the old sheet's OnHide before the new sheet's OnShow.
  TNotifyEvent OnShow, OnHide;

 private:
  friend class TPageControl;
  // Not owned; TPageControl sets and clears it.
  TPageControl* pageControl_ = nullptr;
  // Tells whether the tab is offered. It is separate from the control's Visible, which the page
  // control switches as sheets become active.
  bool tabVisible_ = true;
};

class TCustomTabControl : public TWinControl {
 public:
  explicit TCustomTabControl(TComponent* owner);
  UI_CLASS(TCustomTabControl)
  TNotifyEvent OnChange;
  // AllowChange starts as true; a handler sets it to false to keep the current tab.
  TTabChangingEvent OnChanging;
  bool TakesFocusOnClick() const override { return true; }

 protected:
  bool HasCaption() const override { return false; }
};

class TPageControl : public TCustomTabControl {
 public:
  using TCustomTabControl::TCustomTabControl;
  UI_CLASS(TPageControl)
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is caught
  // as well.
  TTabSheet* Pages(int i) const { return pages_.at(static_cast<size_t>(i)); }
  TTabSheet* ActivePage() const { return active_; }
  // From code: no OnChange or OnChanging; the sheets' OnHide and OnShow run.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  // An index outside the pages leaves no page active.
  void SetActivePageIndex(int i);
  // The next (or previous) sheet whose tab is visible, wrapping; nullptr when none.
  TTabSheet* FindNextPage(TTabSheet* from, bool forward, bool checkTabVisible) const;
  void SelectNextPage(bool forward);
  // A user's click on a tab: OnChanging may refuse, then the change and OnChange.
  bool ChooseTab(TTabSheet* page);
  void DumpValues(std::string& out) const override;

 private:
  friend class TTabSheet;
  // Does not look for duplicates; TTabSheet::SetParent makes sure the sheet is not in the list
  // yet.
  void InsertPage(TTabSheet* p);
  void RemovePage(TTabSheet* p);
  // In tab order, hidden tabs included; the sheets are not owned.
  std::vector<TTabSheet*> pages_;
  // A member of pages_, or nullptr when no page is active.
  TTabSheet* active_ = nullptr;
};

// Its tabs are just strings with no sheets behind them, so showing different content for each tab
// is left to an OnChange handler.
class TTabControl : public TCustomTabControl {
 public:
  explicit TTabControl(TComponent* owner);
  UI_CLASS(TTabControl)
  TStrings* Tabs() { return tabs_.get(); }
  const TStrings* Tabs() const { return tabs_.get(); }
  void SetTabs(const TStrings& t) { tabs_->Assign(t); }
  void SetTabs(std::initializer_list<std::string_view> tabs) {
    tabs_->Clear();
    for (auto s : tabs) tabs_->Add(s);
  }
  int TabIndex() const { return tabIndex_; }
  // From code: no OnChange.
  void SetTabIndex(int i);
  // Returns false, with no change, for the current tab, an index outside the list or a refusal by
  // OnChanging.
  bool ChooseTab(int i);
  void DumpValues(std::string& out) const override;

 private:
  std::unique_ptr<TStringList> tabs_;
  // -1 means no tab; adding tabs does not select one.
  int tabIndex_ = -1;
};

// ------------------------------------------------------------------ list view

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class TListView;

// A row of a TListView, which creates it in Add and destroys it. It keeps no selected flag or
// index of its own but asks the view for both.
class TListItem {
 public:
  explicit TListItem(TListView* owner) : owner_(owner) {}
  std::string Caption;
  TStringList SubItems;
  // For the caller's use; the item does not free it.
  void* Data = nullptr;
  bool Selected() const;
  void SetSelected(bool v);
  // Searches the view from the start, so the cost grows with the number of rows.
  int Index() const;
  void Delete();

 private:
  TListView* owner_;
};

struct TListColumn {
  std::string Caption;
  int Width = 50;
  TAlignment Alignment = taLeftJustify;
};

class TListView : public TCustomControl {
 public:
  explicit TListView(TComponent* owner);
  UI_CLASS(TListView)
  std::vector<TListColumn>& Columns() { return columns_; }
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle v) { viewStyle_ = v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool v) { rowSelect_ = v; }
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Items(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
  // The view owns the result, which is valid until the item is deleted, the list is cleared or the
  // view goes.
  TListItem* Add();
  // Throws EInvalidOperation for an index outside the list, while Choose ignores one.
  void Delete(int i);
  void Clear();
  // The selected item, nullptr when none.
  TListItem* Selected() const { return selected_; }
  // Fires no OnClick. The item must be one of this view's or nullptr, as that is not checked.
  void SetSelected(TListItem* item) { selected_ = item; }
  // A user's click on an item: it becomes selected, then OnClick.
  void Choose(int i);
  bool TakesFocusOnClick() const override { return true; }
  void DumpValues(std::string& out) const override;

 protected:
  bool HasCaption() const override { return false; }

 private:
  friend class TListItem;
  std::vector<TListColumn> columns_;
  std::vector<std::unique_ptr<TListItem>> items_;
  // Points into items_, so whatever removes an item must reset this first, as Delete and Clear do.
  TListItem* selected_ = nullptr;
  TViewStyle viewStyle_ = vsIcon;
  bool readOnly_ = false;
  bool rowSelect_ = false;
};
