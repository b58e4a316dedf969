#pragma once
// Controls: the tree of a screen. A control has a parent (its container) and an
// owner (who frees it); windowed controls take the focus, graphic ones never do.
// Nothing is drawn: properties are plain values and events plain closures.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#define UI_CLASS(N) \
  const char* ClassName() const override { return #N; }

// ------------------------------------------------------------------ basic types

using TColor = int32_t;
constexpr TColor SysColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr TColor clScrollBar = SysColor(0), clBackground = SysColor(1), clActiveCaption = SysColor(2),
                 clMenu = SysColor(4), clWindow = SysColor(5), clWindowText = SysColor(8),
                 clHighlight = SysColor(13), clHighlightText = SysColor(14), clBtnFace = SysColor(15),
                 clBtnShadow = SysColor(16), clGrayText = SysColor(17), clBtnText = SysColor(18),
                 clInfoBk = SysColor(24);
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

using TShiftState = uint8_t;
enum TShiftStateBits : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                                 ssDouble = 64 };
// Menu shortcuts as the platform encodes them: key | Shift 0x2000 | Ctrl 0x4000 | Alt 0x8000.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
constexpr TShortCut ShortCut(uint16_t key, TShiftState shift) {
  return static_cast<TShortCut>(key | ((shift & ssShift) ? scShift : 0) | ((shift & ssCtrl) ? scCtrl : 0) |
                                ((shift & ssAlt) ? scAlt : 0));
}

enum : uint16_t {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_ESCAPE = 27,
  VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
  VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_F1 = 112, VK_F2, VK_F3, VK_F4, VK_F5,
  VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12
};

enum TCursor : int { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crHourGlass = -11,
                     crDrag = -12, crSQLWait = -17, crNo = -18, crHandPoint = -21 };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
using TFontStyles = unsigned;
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  bool operator==(const TFont&) const = default;
};

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;

namespace ui {
// What changed on a control or form, for a view showing the model. A view
// listens, collects the changes of one handled event and shows them at once.
enum class Change : uint8_t {
  Text,       // text or caption
  Value,      // checked state, item index, a number or date value
  Enabled,
  Visible,
  Focus,      // the focused control of a form
  Items,      // the items of a list, combo or radio group
  Rows,       // the rows shown by a grid
  Row,        // the current row of a grid
  Page,       // the active page of a page control
  Layout,     // parent, bounds or alignment
  Repaint,    // Invalidate: anything may have changed
  Shown,      // a form shown
  Closed,     // a form hidden
  Modal,      // a form's modal run began or ended
  Destroyed,  // the object is going away: a view drops what it holds of it
};
class IChangeListener {
 public:
  virtual ~IChangeListener() = default;
  virtual void Changed(TComponent& what, Change change) = 0;
};
// One listener at a time (nullptr: nobody); changes go nowhere without one.
void SetChangeListener(IChangeListener* listener);
IChangeListener* ChangeListener();
void NotifyChanged(TComponent& what, Change change);
}  // namespace ui

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

namespace ui {
// A closure calling a member function, for binding handlers: OnClick = Bind(this, &TF_X::B_OKClick).
template <class C, class D, class R, class... A>
  requires std::is_base_of_v<D, C>
auto Bind(C* self, R (D::*method)(A...)) {
  return [self, method](A... a) -> R { return (static_cast<D*>(self)->*method)(std::forward<A>(a)...); };
}
}  // namespace ui

// --------------------------------------------------------------------- TControl

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  UI_CLASS(TControl)

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // The form this control sits on (through its parents), or the form itself.
  TCustomForm* Form() const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  // Visible itself and every parent up to a visible form.
  virtual bool Showing() const;
  // Enabled itself and every parent up to the form.
  bool EnabledChain() const;

  // Caption and Text are one value, as on the platform; edits fire OnChange.
  std::string Caption() const { return Text(); }
  void SetCaption(std::string_view s) { SetText(s); }
  virtual std::string Text() const { return text_; }
  virtual void SetText(std::string_view s) {
    text_ = std::string(s);
    ui::NotifyChanged(*this, ui::Change::Text);
  }

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view s) { hint_ = std::string(s); }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) { showHint_ = v; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& f) { font_ = f; }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) { cursor_ = c; }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a) {
    align_ = a;
    ui::NotifyChanged(*this, ui::Change::Layout);
  }
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* m) { popupMenu_ = m; }

  // Geometry is plain data: no layout is computed.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  void SetBounds(int l, int t, int w, int h) {
    left_ = l, top_ = t, width_ = w, height_ = h;
    ui::NotifyChanged(*this, ui::Change::Layout);
  }
  void BringToFront() {}
  void SendToBack() {}
  void Repaint() { Invalidate(); }
  void Invalidate() { ui::NotifyChanged(*this, ui::Change::Repaint); }
  void Refresh() { Invalidate(); }
  void Update() {}

  // Runs OnClick whatever Enabled says (code may click a disabled button).
  virtual void Click();
  virtual void DblClick();

  TNotifyEvent OnClick, OnDblClick;
  TMouseEvent OnMouseDown, OnMouseUp;

  // A user's mouse button on the control; a windowed control takes the focus
  // first when a click moves it there.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // What a user's click does once the control is reached (ui::testing::Click).
  virtual void UserClick();
  // Values shown in a form dump beyond class, name, caption and state.
  virtual void DumpValues(std::string& out) const;
  void Notification(TComponent* c, TOperation op) override;

 protected:
  // Without the focus bookkeeping of SetVisible (a form hiding itself).
  void SetVisibleFlag(bool v) { visible_ = v; }
  // The caption is shown in a dump only where the control has one.
  virtual bool HasCaption() const { return true; }
  friend void DumpControl(const TControl&, int, std::string&);

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  bool showHint_ = false;
  std::string text_;
  std::string hint_;
  TColor color_ = clBtnFace;
  TFont font_;
  TCursor cursor_ = crDefault;
  TAlign align_ = alNone;
  TPopupMenu* popupMenu_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// Labels, speed buttons, images, bevels: drawn on their parent, never focused.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  UI_CLASS(TGraphicControl)
};

// ------------------------------------------------------------------ TWinControl

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  UI_CLASS(TWinControl)

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
  bool ContainsControl(const TControl* c) const;

  // Position among the windowed children of the parent; setting it moves the control.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }

  // Visible and enabled up to a visible form.
  virtual bool CanFocus() const;
  bool Focused() const;
  // Raises EInvalidOperation when the control cannot take the focus. On a form
  // that is not active only records the form's ActiveControl.
  void SetFocus();
  // Windowed children in tab order, depth first (containers before their contents).
  void GetTabOrderList(std::vector<TWinControl*>& list) const;

  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

  void SetVisible(bool v) override;
  void SetEnabled(bool v) override;
  void UserClick() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

  // Focus and key steps, overridable by controls that edit or veto.
  // DoExit returns false to keep the focus (the exit is not completed).
  virtual void DoEnter();
  virtual bool DoExit();
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char16_t& key);
  // Whether a click moves the focus here first (buttons, edits, grids; not panels).
  virtual bool TakesFocusOnClick() const { return tabStop_; }
  // Whether Tab is the control's own key (a memo with WantTabs, a grid moving
  // between its columns) instead of moving to the next control.
  virtual bool WantsTab() const { return false; }

 protected:
  bool tabStop_ = false;

 private:
  friend class TControl;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
};

// Panels, group boxes: windowed containers that paint themselves.
class TCustomControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  UI_CLASS(TCustomControl)
};
