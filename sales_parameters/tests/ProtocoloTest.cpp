// The record-editor protocol of the second library on a small editor of its
// own: saving, a failing save, the caller's transaction, read-only mode, the
// close question and deleting.
#include "platform/ui/DBCtrls.h"
#include "sales_parameters/C_DetailGridXE.h"
#include "sales_parameters/tests/Fixture.h"

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// The smallest editor that can exercise the base class: it adds two bound edits and a grid, while
// the buttons, menu items and save logic the tests use are inherited.
class TEditorCanal : public TCF_DetailGridXE {
 public:
  TEditorCanal(TComponent* owner, TDataSource* ds) : TCF_DetailGridXE(owner) {
    SetCaption("Canal");
    DBEditId = make<TDBEdit>("DBEditId").DataSource(ds).DataField("ID_CANAL_VENDAS");
    DBEditDescricao = make<TDBEdit>("DBEditDescricao").DataSource(ds).DataField("DESCRICAO");
    Grade = make<TDBGrid>("Grade").DataSource(ds);
  }
  TDBEdit* DBEditId;
  TDBEdit* DBEditDescricao;
  TDBGrid* Grade;
};

// Every test edits through one cached query over two rows, with the editor bound to it by a data
// source. A record reaches the table only when the editor applies it, so the tests compare the
// state of the dialog with what the database holds.
class Protocolo : public teste::Banco {
 protected:
  void SetUp() override {
    Banco::SetUp();
    Exec("INSERT INTO ZELOR_VEN.CANAL_VENDAS VALUES (1, 'Varejo')");
    Exec("INSERT INTO ZELOR_VEN.CANAL_VENDAS VALUES (2, 'Atacado')");
    Conecta();
    q = new TFDQuery(nullptr);
    q->Connection = Global_Library->DBXConnection;
    q->CachedUpdates = true;
    q->UpdateOptions.UpdateTableName = "ZELOR_VEN.CANAL_VENDAS";
    // The order keeps "Varejo", code 1, as the first record, which is the one AlteraRegistro edits
    // when a test has not moved the query.
    q->SQL().SetText("SELECT ID_CANAL_VENDAS, DESCRICAO FROM ZELOR_VEN.CANAL_VENDAS ORDER BY 1");
    q->Open();
    ds = new TDataSource(nullptr);
    ds->SetDataSet(q);
    editor = new TEditorCanal(Application, ds);
    // Plain new runs only the constructors, so this step is called by hand before the editor is
    // used.
    editor->AfterConstruction();
  }
  void TearDown() override {
    // The editor's controls point to the data source and that points to the query, so they go in
    // this order, and all before the base fixture ends. The pointers start as null, so this also
    // works when SetUp stopped early.
    delete editor;
    delete ds;
    delete q;
    Banco::TearDown();
  }
  // A 1 withholds a right and a 0 grants it, contrary to what the parameter names suggest: (0, 1,
  // 0) is a user who may insert and delete but not update.
  void Direitos(int insere, int altera, int exclui) {
    Global_Library->DBXConnection->ExecSQL("BEGIN ZELOR.PKG_ZELOR.SET_DIREITOS(" + std::to_string(insere) + ", " +
                                           std::to_string(altera) + ", " + std::to_string(exclui) + "); END;");
  }
  // Reads through the host's session and not the editor's connection, so a value shows up here
  // only after it has been committed.
  std::string Descricao(int id) {
    return Texto1("SELECT DESCRICAO FROM ZELOR_VEN.CANAL_VENDAS WHERE ID_CANAL_VENDAS = " + std::to_string(id));
  }
  ui::UseApplication app{Tarvolib::LibApplication()};
  TFDQuery* q = nullptr;
  TDataSource* ds = nullptr;
  TEditorCanal* editor = nullptr;
};


TEST_F(Protocolo, SaveFailingSaveAndEnterInAMemoFreeEditor) {
  ui::testing::Session s;
  s.ExpectModal<TEditorCanal>([&](TEditorCanal& f) {
    EnterText(f.DBEditId, "1");  // taken: the insert fails
    EnterText(f.DBEditDescricao, "Repetido");
    // ORA-00001 is Oracle's unique constraint error. Only the code is looked for, so the rest of
    // the message may vary.
    s.ExpectErrorBox("").TextMatches([](const std::string& t) { return t.find("ORA-00001") != std::string::npos; });
    Click(f.B_Grava);
    EXPECT_FALSE(f.ModalRunEnded());
    // The refused record is still being edited, so it can be corrected in place.
    EXPECT_EQ(q->State(), dsEdit);
    // Only the code is typed again; finding "Repetido" under code 3 later proves that the
    // description survived the failed save.
    EnterText(f.DBEditId, "3");
    Click(f.B_Grava);
    EXPECT_TRUE(f.ModalRunEnded());
  });
  editor->NovoRegistro(q);
  s.Verify();
  EXPECT_EQ(Descricao(3), "Repetido");
  EXPECT_EQ(Texto1("SELECT COUNT(*) FROM ZELOR_VEN.CANAL_VENDAS"), "3");
  EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
}

TEST_F(Protocolo, SavingInsideTheCallersTransactionCommitsIt) {
  // The transaction is open before the editor starts. Saving ends it, so a caller's other pending
  // work on this connection is committed along with the record.
  Global_Library->DBXConnection->StartTransaction();
  ui::testing::Session s;
  s.ExpectModal<TEditorCanal>([&](TEditorCanal& f) {
    EnterText(f.DBEditDescricao, "Varejo Sul");
    Click(f.B_Grava);
  });
  editor->AlteraRegistro(q);
  s.Verify();
  EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
  EXPECT_EQ(Descricao(1), "Varejo Sul");  // seen by the host's own session: committed
}

TEST_F(Protocolo, ReadOnlyWithoutTheUpdateRightAndRestoredByANewRecord) {
  Direitos(0, 1, 0);
  ui::testing::Session s;
  s.ExpectModal<TEditorCanal>([&](TEditorCanal& f) {
    EXPECT_FALSE(f.B_Grava->Enabled());
    // New is off although the insert right is granted: read-only mode switches off both saving and
    // adding, and leaves only the exit.
    EXPECT_FALSE(f.B_Novo->Enabled());
    EXPECT_FALSE(f.Grava1->Enabled());
    EXPECT_FALSE(f.Adiciona1->Enabled());
    EXPECT_TRUE(f.B_Sair->Enabled());
    EXPECT_TRUE(f.Sair1->Enabled());
    EXPECT_TRUE(f.Grade->ReadOnly());
    EnterText(f.DBEditDescricao, "mudado");
    Click(f.B_Sair);  // read-only: nothing asked
  });
  editor->AlteraRegistro(q);
  s.Verify();
  EXPECT_EQ(Descricao(1), "Varejo");
  // The same editor object is used again, so NovoRegistro has to undo the read-only state left by
  // the previous run.
  Direitos(0, 0, 0);
  s.ExpectModal<TEditorCanal>([&](TEditorCanal& f) {
    EXPECT_TRUE(f.B_Grava->Enabled());
    EXPECT_FALSE(f.Grade->ReadOnly());
    Click(f.B_Sair);
  });
  editor->NovoRegistro(q);
  s.Verify();
}

TEST_F(Protocolo, WithoutTheInsertRightTheEditorsNewStaysOff) {
  // Only inserting is withheld: the existing record can still be saved.
  Direitos(1, 0, 0);
  ui::testing::Session s;
  s.ExpectModal<TEditorCanal>([&](TEditorCanal& f) {
    EXPECT_FALSE(f.B_Novo->Enabled());
    EXPECT_FALSE(f.Novo1->Enabled());
    EXPECT_TRUE(f.B_Grava->Enabled());
    Click(f.B_Sair);
  });
  editor->AlteraRegistro(q);
  s.Verify();
}

TEST_F(Protocolo, CloseQuestionOnlyAfterAChange) {
  ui::testing::Session s;
  // No message is announced, so a question on leaving an unchanged record would fail the test.
  s.ExpectModal<TEditorCanal>([&](TEditorCanal& f) { Click(f.B_Sair); });
  editor->AlteraRegistro(q);
  s.Verify();
  struct {
    int resposta;
    const char* esperado;
    // No discards and closes, Cancel keeps the dialog open, Yes saves and closes. The Yes case
    // must stay last, because it changes the stored "Varejo" that the other two expect.
    bool fechou;
  } casos[] = {{mrNo, "Varejo", true}, {mrCancel, "Varejo", false}, {mrYes, "Varejo Norte", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.resposta);
    s.ExpectModal<TEditorCanal>([&](TEditorCanal& f) {
      EnterText(f.DBEditDescricao, "Varejo Norte");
      s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
          .Answer(c.resposta);
      Click(f.B_Sair);
      EXPECT_EQ(f.ModalRunEnded(), c.fechou);
      // After Cancel the changed record is still open. A second exit answered with No lets
      // AlteraRegistro return and leaves the table as it was.
      if (!f.ModalRunEnded()) {
        s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
            .Answer(mrNo);
        Click(f.B_Sair);
      }
    });
    q->First();
    editor->AlteraRegistro(q);
    s.Verify();
    EXPECT_EQ(Descricao(1), c.esperado);
  }
}

TEST_F(Protocolo, DeleteWithoutTheQuestionByTheGivenAnswer) {
  ASSERT_TRUE(q->Locate("ID_CANAL_VENDAS", Variant(2)));
  // With false no question is shown and the third argument stands in for the answer, so mrNo
  // deletes nothing.
  editor->ExcluiRegistro(q, false, mrNo);
  EXPECT_EQ(Texto1("SELECT COUNT(*) FROM ZELOR_VEN.CANAL_VENDAS"), "2");
  editor->ExcluiRegistro(q, false, mrYes);
  EXPECT_EQ(Texto1("SELECT COUNT(*) FROM ZELOR_VEN.CANAL_VENDAS"), "1");
  ui::testing::Session s;
  // With true the user's answer decides: No keeps the row even though mrYes is passed as the third
  // argument.
  s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrNo);
  editor->ExcluiRegistro(q, true, mrYes);
  EXPECT_EQ(Texto1("SELECT COUNT(*) FROM ZELOR_VEN.CANAL_VENDAS"), "1");
  // Without the delete right nothing is asked and nothing deleted.
  Direitos(0, 0, 1);
  s.ExpectMessage(mtWarning, "Usuário sem permissão para excluir registros.", Buttons({mbOK}));
  // These arguments deleted a row above; now the missing right stops the deletion first, with a
  // warning in place of the question.
  editor->ExcluiRegistro(q, false, mrYes);
  s.Verify();
  EXPECT_EQ(Texto1("SELECT COUNT(*) FROM ZELOR_VEN.CANAL_VENDAS"), "1");
}

}  // namespace
