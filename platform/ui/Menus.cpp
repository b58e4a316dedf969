/*
 * Keeps menu items as a tree linked both ways, items_ in the parent and parent_ in the child,
 * which Insert and Remove change together. Shortcuts enter through TMenu::IsShortCut, which
 * searches below the root item and clicks the match.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Both directions are unlinked, so no relative keeps a pointer to the dying item; its children
  // live on without a parent.
  if (parent_) parent_->Remove(this);
  for (TMenuItem* i : items_) i->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  for (TMenuItem* p = this; p; p = p->parent_)
    if (p == item) throw EInvalidOperation("A menu item cannot hold itself");
  // Must come before the clamp: moving an item within its own list of 3 drops Count to 2, so index
  // 3 becomes 2.
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

void TMenuItem::Delete(int index) { Remove(Items(index)); }

// The loop ends because each item's destructor removes it from items_.
void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

void TMenuItem::SetParent(TPopupMenu* menu) { menu->Items()->Add(this); }

TPopupMenu* TMenuItem::Menu() const {
  const TMenuItem* i = this;
  while (i->parent_) i = i->parent_;
  return i->root_;
}

bool TMenuItem::EnabledChain() const {
  for (const TMenuItem* i = this; i; i = i->parent_)
    if (!i->enabled_) return false;
  return true;
}

TMenuItem* TMenuItem::Find(TShortCut sc) {
  // 0 means no shortcut and would match the first item without one.
  if (sc == 0) return nullptr;
  for (TMenuItem* i : items_) {
    if (i->shortCut_ == sc) return i;
    if (TMenuItem* f = i->Find(sc)) return f;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

bool TMenu::IsShortCut(TShortCut sc) {
  TMenuItem* item = FindShortCut(sc);
  if (!item) return false;
  if (item->EnabledChain()) item->Click();
  return true;
}

// A plain TMenu leaves root_ null, so Menu() answers nullptr for its items.
TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) { items_->root_ = this; }

void TPopupMenu::Popup(int, int) {
  if (OnPopup) OnPopup(this);
}
