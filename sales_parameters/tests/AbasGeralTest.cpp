// The general, certificate and ICMS tabs: exit checks of their lookups,
// the permission lists written at once, "Adiciona" saving a new record
// first, and the cost object tied to its accounting account.
#include <algorithm>

#include "sales_parameters/U_ParametrosVendaDetalheCertificadoInspecao.h"
#include "sales_parameters/U_ParametrosVendaDetalheFornecedorUF.h"
#include "sales_parameters/tests/AbasTest.h"

namespace {

using ui::testing::Click;

// Seeds what the general and certificate tabs look up. The two carriers differ in their entity, 10
// or 12, and the tests expect the inactive message for the one on 12. Warehouse 7 is the only one
// added here, so code 8 can stand for an unknown one.
class Geral : public teste::Abas {
 protected:
  void SetUp() override {
    Abas::SetUp();
    Exec("INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
         "VALUES (1, 'Transp Ativa', 10)");
    Exec("INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
         "VALUES (2, 'Transp Inativa', 12)");
    Exec("INSERT INTO ZELOR_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (7, 'Central', 1)");
    // Number 10 is used by both companies; company 2's table was made first.
    Exec("INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DESCRICAO, NUMERO_TABELA, CODIGO_EMPRESA) "
         "VALUES (5, 'Tabela da Dois', 10, 2)");
    // Both tables carry number 10 and differ in sequence and company, so the sequence found, 5 or
    // 6, tells which row the lookup took.
    Exec("INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DESCRICAO, NUMERO_TABELA, CODIGO_EMPRESA) "
         "VALUES (6, 'Tabela da Um', 10, 1)");
  }
};

TEST_F(Geral, CarrierWarehouseAndPriceTableExitChecks) {
  // The two texts differ only in the tab they name, which ties each message to its own field:
  // DBEdit5 gives the first, DBEdit16 the second.
  const std::string inativa1 =
      "Atenção! Essa Transportadora (Guia Parametros Gerais) encontra-se inativada no Sistema. Verificar o Cadastro de "
      "Entidades! ";
  const std::string inativa2 =
      "Atenção! Essa Transportadora (Guia Parametros Gerais / Transferencia) encontra-se inativada no Sistema. "
      "Verificar o Cadastro de Entidades! ";
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    // The cases run in this order on one open form, so each starts from what the one before left.
    // The accepted warehouse 7 comes last because its stored value is read after the loop.
    const struct {
      TDBEdit* edit;
      const char* codigo;
      std::string erro;  // empty: the exit goes on
      const char* nome;
      const char* colunaNome;
    } casos[] = {
        {f.DBEdit5, "99", "", "", "RAZAO_SOCIAL_TRANSPORTADORA"},  // no carrier: accepted, no name
        {f.DBEdit5, "2", inativa1, "Transp Inativa", "RAZAO_SOCIAL_TRANSPORTADORA"},
        {f.DBEdit5, "1", "", "Transp Ativa", "RAZAO_SOCIAL_TRANSPORTADORA"},
        {f.DBEdit16, "2", inativa2, "Transp Inativa", "DESC_TRANSPORTADORA_TRANSF"},
        {f.DBEdit16, "1", "", "Transp Ativa", "DESC_TRANSPORTADORA_TRANSF"},
        {f.DBEdit9, "8", "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", "", "DESCRICAO_ALMOXARIFADO"},
        {f.DBEdit9, "", "", "", "DESCRICAO_ALMOXARIFADO"},
        {f.DBEdit9, "7", "", "Central", "DESCRICAO_ALMOXARIFADO"},
    };
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.edit->Name()) + " " + c.codigo);
      // The message has to be expected before the text is typed, since the exit check runs while
      // Digita moves the focus away.
      if (!c.erro.empty()) sessao->ExpectMessage(mtError, c.erro, Buttons({mbOK}));
      // DBEdit16 is left towards DBEdit57, the others towards DBEdit4. The cast gives both
      // branches of the conditional the common type TWinControl*.
      TWinControl* outro = c.edit == f.DBEdit16 ? static_cast<TWinControl*>(f.DBEdit57) : f.DBEdit4;
      Digita(c.edit, c.codigo, outro);
      // A refused exit leaves the focus in the edit itself; an accepted one lets it reach the
      // target.
      EXPECT_EQ(f.ActiveControl(), c.erro.empty() ? outro : c.edit);
      // The name is checked for refused codes too: carrier 2 raises the message and still shows
      // "Transp Inativa", while warehouse 8 shows nothing.
      EXPECT_EQ(Campo(c.colunaNome).AsString(), c.nome);
      // Takes the refused code out of the edit that still has the focus, so that a later move
      // cannot run the check on it again with no message expected.
      if (!c.erro.empty()) ui::testing::EnterText(c.edit, "");
    }
    EXPECT_TRUE(Campo("ALMOXARIFADO_PADRAO").AsString() == "7");
    // The first table with the number, of whatever company.
    Digita(f.DBEdit46, "10", f.DBEdit4);
    EXPECT_EQ(Campo("DESC_TABELA_PRECO").AsString(), "Tabela da Dois");
    // The field holds the table's sequence, not the number typed: 10 goes in and 5 is stored.
    EXPECT_EQ(Campo("TABELA_PRECO_ESTOQUE").AsInteger(), 5);
  });
}

TEST_F(Geral, LoadListDaysFollowTheirBoxWithoutLosingTheDays) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET LIMITA_DATA_ROMANEIO = 1, DIAS_DATA_ROMANEIO = 3 WHERE CODIGO_EMPRESA = 1");
  // The row was changed by SQL behind the form, so the search is run again before the editor
  // opens; the test needs it to start from 1 and 3.
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_TRUE(f.DBEDT_DiasLimiteRomaneio->Enabled());
    VaiPara(f.DBCHK_LimitarDias);
    // The box starts ticked, so this one click unticks it. The days edit is then disabled and
    // grey, but the 3 stays in the field.
    Click(f.DBCHK_LimitarDias);
    EXPECT_FALSE(f.DBEDT_DiasLimiteRomaneio->Enabled());
    EXPECT_EQ(f.DBEDT_DiasLimiteRomaneio->Color(), clBtnFace);
    EXPECT_EQ(Campo("DIAS_DATA_ROMANEIO").AsInteger(), 3);
  });
}

// Both lists write each change at once: the editor is left without saving.
TEST_F(Geral, PermissionListsOfferOnlyUnlistedUsersAndWriteAtOnce) {
  Exec("INSERT INTO ZELOR_VEN.PERMISSAO_REMOVER_PEDIDO_ROM VALUES (101, 1, 'ANA')");
  // BRUNO is listed for company 2 only. He must still be offered to company 1, which shows that
  // the list is kept per company.
  Exec("INSERT INTO ZELOR_VEN.PERMISSAO_REMOVER_PEDIDO_ROM VALUES (102, 2, 'BRUNO')");
  const std::string remocao = "ZELOR_VEN.PERMISSAO_REMOVER_PEDIDO_ROM";
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    VaiPara(f.B_AddUserRemovePedido);
    std::vector<std::string> oferecidos;
    // The first search only collects the names offered and picks none, so the table still has its
    // two rows afterwards.
    Pesquisa(&oferecidos, "");
    Click(f.B_AddUserRemovePedido);
    // Sorted because the order in which the users are offered is not part of this check.
    std::sort(oferecidos.begin(), oferecidos.end());
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"BRUNO", "VENDAS"}));  // ANA is listed for company 1
    EXPECT_EQ(Conta(remocao), "2");
    Pesquisa(nullptr, "BRUNO");
    Click(f.B_AddUserRemovePedido);
    EXPECT_EQ(Conta(remocao, "CODIGO_EMPRESA = 1 AND USUARIO = 'BRUNO'"), "1");
    // The table now has three rows, but the form's query shows the two of company 1.
    EXPECT_EQ(f.Q_RemocaoPedido->RecordCount(), 2);
    // The insert must not leave a transaction open, as the list is written on its own and not with
    // the record.
    EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
    // Removing asks; No keeps the row, Yes deletes it.
    f.Q_RemocaoPedido->First();
    sessao->ExpectMessage(mtWarning, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrNo);
    Click(f.B_ExcluiUserRemovePedido);
    EXPECT_EQ(Conta(remocao, "CODIGO_EMPRESA = 1"), "2");
    sessao->ExpectMessage(mtWarning, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(f.B_ExcluiUserRemovePedido);
    EXPECT_EQ(Conta(remocao, "CODIGO_EMPRESA = 1"), "1");
    EXPECT_EQ(f.Q_RemocaoPedido->RecordCount(), 1);
    // An empty list: nothing to ask.
    Click(f.B_ExcluiUserCancelRomaneio);
  });
  // Read again after the editor is closed: the deletion has stayed without a save, and company 2's
  // row was not touched.
  EXPECT_EQ(Conta(remocao, "CODIGO_EMPRESA = 1"), "1");
  EXPECT_EQ(Conta(remocao, "CODIGO_EMPRESA = 2"), "1");
}

// "Adiciona" on a record never saved saves it first; when that save fails
// the observation dialog is not opened.
TEST_F(Geral, AddingAnObservationSavesANewRecordFirst) {
  Tarvolib::SetEmpresa(2);
  Edita(
      [&](TF_ParametrosVendaDetalhe& f) {
        VaiPara(f.b_AdicionaObs);
        // The handler runs while the dialog is open, so it must be set before the click that opens
        // it.
        sessao->ExpectModal<TF_ParametrosVendaDetalheCertificadoInspecao>(
            [&](TF_ParametrosVendaDetalheCertificadoInspecao& d) {
              // Counted before the dialog saves anything: the parameters row already being there
              // proves that the record was saved first.
              EXPECT_EQ(Conta("ZELOR_VEN.PARAMETROS", "CODIGO_EMPRESA = 2"), "1");
              d.DBMemoObservacaoGeral->Lines()->SetText("Geral");
              // 300 characters are more than the summary column shows; the check below expects it
              // cut to 250.
              d.DBMemoObservacaoCorpo->Lines()->SetText(std::string(300, 'c'));
              Click(d.B_Grava);
            });
        Click(f.b_AdicionaObs);
        // After the save the main table is editing the new row and no longer inserting, so a later
        // save updates it instead of adding a second one.
        EXPECT_EQ(F_ParametrosVenda->MainTable->State(), dsEdit);
        // ASSERT stops this handler if there is no single row, since the next line reads a field
        // of that row.
        ASSERT_EQ(f.Q_Certificado_Inspecao->RecordCount(), 1);
        EXPECT_EQ(f.Q_Certificado_Inspecao->FieldByName("OBSERVACAO_CORPO_RESUMO").AsString().size(), 250u);
      },
      true);
  EXPECT_EQ(Conta("ZELOR_VEN.PARAMETROS_OBS_CERTIFICADO", "CODIGO_EMPRESA = 2"), "1");

  Tarvolib::SetEmpresa(1);  // company 1 has its record: the insert fails
  Edita(
      [&](TF_ParametrosVendaDetalhe& f) {
        VaiPara(f.b_AdicionaObs);
        // ORA-00001 is Oracle's unique constraint error. Only the code is searched for, so the
        // rest of the text may vary.
        sessao->ExpectErrorBox("").TextMatches(
            [](const std::string& t) { return t.find("ORA-00001") != std::string::npos; });
        Click(f.b_AdicionaObs);
        // The failed save leaves the record pending, so leaving the editor asks; No drops it.
        sessao->ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?",
                              Buttons({mbYes, mbNo, mbCancel}))
            .Answer(mrNo);
        Click(f.B_Sair);
      },
      true);
  // Counted over all companies: the one row is company 2's from the first run, so the failed save
  // added no observation.
  EXPECT_EQ(Conta("ZELOR_VEN.PARAMETROS_OBS_CERTIFICADO"), "1");
}

// Seeds a chain from commitment to account to cost object: 601 leads to 501 and object 801, 602 to
// 502 and objects 802 and 803, 603 to 503 and no object. Account 503 is also not visible to
// finance, so it serves the advance account check as well.
class Icms : public teste::Abas {
 protected:
  void SetUp() override {
    Abas::SetUp();
    Exec("UPDATE ZELOR.CONFIG_ZELOR SET PLANO_CONTAS_UNIFICADO = 1, UTILIZA_ICMS_ST_ANTECIPADO = 1");
    // Account 501 has one cost object, 502 two, 503 no cost-centre control.
    for (auto [conta, centro] : {std::pair{501, 1}, std::pair{502, 1}, std::pair{503, 0}})
      Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, CODIGO_EMPRESA, ATIVA, "
           "VISIVEL_FINANCEIRO, POSSUI_CENTRO_CUSTO) VALUES (" +
           std::to_string(conta) + ", 'Conta " + std::to_string(conta) + "', '" + std::to_string(conta) + "', 1, 1, " +
           (conta == 503 ? "0" : "1") + ", " + std::to_string(centro) + ")");
    // Object 804 is linked to no account, so it can stand for a stored value that does not fit.
    for (int o : {801, 802, 803, 804})
      Exec("INSERT INTO ZELOR_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (" + std::to_string(o) +
           ", 'Objeto " + std::to_string(o) + "', 1)");
    for (auto [conta, objeto] : {std::pair{501, 801}, std::pair{502, 802}, std::pair{502, 803}})
      Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (" + std::to_string(conta) + ", " +
           std::to_string(objeto) + ")");
    for (auto [empenho, conta] : {std::pair{601, 501}, std::pair{602, 502}, std::pair{603, 503}})
      Exec("INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, ID_CONTA_CONTABIL) "
           "VALUES (" + std::to_string(empenho) + ", 'Empenho " + std::to_string(empenho) + "', 1, 1, " +
           std::to_string(conta) + ")");
    // The three suppliers separate two checks: 20 passes both, 21 is active itself but hangs on
    // entity 12, and 22 is inactive on the good entity 10.
    Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) "
         "VALUES (20, 'Fornecedor Ativo', 'A', 10)");
    Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) "
         "VALUES (21, 'Fornecedor de Parte Inativa', 'A', 12)");
    Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) "
         "VALUES (22, 'Fornecedor Inativo', 'I', 10)");
  }
};

TEST_F(Icms, TheCommitmentsAccountDecidesTheCostObject) {
  // Starting from 804 shows that the account's only object replaces a value already stored, and
  // does not just fill an empty field.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET OBJETO_CUSTO_ICMS = 804 WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_EQ(f.Label35->Caption(), "Conta Contábil");
    // One linked object: filled and locked.
    Digita(f.DBEdit14, "601", f.DBEdit12);
    EXPECT_EQ(Campo("OBJETO_CUSTO_ICMS").AsInteger(), 801);
    EXPECT_EQ(Campo("DESCRICAO_OBJETO_ICMS").AsString(), "Objeto 801");
    EXPECT_FALSE(f.DBEdit15->Enabled());
    EXPECT_FALSE(f.SpeedButton6->Enabled());
    EXPECT_EQ(f.DBEdit15->Color(), clMenu);
    // Two: free, and the search lists only those two.
    Digita(f.DBEdit14, "602", f.DBEdit12);
    EXPECT_TRUE(f.DBEdit15->Enabled());
    // Moving to an account with two objects frees the edit but does not change its value: 801
    // remains until the search below picks 803.
    EXPECT_EQ(Campo("OBJETO_CUSTO_ICMS").AsInteger(), 801);
    std::vector<std::string> objetos;
    Pesquisa(&objetos, "803");
    Click(f.SpeedButton6);
    // Not sorted here, so the search must also list the objects in this order.
    EXPECT_EQ(objetos, (std::vector<std::string>{"802", "803"}));
    EXPECT_EQ(Campo("OBJETO_CUSTO_ICMS").AsInteger(), 803);
    EXPECT_EQ(Campo("DESCRICAO_OBJETO_ICMS").AsString(), "Objeto 803");
    // No cost-centre control: cleared and locked.
    Digita(f.DBEdit14, "603", f.DBEdit12);
    EXPECT_TRUE(Campo("OBJETO_CUSTO_ICMS").IsNull());
    EXPECT_FALSE(f.DBEdit15->Enabled());
    EXPECT_EQ(Campo("DESCRICAO_EMPENHO_ICMS").AsString(), "Empenho 603");
  });
}

TEST_F(Icms, AdvanceAccountAndSupplierExitChecks) {
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_TRUE(f.GroupBox20->Visible());
    // 999 is not among the accounts seeded, and 503 exists but is hidden from finance. The
    // accepted 501 comes last because the checks after the loop rely on it.
    const struct {
      const char* conta;
      const char* aviso;  // nullptr: accepted
    } contas[] = {{"999", "Conta Desativada!!"}, {"503", "Conta não permitida para Financeiro!!"}, {"501", nullptr}};
    for (const auto& c : contas) {
      SCOPED_TRACE(c.conta);
      if (c.aviso) sessao->ExpectMessage(mtWarning, c.aviso, Buttons({mbOK}));
      Digita(f.DBEdit85, c.conta, f.DBEdit87);
      EXPECT_EQ(f.ActiveControl(), c.aviso ? static_cast<TWinControl*>(f.DBEdit85) : f.DBEdit87);
    }
    EXPECT_EQ(Campo("NOME_CONTA_ICMS_ANT").AsString(), "Conta 501");
    EXPECT_EQ(Campo("CONTA_CONTABIL_ICMSST_ANT").AsInteger(), 501);
    // The advance account follows the same rule as the commitments: 501 has one object, so 801 is
    // filled in and its edit locked.
    EXPECT_EQ(Campo("OBJETO_CUSTO_ICMSST_ANT").AsInteger(), 801);
    EXPECT_FALSE(f.DBEdit86->Enabled());
    // Emptying the account empties its object and names.
    Digita(f.DBEdit85, "", f.DBEdit87);
    EXPECT_TRUE(Campo("OBJETO_CUSTO_ICMSST_ANT").IsNull());
    EXPECT_TRUE(Campo("NOME_CONTA_ICMS_ANT").IsNull());

    sessao->ExpectMessage(mtError,
                          "Atenção! Esse Fornecedor (Guia ICMS) encontra-se inativado no Sistema. Verificar o Cadastro "
                          "de Entidades! ",
                          Buttons({mbOK}));
    Digita(f.DBEdit12, "21", f.DBEdit17);
    EXPECT_EQ(f.ActiveControl(), f.DBEdit12);
    // The refused supplier stays in the field while the focus is held, unlike 22 below, which is
    // cleared and lets the focus go.
    EXPECT_EQ(Campo("FORNECEDOR_ICMS").AsInteger(), 21);
    // Not an active supplier: cleared with a message, and the focus moves on.
    sessao->ExpectMessage(mtError, "Fornecedor inexistente ou inativo!", Buttons({mbOK}));
    Digita(f.DBEdit12, "22", f.DBEdit17);
    EXPECT_EQ(f.ActiveControl(), f.DBEdit17);
    EXPECT_TRUE(Campo("FORNECEDOR_ICMS").IsNull());
    Digita(f.DBEdit12, "20", f.DBEdit17);
    EXPECT_EQ(Campo("RAZAO_SOCIAL_FORNECEDOR_ICMS").AsString(), "Fornecedor Ativo");
    // The dialog is closed at once; what counts here is that the button opens it.
    sessao->ExpectModal<TF_ParametrosVendaDetalheFornecedorUF>(
        [](TF_ParametrosVendaDetalheFornecedorUF& d) { Click(d.B_Sair); });
    VaiPara(f.b_configurarUF);
    Click(f.b_configurarUF);
  });
}

TEST_F(Icms, UntickingTheAdvanceOnReceivablesEmptiesTheSeparateTitleAndItsDays) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET INCLUI_ICMS_ANTECIPADO_RECEBER = 1, GERAR_TITULO_RECEBER_SEPARADO = 1, "
       "DIA_VENCIMENTO_TITULO = 5 WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_TRUE(f.DBCheckBox68->Enabled());
    EXPECT_TRUE(f.DBEdit98->Visible());
    VaiPara(f.DBcheckIncluiICMSAntecipado);
    Click(f.DBcheckIncluiICMSAntecipado);
    EXPECT_FALSE(f.DBCheckBox68->Enabled());
    EXPECT_FALSE(f.DBCheckBox68->Checked());
    // The two fields are emptied differently: the separate title becomes 0, its days become null.
    EXPECT_EQ(Campo("GERAR_TITULO_RECEBER_SEPARADO").AsInteger(), 0);
    EXPECT_TRUE(Campo("DIA_VENCIMENTO_TITULO").IsNull());
    EXPECT_FALSE(f.DBEdit98->Visible());
    EXPECT_FALSE(f.Label106->Visible());
  });
}

TEST_F(Icms, WithoutTheSettingTheAdvanceGroupIsHidden) {
  // Overrides the 1 set by the fixture, and does so before the editor is opened.
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET UTILIZA_ICMS_ST_ANTECIPADO = 0");
  Edita([&](TF_ParametrosVendaDetalhe& f) { EXPECT_FALSE(f.GroupBox20->Visible()); });
}

}  // namespace
