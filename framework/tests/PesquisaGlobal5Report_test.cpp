// The multi-select report search dialog.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/U_PesquisaGlobal5Report.h"
#include "framework/tests/DataBase.h"
#include "platform/ui/testing/Testing.h"

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

class PesquisaReport : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    int id = 0;
    for (auto [nome, ativa] : {std::pair{"Boi Gordo", 1}, {"Boi Magro", 0}, {"Pantanal", 1}, {"O'Neil", 1}}) {
      ++id;
      db_.session->Exec("insert into ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
                        "values (:i, :i, :n, '1', :a)",
                        {{"i", oracle::Value::Int(id)}, {"n", oracle::Value::Str(nome)}, {"a", oracle::Value::Int(ativa)}});
    }
    f_.reset(ui::Create<TF_PesquisaGlobal5Report>(nullptr));
  }
  std::unique_ptr<TStringList> Abre() { return std::unique_ptr<TStringList>(f_->Open()); }
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_PesquisaGlobal5Report> f_;
};

constexpr const char* kMarcas =
    "select 0 SEL, codigo_entidade CODIGO, nome NOME, ativa ATIVO from ZELOR_VEN.ENTIDADE";

TEST_F(PesquisaReport, MarksAndTheActiveFilter) {
  f_->parametrosPesquisa.Sql = kMarcas;
  f_->parametrosPesquisa.utilizaMultiplasSelecao = true;
  ui::testing::Session s;
  s.ExpectModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
    EXPECT_TRUE(d.pnlAtivo->Visible());  // "ATIVO" found in the text
    EXPECT_EQ(d.Query->RecordCount(), 3);  // active rows only at first
    EXPECT_EQ(d.ComboBox1->Items()->IndexOf("SEL"), -1);
    EXPECT_EQ(d.ComboBox1->Items()->IndexOf("ATIVO"), -1);
    EXPECT_EQ(d.ComboBox1->Text(), "NOME");
    EXPECT_EQ(d.ComboBox2->Text(), "Contendo");
    EnterText(d.Word_Search, "boi");
    ui::testing::Check(d.chkInativos, true);  // both: every row
    EXPECT_EQ(d.Query->RecordCount(), 2);
    EXPECT_EQ(d.cxGrid1DBTableView1->DrawCell(1, d.ColunasDados[1]).FontColor, clRed);
    s.ExpectMessage(mtInformation, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !", Buttons({mbOK}));
    ui::testing::Check(d.chkAtivos, false);
    ui::testing::Check(d.chkInativos, false);
    ui::testing::Check(d.chkAtivos, true);
    ui::testing::Check(d.chkInativos, true);
    EXPECT_EQ(d.Query->RecordCount(), 2);
    Click(d.b_SelecionarTodos);
    Click(d.b_InverterSelecao);
    ui::testing::EditCell(d.cxGrid1DBTableView1, 1, d.grdColunSelecionado, Variant(1));
    Click(d.B_OK);
  });
  auto r = Abre();
  s.Verify();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text(), "2\r\n");
  // Reset after the run.
  EXPECT_EQ(f_->parametrosPesquisa.Sql, "");
  EXPECT_FALSE(f_->parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_F(PesquisaReport, EdgeCasesOfTheResult) {
  ui::testing::Session s;
  // Two rows, none marked: an empty list.
  f_->parametrosPesquisa.Sql = "select 0 SEL, codigo_entidade CODIGO, nome NOME from ZELOR_VEN.ENTIDADE where nome like 'Boi%'";
  f_->parametrosPesquisa.utilizaMultiplasSelecao = true;
  s.ExpectModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
    EXPECT_FALSE(d.pnlAtivo->Visible());
    Click(d.B_OK);
  });
  auto r = Abre();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Count(), 0);

  // One row found by the search on show: closes at once and returns it, unmarked.
  f_->parametrosPesquisa.Sql = "select 0 SEL, codigo_entidade CODIGO, nome NOME from ZELOR_VEN.ENTIDADE where nome = 'O''Neil'";
  f_->parametrosPesquisa.utilizaMultiplasSelecao = true;
  // (no interaction at all: the run ends before the user could act)
  r = Abre();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text(), "4\r\n");

  // Without multiple selection, OK on an empty grid: one empty text; the typed value is bound.
  f_->parametrosPesquisa.Sql = "select codigo_entidade CODIGO, nome NOME from ZELOR_VEN.ENTIDADE";
  s.ExpectModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
    EnterText(d.Word_Search, "x' or '1'='1");
    Click(d.B_Localiza);
    EXPECT_EQ(d.Query->RecordCount(), 0);
    Click(d.B_OK);
  });
  r = Abre();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text(), "\r\n");

  // A lower-case flag name matches nothing: the column stays searchable. Cancel: nothing, reset.
  f_->parametrosPesquisa.Sql = "select codigo_entidade CODIGO, nome NOME, ativa FLAG from ZELOR_VEN.ENTIDADE";
  f_->parametrosPesquisa.nomeCampoAtivo = "flag";
  f_->parametrosPesquisa.DefaultField = 1;
  s.ExpectModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
    EXPECT_NE(d.ComboBox1->Items()->IndexOf("FLAG"), -1);
    EXPECT_EQ(d.ColunasDados.size(), 3u);
    Click(d.B_Cancela);
  });
  EXPECT_EQ(Abre(), nullptr);
  EXPECT_EQ(f_->parametrosPesquisa.nomeCampoAtivo, "");
  EXPECT_EQ(f_->parametrosPesquisa.DefaultField.AsInteger(), 2);

  // A SELECT wider than ten columns still shows; a failing one returns nothing, silently.
  f_->parametrosPesquisa.Sql =
      "select codigo_entidade C1, nome C2, 3 C3, 4 C4, 5 C5, 6 C6, 7 C7, 8 C8, 9 C9, 10 C10, 11 C11, 12 C12 "
      "from ZELOR_VEN.ENTIDADE";
  s.ExpectModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
    EXPECT_EQ(d.ColunasDados.size(), 12u);
    EnterText(d.Word_Search, "");
    ui::testing::Key(VK_F3);  // F3 searches even while B_Localiza is disabled
    EXPECT_EQ(d.Query->RecordCount(), 4);
    Click(d.B_OK);
  });
  r = Abre();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Count(), 1);
  f_->parametrosPesquisa.Sql = "select nada from tabela_que_nao_existe";
  EXPECT_EQ(Abre(), nullptr);
  s.Verify();
}

}  // namespace
