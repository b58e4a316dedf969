// The editor's record and credit dialogs: what they offer, refuse and write.
#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/C_RelatorioExportarXE.h"
#include "sales_parameters/C_Print_FormXE.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalheExcecoes.h"
#include "sales_parameters/U_ParametrosVendaDetalheFornecedorUF.h"
#include "sales_parameters/U_ParametrosVendaDetalheParticipaCreditoCobranca.h"
#include "sales_parameters/U_ParametrosVendaDetalheReprocessar.h"
#include "sales_parameters/tests/Fixture.h"

namespace {

using ui::testing::Click;

// Drives the record and credit dialogs with simulated clicks on a private database and compares
// what they show with what reaches the tables. The setup connects as company 1 and creates the
// global list form without showing it, because the tests open the dialogs directly. Expectations
// go into a Session before the click or ShowModal that sets them off, and nested lookups and
// messages are queued from inside the outer dialog's driver. After Verify, results are read by SQL
// through the fixture's own session, not through the library's connection.
class Dialogos : public teste::Banco {
 protected:
  void SetUp() override {
    Banco::SetUp();
    Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)");
    Conecta();
    ui::Create<TF_ParametrosVenda>(Application, &F_ParametrosVenda);
    // The list form is not shown here, so its locate handler is called directly, after company 1's
    // row has been inserted.
    F_ParametrosVenda->btnLocalizaClick(nullptr);
  }
  // The form goes before the base teardown, which exits and unloads the library that the form
  // works with.
  void TearDown() override {
    delete F_ParametrosVenda;
    F_ParametrosVenda = nullptr;
    Banco::TearDown();
  }
  // The active flag belongs to the party, not to the supplier, so two linked rows are written, the
  // party first. Fornecedor(12, 112, "SP", 0) gives supplier 12 of SP under the inactive party
  // 112.
  void Fornecedor(int codigo, int entidade, const char* uf, int ativa) {
    const std::string e = std::to_string(entidade);
    Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (" + e + ", " + e +
         ", 'Fornecedor " + e + "', '00.000.000/0001-" + e + "', " + std::to_string(ativa) + ")");
    Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, UF) VALUES (" +
         std::to_string(codigo) + ", " + e + ", 'Fornecedor " + std::to_string(codigo) + "', '" + uf + "')");
  }
  // Constructed with the fixture, so it is in place before SetUp creates forms and lasts until
  // TearDown has deleted them.
  ui::UseApplication app{Tarvolib::LibApplication()};
};

TEST_F(Dialogos, SuppliersPerStateOfferOnlyFreeStatesAndRefuseInactiveParties) {
  Fornecedor(10, 110, "MS", 1);
  Fornecedor(11, 111, "MS", 1);
  Fornecedor(12, 112, "SP", 0);
  std::unique_ptr<TF_ParametrosVendaDetalheFornecedorUF> f(
      ui::Create<TF_ParametrosVendaDetalheFornecedorUF>(Application));
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalheFornecedorUF>([&](TF_ParametrosVendaDetalheFornecedorUF& d) {
    EXPECT_FALSE(d.B_Imprime->Visible());
    // Queued inside the outer driver because the lookup opens while the dialog is still modal,
    // during the click on btnAdiciona below.
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      EXPECT_EQ(p.cdsMain->RecordCount(), 3);
      Click(p.B_OK);  // the first: supplier 10 of MS
    });
    Click(d.btnAdiciona);
    EXPECT_EQ(d.Q_parametros_uf->RecordCount(), 1);
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      // MS is taken: neither supplier of MS is offered again.
      ASSERT_EQ(p.cdsMain->RecordCount(), 1);
      EXPECT_EQ(p.cdsMain->Fields()[0].AsInteger(), 12);
      Click(p.B_OK);
    });
    // The lookup does list the inactive supplier 12. The refusal comes once it is chosen, so the
    // dataset must still hold one row afterwards.
    s.ExpectMessage(mtError,
                    "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                    Buttons({mbOK}));
    Click(d.btnAdiciona);
    EXPECT_EQ(d.Q_parametros_uf->RecordCount(), 1);
    // Answering No must keep the row, which the query after Verify confirms as 10/MS.
    s.ExpectMessage(mtConfirmation, "Deseja Realmente excluir este fornecedor?", Buttons({mbYes, mbNo})).Answer(mrNo);
    Click(d.btnExcluir);
    Click(d.B_Sair);
  });
  f->ShowModal();
  s.Verify();
  EXPECT_EQ(Texto1("SELECT CODIGO_FORNECEDOR || '/' || UF FROM ZELOR_VEN.PARAMETROS_FORNECEDOR_UF"), "10/MS");
}

// The same button is pressed twice, first with the lookup cancelled and then with it confirmed.
// The dataset is checked in between, so that a row left by the cancelled attempt cannot be
// mistaken for the one that the second attempt adds.
TEST_F(Dialogos, CancellingTheProductLookupLeavesNoRow) {
  Exec("INSERT INTO ZELOR_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_CLASSIFICACAO) "
       "VALUES (5, 500, 'Costela', 'CCO')");
  std::unique_ptr<TF_ParametrosVendaDetalheExcecoes> f(ui::Create<TF_ParametrosVendaDetalheExcecoes>(Application));
  f->Abre();
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalheExcecoes>([&](TF_ParametrosVendaDetalheExcecoes& d) {
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) { Click(p.B_Cancela); });
    Click(d.btnAdicionarProduto);
    EXPECT_TRUE(d.Q_ParametrosProdutoExpedicao->IsEmpty());
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) { Click(p.B_OK); });
    Click(d.btnAdicionarProduto);
    EXPECT_EQ(d.Q_ParametrosProdutoExpedicao->RecordCount(), 1);
    Click(d.B_Sair);
  });
  f->ShowModal();
  s.Verify();
  // The product's key 5 is stored, not its code 500, together with company 1 from the connection.
  EXPECT_EQ(Texto1("SELECT SEQUENCIAL_PRODUTO || '/' || CODIGO_EMPRESA FROM ZELOR_VEN.PARAMETRO_EXPEDICAO_TENDAL"), "5/1");
}

TEST_F(Dialogos, TakingPartInCreditIsWrittenAtOnce) {
  std::unique_ptr<TF_ParametrosVendaDetalheParticipaCreditoCobranca> f(
      ui::Create<TF_ParametrosVendaDetalheParticipaCreditoCobranca>(Application));
  f->Q_EmpresaFilial->Open();
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalheParticipaCreditoCobranca>(
      [&](TF_ParametrosVendaDetalheParticipaCreditoCobranca& d) {
        // The base fixture inserts companies 1, 2 and 3, which gives the three rows.
        EXPECT_EQ(d.Q_EmpresaFilial->RecordCount(), 3);
        // Row 1 counts from zero, so this edits company 2. The SQL check below runs while the
        // dialog is still open, which proves that the edit itself wrote the value, not the
        // closing.
        ui::testing::EditCell(d.cxGrid1DBTableView1, 1, d.cxGrid1DBTableView1PARTICIPA_CREDITO_COBRANCA, Variant(1));
        EXPECT_EQ(Texto1("SELECT PARTICIPA_CREDITO_COBRANCA FROM ZELOR_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"), "1");
        Click(d.B_Sair);
      });
  f->ShowModal();
  s.Verify();
}

TEST_F(Dialogos, ReprocessingProposesTheLastBusinessDayAndRefusesTodayAndLater) {
  // A Monday: the Thursday before.
  const double segunda = EncodeDate(2026, 12, 14).Val + 0.4;
  // The clock must be set before the dialog is created, since the proposed dates are read right
  // after creation, before it is shown. It stands at 0.4 of a day, which is 09:36.
  db.database->SetClock([segunda] { return segunda; });
  std::unique_ptr<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo> a(
      ui::Create<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo>(Application));
  EXPECT_EQ(a->edtDataInicial->Date().Val, EncodeDate(2026, 12, 10).Val);
  EXPECT_EQ(a->edtDataFinal->Date().Val, EncodeDate(2026, 12, 10).Val);
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo>(
      [&](TF_ParametrosVendaDetalheReprocessarMaiorAcumulo& d) {
        // Today is the first day this dialog refuses, and yesterday, set further down, is the last
        // it accepts. Testing both sides pins the limit to one day.
        d.edtDataFinal->SetDate(Date());
        s.ExpectMessage(mtInformation,
                        "Não é permitido reprocessar datas igual ou superior a data de hoje. Por favor, informe outro "
                        "período e repita a operação!",
                        Buttons({mbOK}));
        Click(d.B_OK);
        d.edtDataFinal->SetDate(TDateTime(std::floor(Date().Val) - 1));
        s.ExpectMessage(mtInformation, "Reprocessamento concluído com sucesso!", Buttons({mbOK}));
        Click(d.B_OK);
        Click(d.B_Sair);
      });
  a->ShowModal();
  EXPECT_EQ(Texto1("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_MAIOR_ACUMULO WHERE CODIGO_CLIENTE = 0"), "1");
  std::unique_ptr<TF_ParametrosVendaDetalheReprocessarMaiorExposicao> e(
      ui::Create<TF_ParametrosVendaDetalheReprocessarMaiorExposicao>(Application));
  // The second dialog reuses the session, so the single Verify after it covers the expectations of
  // both.
  s.ExpectModal<TF_ParametrosVendaDetalheReprocessarMaiorExposicao>(
      [&](TF_ParametrosVendaDetalheReprocessarMaiorExposicao& d) {
        // The text is typed because SetDate takes a TDateTime, which cannot carry an impossible
        // day such as 31 February.
        ui::testing::ClickInto(d.edtDataBase);
        ui::testing::Key(46);
        ui::testing::Type("31/02/2026");  // no such day: the edit refuses it
        s.ExpectErrorBox("'31/02/2026' is not a valid date.");
        Click(d.B_OK);
        d.edtDataBase->SetDate(TDateTime(0));  // empty
        s.ExpectMessage(mtInformation, "Informe uma data válida.", Buttons({mbOK}));
        Click(d.B_OK);
        // Neither the invalid nor the empty date may have started the routine, so the table is
        // still empty before the remaining attempts.
        EXPECT_EQ(Texto1("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_MAIOR_EXPOSICAO"), "0");
        // The limit differs from the accumulation dialog's: tomorrow is refused here, but today is
        // accepted in the next step.
        d.edtDataBase->SetDate(TDateTime(std::floor(Date().Val) + 1));
        s.ExpectMessage(mtInformation,
                        "Atenção! Não é permitido reprocessar informando uma Data maior que a data do sistema.",
                        Buttons({mbOK}));
        Click(d.B_OK);
        d.edtDataBase->SetDate(Date());
        s.ExpectMessage(mtInformation, "Reprocessamento concluído com sucesso!", Buttons({mbOK}));
        Click(d.B_OK);
        Click(d.B_Sair);
      });
  e->ShowModal();
  s.Verify();
  EXPECT_EQ(Texto1("SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_MAIOR_EXPOSICAO"), "1");
}

}  // namespace

namespace {

TEST_F(Dialogos, ExportDialogAsksForAPathAndWritesTheSpreadsheet) {
  std::unique_ptr<TF_Print_FormXE> base(ui::Create<TF_Print_FormXE>(Application));
  // The process number in the name keeps test runs going on at the same time from sharing one
  // file.
  const std::string caminho = rtl::TempFolder() + "parametros_" + std::to_string(getpid()) + ".xlsx";
  ui::testing::Session s;
  s.ExpectModal<TF_RelatorioExportarXE>([&](TF_RelatorioExportarXE& d) {
    s.ExpectMessage(mtWarning, "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                    Buttons({mbOK}));
    Click(d.btnSalvar);
    ui::testing::EnterText(d.edtCaminho, caminho);
    // The answer is No, so the test ends without opening the spreadsheet.
    s.ExpectBox(".:: Processo Concluído ::.", "Exportação concluída! \r\nDeseja visualizar a planilha?",
                MB_YESNO | MB_ICONQUESTION)
        .Answer(IDNO);
    Click(d.btnSalvar);
    Click(d.B_Sair);
  });
  // ExportarRelatorio opens the export dialog itself, so the driver has to be queued before this
  // call.
  base->ExportarRelatorio(nullptr, F_ParametrosVenda->MainTable);
  s.Verify();
  EXPECT_TRUE(FileExists(caminho));
  DeleteFile(caminho);
}

}  // namespace

#include "sales_parameters/U_ParametrosVendaDetalheExcecoesHorario.h"

namespace {

// The user lookup offers the company's employees with a user name who are
// exempt nowhere yet; an unknown name is refused.
TEST_F(Dialogos, TimeWindowExemptionsOfferOnlyUsersNotYetExempt) {
  Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (1, 1, 'Pessoa', '1')");
  // Four employees share one party and differ in what decides the offer: ANA and BRUNO qualify,
  // CAIO belongs to company 2, and DORA belongs to company 1 but has an exemption.
  for (auto [codigo, usuario, empresa] : {std::tuple{1, "ANA", 1}, std::tuple{2, "BRUNO", 1}, std::tuple{3, "CAIO", 2},
                                          std::tuple{4, "DORA", 1}})
    Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, CODIGO_EMPRESA) VALUES (" +
         std::to_string(codigo) + ", 1, 'F', '" + usuario + "', " + std::to_string(empresa) + ")");
  // DORA's exemption is in company 2, so the query below, limited to company 1, does not return
  // it. The lookup must still leave her out.
  Exec("INSERT INTO ZELOR_VEN.USUARIO_EXCECAO_HORARIO (ID_USUARIO_EXCECAO_HORARIO, USUARIO, CODIGO_EMPRESA) "
       "VALUES (1, 'DORA', 2)");
  TFDQuery q;
  q.Connection = Global_Library->DBXConnection;
  q.SQL().SetText("SELECT ID_USUARIO_EXCECAO_HORARIO, USUARIO, CODIGO_EMPRESA, HORARIO_INICIAL, HORARIO_FINAL "
                  "FROM ZELOR_VEN.USUARIO_EXCECAO_HORARIO WHERE CODIGO_EMPRESA = 1");
  // Changes stay in the dataset until they are applied, so finding row 9 by SQL at the end shows
  // that saving in the dialog also wrote it to the table.
  q.CachedUpdates = true;
  q.UpdateOptions.UpdateTableName = "ZELOR_VEN.USUARIO_EXCECAO_HORARIO";
  // The dataset's owner supplies the key and the company of a new row. Key 9 is what the last
  // query looks for.
  q.AfterInsert = [](TDataSet& d) {
    d.FieldByName("ID_USUARIO_EXCECAO_HORARIO").SetAsInteger(9);
    d.FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
  };
  q.Open();
  // This constructor takes the dataset besides the owner, so the form is built with new and
  // AfterConstruction is called by hand.
  std::unique_ptr<TF_ParametrosVendaDetalheExcecoesHorario> f(
      new TF_ParametrosVendaDetalheExcecoesHorario(Application, &q));
  f->AfterConstruction();
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalheExcecoesHorario>([&](TF_ParametrosVendaDetalheExcecoesHorario& d) {
    ui::testing::EnterText(d.DBEditUsuario, "ninguem");
    s.ExpectMessage(mtError, "Usuário náo encontrado, por favor verifique", Buttons({mbOK}));
    // Leaving the edit is what checks the name. After the refusal the focus must be back on the
    // user edit.
    ui::testing::ClickInto(d.DBEditHoraInicial);
    EXPECT_EQ(d.ActiveControl(), d.DBEditUsuario);
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      std::vector<std::string> nomes;
      for (p.cdsMain->First(); !p.cdsMain->Eof(); p.cdsMain->Next()) nomes.push_back(p.cdsMain->Fields()[0].AsString());
      EXPECT_EQ(nomes, (std::vector<std::string>{"ANA", "BRUNO"}));  // CAIO is of company 2, DORA exempt already
      // Choosing the last row gives BRUNO, a result that differs from accepting the row the lookup
      // starts on.
      p.cdsMain->Last();
      Click(p.B_OK);
    });
    Click(d.btnUsuario);
    EXPECT_EQ(q.FieldByName("USUARIO").AsString(), "BRUNO");
    Click(d.B_Grava);
  });
  f->NovoRegistro(&q);
  s.Verify();
  EXPECT_EQ(Texto1("SELECT USUARIO FROM ZELOR_VEN.USUARIO_EXCECAO_HORARIO WHERE ID_USUARIO_EXCECAO_HORARIO = 9"), "BRUNO");
}

}  // namespace
