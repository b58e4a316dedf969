// Where the page puts each child of a container.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/web/Layout.h"

namespace {

using ui::web::Dock;
using ui::web::LayOut;
using ui::web::Placement;

// Indexes the placements by control name, so a second control of the same name would replace the
// first. Each placement still points at its control, which belongs to the form: keep the form
// alive while the map is in use.
std::map<std::string, Placement> ByName(const TWinControl& parent) {
  std::map<std::string, Placement> out;
  for (const Placement& p : LayOut(parent)) out[p.control->Name()] = p;
  return out;
}

// Each edge counts its own order from 0, in the order shown on the page. Top and left follow the
// order of creation, while bottom and right run against it: Right1, made first, takes the outer
// edge and so gets 1, and Right2 gets 0.
TEST(Layout, DocksStackFromTheirEdgesInTheOrderOfTheForm) {
  auto f = std::make_unique<TForm>(nullptr);
  f->make<TPanel>("Top1").Align(alTop);
  f->make<TPanel>("Bottom1").Align(alBottom);
  f->make<TPanel>("Top2").Align(alTop);
  f->make<TPanel>("Bottom2").Align(alBottom);
  f->make<TPanel>("Left1").Align(alLeft).Width(120);
  f->make<TPanel>("Right1").Align(alRight);
  f->make<TPanel>("Right2").Align(alRight);
  f->make<TDBGrid>("Grid").Align(alClient);
  const auto p = ByName(*f);
  const struct {
    const char* name;
    Dock dock;
    int order;
  } cases[] = {
      {"Top1", Dock::Top, 0},       {"Top2", Dock::Top, 1},
      // The first bottom-aligned panel is the lowest: shown last.
      {"Bottom1", Dock::Bottom, 1}, {"Bottom2", Dock::Bottom, 0},
      {"Left1", Dock::Left, 0},     {"Right1", Dock::Right, 1},
      {"Right2", Dock::Right, 0},   {"Grid", Dock::Client, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(p.count(c.name)) << c.name;
    EXPECT_EQ(p.at(c.name).dock, c.dock) << c.name;
    EXPECT_EQ(p.at(c.name).order, c.order) << c.name;
  }
  EXPECT_EQ(p.at("Left1").width, 120);
}

TEST(Layout, FreeControlsFlowWithEachLabelBeforeItsControl) {
  auto f = std::make_unique<TForm>(nullptr);
  auto* nome = f->make<TEdit>("Edit_Nome").Get();
  auto* cidade = f->make<TEdit>("Edit_Cidade").Get();
  f->make<TMemo>("Memo_Obs");
  // Labels declared after their controls still go just before them.
  f->make<TLabel>("Label_Cidade").Caption("Cidade").With([&](TLabel& l) { l.SetFocusControl(cidade); });
  f->make<TLabel>("Label_Nome").Caption("Nome").With([&](TLabel& l) { l.SetFocusControl(nome); });
  f->make<TLabel>("Label_Solta").Caption("Solta");
  // One slot for each of the six controls. An order outside 0 to 5 makes at() throw, and two
  // controls with the same order leave a slot empty, which fails the comparison below.
  std::vector<std::string> order(6);
  for (const Placement& p : LayOut(*f)) {
    EXPECT_EQ(p.dock, Dock::Flow) << p.control->Name();
    order.at(static_cast<size_t>(p.order)) = p.control->Name();
  }
  // Label_Solta has no focus control to stand before and was made last, so it ends the flow.
  EXPECT_EQ(order, (std::vector<std::string>{"Label_Nome", "Edit_Nome", "Label_Cidade", "Edit_Cidade", "Memo_Obs",
                                             "Label_Solta"}));
  const auto p = ByName(*f);
  // A memo takes a block of its own, while a one-line edit shares its line.
  EXPECT_TRUE(p.at("Memo_Obs").block);
  EXPECT_FALSE(p.at("Edit_Nome").block);
}

TEST(Layout, CoordinatesAreHonouredWhereTheFormSetsThem) {
  auto f = std::make_unique<TForm>(nullptr);
  f->make<TPanel>("Topo").Align(alTop).Height(40);
  f->make<TLabel>("Label1").Left(8).Top(12);
  f->make<TEdit>("Edit1").Left(80).Top(8).Width(200);
  const auto p = ByName(*f);
  // A docked panel keeps its dock even beside siblings placed by coordinates.
  EXPECT_EQ(p.at("Topo").dock, Dock::Top);
  EXPECT_EQ(p.at("Topo").height, 40);
  EXPECT_EQ(p.at("Label1").dock, Dock::Absolute);
  EXPECT_EQ(p.at("Edit1").dock, Dock::Absolute);
  EXPECT_EQ(p.at("Edit1").x, 80);
  EXPECT_EQ(p.at("Edit1").y, 8);
  EXPECT_EQ(p.at("Edit1").width, 200);

  // Controls left at the same corner (no coordinates given) flow instead.
  auto g = std::make_unique<TForm>(nullptr);
  // A width alone is no position: both edits have one and still flow.
  g->make<TEdit>("A").Width(100);
  g->make<TEdit>("B").Width(100);
  for (const Placement& x : LayOut(*g)) EXPECT_EQ(x.dock, Dock::Flow);
}

}  // namespace
