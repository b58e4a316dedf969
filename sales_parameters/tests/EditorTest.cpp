// The sales-parameters list and editor driven as a user would: a new
// record, a change, the save's refusals, the close rule, and the clock
// check of the export.
#include <algorithm>
#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/tests/Fixture.h"

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// Drives the sales-parameters list and its editor from button click to stored row. The setup gives
// company 1 a record but connects as company 2, so a new record has a free company while the
// change tests have one to open. The tests queue a driver for the modal editor, click a button of
// the list, and act inside the driver. Form and tests share the global F_ParametrosVenda and its
// MainTable, and results are read back through the fixture's separate session.
class Editor : public teste::Banco {
 protected:
  void SetUp() override {
    Banco::SetUp();
    Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, DADOS_ADICIONAIS_DANFE, HR_EXECUCAO_MAIOR_ACUMULO, "
         "IMPRIME_ETQ_CLIENTE_EXPEDICAO, IDENTIFICACAO_AMBIENTE_NFE, UTILIZA_NFE, CODIGO_BAIXA_CANCELAMENTO_NOTA, "
         "CODIGO_INSTRUCAO_CANCELAMENTO) "
         "VALUES (1, 'Texto antigo', 0.25, 'N', 1, 1, 1, 1)");
    Conecta("2");
    ui::Create<TF_ParametrosVenda>(Application, &F_ParametrosVenda);
    F_ParametrosVenda->Show();
  }
  void TearDown() override {
    delete F_ParametrosVenda;
    F_ParametrosVenda = nullptr;
    Banco::TearDown();
  }
  // The column text is pasted into the query, so an expression works too: Coluna("COUNT(*)", 2)
  // tells whether company 2 has a record.
  std::string Coluna(const std::string& coluna, int empresa = 1) {
    return Texto1("SELECT " + coluna + " FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = " + std::to_string(empresa));
  }
  TField& Campo(const char* nome) { return F_ParametrosVenda->MainTable->FieldByName(nome); }
  ui::UseApplication app{Tarvolib::LibApplication()};
};

TEST_F(Editor, NewRecordStartsOnTheFirstTabWithItsDefaultsAndIsSavedForTheCompanyShown) {
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_EQ(f.PageControl1->ActivePageIndex(), 0);
    EXPECT_TRUE(f.DBLookupComboBox1->Enabled());
    EXPECT_EQ(f.ActiveControl(), f.DBLookupComboBox1);
    EXPECT_EQ(f.DBLookupComboBox1->KeyValue().AsInteger(), 2);  // the session's company
    EXPECT_TRUE(f.chkTabelaPrecoDescentralizada->Checked());
    EXPECT_EQ(Campo("PREFIXO_DOCUMENTO_FUNDEINFRA").AsString(), "FUNDEINFRA / ");
    EXPECT_EQ(Campo("DIAS_VENCIMENTO_FUNDEINFRA").AsInteger(), 20);
    EXPECT_EQ(Campo("RECOLHIMENTO_FUNDEINFRA").AsString(), "A");
    EXPECT_TRUE(f.vValidaObjetoCustoDaContaContabil);
    EXPECT_EQ(f.Label65->Caption(), "Empenho Dentro do Estado");
    // The hour of the largest accumulation is asked for first.
    s.ExpectShowMessage("informe uma hora");
    Click(f.B_Grava);
    EXPECT_FALSE(f.ModalRunEnded());
    // The hour edit sits on an inner page, so the outer tab is chosen before the inner one.
    ui::testing::ChooseTab(f.PageControl1, f.tsCreditoCobranca);
    ui::testing::ChooseTab(f.pgcCredito, f.pgcCredito->Pages(1));
    ui::testing::Check(f.chkAtivarAcumulo, true);  // the hour edit is off until then
    EnterText(f.edtHrExec, "06:00");
    ui::testing::ClickInto(f.DBLookupComboBox1);
    teste::CamposObrigatorios(*F_ParametrosVenda->MainTable);
    f.mmDados->Lines()->SetText("Linha 1\nLinha 2");
    Click(f.B_Grava);
    EXPECT_TRUE(f.ModalRunEnded());
  });
  Click(F_ParametrosVenda->btnNovo);
  s.Verify();
  EXPECT_EQ(Coluna("COUNT(*)", 2), "1");
  EXPECT_EQ(Coluna("ESPECIE", 2), "NF");
  // The memo's text ends each line with CR LF, the last one included, so the "\n" typed above
  // comes back as "\r\n" and a final one is added.
  EXPECT_EQ(Coluna("DADOS_ADICIONAIS_DANFE", 2), "Linha 1\r\nLinha 2\r\n");
  EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
  EXPECT_EQ(F_ParametrosVendaDetalhe, nullptr);  // released after the action
}

TEST_F(Editor, ChangingARecordAndSavingItUnchanged) {
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_FALSE(f.DBLookupComboBox1->Enabled());
    EXPECT_EQ(f.ActiveControl(), f.DBEdit4);
    EXPECT_TRUE(f.CB_Imprime_NSServicoFormulario->Enabled());  // NF-e on, production
    EXPECT_FALSE(f.rgIdentificacaoAmbiente->Enabled());
    Click(f.B_Grava);
  });
  Click(F_ParametrosVenda->btnAltera);
  s.Verify();
  // Saving without a change still rewrites the memo's text, which gains the line end that the row
  // inserted by the setup did not have.
  EXPECT_EQ(Coluna("DADOS_ADICIONAIS_DANFE"), "Texto antigo\r\n");
  s.ExpectModal<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe& f) {
    // The decimal comma is typed as a user would. The database gives the value back as 12.5.
    EnterText(f.DBEdit4, "12,5");
    Click(f.B_Grava);
  });
  ui::testing::DblClickCell(F_ParametrosVenda->cxGridParametrosDBTV, 0);
  s.Verify();
  EXPECT_EQ(Coluna("PERCENTUAL_LIMITE_TROCA"), "12.5");
}

// A new record for a company that has one already fails at its insert; the
// additional-data block comes after the row, so nothing of it is committed.
TEST_F(Editor, AFailingInsertCommitsNothing) {
  // A new record takes the session's company. Moving it from 2 to 1 makes the insert collide with
  // the row from the setup.
  Tarvolib::SetEmpresa(1);
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsCreditoCobranca);
    ui::testing::ChooseTab(f.pgcCredito, f.pgcCredito->Pages(1));
    ui::testing::Check(f.chkAtivarAcumulo, true);  // the hour edit is off until then
    EnterText(f.edtHrExec, "06:00");
    ui::testing::ClickInto(f.DBLookupComboBox1);
    teste::CamposObrigatorios(*F_ParametrosVenda->MainTable);
    f.mmDados->Lines()->SetText("Texto novo");
    // ORA-00001 is Oracle's unique constraint error. Only that part is matched, since the rest of
    // the text is not the point here.
    s.ExpectErrorBox("").TextMatches([](const std::string& t) { return t.find("ORA-00001") != std::string::npos; });
    Click(f.B_Grava);
    EXPECT_FALSE(f.ModalRunEnded());
    // The failed save keeps the record open with its changes, which is why closing asks whether to
    // save them.
    EXPECT_EQ(F_ParametrosVenda->MainTable->State(), dsEdit);
    s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
        .Answer(mrNo);
    Click(f.B_Sair);
  });
  Click(F_ParametrosVenda->btnNovo);
  s.Verify();
  // The old text without a trailing line end proves that no save touched this row.
  EXPECT_EQ(Coluna("DADOS_ADICIONAIS_DANFE"), "Texto antigo");
  EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
}

TEST_F(Editor, LabelLayoutRuleRefusesTheCloseAndFixedReturnCodes) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET IMPRIME_ETQ_CLIENTE_EXPEDICAO = 'P', INSTRUCAO_COB_CANCELAMENTO = 4 "
       "WHERE CODIGO_EMPRESA = 1");
  // The row was changed through the fixture's session, so the list has to read it again before the
  // editor opens on it.
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  const std::string aviso =
      "O parâmetro \"Forma Impressão\" do Grupo \"Imprimir Etiqueta de Identificação do Cliente a cada caixa "
      "Expedida\" \rfoi marcado como Imprime Por Produto ou Por Usuário, mas não foi informado o layout da etiqueta. "
      "Por favor verifique!";
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_FALSE(f.DBEdit95->Enabled());
    EXPECT_FALSE(f.SpeedButton44->Enabled());
    EXPECT_TRUE(f.DBEdit96->Enabled());
    s.ExpectMessage(mtWarning, aviso, Buttons({mbOK}));
    Click(f.B_Sair);
    EXPECT_FALSE(f.ModalRunEnded());
    EXPECT_EQ(f.PageControl1->ActivePage(), f.tsExpedicao);
    // Turning label printing off lifts the layout rule. The record now has a change, so the close
    // gets as far as the usual question, and No discards it.
    Campo("IMPRIME_ETQ_CLIENTE_EXPEDICAO").SetAsString("N");
    s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
        .Answer(mrNo);
    Click(f.B_Sair);
  });
  Click(F_ParametrosVenda->btnAltera);
  s.Verify();
}

TEST_F(Editor, DeleteAsksFirst) {
  ui::testing::Session s;
  s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrNo);
  Click(F_ParametrosVenda->btnExclui);
  // The first answer must leave the row in place, so the count is checked before the second
  // attempt.
  EXPECT_EQ(Coluna("COUNT(*)"), "1");
  s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
  Click(F_ParametrosVenda->btnExclui);
  s.Verify();
  EXPECT_EQ(Coluna("COUNT(*)"), "0");
}

TEST_F(Editor, ModalExportChecksTheServerClockToTheSecond) {
  // The export creates its own form in the same global, so the one from the setup is removed
  // first.
  delete F_ParametrosVenda;
  F_ParametrosVenda = nullptr;
  // The database clock keeps whole seconds: the edges are taken from the second now begins.
  const double tresHoras = 0.125, umSegundo = 1.0 / 86400;
  auto agora = [umSegundo] { return std::floor(Now().Val / umSegundo) * umSegundo; };
  // Both differences must be accepted. Local time runs on while the server clock is frozen, so a
  // difference of -3 h grows with the delay: two seconds of slack keep -10798 s within 10800 s if
  // a second passes.
  for (double diferenca : {tresHoras, -tresHoras + 2 * umSegundo}) {
    SCOPED_TRACE(diferenca);
    const double servidor = agora() + diferenca;
    db.database->SetClock([servidor] { return servidor; });
    ui::testing::Session s;
    s.ExpectModal<TF_ParametrosVenda>([](TF_ParametrosVenda& f) { Click(f.btnSair); });
    Tarvolib::Ex_F_ParametrosVenda(true);
    s.Verify();
    EXPECT_EQ(F_ParametrosVenda, nullptr);
  }
  // Both must be refused. Delay shrinks a positive difference, hence two seconds beyond the limit,
  // but it pushes a negative one further out, so one second is enough there.
  for (double diferenca : {tresHoras + 2 * umSegundo, -tresHoras - umSegundo}) {
    SCOPED_TRACE(diferenca);
    const double servidor = agora() + diferenca;
    db.database->SetClock([servidor] { return servidor; });
    ui::testing::Session s;
    s.ExpectMessage(mtWarning, "Data/hora do servidor é muito diferente do computador local.", Buttons({mbOK}));
    Tarvolib::Ex_F_ParametrosVenda(true);
    s.Verify();
  }
  // Not modal: shown at once, no check, left open.
  Tarvolib::Ex_F_ParametrosVenda(false);
  ASSERT_NE(F_ParametrosVenda, nullptr);
  EXPECT_TRUE(F_ParametrosVenda->Visible());
}

}  // namespace

namespace {

// A tab's handler joins the show steps at its place in the list.
TEST_F(Editor, TabHandlersRunAtTheirPlaceAmongTheShowSteps) {
  std::unique_ptr<TF_ParametrosVendaDetalhe> f(ui::Create<TF_ParametrosVendaDetalhe>(Application));
  const std::vector<std::string> nomes = f->NomesPassos();
  auto pos = [&](const std::string& n) { return std::find(nomes.begin(), nomes.end(), n) - nomes.begin(); };
  EXPECT_LT(pos("8"), pos("DBCheckBox16Click"));
  EXPECT_LT(pos("DBCheckBox16Click"), pos("9"));
  EXPECT_LT(pos("24"), pos("25"));
  EXPECT_THROW(f->DefinePasso("NaoExiste", [] {}), Exception);
  std::vector<std::string> visto;
  // The step notes "antes" when DBEdit95 is still enabled at the moment it runs, so the recorded
  // text shows the state at that place in the sequence.
  f->DefinePasso("DBCheckBox16Click", [&] { visto.push_back(f->DBEdit95->Enabled() ? "antes" : "?"); });
  f->DefinePasso("HabilitaCotaFaturamentoDias", [&] { visto.push_back("editando"); });
  // FormShow is called directly, without the list's button, so the test puts the table into edit
  // state itself.
  F_ParametrosVenda->MainTable->Edit();
  f->FormShow(f.get());
  EXPECT_EQ(visto, (std::vector<std::string>{"antes", "editando"}));
  F_ParametrosVenda->MainTable->Cancel();
}

}  // namespace
