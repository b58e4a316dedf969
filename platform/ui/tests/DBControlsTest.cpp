// Data-aware controls and the data grid over an in-memory data set.
#include <gtest/gtest.h>

#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/cxGrid.h"
#include "platform/ui/tests/Fixture.h"

namespace t = ui::testing;

namespace {

// A screen of three records held in memory, with its controls bound through one data source to the
// same data set. The constructor fills the rows but leaves the data set closed, so whoever creates
// the form must open it before reading the controls.
class TF_Cliente : public TForm {
 public:
  explicit TF_Cliente(TComponent* owner) : TForm(owner) {
    // The form is the owner, so deleting the form also frees the data set; TearDown relies on
    // this.
    Q_Cliente = new TClientDataSet(this);
    Q_Cliente->SetName("Q_Cliente");
    Q_Cliente->FieldDefs().Add("ID", ftInteger);
    Q_Cliente->FieldDefs().Add("NOME", ftString, 40);
    Q_Cliente->FieldDefs().Add("ATIVO", ftString, 1);
    Q_Cliente->FieldDefs().Add("LIMITE", ftFloat);
    // Values go by position, in the order the fields were added: ID, NOME, ATIVO, LIMITE. The
    // tests count on these rows, for instance on Bruno being the inactive one.
    Q_Cliente->SetRows({{1, "Ana", "1", 100.0}, {2, "Bruno", "0", 250.5}, {3, "Carla", "1", 0.0}});
    DS_Cliente = make<TDataSource>("DS_Cliente").DataSet(Q_Cliente);
    DBEdit_Nome = make<TDBEdit>("DBEdit_Nome").DataSource(DS_Cliente).DataField("NOME");
    DBEdit_Limite = make<TDBEdit>("DBEdit_Limite").DataSource(DS_Cliente).DataField("LIMITE");
    // ATIVO is a one-character string, so the box needs both texts to translate it: "1" shows as
    // checked and "0" as unchecked. The counter rises for clicks caused by loading a record as
    // well as for a user's.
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

// Builds a new form for each test, so edits to the rows do not carry over. The session is a
// member: it exists before SetUp creates the form and is destroyed after TearDown has deleted it.
class DBControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f = ui::Create<TF_Cliente>(nullptr);
    // Opening makes Ana's record current and loads the controls, which already accounts for one
    // click of the check box.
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
  // One click comes from Ana's record on opening and one from Bruno's after Next.
  EXPECT_EQ(f->clicks, 2);  // the box's click runs when a record is loaded under it
  EXPECT_EQ(f->cxLimite->Value(), 250.5);
  EXPECT_STREQ(f->DBEdit_Nome->ClassName(), "TDBEdit");
  // Screens that handle edits through the mask edit base class must also accept a data-aware edit.
  EXPECT_NE(dynamic_cast<TCustomMaskEdit*>(f->DBEdit_Nome), nullptr);
}

// Formats given when the data set opens show at once in its controls.
TEST_F(DBControlsTest, FormatsSetOnOpeningShowInTheControls) {
  // SetUp has already opened the data set, so it must be closed first for AfterOpen to run on a
  // fresh opening.
  f->Q_Cliente->Close();
  f->Q_Cliente->AfterOpen = [](TDataSet& d) { d.FieldByName("LIMITE").DisplayFormat = "#,##0.00"; };
  f->Q_Cliente->Open();
  // The value 100.0 passes through "#,##0.00" and comes out with a decimal comma; it is too small
  // to show a thousands separator.
  EXPECT_EQ(f->DBEdit_Limite->Text(), "100,00");
}

// Follows a typed text from the control to the record: typing puts the data set in edit state, the
// text waits in the control, and leaving the control or posting moves it to the field.
TEST_F(DBControlsTest, TypingEditsTheRecordAndLeavingWritesTheField) {
  f->Show();
  t::EnterText(f->DBEdit_Nome, "Ana Maria");
  EXPECT_EQ(f->Q_Cliente->State(), dsEdit);
  EXPECT_EQ(f->Q_Cliente->FieldByName("NOME").AsString(), "Ana");  // not yet
  // Clicking the other edit takes the focus away from the name, and that exit is what writes the
  // field.
  t::Click(f->DBEdit_Limite);
  EXPECT_EQ(f->Q_Cliente->FieldByName("NOME").AsString(), "Ana Maria");
  // A text the field cannot take keeps the focus in the edit.
  t::EnterText(f->DBEdit_Limite, "abc");
  // The expectation has to be queued before the click that raises the box. The matcher accepts
  // whatever non-empty text arrives, so the test does not depend on the wording.
  s.ExpectErrorBox("").TextMatches([](const std::string& text) { return !text.empty(); });
  t::Click(f->DBEdit_Nome);
  EXPECT_TRUE(f->DBEdit_Limite->Focused());
  t::EnterText(f->DBEdit_Limite, "300,25");
  // Posting takes the focused control's pending text first.
  f->Q_Cliente->Post();
  // The edit was not left between typing "300,25" and Post, so the value can only have come from
  // the pending text, read with a decimal comma.
  EXPECT_EQ(f->Q_Cliente->FieldByName("LIMITE").AsFloat(), 300.25);
  // The currency editor is bound to the same field and follows the change made through the other
  // control.
  EXPECT_EQ(f->cxLimite->Value(), 300.25);
  s.Verify();
}

// With AutoEdit off, a control may not move the data set from browse to edit by itself, so both
// the typed text and the click on the box are dropped. Turning it on again lets the same click
// through.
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
  // Ana's box starts checked, so the accepted click clears it and stores the unchecked text "0"
  // without waiting for the focus to leave.
  EXPECT_FALSE(f->DBCheck_Ativo->Checked());
  EXPECT_EQ(f->Q_Cliente->FieldByName("ATIVO").AsString(), "0");  // written at once
}

TEST_F(DBControlsTest, GridColumnsSelectionTitleClicksAndCellColours) {
  TDBGrid* g = f->DBGrid1;
  ASSERT_EQ(g->FieldCount(), 4);  // the data set's fields
  // Column indexes start at 0, so 1 is NOME, the second field defined.
  EXPECT_EQ(g->Columns()[1]->FieldName(), "NOME");
  g->SetSelectedIndex(1);
  EXPECT_EQ(g->SelectedField()->FieldName(), "NOME");
  std::string clicked;
  g->OnTitleClick = [&](TColumn* c) { clicked = c->FieldName(); };
  EXPECT_THROW(t::ClickTitle(g, 3), ui::InteractionFailure);  // the screen is not shown
  f->Show();
  t::ClickTitle(g, 3);
  EXPECT_EQ(clicked, "LIMITE");
  EXPECT_TRUE(g->Focused());
  // Red text for inactive rows, set by the draw event on the record being drawn.
  g->OnDrawColumnCell = [g, this](TObject*, const TRect& r, int col, TColumn* c, TGridDrawState st) {
    // The handler asks the data set for ATIVO, which works because the grid moves the data set to
    // the record being drawn. Selected cells are left out so that they keep the highlight colours.
    if (!(st & gdSelected) && f->Q_Cliente->FieldByName("ATIVO").AsString() == "0") g->Canvas().Font.Color = clRed;
    g->DefaultDrawColumnCell(r, col, c, st);
  };
  // Records count from 1 and columns from 0: this is Bruno's name, and his ATIVO of "0" makes the
  // text red.
  TCellDrawing d = g->DrawCell(2, 1);
  EXPECT_EQ(d.FontColor, clRed);
  EXPECT_EQ(d.Text, "Bruno");
  EXPECT_TRUE(d.DefaultDrawn);
  EXPECT_EQ(f->Q_Cliente->RecNo(), 1);  // back on the current record
  // Record 1 is current and column 1 was selected above, so this cell is drawn as the selected
  // one.
  EXPECT_EQ(g->DrawCell(1, 1).BrushColor, clHighlight);
  // Multi-row selection by bookmarks, in the order chosen.
  t::Tab();  // dgTabs: Tab moves between the grid's columns, wrapping
  EXPECT_EQ(g->SelectedIndex(), 2);
  t::Tab(true);
  t::Tab(true);
  t::Tab(true);
  // Three steps back from column 2 pass through 1 and 0 and then wrap to 3, the last column.
  EXPECT_EQ(g->SelectedIndex(), 3);
  EXPECT_TRUE(g->Focused());
  // The flag is added to the existing options so that the others, such as dgTabs, stay set.
  g->SetOptions(g->Options() | dgMultiSelect);
  t::ClickRow(g, 3);
  // Row 3 is already selected by the click, and this adds row 1 to it, giving two bookmarks.
  t::SelectRows(g, {1});
  EXPECT_EQ(g->SelectedRows().Count(), 2);
  std::vector<int> ids;
  for (int i = 0; i < g->SelectedRows().Count(); ++i) {
    // Reading a selected row means moving the data set to its bookmark, so the loop changes the
    // current record.
    f->Q_Cliente->GotoBookmark(g->SelectedRows()[i]);
    ids.push_back(f->Q_Cliente->FieldByName("ID").AsInteger());
  }
  // The ids come out as 3, 1, the order of selection and not that of the records.
  EXPECT_EQ(ids, (std::vector<int>{3, 1}));
  // Row 3 is already in the selection, so choosing it again takes it out and leaves row 1.
  t::SelectRows(g, {3});
  EXPECT_EQ(g->SelectedRows().Count(), 1);
  f->Q_Cliente->Close();
  // Bookmarks point into the open data set, so closing it must empty the selection.
  EXPECT_EQ(g->SelectedRows().Count(), 0);
}

}  // namespace

namespace {

// Puts a table view and a vertical grid on one data source, so that an edit in either lands in the
// same current record. As in the other form, the data set is left closed for the test to open.
class TF_Lista : public TForm {
 public:
  explicit TF_Lista(TComponent* owner) : TForm(owner) {
    Q = new TClientDataSet(this);
    Q->FieldDefs().Add("EMPRESA", ftString, 20);
    Q->FieldDefs().Add("VALOR", ftFloat);
    Q->FieldDefs().Add("SITUACAO", ftString, 10);
    // Leste has a null VALOR, so the footers can be checked with a missing number among the
    // records.
    Q->SetRows({{"Norte", 10.5, "Pendente"}, {"Sul", 20.0, "Pago"}, {"Leste", Variant(Null), "Pendente"}});
    DS = make<TDataSource>("DS").DataSet(Q);
    View = make<TcxGridDBTableView>("View");
    View->DataController().SetDataSource(DS);
    ColEmpresa = make<TcxGridDBColumn>("ViewEMPRESA").With([this](TcxGridDBColumn& c) {
      c.SetGridView(View);
      c.DataBinding.FieldName = "EMPRESA";
    });
    ColValor = make<TcxGridDBColumn>("ViewVALOR").With([this](TcxGridDBColumn& c) {
      c.SetGridView(View);
      c.DataBinding.FieldName = "VALOR";
    });
    // The items hold pointers to the columns, so both columns must exist by now. Tests read the
    // footers by position: 0 is the count and 1 the sum.
    View->DataController().Summary.FooterSummaryItems = {{skCount, ColEmpresa, "Total:,0"}, {skSum, ColValor, ",0.00"}};
    Grid = make<TcxGrid>("Grid");
    Grid->SetActiveView(View);
    VGrid = make<TcxDBVerticalGrid>("VGrid");
    VGrid->DataController().SetDataSource(DS);
    Categoria = make<TcxCategoryRow>("Categoria");
    Categoria->SetParent(VGrid);
    RowValor = make<TcxDBEditorRow>("RowValor");
    // The row is nested in the category, so folding the category hides it.
    RowValor->SetParent(VGrid, Categoria);
    RowValor->Properties.DataBinding.FieldName = "VALOR";
  }
  TClientDataSet* Q;
  TDataSource* DS;
  TcxGridDBTableView* View;
  TcxGridDBColumn *ColEmpresa, *ColValor;
  TcxGrid* Grid;
  TcxDBVerticalGrid* VGrid;
  TcxCategoryRow* Categoria;
  TcxDBEditorRow* RowValor;
};

TEST(GridPack, ViewsFootersSelectionDrawingAndTheVerticalGrid) {
  // Declared before the form so that it is destroyed after it; locals go in reverse order.
  t::Session s;
  std::unique_ptr<TF_Lista> f(ui::Create<TF_Lista>(nullptr));
  f->Q->Open();
  auto& dc = f->View->DataController();
  EXPECT_EQ(dc.RecordCount(), 3);
  EXPECT_EQ(dc.FooterText(0), "Total:3");
  // The sum is 10.5 + 20.0, and the null adds nothing to it, though its record is still in the
  // count of 3.
  EXPECT_EQ(dc.FooterText(1), "30,50");
  // Both indexes start at 0: record 1 is Sul and column 0 is EMPRESA.
  EXPECT_EQ(VarToStr(dc.Values(1, 0)), "Sul");
  // The field was bound as "VALOR", so finding it by "valor" shows that case is ignored.
  EXPECT_EQ(f->View->GetColumnByFieldName("valor"), f->ColValor);
  EXPECT_EQ(f->Grid->ControlCount(), 0);
  // Text red where "Situação" is "Pendente", white on dark blue when selected.
  f->View->OnCustomDrawCell = [&](TObject*, TCanvas& c, int, TcxGridDBColumn*, bool selected, bool&) {
    // Selection is tested first because a selected record may also be "Pendente", as record 0 is;
    // it must come out white on blue and not red.
    if (selected) {
      c.Brush.Color = RGB(10, 36, 106);
      c.Font.Color = clWhite;
    } else if (f->Q->FieldByName("SITUACAO").AsString() == "Pendente") {
      c.Font.Color = clRed;
    }
  };
  EXPECT_EQ(f->View->DrawCell(2, f->ColEmpresa).FontColor, clRed);
  EXPECT_EQ(f->View->DrawCell(1, f->ColEmpresa).FontColor, clWindowText);
  EXPECT_EQ(f->View->DrawCell(0, f->ColEmpresa).BrushColor, RGB(10, 36, 106));  // the focused record
  f->View->OptionsSelection.MultiSelect = true;
  f->Show();
  int dbl = 0;
  f->View->OnDblClick = [&](TObject*) { ++dbl; };
  t::ClickCell(f->View, 2, f->ColValor);
  t::ClickCell(f->View, 0, f->ColValor, ssCtrl);
  EXPECT_EQ(f->View->Controller.SelectedRecordCount(), 2);
  // Record 2 was clicked first, so it heads the selection, while the focus moves on to record 0,
  // clicked last.
  EXPECT_EQ(f->View->Controller.SelectedRecords(0), 2);
  EXPECT_EQ(f->View->Controller.FocusedColumn, f->ColValor);
  EXPECT_EQ(dc.FocusedRecordIndex(), 0);
  t::DblClickCell(f->View, 1);
  EXPECT_EQ(dbl, 1);
  uint16_t seen = 0;
  f->View->OnEditKeyDown = [&](TObject*, uint16_t& k, TShiftState) { seen = k; };
  t::Key(VK_RETURN);
  EXPECT_EQ(seen, VK_RETURN);
  // The double click focused record 1 of the view, which counts from 0; RecNo counts from 1, hence
  // 2.
  EXPECT_EQ(f->Q->RecNo(), 2);
  // The vertical grid: rows fold, and an editable row writes its field at once.
  f->VGrid->FullCollapse();
  EXPECT_FALSE(f->Categoria->Expanded());
  // Setting the value from code works although the category is folded. It goes to Sul's record,
  // the current one.
  f->RowValor->SetValue(Variant(99.0));
  EXPECT_EQ(f->Q->FieldByName("VALOR").AsFloat(), 99.0);
  f->RowValor->Options.Editing = false;
  EXPECT_THROW(f->RowValor->SetValue(Variant(1.0)), EInvalidOperation);
  // Editing a cell: the column's validation, then the field.
  f->ColValor->Properties().OnValidate = [](TObject*, Variant& v, std::string& error, bool& failed) {
    if (v.AsFloat() < 0) failed = true, error = "Valor negativo";
  };
  t::EditCell(f->View, 0, f->ColValor, Variant(5.5));
  // Editing the cell made record 0 current, so this reads Norte's value, changed from 10.5 to 5.5.
  EXPECT_EQ(f->Q->FieldByName("VALOR").AsFloat(), 5.5);
  // The validation gives the text without a full stop; the box adds one.
  s.ExpectErrorBox("Valor negativo.");
  t::EditCell(f->View, 0, f->ColValor, Variant(-1.0));
  EXPECT_EQ(f->Q->FieldByName("VALOR").AsFloat(), 5.5);
  f->ColEmpresa->Options.Editing = false;
  EXPECT_THROW(t::EditCell(f->View, 0, f->ColEmpresa, Variant("x")), ui::InteractionFailure);
  // Disabling the grid also blocks clicks on the view it displays.
  f->Grid->SetEnabled(false);
  EXPECT_THROW(t::ClickCell(f->View, 0), ui::InteractionFailure);
  s.Verify();
}


// The vertical grid edited as a user does: a switch row writes at once, a
// text row when the cell is left; the validate step may keep the text in
// the cell or send a choice back; F3 presses the row's button; Enter moves on.
TEST(GridPack, VerticalGridCellsAreWrittenAtTheirMoment) {
  t::Session s;
  std::unique_ptr<TF_Lista> f(ui::Create<TF_Lista>(nullptr));
  f->Q->Open();
  // The rows added here leave the shown order as Categoria, RowValor, RowSituacao, RowEmpresa,
  // since the last has no parent category. The Enter step near the end depends on it.
  TcxDBEditorRow* situacao = f->make<TcxDBEditorRow>("RowSituacao");
  situacao->SetParent(f->VGrid, f->Categoria);
  situacao->Properties.DataBinding.FieldName = "SITUACAO";
  situacao->Properties.Editor = TcxRowEditor::Radio;
  TcxDBEditorRow* empresa = f->make<TcxDBEditorRow>("RowEmpresa");
  empresa->SetParent(f->VGrid);
  empresa->Properties.DataBinding.FieldName = "EMPRESA";
  empresa->Properties.Editor = TcxRowEditor::ButtonEdit;
  f->Show();
  // The reference is to the field and not to a copied value, so later reads see the current
  // record's new contents.
  TField& valor = f->Q->FieldByName("VALOR");
  t::EditRow(f->RowValor, Variant(7.0));  // a text row: nothing written yet
  EXPECT_EQ(valor.AsFloat(), 10.5);
  EXPECT_TRUE(f->VGrid->Editing());
  t::EditRow(situacao, Variant("Pago"));  // leaving the cell writes it; a radio row writes at once
  EXPECT_EQ(valor.AsFloat(), 7.0);
  EXPECT_EQ(f->Q->FieldByName("SITUACAO").AsString(), "Pago");
  EXPECT_FALSE(f->VGrid->Editing());
  // A refused text stays in the cell, a refused choice goes back to the record's.
  auto recusa = [](TObject*, Variant& v, std::string&, bool&) {
    // Abort raises the silent exception, so the refusal shows no box and the session needs no
    // expectation for it.
    if (VarToStr(v) == "X") Abort();
  };
  empresa->Properties.EditProperties.OnValidate = recusa;
  situacao->Properties.EditProperties.OnValidate = recusa;
  t::EditRow(empresa, Variant("X"));
  t::LeaveRow(f->VGrid);
  EXPECT_TRUE(f->VGrid->Editing());
  EXPECT_EQ(f->VGrid->FocusedRow(), empresa);
  EXPECT_EQ(f->Q->FieldByName("EMPRESA").AsString(), "Norte");
  t::EditRow(empresa, Variant("Oeste"));
  t::EditRow(situacao, Variant("X"));
  // Moving to the other row left this cell and wrote "Oeste"; the refused "X" then put the radio
  // row back to "Pago".
  EXPECT_EQ(f->Q->FieldByName("EMPRESA").AsString(), "Oeste");
  EXPECT_FALSE(f->VGrid->Editing());
  EXPECT_EQ(f->Q->FieldByName("SITUACAO").AsString(), "Pago");
  // F3 and the button; Enter to the next shown row.
  int botao = 0;
  empresa->Properties.EditProperties.OnButtonClick = [&](TObject*) { ++botao; };
  t::PressRowButton(empresa);
  t::Key(114);
  // One press comes from the helper and one from key 114, which is F3.
  EXPECT_EQ(botao, 2);
  f->VGrid->SetFocusedRow(f->RowValor);
  t::LeaveRow(f->VGrid);
  // RowSituacao was added after RowValor in the same category, so it is the next row shown.
  EXPECT_EQ(f->VGrid->FocusedRow(), situacao);
  // Read-only and folded rows cannot be edited.
  situacao->Properties.EditProperties.ReadOnly = true;
  EXPECT_THROW(t::EditRow(situacao, Variant("Pago")), ui::InteractionFailure);
  f->Categoria->SetExpanded(false);
  EXPECT_THROW(t::EditRow(f->RowValor, Variant(1.0)), ui::InteractionFailure);
  s.Verify();
}

}  // namespace

namespace {

TEST_F(DBControlsTest, NavigatorInsertsAndDeletesWithOrWithoutAsking) {
  // Get returns the control itself; with auto the variable would otherwise take the builder's
  // type. Where the variable's type is written out, the builder converts by itself.
  auto* nav = f->make<TDBNavigator>("DBNavigator1").DataSource(f->DS_Cliente).Get();
  // The mask has one bit for each button, at the position given by its index.
  nav->SetVisibleButtons((1u << nbInsert) | (1u << nbDelete));
  nav->SetConfirmDelete(false);
  nav->BtnClick(nbDelete);
  EXPECT_EQ(f->Q_Cliente->RecordCount(), 2);
  nav->SetConfirmDelete(true);
  // The question is answered with cancel, so the count must stay at the 2 left by the first,
  // unasked deletion.
  s.ExpectMessage(mtConfirmation, "Delete record?", Buttons({mbOK, mbCancel})).Answer(mrCancel);
  nav->BtnClick(nbDelete);
  EXPECT_EQ(f->Q_Cliente->RecordCount(), 2);
  nav->BtnClick(nbInsert);
  EXPECT_EQ(f->Q_Cliente->State(), dsInsert);
  EXPECT_EQ(f->DBEdit_Nome->Text(), "");
  s.Verify();
}

}  // namespace

namespace {

// The combo looks up the value of ATIVO among the ID_TIPO keys and shows the matching DESCRICAO:
// "1" gives "Ativo". Choosing an entry goes the other way and writes its key to the client's
// record.
TEST_F(DBControlsTest, LookupComboShowsTheListTextAndWritesTheChosenKey) {
  auto* Q_Tipo = new TClientDataSet(f);
  Q_Tipo->FieldDefs().Add("ID_TIPO", ftString, 1);
  Q_Tipo->FieldDefs().Add("DESCRICAO", ftString, 20);
  Q_Tipo->SetRows({{"1", "Ativo"}, {"0", "Inativo"}});
  Q_Tipo->Open();
  auto* DS_Tipo = f->make<TDataSource>("DS_Tipo").DataSet(Q_Tipo).Get();
  auto* combo = f->make<TDBLookupComboBox>("DBLookupTipo")
                    .DataSource(f->DS_Cliente).DataField("ATIVO").ListSource(DS_Tipo)
                    .KeyField("ID_TIPO").ListField("DESCRICAO").Get();
  EXPECT_EQ(combo->Text(), "Ativo");
  int closeUps = 0;
  combo->OnCloseUp = [&](TObject*) { ++closeUps; };
  // Entries count from 1, so this picks "Inativo", whose key is "0".
  combo->Choose(2);
  EXPECT_EQ(f->Q_Cliente->FieldByName("ATIVO").AsString(), "0");
  EXPECT_EQ(Q_Tipo->RecNo(), 2);  // the chosen entry is the list's current row
  EXPECT_EQ(combo->Text(), "Inativo");
  EXPECT_EQ(closeUps, 1);
  // From code only the display changes; the field is written by the screen.
  f->Q_Cliente->Cancel();
  // The Cancel before this undid the edit begun by Choose, so ATIVO is "1" again while the combo
  // is told to show key "0".
  combo->SetKeyValue(Variant("0"));
  EXPECT_EQ(combo->Text(), "Inativo");
  EXPECT_EQ(f->Q_Cliente->FieldByName("ATIVO").AsString(), "1");
  // A read-only grid refuses a user's edit.
  f->DBGrid1->SetReadOnly(true);
  f->Show();
  EXPECT_THROW(t::EditCell(f->DBGrid1, 1, 1, "X"), ui::InteractionFailure);
  f->DBGrid1->SetReadOnly(false);
  // Editing record 2, column 1 makes Bruno's record current, which is why NOME can be read
  // directly afterwards.
  t::EditCell(f->DBGrid1, 2, 1, "Bruna");
  EXPECT_EQ(f->Q_Cliente->FieldByName("NOME").AsString(), "Bruna");
}

}  // namespace

namespace {

// A screen's stored layout reads like its table, queries included.
TEST(Builder, DeclaresQueriesAndDataSourcesToo) {
  std::unique_ptr<TForm> f(ui::Create<TForm>(nullptr));
  TQuery* Q_Exemplo = f->make<TQuery>("Q_Exemplo").Database("Data_Base").Sql(R"(
SELECT E.ID_ENTIDADE, E.NOME
  FROM ZELOR_VEN.ENTIDADE E
 WHERE E.ID_ENTIDADE = :ID_ENTIDADE)");
  TDataSource* DS_Exemplo = f->make<TDataSource>("DS_Exemplo").DataSet(Q_Exemplo).AutoEdit(false);
  EXPECT_EQ(Q_Exemplo->DatabaseName, "Data_Base");
  EXPECT_EQ(Q_Exemplo->SQL().Count(), 4);
  EXPECT_EQ(Q_Exemplo->SQL()[3], " WHERE E.ID_ENTIDADE = :ID_ENTIDADE");
  EXPECT_EQ(DS_Exemplo->DataSet(), Q_Exemplo);
  EXPECT_FALSE(DS_Exemplo->AutoEdit);
  EXPECT_EQ(f->FindComponent("DS_Exemplo"), DS_Exemplo);
}

}  // namespace
