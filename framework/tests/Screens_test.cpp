// List screens and record editors built on the bases, driven as a user would
// against the stand-in database.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/tests/DataBase.h"
#include "framework/C_DetailGrid2.h"
#include "framework/C_EntryGrid2.h"
#include "framework/C_EntryGrid5.h"
#include "framework/C_FiltroGlobal.h"
#include "framework/C_FiltroGlobal2.h"
#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/cxGrid.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// The companies of the group, as a list screen keeps them.
class TF_Empresas_Teste : public TF_EntryGrid2 {
 public:
  explicit TF_Empresas_Teste(TComponent* owner) : TF_EntryGrid2(owner) {
    SetCaption("Empresas");
    Q_Empresa = make<TQuery>("Q_Empresa");
    Q_Empresa->DatabaseName = "Data_Base";
    // With cached updates a Post stays in memory until the updates are applied. The tests on
    // failed saves and pending edits depend on that.
    Q_Empresa->CachedUpdates = true;
    Q_Empresa->SQL().SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF FROM ZELOR_FIS.EMPRESA\r\nORDER BY CODIGO_EMPRESA");
    // The parameters are filled by name from the record: :UF takes the current value of the field,
    // and the OLD_ prefix the value it had before the edit.
    UPD_Empresa = make<TUpdateSQL>("UPD_Empresa");
    UPD_Empresa->InsertSQL.SetText(
        "INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (:CODIGO_EMPRESA, :RAZAO_SOCIAL, :UF)");
    // The row is found by its old key, so the key itself can be edited: changing 1 to 2 updates
    // the row that still has 1.
    UPD_Empresa->ModifySQL.SetText(
        "UPDATE ZELOR_FIS.EMPRESA SET CODIGO_EMPRESA = :CODIGO_EMPRESA, RAZAO_SOCIAL = :RAZAO_SOCIAL, UF = :UF "
        "WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    UPD_Empresa->DeleteSQL.SetText("DELETE ZELOR_FIS.EMPRESA WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    Q_Empresa->SetUpdateObject(UPD_Empresa);
    DS_Empresa = make<TDataSource>("DS_Empresa").DataSet(Q_Empresa);
    DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS_Empresa);
    // MainTable and Grid are what the base works through. They have to be set before the screen is
    // shown.
    MainTable = Q_Empresa;
    Grid = DBGrid1;
  }
  TQuery* Q_Empresa;
  TUpdateSQL* UPD_Empresa;
  TDataSource* DS_Empresa;
  TDBGrid* DBGrid1;
};

// Its record editor, with a detail grid, a button of its own that starts
// disabled and a show handler that counts its runs.
class TF_Empresa_Detalhe_Teste : public TF_DetailGrid2 {
 public:
  explicit TF_Empresa_Detalhe_Teste(TComponent* owner) : TF_DetailGrid2(owner) {
    DS_Detalhe = make<TDataSource>("DS_Detalhe");
    DBEdit_Codigo = make<TDBEdit>("DBEdit_Codigo").DataSource(DS_Detalhe).DataField("CODIGO_EMPRESA");
    DBEdit_Razao = make<TDBEdit>("DBEdit_Razao").DataSource(DS_Detalhe).DataField("RAZAO_SOCIAL");
    DBGrid_Itens = make<TDBGrid>("DBGrid_Itens");
    // It starts disabled so that a restore after read-only mode can be told from one that simply
    // enables everything.
    B_Extra = make<TSpeedButton>("B_Extra").Parent(ToolBar1).Caption("E&xtra").Enabled(false);
    FirstTabField = DBEdit_Codigo;
  }
  // The counter goes up before the base handler runs, so a show is counted even if the base
  // throws.
  void FormShow(TObject* Sender) override {
    ++shows;
    TF_DetailGrid2::FormShow(Sender);
  }
  // The editor has no query of its own. It edits the current record of the list's query, so both
  // windows share one cursor and one cache of changes.
  void Liga(TQuery* q) { DS_Detalhe->SetDataSet(q); }
  TDataSource* DS_Detalhe;
  TDBEdit* DBEdit_Codigo;
  TDBEdit* DBEdit_Razao;
  TDBGrid* DBGrid_Itens;
  TSpeedButton* B_Extra;
  int shows = 0;
};

// A list and an editor over the same query, with one committed company to work on. The forms are
// raw pointers that TearDown deletes; the session and the adopted database stay with db_ and
// base_.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    db_.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (1, 'Matriz', 'SP')");
    // Committed, so that a rollback inside a test cannot remove the company and Comprometidas can
    // see it from its own connection.
    db_.session->Exec("commit");
    lista_ = ui::Create<TF_Empresas_Teste>(nullptr);
    editor_ = ui::Create<TF_Empresa_Detalhe_Teste>(nullptr);
    editor_->Liga(lista_->Q_Empresa);
    lista_->Q_Empresa->Open();
  }
  void TearDown() override {
    // The order matters: the editor's data source points at the list's query, and the queries use
    // the database that base_ holds.
    delete editor_;
    delete lista_;
    base_.reset();
  }
  // The flags withhold rights: 1 takes a right away and 0 grants it. Direitos(0, 1, 0) therefore
  // leaves the editor read-only, and Direitos(0, 0, 0) allows everything.
  void Direitos(int insert, int update, int del) {
    db_.session->Exec("begin zelor.pkg_zelor.set_direitos(" + std::to_string(insert) + ", " + std::to_string(update) +
                      ", " + std::to_string(del) + "); end;");
  }
  // Rows another connection sees: only what was committed.
  int64_t Comprometidas(const std::string& where) {
    // Each call opens a new connection. The condition is pasted into the statement, so a quote
    // inside a literal has to be doubled by the caller, as in 'Filial O''Neil'.
    return db_.Connect()->Scalar("select count(*) from ZELOR_FIS.EMPRESA where " + where).integer;
  }

  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  TF_Empresas_Teste* lista_ = nullptr;
  TF_Empresa_Detalhe_Teste* editor_ = nullptr;
};

TEST_F(Screens, FailingSaveRollsBackKeepsTheValuesAndShowsTheDatabaseText) {
  ui::testing::Session s;
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) {
    // Company 1 comes from SetUp, so the insert breaks the unique key and the database answers
    // ORA-00001.
    EnterText(f.DBEdit_Codigo, "1");  // the key of the company that exists
    EnterText(f.DBEdit_Razao, "Filial O'Neil");
    s.ExpectErrorBox("").TextMatches([](const std::string& t) { return t.find("ORA-00001") != std::string::npos; });
    Click(f.B_Grava);
    // Still open, the user's values on screen and in the record, nothing left open in the database.
    EXPECT_FALSE(f.ModalRunEnded());
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_EQ(f.DBEdit_Razao->Text(), "Filial O'Neil");
    // Edit state, although the record was opened as a new one: the user goes on correcting the
    // same record instead of starting another.
    EXPECT_EQ(f.MainTable->State(), dsEdit);
    EXPECT_EQ(f.MainTable->FieldByName("RAZAO_SOCIAL").AsString(), "Filial O'Neil");
    // Corrected, the same record saves once.
    EnterText(f.DBEdit_Codigo, "2");
    Click(f.B_Grava);
  });
  editor_->NovoRegistro(lista_->Q_Empresa);
  s.Verify();
  // The row was saved under the corrected key, and the total of 2 below shows that the refused
  // attempt left nothing behind.
  EXPECT_EQ(Comprometidas("CODIGO_EMPRESA = 2 AND RAZAO_SOCIAL = 'Filial O''Neil'"), 1);
  EXPECT_EQ(Comprometidas("1 = 1"), 2);
  // Updates still pending after a successful save would be written again by the next one.
  EXPECT_FALSE(lista_->Q_Empresa->UpdatesPending());
}

TEST_F(Screens, SaveJoiningTheCallersTransactionCommitsIt) {
  // The caller opens the transaction, and company 7 is inserted in it without a commit. The
  // editor's save then finds a transaction already running.
  base_->StartTransaction();
  TQuery outra(nullptr);
  outra.DatabaseName = "Data_Base";
  outra.SQL().SetText("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (7, 'Do chamador')");
  outra.ExecSQL();
  std::vector<bool> commits;
  // The handler runs before the commit, while the transaction is still open, so work done in it
  // can go into the same commit. The argument is false for a save and true for a deletion.
  editor_->OnCommit = [&](bool exclusao) {
    commits.push_back(exclusao);
    EXPECT_TRUE(base_->InTransaction());
  };
  ui::testing::Session s;
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) {
    EnterText(f.DBEdit_Razao, "Matriz Nova");
    Click(f.B_Grava);
  });
  editor_->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
  EXPECT_FALSE(base_->InTransaction());
  EXPECT_EQ(commits, std::vector<bool>{false});
  // The commit covers the whole transaction, so the caller's own row becomes visible together with
  // the edited one.
  EXPECT_EQ(Comprometidas("CODIGO_EMPRESA = 7"), 1);
  EXPECT_EQ(Comprometidas("CODIGO_EMPRESA = 1 AND RAZAO_SOCIAL = 'Matriz Nova'"), 1);
}

TEST_F(Screens, ReadOnlyTwiceThenNewRestoresEveryControl) {
  Direitos(0, 1, 0);
  ui::testing::Session s;
  // The same script runs for two openings in a row. The second finds the controls already
  // disabled, and that must not be taken for their designed state, or the later restore would
  // leave them disabled.
  auto readOnly = [&](TF_Empresa_Detalhe_Teste& f) {
    EXPECT_FALSE(f.B_Grava->Enabled());
    EXPECT_FALSE(f.B_Novo->Enabled());
    EXPECT_FALSE(f.Grava1->Enabled());
    EXPECT_FALSE(f.Novo1->Enabled());
    EXPECT_FALSE(f.Adiciona1->Enabled());
    EXPECT_FALSE(f.Exclui1->Enabled());
    EXPECT_TRUE(f.B_Sair->Enabled());
    EXPECT_TRUE(f.Sair1->Enabled());
    EXPECT_TRUE(f.DBGrid_Itens->ReadOnly());
    Click(f.B_Sair);  // no question: nothing can be saved
  };
  s.ExpectModal<TF_Empresa_Detalhe_Teste>(readOnly);
  s.ExpectModal<TF_Empresa_Detalhe_Teste>(readOnly);
  editor_->AlteraRegistro(lista_->Q_Empresa);
  editor_->AlteraRegistro(lista_->Q_Empresa);
  // A read-only opening must not leave the list's record in edit state.
  EXPECT_EQ(lista_->Q_Empresa->State(), dsBrowse);
  // Read after the read-only openings, so the check at the end looks only at the difference made
  // by the normal one.
  const int showsBefore = editor_->shows;

  Direitos(0, 0, 0);
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) {
    EXPECT_TRUE(f.B_Grava->Enabled());
    EXPECT_TRUE(f.B_Novo->Enabled());
    EXPECT_TRUE(f.Grava1->Enabled());
    EXPECT_TRUE(f.Adiciona1->Enabled());
    EXPECT_FALSE(f.B_Extra->Enabled());  // as designed, not as switched
    EXPECT_FALSE(f.DBGrid_Itens->ReadOnly());
    // No message is expected here, so an untouched new record has to close without a question.
    Click(f.B_Sair);
  });
  editor_->NovoRegistro(lista_->Q_Empresa);
  s.Verify();
  EXPECT_EQ(editor_->shows, showsBefore + 1);  // the show handler is back in place
  EXPECT_EQ(lista_->Q_Empresa->RecordCount(), 1);  // the unsaved new record was dropped
}

TEST_F(Screens, AControlFreedBetweenTwoOpeningsIsLeftOutOfTheRestore) {
  Direitos(0, 1, 0);
  ui::testing::Session s;
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) { Click(f.B_Sair); });
  // This opening makes the editor remember the grid as a control to restore.
  editor_->AlteraRegistro(lista_->Q_Empresa);
  // Deleting the grid takes it out of the form, but a pointer the editor had kept would dangle,
  // and the restore at the next opening would write through it.
  delete editor_->DBGrid_Itens;  // switched read-only, then freed
  editor_->DBGrid_Itens = nullptr;
  Direitos(0, 0, 0);
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) {
    EXPECT_TRUE(f.B_Grava->Enabled());
    Click(f.B_Sair);
  });
  editor_->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
}

TEST_F(Screens, ReadOnlySwitchHandlesMoreControlsThanTheOldTable) {
  std::vector<TSpeedButton*> botoes;
  // The editor owns the 600 buttons and deletes them with itself in TearDown. botoes only borrows
  // the pointers.
  for (int i = 0; i < 600; ++i)
    botoes.push_back(editor_->make<TSpeedButton>("B_" + std::to_string(i)).Parent(editor_->ToolBar1));
  Direitos(0, 1, 0);
  ui::testing::Session s;
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) {
    for (TSpeedButton* b : botoes) EXPECT_FALSE(b->Enabled());
    Click(f.B_Sair);
  });
  editor_->AlteraRegistro(lista_->Q_Empresa);
  Direitos(0, 0, 0);
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) { Click(f.B_Sair); });
  editor_->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
  // Checked after the dialog has closed: the restore is not undone on the way out.
  for (TSpeedButton* b : botoes) EXPECT_TRUE(b->Enabled());
}

TEST_F(Screens, NoInsertRightAlsoWithholdsTheEditorsNewButton) {
  // Only the insert right is missing, so the current record can still be edited and saved. This is
  // narrower than the read-only mode.
  Direitos(1, 0, 0);
  ui::testing::Session s;
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) {
    EXPECT_FALSE(f.B_Novo->Enabled());
    EXPECT_FALSE(f.Novo1->Enabled());
    EXPECT_TRUE(f.B_Grava->Enabled());
    f.B_NovoClick(f.B_Novo);  // even from code: no new record
    EXPECT_EQ(f.MainTable->State(), dsEdit);
    Click(f.B_Sair);
  });
  editor_->AlteraRegistro(lista_->Q_Empresa);
  // With the right back, the button has to return at the next opening of the same editor.
  Direitos(0, 0, 0);
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) {
    EXPECT_TRUE(f.B_Novo->Enabled());
    Click(f.B_Sair);
  });
  editor_->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
}

TEST_F(Screens, CloseAsksOnlyAfterAChangeAndCancelKeepsTheEditor) {
  ui::testing::Session s;
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) {
    EnterText(f.DBEdit_Razao, "Outra");
    ui::testing::Tab();  // the edit writes its field on the way out
    // Each queued answer serves one question. Cancel must leave both the dialog and the edit as
    // they were, which is why the second close has to ask again.
    s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
        .Answer(mrCancel);
    Click(f.B_Sair);
    EXPECT_FALSE(f.ModalRunEnded());
    EXPECT_EQ(f.MainTable->FieldByName("RAZAO_SOCIAL").AsString(), "Outra");
    s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
        .Answer(mrNo);
    Click(f.B_Sair);
  });
  editor_->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
  // Answering No drops the change from the shared query as well, so the list shows the old name
  // again without being reopened.
  EXPECT_EQ(lista_->Q_Empresa->FieldByName("RAZAO_SOCIAL").AsString(), "Matriz");
  EXPECT_EQ(Comprometidas("RAZAO_SOCIAL = 'Matriz'"), 1);
}

TEST_F(Screens, ListRightsEnableTheButtons) {
  Direitos(1, 1, 1);
  lista_->Show();
  EXPECT_FALSE(lista_->B_Novo->Enabled());
  EXPECT_FALSE(lista_->Novo1->Enabled());
  // Without the update right the button stays useful for viewing, and its caption says so.
  EXPECT_EQ(lista_->B_Altera->Caption(), "&Visualiza");
  EXPECT_FALSE(lista_->B_Exclui->Enabled());
  // The rights are read when the list is shown, so the new ones take effect only after hiding and
  // showing it again.
  lista_->Hide();
  Direitos(0, 0, 0);
  lista_->Show();
  EXPECT_TRUE(lista_->B_Novo->Enabled());
  EXPECT_EQ(lista_->B_Altera->Caption(), "&Altera");
  EXPECT_TRUE(lista_->Exclui1->Enabled());
  // The query text before any filter. Later filters wrap this text, so it has to match what the
  // query holds when none is applied.
  EXPECT_EQ(lista_->SQL_INICIAL_Filtro, lista_->Q_Empresa->SQL().Text());
  lista_->Hide();
}

}  // namespace

namespace {

// A second-generation list of the same companies, its query with a
// parameter of its own.
class TF_Empresas5_Teste : public TF_EntryGrid5 {
 public:
  // This base already brings MainTable and DS_MainTable, so the screen only supplies the query
  // text, its parameter and a grid.
  explicit TF_Empresas5_Teste(TComponent* owner) : TF_EntryGrid5(owner) {
    SetCaption("Empresas");
    MainTable->SQL().SetText(
        "SELECT * FROM (SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF FROM ZELOR_FIS.EMPRESA\r\n"
        "WHERE CODIGO_EMPRESA >= :MINIMO) X");
    // The value is set once, here. Filters and sorts rewrite the query text, and the tests check
    // that this value is still there afterwards.
    MainTable->ParamByName("MINIMO").SetAsInteger(1);
    DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS_MainTable);
    Grid = DBGrid1;
  }
  TDBGrid* DBGrid1;
};

// Adds a second-generation list to the Screens fixture, and two more companies in RS. One of them
// has a name full of quotes and SQL words.
class Filtros : public Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    // In the literal the quotes are doubled; the stored name is D'Ávila' OR 1=1 --.
    db_.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (2, 'D''Ávila'' OR 1=1 --', 'RS')");
    db_.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (3, 'Outra', 'RS')");
    db_.session->Exec("commit");
    // Created after the rows are committed, so the query opened by Show already holds all three
    // companies.
    lista5_ = ui::Create<TF_Empresas5_Teste>(nullptr);
    lista5_->Show();
  }
  void TearDown() override {
    // The second list goes first, because the base TearDown releases the database its query uses.
    delete lista5_;
    Screens::TearDown();
  }
  // Fills one criterion in the dialog and confirms it.
  void Filtra(const char* campo, const char* operador, const char* valor, const char* erro = nullptr) {
    ui::testing::Session s;
    s.ExpectModal<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& f) {
      // Inserting starts a criterion with its defaults, the connector E and the first field of the
      // list. The choices below then replace the field.
      f.DBNavigator1->BtnClick(nbInsert);
      EXPECT_EQ(f.Q_Criterio->FieldByName("CONECTOR").AsString(), "E");
      EXPECT_EQ(f.Q_Criterio->FieldByName("CAMPO").AsString(), "CODIGO_EMPRESA");
      ui::testing::ChooseItem(f.DBComboBox1, campo);
      ui::testing::ChooseItem(f.DBComboBox2, operador);
      EnterText(f.DBEdit1, valor);
      Click(f.B_OK);
    });
    if (erro)
      s.ExpectMessage(mtError, "", Buttons({mbOK})).TextMatches([erro](const std::string& t) {
        // rfind with position 0 is a starts-with test, so the end of the message may vary.
        return t.rfind(erro, 0) == 0;
      });
    // The expectations above are met during this click: first the dialog, then, for a refused
    // value, the error message.
    Click(lista5_->B_Filtro);
    s.Verify();
  }
  TF_Empresas5_Teste* lista5_ = nullptr;
};

TEST_F(Filtros, AValueWithQuotesAndKeywordsIsBoundAndFindsOnlyItsRow) {
  ASSERT_EQ(lista5_->MainTable->RecordCount(), 3);
  Filtra("RAZAO_SOCIAL", "IGUAL", "D'Ávila' OR 1=1 --");
  TQuery* q = lista5_->MainTable;
  // Were the value pasted into the text, its OR 1=1 could match the other companies too. A single
  // row shows it was compared as a whole.
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("CODIGO_EMPRESA").AsInteger(), 2);
  const std::string sql = q->SQL().Text();
  EXPECT_EQ(sql.find("Ávila"), std::string::npos);  // the value is not in the text
  EXPECT_NE(sql.find("/* Clausula WHERE */"), std::string::npos);
  EXPECT_EQ(q->ParamByName("MINIMO").AsInteger(), 1);  // the list's own parameter kept its value
  // The list keeps the criterion in a dataset of its own, apart from the dialog that created it.
  EXPECT_EQ(lista5_->Q_Criterio_Filtro2->RecordCount(), 1);

  // A title sort keeps the filter; a pattern that would end the literal finds nothing.
  lista5_->CliqueTitulo(lista5_->DBGrid1->Columns()[1]);
  // The sort rewrites the query text, so the bound filter value has to be carried over to the new
  // text.
  EXPECT_EQ(q->RecordCount(), 1);
  Filtra("RAZAO_SOCIAL", "CONTENDO", "x' OR 'a'='a");
  // The quotes are searched for as ordinary characters, and no company has them in this sequence.
  EXPECT_EQ(q->RecordCount(), 0);
  // With no record to work on, the buttons that need one are switched off.
  EXPECT_FALSE(lista5_->B_Altera->Enabled());
  EXPECT_FALSE(lista5_->B_Print->Enabled());
  // The sort chosen by the title click is still in the text after the second filter was applied.
  EXPECT_NE(q->SQL().Text().find("ORDER BY \"RAZAO_SOCIAL\""), std::string::npos);
}

TEST_F(Filtros, BothListPrintsHoldTheirGlobalListingDuringThePreview) {
  lista_->Show();
  ui::testing::Session s;
  s.ExpectDialog("TBandedReport.Preview").Inspect([](const DialogRequest&) {
    // The global pointer has to be set while the preview is open. ASSERT leaves only this lambda,
    // which is enough to protect the access to QRLabel1 below.
    ASSERT_NE(F_Listagem, nullptr);
    EXPECT_EQ(F_Listagem->QRLabel1->Caption, "Listagem Empresas");
  });
  lista_->B_Print->SetEnabled(true);
  Click(lista_->B_Print);
  s.ExpectDialog("TBandedReport.Preview").Inspect([](const DialogRequest&) { EXPECT_NE(F_Listagem5, nullptr); });
  Click(lista5_->B_Print);
  s.Verify();
  // Both pointers are null again after the previews, so a later print cannot pick up a listing
  // that is gone.
  EXPECT_EQ(F_Listagem, nullptr);
  EXPECT_EQ(F_Listagem5, nullptr);
  lista_->Hide();
}

TEST_F(Filtros, GridPackTitleSortTogglesFromTheColumnsOrder) {
  auto* vista = lista5_->make<TcxGridDBTableView>("cxGrid1DBTableView1").Get();
  vista->DataController().SetDataSource(lista5_->DS_MainTable);
  TcxGridDBColumn* uf = vista->CreateColumn();
  uf->DataBinding.FieldName = "UF";
  // The column is already ascending, so the title click must turn it to descending rather than
  // start with ascending.
  uf->SetSortOrder(soAscending);
  vista->Controller.FocusedColumn = uf;
  lista5_->CliqueTituloCxGrid(vista, uf);
  const std::string sql = lista5_->MainTable->SQL().Text();
  // Both marker comments stay in the text even with no filter set, and the sort clause sits right
  // after its own marker.
  EXPECT_NE(sql.find("/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\nORDER BY \"UF\" DESC\r\n"), std::string::npos);
  EXPECT_EQ(lista5_->MainTable->ParamByName("MINIMO").AsInteger(), 1);
  EXPECT_EQ(lista5_->MainTable->RecordCount(), 3);
  // Descending by UF gives SP before the two RS rows, so company 1 comes first.
  EXPECT_EQ(lista5_->MainTable->FieldByName("UF").AsString(), "SP");
}

TEST_F(Filtros, CancelChangesNothingAndAValueThatIsNoNumberIsRefused) {
  const std::string antes = lista5_->MainTable->SQL().Text();
  ui::testing::Session s;
  s.ExpectModal<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& f) {
    f.DBNavigator1->BtnClick(nbInsert);
    // The criterion inserted just above is dropped along with the dialog: neither the query text
    // nor the list's criteria change.
    Click(f.B_Cancela);
  });
  Click(lista5_->B_Filtro);
  s.Verify();
  EXPECT_EQ(lista5_->MainTable->SQL().Text(), antes);
  EXPECT_EQ(lista5_->Q_Criterio_Filtro2->RecordCount(), 0);
  // ENTRE takes two values and only the first is filled. The criterion is refused after the
  // dialog, and the list keeps its three rows.
  Filtra("CODIGO_EMPRESA", "ENTRE", "2", "Valor numérico inválido");  // the second value is missing
  EXPECT_EQ(lista5_->MainTable->RecordCount(), 3);
}

TEST_F(Screens, FirstGenerationFilterWrapsTheInitialQuery) {
  lista_->Show();
  ui::testing::Session s;
  s.ExpectModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
    // The field is chosen by its position in the list, so IndexOf turns the name into the index.
    ui::testing::ChooseItem(f.ListFieldWhere, f.ListFieldWhere->Items()->IndexOf("RAZAO_SOCIAL"));
    s.ExpectInput("Valor igual a", "Valor igual a").Answer(std::string("O'Neil"));
    Click(f.SpeedButton3);
    // This dialog writes the value into the text, so the quote in O'Neil has to be doubled there.
    EXPECT_EQ(f.MemoWhere->Text(), " \"RAZAO_SOCIAL\" = 'O''Neil'");
    // The user may also type into the condition freely. The added OR 1 = 1 makes it true for the
    // only company, so one row comes back although none is called O'Neil.
    f.MemoWhere->SetText(f.MemoWhere->Text() + " OR 1 = 1");
    Click(f.B_OK);
  });
  Click(lista_->B_Filtro);
  s.Verify();
  // The initial query becomes a subquery and the whole criterion sits in one pair of parentheses,
  // which keeps a typed OR from reaching outside it.
  EXPECT_EQ(lista_->Q_Empresa->SQL().Text(),
            "SELECT * FROM ( " + lista_->SQL_INICIAL_Filtro + ") X where ( \"RAZAO_SOCIAL\" = 'O''Neil' OR 1 = 1)\r\n");
  EXPECT_EQ(lista_->Q_Empresa->RecordCount(), 1);
  // A criterion that would leave its parentheses is refused and changes nothing.
  const std::string antes = lista_->Q_Empresa->SQL().Text();
  s.ExpectModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
    // The text has one closing and one opening parenthesis, so a mere count would balance. The
    // first one, however, would end the group that the filter opens around it.
    f.MemoWhere->SetText("1 = 1) UNION SELECT 1, USER, NULL FROM DUAL WHERE (1 = 1");
    s.ExpectMessage(mtError, "", Buttons({mbOK})).TextMatches([](const std::string& t) {
      return t.rfind("Erro no filtro!", 0) == 0;
    });
    Click(f.B_OK);
    // After the refusal the dialog stays open, so the user can correct the text or cancel.
    EXPECT_FALSE(f.ModalRunEnded());
    Click(f.B_Cancela);
  });
  Click(lista_->B_Filtro);
  s.Verify();
  EXPECT_EQ(lista_->Q_Empresa->SQL().Text(), antes);
  // The remembered criterion is the last accepted one, not the refused text.
  EXPECT_EQ(lista_->ULTIMO_CRITERIO_Filtro, " \"RAZAO_SOCIAL\" = 'O''Neil' OR 1 = 1");
  // A value button of a numeric field writes only a number.
  s.ExpectModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
    ui::testing::ChooseItem(f.ListFieldWhere, f.ListFieldWhere->Items()->IndexOf("CODIGO_EMPRESA"));
    f.MemoWhere->Clear();
    s.ExpectInput("Maior que", "Maior que").Answer(std::string("0 OR 1=1"));
    s.ExpectMessage(mtError, "Valor numérico inválido!", Buttons({mbOK}));
    Click(f.SpeedButton16);
    // A refused value leaves the condition untouched, with no half-written comparison in it.
    EXPECT_EQ(f.MemoWhere->Text(), "");
    s.ExpectInput("Maior que", "Maior que").Answer(std::string("0,5"));
    Click(f.SpeedButton16);
    // The decimal comma is typed in the local style and written as a point, because a comma would
    // split the expression in SQL: 0,5 becomes 0.5.
    EXPECT_EQ(f.MemoWhere->Text(), " \"CODIGO_EMPRESA\" > 0.5");
    Click(f.B_Cancela);
  });
  Click(lista_->B_Filtro);
  s.Verify();
  lista_->Hide();
}

}  // namespace

#include "framework/C_DetailGrid5.h"

namespace {

// A second-generation editor whose name field has an exit handler that can refuse its text.
class TF_Empresa5_Detalhe_Teste : public TF_DetailGrid5 {
 public:
  explicit TF_Empresa5_Detalhe_Teste(TComponent* owner) : TF_DetailGrid5(owner) {
    DS_Detalhe = make<TDataSource>("DS_Detalhe");
    DBEdit_Codigo = make<TDBEdit>("DBEdit_Codigo").DataSource(DS_Detalhe).DataField("CODIGO_EMPRESA");
    DBEdit_Razao = make<TDBEdit>("DBEdit_Razao").DataSource(DS_Detalhe).DataField("RAZAO_SOCIAL")
                       .OnExit(this, &TF_Empresa5_Detalhe_Teste::DBEdit_RazaoExit);
    FirstTabField = DBEdit_Codigo;
  }
  // The run is counted before the check, so a refused exit also adds one.
  void DBEdit_RazaoExit(TObject*) {
    ++saidas;
    if (DBEdit_Razao->Text() == "?") throw Exception("Razão social inválida");
  }
  TDataSource* DS_Detalhe;
  TDBEdit* DBEdit_Codigo;
  TDBEdit* DBEdit_Razao;
  int saidas = 0;
};

class Editor5 : public Screens {
 protected:
  // The base SetUp has to run first, because the editor is bound to the query of the list created
  // there.
  void SetUp() override {
    Screens::SetUp();
    editor5_ = ui::Create<TF_Empresa5_Detalhe_Teste>(nullptr);
    editor5_->DS_Detalhe->SetDataSet(lista_->Q_Empresa);
  }
  void TearDown() override {
    // Deleted before the list, whose query its data source still points at.
    delete editor5_;
    Screens::TearDown();
  }
  TF_Empresa5_Detalhe_Teste* editor5_ = nullptr;
};

TEST_F(Editor5, AFailingExitHandlerStopsTheSaveBeforeAnyTransaction) {
  ui::testing::Session s;
  s.ExpectModal<TF_Empresa5_Detalhe_Teste>([&](TF_Empresa5_Detalhe_Teste& f) {
    EnterText(f.DBEdit_Razao, "?");
    // The box shows the exception's text with a full stop added; the handler throws it without
    // one.
    s.ExpectErrorBox("Razão social inválida.");
    Click(f.B_Grava);
    EXPECT_FALSE(f.ModalRunEnded());
    EXPECT_FALSE(base_->InTransaction());
    // The focus goes back to the refused field, so the next text typed lands there.
    EXPECT_TRUE(f.DBEdit_Razao->Focused());
    EnterText(f.DBEdit_Razao, "Matriz Centro");
    Click(f.B_Grava);  // the exit handler runs once more, explicitly, and the save goes through
  });
  editor5_->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
  // One refused run and one accepted run. A third would mean that the save and the loss of focus
  // had both fired the handler for the same text.
  EXPECT_EQ(editor5_->saidas, 2);
  EXPECT_EQ(Comprometidas("RAZAO_SOCIAL = 'Matriz Centro'"), 1);
}

TEST_F(Editor5, CloseTakesThePendingTextAndAsksTheTranslatedQuestion) {
  ui::testing::Session s;
  s.ExpectModal<TF_Empresa5_Detalhe_Teste>([&](TF_Empresa5_Detalhe_Teste& f) {
    // There is no Tab after the text, so it is still only in the edit when the close button is
    // clicked. It has to reach the field before the editor decides whether anything changed.
    EnterText(f.DBEdit_Razao, "Sem sair do campo");
    s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
        .Answer(mrYes);
    Click(f.B_Sair);
  });
  editor5_->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
  EXPECT_EQ(Comprometidas("RAZAO_SOCIAL = 'Sem sair do campo'"), 1);
}

TEST_F(Editor5, DeleteWithoutQuestionFollowsTheCallersAnswer) {
  // With false no question is shown, and the last argument stands in for the user's answer, so
  // mrNo leaves the row in place.
  editor5_->ExcluiRegistro(lista_->Q_Empresa, false, mrNo);
  EXPECT_EQ(Comprometidas("1 = 1"), 1);
  std::vector<bool> commits;
  editor5_->OnCommit = [&](bool exclusao) { commits.push_back(exclusao); };
  editor5_->ExcluiRegistro(lista_->Q_Empresa, false, mrYes);
  EXPECT_EQ(Comprometidas("1 = 1"), 0);
  // One commit reported, with true for a deletion. The earlier refused call did not report any, as
  // the handler was set only after it.
  EXPECT_EQ(commits, std::vector<bool>{true});
  EXPECT_FALSE(base_->InTransaction());
}

}  // namespace

namespace {

TEST_F(Screens, ADeleteOrRefreshNeverTakesAnotherRowsUnsavedEdit) {
  db_.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (2, 'Filial', 'RS')");
  db_.session->Exec("commit");
  // SetUp opened the query before company 2 existed. Closing it makes Show open it again with both
  // rows.
  lista_->Q_Empresa->Close();
  lista_->Show();
  TQuery* q = lista_->Q_Empresa;
  q->Last();
  q->Edit();
  q->FieldByName("RAZAO_SOCIAL").SetAsString("Filial Editada");
  // The unsaved edit belongs to company 2, while First below makes company 1 the current row.
  q->Post();  // cached, not written
  q->First();
  const std::string aviso = "Há alterações não gravadas nesta lista. Grave-as ou cancele-as antes de continuar.";
  ui::testing::Session s;
  s.ExpectMessage(mtWarning, aviso, Buttons({mbOK}));
  // Applying the cached updates for the deletion would also write company 2's edit. The call
  // therefore stops with a warning, and EAbort ends it without a second message box.
  EXPECT_THROW(editor_->ExcluiRegistro(q), EAbort);
  s.ExpectMessage(mtWarning, aviso, Buttons({mbOK}));
  // Refreshing the current row is refused for the same reason, as it must not drop or write an
  // edit the user has not decided on.
  EXPECT_THROW(lista_->AtualizaValueFields("CODIGO_EMPRESA"), EAbort);
  s.Verify();
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_TRUE(q->UpdatesPending());
  // Both refusals leave the edit in the cache, ready to be saved or cancelled.
  q->Last();
  EXPECT_EQ(q->FieldByName("RAZAO_SOCIAL").AsString(), "Filial Editada");
  EXPECT_EQ(Comprometidas("1 = 1"), 2);
  EXPECT_EQ(Comprometidas("RAZAO_SOCIAL = 'Filial'"), 1);
  lista_->Hide();
}

TEST_F(Screens, BoundAplicaFiltroNeverPastesTheValue) {
  db_.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (2, 'Filial', 'RS')");
  db_.session->Exec("commit");
  lista_->Q_Empresa->Close();
  lista_->Show();
  // Builds the parameter list for one condition. The name pRazao has to match the placeholder in
  // the condition's text.
  auto valor = [](const std::string& v) {
    TParam p("pRazao", ftString);
    p.SetAsString(v);
    return std::vector<TParam>{p};
  };
  const std::string ataque = "x' OR '1' = '1";
  lista_->AplicaFiltro("RAZAO_SOCIAL = :pRazao", valor(ataque));
  // No company has the whole string as its name. As part of the statement its OR would have been
  // true for both rows.
  EXPECT_EQ(lista_->Q_Empresa->RecordCount(), 0);
  EXPECT_EQ(lista_->Q_Empresa->SQL().Text().find(ataque), std::string::npos);
  // The same condition with another value: the text stays, the rows change.
  lista_->AplicaFiltro("RAZAO_SOCIAL = :pRazao", valor("Filial"));
  // ASSERT, because the field read below needs a current record.
  ASSERT_EQ(lista_->Q_Empresa->RecordCount(), 1);
  EXPECT_EQ(lista_->Q_Empresa->FieldByName("CODIGO_EMPRESA").AsInteger(), 2);
  // The user's filter keeps the bound condition with its value.
  ui::testing::Session s;
  s.ExpectModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
    // The user's criterion is added to the screen's own condition, so the rewritten text still
    // contains :pRazao and needs its value again before it can open. Company 2 meets both.
    f.MemoWhere->SetText("UF = 'RS'");
    Click(f.B_OK);
  });
  Click(lista_->B_Filtro);
  s.Verify();
  EXPECT_EQ(lista_->Q_Empresa->RecordCount(), 1);
  // A name without a value, or one of the list's own, is refused before anything changes.
  const std::string antes = lista_->Q_Empresa->SQL().Text();
  // The condition names :pOutro while the list supplies pRazao. The check comes before the text is
  // replaced, so the list keeps working with the earlier filter.
  EXPECT_THROW(lista_->AplicaFiltro("RAZAO_SOCIAL = :pOutro", valor("Filial")), Exception);
  EXPECT_EQ(lista_->Q_Empresa->SQL().Text(), antes);
  lista_->Hide();
}

TEST_F(Screens, AplicaFiltroAndTheRefreshOfTheCurrentRow) {
  db_.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (2, 'Filial', 'RS')");
  db_.session->Exec("commit");
  lista_->Q_Empresa->Close();
  lista_->Show();
  ASSERT_EQ(lista_->Q_Empresa->RecordCount(), 2);
  // A condition of the screen's own, applied without showing the dialog.
  lista_->AplicaFiltro("UF = 'RS'");
  EXPECT_EQ(lista_->Q_Empresa->RecordCount(), 1);
  // The screen's own condition is kept apart from the user's criterion, so that a later filter
  // from the dialog can combine the two.
  EXPECT_EQ(lista_->ULTIMA_CONDICAO_EXTRA, "UF = 'RS'");
  EXPECT_NE(lista_->Q_Empresa->SQL().Text().find("where (UF = 'RS')"), std::string::npos);
  lista_->AplicaFiltro("");
  EXPECT_EQ(lista_->Q_Empresa->RecordCount(), 2);

  // Another station renames a company: the current row is brought back in line, nothing written.
  lista_->Q_Empresa->First();
  // The change comes from a separate connection, so the list's query still holds the old name
  // until it is refreshed.
  db_.Connect()->Exec("update ZELOR_FIS.EMPRESA set RAZAO_SOCIAL = 'Matriz Renomeada' where CODIGO_EMPRESA = 1");
  const std::string modifica = lista_->UPD_Empresa->ModifySQL.Text();
  // The argument names the key field, by which the current row is found again.
  lista_->AtualizaValueFields("CODIGO_EMPRESA");
  EXPECT_EQ(lista_->Q_Empresa->FieldByName("RAZAO_SOCIAL").AsString(), "Matriz Renomeada");
  // The refreshed values must not count as an edit, or the next save would write them back to the
  // database.
  EXPECT_FALSE(lista_->Q_Empresa->UpdatesPending());
  // The update statement has to be the same after the refresh, because later saves still rely on
  // it.
  EXPECT_EQ(lista_->UPD_Empresa->ModifySQL.Text(), modifica);
  lista_->Hide();
}

}  // namespace

namespace {

// Screens that replace the bases' handlers, as the next screen's author writes them.
class TF_Empresas_Propria : public TF_Empresas_Teste {
 public:
  using TF_Empresas_Teste::TF_Empresas_Teste;
  // Each override logs before calling the base, so the log gives the order in which the handlers
  // were entered.
  void FormShow(TObject* Sender) override {
    log += "show ";
    TF_Empresas_Teste::FormShow(Sender);
  }
  void B_AlteraClick(TObject* Sender) override {
    log += "altera ";
    TF_Empresas_Teste::B_AlteraClick(Sender);
  }
  std::string log;
};

class TF_Empresa_Propria : public TF_Empresa_Detalhe_Teste {
 public:
  using TF_Empresa_Detalhe_Teste::TF_Empresa_Detalhe_Teste;
  // This one replaces the save step itself rather than a click handler, and the base's version
  // still has to be called for anything to be written.
  void Grava() override {
    log += "grava ";
    TF_Empresa_Detalhe_Teste::Grava();
  }
  std::string log;
};

class TF_Empresas5_Propria : public TF_EntryGrid5 {
 public:
  using TF_EntryGrid5::TF_EntryGrid5;
  void FormShow(TObject* Sender) override {
    log += "show ";
    TF_EntryGrid5::FormShow(Sender);
  }
  // No call to the base here: the click is only logged.
  void B_AlteraClick(TObject*) override { log += "altera "; }
  std::string log;
};

class TF_Empresa5_Propria : public TF_DetailGrid5 {
 public:
  using TF_DetailGrid5::TF_DetailGrid5;
  // In this generation the override is the button's click handler, and the save happens in the
  // base call.
  void B_GravaClick(TObject* Sender) override {
    log += "grava ";
    TF_DetailGrid5::B_GravaClick(Sender);
  }
  std::string log;
};

TEST_F(Screens, AScreensOwnHandlersRunAndCallTheBasesOnes) {
  // Without the update right the list opened below has to show the viewing caption, which proves
  // that the base's show handler read the rights.
  Direitos(0, 1, 0);
  std::unique_ptr<TF_Empresas_Propria> lista(ui::Create<TF_Empresas_Propria>(nullptr));
  // Closed first, so that an active query after Show can only come from the base's show handler.
  lista->Q_Empresa->Close();
  lista->Show();
  ui::testing::Click(lista->B_Altera);
  lista->Altera1->Click();  // the menu item clicks the button, which runs the screen's handler
  // One show, one click on the button and one through the menu item.
  EXPECT_EQ(lista->log, "show altera altera ");
  EXPECT_TRUE(lista->Q_Empresa->Active());  // the base's show ran: query open, rights read
  EXPECT_EQ(lista->B_Altera->Caption(), "&Visualiza");
  lista->Hide();

  Direitos(0, 0, 0);
  std::unique_ptr<TF_Empresa_Propria> editor(ui::Create<TF_Empresa_Propria>(nullptr));
  // This editor works on the fixture's list, whose query SetUp left open, and not on the list
  // created above.
  editor->Liga(lista_->Q_Empresa);
  ui::testing::Session s;
  s.ExpectModal<TF_Empresa_Propria>([&](TF_Empresa_Propria& f) {
    EnterText(f.DBEdit_Razao, "Matriz Propria");
    Click(f.B_Grava);
  });
  editor->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
  EXPECT_EQ(editor->log, "grava ");
  // The count is kept by the parent class, so it shows that the inherited show handler ran for a
  // class derived twice.
  EXPECT_EQ(editor->shows, 1);
  EXPECT_EQ(Comprometidas("RAZAO_SOCIAL = 'Matriz Propria'"), 1);

  std::unique_ptr<TF_Empresas5_Propria> lista5(ui::Create<TF_Empresas5_Propria>(nullptr));
  // Set before Show, because this class does not supply a query text of its own.
  lista5->MainTable->SQL().SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM ZELOR_FIS.EMPRESA");
  lista5->Show();
  lista5->Altera1->Click();
  EXPECT_EQ(lista5->log, "show altera ");
  EXPECT_TRUE(lista5->B_Altera->Enabled());  // the base's show ran Ativa_Desativa_Botoes
  lista5->Hide();

  std::unique_ptr<TF_Empresa5_Propria> editor5(ui::Create<TF_Empresa5_Propria>(nullptr));
  s.ExpectModal<TF_Empresa5_Propria>([&](TF_Empresa5_Propria& f) {
    // No controls are bound in this class, so the field is changed directly. That needs the record
    // in edit state, which AlteraRegistro has arranged by the time the dialog is open.
    f.MainTable->FieldByName("RAZAO_SOCIAL").SetAsString("Matriz Cinco");
    f.Grava1->Click();
  });
  editor5->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
  // The menu item reached the overridden button handler once, and the committed row below shows
  // that the base call inside it did the save.
  EXPECT_EQ(editor5->log, "grava ");
  EXPECT_EQ(Comprometidas("RAZAO_SOCIAL = 'Matriz Cinco'"), 1);
}

}  // namespace
