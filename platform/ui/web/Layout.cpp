/*
 * Turns the children of one container into an ordered list of placements for the page. LayOut
 * sorts them by Align, emits the docked groups in a fixed sequence, and then decides once for the
 * unaligned controls: either they use their coordinates or they flow in order. The result holds
 * plain pointers to the controls and owns none of them.
 */
#include "platform/ui/web/Layout.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/ui/Controls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"

namespace ui::web {

const char* DockName(Dock d) {
  switch (d) {
    case Dock::Top: return "top";
    case Dock::Bottom: return "bottom";
    case Dock::Left: return "left";
    case Dock::Right: return "right";
    case Dock::Client: return "client";
    case Dock::Absolute: return "abs";
    case Dock::Flow: return "flow";
  }
  // Reached just for a value outside the enum; flowing is the default dock of a Placement too.
  return "flow";
}

bool IsBlock(const TControl& c) {
  return dynamic_cast<const TCustomPanel*>(&c) || dynamic_cast<const TCustomGroupBox*>(&c) ||
         dynamic_cast<const TCustomTabControl*>(&c) || dynamic_cast<const TCustomGrid*>(&c) ||
         dynamic_cast<const TCustomMemo*>(&c) || dynamic_cast<const TCustomListBox*>(&c) ||
         dynamic_cast<const TcxControl*>(&c) || dynamic_cast<const TToolWindow*>(&c) ||
         dynamic_cast<const TBevel*>(&c);
}

std::vector<Placement> LayOut(const TWinControl& parent) {
  std::vector<TControl*> top, bottom, left, right, client, free;
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    switch (c->Align()) {
      case alTop: top.push_back(c); break;
      case alBottom: bottom.push_back(c); break;
      case alLeft: left.push_back(c); break;
      case alRight: right.push_back(c); break;
      case alClient: client.push_back(c); break;
      case alNone: free.push_back(c); break;
    }
  }
  std::vector<Placement> out;
  auto add = [&](TControl* c, Dock d, int order) {
    Placement p;
    p.control = c;
    p.dock = d;
    p.order = order;
    p.block = IsBlock(*c);
    p.width = c->Width();
    p.height = c->Height();
    out.push_back(p);
    // Points into the vector, so it is valid until the next add, which may move the elements. The
    // absolute case below finishes with it before adding again.
    return &out.back();
  };
  // Used to reverse the order within the bottom and right docks: of three bottom controls the
  // first gets order 2, the last on the page, and the third gets 0.
  const int nb = static_cast<int>(bottom.size()), nr = static_cast<int>(right.size());
  for (size_t i = 0; i < top.size(); ++i) add(top[i], Dock::Top, static_cast<int>(i));
  // The first bottom- or right-aligned control sits at the edge, the next beside it.
  for (int i = 0; i < nb; ++i) add(bottom[static_cast<size_t>(i)], Dock::Bottom, nb - 1 - i);
  for (size_t i = 0; i < left.size(); ++i) add(left[i], Dock::Left, static_cast<int>(i));
  for (int i = 0; i < nr; ++i) add(right[static_cast<size_t>(i)], Dock::Right, nr - 1 - i);
  for (size_t i = 0; i < client.size(); ++i) add(client[i], Dock::Client, static_cast<int>(i));

  // Coordinates count as set by the form when some are not zero and no two
  // free controls share a corner (defaults would all sit at 0,0).
  std::set<std::pair<int, int>> corners;
  // Controls at (0,0) and (0,24) pass both tests and are placed absolutely. Two at (0,0) fail, and
  // so does a single one at (0,0); these flow.
  bool anySet = false, distinct = true;
  for (TControl* c : free) {
    anySet = anySet || c->Left() != 0 || c->Top() != 0;
    distinct = corners.insert({c->Left(), c->Top()}).second && distinct;
  }
  if (anySet && distinct) {
    int order = 0;
    for (TControl* c : free) {
      Placement* p = add(c, Dock::Absolute, order++);
      p->x = c->Left();
      p->y = c->Top();
    }
    return out;
  }
  // Flowing: a label goes just before the control it names when that is here too.
  std::vector<TControl*> flow;
  std::set<const TControl*> placed;
  // Gives the first label that names the target, so a second label for the same control is not
  // found here.
  auto labelOf = [&](const TControl* target) -> TControl* {
    for (TControl* c : free)
      if (auto* l = dynamic_cast<TCustomLabel*>(c); l && l->FocusControl() == target) return c;
    return nullptr;
  };
  for (TControl* c : free) {
    if (placed.count(c)) continue;
    if (auto* l = dynamic_cast<TCustomLabel*>(c);
        l && l->FocusControl() && std::find(free.begin(), free.end(), l->FocusControl()) != free.end())
      continue;  // placed with its control
    // The label is inserted before its control even if it was created after it.
    if (TControl* l = labelOf(c); l && !placed.count(l)) {
      flow.push_back(l);
      placed.insert(l);
    }
    flow.push_back(c);
    placed.insert(c);
  }
  // With two labels naming one edit, the first goes before the edit and the second was skipped
  // above, so it is added here at the end. Without this pass it would be missing from the page.
  for (TControl* c : free)  // labels whose control was not reached (e.g. placed twice)
    if (!placed.count(c)) flow.push_back(c);
  int order = 0;
  for (TControl* c : flow) add(c, Dock::Flow, order++);
  return out;
}

}  // namespace ui::web
