// Data-aware controls and the data grid over an in-memory data set.
#include <gtest/gtest.h>

#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/tests/Fixture.h"

namespace t = ui::testing;

namespace {

class TF_Cliente : public TForm {
 public:
  explicit TF_Cliente(TComponent* owner) : TForm(owner) {
    Q_Cliente = new TClientDataSet(this);
    Q_Cliente->SetName("Q_Cliente");
    Q_Cliente->FieldDefs().Add("ID", ftInteger);
    Q_Cliente->FieldDefs().Add("NOME", ftString, 40);
    Q_Cliente->FieldDefs().Add("ATIVO", ftString, 1);
    Q_Cliente->FieldDefs().Add("LIMITE", ftFloat);
    Q_Cliente->SetRows({{1, "Ana", "1", 100.0}, {2, "Bruno", "0", 250.5}, {3, "Carla", "1", 0.0}});
    DS_Cliente = make<TDataSource>("DS_Cliente").DataSet(Q_Cliente);
    DBEdit_Nome = make<TDBEdit>("DBEdit_Nome").DataSource(DS_Cliente).DataField("NOME");
    DBEdit_Limite = make<TDBEdit>("DBEdit_Limite").DataSource(DS_Cliente).DataField("LIMITE");
    DBCheck_Ativo = make<TDBCheckBox>("DBCheck_Ativo").DataSource(DS_Cliente).DataField("ATIVO")
                        .ValueChecked("1").ValueUnchecked("0").OnClick([this](TObject*) { ++clicks; });
    cxLimite = make<TcxDBCurrencyEdit>("cxLimite").DataSource(DS_Cliente).DataField("LIMITE");
    DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS_Cliente);
  }
  TClientDataSet* Q_Cliente;
  TDataSource* DS_Cliente;
  TDBEdit* DBEdit_Nome;
  TDBEdit* DBEdit_Limite;
  TDBCheckBox* DBCheck_Ativo;
  TcxDBCurrencyEdit* cxLimite;
  TDBGrid* DBGrid1;
  int clicks = 0;
};

class DBControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f = ui::Create<TF_Cliente>(nullptr);
    f->Q_Cliente->Open();
  }
  void TearDown() override { delete f; }
  t::Session s;
  TF_Cliente* f = nullptr;
};

TEST_F(DBControlsTest, ControlsFollowTheCurrentRecord) {
  EXPECT_EQ(f->DBEdit_Nome->Text(), "Ana");
  EXPECT_TRUE(f->DBCheck_Ativo->Checked());
  f->Q_Cliente->Next();
  EXPECT_EQ(f->DBEdit_Nome->Text(), "Bruno");
  EXPECT_FALSE(f->DBCheck_Ativo->Checked());
  EXPECT_EQ(f->clicks, 2);  // the box's click runs when a record is loaded under it
  EXPECT_EQ(f->cxLimite->Value(), 250.5);
  EXPECT_STREQ(f->DBEdit_Nome->ClassName(), "TDBEdit");
  EXPECT_NE(dynamic_cast<TCustomMaskEdit*>(f->DBEdit_Nome), nullptr);
}

TEST_F(DBControlsTest, TypingEditsTheRecordAndLeavingWritesTheField) {
  f->Show();
  t::EnterText(f->DBEdit_Nome, "Ana Maria");
  EXPECT_EQ(f->Q_Cliente->State(), dsEdit);
  EXPECT_EQ(f->Q_Cliente->FieldByName("NOME").AsString(), "Ana");  // not yet
  t::Click(f->DBEdit_Limite);
  EXPECT_EQ(f->Q_Cliente->FieldByName("NOME").AsString(), "Ana Maria");
  // A text the field cannot take keeps the focus in the edit.
  t::EnterText(f->DBEdit_Limite, "abc");
  s.ExpectErrorBox("").TextMatches([](const std::string& text) { return !text.empty(); });
  t::Click(f->DBEdit_Nome);
  EXPECT_TRUE(f->DBEdit_Limite->Focused());
  t::EnterText(f->DBEdit_Limite, "300,25");
  // Posting takes the focused control's pending text first.
  f->Q_Cliente->Post();
  EXPECT_EQ(f->Q_Cliente->FieldByName("LIMITE").AsFloat(), 300.25);
  EXPECT_EQ(f->cxLimite->Value(), 300.25);
  s.Verify();
}

TEST_F(DBControlsTest, WithoutAutoEditTypingIsRefusedAndTheBoxStays) {
  f->DS_Cliente->AutoEdit = false;
  f->Show();
  t::EnterText(f->DBEdit_Nome, "Zé");
  EXPECT_EQ(f->DBEdit_Nome->Text(), "Ana");
  EXPECT_EQ(f->Q_Cliente->State(), dsBrowse);
  t::Click(f->DBCheck_Ativo);
  EXPECT_TRUE(f->DBCheck_Ativo->Checked());
  f->DS_Cliente->AutoEdit = true;
  t::Click(f->DBCheck_Ativo);
  EXPECT_FALSE(f->DBCheck_Ativo->Checked());
  EXPECT_EQ(f->Q_Cliente->FieldByName("ATIVO").AsString(), "0");  // written at once
}

TEST_F(DBControlsTest, GridColumnsSelectionTitleClicksAndCellColours) {
  TDBGrid* g = f->DBGrid1;
  ASSERT_EQ(g->FieldCount(), 4);  // the data set's fields
  EXPECT_EQ(g->Columns()[1]->FieldName(), "NOME");
  g->SetSelectedIndex(1);
  EXPECT_EQ(g->SelectedField()->FieldName(), "NOME");
  std::string clicked;
  g->OnTitleClick = [&](TColumn* c) { clicked = c->FieldName(); };
  g->TitleClick(g->Columns()[3]);
  EXPECT_EQ(clicked, "LIMITE");
  // Red text for inactive rows, set by the draw event on the record being drawn.
  g->OnDrawColumnCell = [g, this](TObject*, const TRect& r, int col, TColumn* c, TGridDrawState st) {
    if (!(st & gdSelected) && f->Q_Cliente->FieldByName("ATIVO").AsString() == "0") g->Canvas().Font.Color = clRed;
    g->DefaultDrawColumnCell(r, col, c, st);
  };
  TCellDrawing d = g->DrawCell(2, 1);
  EXPECT_EQ(d.FontColor, clRed);
  EXPECT_EQ(d.Text, "Bruno");
  EXPECT_TRUE(d.DefaultDrawn);
  EXPECT_EQ(f->Q_Cliente->RecNo(), 1);  // back on the current record
  EXPECT_EQ(g->DrawCell(1, 1).BrushColor, clHighlight);
  // Multi-row selection by bookmarks, in the order chosen.
  g->SetOptions(g->Options() | dgMultiSelect);
  f->Show();
  g->ClickRow(3, 0);
  g->ClickRow(1, 0, ssCtrl);
  EXPECT_EQ(g->SelectedRows().Count(), 2);
  std::vector<int> ids;
  for (int i = 0; i < g->SelectedRows().Count(); ++i) {
    f->Q_Cliente->GotoBookmark(g->SelectedRows()[i]);
    ids.push_back(f->Q_Cliente->FieldByName("ID").AsInteger());
  }
  EXPECT_EQ(ids, (std::vector<int>{3, 1}));
  g->ClickRow(3, 0, ssCtrl);
  EXPECT_EQ(g->SelectedRows().Count(), 1);
  f->Q_Cliente->Close();
  EXPECT_EQ(g->SelectedRows().Count(), 0);
}

}  // namespace
