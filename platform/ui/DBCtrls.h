#pragma once
// Data-aware controls: each shows a field of the current record of its data
// source and writes what a user typed back into the field when it loses the
// focus or when the record is posted. Typing puts the data set into edit
// (through the source's AutoEdit); where that is not possible the key is refused.
#include <functional>
#include <string>
#include <string_view>

#include "platform/db/DB.h"
#include "platform/ui/Editors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

// The link of one control to one field.
class FieldLink : public TDataLink {
 public:
  FieldLink(std::function<void()> load, std::function<void()> save) : load_(std::move(load)), save_(std::move(save)) {}
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string_view n);
  TField* Field() const;
  // The control may change the field: a field, a data set that can be
  // modified, and editing or AutoEdit.
  bool CanModify() const;
  // Puts the data set into edit; false when it cannot be.
  bool BeginEdit();
  // The control's value differs from the field's.
  bool modified = false;
  void Reload() {
    if (load_) load_();
  }
  // Writes the control's value into the field when it changed.
  void UpdateRecord();

  void ActiveChanged() override { Reload(); }
  void DataSetChanged() override { Reload(); }
  void RecordChanged(TField* field) override {
    if (!field || field == Field()) Reload();
  }
  void UpdateData() override { UpdateRecord(); }

 private:
  std::string fieldName_;
  std::function<void()> load_, save_;
};

}  // namespace ui

#define UI_DATA_MEMBERS                                                             \
  TDataSource* DataSource() const { return link_.DataSource(); }                   \
  void SetDataSource(TDataSource* ds) {                                            \
    link_.SetDataSource(ds);                                                       \
    link_.Reload();                                                                \
  }                                                                                \
  const std::string& DataField() const { return link_.FieldName(); }               \
  void SetDataField(std::string_view f) {                                          \
    link_.SetFieldName(f);                                                         \
    link_.Reload();                                                                \
  }                                                                                \
  TField* Field() const { return link_.Field(); }                                  \
  ui::FieldLink& DataLink() { return link_; }

class TDBEdit : public TCustomMaskEdit {
 public:
  explicit TDBEdit(TComponent* owner);
  UI_CLASS(TDBEdit)
  UI_DATA_MEMBERS
  void DoEnter() override;
  // Writes the text into the field first; a failing conversion keeps the focus.
  bool DoExit() override;

 protected:
  bool CanEditText() override;
  void Change() override;

 private:
  void Load();
  bool loading_ = false;
  ui::FieldLink link_;
};

class TDBMemo : public TCustomMemo {
 public:
  explicit TDBMemo(TComponent* owner);
  UI_CLASS(TDBMemo)
  UI_DATA_MEMBERS
  bool DoExit() override;

 protected:
  bool CanEditText() override;
  void Change() override;

 private:
  bool loading_ = false;
  ui::FieldLink link_;
};

class TDBText : public TCustomLabel {
 public:
  explicit TDBText(TComponent* owner);
  UI_CLASS(TDBText)
  UI_DATA_MEMBERS

 private:
  ui::FieldLink link_;
};

// Checked when the field holds ValueChecked ("True" by default; "1" and "0" in the screens).
class TDBCheckBox : public TCustomCheckBox {
 public:
  explicit TDBCheckBox(TComponent* owner);
  UI_CLASS(TDBCheckBox)
  UI_DATA_MEMBERS
  const std::string& ValueChecked() const { return checked_; }
  void SetValueChecked(std::string_view v) { checked_ = std::string(v), link_.Reload(); }
  const std::string& ValueUnchecked() const { return unchecked_; }
  void SetValueUnchecked(std::string_view v) { unchecked_ = std::string(v), link_.Reload(); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  // A user's click writes the field at once.
  void UserClick() override;

 private:
  std::string checked_ = "True", unchecked_ = "False";
  bool readOnly_ = false;
  bool loading_ = false;
  ui::FieldLink link_;
};

// The item whose value (Values, or the item's text) the field holds.
class TDBRadioGroup : public TCustomRadioGroup {
 public:
  explicit TDBRadioGroup(TComponent* owner);
  UI_CLASS(TDBRadioGroup)
  UI_DATA_MEMBERS
  TStrings* Values() { return values_.get(); }
  void SetValues(std::initializer_list<std::string_view> v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  std::string Value() const;
  void SetItemIndex(int i) override;

 private:
  std::unique_ptr<TStringList> values_;
  bool readOnly_ = false;
  bool loading_ = false;
  ui::FieldLink link_;
};

class TDBComboBox : public TCustomComboBox {
 public:
  explicit TDBComboBox(TComponent* owner);
  UI_CLASS(TDBComboBox)
  UI_DATA_MEMBERS
  void Choose(int index) override;
  bool DoExit() override;

 private:
  bool loading_ = false;
  ui::FieldLink link_;
};

// Shows ListField of the ListSource's row whose KeyField equals the field.
// Choosing an entry makes it the list's current row and writes the key.
class TDBLookupControl : public TCustomControl {
 public:
  explicit TDBLookupControl(TComponent* owner);
  UI_CLASS(TDBLookupControl)
  UI_DATA_MEMBERS
  TDataSource* ListSource() const { return listSource_; }
  void SetListSource(TDataSource* ds) { listSource_ = ds; }
  const std::string& KeyField() const { return keyField_; }
  void SetKeyField(std::string_view f) { keyField_ = std::string(f); }
  const std::string& ListField() const { return listField_; }
  void SetListField(std::string_view f) { listField_ = std::string(f); }
  const Variant& KeyValue() const { return keyValue_; }
  // From code: shows the entry and makes it current in the list; the field is not written.
  void SetKeyValue(const Variant& v);
  std::string Text() const override;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  bool TakesFocusOnClick() const override { return true; }
  void Notification(TComponent* c, TOperation op) override;

 protected:
  void Load();
  bool HasCaption() const override { return false; }
  TDataSource* listSource_ = nullptr;
  std::string keyField_, listField_;
  Variant keyValue_ = Null;
  bool readOnly_ = false;
  ui::FieldLink link_;
};

class TDBLookupComboBox : public TDBLookupControl {
 public:
  using TDBLookupControl::TDBLookupControl;
  UI_CLASS(TDBLookupComboBox)
  // A user's choice of the list's row (1-based): the key is written, then OnCloseUp.
  void Choose(int recNo);
  TNotifyEvent OnCloseUp, OnChange;
  bool DoExit() override;
  void DumpValues(std::string& out) const override;
};

class TDBImage : public TCustomControl {
 public:
  explicit TDBImage(TComponent* owner);
  UI_CLASS(TDBImage)
  UI_DATA_MEMBERS
  TPicture& Picture() { return picture_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v) { stretch_ = v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  // Puts the picture into the field (the data set goes into edit).
  void StorePicture();

 protected:
  bool HasCaption() const override { return false; }

 private:
  TPicture picture_;
  bool stretch_ = false;
  bool readOnly_ = false;
  ui::FieldLink link_;
};

class TDBDateEdit : public TCustomDateEdit {
 public:
  explicit TDBDateEdit(TComponent* owner);
  UI_CLASS(TDBDateEdit)
  UI_DATA_MEMBERS
  bool DoExit() override;

 protected:
  bool CanEditText() override;
  void Change() override;

 private:
  bool loading_ = false;
  ui::FieldLink link_;
};

// The grid pack's data-aware editors: the value is the field's.
template <class Base>
class TcxDBEditOf : public Base {
 public:
  explicit TcxDBEditOf(TComponent* owner)
      : Base(owner), link_([this] { Load(); }, [this] { Save(); }) {}
  UI_DATA_MEMBERS
  bool UserEdit(const Variant& v) override {
    if (Base::ReadOnly() || !link_.CanModify() || !link_.BeginEdit()) return false;
    if (!Base::UserEdit(v)) return false;
    link_.modified = true;
    if (Base::Properties().ImmediatePost) link_.UpdateRecord();
    return true;
  }
  bool DoExit() override {
    bool ok = Base::DoExit();
    if (ok) link_.UpdateRecord();
    return ok;
  }

 private:
  void Load() {
    TField* f = link_.Field();
    Base::SetEditValue(f && !f->IsNull() ? f->Value() : Variant(Null));
    link_.modified = false;
  }
  void Save() {
    if (TField* f = link_.Field()) f->SetValue(Base::EditValue());
  }
  ui::FieldLink link_;
};

#define UI_CX_DB(Name, Base)             \
  class Name : public TcxDBEditOf<Base> { \
   public:                               \
    using TcxDBEditOf<Base>::TcxDBEditOf; \
    UI_CLASS(Name)                       \
  };
UI_CX_DB(TcxDBTextEdit, TcxCustomTextEdit)
UI_CX_DB(TcxDBMaskEdit, TcxCustomMaskEdit)
UI_CX_DB(TcxDBMemo, TcxCustomMemo)
UI_CX_DB(TcxDBComboBox, TcxCustomComboBox)
UI_CX_DB(TcxDBDateEdit, TcxCustomDateEdit)
UI_CX_DB(TcxDBTimeEdit, TcxCustomTimeEdit)
UI_CX_DB(TcxDBSpinEdit, TcxCustomSpinEdit)
UI_CX_DB(TcxDBCurrencyEdit, TcxCustomCurrencyEdit)
UI_CX_DB(TcxDBCalcEdit, TcxCustomCalcEdit)
UI_CX_DB(TcxDBCheckBox, TcxCustomCheckBox)
UI_CX_DB(TcxDBRadioGroup, TcxCustomRadioGroup)
#undef UI_CX_DB

// The navigator's buttons act on the data set of its source.
enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

class TDBNavigator : public TCustomPanel {
 public:
  explicit TDBNavigator(TComponent* owner);
  UI_CLASS(TDBNavigator)
  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
  // Bit set of 1u << TNavigateBtn.
  unsigned VisibleButtons() const { return visible_; }
  void SetVisibleButtons(unsigned b) { visible_ = b; }
  bool ConfirmDelete() const { return confirmDelete_; }
  void SetConfirmDelete(bool v) { confirmDelete_ = v; }
  // A button's click: the data set's operation, then OnClick with the button.
  void BtnClick(TNavigateBtn button);
  std::function<void(TObject* Sender, TNavigateBtn Button)> OnNavClick;

 protected:
  bool HasCaption() const override { return false; }

 private:
  TDataLink link_;
  unsigned visible_ = 0x3FF;
  bool confirmDelete_ = true;
};

// One panel per record: the controls on it show the record of their panel.
// Headless, the controls show the current record; PanelIndex tells which panel that is.
class TDBCtrlGrid : public TWinControl {
 public:
  explicit TDBCtrlGrid(TComponent* owner);
  UI_CLASS(TDBCtrlGrid)
  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
  int RowCount() const { return rowCount_; }
  void SetRowCount(int n) { rowCount_ = n; }
  int ColCount() const { return colCount_; }
  void SetColCount(int n) { colCount_ = n; }
  int PanelIndex() const;

 private:
  TDataLink link_;
  int rowCount_ = 3, colCount_ = 1;
};
