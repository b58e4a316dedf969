#pragma once
// Standard controls: edits, masked edits, memos, buttons, check boxes, radio
// buttons and groups, combo and list boxes, labels, panels, group boxes.
// Class trees and class names follow the platform's, since screens compare them.
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "platform/rtl/StringList.h"
#include "platform/ui/Controls.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// ----------------------------------------------------------------------- edits

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);
  UI_CLASS(TCustomEdit)

  std::string Text() const override { return TControl::Text(); }
  // Fires OnChange when the text differs (also from code).
  void SetText(std::string_view s) override;
  void Clear() { SetText(""); }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c);
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c) { passwordChar_ = c; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool v) { autoSelect_ = v; }
  bool Modified() const { return modified_; }
  void SetModified(bool v) { modified_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }

  // Selection in characters, from 0 as the platform counts it.
  int SelStart() const { return selStart_; }
  void SetSelStart(int v);
  int SelLength() const { return selLength_; }
  void SetSelLength(int v);
  std::string SelText() const;
  // Replaces the selection (the caret ends after the new text).
  void SetSelText(std::string_view s);
  void SelectAll();
  void ClearSelection() { SetSelText(""); }
  void CopyToClipboard() const;
  void CutToClipboard();
  void PasteFromClipboard();

  // What the control shows when it is not focused (the password masked).
  virtual std::string DisplayText() const;

  TNotifyEvent OnChange;

  void DoEnter() override;
  // Default editing: printable characters, Backspace, Ctrl+C/V/X.
  void KeyPress(char16_t& key) override;
  void DumpValues(std::string& out) const override;
  bool TakesFocusOnClick() const override { return true; }

 protected:
  // Whether a key may change the text (data-aware edits put their data set into edit here).
  virtual bool CanEditText() { return !readOnly_; }
  virtual void Change();
  // Applies CharCase and MaxLength, sets the text and caret, fires OnChange.
  virtual void TypeText(std::string_view s);
  std::string Cased(std::string_view s) const;
  bool HasCaption() const override { return false; }
  int selStart_ = 0;
  int selLength_ = 0;

 private:
  bool readOnly_ = false;
  int maxLength_ = 0;
  TEditCharCase charCase_ = ecNormal;
  char passwordChar_ = 0;
  bool autoSelect_ = true;
  bool modified_ = false;
  TAlignment alignment_ = taLeftJustify;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  UI_CLASS(TEdit)
};

// A mask "picture;save-literals;blank": 0 digit, 9 digit or blank, L/l letter,
// A/a letter or digit, C/c any character, # digit or sign; > and < change case;
// \ quotes the next character; anything else is a literal.
class TCustomMaskEdit : public TCustomEdit {
 public:
  explicit TCustomMaskEdit(TComponent* owner);
  UI_CLASS(TCustomMaskEdit)

  const std::string& EditMask() const { return mask_; }
  // Clearing the mask keeps the text.
  void SetEditMask(std::string_view mask);
  bool IsMasked() const { return !slots_.empty(); }
  // With the mask's literals and blanks, as shown.
  std::string EditText() const;
  void SetEditText(std::string_view s);
  // Without the literals when the mask says so; unfilled places are blanks.
  std::string Text() const override;
  void SetText(std::string_view s) override;
  // Raises EDBEditError-like Exception when a required place is empty.
  void ValidateEdit() const;
  void KeyPress(char16_t& key) override;

 private:
  struct Slot {
    char32_t literal = 0;  // 0 for an editable place
    char32_t kind = 0;     // the mask character of an editable place
    int caseMode = 0;      // 1 upper, -1 lower
  };
  bool Accepts(const Slot& s, char32_t c) const;
  void StoreEdit(const std::u32string& chars);
  std::string mask_;
  std::vector<Slot> slots_;
  bool saveLiterals_ = true;
  char32_t blank_ = '_';
  std::u32string edit_;  // one character per slot
};

class TMaskEdit : public TCustomMaskEdit {
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
  UI_CLASS(TMaskEdit)
};

class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* owner);
  UI_CLASS(TCustomMemo)
  // The lines; changing them changes Text (lines joined by CR LF).
  TStrings* Lines() { return lines_.get(); }
  const TStrings* Lines() const { return lines_.get(); }
  void SetLines(const TStrings& lines) { lines_->Assign(lines); }
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool v) { wantReturns_ = v; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool v) { wantTabs_ = v; }
  bool WantsTab() const override { return wantTabs_; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s) { scrollBars_ = s; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; }
  // Enter starts a new line when WantReturns is on.
  void KeyPress(char16_t& key) override;

 protected:
  void Change() override;

 private:
  void LinesChanged();
  std::unique_ptr<TStringList> lines_;
  bool syncing_ = false;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
  UI_CLASS(TMemo)
};

// --------------------------------------------------------------------- buttons

class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent* owner);
  UI_CLASS(TButtonControl)
  bool TakesFocusOnClick() const override { return true; }
};

class TButton : public TButtonControl {
 public:
  using TButtonControl::TButtonControl;
  UI_CLASS(TButton)
  // Space clicks a focused button.
  void KeyPress(char16_t& key) override;
};

class TBitBtn : public TButton {
 public:
  using TButton::TButton;
  UI_CLASS(TBitBtn)
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TButtonControl {
 public:
  using TButtonControl::TButtonControl;
  UI_CLASS(TCustomCheckBox)
  bool Checked() const { return state_ == cbChecked; }
  // OnClick runs on every change of state, by a user or by code.
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  virtual void SetState(TCheckBoxState s);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool v) { allowGrayed_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  // The user's click: the next state.
  void Toggle();
  void UserClick() override { Toggle(); }
  void KeyPress(char16_t& key) override;
  void DumpValues(std::string& out) const override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
 public:
  using TCustomCheckBox::TCustomCheckBox;
  UI_CLASS(TCheckBox)
};

class TRadioButton : public TButtonControl {
 public:
  using TButtonControl::TButtonControl;
  UI_CLASS(TRadioButton)
  bool Checked() const { return checked_; }
  // Checking one clears the other radio buttons of the same parent; OnClick runs.
  void SetChecked(bool v);
  void UserClick() override { SetChecked(true); }
  void DumpValues(std::string& out) const override;

 private:
  bool checked_ = false;
};

// ---------------------------------------------------------------- containers

class TCustomGroupBox : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  UI_CLASS(TCustomGroupBox)
};

class TGroupBox : public TCustomGroupBox {
 public:
  using TCustomGroupBox::TCustomGroupBox;
  UI_CLASS(TGroupBox)
};

class TCustomRadioGroup : public TCustomGroupBox {
 public:
  explicit TCustomRadioGroup(TComponent* owner);
  UI_CLASS(TCustomRadioGroup)
  TStrings* Items() { return items_.get(); }
  const TStrings* Items() const { return items_.get(); }
  void SetItems(const TStrings& items) { items_->Assign(items); }
  void SetItems(std::initializer_list<std::string_view> items);
  int ItemIndex() const { return itemIndex_; }
  // OnClick runs when the index changes (also from code).
  virtual void SetItemIndex(int i);
  int Columns() const { return columns_; }
  void SetColumns(int c) { columns_ = c; }
  // The enabled state of one item's button (all enabled at first).
  bool ItemEnabled(int i) const;
  void SetItemEnabled(int i, bool v);
  bool TakesFocusOnClick() const override { return true; }
  void DumpValues(std::string& out) const override;

 private:
  std::unique_ptr<TStringList> items_;
  std::vector<bool> itemDisabled_;
  int itemIndex_ = -1;
  int columns_ = 1;
};

class TRadioGroup : public TCustomRadioGroup {
 public:
  using TCustomRadioGroup::TCustomRadioGroup;
  UI_CLASS(TRadioGroup)
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  UI_CLASS(TCustomPanel)
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut b) { bevelInner_ = b; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut b) { bevelOuter_ = b; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }

 private:
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  TAlignment alignment_ = taCenter;
};

class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
  UI_CLASS(TPanel)
};

// ------------------------------------------------------------ combo and lists

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl {
 public:
  explicit TCustomComboBox(TComponent* owner);
  UI_CLASS(TCustomComboBox)
  TStrings* Items() { return items_.get(); }
  const TStrings* Items() const { return items_.get(); }
  void SetItems(const TStrings& items) { items_->Assign(items); }
  void SetItems(std::initializer_list<std::string_view> items);
  int ItemIndex() const { return itemIndex_; }
  // No OnChange from code, as on the platform.
  void SetItemIndex(int i);
  std::string Text() const override { return TControl::Text(); }
  // A drop-down list takes the matching item (or none).
  void SetText(std::string_view s) override;
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s) { style_ = s; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c) { charCase_ = c; }
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool v) { items_->SetSorted(v); }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int n) { dropDownCount_ = n; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  void Clear();

  // A user's choice of an item: the index changes, then OnChange, OnSelect, OnCloseUp.
  virtual void Choose(int index);
  TNotifyEvent OnChange, OnSelect, OnCloseUp, OnDropDown;

  void KeyPress(char16_t& key) override;
  bool TakesFocusOnClick() const override { return true; }
  void DumpValues(std::string& out) const override;

 protected:
  bool HasCaption() const override { return false; }

 private:
  std::unique_ptr<TStringList> items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = csDropDown;
  TEditCharCase charCase_ = ecNormal;
  int dropDownCount_ = 8;
  bool readOnly_ = false;
};

class TComboBox : public TCustomComboBox {
 public:
  using TCustomComboBox::TCustomComboBox;
  UI_CLASS(TComboBox)
};

class TCustomListBox : public TWinControl {
 public:
  explicit TCustomListBox(TComponent* owner);
  UI_CLASS(TCustomListBox)
  TStrings* Items() { return items_.get(); }
  const TStrings* Items() const { return items_.get(); }
  void SetItems(const TStrings& items) { items_->Assign(items); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool v) { items_->SetSorted(v); }
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v) { multiSelect_ = v; }
  bool Selected(int i) const;
  void SetSelected(int i, bool v);
  int SelCount() const;
  void Clear();
  // A user's click on an item: selects it and runs OnClick.
  void Choose(int index);
  bool TakesFocusOnClick() const override { return true; }
  void DumpValues(std::string& out) const override;

 protected:
  bool HasCaption() const override { return false; }

 private:
  std::unique_ptr<TStringList> items_;
  std::vector<bool> selected_;
  int itemIndex_ = -1;
  bool multiSelect_ = false;
};

class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
  UI_CLASS(TListBox)
};

// ------------------------------------------------------------------- labels

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  UI_CLASS(TCustomLabel)
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; }
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* c) { focusControl_ = c; }
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l) { layout_ = l; }
  void Notification(TComponent* c, TOperation op) override;

 private:
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool transparent_ = false;
  TWinControl* focusControl_ = nullptr;
  TTextLayout layout_ = tlTop;
};

class TLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
  UI_CLASS(TLabel)
};
