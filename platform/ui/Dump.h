#pragma once
// A plain-text picture of a screen: its control tree with class, name,
// caption, values and state, then its menus. For debugging and for the host
// stand-in to show a screen.
#include <string>

class TControl;
class TComponent;

namespace ui {
std::string DumpForm(const TControl& form);
}  // namespace ui
