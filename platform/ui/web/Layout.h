#pragma once
// Where a control goes on the page. Screens rarely give coordinates, so the
// layout follows each child's Align and order, and honours Left/Top/Width/
// Height where a form sets them. Readable, not pixel-faithful.
#include <string>
#include <vector>

class TControl;
class TWinControl;

namespace ui::web {

enum class Dock { Top, Bottom, Left, Right, Client, Absolute, Flow };
const char* DockName(Dock d);

struct Placement {
  TControl* control = nullptr;
  Dock dock = Dock::Flow;
  int order = 0;        // position within its dock, in the order shown
  bool block = false;   // a flowed control that takes a whole line (panels, grids, memos)
  int x = 0, y = 0;     // Absolute only
  int width = 0, height = 0;  // 0: as the content needs
};

// The children of `parent`, in the order they are shown: top docks from the
// top, bottom docks from the bottom (the first aligned one lowest), left and
// right likewise, then the client and the free controls. Free controls are
// placed at their coordinates when every one of them has some; otherwise
// they flow, a label just before the control it names.
std::vector<Placement> LayOut(const TWinControl& parent);

// Controls shown as blocks of their own when they flow.
bool IsBlock(const TControl& c);

}  // namespace ui::web
