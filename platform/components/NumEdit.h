#pragma once
// TNumEdit: the single-line numeric input of the screens. The value lives in
// the text only. While focused the text is the plain number being typed and
// a key filter keeps it well formed; unfocused it shows the value formatted
// (with thousands separators when ShowSeparator is on). A range, when set,
// keeps the focus in the control until the value lies within it.
#include <cstdint>
#include <string>

#include "platform/ui/StdCtrls.h"

class TNumEdit : public TCustomEdit {
 public:
  explicit TNumEdit(TComponent* owner);
  UI_CLASS(TNumEdit)

  // 0 while the text is the control's own name; otherwise the digits and the
  // first decimal separator of the text, negated when it begins with "-".
  double Value() const;
  // Fixed notation with Decimals decimals, no separators; all selected when focused.
  void SetValue(double v);
  uint8_t Decimals() const { return decimals_; }
  void SetDecimals(uint8_t d);
  TAlignment Alignment() const { return TCustomEdit::Alignment(); }
  void SetAlignment(TAlignment a);
  bool ShowSeparator() const { return showSeparator_; }
  void SetShowSeparator(bool v) { showSeparator_ = v; }
  // No range while both are 0.
  double MinValue() const { return minValue_; }
  void SetMinValue(double v) { minValue_ = v; }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double v) { maxValue_ = v; }
  // Raised on exit when the value is outside the range (a beep without it).
  TNotifyEvent OnOutOfRange;

  // What the control paints: the text while focused, else the formatted value.
  std::string DisplayText() const override;

  void DoEnter() override;
  bool DoExit() override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  std::string Fixed(double v) const;
  bool InRange(double v) const;
  void Refuse(char16_t& key);
  uint8_t decimals_ = 2;
  bool showSeparator_ = true;
  double minValue_ = 0;
  double maxValue_ = 0;
};
