// List screens and record editors built on the bases, driven as a user would
// against the stand-in database.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/C_DetailGrid2.h"
#include "framework/C_EntryGrid2.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/testing/Testing.h"
#include "platform/ui/Dump.h"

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
    Q_Empresa->CachedUpdates = true;
    Q_Empresa->SQL().SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF FROM ZELOR_FIS.EMPRESA\r\nORDER BY CODIGO_EMPRESA");
    UPD_Empresa = make<TUpdateSQL>("UPD_Empresa");
    UPD_Empresa->InsertSQL.SetText(
        "INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (:CODIGO_EMPRESA, :RAZAO_SOCIAL, :UF)");
    UPD_Empresa->ModifySQL.SetText(
        "UPDATE ZELOR_FIS.EMPRESA SET CODIGO_EMPRESA = :CODIGO_EMPRESA, RAZAO_SOCIAL = :RAZAO_SOCIAL, UF = :UF "
        "WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    UPD_Empresa->DeleteSQL.SetText("DELETE ZELOR_FIS.EMPRESA WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    Q_Empresa->SetUpdateObject(UPD_Empresa);
    DS_Empresa = make<TDataSource>("DS_Empresa").DataSet(Q_Empresa);
    DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS_Empresa);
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
    B_Extra = make<TSpeedButton>("B_Extra").Parent(ToolBar1).Caption("E&xtra").Enabled(false);
    FirstTabField = DBEdit_Codigo;
    OnShow = ui::Bind(this, &TF_Empresa_Detalhe_Teste::FormShow);
  }
  void FormShow(TObject* Sender) {
    ++shows;
    TF_DetailGrid2::FormShow(Sender);
  }
  void Liga(TQuery* q) { DS_Detalhe->SetDataSet(q); }
  TDataSource* DS_Detalhe;
  TDBEdit* DBEdit_Codigo;
  TDBEdit* DBEdit_Razao;
  TDBGrid* DBGrid_Itens;
  TSpeedButton* B_Extra;
  int shows = 0;
};

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = std::make_unique<TDatabase>(nullptr);
    base_->DatabaseName = "Data_Base";
    base_->SetHandle(db_.session.get());
    db_.session->Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (1, 'Matriz', 'SP')");
    db_.session->Exec("commit");
    lista_ = ui::Create<TF_Empresas_Teste>(nullptr);
    editor_ = ui::Create<TF_Empresa_Detalhe_Teste>(nullptr);
    editor_->Liga(lista_->Q_Empresa);
    lista_->Q_Empresa->Open();
  }
  void TearDown() override {
    delete editor_;
    delete lista_;
    base_.reset();
  }
  void Direitos(int insert, int update, int del) {
    db_.session->Exec("begin zelor.pkg_zelor.set_direitos(" + std::to_string(insert) + ", " + std::to_string(update) +
                      ", " + std::to_string(del) + "); end;");
  }
  // Rows another connection sees: only what was committed.
  int64_t Comprometidas(const std::string& where) {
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
    fprintf(stderr, "active=%d focused=%s can=%d\n", f.Active(), f.FocusedControl() ? f.FocusedControl()->Name().c_str() : "-", f.DBEdit_Codigo->CanFocus()); fprintf(stderr, "%s\n", ui::DumpForm(f).c_str()); try { f.DBEdit_Codigo->SetFocus(); } catch (std::exception& e) { fprintf(stderr, "ex %s\n", e.what()); } fprintf(stderr, "focused=%s\n", f.FocusedControl() ? f.FocusedControl()->Name().c_str() : "-");
    EnterText(f.DBEdit_Codigo, "1");  // the key of the company that exists
    EnterText(f.DBEdit_Razao, "Filial O'Neil");
    s.ExpectErrorBox("").TextMatches([](const std::string& t) { return t.find("ORA-00001") != std::string::npos; });
    Click(f.B_Grava);
    // Still open, the user's values on screen and in the record, nothing left open in the database.
    EXPECT_FALSE(f.ModalRunEnded());
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_EQ(f.DBEdit_Razao->Text(), "Filial O'Neil");
    EXPECT_EQ(f.MainTable->State(), dsEdit);
    EXPECT_EQ(f.MainTable->FieldByName("RAZAO_SOCIAL").AsString(), "Filial O'Neil");
    // Corrected, the same record saves once.
    EnterText(f.DBEdit_Codigo, "2");
    Click(f.B_Grava);
  });
  editor_->NovoRegistro(lista_->Q_Empresa);
  s.Verify();
  EXPECT_EQ(Comprometidas("CODIGO_EMPRESA = 2 AND RAZAO_SOCIAL = 'Filial O''Neil'"), 1);
  EXPECT_EQ(Comprometidas("1 = 1"), 2);
  EXPECT_FALSE(lista_->Q_Empresa->UpdatesPending());
}

TEST_F(Screens, SaveJoiningTheCallersTransactionCommitsIt) {
  base_->StartTransaction();
  TQuery outra(nullptr);
  outra.DatabaseName = "Data_Base";
  outra.SQL().SetText("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (7, 'Do chamador')");
  outra.ExecSQL();
  std::vector<bool> commits;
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
  EXPECT_EQ(Comprometidas("CODIGO_EMPRESA = 7"), 1);
  EXPECT_EQ(Comprometidas("CODIGO_EMPRESA = 1 AND RAZAO_SOCIAL = 'Matriz Nova'"), 1);
}

TEST_F(Screens, ReadOnlyTwiceThenNewRestoresEveryControl) {
  Direitos(0, 1, 0);
  ui::testing::Session s;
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
  EXPECT_EQ(lista_->Q_Empresa->State(), dsBrowse);
  const int showsBefore = editor_->shows;

  Direitos(0, 0, 0);
  s.ExpectModal<TF_Empresa_Detalhe_Teste>([&](TF_Empresa_Detalhe_Teste& f) {
    EXPECT_TRUE(f.B_Grava->Enabled());
    EXPECT_TRUE(f.B_Novo->Enabled());
    EXPECT_TRUE(f.Grava1->Enabled());
    EXPECT_TRUE(f.Adiciona1->Enabled());
    EXPECT_FALSE(f.B_Extra->Enabled());  // as designed, not as switched
    EXPECT_FALSE(f.DBGrid_Itens->ReadOnly());
    Click(f.B_Sair);
  });
  editor_->NovoRegistro(lista_->Q_Empresa);
  s.Verify();
  EXPECT_EQ(editor_->shows, showsBefore + 1);  // the show handler is back in place
  EXPECT_EQ(lista_->Q_Empresa->RecordCount(), 1);  // the unsaved new record was dropped
}

TEST_F(Screens, ReadOnlySwitchHandlesMoreControlsThanTheOldTable) {
  std::vector<TSpeedButton*> botoes;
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
  for (TSpeedButton* b : botoes) EXPECT_TRUE(b->Enabled());
}

TEST_F(Screens, NoInsertRightAlsoWithholdsTheEditorsNewButton) {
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
    s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
        .Answer(mrCancel);
    Click(f.B_Sair);
    EXPECT_FALSE(f.ModalRunEnded());
    EXPECT_EQ(f.DBEdit_Razao->Text(), "Outra");
    s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
        .Answer(mrNo);
    Click(f.B_Sair);
  });
  editor_->AlteraRegistro(lista_->Q_Empresa);
  s.Verify();
  EXPECT_EQ(lista_->Q_Empresa->FieldByName("RAZAO_SOCIAL").AsString(), "Matriz");
  EXPECT_EQ(Comprometidas("RAZAO_SOCIAL = 'Matriz'"), 1);
}

TEST_F(Screens, ListRightsEnableTheButtons) {
  Direitos(1, 1, 1);
  lista_->Show();
  EXPECT_FALSE(lista_->B_Novo->Enabled());
  EXPECT_FALSE(lista_->Novo1->Enabled());
  EXPECT_EQ(lista_->B_Altera->Caption(), "&Visualiza");
  EXPECT_FALSE(lista_->B_Exclui->Enabled());
  lista_->Hide();
  Direitos(0, 0, 0);
  lista_->Show();
  EXPECT_TRUE(lista_->B_Novo->Enabled());
  EXPECT_EQ(lista_->B_Altera->Caption(), "&Altera");
  EXPECT_TRUE(lista_->Exclui1->Enabled());
  EXPECT_EQ(lista_->SQL_INICIAL_Filtro, lista_->Q_Empresa->SQL().Text());
  lista_->Hide();
}

}  // namespace
namespace {
class TF_Plain : public TForm {
 public:
  explicit TF_Plain(TComponent* o) : TForm(o) { SetKeyPreview(true); OnKeyPress = [](TObject*, char16_t&) {}; OnActivate = [](TObject*) {}; E = make<TDBEdit>("E"); E2 = make<TDBEdit>("E2"); }
  TDBEdit* E; TDBEdit* E2;
};
TEST(ScratchFocus, Plain) {
  TF_Plain* f = ui::Create<TF_Plain>(nullptr);
  ui::testing::Session s;
  s.ExpectModal<TF_Plain>([&](TF_Plain& g) {
    g.E2->SetFocus();
    fprintf(stderr, "plain focused=%s\n", g.FocusedControl() ? g.FocusedControl()->Name().c_str() : "-");
    g.SetModalResult(mrOk);
  });
  f->ShowModal();
  delete f;
}
}
