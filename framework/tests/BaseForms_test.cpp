// The base forms driven as a user drives the screens built on them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/C_Consult_Form5.h"
#include "framework/C_DETAIL_FORM.h"
#include "framework/C_Filter.h"
#include "framework/C_Filter5.h"
#include "framework/C_Form.h"
#include "framework/C_Form5.h"
#include "framework/C_Print_Form.h"
#include "framework/C_Print_Form5.h"
#include "framework/Tarvolib_2.h"
#include "framework/U_DataModule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/testing/Testing.h"

namespace t = ui::testing;

namespace {

// A descendant as a screen would declare one: a memo, then an edit, in tab order.
template <class Base>
class ComCampos : public Base {
 public:
  // Creation order gives the tab order, and the component names are what MemoDe and EditDe search
  // for, so neither can change on its own.
  explicit ComCampos(TComponent* owner) : Base(owner) {
    Memo = this->template make<TMemo>("Memo");
    Edit = this->template make<TEdit>("Edit");
  }
  TMemo* Memo;
  TEdit* Edit;
};

// Created without an owner, so the returned pointer alone is responsible for freeing the form.
template <class F>
std::unique_ptr<F> Abre() {
  auto f = std::unique_ptr<F>(ui::Create<F>(nullptr));
  f->Show();
  return f;
}

// One row of expectations for a base form. memoRecebeEnter: Enter adds a line to the memo instead
// of moving on. semFocoIgnora: Enter with no active control leaves the focus empty. engoleErros: a
// failing exit handler shows no error box.
struct Variante {
  const char* classe;
  std::function<std::unique_ptr<TCustomForm>()> cria;
  bool memoRecebeEnter;
  bool semFocoIgnora;
  bool engoleErros;
};

// Hides the concrete form type behind TCustomForm so that different bases fit in one table; the
// test gets at the fields again by component name.
template <class F>
std::function<std::unique_ptr<TCustomForm>()> Fabrica() {
  return [] { return std::unique_ptr<TCustomForm>(Abre<ComCampos<F>>().release()); };
}

// The "5" in a name does not predict the behaviour: TFilter keeps Enter in the memo like the other
// "5" forms, while TFilter5 moves on and is alone in ignoring Enter without focus and in
// swallowing errors.
const Variante kVariantes[] = {
    {"TF_Single_Form", Fabrica<TF_Single_Form>(), false, false, false},
    {"TF_Print_Form", Fabrica<TF_Print_Form>(), false, false, false},
    {"TF_Single_Form5", Fabrica<TF_Single_Form5>(), true, false, false},
    {"TFilter", Fabrica<TFilter>(), true, false, false},
    {"TF_Print_Form5", Fabrica<TF_Print_Form5>(), true, false, false},
    {"TFilter5", Fabrica<TFilter5>(), false, true, true},
};

// The cast is unchecked, so the form must come from Fabrica, whose ComCampos layer creates a
// control of this type under this name.
TMemo* MemoDe(TCustomForm* f) { return static_cast<TMemo*>(f->FindComponent("Memo")); }
TEdit* EditDe(TCustomForm* f) { return static_cast<TEdit*>(f->FindComponent("Edit")); }

TEST(EnterRule, MemoNoFocusAndErrorsByClass) {
  // Each class gets its own session and form, so no focus, handler or expected box carries over;
  // the trace names the class when a check fails.
  for (const Variante& v : kVariantes) {
    SCOPED_TRACE(v.classe);
    t::Session s;
    auto f = v.cria();
    TMemo* memo = MemoDe(f.get());
    TEdit* edit = EditDe(f.get());

    t::ClickInto(memo);
    t::Type("a");
    t::Key(VK_RETURN);
    if (v.memoRecebeEnter) {
      EXPECT_TRUE(memo->Focused());
      EXPECT_EQ(memo->Text(), "a\r\n");
    } else {
      EXPECT_TRUE(edit->Focused());
      EXPECT_EQ(memo->Text(), "a");
    }

    // Without an active control, Enter is expected to land on the memo, the first of the two added
    // fields, except where the class ignores it.
    f->SetActiveControl(nullptr);
    t::Key(VK_RETURN);
    EXPECT_EQ(f->FocusedControl(), v.semFocoIgnora ? nullptr : memo);

    // An exit handler that fails while Enter moves on.
    t::ClickInto(edit);
    edit->OnExit = [](TObject*) { throw Exception("Valor inválido"); };
    // The box text ends in a full stop that the exception message lacks, so the expectation has to
    // include it.
    if (!v.engoleErros) s.ExpectErrorBox("Valor inválido.");
    t::Key(VK_RETURN);
    // Holds for both kinds of class: whether the error is shown or swallowed, the failed exit
    // keeps the focus where it was.
    EXPECT_TRUE(edit->Focused());
    edit->OnExit = nullptr;
    s.Verify();
  }
}

TEST(EnterRule, DataGridMovesThroughTheColumnsAndWraps) {
  t::Session s;
  // The edit after the grid gives Enter somewhere else to go, so the final focus check can tell
  // moving between columns from leaving the grid.
  struct Tela : TF_Single_Form {
    explicit Tela(TComponent* o) : TF_Single_Form(o) {
      Dados = new TClientDataSet(this);
      Dados->FieldDefs().Add("A", ftString, 5);
      Dados->FieldDefs().Add("B", ftString, 5);
      Dados->FieldDefs().Add("C", ftString, 5);
      Dados->SetRows({{"1", "2", "3"}});
      DS = make<TDataSource>("DS").DataSet(Dados);
      Grade = make<TDBGrid>("Grade").DataSource(DS);
      Edit = make<TEdit>("Edit");
    }
    TClientDataSet* Dados;
    TDataSource* DS;
    TDBGrid* Grade;
    TEdit* Edit;
  };
  auto f = Abre<Tela>();
  f->Dados->Open();
  t::ClickInto(f->Grade);
  int vistos[4];
  // Starting at column 0 of three, four presses should give 1, 2, 0, 1; the fourth shows that
  // movement goes on normally after the wrap.
  for (int& i : vistos) {
    t::Key(VK_RETURN);
    i = f->Grade->SelectedIndex();
  }
  EXPECT_EQ(vistos[0], 1);
  EXPECT_EQ(vistos[1], 2);
  EXPECT_EQ(vistos[2], 0);  // the last column wraps to the first of the same row
  EXPECT_EQ(vistos[3], 1);
  EXPECT_TRUE(f->Grade->Focused());
}

// Esc reaches B_Sair's handler, the descendant's replacement included.
template <class Base>
struct SairContado : Base {
  using Base::Base;
  int sair = 0;
  // Counts first and then calls the base handler, which has to run because it is what ends the
  // modal run.
  void B_SairClick(TObject* Sender) override {
    ++sair;
    Base::B_SairClick(Sender);
  }
};

TEST(Esc, RunsTheDescendantsSairAndClosesTheModalRun) {
  t::Session s;
  auto um = std::unique_ptr<SairContado<ComCampos<TF_Single_Form>>>(
      ui::Create<SairContado<ComCampos<TF_Single_Form>>>(nullptr));
  auto cinco = std::unique_ptr<SairContado<ComCampos<TF_Single_Form5>>>(
      ui::Create<SairContado<ComCampos<TF_Single_Form5>>>(nullptr));
  // The scripts are queued before ShowModal because that call does not return until the form
  // closes. Esc is pressed from the edit in one form and from the memo in the other, and a count
  // of exactly 1 shows that one key press runs the handler once.
  s.ExpectModal<SairContado<ComCampos<TF_Single_Form>>>([](auto& f) {
    t::ClickInto(f.Edit);
    t::Key(VK_ESCAPE);
  });
  s.ExpectModal<SairContado<ComCampos<TF_Single_Form5>>>([](auto& f) {
    t::ClickInto(f.Memo);
    t::Key(VK_ESCAPE);
  });
  EXPECT_EQ(um->ShowModal(), mrCancel);
  EXPECT_EQ(cinco->ShowModal(), mrCancel);
  EXPECT_EQ(um->sair, 1);
  EXPECT_EQ(cinco->sair, 1);
  s.Verify();
}

TEST(Filter, OkOfAPlainTFilterClosesLikeCancel) {
  t::Session s;
  auto f = std::unique_ptr<TFilter>(ui::Create<TFilter>(nullptr));
  // Two scripts for the same form type are used in the order queued: the first run clicks OK, the
  // second Cancel. Both must return mrCancel, so a caller cannot tell them apart by the result.
  s.ExpectModal<TFilter>([](TFilter& d) { t::Click(d.B_OK); });
  s.ExpectModal<TFilter>([](TFilter& d) { t::Click(d.B_Cancela); });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(f->ShowModal(), mrCancel);
  s.Verify();
}

TEST(Filter, Filter5ButtonsRunThePendingExitThenEndTheRun) {
  t::Session s;
  auto f = std::unique_ptr<ComCampos<TFilter5>>(ui::Create<ComCampos<TFilter5>>(nullptr));
  int saidas = 0;
  f->Edit->OnExit = [&](TObject*) { ++saidas; };
  // SpeedButton2 is the accepting button and SpeedButton1 the cancelling one. Both runs start with
  // the edit focused, so the total of two exits means that cancelling also runs the pending exit
  // handler.
  s.ExpectModal<ComCampos<TFilter5>>([](auto& d) {
    t::ClickInto(d.Edit);
    t::Click(d.SpeedButton2);
  });
  s.ExpectModal<ComCampos<TFilter5>>([](auto& d) {
    t::ClickInto(d.Edit);
    t::Click(d.SpeedButton1);
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(saidas, 2);
  s.Verify();
}

TEST(DetailForm, CancelClosesAndOkIsLeftToTheDescendant) {
  t::Session s;
  auto f = std::unique_ptr<TDetail_Form>(ui::Create<TDetail_Form>(nullptr));
  // A descendant has to assign its own OK handler; the base form closes itself through B_Sair
  // only.
  EXPECT_FALSE(f->B_OK->OnClick);
  EXPECT_FALSE(f->KeyPreview());
  s.ExpectModal<TDetail_Form>([](TDetail_Form& d) { t::Click(d.B_Sair); });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  s.Verify();
}

// A report dialog whose preview processes messages while it runs.
template <class Base>
struct Relatorio : ComCampos<Base> {
  using ComCampos<Base>::ComCampos;
  int visualizacoes = 0, impressoes = 0;
  std::function<void()> durante;
  // Replaces the base action without calling it. The count goes up before durante runs, so a
  // preview that throws is still counted.
  void B_VisualizaClick(TObject* Sender) override {
    EXPECT_EQ(Sender, this->B_Visualiza);
    ++visualizacoes;
    if (durante) durante();
  }
  void B_ImprimeClick(TObject*) override { ++impressoes; }
};

// Run for both generations of print form. The numbers are cumulative, so each step depends on the
// ones before it.
template <class F>
void ConfereCliqueReentrante() {
  t::Session s;
  auto f = Abre<Relatorio<F>>();
  // Clicks that arrive while the preview runs do nothing.
  f->durante = [&] {
    // The clicks are posted and then pumped from inside the preview handler, so they arrive while
    // it is still on the stack. Without the guard, the second one would start the preview again
    // from within itself.
    Application->Post([&] { f->B_Imprime->Click(); });
    Application->Post([&] { f->B_Visualiza->Click(); });
    Application->ProcessMessages();
  };
  t::Click(f->B_Visualiza);
  EXPECT_EQ(f->visualizacoes, 1);
  EXPECT_EQ(f->impressoes, 0);
  // Once it has ended, the next click runs.
  t::Click(f->B_Imprime);
  EXPECT_EQ(f->impressoes, 1);
  // A failing action leaves the buttons usable.
  f->durante = [] { throw Exception("Sem dados para o relatório"); };
  s.ExpectErrorBox("Sem dados para o relatório.");
  t::Click(f->B_Visualiza);
  f->durante = nullptr;
  t::Click(f->B_Visualiza);
  // Three is the first preview, the one that threw and the one after it; the last would be missing
  // if the error had left the guard set.
  EXPECT_EQ(f->visualizacoes, 3);
  // The pending exit handler runs first; when it fails the action does not.
  t::ClickInto(f->Edit);
  f->Edit->OnExit = [](TObject*) { throw Exception("Data inválida"); };
  s.ExpectErrorBox("Data inválida.");
  t::Click(f->B_Imprime);
  // Still 1 from the earlier print: the failed exit stopped this click before the action. Once the
  // handler is removed, the same click brings it to 2.
  EXPECT_EQ(f->impressoes, 1);
  f->Edit->OnExit = nullptr;
  t::Click(f->B_Imprime);
  EXPECT_EQ(f->impressoes, 2);
  s.Verify();
}

TEST(PrintForm, ReentrantClicksAreIgnoredAndTheGuardResets) { ConfereCliqueReentrante<TF_Print_Form>(); }
TEST(PrintForm, SecondGenerationGuardsTheSameWay) { ConfereCliqueReentrante<TF_Print_Form5>(); }

TEST(PrintForm, MenuShortcutsAsStored) {
  auto f = std::unique_ptr<TF_Print_Form>(ui::Create<TF_Print_Form>(nullptr));
  EXPECT_EQ(f->Visualiza1->ShortCut(), 16460);
  EXPECT_EQ(f->Imprime1->ShortCut(), 16464);
  EXPECT_EQ(f->Sair1->ShortCut(), 27);
  EXPECT_FALSE(f->Visualiza1->OnClick);
}

// ---------------------------------------------------------- column-title sort

class Ordenacao : public ::testing::Test {
 protected:
  // The names are deliberately out of step with the codes: by code they run Charque, Abate,
  // Bovinos, and by name Abate, Bovinos, Charque, so a sort that did nothing would be noticed.
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    for (const char* linha : {"1, 'Charque Sul'", "2, 'Abate Norte'", "3, 'Bovinos Leste'"})
      db_.session->Exec(std::string("insert into zelor_fis.empresa (codigo_empresa, razao_social) values (") + linha + ")");
    Tarvolib_2::Load();
    Tarvolib_2::DBSync(nullptr, db_.session.get(), nullptr);
  }
  // Runs before db_ is destroyed, so the library is shut down while the session it was given still
  // exists.
  void TearDown() override { Tarvolib_2::LibExit(); }
  erpdb::TestDatabase db_;
};

struct Consulta : TF_Consult_Form5 {
  // The grid's columns follow the select list, so index 0 is CODIGO_EMPRESA and index 1
  // RAZAO_SOCIAL. The query keeps a parameter so that the tests can see whether it survives the
  // sort's rewriting of the SQL.
  explicit Consulta(TComponent* o) : TF_Consult_Form5(o) {
    Q_Empresa = make<TQuery>("Q_Empresa").With([](TQuery& q) {
      q.DatabaseName = "Data_Base";
      q.SQL().SetText(R"(SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
  FROM ZELOR_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA >= :MINIMO)");
    });
    DS_Empresa = make<TDataSource>("DS_Empresa").DataSet(Q_Empresa);
    DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS_Empresa).OnTitleClick(this, &Consulta::CliqueTitulo);
  }
  TQuery* Q_Empresa;
  TDataSource* DS_Empresa;
  TDBGrid* DBGrid1;
};

// Needs an open query and leaves it at the end; an empty result gives an empty vector.
std::vector<std::string> Coluna(TQuery* q, const char* campo) {
  std::vector<std::string> v;
  for (q->First(); !q->Eof(); q->Next()) v.push_back(q->FieldByName(campo).AsString());
  return v;
}

TEST_F(Ordenacao, TwoSortsLeaveOneMarkerPairAndKeepTheParameters) {
  t::Session s;
  auto f = Abre<Consulta>();
  f->Q_Empresa->ParamByName("MINIMO").SetAsInteger(1);
  f->Q_Empresa->Open();
  f->DBGrid1->TitleClick(f->DBGrid1->Columns()[1]);
  EXPECT_EQ(Coluna(f->Q_Empresa, "RAZAO_SOCIAL"),
            (std::vector<std::string>{"Abate Norte", "Bovinos Leste", "Charque Sul"}));
  // Changed between sorts: getting codes 2 and 3 back shows that the reopened query uses the new
  // minimum and that the parameter was not lost.
  f->Q_Empresa->ParamByName("MINIMO").SetAsInteger(2);
  f->DBGrid1->TitleClick(f->DBGrid1->Columns()[0]);
  // A second click on the same title keeps the ascending order; it neither reverses it nor adds
  // another ORDER BY or marker pair.
  f->DBGrid1->TitleClick(f->DBGrid1->Columns()[0]);
  EXPECT_EQ(Coluna(f->Q_Empresa, "CODIGO_EMPRESA"), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(f->Q_Empresa->SQL().Text(),
            "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL\r\n"
            "  FROM ZELOR_FIS.EMPRESA E\r\n"
            " WHERE E.CODIGO_EMPRESA >= :MINIMO\r\n"
            "/* Clausula WHERE */\r\n"
            "/* Clausula ORDER BY */\r\n"
            "ORDER BY \"CODIGO_EMPRESA\"\r\n");
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(Ordenacao, AFailingReopenRestoresTheCursor) {
  t::Session s;
  auto f = Abre<Consulta>();
  f->Q_Empresa->ParamByName("MINIMO").SetAsInteger(1);
  f->Q_Empresa->Open();
  TColumn* coluna = f->DBGrid1->Columns()[1];
  // The quote inside the name has to be doubled in the SQL, so NAO"EXISTE becomes "NAO""EXISTE".
  // No such column exists, which makes the reopen fail.
  coluna->SetFieldName("NAO\"EXISTE");
  // Called directly, so the exception reaches the test. The failing ORDER BY stays as the last SQL
  // line, while the cursor is back to the default.
  EXPECT_THROW(f->CliqueTitulo(coluna), std::exception);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(f->Q_Empresa->SQL()[f->Q_Empresa->SQL().Count() - 1], "ORDER BY \"NAO\"\"EXISTE\"");
}

}  // namespace
