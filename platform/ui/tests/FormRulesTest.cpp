// The read-only switch of the screen bases: what it switches, its limit, and
// controls freed while it holds them.
#include <gtest/gtest.h>

#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"
#include "platform/ui/FormRules.h"
#include "platform/ui/tests/Fixture.h"

namespace {

// Stands in for an editor screen with the parts the switch deals with: menu items, tool buttons, a
// grid and a show handler. Saved and Count carry the state from LockControls to RestoreControls,
// so the same pair must go to both.
class TF_Editor : public TForm {
 public:
  explicit TF_Editor(TComponent* owner) : TForm(owner) {
    PopupMenu1 = make<TPopupMenu>("PopupMenu1");
    Grava1 = make<TMenuItem>("Grava1").Parent(PopupMenu1).Caption("&Grava");
    Sair1 = make<TMenuItem>("Sair1").Parent(PopupMenu1).Caption("&Sair");
    ToolBar1 = make<TToolBar>("ToolBar1");
    B_Novo = make<TSpeedButton>("B_Novo").Parent(ToolBar1);
    B_Grava = make<TSpeedButton>("B_Grava").Parent(ToolBar1);
    B_Sair = make<TSpeedButton>("B_Sair").Parent(ToolBar1);
    DBGrid1 = make<TDBGrid>("DBGrid1");
    OnShow = [this](TObject*) { ++shows; };
  }
  void Notification(TComponent* c, TOperation op) override {
    TForm::Notification(c, op);
    // Takes a destroyed component out of the table, so that restoring does not touch its memory.
    if (op == opRemove) ui::ForgetControl(Saved, c);
  }
  TPopupMenu* PopupMenu1;
  TMenuItem *Grava1, *Sair1;
  TToolBar* ToolBar1;
  TSpeedButton *B_Novo, *B_Grava, *B_Sair;
  TDBGrid* DBGrid1;
  ui::SavedControls Saved;
  int Count = 0;
  int shows = 0;
};

TEST(FormRules, ReadOnlySwitchLocksAndRestoresSkippingFreedControls) {
  TF_Editor f(nullptr);
  // Disabled beforehand, to tell restoring the former state from simply enabling the button.
  f.B_Grava->SetEnabled(false);
  // The listed components are left as they are, so the user can still leave a locked screen.
  ui::LockControls(f, f.Saved, f.Count, {f.B_Sair, f.Sair1});
  EXPECT_EQ(f.Count, 5);  // show handler, Grava1, B_Novo, B_Grava, DBGrid1
  EXPECT_FALSE(f.OnShow);
  EXPECT_FALSE(f.B_Novo->Enabled());
  EXPECT_FALSE(f.Grava1->Enabled());
  EXPECT_TRUE(f.B_Sair->Enabled());
  EXPECT_TRUE(f.Sair1->Enabled());
  EXPECT_TRUE(f.DBGrid1->ReadOnly());

  delete f.B_Novo;  // freed between two openings of the editor
  f.B_Novo = nullptr;
  ui::RestoreControls(f, f.Saved, f.Count);
  EXPECT_EQ(f.Count, 0);
  ASSERT_TRUE(f.OnShow);
  // Locking emptied the handler; calling it by hand proves that the original one is back.
  f.OnShow(&f);
  EXPECT_EQ(f.shows, 1);
  EXPECT_FALSE(f.B_Grava->Enabled());  // its own state comes back
  EXPECT_TRUE(f.Grava1->Enabled());
  EXPECT_FALSE(f.DBGrid1->ReadOnly());
}

TEST(FormRules, ReadOnlySwitchRecordsAtMostTheLimitAndSkipsFreedControlsWithoutNotification) {
  TForm f(nullptr);
  TToolBar* bar = f.make<TToolBar>("ToolBar1");
  std::vector<TSpeedButton*> buttons;
  for (int i = 0; i < 6; ++i) buttons.push_back(f.make<TSpeedButton>("B" + std::to_string(i)).Parent(bar));
  ui::SavedControls saved;
  int count = 0;
  ui::LockControls(f, saved, count, {}, 4);
  // One entry for the show handler, though this form has none, plus the four controls the limit
  // allows: buttons 0 to 3 are locked, 4 and 5 are not.
  EXPECT_EQ(count, 5);
  EXPECT_FALSE(buttons[3]->Enabled());
  EXPECT_TRUE(buttons[4]->Enabled());
  delete buttons[1];  // a plain form forwards no notification: the table still names it
  ui::RestoreControls(f, saved, count);
  EXPECT_TRUE(buttons[0]->Enabled());
  EXPECT_TRUE(buttons[3]->Enabled());
}

}  // namespace

namespace {

// Enter normally moves to the next control and is used up, leaving the key at 0. With
// memoKeepsEnter a memo keeps both the focus and the key, 13; a plain edit moves on regardless.
TEST(FormRules, EnterRuleKeepsEnterInEitherMemoWhenAsked) {
  TForm f(nullptr);
  TEdit* edit = f.make<TEdit>("Edit1");
  TMemo* memo = f.make<TMemo>("Memo1");
  TcxMemo* cxMemo = f.make<TcxMemo>("cxMemo1");
  TEdit* fim = f.make<TEdit>("Edit2");
  f.Show();
  struct Case {
    TWinControl* from;
    bool memoKeepsEnter;
    TWinControl* focus;  // where the focus is afterwards
    char16_t key;        // what is left of the key
  } cases[] = {
      {edit, true, memo, 0},       {memo, true, memo, 13},      {cxMemo, true, cxMemo, 13},
      {memo, false, cxMemo, 0},    {cxMemo, false, fim, 0},
  };
  for (const Case& c : cases) {
    // Each case sets its own starting focus, so the cases do not depend on where the one before
    // ended.
    c.from->SetFocus();
    char16_t key = 13;
    // The key goes in by reference and must be reset to 13 for each case, since the rule may clear
    // it.
    ui::ApplyEnterRule(f, key, {.memoKeepsEnter = c.memoKeepsEnter});
    EXPECT_EQ(key, c.key) << c.from->Name();
    EXPECT_EQ(f.FocusedControl(), c.focus) << c.from->Name();
  }
  f.Hide();
}

}  // namespace
