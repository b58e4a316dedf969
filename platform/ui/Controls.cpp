/*
 * Keeps the parent tree of controls consistent and routes focus, mouse and key events through it.
 * SetParent moves a control and updates the child lists of both containers; windowed children also
 * sit in a second list whose order is the tab order. Destruction, hiding, disabling and a move to
 * another form are reported to the form through ControlGone. Changes meant for a view go to one
 * global listener, and events end in optional closures that are skipped when unset.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace {
const char* const kCannotFocus = "Cannot focus a disabled or invisible window";
ui::IChangeListener* changeListener = nullptr;
}  // namespace

namespace ui {
void SetChangeListener(IChangeListener* listener) { changeListener = listener; }
IChangeListener* ChangeListener() { return changeListener; }
void NotifyChanged(TComponent& what, Change change) {
  if (changeListener) changeListener->Changed(what, change);
}
}  // namespace ui

// --------------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {}

// Form() and the parent's lists are reached through parent_, so the form is told before the
// control leaves its parent. The derived parts are already gone here, so a listener can rely only
// on the address and the base part.
TControl::~TControl() {
  ui::NotifyChanged(*this, ui::Change::Destroyed);
  if (TCustomForm* f = Form()) f->ControlGone(this);
  if (parent_) parent_->RemoveControl(this);
}

TCustomForm* TControl::Form() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (auto* f = dynamic_cast<const TCustomForm*>(c)) return const_cast<TCustomForm*>(f);
  return nullptr;
}

// The checks come before the first change, so a refused parent leaves the tree as it was. The old
// form is looked up while parent_ still leads to it, and is told only if the control really leaves
// it: a move between two panels of one form causes no ControlGone.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
  // Putting panel A into its own child B walks B, then A, and throws; such a ring would make the
  // parent walks endless.
  for (TWinControl* p = parent; p; p = p->parent_)
    if (p == this) throw EInvalidOperation("A control cannot be a parent of its own parent");
  TCustomForm* oldForm = Form();
  if (parent_) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_) parent_->InsertControl(this);
  if (oldForm && oldForm != Form()) oldForm->ControlGone(this);
  ui::NotifyChanged(*this, ui::Change::Layout);
}

// The flag changes before the form is told, so a focus check made from ControlGone already sees
// the control as hidden.
void TControl::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  ui::NotifyChanged(*this, ui::Change::Visible);
  if (!v)
    if (TCustomForm* f = Form()) f->ControlGone(this);
}

void TControl::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  ui::NotifyChanged(*this, ui::Change::Enabled);
  if (!v)
    if (TCustomForm* f = Form()) f->ControlGone(this);
}

bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

bool TControl::EnabledChain() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->enabled_) return false;
    if (dynamic_cast<const TCustomForm*>(c)) return true;
  }
  return false;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::UserClick() { Click(); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::DumpValues(std::string&) const {}

void TControl::Notification(TComponent* c, TOperation op) {
  if (op == opRemove && c == popupMenu_) popupMenu_ = nullptr;
}

// ------------------------------------------------------------------ TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Children are freed by their owner, not here. Clearing their parent_ keeps their own destructors
// from calling RemoveControl on a dead container.
TWinControl::~TWinControl() {
  if (TCustomForm* f = Form()) f->ControlGone(this);
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
  tabList_.clear();
}

bool TWinControl::ContainsControl(const TControl* c) const {
  for (; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  if (auto* w = dynamic_cast<TWinControl*>(c)) tabList_.push_back(w);
  ui::NotifyChanged(*this, ui::Change::Layout);
}

void TWinControl::RemoveControl(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The control is taken out first, so order is its index in the final list: in A, B, C, moving A to
// 2 leaves B, C and gives B, C, A. A larger order is clamped to 2, a negative one to 0.
void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (order < 0) order = 0;
  if (order > static_cast<int>(list.size())) order = static_cast<int>(list.size());
  list.insert(list.begin() + order, this);
  ui::NotifyChanged(*Parent(), ui::Change::Layout);
}

// The form itself must pass the test too, so SetFocus throws on a hidden form. Without a form the
// answer is false.
bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
    if (dynamic_cast<const TCustomForm*>(c)) return true;
  }
  return false;
}

bool TWinControl::Focused() const {
  TCustomForm* f = Form();
  return f && f->Active() && f->FocusedControl() == this;
}

void TWinControl::SetFocus() {
  TCustomForm* f = Form();
  if (!f || !CanFocus()) throw EInvalidOperation(kCannotFocus);
  if (f == this) return;
  if (f->Active())
    f->ChangeFocus(this);
  else
    f->SetActiveControl(this);
}

// Appends without clearing the list and filters nothing: hidden or disabled controls are included.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

void TWinControl::SetVisible(bool v) { TControl::SetVisible(v); }
void TWinControl::SetEnabled(bool v) { TControl::SetEnabled(v); }
void TWinControl::UserClick() { Click(); }

// CanFocus is tested first because SetFocus would throw. The focus moves before OnMouseDown runs.
void TWinControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && TakesFocusOnClick() && CanFocus() && !Focused()) SetFocus();
  TControl::MouseDown(button, shift, x, y);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

bool TWinControl::DoExit() {
  if (OnExit) OnExit(this);
  return true;
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
