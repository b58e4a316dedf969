/*
 * Wraps a new component in a small chainable handle, so that a screen reads as one expression per
 * component. Make allocates the object, names it, gives a control its first parent and hands back
 * a Builder around the plain pointer; each property or event call then acts on that object and
 * returns the same Builder. Most methods carry a requires clause, so one class serves all
 * component types and a property that T lacks fails to compile only where it is called. Calls take
 * effect in the order they are written.
 */
#pragma once
// Declaring a screen in its constructor, one line per component:
//   B_Localiza = make<TSpeedButton>("B_Localiza").Parent(ToolBar1)
//                  .Caption("&Localizar").OnClick(this, &TF_X::B_LocalizaClick);
// Each property call forwards to the component's SetX; each event call binds
// a member function or stores a closure. Anything else: .With([](T& t) {...}).
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/ui/Controls.h"

namespace ui {

// UI_BUILDER_SET(Caption) makes a method Caption that calls SetCaption. The argument pack lets a
// setter with several parameters use the same macro, and forwarding keeps temporaries movable. The
// requires clause tests the very call made in the body, so a wrong argument type is reported at
// the call in the screen's code, not inside this class.
#define UI_BUILDER_SET(Name)                                                                   \
  template <class... V>                                                                        \
  Builder& Name(V&&... v)                                                                      \
    requires requires(T& t, V&&... x) { t.Set##Name(std::forward<V>(x)...); }                  \
  {                                                                                            \
    obj_->Set##Name(std::forward<V>(v)...);                                                    \
    return *this;                                                                              \
  }
// Makes two overloads told apart by argument count: an object with a member function pointer,
// joined by Bind, or one callable that the event can be assigned from. A closure is kept and runs
// later, so it must not capture the constructor's local variables by reference.
#define UI_BUILDER_EVENT(Name)                                                                 \
  template <class C, class M>                                                                  \
  Builder& Name(C* self, M method)                                                             \
    requires std::is_member_function_pointer_v<M> && requires(T& t) { t.Name = Bind(self, method); } \
  {                                                                                            \
    obj_->Name = Bind(self, method);                                                           \
    return *this;                                                                              \
  }                                                                                            \
  template <class F>                                                                           \
  Builder& Name(F&& f)                                                                         \
    requires requires(T& t) { t.Name = std::forward<F>(f); }                                   \
  {                                                                                            \
    obj_->Name = std::forward<F>(f);                                                           \
    return *this;                                                                              \
  }

// Holds a plain pointer and owns nothing: copying a Builder gives a second handle to the same
// component, and dropping one leaves the component alive. It must not be used once the component
// is gone.
template <class T>
class Builder {
 public:
  // The pointer is not checked here or in the methods that use it, so it must point to a live
  // object.
  explicit Builder(T* obj) : obj_(obj) {}
  // Lets a whole chain be assigned straight to a T* field, or passed where a component pointer is
  // expected, without calling Get.
  operator T*() const { return obj_; }
  T* operator->() const { return obj_; }
  T* Get() const { return obj_; }
  template <class F>
  Builder& With(F&& f) {
    // Runs at once, on the component itself, so it sees the properties set earlier in the chain
    // and none of the later ones. Whatever f returns is dropped.
    std::forward<F>(f)(*obj_);
    return *this;
  }
  Builder& Tag(intptr_t v) {
    // Tag is a plain data member with no setter behind it, which is why the macro is not used.
    obj_->Tag = v;
    return *this;
  }

  // A braced list has no type from which the macro's V&& could be deduced, so Items({"A", "B"})
  // needs this overload. The macro's Items further down takes the other argument kinds, such as an
  // existing list object. Tabs is split in the same way.
  Builder& Items(std::initializer_list<std::string_view> v)
    requires requires(T& t, std::initializer_list<std::string_view> x) { t.SetItems(x); }
  {
    obj_->SetItems(v);
    return *this;
  }
  Builder& Tabs(std::initializer_list<std::string_view> v)
    requires requires(T& t, std::initializer_list<std::string_view> x) { t.SetTabs(x); }
  {
    obj_->SetTabs(v);
    return *this;
  }
  // Each name below works for T only if T has the matching setter. Where one setter relies on
  // another property, call it after that one. Parent replaces the parent that Make may already
  // have given.
  UI_BUILDER_SET(Parent)
  UI_BUILDER_SET(Caption)
  UI_BUILDER_SET(Text)
  UI_BUILDER_SET(Hint)
  UI_BUILDER_SET(ShowHint)
  UI_BUILDER_SET(Visible)
  UI_BUILDER_SET(Enabled)
  UI_BUILDER_SET(Color)
  UI_BUILDER_SET(Font)
  UI_BUILDER_SET(Cursor)
  UI_BUILDER_SET(Align)
  UI_BUILDER_SET(PopupMenu)
  UI_BUILDER_SET(Left)
  UI_BUILDER_SET(Top)
  UI_BUILDER_SET(Width)
  UI_BUILDER_SET(Height)
  UI_BUILDER_SET(Bounds)
  UI_BUILDER_SET(TabOrder)
  UI_BUILDER_SET(TabStop)
  UI_BUILDER_SET(ReadOnly)
  UI_BUILDER_SET(MaxLength)
  UI_BUILDER_SET(CharCase)
  UI_BUILDER_SET(PasswordChar)
  UI_BUILDER_SET(EditMask)
  UI_BUILDER_SET(AutoSelect)
  UI_BUILDER_SET(Alignment)
  UI_BUILDER_SET(Checked)
  UI_BUILDER_SET(State)
  UI_BUILDER_SET(AllowGrayed)
  UI_BUILDER_SET(Items)
  UI_BUILDER_SET(ItemIndex)
  UI_BUILDER_SET(Columns)
  UI_BUILDER_SET(Style)
  UI_BUILDER_SET(Sorted)
  UI_BUILDER_SET(ShortCut)
  UI_BUILDER_SET(ActivePage)
  UI_BUILDER_SET(PageControl)
  UI_BUILDER_SET(TabVisible)
  UI_BUILDER_SET(PageIndex)
  UI_BUILDER_SET(Tabs)
  UI_BUILDER_SET(TabIndex)
  UI_BUILDER_SET(WantReturns)
  UI_BUILDER_SET(WantTabs)
  UI_BUILDER_SET(ScrollBars)
  UI_BUILDER_SET(WordWrap)
  UI_BUILDER_SET(Lines)
  UI_BUILDER_SET(Flat)
  UI_BUILDER_SET(ButtonHeight)
  UI_BUILDER_SET(ButtonWidth)
  UI_BUILDER_SET(ShowCaptions)
  UI_BUILDER_SET(Transparent)
  UI_BUILDER_SET(AutoSize)
  UI_BUILDER_SET(FocusControl)
  UI_BUILDER_SET(Stretch)
  UI_BUILDER_SET(Date)
  UI_BUILDER_SET(Time)
  UI_BUILDER_SET(Value)
  UI_BUILDER_SET(MinValue)
  UI_BUILDER_SET(MaxValue)
  UI_BUILDER_SET(Increment)
  UI_BUILDER_SET(DisplayFormat)
  UI_BUILDER_SET(DecimalPlaces)
  UI_BUILDER_SET(Options)
  UI_BUILDER_SET(Filter)
  UI_BUILDER_SET(DefaultExt)
  UI_BUILDER_SET(Title)
  UI_BUILDER_SET(FileName)
  UI_BUILDER_SET(InitialDir)
  UI_BUILDER_SET(Dispatcher)
  UI_BUILDER_SET(KeyPreview)
  UI_BUILDER_SET(ActiveControl)
  UI_BUILDER_SET(WindowState)
  UI_BUILDER_SET(Menu)
  UI_BUILDER_SET(Picture)
  UI_BUILDER_SET(ViewStyle)
  UI_BUILDER_SET(RowCount)
  UI_BUILDER_SET(VisibleButtons)
  // data-aware members (TDataSource, the data controls, queries)
  UI_BUILDER_SET(DataSource)
  UI_BUILDER_SET(DataField)
  UI_BUILDER_SET(DataSet)
  // Queries keep their database's name and their SQL text as the data layer has them.
  template <class V>
  Builder& DatabaseName(V&& v)
    requires requires(T& t, V&& x) { t.DatabaseName = std::string(x); }
  {
    // The explicit std::string is needed for a string_view, which does not convert by itself;
    // literals and strings pass through it as well.
    obj_->DatabaseName = std::string(v);
    return *this;
  }
  template <class V>
  Builder& Database(V&& v)
    requires requires(T& t, V&& x) { t.DatabaseName = std::string(x); }
  {
    // Writes the same member as DatabaseName above, so if a chain uses both, the later call wins.
    obj_->DatabaseName = std::string(v);
    return *this;
  }
  Builder& Sql(std::string_view text)
    requires requires(T& t, std::string_view x) { t.SQL().SetText(x); }
  {
    // The setter sits on the object that SQL() returns, not on T, so the macro's pattern does not
    // fit.
    obj_->SQL().SetText(text);
    return *this;
  }
  UI_BUILDER_SET(ListSource)
  UI_BUILDER_SET(KeyField)
  UI_BUILDER_SET(ListField)
  UI_BUILDER_SET(KeyValue)
  UI_BUILDER_SET(ValueChecked)
  UI_BUILDER_SET(ValueUnchecked)
  UI_BUILDER_SET(Values)
  Builder& AutoEdit(bool v)
    requires requires(T& t) { t.AutoEdit = v; }
  {
    // Assigned directly, as a data member, like Tag.
    obj_->AutoEdit = v;
    return *this;
  }

  // Each name is both the Builder method and the component's event member. A setter that raises an
  // event while the chain runs reaches the new handler only if the event call was written before
  // it.
  UI_BUILDER_EVENT(OnClick)
  UI_BUILDER_EVENT(OnDblClick)
  UI_BUILDER_EVENT(OnEnter)
  UI_BUILDER_EVENT(OnExit)
  UI_BUILDER_EVENT(OnChange)
  UI_BUILDER_EVENT(OnChanging)
  UI_BUILDER_EVENT(OnKeyDown)
  UI_BUILDER_EVENT(OnKeyUp)
  UI_BUILDER_EVENT(OnKeyPress)
  UI_BUILDER_EVENT(OnMouseDown)
  UI_BUILDER_EVENT(OnMouseUp)
  UI_BUILDER_EVENT(OnCreate)
  UI_BUILDER_EVENT(OnShow)
  UI_BUILDER_EVENT(OnHide)
  UI_BUILDER_EVENT(OnActivate)
  UI_BUILDER_EVENT(OnDeactivate)
  UI_BUILDER_EVENT(OnDestroy)
  UI_BUILDER_EVENT(OnClose)
  UI_BUILDER_EVENT(OnCloseQuery)
  UI_BUILDER_EVENT(OnCloseUp)
  UI_BUILDER_EVENT(OnSelect)
  UI_BUILDER_EVENT(OnDropDown)
  UI_BUILDER_EVENT(OnTitleClick)
  UI_BUILDER_EVENT(OnCellClick)
  UI_BUILDER_EVENT(OnColExit)
  UI_BUILDER_EVENT(OnDrawColumnCell)
  UI_BUILDER_EVENT(OnCustomDrawCell)
  UI_BUILDER_EVENT(OnEditValueChanged)
  UI_BUILDER_EVENT(OnOutOfRange)
  UI_BUILDER_EVENT(OnDataChange)
  UI_BUILDER_EVENT(OnStateChange)

 private:
  // Not owned; there is no destructor here to free it.
  T* obj_;
};

#undef UI_BUILDER_SET
#undef UI_BUILDER_EVENT

// Creates a component owned by `owner` with the given name. A control's
// parent starts as its owner when that is a windowed control (the form).
template <class T>
Builder<T> Make(TComponent* owner, std::string_view name) {
  // Held by a bare pointer, which is why a failure in the naming step needs its own cleanup.
  T* obj = new T(owner);
  try {
    obj->SetName(name);
  } catch (...) {
    // If SetName throws, the half-made component is deleted before the exception goes on, so none
    // is left behind without its name.
    delete obj;
    throw;
  }
  // Decided at compile time, so T may be a non-visual component that has no SetParent at all.
  if constexpr (std::is_base_of_v<TControl, T>) {
    // The cast gives null for an owner that is not a windowed control, and for a null owner; the
    // control then has no parent until the chain sets one.
    if (auto* w = dynamic_cast<TWinControl*>(owner)) obj->SetParent(w);
  }
  return Builder<T>(obj);
}

}  // namespace ui
