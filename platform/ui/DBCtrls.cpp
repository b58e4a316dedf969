/*
 * Ties edit controls to one field of a dataset through a link given two closures: one loads the
 * field into the control, the other saves the control's value back. For typed edits the flow is
 * CanEditText, which starts the dataset's edit state, then Change, which sets modified, then
 * DoExit, which calls UpdateRecord to save. Clicks and list choices do those steps in one go. The
 * loading_ flag marks changes that come from the field, so they are not taken for the user's. The
 * navigator and the control grid use their link only to reach the dataset.
 */
#include "platform/ui/DBCtrls.h"

#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <algorithm>

// ------------------------------------------------------------------ FieldLink

void ui::FieldLink::SetFieldName(std::string_view n) { fieldName_ = std::string(n); }

// Looked up afresh on each call, so closing the dataset or changing the field name takes effect at
// once. Null means no dataset, a closed one, no name or no such field.
TField* ui::FieldLink::Field() const {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && !fieldName_.empty() ? ds->FindField(fieldName_) : nullptr;
}

bool ui::FieldLink::CanModify() const {
  TDataSet* ds = DataSet();
  if (!Field() || !ds->CanModify()) return false;
  return Editing() || (DataSource() && DataSource()->AutoEdit);
}

bool ui::FieldLink::BeginEdit() {
  if (!CanModify()) return false;
  return Editing() || Edit();
}

// The flag is cleared only after the save returns: if save_ throws, the entry stays pending and
// the next call tries again.
void ui::FieldLink::UpdateRecord() {
  if (!modified) return;
  if (save_) save_();
  modified = false;
}

// -------------------------------------------------------------------- TDBEdit

TDBEdit::TDBEdit(TComponent* owner) : TCustomMaskEdit(owner), link_([this] { Load(); }, [this] {
  if (TField* f = Field()) f->SetText(Text());
}) {}

// The focused edit shows the field's editing text, otherwise its display text, say 1234.5 against
// 1,234.50 for a field formatted that way. Pending typing is replaced, hence modified is cleared.
void TDBEdit::Load() {
  TField* f = Field();
  loading_ = true;
  try {
    TCustomMaskEdit::SetText(f ? (Focused() ? f->Text() : f->DisplayText()) : std::string());
  } catch (...) {
    // Left set, the flag would make Change ignore later typing, and UpdateRecord would not save
    // it.
    loading_ = false;
    throw;
  }
  loading_ = false;
  link_.modified = false;
}

bool TDBEdit::CanEditText() { return TCustomMaskEdit::CanEditText() && link_.BeginEdit(); }

void TDBEdit::Change() {
  if (!loading_) link_.modified = true;
  TCustomMaskEdit::Change();
}

void TDBEdit::DoEnter() {
  // Entry switches to the editing text, but text still waiting to be saved must not be
  // overwritten.
  if (!link_.modified) Load();
  TCustomMaskEdit::DoEnter();
}

// A save that throws leaves here before the text is replaced. The display text is set directly
// because Load would pick the editing text while Focused() is still true.
bool TDBEdit::DoExit() {
  link_.UpdateRecord();
  if (!link_.modified) {
    // Shown as displayed once the focus has gone.
    TField* f = Field();
    loading_ = true;
    TCustomMaskEdit::SetText(f ? f->DisplayText() : std::string());
    loading_ = false;
  }
  return TCustomMaskEdit::DoExit();
}

// -------------------------------------------------------------------- TDBMemo

TDBMemo::TDBMemo(TComponent* owner)
    : TCustomMemo(owner),
      link_(
          [this] {
            loading_ = true;
            TField* f = Field();
            TCustomMemo::SetText(f ? f->AsString() : std::string());
            loading_ = false;
            link_.modified = false;
          },
          [this] {
            if (TField* f = Field()) f->SetAsString(Text());
          }) {}

bool TDBMemo::CanEditText() { return TCustomMemo::CanEditText() && link_.BeginEdit(); }

void TDBMemo::Change() {
  if (!loading_) link_.modified = true;
  TCustomMemo::Change();
}

bool TDBMemo::DoExit() {
  link_.UpdateRecord();
  return TCustomMemo::DoExit();
}

// -------------------------------------------------------------------- TDBText

TDBText::TDBText(TComponent* owner)
    : TCustomLabel(owner), link_([this] {
        TField* f = Field();
        TCustomLabel::SetText(f ? f->DisplayText() : std::string());
      }, nullptr) {}

// ---------------------------------------------------------------- TDBCheckBox

TDBCheckBox::TDBCheckBox(TComponent* owner)
    : TCustomCheckBox(owner),
      link_(
          [this] {
            // Whatever is not checked_ counts as unchecked, null included; unchecked_ matters only
            // when saving. With checked_ "Y", a field holding "y" is checked and "X" is not.
            TField* f = Field();
            loading_ = true;
            try {
              if (!f || f->IsNull())
                SetState(cbUnchecked);
              else if (SameText(f->AsString(), checked_))
                SetState(cbChecked);
              else
                SetState(cbUnchecked);
            } catch (...) {
              loading_ = false;
              throw;
            }
            loading_ = false;
          },
          [this] {
            if (TField* f = Field()) f->SetAsString(Checked() ? checked_ : unchecked_);
          }) {}

// A refused edit leaves the box as it was. The new state is saved at once, and modified must be
// set first because UpdateRecord does nothing without it.
void TDBCheckBox::UserClick() {
  if (readOnly_ || !link_.BeginEdit()) return;
  Toggle();
  link_.modified = true;
  link_.UpdateRecord();
}

// --------------------------------------------------------------- TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(TComponent* owner)
    : TCustomRadioGroup(owner),
      values_(std::make_unique<TStringList>()),
      link_(
          [this] {
            // An item without an entry in values_ is matched by its own caption. With items Red,
            // Green, Blue and values R, G, the field value G selects 1, Blue selects 2 and Green
            // selects none (-1). The comparison is exact, and the last match wins.
            TField* f = Field();
            std::string v = f && !f->IsNull() ? f->AsString() : std::string();
            int index = -1;
            for (int i = 0; i < Items()->Count(); ++i) {
              std::string iv = i < values_->Count() ? values_->Strings(i) : Items()->Strings(i);
              if (!v.empty() && iv == v) index = i;
            }
            loading_ = true;
            try {
              TCustomRadioGroup::SetItemIndex(index);
            } catch (...) {
              loading_ = false;
              throw;
            }
            loading_ = false;
          },
          [this] {
            if (TField* f = Field()) f->SetAsString(Value());
          }) {}

void TDBRadioGroup::SetValues(std::initializer_list<std::string_view> v) {
  values_->Clear();
  for (auto s : v) values_->Add(s);
  link_.Reload();
}

std::string TDBRadioGroup::Value() const {
  int i = ItemIndex();
  if (i < 0) return "";
  return i < values_->Count() ? values_->Strings(i) : Items()->Strings(i);
}

// While loading, only the base selection moves, so showing a record does not start an edit.
// Without a data source the choice changes as in a plain group.
void TDBRadioGroup::SetItemIndex(int i) {
  if (loading_) {
    TCustomRadioGroup::SetItemIndex(i);
    return;
  }
  // Changing the choice edits the record; without a way to edit it stays.
  if (DataSource() && (readOnly_ || !link_.BeginEdit())) return;
  TCustomRadioGroup::SetItemIndex(i);
  link_.modified = true;
  link_.UpdateRecord();
}

// ----------------------------------------------------------------- TDBComboBox

TDBComboBox::TDBComboBox(TComponent* owner)
    : TCustomComboBox(owner),
      link_(
          [this] {
            loading_ = true;
            TField* f = Field();
            TCustomComboBox::SetText(f ? f->AsString() : std::string());
            loading_ = false;
            link_.modified = false;
          },
          [this] {
            if (TField* f = Field()) f->SetAsString(Text());
          }) {}

void TDBComboBox::Choose(int index) {
  if (ReadOnly() || !link_.BeginEdit()) return;
  link_.modified = true;
  TCustomComboBox::Choose(index);
  link_.UpdateRecord();
}

bool TDBComboBox::DoExit() {
  link_.UpdateRecord();
  return TCustomComboBox::DoExit();
}

// ------------------------------------------------------------------- lookups

TDBLookupControl::TDBLookupControl(TComponent* owner)
    : TCustomControl(owner), link_([this] { Load(); }, [this] {
        if (TField* f = Field()) f->SetValue(keyValue_);
      }) {
  tabStop_ = true;
  SetColor(clWindow);
}

void TDBLookupControl::Load() {
  TField* f = Field();
  keyValue_ = f && !f->IsNull() ? f->Value() : Variant(Null);
  link_.modified = false;
}

// Moves the list to the key but does not write the bound field. A null key leaves the list where
// it is.
void TDBLookupControl::SetKeyValue(const Variant& v) {
  keyValue_ = v;
  if (listSource_ && listSource_->DataSet() && listSource_->DataSet()->Active() && !v.IsNull())
    listSource_->DataSet()->Locate(keyField_, v);
}

// If the list already stands on the key, that record is read directly; otherwise the list is
// moved, read and put back. A key that is not found gives an empty text.
std::string TDBLookupControl::Text() const {
  TDataSet* list = listSource_ ? listSource_->DataSet() : nullptr;
  if (keyValue_.IsNull() || !list || !list->Active()) return "";
  // The entry of the key, without moving the list.
  TField* key = list->FindField(keyField_);
  TField* shown = list->FindField(listField_);
  if (!key || !shown) return "";
  if (!key->IsNull() && VarSameValue(key->Value(), keyValue_)) return shown->DisplayText();
  TBookmark here = list->GetBookmark();
  std::string text;
  // Controls bound to the list would otherwise follow the temporary move. Both ways out must
  // enable them again, as the calls pair up.
  list->DisableControls();
  try {
    if (list->Locate(keyField_, keyValue_)) text = shown->DisplayText();
    if (here) list->GotoBookmark(here);
  } catch (...) {
    list->EnableControls();
    throw;
  }
  list->EnableControls();
  return text;
}

void TDBLookupControl::Notification(TComponent* c, TOperation op) {
  TCustomControl::Notification(c, op);
  if (op == opRemove && c == listSource_) listSource_ = nullptr;
}

void TDBLookupComboBox::Choose(int recNo) {
  TDataSet* list = listSource_ ? listSource_->DataSet() : nullptr;
  if (!list || !list->Active() || readOnly_) return;
  // Asked before the list moves, so a refusal leaves list and key unchanged. Without a data source
  // no edit state is needed.
  if (DataSource() && !link_.BeginEdit()) return;
  list->SetRecNo(recNo);
  TField* key = list->FindField(keyField_);
  keyValue_ = key ? key->Value() : Variant(Null);
  link_.modified = true;
  link_.UpdateRecord();
  // The handlers run after the save, so they can read the new value from the field.
  if (OnChange) OnChange(this);
  if (OnCloseUp) OnCloseUp(this);
}

bool TDBLookupComboBox::DoExit() {
  link_.UpdateRecord();
  return TDBLookupControl::DoExit();
}

void TDBLookupComboBox::DumpValues(std::string& out) const { out += " Text=\"" + Text() + "\""; }

// -------------------------------------------------------------------- images

TDBImage::TDBImage(TComponent* owner)
    : TCustomControl(owner), link_([this] {
        TField* f = Field();
        if (f && !f->IsNull())
          picture_.SetData(f->AsBytes());
        else
          picture_.Clear();
        link_.modified = false;
      }, [this] {
        if (TField* f = Field()) f->SetAsBytes(picture_.Data());
      }) {
  tabStop_ = true;
}

// Writes the present picture_ to the field at once. A refusal throws, where a click on the check
// box just returns.
void TDBImage::StorePicture() {
  if (readOnly_ || !link_.BeginEdit()) throw EInvalidOperation("The picture cannot be changed");
  link_.modified = true;
  link_.UpdateRecord();
}

// ----------------------------------------------------------------- date edits

TDBDateEdit::TDBDateEdit(TComponent* owner)
    : TCustomDateEdit(owner),
      link_(
          [this] {
            loading_ = true;
            TField* f = Field();
            try {
              SetDate(f && !f->IsNull() ? f->AsDateTime() : TDateTime(0));
            } catch (...) {
              loading_ = false;
              throw;
            }
            loading_ = false;
            link_.modified = false;
          },
          [this] {
            // An emptied date is stored as null. Other text is parsed only here, not while typing;
            // if the parse throws, modified stays set and DoExit does not complete.
            TField* f = Field();
            if (!f) return;
            if (IsEmpty())
              f->Clear();
            else
              f->SetAsDateTime(StrToDate(Trim(Text())));
          }) {}

bool TDBDateEdit::CanEditText() { return TCustomDateEdit::CanEditText() && link_.BeginEdit(); }

void TDBDateEdit::Change() {
  if (!loading_) link_.modified = true;
  TCustomDateEdit::Change();
}

bool TDBDateEdit::DoExit() {
  link_.UpdateRecord();
  return TCustomDateEdit::DoExit();
}

// ---------------------------------------------------------------- navigator

TDBNavigator::TDBNavigator(TComponent* owner) : TCustomPanel(owner) { tabStop_ = false; }

// A break leaves only the switch, so OnNavClick also runs after a declined delete or one on an
// empty dataset. It does not run if the dataset is closed or its call throws.
void TDBNavigator::BtnClick(TNavigateBtn button) {
  TDataSet* ds = link_.DataSet();
  if (!ds || !ds->Active()) return;
  switch (button) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbDelete:
      if (ds->IsEmpty()) break;
      if (confirmDelete_ && MessageDlg("Delete record?", mtConfirmation, Buttons({mbOK, mbCancel})) != mrOk) break;
      ds->Delete();
      break;
    case nbEdit: ds->Edit(); break;
    case nbPost: ds->Post(); break;
    case nbCancel: ds->Cancel(); break;
    case nbRefresh: break;
  }
  if (OnNavClick) OnNavClick(this, button);
}

TDBCtrlGrid::TDBCtrlGrid(TComponent* owner) : TWinControl(owner) { tabStop_ = true; }

int TDBCtrlGrid::PanelIndex() const {
  TDataSet* ds = link_.DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return -1;
  // Record numbers start at 1 and fill the panels page by page: with 3 rows and 2 columns, record
  // 8 gives (8 - 1) % 6 = 1. The lower bound of 1 avoids a division by zero.
  return (ds->RecNo() - 1) % std::max(1, rowCount_ * colCount_);
}
