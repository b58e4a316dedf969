// Controls: what code and users do to edits, masks, memos, boxes, lists and pages.
#include <gtest/gtest.h>

#include "platform/ui/tests/Fixture.h"

using namespace uitest;
namespace t = ui::testing;

namespace {

// Exercises edits, masked edits, memos, check boxes, radio groups, combos, pages and list views,
// both through their setters and through simulated user actions. A form holding one set of
// controls counts events in shared counters: the edit and the combo both raise `changes`, the box
// and the group both raise `clicks`. The fixture builds a fresh form for each test while a strict
// session is installed. Most tests set state from code first, then call Show(), since user actions
// need a showing control.
class TF_Controles : public TForm {
 public:
  explicit TF_Controles(TComponent* owner) : TForm(owner) {
    Edit = make<TEdit>("Edit").OnChange([this](TObject*) { ++changes; });
    Mask = make<TMaskEdit>("Mask").EditMask("999.999.999-99;0;_");
    Data = make<TMaskEdit>("Data").EditMask("99/99/0000;1;_");
    Memo = make<TMemo>("Memo");
    Box = make<TCheckBox>("Box").OnClick([this](TObject*) { ++clicks; });
    Grupo = make<TRadioGroup>("Grupo").Items({"Um", "Dois", "Três"}).OnClick([this](TObject*) { ++clicks; });
    Combo = make<TComboBox>("Combo").Style(csDropDownList).Items({"Ativo", "Inativo", "Bloqueado"});
    Combo->OnChange = [this](TObject*) { ++changes; };
    Pages = make<TPageControl>("Pages");
    Tab1 = make<TTabSheet>("Tab1").PageControl(Pages).Caption("Parâmetros Gerais");
    Tab2 = make<TTabSheet>("Tab2").PageControl(Pages).Caption("Faturamento");
    Tab3 = make<TTabSheet>("Tab3").PageControl(Pages).Caption("Anexos");
    EditTab2 = make<TEdit>("EditTab2").Parent(Tab2);
    Tab3->OnShow = [this](TObject*) { ++sheetShows; };
  }
  TEdit* Edit;
  TMaskEdit* Mask;
  TMaskEdit* Data;
  TMemo* Memo;
  TCheckBox* Box;
  TRadioGroup* Grupo;
  TComboBox* Combo;
  TPageControl* Pages;
  TTabSheet *Tab1, *Tab2, *Tab3;
  TEdit* EditTab2;
  int changes = 0, clicks = 0, sheetShows = 0;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { f = ui::Create<TF_Controles>(nullptr); }
  void TearDown() override { delete f; }
  // As a member it is installed before SetUp builds the form and removed only after TearDown has
  // deleted it, so an unexpected box anywhere in between fails the test.
  t::Session s;
  TF_Controles* f = nullptr;
};

TEST_F(ControlsTest, EditTextFiresOnChangeOnlyWhenItDiffers) {
  f->Edit->SetText("abc");
  f->Edit->SetText("abc");
  EXPECT_EQ(f->changes, 1);
  // Changing the case converts the text already there, and later text is converted as it is set,
  // accented letters included.
  f->Edit->SetCharCase(ecUpperCase);
  EXPECT_EQ(f->Edit->Text(), "ABC");
  f->Edit->SetText("ação");
  EXPECT_EQ(f->Edit->Text(), "AÇÃO");
}

TEST_F(ControlsTest, TypingEditsAtTheCaretWithMaxLengthCaseAndClipboard) {
  f->Show();
  f->Edit->SetMaxLength(5);
  f->Edit->SetCharCase(ecUpperCase);
  t::EnterText(f->Edit, "joão123");
  EXPECT_EQ(f->Edit->Text(), "JOÃO1");  // at most 5 characters, not bytes
  EXPECT_TRUE(f->Edit->Modified());
  t::Key(VK_BACK);
  EXPECT_EQ(f->Edit->Text(), "JOÃO");
  // Selection positions count characters: start 1 and length 2 in "JOÃO" give "OÃ", though Ã takes
  // two bytes in UTF-8.
  f->Edit->SetSelStart(1);
  f->Edit->SetSelLength(2);
  EXPECT_EQ(f->Edit->SelText(), "OÃ");
  t::Key('C', ssCtrl);
  EXPECT_EQ(Clipboard()->AsText(), "OÃ");
  t::Key('X', ssCtrl);
  EXPECT_EQ(f->Edit->Text(), "JO");
  // With the caret at the end of "JO", pasting "OÃ" gives "JOOÃ".
  f->Edit->SetSelStart(2);
  t::Key('V', ssCtrl);
  EXPECT_EQ(f->Edit->Text(), "JOOÃ");
  f->Edit->SetReadOnly(true);
  t::Type("z");
  EXPECT_EQ(f->Edit->Text(), "JOOÃ");
  f->Edit->SetPasswordChar('*');
  // One mark for each character, so four here and not one for each byte.
  EXPECT_EQ(f->Edit->DisplayText(), "****");
}

TEST_F(ControlsTest, MaskedEditsKeepLiteralsAsTheMaskSays) {
  // `text` is what Text() returns and `editText` what the user sees. With 0 in the mask's second
  // part the literals are left out of Text(); with 1 they stay, and unfilled places read as spaces
  // there but as underscores in the edit text.
  struct Case {
    const char* mask;
    const char* set;
    const char* text;
    const char* editText;
  } cases[] = {
      {"999.999.999-99;0;_", "12345678901", "12345678901", "123.456.789-01"},
      {"99/99/0000;1;_", "", "  /  /    ", "__/__/____"},
      {"99/99/0000;1;_", "05/03/2024", "05/03/2024", "05/03/2024"},
      {"!90:00;1;_", "09:30", "09:30", "09:30"},
      {"!90:00;1;_", "", "  :  ", "__:__"},
      {">LL;0;_", "sp", "SP", "SP"},
  };
  for (const auto& c : cases) {
    f->Mask->SetEditMask(c.mask);
    f->Mask->SetText(c.set);
    EXPECT_EQ(f->Mask->Text(), c.text) << c.mask << " " << c.set;
    EXPECT_EQ(f->Mask->EditText(), c.editText) << c.mask << " " << c.set;
  }
  // Typing skips the literals; a character the place refuses beeps.
  f->Show();
  f->Data->SetText("");
  t::ClickInto(f->Data);
  f->Data->SetSelStart(0);
  // The 1 is taken, x is refused with the single beep, 2 fills the day, and the rest lands past
  // the slashes as 03 and 2024.
  t::Type("1x2032024");
  EXPECT_EQ(f->Data->Text(), "12/03/2024");
  EXPECT_EQ(s.Beeps(), 1);
  // Removes the final 4, leaving a required place empty, which is why ValidateEdit() throws next.
  t::Key(VK_BACK);
  EXPECT_EQ(f->Data->EditText(), "12/03/202_");
  EXPECT_THROW(f->Data->ValidateEdit(), Exception);
  // Clearing the mask keeps the text.
  f->Data->SetEditMask("");
  // The trailing space is the emptied last place of the year.
  EXPECT_EQ(f->Data->Text(), "12/03/202 ");
}

TEST_F(ControlsTest, MemoLinesAndTextAreOneAndEnterMakesANewLine) {
  f->Memo->Lines()->Add("primeira");
  f->Memo->Lines()->Add("segunda");
  // The line break stands between lines only; none follows the last.
  EXPECT_EQ(f->Memo->Text(), "primeira\r\nsegunda");
  f->Memo->SetText("a\r\nb\r\nc");
  EXPECT_EQ(f->Memo->Lines()->Count(), 3);
  f->Show();
  t::ClickInto(f->Memo);
  // The caret sits right after "a", so Enter opens an empty line before "b" and x lands there: a,
  // x, b, c.
  f->Memo->SetSelStart(1);
  t::Key(VK_RETURN);
  t::Type("x");
  EXPECT_EQ(f->Memo->Lines()->Strings(1), "x");
  f->Memo->SetWantReturns(false);
  t::Key(VK_RETURN);
  // Still four lines: with WantReturns off, Enter no longer splits the text.
  EXPECT_EQ(f->Memo->Lines()->Count(), 4);
}

TEST_F(ControlsTest, CheckBoxAndRadioGroupClickOnEveryChangeAlsoFromCode) {
  f->Box->SetChecked(true);
  f->Box->SetChecked(true);
  f->Grupo->SetItemIndex(2);
  // One click from the box, whose second SetChecked(true) changes nothing, and one from the group.
  EXPECT_EQ(f->clicks, 2);
  f->Show();
  int ups = 0;
  f->Box->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
  t::Click(f->Box);
  EXPECT_FALSE(f->Box->Checked());
  EXPECT_TRUE(f->Box->Focused());
  EXPECT_EQ(ups, 1);
  t::ChooseItem(f->Grupo, 0);
  EXPECT_EQ(f->Grupo->ItemIndex(), 0);
  // The user's click on the box made it three and the choice in the group four.
  EXPECT_EQ(f->clicks, 4);
  f->Box->Click();  // a code click does not toggle
  EXPECT_FALSE(f->Box->Checked());
}

TEST_F(ControlsTest, ComboFiresOnChangeOnlyForAUsersChoice) {
  f->Combo->SetItemIndex(1);
  EXPECT_EQ(f->Combo->Text(), "Inativo");
  EXPECT_EQ(f->changes, 0);
  f->Combo->SetText("Bloqueado");
  // Text equal to an item selects it; text matching none leaves index -1.
  EXPECT_EQ(f->Combo->ItemIndex(), 2);
  f->Combo->SetText("nenhum");
  EXPECT_EQ(f->Combo->ItemIndex(), -1);
  f->Show();
  t::ChooseItem(f->Combo, "Ativo");
  EXPECT_EQ(f->Combo->ItemIndex(), 0);
  EXPECT_EQ(f->changes, 1);
  t::Type("b");  // a drop-down list jumps to the item with that letter
  EXPECT_EQ(f->Combo->Text(), "Bloqueado");
  EXPECT_THROW(t::ChooseItem(f->Combo, "Outro"), ui::InteractionFailure);
}

TEST_F(ControlsTest, PageControlShowsOneSheetAndHidesTheControlsOfTheOthers) {
  f->Show();
  EXPECT_EQ(f->Pages->ActivePage(), f->Tab1);
  EXPECT_FALSE(f->EditTab2->CanFocus());
  int changes = 0;
  bool allow = true;
  // Reads `allow` by reference at each attempt, so flipping the variable later vetoes the change
  // without setting a new handler.
  f->Pages->OnChanging = [&](TObject*, bool& a) { a = allow; };
  f->Pages->OnChange = [&](TObject*) { ++changes; };
  f->Pages->SetActivePage(f->Tab2);  // from code: no events
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(f->EditTab2->CanFocus());
  EXPECT_EQ(f->Tab2->PageIndex(), 1);
  t::ChooseTab(f->Pages, f->Tab3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(f->sheetShows, 1);
  allow = false;
  t::ChooseTab(f->Pages, f->Tab1);
  // The refused change leaves the old sheet active.
  EXPECT_EQ(f->Pages->ActivePage(), f->Tab3);
  // Hiding the active sheet's tab moves to the next visible one.
  f->Tab1->SetTabVisible(false);
  f->Tab3->SetTabVisible(false);
  EXPECT_EQ(f->Pages->ActivePage(), f->Tab2);
  // TabIndex counts visible tabs only, so Tab2 is 0 here although its PageIndex was 1 with all
  // three pages.
  EXPECT_EQ(f->Tab2->TabIndex(), 0);
  EXPECT_THROW(t::ChooseTab(f->Pages, f->Tab1), ui::InteractionFailure);
  // Page order includes hidden sheets: Tab3 can still be moved to the front.
  f->Tab3->SetPageIndex(0);
  EXPECT_EQ(f->Pages->Pages(0), f->Tab3);
}

TEST_F(ControlsTest, BuilderBindsMembersAndClosuresThatCodeCanSwap) {
  struct TF_Eventos : TForm {
    explicit TF_Eventos(TComponent* o) : TForm(o) {
      B_Grava = make<TButton>("B_Grava").Caption("&Grava").Hint("Grava e fecha a tela").Tag(7).OnClick(
          this, &TF_Eventos::B_GravaClick);
    }
    void B_GravaClick(TObject*) { ++n; }
    TButton* B_Grava;
    int n = 0;
  };
  auto* e = ui::Create<TF_Eventos>(f);
  EXPECT_EQ(e->B_Grava->Caption(), "&Grava");
  EXPECT_EQ(e->B_Grava->Tag, 7);
  EXPECT_EQ(e->B_Grava->Parent(), e);
  // The default name is the class name without its leading T.
  EXPECT_EQ(e->Name(), "F_Eventos");
  TNotifyEvent saved = e->B_Grava->OnClick;  // read, clear, put back
  e->B_Grava->OnClick = nullptr;
  // With no handler set this click does nothing, so only the click after the restore counts and n
  // ends at 1.
  e->B_Grava->Click();
  e->B_Grava->OnClick = saved;
  e->B_Grava->Click();
  EXPECT_EQ(e->n, 1);
  // Another instance under the same owner gets a name of its own.
  auto* e2 = ui::Create<TF_Eventos>(f);
  EXPECT_EQ(e2->Name(), "F_Eventos_1");
}

}  // namespace

namespace {

// Follows a report-style list through adding, selecting and deleting items. The form is declared
// after the session, so it is destroyed while the session is still installed.
TEST(ListView, ItemsWithSubItemsSelectionAndDeletion) {
  t::Session s;
  std::unique_ptr<TForm> f(ui::Create<TForm>(nullptr));
  auto* lv = f->make<TListView>("lvArquivos").ViewStyle(vsReport).Get();
  lv->Columns() = {{"Arquivo", 200, taLeftJustify}, {"Tamanho", 80, taRightJustify}};
  for (const char* name : {"a.pdf", "b.xml"}) {
    TListItem* it = lv->Add();
    it->Caption = name;
    it->SubItems.Add("1 KB");
  }
  f->Show();
  int clicks = 0;
  lv->OnClick = [&](TObject*) { ++clicks; };
  t::ClickInto(lv);
  // Selects from code without raising OnClick; the one click counted below is from ClickInto.
  lv->Choose(1);
  EXPECT_EQ(lv->Selected()->Caption, "b.xml");
  EXPECT_EQ(lv->Selected()->SubItems[0], "1 KB");
  lv->Selected()->Delete();
  // Deleting the selected item clears the selection instead of passing it to the remaining one.
  EXPECT_EQ(lv->Selected(), nullptr);
  EXPECT_EQ(lv->Count(), 1);
  EXPECT_EQ(clicks, 1);
  // One item is left, so index 5 is out of range and must throw.
  EXPECT_THROW(lv->Delete(5), EInvalidOperation);
}

}  // namespace
