// The search dialog: what a search finds, how it ends, sorting, ROWID, and
// that search texts are values, never SQL.
#include "platform/rtl/Strings.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/tests/Fixture.h"

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// Each test starts with the same five sales channels and a connected library. Two names begin with
// "Varejo", one holds a quote and one holds SQL words, and the row counts and codes expected below
// depend on exactly this set.
class Pesquisa : public teste::Banco {
 protected:
  void SetUp() override {
    Banco::SetUp();
    // The rows go in through literal SQL, so a quote in a name has to be doubled: O'Brien is
    // written as 'O''Brien' and stored with one quote.
    for (auto [id, nome] : {std::pair{1, "Varejo"}, std::pair{2, "Atacado"}, std::pair{3, "Varejo Sul"},
                            std::pair{4, "O'Brien"}, std::pair{5, "x OR 1=1"}})
      Exec("INSERT INTO ZELOR_VEN.CANAL_VENDAS VALUES (" + std::to_string(id) + ", '" +
           StringReplace(nome, "'", "''", rfReplaceAll) + "')");
    Conecta();
  }
  // Open returns only when the dialog has ended, so the user's actions are registered beforehand
  // and run inside it. The column arguments count from 1: by default the result comes from the
  // code and the search runs on the description. The operator also counts from 1 here: 1
  // preselects "Iniciado", while item 1 of the dialog's own list is "Finalizado".
  Variant Abre(std::function<void(TF_PesquisaGlobalXE&)> usuario, const std::string& sql = kSql, int resultado = 1,
               int coluna = 2, int operador = 1) {
    ui::testing::Session s;
    s.ExpectModal<TF_PesquisaGlobalXE>([&](TF_PesquisaGlobalXE& f) { usuario(f); });
    Variant v = F_PesquisaGlobalXE->Open(sql, resultado, coluna, operador, pgWordSearch, "");
    s.Verify();
    return v;
  }
  static inline const std::string kSql =
      "SELECT ID_CANAL_VENDAS \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_VEN.CANAL_VENDAS";
  // As a member it is constructed before SetUp runs and destroyed after TearDown, so the library's
  // application is the current one for the whole test.
  ui::UseApplication app{Tarvolib::LibApplication()};
};

TEST_F(Pesquisa, OneRowEndsTheDialogSeveralStayNoneLeavesAnEmptyGrid) {
  // "Maiúsculas" with "Iniciado": one match closes the dialog with it.
  EXPECT_EQ(Abre([](TF_PesquisaGlobalXE& f) {
              EXPECT_EQ(f.ComboBox1->Text(), "Descrição");
              EXPECT_EQ(f.ComboBox2->Text(), "Iniciado");
              // Only "Atacado" begins with these letters, so the search alone ends the dialog and
              // its code 2 comes back without a click on OK.
              EnterText(f.Word_Search, "ata");
              Click(f.B_Localiza);
            }).AsInteger(),
            2);
  EXPECT_EQ(Abre([](TF_PesquisaGlobalXE& f) {
              EnterText(f.Word_Search, "varejo");
              Click(f.B_Localiza);
              // "Varejo" and "Varejo Sul" both match, so the user must choose. OK then returns the
              // current row, which is the first one, code 1.
              EXPECT_FALSE(f.ModalRunEnded());
              EXPECT_EQ(f.cdsMain->RecordCount(), 2);
              EXPECT_EQ(f.cdsMain->RecNo(), 1);
              Click(f.B_OK);
            }).AsInteger(),
            1);
  EXPECT_TRUE(Abre([](TF_PesquisaGlobalXE& f) {
                EnterText(f.Word_Search, "nada");
                Click(f.B_Localiza);
                EXPECT_TRUE(f.cdsMain->IsEmpty());
                // OK on an empty grid gives Null, the same result as cancelling, so a caller has
                // one case to test for "nothing chosen".
                Click(f.B_OK);
              }).IsNull());
  EXPECT_TRUE(Abre([](TF_PesquisaGlobalXE& f) { Click(f.B_Cancela); }).IsNull());
}

TEST_F(Pesquisa, CaseOptionsOperatorsAndLiteralQuotes) {
  const struct {
    const char* texto;
    int operador;  // index in the list
    // A pointer to member lets the table name a radio button before any dialog exists; f.*c.caso
    // finds it on the dialog opened for that case.
    TRadioButton* TF_PesquisaGlobalXE::*caso;
    int achados;
  } casos[] = {
      {"varejo sul", 3, &TF_PesquisaGlobalXE::RadioIdentico, 0},  // "=" exact and case-sensitive
      {"Varejo Sul", 3, &TF_PesquisaGlobalXE::RadioIdentico, 1},
      {"SUL", 2, &TF_PesquisaGlobalXE::RadioMaiuscula, 1},        // "Contendo" without case
      {"jo", 1, &TF_PesquisaGlobalXE::RadioMinuscula, 1},         // "Finalizado"
      {"o'brien", 0, &TF_PesquisaGlobalXE::RadioMaiuscula, 1},    // a quote is a character
      {"x OR 1=1", 3, &TF_PesquisaGlobalXE::RadioIdentico, 1},    // SQL words are text
      {"' OR '1'='1", 2, &TF_PesquisaGlobalXE::RadioMaiuscula, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // The start value of -1 is no possible count, so a run that never reached the search cannot
    // pass as "nothing found".
    int achados = -1;
    Abre([&](TF_PesquisaGlobalXE& f) {
      EnterText(f.Word_Search, c.texto);
      ui::testing::ChooseItem(f.ComboBox2, c.operador);
      Click(f.*c.caso);
      f.B_LocalizaClick(nullptr);
      achados = f.cdsMain->RecordCount();
      // A single match has already ended the dialog. With no match it is still open and must be
      // cancelled, or Open would not return.
      if (!f.ModalRunEnded()) Click(f.B_Cancela);
    });
    EXPECT_EQ(achados, c.achados);
  }
}

TEST_F(Pesquisa, SortKeepsTheSearchAndRowidIsNeverShown) {
  Abre([](TF_PesquisaGlobalXE& f) {
    EnterText(f.Word_Search, "a");
    ui::testing::ChooseItem(f.ComboBox2, 2);
    // The handler is called directly, so a silent abort raised in it would come straight to the
    // test; it is not a failure here.
    try {
      f.B_LocalizaClick(nullptr);
    } catch (const EAbort&) {
    }
    ASSERT_EQ(f.cdsMain->RecordCount(), 3);  // every name with an "a"
    // The search found "Varejo", "Atacado" and "Varejo Sul". The count staying at 3 after the sort
    // shows that the other two rows were not loaded back, and "Atacado" is first by name.
    f.DBGrid1TitleClick(f.DBGrid1->Columns()[1]);
    EXPECT_EQ(f.cdsMain->RecordCount(), 3);
    EXPECT_EQ(f.cdsMain->FieldByName("Descrição").AsString(), "Atacado");
    // A second click on the same title leaves "Atacado" as the current record.
    f.DBGrid1TitleClick(f.DBGrid1->Columns()[1]);
    EXPECT_EQ(f.cdsMain->FieldByName("Descrição").AsString(), "Atacado");
    Click(f.B_Cancela);
  });
  // A ROWID column stands first: it is hidden and not offered, and the default column counts it.
  Abre(
      [](TF_PesquisaGlobalXE& f) {
        EXPECT_EQ(f.ComboBox1->Items()->IndexOf("ROWID"), -1);
        EXPECT_EQ(f.ComboBox1->Text(), "Descrição");
        // The column is still in the dataset and can be read by name; only its display is switched
        // off.
        EXPECT_FALSE(f.cdsMain->FieldByName("ROWID").Visible);
        Click(f.B_Cancela);
      },
      "SELECT ID_CANAL_VENDAS ROWID, ID_CANAL_VENDAS \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_VEN.CANAL_VENDAS",
      2, 3, 1);
}

}  // namespace

namespace {

// A lookup field on a form of its own: F3 opens the dialog, a choice is
// written and checked at once, an unknown code is refused and cleared.
TEST_F(Pesquisa, LookupFieldF3ChoiceAndRequiredExit) {
  TFDQuery q;
  q.Connection = Global_Library->DBXConnection;
  q.CachedUpdates = true;
  q.SQL().SetText("SELECT ID_CANAL_VENDAS CODIGO, DESCRICAO FROM ZELOR_VEN.CANAL_VENDAS WHERE ID_CANAL_VENDAS = 1");
  q.Open();
  TDataSource ds;
  ds.SetDataSet(&q);
  // Declared after the query and the data source, so it is destroyed before them, while the
  // objects its controls point to still exist.
  std::unique_ptr<TForm> f(ui::Create<TForm>(Application));
  TDBEdit* codigo = f->make<TDBEdit>("DBEditCodigo").DataSource(&ds).DataField("CODIGO");
  TEdit* outro = f->make<TEdit>("Outro");
  TSpeedButton* botao = f->make<TSpeedButton>("btnCodigo");
  TCampoPesquisa campo;
  campo.SQL = [] { return kSql; };
  campo.Liga(codigo, botao);
  // Leaving the field looks the code up in the table. If the code is missing, the check shows the
  // message, empties both fields and keeps the focus.
  codigo->OnExit = [&](TObject*) {
    CampoPesquisa::Obrigatorio(q.FieldByName("CODIGO"), q.FieldByName("DESCRICAO"), "ZELOR_VEN.CANAL_VENDAS",
                               "DESCRICAO", "ID_CANAL_VENDAS", "Canal não cadastrado!", true, true);
  };
  ui::testing::Session s;
  s.ExpectModal<TForm>([&](TForm&) {
    ui::testing::ClickInto(codigo);
    // The dialog's script is registered just before the key press, because the key call runs the
    // whole search dialog before it returns.
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      EnterText(p.Word_Search, "atac");
      Click(p.B_Localiza);  // one row: chosen
    });
    ui::testing::Key(114);
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "Atacado");
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) { Click(p.B_Cancela); });
    ui::testing::Key(114);
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 2);  // a cancelled search changes nothing
    // Code 99 is none of the five rows. The message is announced before the click, since moving to
    // the other control is what fires the exit check.
    EnterText(codigo, "99");
    s.ExpectMessage(mtError, "Canal não cadastrado!", Buttons({mbOK}));
    ui::testing::ClickInto(outro);
    EXPECT_EQ(f->ActiveControl(), codigo);  // the exit ended silently: the focus stays
    EXPECT_TRUE(q.FieldByName("CODIGO").IsNull());
    EXPECT_TRUE(q.FieldByName("DESCRICAO").IsNull());
    f->Close();
  });
  // The script registered above runs inside this call, which ends with the Close at its end.
  f->ShowModal();
  s.Verify();
}

}  // namespace
