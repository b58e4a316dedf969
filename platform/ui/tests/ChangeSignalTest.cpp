// The model tells a view what changed: each setter, show, close, focus move
// and grid move raises the signal for its object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::Change;

// Installs a listener that records each object and change pair, then checks that acting on a small
// form leaves the expected pair in the record. The recorder swaps itself in as the global change
// listener when built and puts the former one back when destroyed, so nested recorders must end in
// reverse order. The form supplies edits, a check box, a combo, pages and a two-row dataset
// feeding a grid. The tests run a table of actions, count the signals of a scripted modal run and
// repeat basic actions with no listener set.
class Recorder : public ui::IChangeListener {
 public:
  Recorder() : previous_(ui::ChangeListener()) { ui::SetChangeListener(this); }
  ~Recorder() override { ui::SetChangeListener(previous_); }
  void Changed(TComponent& what, Change change) override { seen.emplace_back(&what, change); }
  // Compares addresses without dereferencing `what`, so it may be asked about an object already
  // deleted. Other signals in the record are ignored.
  bool Saw(const TComponent* what, Change change) const {
    for (const auto& [w, c] : seen)
      if (w == what && c == change) return true;
    return false;
  }
  std::vector<std::pair<const TComponent*, Change>> seen;

 private:
  ui::IChangeListener* previous_;
};

class TF_Sinal : public TForm {
 public:
  explicit TF_Sinal(TComponent* owner) : TForm(owner) {
    Edit1 = make<TEdit>("Edit1");
    Edit2 = make<TEdit>("Edit2");
    Check1 = make<TCheckBox>("Check1");
    Combo1 = make<TComboBox>("Combo1").Items({"A", "B"});
    Pages = make<TPageControl>("Pages");
    Sheet1 = make<TTabSheet>("Sheet1").With([this](TTabSheet& s) { s.SetPageControl(Pages); });
    Sheet2 = make<TTabSheet>("Sheet2").With([this](TTabSheet& s) { s.SetPageControl(Pages); });
    Q = new TClientDataSet(this);
    Q->FieldDefs().Add("N", ftInteger);
    // Two rows give Next() in the scroll case somewhere to move; Open() is left to the rows case.
    Q->SetRows({{Variant(1)}, {Variant(2)}});
    DS = make<TDataSource>("DS").DataSet(Q);
    Grid = make<TDBGrid>("Grid").DataSource(DS);
  }
  TEdit *Edit1, *Edit2;
  TCheckBox* Check1;
  TComboBox* Combo1;
  TPageControl* Pages;
  TTabSheet *Sheet1, *Sheet2;
  TClientDataSet* Q;
  TDataSource* DS;
  TDBGrid* Grid;
};

TEST(ChangeSignal, EachChangeOfTheModelIsSignalledForItsObject) {
  std::unique_ptr<TF_Sinal> f(ui::Create<TF_Sinal>(nullptr));
  // Built after the form, so signals of its construction are not recorded, and destroyed before
  // it, so the listener is already restored when the form goes.
  Recorder r;
  f->Show();
  EXPECT_TRUE(r.Saw(f.get(), Change::Shown));
  // The cases share one form and run in order: Open() must precede Next(), and Close() comes last
  // because the others act on the shown form.
  const struct {
    const char* what;
    std::function<void()> act;
    const TComponent* object;
    Change change;
  } cases[] = {
      {"text", [&] { f->Edit1->SetText("x"); }, f->Edit1, Change::Text},
      {"caption", [&] { f->SetCaption("Sinal"); }, f.get(), Change::Text},
      {"enabled", [&] { f->Edit2->SetEnabled(false); }, f->Edit2, Change::Enabled},
      {"visible", [&] { f->Check1->SetVisible(false); }, f->Check1, Change::Visible},
      {"checked", [&] { f->Check1->SetChecked(true); }, f->Check1, Change::Value},
      {"item", [&] { f->Combo1->SetItemIndex(1); }, f->Combo1, Change::Value},
      {"page", [&] { f->Pages->SetActivePage(f->Sheet2); }, f->Pages, Change::Page},
      {"bounds", [&] { f->Edit1->SetWidth(90); }, f->Edit1, Change::Layout},
      {"focus", [&] { f->Combo1->SetFocus(); }, f.get(), Change::Focus},
      {"rows", [&] { f->Q->Open(); }, f->Grid, Change::Rows},
      {"scroll", [&] { f->Q->Next(); }, f->Grid, Change::Rows},
      {"repaint", [&] { f->Grid->Invalidate(); }, f->Grid, Change::Repaint},
      {"closed", [&] { f->Close(); }, f.get(), Change::Closed},
  };
  for (const auto& c : cases) {
    // Without this, a case could pass on a signal left by an earlier one.
    r.seen.clear();
    c.act();
    EXPECT_TRUE(r.Saw(c.object, c.change)) << c.what;
  }
}

TEST(ChangeSignal, ModalRunsAndDestructionAreSignalled) {
  Recorder r;
  ui::testing::Session s;
  s.ExpectModal<TF_Sinal>().Answer(mrOk);
  auto* f = ui::Create<TF_Sinal>(nullptr);
  // Kept apart because f->Edit1 cannot be read once the form is deleted.
  const TComponent* edit = f->Edit1;
  f->ShowModal();
  s.Verify();
  int modal = 0;
  // Adds 1 for a match and 0 otherwise.
  for (const auto& [w, c] : r.seen) modal += w == f && c == Change::Modal;
  EXPECT_EQ(modal, 2);  // begun and ended
  delete f;
  EXPECT_TRUE(r.Saw(edit, Change::Destroyed));
  EXPECT_TRUE(r.Saw(f, Change::Destroyed));
}

TEST(ChangeSignal, NobodyListeningCostsNothingAndBreaksNothing) {
  ASSERT_EQ(ui::ChangeListener(), nullptr);
  std::unique_ptr<TF_Sinal> f(ui::Create<TF_Sinal>(nullptr));
  f->Show();
  f->Edit1->SetText("y");
  f->Close();
  EXPECT_EQ(f->Edit1->Text(), "y");
}

}  // namespace
