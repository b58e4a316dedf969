// The integration tab driven as a user would: routing and trip monitoring
// with the layout rule over its panels, the customer pre-registration
// defaults and JCOM, the Multi CTe lookups; every setting saved through the
// checks and read back after the editor is opened again.
#include <tuple>

#include "platform/rtl/Paths.h"
#include "platform/ui/Dump.h"
#include "platform/ui/Forms.h"
#include "sales_parameters/tests/AbasTest.h"

namespace {

using ui::testing::Check;
using ui::testing::ChooseItem;
using ui::testing::Click;
using ui::testing::EnterText;
using Editor = TF_ParametrosVendaDetalhe;

class Integracao : public teste::Abas {
 protected:
  void SetUp() override {
    Abas::SetUp();
    for (auto [id, nome] : {std::pair{1, "Ravex Cargas"}, std::pair{2, "PathFind Cargas"},
                            std::pair{3, "Trafegus Cargas"}, std::pair{4, "Multi CTe"}})
      Exec("INSERT INTO ZELOR_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (" + std::to_string(id) + ", '" +
           nome + "')");
    Exec("INSERT INTO ZELOR_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, TIPO_DESPESA) "
         "VALUES (11, 101, 'Pedágio', 'C')");
    Exec("INSERT INTO ZELOR_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, TIPO_DESPESA) "
         "VALUES (12, 102, 'Multa', 'D')");
  }
  // The record as saved.
  std::string Coluna(const std::string& coluna) {
    return Texto1("SELECT " + coluna + " FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
  }
  static void Grava(Editor& f) {
    Click(f.B_Grava);
    EXPECT_TRUE(f.ModalRunEnded());
  }
  static TTabSheet* Roteirizacao(Editor& f) { return f.pgcIntegracao->Pages(0); }
  static TTabSheet* Monitoramento(Editor& f) { return f.pgcIntegracao->Pages(1); }
  // A lookup box's entry chosen from its list, as the user drops it down.
  static void Escolhe(TDBLookupComboBox* c, int linha) {
    VaiPara(c);
    ChooseItem(c, linha);
  }
};

// ---------------------------------------------------------- routing, monitoring

TEST_F(Integracao, RoutingAndMonitoringSettingsRoundTripWithPasswordsMasked) {
  struct Texto {
    TDBEdit* Editor::*edit;
    const char* coluna;
    const char* digitado;
    const char* gravado;
    const char* mostrado = nullptr;  // the edit's text after reopening, when it differs from the typed one
  };
  const std::vector<Texto> ravexIds = {{&Editor::dbIdApiRav2, "ID_API_RAVEX", "1", "1"},
                                       {&Editor::DBEdit2, "ID_EMPRESA_RAVEX", "77", "77"},
                                       {&Editor::DBE_IdEmbacadorRavex, "ID_EMBARCADOR_RAVEX", "88", "88"}};
  const std::vector<Texto> roteirizador = {{&Editor::DBEdit6, "USUARIO_WS_VISILOG", "rota", "rota"},
                                           {&Editor::DBEdit34, "SENHA_WS_VISILOG", "r0t@", "r0t@"},
                                           {&Editor::edtDespesaPedagio, "ID_TIPO_DESPESA_PEDAGIO", "101", "11"}};
  const std::vector<Texto> ravex1 = {{&Editor::edtTempMinima, "TEMPERATURA_MINIMA", "-18", "-18", "-18,00"},
                                     {&Editor::edtTempMaxima, "TEMPERATURA_MAXIMA", "4,5", "4.5", "4,50"},
                                     {&Editor::edtCodigoCancelamento, "CODIGO_CANCELAMENTO", "9", "9"},
                                     {&Editor::edtUsuario, "WEB_SERVICE_USUARIO", "monit", "monit"},
                                     {&Editor::edtSenha, "WEB_SERVICE_SENHA", "m0n1t", "m0n1t"},
                                     {&Editor::edtHost, "WEB_SERVICE_HOST", "ws.frigo.local", "ws.frigo.local"},
                                     {&Editor::edtUrl, "WEB_SERVICE_URL", "/viagens", "/viagens"}};
  const std::vector<Texto> outros = {{&Editor::dbAPI_IntegracaoPathFind, "ID_API_CARGA_PATHFIND", "2", "2"},
                                     {&Editor::dbAPI_IntegracaoTrafegus, "ID_API_CARGA_TRAFEGUS", "3", "3"},
                                     {&Editor::dbCodigoPGR_Padrao, "CODIGO_PGR_PADRAO", "4455", "4455"}};
  auto digita = [](Editor& f, const std::vector<Texto>& textos) {
    for (const Texto& t : textos) {
      SCOPED_TRACE(t.coluna);
      TDBEdit* e = f.*t.edit;
      VaiPara(e);
      EnterText(e, t.digitado);
      ui::testing::Tab();
    }
  };
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, Roteirizacao(f));
    ChooseItem(f.rgRoteirizarPedido, 1);
    ChooseItem(f.rgRoteirizarPedidoFiltro, 2);
    // Ravex 2.0 routing shows its ids; the import folder wants layout 1 under Ravex 1.0 monitoring.
    Escolhe(f.cbxLayoutIntegracao, 4);
    digita(f, ravexIds);
    EXPECT_EQ(Campo("DSC_API_CARGA_TRAFEGUS").AsString(), "Ravex Cargas");
    Escolhe(f.cbxLayoutIntegracao, 1);
    sessao->ExpectDialog("folder").Inspect([](const DialogRequest& r) {
      EXPECT_EQ(r.values.at("Directory"), ExtractFilePath(Application->ExeName()));  // nothing chosen yet
      EXPECT_EQ(r.values.at("Options"), "7");
    }).Answer("/srv/rota/entrada");
    Click(f.btnCaminhoArquivoImportacao);
    sessao->ExpectDialog("folder").Answer("/srv/rota/saida");
    Click(f.btnCaminhoArquivoExportacao);
    sessao->ExpectDialog("folder").Inspect([](const DialogRequest& r) {
      EXPECT_EQ(r.values.at("Directory"), "/srv/rota/saida");  // starts from the folder shown
    }).Cancel();
    Click(f.btnCaminhoArquivoExportacao);
    // Pathfind routing: web service and toll expense.
    Escolhe(f.cbxLayoutIntegracao, 3);
    digita(f, roteirizador);
    EXPECT_EQ(Campo("DESCRICAO_DESPESA_PEDAGIO").AsString(), "Pedágio");
    EXPECT_EQ(Campo("ID_TIPO_DESPESA_PEDAGIO").AsInteger(), 11);

    ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
    Check(f.chkUtilizaMonitoramento, true);
    Escolhe(f.cmbLayoutIntegracao, 1);
    digita(f, ravex1);
    Escolhe(f.cmbDistribuicao, 5);
    sessao->ExpectDialog("folder").Answer("/srv/monitor/xml");
    VaiPara(f.edtCaminhoExportacao);
    ui::testing::ClickInto(f.edtCaminhoExportacao);
    ui::testing::Key('A');  // any key in the read-only edit opens the folder choice
    Escolhe(f.cmbLayoutIntegracao, 2);
    digita(f, {outros[0]});
    EXPECT_EQ(Campo("DSC_API_CARGA_PATHFIND").AsString(), "PathFind Cargas");
    Escolhe(f.cmbLayoutIntegracao, 3);
    digita(f, {outros[1], outros[2]});
    EXPECT_EQ(Campo("DSC_API_CARGA_TRAFEGUS").AsString(), "Trafegus Cargas");
    Escolhe(f.cmbLayoutIntegracao, 4);
    EXPECT_EQ(f.dbApiIntegracaoRavex2->Text(), "1");  // the routing tab's "ID API"
    EXPECT_EQ(f.DBEdit34->PasswordChar(), '*');
    EXPECT_EQ(f.edtSenha->PasswordChar(), '*');
    Grava(f);
  });
  for (const auto* lista : {&ravexIds, &roteirizador, &ravex1, &outros})
    for (const Texto& t : *lista) EXPECT_EQ(Coluna(t.coluna), t.gravado) << t.coluna;
  for (auto [coluna, valor] : {std::pair{"ROTEIRIZAR_PEDIDOS", "A"}, std::pair{"ROTEIRIZAR_PEDIDOS_FILTRO", "T"},
                               std::pair{"LAYOUT_EXPORTACAO_DADOS", "3"},
                               std::pair{"CAMINHO_IMP_PED_ROTEIRIZADOR", "/srv/rota/entrada"},
                               std::pair{"CAMINHO_GRAVACAO_ARQUIVO_EXP", "/srv/rota/saida"},
                               std::pair{"CAMINHO_EXPORTACAO_XML", "/srv/monitor/xml"},
                               std::pair{"UTILIZA_MONITORAMENTO_VIAGEM", "1"}, std::pair{"LAYOUT_INTEGRACAO", "X"},
                               std::pair{"TIPO_MONITORAMENTO", "GRI"}})
    EXPECT_EQ(Coluna(coluna), valor) << coluna;
  // Reopened: the controls show what was saved; the passwords never reach the screen's text.
  Edita([&](Editor& f) {
    for (const auto* lista : {&ravexIds, &roteirizador, &ravex1, &outros})
      for (const Texto& t : *lista) EXPECT_EQ((f.*t.edit)->Text(), t.mostrado ? t.mostrado : t.digitado) << t.coluna;
    EXPECT_EQ(f.cbxLayoutIntegracao->Text(), "Pathfind");
    EXPECT_EQ(f.cmbLayoutIntegracao->Text(), "Ravex 2.0");
    EXPECT_EQ(f.cmbDistribuicao->Text(), "Apenas gerenciamento de risco");
    EXPECT_EQ(f.rgRoteirizarPedidoFiltro->ItemIndex(), 2);
    EXPECT_EQ(f.DBText69->Caption(), "Pedágio");
    EXPECT_EQ(f.DBText51->Caption(), "PathFind Cargas");
    EXPECT_EQ(f.edtCaminhoExportacao->Text(), "/srv/monitor/xml");
    const std::string tela = ui::DumpForm(f);
    for (const char* senha : {"r0t@", "m0n1t"}) EXPECT_EQ(tela.find(senha), std::string::npos) << senha;
  });
}

// M is the monitoring layout, K the routing layout the box shows.
TEST_F(Integracao, LayoutRuleOverItsCombinations) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = NULL, LAYOUT_INTEGRACAO = 'T'");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  struct Caso {
    int m;  // row of the monitoring list (1 R, 2 P, 3 T, 4 X), 0 to keep it
    int k;  // row of the routing list (= its code), 0 to keep it
    bool ravexIds, webservice, exportacao, painelImportacao, importacao;
    int pagina;  // the one monitoring page shown
  };
  const Caso casos[] = {
      {0, 0, false, true, true, true, true, 2},    // as opened: no routing layout, Trafegus
      {0, 4, true, false, false, false, true, 2},  // Ravex 2.0 routing: only its ids
      {0, 5, false, false, true, false, true, 2},  // Roadnet: the export folder only
      {1, 1, false, true, true, true, true, 0},    // Ravex 1.0 with layout 1: the import folder
      {0, 2, false, true, true, true, false, 0},   // ... and with any other layout hidden
      {4, 1, false, true, true, true, false, 3},   // Ravex 2.0 monitoring: hidden whatever K is
      {2, 0, false, true, true, true, false, 1},   // PathFind leaves the import controls as they were
  };
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
    ui::testing::ChooseTab(f.pgcIntegracao, Roteirizacao(f));
    for (const Caso& c : casos) {
      SCOPED_TRACE("M " + std::to_string(c.m) + " K " + std::to_string(c.k));
      if (c.m) {
        ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
        Escolhe(f.cmbLayoutIntegracao, c.m);
        ui::testing::ChooseTab(f.pgcIntegracao, Roteirizacao(f));
      }
      if (c.k) Escolhe(f.cbxLayoutIntegracao, c.k);
      EXPECT_EQ(f.pnlApiRavex->Visible(), c.ravexIds);
      EXPECT_EQ(f.pnlWebservice->Visible(), c.webservice);
      EXPECT_EQ(f.pnlDespesaPedagio->Visible(), c.webservice);
      EXPECT_EQ(f.pnlExportacao->Visible(), c.exportacao);
      EXPECT_EQ(f.pnlCaminhoImportacao->Visible(), c.painelImportacao);
      EXPECT_EQ(f.edtCaminhoArquivoImportacao->Visible(), c.importacao);
      EXPECT_EQ(f.btnCaminhoArquivoImportacao->Visible(), c.importacao);
      EXPECT_EQ(f.pnlExportacao->Height(), f.pnlCaminhoExportacao->Height() + 2 +
                                               (c.painelImportacao ? f.pnlCaminhoImportacao->Height() : 0));
      for (int i = 0; i < 4; ++i) EXPECT_EQ(f.pgcMonitoramento->Pages(i)->TabVisible(), i == c.pagina) << i;
    }
  });
}

TEST_F(Integracao, TollExpenseApiFieldsAndTheFolderButtonsOutsideEditing) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 3");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  const std::string debito = "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.";
  const std::string invalido = "Tipo Despesa inválido ou não cadastrado.";
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, Roteirizacao(f));
    const struct {
      const char* codigo;
      const std::string* aviso;
      const char* descricao;
      const char* id;
    } casos[] = {{"101", nullptr, "Pedágio", "11"}, {"102", &debito, "", ""}, {"999", &invalido, "", ""},
                 {"", nullptr, "", ""}};
    for (const auto& c : casos) {
      SCOPED_TRACE(c.codigo);
      if (c.aviso) sessao->ExpectMessage(mtWarning, *c.aviso, Buttons({mbOK}));
      Digita(f.edtDespesaPedagio, c.codigo, f.DBEdit6);
      EXPECT_EQ(f.ActiveControl(), c.aviso ? static_cast<TWinControl*>(f.edtDespesaPedagio) : f.DBEdit6);
      EXPECT_EQ(Campo("DESCRICAO_DESPESA_PEDAGIO").AsString(), c.descricao);
      EXPECT_EQ(Campo("ID_TIPO_DESPESA_PEDAGIO").AsString(), c.id);
      if (c.aviso) EnterText(f.edtDespesaPedagio, "");
    }
    // F3 lists the credit types only; the choice is checked at once.
    std::vector<std::string> vistos;
    Pesquisa(&vistos, "101");
    ui::testing::ClickInto(f.edtDespesaPedagio);
    ui::testing::Key(114);
    EXPECT_EQ(vistos, std::vector<std::string>{"101"});
    EXPECT_EQ(Campo("ID_TIPO_DESPESA_PEDAGIO").AsInteger(), 11);

    // An API id without a row: no message, an empty description, the id kept.
    ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
    Escolhe(f.cmbLayoutIntegracao, 2);
    Digita(f.dbAPI_IntegracaoPathFind, "42", f.chkUtilizaMonitoramento);
    EXPECT_TRUE(Campo("DSC_API_CARGA_PATHFIND").IsNull());
    EXPECT_EQ(Campo("ID_API_CARGA_PATHFIND").AsInteger(), 42);
    Pesquisa(&vistos, "2");
    ui::testing::ClickInto(f.dbAPI_IntegracaoPathFind);
    ui::testing::Key(114);
    EXPECT_EQ(vistos, (std::vector<std::string>{"4", "2", "1", "3"}));  // by name
    EXPECT_EQ(Campo("DSC_API_CARGA_PATHFIND").AsString(), "PathFind Cargas");
    // The Ravex 2.0 field has no F3.
    Escolhe(f.cmbLayoutIntegracao, 4);
    ui::testing::ClickInto(f.dbApiIntegracaoRavex2);
    ui::testing::Key(114);
    Pesquisa(nullptr, "1");
    Click(f.btAPI_IntegracaoRavex2);
    EXPECT_EQ(Campo("DSC_API_CARGA_TRAFEGUS").AsString(), "Ravex Cargas");

    // The record no longer in edit: the folder buttons do nothing.
    F_ParametrosVenda->MainTable->Cancel();
    ui::testing::ChooseTab(f.pgcIntegracao, Roteirizacao(f));
    Click(f.btnCaminhoArquivoExportacao);
    ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
    Escolhe(f.cmbLayoutIntegracao, 1);
  });
}

TEST_F(Integracao, PgrCodeTakesDigitsAndThePastedTextIsCheckedOnLeaving) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T'");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
    VaiPara(f.dbCodigoPGR_Padrao);
    ui::testing::ClickInto(f.dbCodigoPGR_Padrao);
    ui::testing::Type("1a2-b 3ção");
    EXPECT_EQ(f.dbCodigoPGR_Padrao->Text(), "123");
    Clipboard()->SetAsText("45");
    ui::testing::Key('V', ssCtrl);
    EXPECT_EQ(f.dbCodigoPGR_Padrao->Text(), "12345");
    ui::testing::Tab();
    EXPECT_EQ(Campo("CODIGO_PGR_PADRAO").AsString(), "12345");
    // Letters that come in through the clipboard are refused when the field is left.
    ui::testing::ClickInto(f.dbCodigoPGR_Padrao);
    f.dbCodigoPGR_Padrao->SelectAll();
    Clipboard()->SetAsText("PGR9");
    ui::testing::Key('V', ssCtrl);
    sessao->ExpectErrorBox("'PGR9' is not a valid floating point value.");
    ui::testing::Tab();
    EXPECT_EQ(f.ActiveControl(), f.dbCodigoPGR_Padrao);
    EXPECT_EQ(Campo("CODIGO_PGR_PADRAO").AsString(), "12345");
  });
}

}  // namespace
