#pragma once
// Popup menus and their items. An item's shortcut acts while the focus is in
// a control that carries the menu (or inside one); a disabled item still
// takes its key, and then nothing runs.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"

class TPopupMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  UI_CLASS(TMenuItem)

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view s) { caption_ = std::string(s); }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut s) { shortCut_ = s; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view s) { hint_ = std::string(s); }
  bool IsLine() const { return caption_ == "-"; }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
  TMenuItem* operator[](int i) const { return Items(i); }
  int IndexOf(const TMenuItem* item) const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  void Delete(int index);
  void Clear();
  TMenuItem* Parent() const { return parent_; }
  // Places the item at the end of a menu or of another item.
  void SetParent(TPopupMenu* menu);
  void SetParent(TMenuItem* item) { item->Add(this); }
  void SetMenu(TPopupMenu* menu) { SetParent(menu); }
  // The popup menu the item belongs to, through its parents.
  TPopupMenu* Menu() const;
  // Enabled and every parent item enabled.
  bool EnabledChain() const;
  // The item with this shortcut, here or below (hidden items count).
  TMenuItem* Find(TShortCut sc);

  // Runs OnClick when the item is enabled.
  virtual void Click();
  TNotifyEvent OnClick;

 private:
  friend class TPopupMenu;
  std::string caption_;
  std::string hint_;
  TShortCut shortCut_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  TMenuItem* parent_ = nullptr;
  TPopupMenu* root_ = nullptr;  // set on a menu's own root item
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  UI_CLASS(TMenu)
  TMenuItem* Items() const { return items_; }
  // A shortcut of one of the items: runs it (when enabled) and answers true.
  bool IsShortCut(TShortCut sc);
  TMenuItem* FindShortCut(TShortCut sc) { return items_->Find(sc); }

 protected:
  TMenuItem* items_;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner);
  UI_CLASS(TPopupMenu)
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool v) { autoPopup_ = v; }
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
  void Popup(int x, int y);
  TNotifyEvent OnPopup;

 private:
  bool autoPopup_ = true;
  TComponent* popupComponent_ = nullptr;
};
