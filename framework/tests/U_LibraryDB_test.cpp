// The database lookups against the stand-in database, on a "Data_Base"
// that adopts the test's session as the library's adopts the host's.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/tests/DataBase.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/testing/Testing.h"

namespace {

// The lookups under test take no connection argument, so base_ has to stand for the whole of each
// test. Data is prepared and checked through the same session that base_ adopts, which lets the
// lookups see rows that were never committed.
class LibraryDB : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = erpdb::CreateTestDatabase();
    base_ = AdotaDataBase(db_.session.get());
    // Company 1 has a RAMO_ATIVIDADE and company 2 does not, which gives the tests both a filled
    // and a null column.
    Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) values (1, 'Frigorífico São João', 'FRIGO')");
    Exec("insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (2, 'Filial Sul')");
  }
  // The adopting database is let go first, while the session it borrowed from db_ still exists.
  void TearDown() override { base_.reset(); }

  int64_t Exec(const std::string& sql) { return db_.session->Exec(sql); }
  oracle::Value Scalar(const std::string& sql) { return db_.session->Scalar(sql); }

  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
};

TEST_F(LibraryDB, BuscaValorCampo) {
  // The arguments are table, columns, key column, extra condition and key value; an empty
  // condition leaves the key as the only filter.
  EXPECT_EQ(VarToStr(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 2)), "Filial Sul");
  // Only the first column of the list comes back.
  EXPECT_EQ(VarToStr(BuscaValorCampo("ZELOR_FIS.EMPRESA E", "E.RAZAO_SOCIAL, E.CODIGO_EMPRESA", "E.CODIGO_EMPRESA", "", 2)),
            "Filial Sul");
  EXPECT_TRUE(VarIsNull(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 9)));
  // A null column and a null key both give Null.
  EXPECT_TRUE(VarIsNull(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAMO_ATIVIDADE", "CODIGO_EMPRESA", "", 2)));
  EXPECT_TRUE(VarIsNull(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", Variant(Null))));
  // The extra condition narrows the row.
  EXPECT_TRUE(VarIsNull(
      BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "RAMO_ATIVIDADE = 'X'", 1)));
  // Company 1 does match here, so the Null just above came from the condition and not from the
  // key.
  EXPECT_EQ(VarToStr(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "RAMO_ATIVIDADE = 'FRIGO'", 1)),
            "Frigorífico São João");
}

TEST_F(LibraryDB, NamesThatAreNotNamesAreRefusedBeforeAnySql) {
  // Each case spoils one argument and leaves the others valid, so the refusal can be traced to the
  // table, the key, the columns or the condition. The condition may hold a comparison, as in the
  // test before, but not a statement separator or the start of a comment.
  struct Case {
    const char* tabela;
    const char* campos;
    const char* chave;
    const char* condicao;
  } cases[] = {
      {"ZELOR_FIS.EMPRESA; DELETE ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", ""},
      {"ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA = 1 OR 1", ""},
      {"ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL FROM ZELOR_FIS.EMPRESA --", "CODIGO_EMPRESA", ""},
      {"ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "1=1); DELETE ZELOR_FIS.EMPRESA; --"},
      {"ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "1=1 /* rest"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(BuscaValorCampo(c.tabela, c.campos, c.chave, c.condicao, 1), Exception) << c.tabela << c.condicao;
  }
  EXPECT_THROW(LeConfiguracao("1 FROM DUAL UNION SELECT RAZAO_SOCIAL"), Exception);
  // Both rows from SetUp are still there, so none of the DELETE texts ran.
  EXPECT_EQ(Scalar("select count(*) from ZELOR_FIS.EMPRESA").integer, 2);
}

TEST_F(LibraryDB, BuscaValoresCampos) {
  // No matching row gives a null pointer, not an empty list, so callers must test it before use.
  EXPECT_EQ(BuscaValoresCampos("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL, CODIGO_EMPRESA", "CODIGO_EMPRESA", "", 9), nullptr);
  auto lista = BuscaValoresCampos("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL, RAMO_ATIVIDADE, CODIGO_EMPRESA", "CODIGO_EMPRESA", "", 2);
  ASSERT_NE(lista, nullptr);
  ASSERT_EQ(lista->Count(), 3);
  // The items follow the order of the column list, so index 2 is CODIGO_EMPRESA. A null column
  // keeps its place and reads as an empty string.
  EXPECT_EQ((*lista)[0].Name, "RAZAO_SOCIAL");
  EXPECT_EQ((*lista)[0].AsString(), "Filial Sul");
  EXPECT_EQ((*lista)[1].AsString(), "");
  EXPECT_EQ((*lista)[2].AsInteger(), 2);
  EXPECT_EQ((*lista)[2].ParamType, ptInputOutput);
}

TEST_F(LibraryDB, LeConfiguracao) {
  EXPECT_TRUE(VarIsNull(LeConfiguracao("MASCARA_CNPJ")));  // no row yet
  Exec("insert into ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, MASCARA_CNPJ) values (1, '99.999.999/9999-99')");
  // The column name is accepted in lower case as well.
  EXPECT_EQ(VarToStr(LeConfiguracao("mascara_cnpj")), "99.999.999/9999-99");
  // This name is well formed, so it gets past the name check and the database itself reports the
  // unknown column.
  EXPECT_THROW(LeConfiguracao("COLUNA_QUE_NAO_EXISTE"), EDatabaseError);
}

TEST_F(LibraryDB, CompanyNameAndBranch) {
  // Zero and negative codes stand for all companies, while an unknown positive code such as 7
  // gives an empty name.
  EXPECT_EQ(NomeEmpresa(0), "<Todas>");
  EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
  // The stored name comes back in capitals, accented letters included: "São João" becomes "SÃO
  // JOÃO". A conversion limited to ASCII would fail here.
  EXPECT_EQ(NomeEmpresa(1), "FRIGORÍFICO SÃO JOÃO");
  EXPECT_EQ(NomeEmpresa(7), "");
  EXPECT_EQ(RamoAtividadeEmpresa(1), "FRIGO");
  EXPECT_EQ(RamoAtividadeEmpresa(7), "");
  EXPECT_EQ(LogotipoEmpresa(), nullptr);  // no current company's logo: nothing, no error
  // LogotipoEmpresa takes no argument and goes by the session's current company, so this has to be
  // set before the logo rows below mean anything.
  Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(1); END;");
  auto grava = [&](std::vector<uint8_t> bytes) {
    db_.session->Exec("update ZELOR_FIS.EMPRESA set LOGOTIPO = :l where CODIGO_EMPRESA = 1",
                      {{"l", oracle::Value::Bytes(std::move(bytes))}});
  };
  grava({1, 2, 3, 4});
  EXPECT_EQ(LogotipoEmpresa(), nullptr);  // bytes that are no picture
  // 'B' and 'M' are the BMP signature. The four bytes hold no real image, so the format has to be
  // told from the leading bytes alone.
  grava({'B', 'M', 0, 0});
  auto logo = LogotipoEmpresa();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Format(), "bmp");
}

TEST_F(LibraryDB, SessionAndServer) {
  Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(2); END;");
  EXPECT_EQ(VarType(EmpresaAtual()), varInteger);
  EXPECT_EQ(EmpresaAtual().AsInteger(), 2);
  EXPECT_EQ(UsuarioBanco(), db_.user);
  EXPECT_EQ(CodigoUsuarioBanco(), db_.session->Uid());
  // TDateTime counts in days, so 1.0 / 24 allows one hour between the server's clock and the local
  // one.
  EXPECT_NEAR(DataServidor().Val, Now().Val, 1.0 / 24);
}

TEST_F(LibraryDB, ProximoSequencial) {
  // Blanks around the name are dropped: the next call uses the bare name and gets the following
  // number of the same sequence.
  const double a = ProximoSequencial("  ZELOR.SQ_PREFERENCIA_USUARIO ");
  EXPECT_EQ(ProximoSequencial("ZELOR.SQ_PREFERENCIA_USUARIO"), a + 1);
  // A sequence that does not exist and a text that is no name give the same message, with the name
  // trimmed.
  for (const char* nome : {" ZELOR.SQ_NADA ", "ZELOR.SQ_X FROM DUAL; --"}) {
    try {
      ProximoSequencial(nome);
      ADD_FAILURE() << nome;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Sequence " + Trim(nome) + " não existe!");
    }
  }
}

TEST_F(LibraryDB, GravaClausulaInChoosesTheColumnByVariantType) {
  struct Case {
    Variant valor;
    const char* coluna;
  } cases[] = {
      {Variant(short(7)), "NUMERO"},          {Variant(42), "NUMERO"},
      {Variant(2.5), "NUMERO"},               {Variant(1.5f), "NUMERO"},
      {Variant::FromCurrency(3.25), "NUMERO"}, {Variant(static_cast<unsigned char>(9)), "NUMERO"},
      {Variant(EncodeDate(2026, 12, 19)), "DATA"}, {Variant("ABC"), "CARACTER"},
      {Variant::FromAnsiString("XYZ"), "CARACTER"},
  };
  for (const Case& c : cases) {
    // The key is emptied before each case, so the count of 1 can only come from the value just
    // written.
    LimpaClausulaIn(5);
    GravaClausulaIn(5, c.valor);
    const std::string sql = std::string("select count(*) from ZELOR.CLAUSULA_IN where CHAVE = 5 and ") + c.coluna +
                            " is not null";
    EXPECT_EQ(Scalar(sql).integer, 1) << VarTypeAsText(VarType(c.valor));
  }
  LimpaClausulaIn(5);
  // The fraction must survive the trip; a value bound as an integer would come back as 2 or 3.
  GravaClausulaIn(5, 2.5);
  EXPECT_DOUBLE_EQ(Scalar("select NUMERO from ZELOR.CLAUSULA_IN where CHAVE = 5").number, 2.5);
  // Key 5 is not emptied after the number was written, so the query finds the date by its filled
  // column and not by the key.
  GravaClausulaIn(5, Variant(EncodeDate(2026, 12, 19)));
  EXPECT_EQ(Scalar("select to_char(DATA, 'dd/mm/yyyy') from ZELOR.CLAUSULA_IN where DATA is not null").text,
            "19/12/2026");

  // The accepted types are narrower than they look: an int such as 42 is written, but a 64-bit
  // integer is refused, and so is an OLE string although an Ansi string passes.
  for (const Variant& v : {Variant(true), Variant(), Variant(Null), Variant::FromOleStr("w"), Variant(int64_t(5))}) {
    try {
      GravaClausulaIn(6, v);
      ADD_FAILURE() << VarTypeAsText(VarType(v));
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Tipo de dado inválido!");
    }
  }
  // The refusal comes before the insert, so no partial row is left under key 6.
  EXPECT_EQ(Scalar("select count(*) from ZELOR.CLAUSULA_IN where CHAVE = 6").integer, 0);
}

TEST_F(LibraryDB, OrderCategoryMessages) {
  Exec("insert into ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) values (1, 'A', 1)");
  Exec("insert into ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) values (2, 'B', 0)");
  TApplication app(nullptr);
  ui::UseApplication use(&app);
  ui::testing::Session s;
  // Category 0 has no row, yet it passes without a box. A missing row is an error only for a real
  // code, such as 3 below.
  EXPECT_TRUE(CategoriaPedidoAtiva(0));
  EXPECT_TRUE(CategoriaPedidoAtiva(1));
  s.ExpectBox("Atenção", "Categoria não cadastrada!", MB_ICONWARNING).Answer(IDOK);
  EXPECT_FALSE(CategoriaPedidoAtiva(3));
  s.ExpectBox("Atenção", "Atenção! Esta categoria está desativada!", MB_ICONERROR).Answer(IDOK);
  EXPECT_FALSE(CategoriaPedidoAtiva(2));
  // The collection kind 7 appears padded to five digits, 00007. The text is compared as it stands,
  // including the two spaces after the number.
  s.ExpectBox(".:: Advertência ::.",
              "ATENÇÃO: Não está homologada a impressão de boleto para a conta 1234-5, espécie de cobrança 00007  e não "
              "será possível a emissão do boleto, por favor, contacte o administrador do sistema!",
              MB_ICONWARNING)
      .Answer(IDOK);
  EXPECT_FALSE(VerificaHomologacaoBoleto("1234-5", 1, 7));
  s.Verify();
}

TEST_F(LibraryDB, RegistroAlterado) {
  EXPECT_FALSE(RegistroAlterado(nullptr));
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().Add("select CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO from ZELOR_FIS.EMPRESA order by CODIGO_EMPRESA");
  // With cached updates a posted change stays in the dataset until applied, so the company rows in
  // the table are not touched.
  q.CachedUpdates = true;
  EXPECT_FALSE(RegistroAlterado(&q));  // closed
  q.Open();
  EXPECT_FALSE(RegistroAlterado(&q));
  q.Edit();
  // The comparison is by value: assigning the text the field already had does not count, even with
  // the dataset in edit state.
  q.FieldByName("RAZAO_SOCIAL").SetAsString("Frigorífico São João");  // same text: no change
  EXPECT_FALSE(RegistroAlterado(&q));
  q.FieldByName("RAZAO_SOCIAL").SetAsString("Outro");
  EXPECT_TRUE(RegistroAlterado(&q));
  q.Cancel();
  q.Append();
  EXPECT_FALSE(RegistroAlterado(&q));  // inserting, every field null
  // For a new record one filled field is enough to count as changed.
  q.FieldByName("CODIGO_EMPRESA").SetAsInteger(3);
  EXPECT_TRUE(RegistroAlterado(&q));
  q.Cancel();
  q.Edit();
  q.FieldByName("LOGOTIPO").SetAsBytes({1, 2, 3});
  q.Post();
  EXPECT_TRUE(RegistroAlterado(&q));  // a written blob counts in browse state too
}

TEST_F(LibraryDB, PreferencesRoundTrip) {
  TApplication app(nullptr);
  ui::UseApplication use(&app);
  TForm form(nullptr);
  // One check box sits directly in the group and the other in a panel inside it, so saving and
  // loading must go down through nested containers.
  auto* grupo = new TGroupBox(&form);
  grupo->SetParent(&form);
  auto* painel = new TPanel(&form);
  painel->SetParent(grupo);
  auto* a = new TCheckBox(&form);
  a->SetName("CB_Cliente");
  a->SetParent(grupo);
  auto* b = new TCheckBox(&form);
  b->SetName("CB_Fornecedor");
  b->SetParent(painel);

  a->SetChecked(true);
  b->SetChecked(true);
  LePreferenciaUsuario("F_Entidade2", grupo);  // nothing stored: as they were
  EXPECT_TRUE(a->Checked());
  EXPECT_TRUE(b->Checked());

  b->SetChecked(false);
  GravaPreferenciaUsuario("F_Entidade2", grupo);
  GravaPreferenciaUsuario("F_Entidade2", grupo);  // second save updates the one row
  EXPECT_EQ(Scalar("select count(*) from ZELOR.PREFERENCIA_USUARIO where FORM = 'F_Entidade2'").integer, 1);
  // Both boxes are set opposite to what was saved (true and false), so the values checked below
  // can only come from the stored preferences.
  a->SetChecked(false);
  b->SetChecked(true);
  LePreferenciaUsuario("F_Entidade2", grupo);
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
  // A form name with path characters is refused with an exception and is not treated as a form
  // with nothing stored.
  EXPECT_THROW(LePreferenciaUsuario("../../etc/x", grupo), Exception);
}

}  // namespace
