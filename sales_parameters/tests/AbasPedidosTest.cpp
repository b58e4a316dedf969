// The orders tab: the price-table numbering check, required lookups, the
// expedition-form users, the delivery-date rule with its variants, the
// entry window and the per-agent cancellation days.
#include <algorithm>
#include <cmath>

#include "sales_parameters/U_ParametrosVendaDetalheExcecoesHorario.h"
#include "sales_parameters/tests/AbasTest.h"

namespace {

using ui::testing::Click;

// Fixture shared by the tests of this tab. It adds one helper, which reads the delivery rules
// straight from the table, so a test can tell what was really written from what the form merely
// shows.
class Pedidos : public teste::Abas {
 protected:
  // Returns one row of text per weekday, in the order day, until-minutes, until-days,
  // after-minutes, after-days. The default condition selects the general week, whose region is
  // null; pass another condition to read a region's variant. The text is spliced into the SQL as
  // it stands, so it must be a valid condition.
  std::vector<std::vector<std::string>> Regras(const std::string& onde = "SEQUENCIAL_REGIAO_VENDA IS NULL") {
    ConsultaSessao c;
    // Hours are stored as fractions of a day, so multiplying by 1440 and rounding gives whole
    // minutes that compare exactly as text: 17:00 comes back as 1020.
    c.q.SQL().SetText("SELECT DIA_SEMANA, ROUND(ATE_HORARIO * 1440), ATE_NUMERO_DIAS, ROUND(APOS_HORARIO * 1440), "
                      "APOS_NUMERO_DIAS FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED WHERE CODIGO_EMPRESA = 1 AND " +
                      onde + " ORDER BY DIA_SEMANA");
    c.q.Open();
    std::vector<std::vector<std::string>> linhas;
    for (; !c.q.Eof(); c.q.Next()) {
      linhas.emplace_back();
      for (int i = 0; i < c.q.FieldCount(); ++i) linhas.back().push_back(c.q.Fields()[i].AsString());
    }
    return linhas;
  }
};

TEST_F(Pedidos, PriceTableNumbersAreCheckedOnAUsersClickOnly) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET TABELA_PRECO_DESCENTRALIZADA = 1 WHERE CODIGO_EMPRESA = 1");
  // Both tables get number 10 but belong to different companies, so they clash only when tables
  // are not filtered by company.
  for (auto [seq, empresa, nome] : {std::tuple{1, 1, "Varejo"}, std::tuple{2, 2, "Atacado"}})
    Exec("INSERT INTO ZELOR_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DESCRICAO, NUMERO_TABELA, CODIGO_EMPRESA) "
         "VALUES (" + std::to_string(seq) + ", '" + nome + "', 10, " + std::to_string(empresa) + ")");
  // The parameters row was changed by SQL, outside the form, so the search is run again before the
  // record is opened for editing.
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_TRUE(f.chkTabelaPrecoDescentralizada->Checked());  // loaded: no check ran
    VaiPara(f.chkTabelaPrecoDescentralizada);
    // The box opens inside the click, so the expectation has to be registered first. Atacado is
    // listed before Varejo although it was inserted second, so the message does not follow
    // insertion order.
    sessao->ExpectBox(".:: Advertência ::.",
                      "As Tabelas à seguir estão com número idênticos:\r-> 10 - Atacado\r-> 10 - Varejo\r\rVocê não "
                      "pode ter \"Tabelas de Preço\" com mesmo número desmarcando a opção \"Filtrar Tabela de Preço "
                      "por Empresa\".",
                      MB_OK | MB_ICONWARNING);
    Click(f.chkTabelaPrecoDescentralizada);
    EXPECT_FALSE(f.chkTabelaPrecoDescentralizada->Checked());  // left as clicked
    Click(f.chkTabelaPrecoDescentralizada);  // per company: no two tables share a number
    EXPECT_FALSE(f.ExisteInconsistenciaNumeroTabela(true, 1));
  });
}

TEST_F(Pedidos, RequiredLookupsRefuseUnknownCodesAndEmptyEditsClearTheName) {
  Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (7, 'Campanha')");
  Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (1, 'Lembrete')");
  Exec("INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO, ASSUNTO) VALUES (3, 'SMS', 7, 'a')");
  // Auto text 4 exists but hangs on process 1, while text 3 hangs on process 7. The SMS lookup
  // below refuses 4 and accepts 3, so it must check the process and not just the code.
  Exec("INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO, ASSUNTO) VALUES (4, 'Aviso', 1, 'a')");
  Exec("INSERT INTO ZELOR_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (5, 'Gateway')");
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    // The cases run in order on one open form and build on each other: "5" fills in the name
    // Gateway, which gives the empty text after it something to clear.
    const struct {
      TDBEdit* edit;
      const char* texto;
      const char* aviso;  // nullptr: accepted
      const char* coluna;
      const char* nome;
    } casos[] = {
        {f.edtAPIIntegracaoSMS, "99", "API SMS não localizada. Por favor verifique.", "NOME_API_INTEGRACAO_SMS", ""},
        {f.edtAPIIntegracaoSMS, "5", nullptr, "NOME_API_INTEGRACAO_SMS", "Gateway"},
        {f.edtAPIIntegracaoSMS, "", nullptr, "NOME_API_INTEGRACAO_SMS", ""},
        {f.edtAutoTextoSMS, "4", "Auto Texto não localizado. Por favor verifique.", "NOME_AUTO_TEXTO_SMS", ""},
        {f.edtAutoTextoSMS, "3", nullptr, "NOME_AUTO_TEXTO_SMS", "SMS"},
    };
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.edit->Name()) + " " + c.texto);
      if (c.aviso) sessao->ExpectMessage(mtWarning, c.aviso, Buttons({mbOK}));
      Digita(c.edit, c.texto, f.edtLinkBaseCampanhaVenda);
      // A refused code keeps the focus in its own edit; an accepted or empty one lets it move on
      // to the link base.
      EXPECT_EQ(f.ActiveControl(), c.aviso ? static_cast<TWinControl*>(c.edit) : f.edtLinkBaseCampanhaVenda);
      EXPECT_EQ(Campo(c.coluna).AsString(), c.nome);
    }
    // The link base shares the shortener's check, on the shortener's code.
    Campo("ID_API_INTEGRACAO_LINK_CURTO").SetAsInteger(98);
    sessao->ExpectMessage(mtWarning, "API Encurtador de Link não localizada. Por favor verifique.", Buttons({mbOK}));
    Digita(f.edtLinkBaseCampanhaVenda, "https://x", f.edtAutoTextoEmailCampanhaVenda);
    EXPECT_EQ(f.ActiveControl(), f.edtLinkBaseCampanhaVenda);
  });
}

TEST_F(Pedidos, PriceReleaseNoticeOffEmptiesItsAutoText) {
  Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (7, 'Campanha')");
  Exec("INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO, ASSUNTO) VALUES (3, 'Preço', 7, 'a')");
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET ID_AUTO_TEXTO_LIBERACAO_PRECO = 3 WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    // With an auto text already stored, the notice loads as switched on and the edit is open for
    // typing. The click below therefore switches it off.
    EXPECT_FALSE(f.edtAutoTextoLiberacaoPreco->ReadOnly());
    EXPECT_EQ(Campo("ID_AUTO_TEXTO_LIBERACAO_PRECO").AsInteger(), 3);
    VaiPara(f.ckbUtilizaNotificacaoLiberacaoPreco);
    Click(f.ckbUtilizaNotificacaoLiberacaoPreco);
    EXPECT_TRUE(Campo("ID_AUTO_TEXTO_LIBERACAO_PRECO").IsNull());
    EXPECT_TRUE(f.edtAutoTextoLiberacaoPreco->ReadOnly());
    EXPECT_FALSE(f.btnAutoTextoLiberacaoPreco->Enabled());
    // No search is scripted before this key press, so the test counts on F3 opening nothing while
    // the edit is read-only.
    ui::testing::ClickInto(f.edtAutoTextoLiberacaoPreco);
    ui::testing::Key(114);  // F3 reaches no list
  });
}

TEST_F(Pedidos, ExpeditionFormUsersFollowTheBlockAndAFailedAddIsShown) {
  // ANA is already on the list for company 1, which is why the search further down offers only
  // BRUNO and VENDAS.
  Exec("INSERT INTO ZELOR_VEN.USUARIO_FORMA_EXPEDICAO VALUES (100, 1, 'ANA')");
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    // The buttons and grid stay disabled while the block is off, even though a user row already
    // exists.
    EXPECT_FALSE(f.btn_adicionarUsuarioExpedicao->Enabled());
    EXPECT_FALSE(f.btn_ExcluirUsuarioExpedicao->Enabled());
    EXPECT_FALSE(f.cxGRD_UsuarioFormaExpedicao->Enabled());
    VaiPara(f.dbchk_bloqueia_formaexpedicao);
    Click(f.dbchk_bloqueia_formaexpedicao);
    EXPECT_TRUE(f.btn_ExcluirUsuarioExpedicao->Enabled());
    std::vector<std::string> oferecidos;
    // The empty choice closes the search without picking anyone: the offered codes are captured
    // and the table still holds one row.
    Pesquisa(&oferecidos, "");
    Click(f.btn_adicionarUsuarioExpedicao);
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"BRUNO", "VENDAS"}));
    EXPECT_EQ(Conta("ZELOR_VEN.USUARIO_FORMA_EXPEDICAO"), "1");
    Pesquisa(nullptr, "BRUNO");
    Click(f.btn_adicionarUsuarioExpedicao);
    EXPECT_EQ(Conta("ZELOR_VEN.USUARIO_FORMA_EXPEDICAO", "USUARIO = 'BRUNO' AND CODIGO_EMPRESA = 1"), "1");
    // A failing insert is rolled back, the list re-read, and the user told.
    Exec("DROP SEQUENCE ZELOR_VEN.SQ_USUARIO_FORMA_EXPEDICAO");
    Pesquisa(nullptr, "VENDAS");
    sessao->ExpectErrorBox("Sequence ZELOR_VEN.SQ_USUARIO_FORMA_EXPEDICAO não existe!");
    Click(f.btn_adicionarUsuarioExpedicao);
    EXPECT_EQ(f.Q_UsuarioFormaExpedicao->RecordCount(), 2);
    EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
  });
  EXPECT_EQ(Conta("ZELOR_VEN.USUARIO_FORMA_EXPEDICAO"), "2");
}

TEST_F(Pedidos, SwitchingTheDeliveryRuleOnCreatesTheDefaultWeekOnceAndEditsAreWrittenAtOnce) {
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_FALSE(f.tabControlDataEntrega->Enabled());
    VaiPara(f.ckbValidarDataEntregaPedido);
    Click(f.ckbValidarDataEntregaPedido);
    // Day 1 is Sunday, so days 1 to 6 switch at 1020 minutes (17:00) with 1 day before and 2
    // after, and Saturday at 660 (11:00) with 2 and 3. In each row both hours are equal and the
    // "after" days are one more than the "until" days.
    const std::vector<std::vector<std::string>> padrao = {
        {"1", "1020", "1", "1020", "2"}, {"2", "1020", "1", "1020", "2"}, {"3", "1020", "1", "1020", "2"},
        {"4", "1020", "1", "1020", "2"}, {"5", "1020", "1", "1020", "2"}, {"6", "1020", "1", "1020", "2"},
        {"7", "660", "2", "660", "3"}};
    EXPECT_EQ(Regras(), padrao);
    EXPECT_EQ(f.tabControlDataEntrega->Tabs()->Count(), 1);
    EXPECT_EQ(f.tabControlDataEntrega->Tabs()->Strings(0), "Geral");
    // The row checks below need the full week. A failed ASSERT leaves only this lambda, so the
    // check after Edita would still run.
    ASSERT_EQ(f.Q_TabelaHorariosDataEntrega->RecordCount(), 7);
    EXPECT_EQ(f.Q_TabelaHorariosDataEntrega->FieldByName("DESCRICAO_SEMANA").AsString(), "Domingo");
    EXPECT_TRUE(f.rdgTipoValidacaoData->Enabled());
    EXPECT_FALSE(f.btnExcluirExcecaoRegiaoVenda->Enabled());

    // Wednesday until 15:30, then Enter: both hours of the row and "after" days + 1.
    TcxGridDBTableView* v = f.cxGridDataEntregaPedidoDBTV;
    // Grid rows count from zero, so row 3 is day 4. The text 15:30 becomes 15 * 60 + 30 = 930
    // minutes, and 3 days give 4 in the "after" column without that column being edited.
    ui::testing::EditCell(v, 3, f.cxGridDataEntregaPedidoDBTVDESC_ATE_HORARIO, Variant("15:30"));
    ui::testing::EditCell(v, 3, f.cxGridDataEntregaPedidoDBTVATE_NUMERO_DIAS, Variant(3));
    ui::testing::Key(13);
    EXPECT_EQ(Regras()[3], (std::vector<std::string>{"4", "930", "3", "930", "4"}));
    EXPECT_EQ(f.Q_TabelaHorariosDataEntrega->FieldByName("DESC_APOS_HORARIO").AsString(), "15:30");
    // Each text breaks the hour format differently: hour above 23, minute above 59, a missing
    // leading digit, a blank mask and a letter among the digits.
    for (const char* hora : {"24:00", "12:60", "6:30", "__:__", "1a:00"}) {
      SCOPED_TRACE(hora);
      sessao->ExpectErrorBox("Atenção! Hora Inválida. Por favor verifique.");
      ui::testing::EditCell(v, 2, f.cxGridDataEntregaPedidoDBTVDESC_ATE_HORARIO, Variant(hora));
    }
    // Row 2 took all five refused texts and still holds its default 17:00.
    EXPECT_EQ(Regras()[2][1], "1020");
    // The rule rows are already in their table while the switch itself is still pending on the
    // record, so the two are written at different moments.
    EXPECT_EQ(Conta("ZELOR_VEN.PARAMETROS", "VALIDAR_DATA_ENTREGA_PEDIDO = 1"), "0");  // the record is not saved
  });
  EXPECT_EQ(Regras().size(), 7u);
}

TEST_F(Pedidos, RegionVariantsCopyTheGeneralWeekAndLockTheirKind) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET VALIDAR_DATA_ENTREGA_PEDIDO = 1, TIPO_VALIDACAO_DATA_ENTREGA = 'R', "
       "PERCENTUAL_LIMITE_TROCA = 1 WHERE CODIGO_EMPRESA = 1");
  for (auto [id, nome] : {std::pair{31, "Norte"}, std::pair{32, "Sul"}})
    Exec("INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (" + std::to_string(id) + ", '" +
         nome + "')");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    VaiPara(f.ckbValidarDataEntregaPedido);
    // The switch was on but no rule rows existed, so turning it off deletes nothing and raises no
    // question. Turning it on again creates the seven default rows.
    Click(f.ckbValidarDataEntregaPedido);  // off: no rows yet, nothing to ask
    Click(f.ckbValidarDataEntregaPedido);
    ASSERT_EQ(Regras().size(), 7u);
    // Changing Monday from the default 1 day to 5 makes a copy distinguishable from a freshly
    // created default week; the region's second row must later show 5.
    Exec("UPDATE ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED SET ATE_NUMERO_DIAS = 5 WHERE DIA_SEMANA = 2");
    // Adding a variant saves the record first.
    VaiPara(f.DBEdit4);
    ui::testing::EnterText(f.DBEdit4, "7");
    std::vector<std::string> regioes;
    // The search is scripted before the click that opens it: it records the offered regions and
    // then picks 32.
    Pesquisa(&regioes, "32");
    VaiPara(f.btnAdicionarExcecaoRegiaoVenda);
    Click(f.btnAdicionarExcecaoRegiaoVenda);
    // The 7 typed above is read from the table, not the form, which proves the save. The record
    // must then be back in edit state so the user can carry on.
    EXPECT_EQ(Texto1("SELECT PERCENTUAL_LIMITE_TROCA FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"), "7");
    EXPECT_EQ(F_ParametrosVenda->MainTable->State(), dsEdit);
    // Sorting keeps the check independent of the order in which the search lists the regions.
    std::sort(regioes.begin(), regioes.end());
    EXPECT_EQ(regioes, (std::vector<std::string>{"31", "32"}));
    EXPECT_EQ(Regras("SEQUENCIAL_REGIAO_VENDA = 32").size(), 7u);
    EXPECT_EQ(Regras("SEQUENCIAL_REGIAO_VENDA = 32")[1][2], "5");
    ASSERT_EQ(f.tabControlDataEntrega->Tabs()->Count(), 2);
    EXPECT_EQ(f.tabControlDataEntrega->TabIndex(), 1);
    EXPECT_EQ(f.tabControlDataEntrega->Tabs()->Strings(1), "Sul");
    EXPECT_EQ(f.Q_TabelaHorariosDataEntrega->FieldByName("SEQUENCIAL_REGIAO_VENDA").AsInteger(), 32);
    // While a variant exists the kind of validation cannot be changed, since the stored variants
    // belong to the current kind.
    EXPECT_FALSE(f.rdgTipoValidacaoData->Enabled());
    EXPECT_TRUE(f.btnExcluirExcecaoRegiaoVenda->Enabled());
    Pesquisa(&regioes, "");  // Sul is no longer offered
    Click(f.btnAdicionarExcecaoRegiaoVenda);
    EXPECT_EQ(regioes, (std::vector<std::string>{"31"}));
    // Removing the last variant unlocks the kind.
    sessao->ExpectMessage(mtConfirmation, "Deseja excluir a Exceção por Região Venda (Sul)?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(f.btnExcluirExcecaoRegiaoVenda);
    EXPECT_EQ(Regras("SEQUENCIAL_REGIAO_VENDA = 32").size(), 0u);
    EXPECT_EQ(f.tabControlDataEntrega->Tabs()->Count(), 1);
    EXPECT_TRUE(f.rdgTipoValidacaoData->Enabled());
  });
}

TEST_F(Pedidos, SwitchingTheRuleOffAsksNoKeepsEveryChangeUndoneYesDeletesTheRule) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET VALIDAR_DATA_ENTREGA_PEDIDO = 1, PERCENTUAL_LIMITE_TROCA = 1 "
       "WHERE CODIGO_EMPRESA = 1");
  // A single row is enough for switching off to ask first. It also shows that loading does not
  // fill an incomplete week up to seven days.
  Exec("INSERT INTO ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED (ID_PARAMETROS_DT_ENTREGA_PED, CODIGO_EMPRESA, DIA_SEMANA, "
       "ATE_HORARIO, ATE_NUMERO_DIAS, APOS_HORARIO, APOS_NUMERO_DIAS) VALUES (900, 1, 1, 0.5, 1, 0.5, 2)");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  const char* pergunta =
      "Atenção! Está operação irá excluir toda a parametrização de Data Entrega. Deseja continuar?";
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    ASSERT_EQ(f.Q_TabelaHorariosDataEntrega->RecordCount(), 1);
    VaiPara(f.DBEdit4);
    ui::testing::EnterText(f.DBEdit4, "9");
    // Moving to another edit makes DBEdit4 hand its text to the field, so the 9 is a real pending
    // change when the question comes.
    ui::testing::ClickInto(f.DBEdit9);
    VaiPara(f.ckbValidarDataEntregaPedido);
    sessao->ExpectMessage(mtWarning, pergunta, Buttons({mbYes, mbNo})).Answer(mrNo);
    Click(f.ckbValidarDataEntregaPedido);
    EXPECT_TRUE(f.ckbValidarDataEntregaPedido->Checked());
    EXPECT_EQ(Campo("PERCENTUAL_LIMITE_TROCA").AsString(), "1");  // every pending change undone
    EXPECT_EQ(F_ParametrosVenda->MainTable->State(), dsEdit);
    EXPECT_EQ(Regras().size(), 1u);
    // After No the box is still checked, so the same click asks again. Yes deletes the rows at
    // once and removes even the general tab.
    sessao->ExpectMessage(mtWarning, pergunta, Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(f.ckbValidarDataEntregaPedido);
    EXPECT_EQ(Regras().size(), 0u);
    EXPECT_EQ(f.tabControlDataEntrega->Tabs()->Count(), 0);
    EXPECT_FALSE(f.btnAdicionarExcecaoRegiaoVenda->Enabled());
  });
}

TEST_F(Pedidos, EntryWindowExceptionsRefuseEqualHoursOnlyWhileTheRuleIsOn) {
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_FALSE(f.btnAdicionarHorarioPedido->Enabled());
    TFDQuery* q = f.Q_ExcecoesUsuarioPedidos;
    // Leaves the new row unposted, so each caller decides whether Post should succeed or be
    // refused.
    auto linha = [&](double inicial, double final) {
      q->Insert();
      q->FieldByName("USUARIO").SetAsString("ANA");
      q->FieldByName("HORARIO_INICIAL").SetAsFloat(inicial);
      q->FieldByName("HORARIO_FINAL").SetAsFloat(final);
    };
    linha(0.5, 0.5);
    q->Post();  // the rule is off: accepted
    // The dataset caches its changes: ApplyUpdates writes the row and CommitUpdates clears the
    // change log. This is the one row counted at the end of the test.
    q->ApplyUpdates();
    q->CommitUpdates();
    VaiPara(f.dbchkAtivaHorario);
    Click(f.dbchkAtivaHorario);
    EXPECT_TRUE(f.btnAdicionarHorarioPedido->Enabled());
    const struct {
      double inicial, final;
      TMsgDlgType tipo;
      const char* texto;
    } recusas[] = {
        {0.5, 0.5, mtError, "Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!"},
        {0.6, 0.5, mtError, "Hora inicial não pode ser maior que hora final. Por favor verifique!"},
    };
    for (const auto& r : recusas) {
      SCOPED_TRACE(r.texto);
      linha(r.inicial, r.final);
      sessao->ExpectMessage(r.tipo, r.texto, Buttons({mbOK}));
      // The refusal shows its message and then raises EAbort, leaving the row in insert state.
      // Cancel is needed before the next case can insert.
      EXPECT_THROW(q->Post(), EAbort);
      q->Cancel();
    }
    // Neither hour is filled in here. The missing initial hour is reported first, and as a warning
    // where the other refusals are errors.
    q->Insert();
    q->FieldByName("USUARIO").SetAsString("ANA");
    sessao->ExpectMessage(mtWarning,
                          "Foi ativado a regra de horário para digitação de pedidos, e o Horário Inicial não foi "
                          "configurado, por favor verifique!",
                          Buttons({mbOK}));
    EXPECT_THROW(q->Post(), EAbort);
    q->Cancel();
  });
  EXPECT_EQ(Conta("ZELOR_VEN.USUARIO_EXCECAO_HORARIO"), "1");
}

TEST_F(Pedidos, AgentExceptionStartsWithZeroDaysAndIsWrittenBeforeTheSave) {
  Exec("INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, ID_ENTIDADE) "
       "VALUES (40, 'Agente SA', 'Agente', 10)");
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET CANCELAR_AUT_PEDIDOS = 1 WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    VaiPara(f.btnAdicionarExcecaoAgente);
    Pesquisa(nullptr, "40");
    Click(f.btnAdicionarExcecaoAgente);
    // Read right after the click, before any Post or save in the test, so adding the agent alone
    // must have written the row with zero days.
    EXPECT_EQ(Texto1("SELECT DIAS_CANCELAMENTO FROM ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN WHERE CODIGO_EMPRESA = 1 "
                     "AND CODIGO_REPRESENTANTE = 40"),
              "0");
    EXPECT_EQ(f.Q_ExcecaoPorAgenteVendas->FieldByName("NOME_FANTASIA").AsString(), "Agente");
    ui::testing::EditCell(f.cxgExcecaoAgentesDBTV, 0, f.cxgExcecaoAgentesDBTVDIAS_CANCELAMENTO, Variant(12));
    f.Q_ExcecaoPorAgenteVendas->Post();
    EXPECT_EQ(Texto1("SELECT DIAS_CANCELAMENTO FROM ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN"), "12");
    // The cancellation hour: a valid text is stored as a fraction of the day, a bad one refused.
    ui::testing::EnterText(f.edtHorarioCancelamentoPedido, "21:45");
    ui::testing::ClickInto(f.edtDiasCancelamento);
    // 21:45 is 0.875 + 0.03125 = 0.90625 of a day. The value is a floating-point fraction, hence
    // the tolerance.
    EXPECT_NEAR(Campo("HR_EXECUCAO_JOB_CANCEL_PEDIDO").AsFloat(), 21.0 / 24 + 45.0 / 1440, 1e-9);
    sessao->ExpectMessage(mtError, "Atenção! Hora Inválida. Por favor verifique.", Buttons({mbOK}));
    ui::testing::EnterText(f.edtHorarioCancelamentoPedido, "24:00");
    ui::testing::ClickInto(f.edtDiasCancelamento);
    EXPECT_EQ(f.ActiveControl(), f.edtHorarioCancelamentoPedido);
  });
}


// A window exception needs its company's record: a new record is saved first.
TEST_F(Pedidos, AddingAWindowExceptionSavesANewRecordFirst) {
  // The company must be switched before the form opens, so that the new record is created for
  // company 2.
  Tarvolib::SetEmpresa(2);
  Edita(
      [&](TF_ParametrosVendaDetalhe& f) {
        VaiPara(f.dbchkAtivaHorario);
        Click(f.dbchkAtivaHorario);
        // The window runs from 06:00 to 18:00. Both hours must be set before the button is
        // clicked, because that click saves the record.
        Campo("HORA_INICIAL").SetAsFloat(0.25);  // the rule on asks for its window
        Campo("HORA_FINAL").SetAsFloat(0.75);
        // This body runs while the dialog is open, inside the click below. The parameters row must
        // already be in the table by then, and the exception row must be in insert state with its
        // company filled in.
        sessao->ExpectModal<TF_ParametrosVendaDetalheExcecoesHorario>([&](TF_ParametrosVendaDetalheExcecoesHorario& d) {
          EXPECT_EQ(Conta("ZELOR_VEN.PARAMETROS", "CODIGO_EMPRESA = 2 AND ATIVA_HORARIO_PEDIDOS = 1"), "1");
          EXPECT_EQ(f.Q_ExcecoesUsuarioPedidos->State(), dsInsert);
          EXPECT_EQ(f.Q_ExcecoesUsuarioPedidos->FieldByName("CODIGO_EMPRESA").AsInteger(), 2);
          // Dropping the unfinished exception before leaving keeps the hour checks from running on
          // an empty row.
          f.Q_ExcecoesUsuarioPedidos->Cancel();
          Click(d.B_Sair);
        });
        Click(f.btnAdicionarHorarioPedido);
        EXPECT_EQ(F_ParametrosVenda->MainTable->State(), dsEdit);
      },
      true);
}

}  // namespace
