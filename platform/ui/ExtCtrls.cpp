/*
 * Implements pictures, page controls with their sheets, plain tab controls and list views. A sheet
 * and its page control point at each other: SetParent on the sheet drives InsertPage and
 * RemovePage, which update the page list and the back pointer together. Code switches pages
 * through SetActivePage, while a user's click goes through ChooseTab, which asks OnChanging first
 * and fires OnChange last. List items reach their view's single selection through a back pointer.
 */
#include "platform/ui/ExtCtrls.h"

#include <algorithm>
#include <fstream>
#include <iterator>

// ------------------------------------------------------------------- TPicture

std::string TPicture::FormatOf(const std::vector<uint8_t>& b) {
  // Each test checks the length before it reads a byte, so empty or very short data falls through
  // to "".
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return "bmp";
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "jpeg";
  if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return "png";
  if (b.size() >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') return "gif";
  return "";
}

void TPicture::SetData(std::vector<uint8_t> bytes) {
  // Must come before the move, which takes the content out of bytes.
  format_ = FormatOf(bytes);
  data_ = std::move(bytes);
}

void TPicture::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  // Thrown before anything is replaced, so the old picture stays.
  if (!in) throw EInvalidOperation("Cannot open file \"" + fileName + "\"");
  SetData(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void TPicture::SaveToFile(const std::string& fileName) const {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EInvalidOperation("Cannot create file \"" + fileName + "\"");
  out.write(reinterpret_cast<const char*>(data_.data()), static_cast<std::streamsize>(data_.size()));
  if (!out) throw EInvalidOperation("Cannot write file \"" + fileName + "\"");
}

void TImage::DumpValues(std::string& out) const {
  if (!picture_.Empty()) out += " Picture=" + picture_.Format() + "/" + std::to_string(picture_.Data().size());
}

// ------------------------------------------------------------------ TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {}

TTabSheet::~TTabSheet() {
  // The page control holds a raw pointer to this sheet, which would dangle if the sheet did not
  // leave first.
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) { SetParent(pc); }

void TTabSheet::SetParent(TWinControl* parent) {
  auto* pc = dynamic_cast<TPageControl*>(parent);
  // Leaves the old page control, changes parent, then joins the new one. Setting the same page
  // control again skips both the leaving and the joining, so the sheet does not enter pages_
  // twice. A parent that is no page control makes pc null, and the sheet just leaves.
  if (pageControl_ && pageControl_ != pc) pageControl_->RemovePage(this);
  TWinControl::SetParent(parent);
  if (pc && pageControl_ != pc) pc->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool v) {
  if (tabVisible_ == v) return;
  tabVisible_ = v;
  if (!v && pageControl_ && pageControl_->active_ == this) {
    // tabVisible_ is already false, so the search passes over this sheet. When no other tab is
    // visible, no page stays active.
    TTabSheet* next = pageControl_->FindNextPage(this, true, true);
    pageControl_->SetActivePage(next == this ? nullptr : next);
  }
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  auto& p = pageControl_->pages_;
  // The search finds the sheet, since InsertPage and RemovePage change pageControl_ and pages_
  // together.
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int i) {
  if (!pageControl_) return;
  auto& p = pageControl_->pages_;
  p.erase(std::find(p.begin(), p.end(), this));
  // Clamped after the erase, when the size is the last free position: with four sheets, 9 becomes
  // 3 and the sheet goes to the end.
  i = std::clamp(i, 0, static_cast<int>(p.size()));
  p.insert(p.begin() + i, this);
}

int TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  int n = 0;
  // Counts the visible tabs before this one: in A, B (hidden), C, sheet C has PageIndex 2 but
  // TabIndex 1.
  for (TTabSheet* s : pageControl_->pages_) {
    if (s == this) return n;
    if (s->tabVisible_) ++n;
  }
  return -1;
}

void TTabSheet::DumpValues(std::string& out) const {
  if (!tabVisible_) out += " tab-hidden";
  out += " PageIndex=" + std::to_string(PageIndex());
}

// --------------------------------------------------------------- page control

TCustomTabControl::TCustomTabControl(TComponent* owner) : TWinControl(owner) { tabStop_ = true; }

void TPageControl::InsertPage(TTabSheet* p) {
  p->pageControl_ = this;
  pages_.push_back(p);
  // The first sheet becomes active at once, without OnShow; later ones start hidden.
  if (!active_) {
    active_ = p;
    p->TControl::SetVisible(true);
  } else {
    p->TControl::SetVisible(false);
  }
}

void TPageControl::RemovePage(TTabSheet* p) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), p), pages_.end());
  p->pageControl_ = nullptr;
  if (active_ == p) {
    // Cleared before SetActivePage, so that the leaving sheet, which may be in its destructor, is
    // neither hidden nor sent OnHide.
    active_ = nullptr;
    for (TTabSheet* s : pages_)
      if (s->TabVisible()) {
        SetActivePage(s);
        break;
      }
  }
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ != this) return;
  if (page == active_) return;
  TTabSheet* old = active_;
  // Set before the notification and the handlers, so they see the new page as active.
  active_ = page;
  ui::NotifyChanged(*this, ui::Change::Page);
  if (old) {
    old->TWinControl::SetVisible(false);
    if (old->OnHide) old->OnHide(old);
  }
  if (page) {
    page->TWinControl::SetVisible(true);
    if (page->OnShow) page->OnShow(page);
  }
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int i) {
  SetActivePage(i >= 0 && i < PageCount() ? pages_[static_cast<size_t>(i)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* from, bool forward, bool checkTabVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  // Without a starting sheet, begins one step outside the list: forward from n - 1 tries 0 first,
  // backward from 0 tries n - 1 first.
  int start = from ? from->PageIndex() : (forward ? n - 1 : 0);
  for (int step = 1; step <= n; ++step) {
    // Adding n keeps the backward index from going negative: with 3 pages, start 0 and step 1 give
    // 2. The starting sheet itself comes last, at step n.
    int i = forward ? (start + step) % n : (start - step + n) % n;
    TTabSheet* s = pages_[static_cast<size_t>(i)];
    if (!checkTabVisible || s->TabVisible()) return s;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool forward) {
  // Goes the user's way, so OnChanging may refuse. If the active sheet is the one visible tab, the
  // search returns it and ChooseTab does nothing.
  if (TTabSheet* s = FindNextPage(active_, forward, true)) ChooseTab(s);
}

bool TPageControl::ChooseTab(TTabSheet* page) {
  if (!page || page->pageControl_ != this || page == active_) return false;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  SetActivePage(page);
  if (OnChange) OnChange(this);
  return true;
}

void TPageControl::DumpValues(std::string& out) const {
  out += " ActivePage=" + (active_ ? active_->Name() : std::string("-"));
}

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner), tabs_(std::make_unique<TStringList>()) {}

void TTabControl::SetTabIndex(int i) { tabIndex_ = (i >= 0 && i < tabs_->Count()) ? i : -1; }

bool TTabControl::ChooseTab(int i) {
  if (i < 0 || i >= tabs_->Count() || i == tabIndex_) return false;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  // Changed after OnChanging has agreed and before OnChange, whose handler thus reads the new
  // index.
  tabIndex_ = i;
  if (OnChange) OnChange(this);
  return true;
}

void TTabControl::DumpValues(std::string& out) const { out += " TabIndex=" + std::to_string(tabIndex_); }

// ------------------------------------------------------------------ list view

bool TListItem::Selected() const { return owner_->selected_ == this; }

// The view holds one selected item, so selecting this one deselects another. Clearing has an
// effect just when this item is the selected one.
void TListItem::SetSelected(bool v) {
  if (v)
    owner_->selected_ = this;
  else if (owner_->selected_ == this)
    owner_->selected_ = nullptr;
}

int TListItem::Index() const {
  for (int i = 0; i < owner_->Count(); ++i)
    if (owner_->Items(i) == this) return i;
  return -1;
}

// Destroys this item, so nothing may use it after the call.
void TListItem::Delete() { owner_->Delete(Index()); }

TListView::TListView(TComponent* owner) : TCustomControl(owner) {
  tabStop_ = true;
  SetColor(clWindow);
}

TListItem* TListView::Add() {
  // Items are allocated one by one, so pointers handed out earlier stay valid when the vector
  // grows.
  items_.push_back(std::make_unique<TListItem>(this));
  return items_.back().get();
}

void TListView::Delete(int i) {
  if (i < 0 || i >= Count()) throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
  // The erase destroys the item, so a selection pointing at it has to go first.
  if (selected_ == items_[static_cast<size_t>(i)].get()) selected_ = nullptr;
  items_.erase(items_.begin() + i);
}

void TListView::Clear() {
  selected_ = nullptr;
  items_.clear();
}

void TListView::Choose(int i) {
  if (i < 0 || i >= Count()) return;
  selected_ = items_[static_cast<size_t>(i)].get();
  Click();
}

void TListView::DumpValues(std::string& out) const {
  out += " Count=" + std::to_string(Count());
  if (selected_) out += " Selected=\"" + selected_->Caption + "\"";
}
