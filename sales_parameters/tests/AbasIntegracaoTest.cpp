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

// The pre-registration and Multi CTe fixtures further down derive from this one and call its SetUp
// before adding their own rows, so a row changed here shows up in their lists and lookups too.
class Integracao : public teste::Abas {
 protected:
  void SetUp() override {
    Abas::SetUp();
    // The tests type these ids and expect these names back as descriptions. Search lists are
    // expected in name order, so the ids come out as 4, 2, 1, 3 and renaming a row can break a
    // list check.
    for (auto [id, nome] : {std::pair{1, "Ravex Cargas"}, std::pair{2, "PathFind Cargas"},
                            std::pair{3, "Trafegus Cargas"}, std::pair{4, "Multi CTe"}})
      Exec("INSERT INTO ZELOR_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (" + std::to_string(id) + ", '" +
           nome + "')");
    // The key 11 and the code 101 differ on purpose. A user types the code and the record stores
    // the key, so a mix-up of the two shows as a wrong number.
    Exec("INSERT INTO ZELOR_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, TIPO_DESPESA) "
         "VALUES (11, 101, 'Pedágio', 'C')");
    // The debit counterpart, type 'D'. The toll expense takes credit types, so 102 has to be
    // refused when typed and left out of the F3 list.
    Exec("INSERT INTO ZELOR_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, TIPO_DESPESA) "
         "VALUES (12, 102, 'Multa', 'D')");
  }
  // The record as saved.
  std::string Coluna(const std::string& coluna) {
    // Reads the table with SQL instead of the open form's fields, so it sees what the save wrote
    // and not what the editor still holds. Company 1 is the record the tests edit.
    return Texto1("SELECT " + coluna + " FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
  }
  // For saves that must succeed, since the editor is expected to close. A save that should be
  // refused has to click B_Grava directly, as the Multi CTe test does.
  static void Grava(Editor& f) {
    Click(f.B_Grava);
    EXPECT_TRUE(f.ModalRunEnded());
  }
  // The pages of pgcIntegracao are reached by position: 0 and 1 here, 3 for JCOM, 4 for
  // pre-registration and 5 for Multi CTe. Inserting or moving a page shifts these numbers.
  static TTabSheet* Roteirizacao(Editor& f) { return f.pgcIntegracao->Pages(0); }
  static TTabSheet* Monitoramento(Editor& f) { return f.pgcIntegracao->Pages(1); }
  // A lookup box's entry chosen from its list, as the user drops it down.
  static void Escolhe(TDBLookupComboBox* c, int linha) {
    // The control is reached before the choice is made, as with the typed edits, so that whatever
    // was being edited before is left first.
    VaiPara(c);
    ChooseItem(c, linha);
  }
};

// ---------------------------------------------------------- routing, monitoring

TEST_F(Integracao, RoutingAndMonitoringSettingsRoundTripWithPasswordsMasked) {
  // One row describes a field through its whole trip: typed, saved, shown again. The edit is a
  // member pointer and not an object, because the same row is applied to two different editors,
  // the one that types and the one opened afterwards.
  struct Texto {
    TDBEdit* Editor::*edit;
    const char* coluna;
    const char* digitado;
    const char* gravado;
    const char* mostrado = nullptr;  // the edit's text after reopening, when it differs from the typed one
  };
  // Typed while Ravex 2.0 routing is chosen, because the panel with these ids is visible under
  // that layout and hidden under the others the layout test tries.
  const std::vector<Texto> ravexIds = {{&Editor::dbIdApiRav2, "ID_API_RAVEX", "1", "1"},
                                       {&Editor::DBEdit2, "ID_EMPRESA_RAVEX", "77", "77"},
                                       {&Editor::DBE_IdEmbacadorRavex, "ID_EMBARCADOR_RAVEX", "88", "88"}};
  // The toll expense shows the code-to-key step: 101 is typed, 11 is saved, and the reopened
  // editor shows 101 again.
  const std::vector<Texto> roteirizador = {{&Editor::DBEdit6, "USUARIO_WS_VISILOG", "rota", "rota"},
                                           {&Editor::DBEdit34, "SENHA_WS_VISILOG", "r0t@", "r0t@"},
                                           {&Editor::edtDespesaPedagio, "ID_TIPO_DESPESA_PEDAGIO", "101", "11"}};
  // The temperatures have three forms. "4,5" typed with a decimal comma is read from the column as
  // "4.5" and shown again as "4,50", which is why these two rows fill in the last member.
  const std::vector<Texto> ravex1 = {{&Editor::edtTempMinima, "TEMPERATURA_MINIMA", "-18", "-18", "-18,00"},
                                     {&Editor::edtTempMaxima, "TEMPERATURA_MAXIMA", "4,5", "4.5", "4,50"},
                                     {&Editor::edtCodigoCancelamento, "CODIGO_CANCELAMENTO", "9", "9"},
                                     {&Editor::edtUsuario, "WEB_SERVICE_USUARIO", "monit", "monit"},
                                     {&Editor::edtSenha, "WEB_SERVICE_SENHA", "m0n1t", "m0n1t"},
                                     {&Editor::edtHost, "WEB_SERVICE_HOST", "ws.frigo.local", "ws.frigo.local"},
                                     {&Editor::edtUrl, "WEB_SERVICE_URL", "/viagens", "/viagens"}};
  // Used by index below: row 0 is typed on the PathFind page, rows 1 and 2 on the Trafegus page.
  // Keep the order when adding rows.
  const std::vector<Texto> outros = {{&Editor::dbAPI_IntegracaoPathFind, "ID_API_CARGA_PATHFIND", "2", "2"},
                                     {&Editor::dbAPI_IntegracaoTrafegus, "ID_API_CARGA_TRAFEGUS", "3", "3"},
                                     {&Editor::dbCodigoPGR_Padrao, "CODIGO_PGR_PADRAO", "4455", "4455"}};
  // Tab leaves each edit after typing, the last one included. The lookups run on that exit, so the
  // descriptions checked right after a call depend on it.
  auto digita = [](Editor& f, const std::vector<Texto>& textos) {
    for (const Texto& t : textos) {
      SCOPED_TRACE(t.coluna);
      TDBEdit* e = f.*t.edit;
      VaiPara(e);
      EnterText(e, t.digitado);
      ui::testing::Tab();
    }
  };
  // A single editor session walks through several layouts, because each shows its own fields, and
  // saves once at the end. The last layout chosen on each tab is the one stored, while values
  // typed under the earlier ones must still be saved.
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, Roteirizacao(f));
    // The chosen rows are saved as letters: row 1 here becomes "A", and row 2 of the filter below
    // becomes "T".
    ChooseItem(f.rgRoteirizarPedido, 1);
    ChooseItem(f.rgRoteirizarPedidoFiltro, 2);
    // Ravex 2.0 routing shows its ids; the import folder wants layout 1 under Ravex 1.0 monitoring.
    Escolhe(f.cbxLayoutIntegracao, 4);
    digita(f, ravexIds);
    // The description goes into the field named for Trafegus although a Ravex id was typed. The
    // two ids share that field, so it holds the name for whichever was looked up last; further
    // down the same field reads "Trafegus Cargas".
    EXPECT_EQ(Campo("DSC_API_CARGA_TRAFEGUS").AsString(), "Ravex Cargas");
    Escolhe(f.cbxLayoutIntegracao, 1);
    // The answer is queued before the click, because the dialog opens and must be answered while
    // the click is still running.
    sessao->ExpectDialog("folder").Inspect([](const DialogRequest& r) {
      EXPECT_EQ(r.values.at("Directory"), ExtractFilePath(Application->ExeName()));  // nothing chosen yet
      EXPECT_EQ(r.values.at("Options"), "7");
    }).Answer("/srv/rota/entrada");
    Click(f.btnCaminhoArquivoImportacao);
    sessao->ExpectDialog("folder").Answer("/srv/rota/saida");
    Click(f.btnCaminhoArquivoExportacao);
    // Cancelling must leave the folder alone: the column check after the save still expects
    // "/srv/rota/saida".
    sessao->ExpectDialog("folder").Inspect([](const DialogRequest& r) {
      EXPECT_EQ(r.values.at("Directory"), "/srv/rota/saida");  // starts from the folder shown
    }).Cancel();
    Click(f.btnCaminhoArquivoExportacao);
    // Pathfind routing: web service and toll expense.
    Escolhe(f.cbxLayoutIntegracao, 3);
    // Layout 3 is chosen last on this tab, so it is the one saved, and typing here also proves
    // that its panel can be reached again after Ravex 2.0 had hidden it.
    digita(f, roteirizador);
    EXPECT_EQ(Campo("DESCRICAO_DESPESA_PEDAGIO").AsString(), "Pedágio");
    // The typed 101 has been turned into the key 11 already on leaving the edit, before any save.
    EXPECT_EQ(Campo("ID_TIPO_DESPESA_PEDAGIO").AsInteger(), 11);

    ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
    Check(f.chkUtilizaMonitoramento, true);
    Escolhe(f.cmbLayoutIntegracao, 1);
    digita(f, ravex1);
    // Row 5 is the entry shown as "Apenas gerenciamento de risco" after reopening, and it is saved
    // as "GRI".
    Escolhe(f.cmbDistribuicao, 5);
    // Queued before the edit is touched, since the key press below opens the dialog without any
    // button.
    sessao->ExpectDialog("folder").Answer("/srv/monitor/xml");
    VaiPara(f.edtCaminhoExportacao);
    ui::testing::ClickInto(f.edtCaminhoExportacao);
    ui::testing::Key('A');  // any key in the read-only edit opens the folder choice
    Escolhe(f.cmbLayoutIntegracao, 2);
    // A one-row list, because the Trafegus edits in the remaining rows are on a page that is
    // hidden while PathFind is chosen.
    digita(f, {outros[0]});
    EXPECT_EQ(Campo("DSC_API_CARGA_PATHFIND").AsString(), "PathFind Cargas");
    Escolhe(f.cmbLayoutIntegracao, 3);
    digita(f, {outros[1], outros[2]});
    EXPECT_EQ(Campo("DSC_API_CARGA_TRAFEGUS").AsString(), "Trafegus Cargas");
    Escolhe(f.cmbLayoutIntegracao, 4);
    // Nothing was typed in this edit. It shows the 1 entered as the Ravex id on the routing tab,
    // so a change in either place changes the same setting.
    EXPECT_EQ(f.dbApiIntegracaoRavex2->Text(), "1");  // the routing tab's "ID API"
    EXPECT_EQ(f.DBEdit34->PasswordChar(), '*');
    EXPECT_EQ(f.edtSenha->PasswordChar(), '*');
    Grava(f);
  });
  // Includes the fields whose layout was no longer chosen at the time of saving: switching from
  // Ravex 1.0 to PathFind, for instance, must not wipe the temperatures or the web service data.
  for (const auto* lista : {&ravexIds, &roteirizador, &ravex1, &outros})
    for (const Texto& t : *lista) EXPECT_EQ(Coluna(t.coluna), t.gravado) << t.coluna;
  // The settings made through lists, radio groups, the check box and the folder dialogs, which
  // have no typed text to compare. Row 4 of the monitoring list is stored as "X" and row 3 of the
  // routing list as "3".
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
    // No tab is chosen in this second editor, so the texts must be loaded by opening the record
    // and not by visiting a page.
    for (const auto* lista : {&ravexIds, &roteirizador, &ravex1, &outros})
      for (const Texto& t : *lista) EXPECT_EQ((f.*t.edit)->Text(), t.mostrado ? t.mostrado : t.digitado) << t.coluna;
    EXPECT_EQ(f.cbxLayoutIntegracao->Text(), "Pathfind");
    EXPECT_EQ(f.cmbLayoutIntegracao->Text(), "Ravex 2.0");
    EXPECT_EQ(f.cmbDistribuicao->Text(), "Apenas gerenciamento de risco");
    EXPECT_EQ(f.rgRoteirizarPedidoFiltro->ItemIndex(), 2);
    EXPECT_EQ(f.DBText69->Caption(), "Pedágio");
    EXPECT_EQ(f.DBText51->Caption(), "PathFind Cargas");
    EXPECT_EQ(f.edtCaminhoExportacao->Text(), "/srv/monitor/xml");
    // Text() above returned the passwords in clear, so comparing it cannot prove the masking. The
    // form's dump stands for what is on the screen, and the two passwords must not occur anywhere
    // in it.
    const std::string tela = ui::DumpForm(f);
    for (const char* senha : {"r0t@", "m0n1t"}) EXPECT_EQ(tela.find(senha), std::string::npos) << senha;
  });
}

// M is the monitoring layout, K the routing layout the box shows.
TEST_F(Integracao, LayoutRuleOverItsCombinations) {
  // Starts from a record without a routing layout and with Trafegus monitoring, the state that the
  // first row of the table expects to find on opening.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = NULL, LAYOUT_INTEGRACAO = 'T'");
  // The UPDATE goes straight to the table, so the record is located again before the editor opens;
  // otherwise the form would go on with the values it had read earlier.
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  // A 0 keeps the choice left by the row before, so the rows build on one another and cannot be
  // reordered or run alone.
  struct Caso {
    int m;  // row of the monitoring list (1 R, 2 P, 3 T, 4 X), 0 to keep it
    int k;  // row of the routing list (= its code), 0 to keep it
    bool ravexIds, webservice, exportacao, painelImportacao, importacao;
    int pagina;  // the one monitoring page shown
  };
  // Trace of the carried state: rows one to three run with monitoring 3. Row four sets 1 and 1,
  // and row five keeps monitoring 1 while routing becomes 2. Row seven keeps routing 1 from row
  // six and finds the import controls already hidden there.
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
      // Monitoring is set before routing, and the routing page is brought back in between because
      // its list is on that page. Both choices are in force by the time the panels are checked.
      if (c.m) {
        ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
        Escolhe(f.cmbLayoutIntegracao, c.m);
        ui::testing::ChooseTab(f.pgcIntegracao, Roteirizacao(f));
      }
      if (c.k) Escolhe(f.cbxLayoutIntegracao, c.k);
      EXPECT_EQ(f.pnlApiRavex->Visible(), c.ravexIds);
      EXPECT_EQ(f.pnlWebservice->Visible(), c.webservice);
      // The toll expense panel has no column of its own in the table: it must appear and vanish
      // together with the web service panel.
      EXPECT_EQ(f.pnlDespesaPedagio->Visible(), c.webservice);
      EXPECT_EQ(f.pnlExportacao->Visible(), c.exportacao);
      EXPECT_EQ(f.pnlCaminhoImportacao->Visible(), c.painelImportacao);
      // The edit and its button are checked apart from their panel, because the panel can be
      // visible with both hidden, as with monitoring 1 and routing 2.
      EXPECT_EQ(f.edtCaminhoArquivoImportacao->Visible(), c.importacao);
      EXPECT_EQ(f.btnCaminhoArquivoImportacao->Visible(), c.importacao);
      // The export panel shrinks when the import part is gone. With Roadnet it is the export
      // path's height plus 2; with routing layout 1 the import panel's height is added.
      EXPECT_EQ(f.pnlExportacao->Height(), f.pnlCaminhoExportacao->Height() + 2 +
                                               (c.painelImportacao ? f.pnlCaminhoImportacao->Height() : 0));
      // Exactly one of the four pages may be shown. Its index is one less than the row in the
      // monitoring list, so Trafegus, row 3, shows page 2.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(f.pgcMonitoramento->Pages(i)->TabVisible(), i == c.pagina) << i;
    }
  });
}

TEST_F(Integracao, TollExpenseApiFieldsAndTheFolderButtonsOutsideEditing) {
  // Routing layout 3 makes the web service and toll expense panels visible, which the typing below
  // needs.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 3");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  const std::string debito = "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.";
  const std::string invalido = "Tipo Despesa inválido ou não cadastrado.";
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, Roteirizacao(f));
    // The four outcomes of the exit check: an accepted credit type, an existing debit type, an
    // unknown code and an emptied edit. Both refusals must clear the description and the key, so
    // nothing is left from the 101 accepted first.
    const struct {
      const char* codigo;
      const std::string* aviso;
      const char* descricao;
      const char* id;
    } casos[] = {{"101", nullptr, "Pedágio", "11"}, {"102", &debito, "", ""}, {"999", &invalido, "", ""},
                 {"", nullptr, "", ""}};
    for (const auto& c : casos) {
      SCOPED_TRACE(c.codigo);
      // Only the refusals queue a message; the empty code is accepted silently and acts as the way
      // to clear the setting.
      if (c.aviso) sessao->ExpectMessage(mtWarning, *c.aviso, Buttons({mbOK}));
      Digita(f.edtDespesaPedagio, c.codigo, f.DBEdit6);
      // A refused code keeps the focus in the edit, an accepted one lets it go on to the user
      // name.
      EXPECT_EQ(f.ActiveControl(), c.aviso ? static_cast<TWinControl*>(f.edtDespesaPedagio) : f.DBEdit6);
      EXPECT_EQ(Campo("DESCRICAO_DESPESA_PEDAGIO").AsString(), c.descricao);
      EXPECT_EQ(Campo("ID_TIPO_DESPESA_PEDAGIO").AsString(), c.id);
      // Empties the refused text, so the next row starts from something the exit accepts.
      if (c.aviso) EnterText(f.edtDespesaPedagio, "");
    }
    // F3 lists the credit types only; the choice is checked at once.
    std::vector<std::string> vistos;
    // The search is prepared before the key press: it records the rows offered and picks 101. The
    // debit type 102 exists in the table but must not be among them.
    Pesquisa(&vistos, "101");
    ui::testing::ClickInto(f.edtDespesaPedagio);
    // 114 is the virtual key code of F3.
    ui::testing::Key(114);
    EXPECT_EQ(vistos, std::vector<std::string>{"101"});
    // Picking from the list runs the same check as leaving the edit, so the key is already there
    // with no Tab in between.
    EXPECT_EQ(Campo("ID_TIPO_DESPESA_PEDAGIO").AsInteger(), 11);

    // An API id without a row: no message, an empty description, the id kept.
    ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
    Escolhe(f.cmbLayoutIntegracao, 2);
    // Unlike the toll expense, an unknown id is no reason to hold the user here: no message is
    // queued, so one appearing would be unexpected, and the 42 must survive.
    Digita(f.dbAPI_IntegracaoPathFind, "42", f.chkUtilizaMonitoramento);
    EXPECT_TRUE(Campo("DSC_API_CARGA_PATHFIND").IsNull());
    EXPECT_EQ(Campo("ID_API_CARGA_PATHFIND").AsInteger(), 42);
    Pesquisa(&vistos, "2");
    ui::testing::ClickInto(f.dbAPI_IntegracaoPathFind);
    ui::testing::Key(114);
    // Name order is Multi CTe, PathFind, Ravex, Trafegus, hence 4, 2, 1, 3. The list is not
    // narrowed to the layout in use.
    EXPECT_EQ(vistos, (std::vector<std::string>{"4", "2", "1", "3"}));  // by name
    EXPECT_EQ(Campo("DSC_API_CARGA_PATHFIND").AsString(), "PathFind Cargas");
    // The Ravex 2.0 field has no F3.
    Escolhe(f.cmbLayoutIntegracao, 4);
    ui::testing::ClickInto(f.dbApiIntegracaoRavex2);
    // No search has been prepared at this point, so the key must not open a list. The button below
    // is the way to search for this field.
    ui::testing::Key(114);
    Pesquisa(nullptr, "1");
    Click(f.btAPI_IntegracaoRavex2);
    // The shared description field again: a Ravex id chosen on the monitoring tab fills the field
    // named for Trafegus.
    EXPECT_EQ(Campo("DSC_API_CARGA_TRAFEGUS").AsString(), "Ravex Cargas");

    // The record no longer in edit: the folder buttons do nothing.
    F_ParametrosVenda->MainTable->Cancel();
    ui::testing::ChooseTab(f.pgcIntegracao, Roteirizacao(f));
    // No folder dialog is queued, which is how the test states that none may open.
    Click(f.btnCaminhoArquivoExportacao);
    ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
    Escolhe(f.cmbLayoutIntegracao, 1);
  });
}

TEST_F(Integracao, PgrCodeTakesDigitsAndThePastedTextIsCheckedOnLeaving) {
  // The PGR code is on the Trafegus page, which is the one shown when the saved monitoring layout
  // is 'T'.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T'");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, Monitoramento(f));
    VaiPara(f.dbCodigoPGR_Padrao);
    ui::testing::ClickInto(f.dbCodigoPGR_Padrao);
    // The key filter drops characters one at a time: from "1a2-b 3ção" the letters, the hyphen and
    // the space are lost and 1, 2 and 3 remain.
    ui::testing::Type("1a2-b 3ção");
    EXPECT_EQ(f.dbCodigoPGR_Padrao->Text(), "123");
    Clipboard()->SetAsText("45");
    // Pasting does not pass through the key filter and inserts at the caret, so "45" lands after
    // "123". Ctrl+V itself must not be swallowed by the filter.
    ui::testing::Key('V', ssCtrl);
    EXPECT_EQ(f.dbCodigoPGR_Padrao->Text(), "12345");
    ui::testing::Tab();
    EXPECT_EQ(Campo("CODIGO_PGR_PADRAO").AsString(), "12345");
    // Letters that come in through the clipboard are refused when the field is left.
    ui::testing::ClickInto(f.dbCodigoPGR_Padrao);
    // With everything selected the paste replaces the 12345 instead of adding to it, and the error
    // below can therefore quote the clipboard text alone.
    f.dbCodigoPGR_Padrao->SelectAll();
    Clipboard()->SetAsText("PGR9");
    ui::testing::Key('V', ssCtrl);
    // The refusal comes from converting the text for a numeric field, not from a check of the
    // form, so it is an error box and not one of the warnings used elsewhere.
    sessao->ExpectErrorBox("'PGR9' is not a valid floating point value.");
    ui::testing::Tab();
    EXPECT_EQ(f.ActiveControl(), f.dbCodigoPGR_Padrao);
    // The failed conversion leaves the last good value in the record even though the edit still
    // shows other text.
    EXPECT_EQ(Campo("CODIGO_PGR_PADRAO").AsString(), "12345");
  });
}

}  // namespace

namespace {

using ui::testing::Check;
using ui::testing::ChooseItem;
using ui::testing::Click;
using ui::testing::EnterText;
using Editor = TF_ParametrosVendaDetalhe;

// Customer type 4 has its own channel for service type 71 only; type 5 none.
// Service type 71 offers floor areas 81 and 82, 72 only 82, 73 has no items.
class PreCadastro : public Integracao {
 protected:
  // Several rows exist to be left out. Agent 5 has regions 30 and 31 but the user is granted 30;
  // region 32 is agent 6's; registration type 20 is not granted. Floor area 83 and level 97 appear
  // in no service type's items, yet 83 must be refused and 97 accepted. Keys and typed codes
  // differ, such as 40 for customer type 4.
  void SetUp() override {
    Integracao::SetUp();
    for (const char* sql : {
             "INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, CGC_CPF) VALUES (5, 'Agente Cinco', '5')",
             "INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, CGC_CPF) VALUES (6, 'Agente Seis', '6')",
             "INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (30, 'Norte')",
             "INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (31, 'Sul')",
             "INSERT INTO ZELOR_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (32, 'Leste')",
             "INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (5, 30)",
             "INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (5, 31)",
             "INSERT INTO ZELOR_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (6, 32)",
             "INSERT INTO ZELOR_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('VENDAS', 30)",
             "INSERT INTO ZELOR_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES (1, 10, 'Varejo')",
             "INSERT INTO ZELOR_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES (2, 20, 'Atacado')",
             "INSERT INTO ZELOR_FIN.TIPO_CADASTRO_USUARIO (ID_TIPO_CADASTRO, USUARIO) VALUES (1, 'VENDAS')",
             "INSERT INTO ZELOR_VEN.CANAL_VENDAS (ID_CANAL_VENDAS, DESCRICAO) VALUES (60, 'Food Service')",
             "INSERT INTO ZELOR_VEN.CANAL_VENDAS (ID_CANAL_VENDAS, DESCRICAO) VALUES (61, 'Varejo')",
             "INSERT INTO ZELOR_VEN.CANAL_VENDAS (ID_CANAL_VENDAS, DESCRICAO) VALUES (62, 'Balcão')",
             "INSERT INTO ZELOR_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO, DETALHES, "
             "ID_CANAL_VENDAS) VALUES (40, 4, 'Restaurante', 'Salão', 60)",
             "INSERT INTO ZELOR_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO, DETALHES, "
             "ID_CANAL_VENDAS) VALUES (41, 5, 'Mercado', NULL, 61)",
             "INSERT INTO ZELOR_FIN.TIPO_CLIENTE_CANAL (ID_CANAL_VENDAS, ID_TIPO_ATENDIMENTO, SEQUENCIAL_TIPO_CLIENTE) "
             "VALUES (62, 71, 40)",
             "INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO (ID_TIPO_ATENDIMENTO, DESCRICAO) VALUES (71, 'Balcão')",
             "INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO (ID_TIPO_ATENDIMENTO, DESCRICAO) VALUES (72, 'Entrega')",
             "INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO (ID_TIPO_ATENDIMENTO, DESCRICAO) VALUES (73, 'Sem itens')",
             "INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO_ITEM (ID_TIPO_ATENDIMENTO, ID_CLIENTE_METRAGEM, "
             "ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO) VALUES (71, 81, 91, 95, '1')",
             "INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO_ITEM (ID_TIPO_ATENDIMENTO, ID_CLIENTE_METRAGEM, "
             "ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO) VALUES (71, 82, 92, 96, '0')",
             "INSERT INTO ZELOR_VEN.TIPO_ATENDIMENTO_ITEM (ID_TIPO_ATENDIMENTO, ID_CLIENTE_METRAGEM, "
             "ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO) VALUES (72, 82, 92, NULL, NULL)",
             "INSERT INTO ZELOR_FIN.CLIENTE_METRAGEM (ID_CLIENTE_METRAGEM, DESCRICAO) VALUES (81, 'Até 50 m²')",
             "INSERT INTO ZELOR_FIN.CLIENTE_METRAGEM (ID_CLIENTE_METRAGEM, DESCRICAO) VALUES (82, 'Até 100 m²')",
             "INSERT INTO ZELOR_FIN.CLIENTE_METRAGEM (ID_CLIENTE_METRAGEM, DESCRICAO) VALUES (83, 'Grande')",
             "INSERT INTO ZELOR_FIN.CLIENTE_FUNCIONARIOS (ID_CLIENTE_FUNCIONARIOS, DESCRICAO) VALUES (91, 'Até 5')",
             "INSERT INTO ZELOR_FIN.CLIENTE_FUNCIONARIOS (ID_CLIENTE_FUNCIONARIOS, DESCRICAO) VALUES (92, 'Até 20')",
             "INSERT INTO ZELOR_FIN.CLIENTE_NIVEIS (ID_CLIENTE_NIVEIS, DESCRICAO) VALUES (95, 'Bronze')",
             "INSERT INTO ZELOR_FIN.CLIENTE_NIVEIS (ID_CLIENTE_NIVEIS, DESCRICAO) VALUES (96, 'Prata')",
             "INSERT INTO ZELOR_FIN.CLIENTE_NIVEIS (ID_CLIENTE_NIVEIS, DESCRICAO) VALUES (97, 'Ouro')",
             "INSERT INTO ZELOR_FIN.CLIENTE_TAMANHO (ID_CLIENTE_TAMANHO, DESCRICAO) VALUES (1, 'Pequeno')",
             "INSERT INTO ZELOR_VEN.PUBLICO_VENDAS (ID_PUBLICO_VENDAS, DESCRICAO) VALUES (1, 'Consumidor')"})
      Exec(sql);
  }
  static TTabSheet* Pagina(Editor& f) { return f.pgcIntegracao->Pages(4); }
  // The outer tab has to be chosen before the inner one, since the inner pages are on it.
  void Abre(Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, Pagina(f));
  }
};

TEST_F(PreCadastro, DefaultsAndJcomOptionsRoundTrip) {
  // Every commercial default is required by the save: all are given here.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET OBRIG_INF_ADIC_PRE_CADASTRO = 1");
  // Locates the record again so that the editor sees the flag just written, without which the save
  // would not ask for the defaults.
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    Abre(f);
    // The third argument is the control the focus moves to. Leaving is what triggers the lookup,
    // so each default is complete before the next is typed.
    Digita(f.DBEditagente, "5", f.DBEdittipocadastro);
    Pesquisa(nullptr, "30");
    Click(f.btnregiaovenda);
    Digita(f.DBEdittipocadastro, "10", f.edtTipoCliente);
    Digita(f.edtTipoCliente, "4", f.edtTamanho);
    Digita(f.edtTamanho, "1", f.edtTipoAtendimento);
    // Service type 71 brings its own dependent defaults: floor area 81, staff 91, level 95 and
    // tray option 1. The two choices made after it, level 97 and tray option 2, must win over
    // them, while 81 and 91 are saved without being typed.
    Digita(f.edtTipoAtendimento, "71", f.edtNivel);
    Digita(f.edtNivel, "97", f.edtPublico);
    Pesquisa(nullptr, "1");
    Click(f.btnPublico);
    ChooseItem(f.rdgBandejados, 2);
    // Customer type 4 has 60, "Food Service", as its general channel, but a row of its own for
    // service type 71 that names 62, so "Balcão" is the right one.
    EXPECT_EQ(f.txtCanal->Caption(), "Balcão");
    EXPECT_EQ(f.txtDetalhe->Caption(), "Salão");
    ui::testing::ChooseTab(f.pgcIntegracao, f.pgcIntegracao->Pages(3));
    Check(f.cbxAtualizaStatus, true);
    Check(f.cbxAgrupaPedido, true);
    // Checked and then cleared again, so that the save is seen to write "0" for an option the user
    // turned off.
    Check(f.cbxAgrupaPedido, false);
    ChooseItem(f.rgIntegracaoClienteJCOM, 1);
    Grava(f);
  });
  // The registration type is saved as key 1 for the typed 10, and the customer type as key 40 for
  // the typed 4. The channel 62 was never entered; it was derived from the customer and service
  // types.
  for (auto [coluna, valor] :
       {std::pair{"CODIGO_REPRESENTANTE", "5"}, std::pair{"SEQUENCIAL_REGIAO_VENDA", "30"},
        std::pair{"ID_TIPO_CADASTRO", "1"}, std::pair{"SEQUENCIAL_TIPO_CLIENTE", "40"},
        std::pair{"ID_CLIENTE_TAMANHO", "1"}, std::pair{"ID_TIPO_ATENDIMENTO", "71"},
        std::pair{"ID_CLIENTE_METRAGEM", "81"}, std::pair{"ID_CLIENTE_FUNCIONARIOS", "91"},
        std::pair{"ID_CLIENTE_NIVEIS", "97"}, std::pair{"BANDEJADO", "2"}, std::pair{"ID_PUBLICO_VENDAS", "1"},
        std::pair{"ID_CANAL_VENDAS", "62"}, std::pair{"ATUALIZA_STATUS_PEDIDO_JCOM", "1"},
        std::pair{"AGRUPA_PEDIDOS", "0"}, std::pair{"INTEGRACAO_CLIENTE_JCOM", "P"}})
    EXPECT_EQ(Coluna(coluna), valor) << coluna;
  Edita([&](Editor& f) {
    // Descriptions have to be looked up again from the saved keys, including the floor area and
    // staff texts that nobody typed.
    for (auto [texto, valor] :
         {std::pair{f.DBdescagente, "Agente Cinco"}, std::pair{f.dbregiaovenda, "Norte"},
          std::pair{f.DBTextdesctipocadastro, "Varejo"}, std::pair{f.txtTipoCliente, "Restaurante"},
          std::pair{f.txtTamanho, "Pequeno"}, std::pair{f.txtTipoAtendimento, "Balcão"},
          std::pair{f.txtMetragem, "Até 50 m²"}, std::pair{f.txtFuncionarios, "Até 5"}, std::pair{f.txtNivel, "Ouro"},
          std::pair{f.txtPublico, "Consumidor"}, std::pair{f.txtCanal, "Balcão"}})
      EXPECT_EQ(texto->Caption(), valor) << texto->Name();
    // The way back from key to code: the record holds 1 and 40, and the edits show 10 and 4.
    EXPECT_EQ(f.DBEdittipocadastro->Text(), "10");
    EXPECT_EQ(f.edtTipoCliente->Text(), "4");
    EXPECT_EQ(f.rdgBandejados->ItemIndex(), 2);
    EXPECT_TRUE(f.cbxAtualizaStatus->Checked());
    EXPECT_FALSE(f.cbxAgrupaPedido->Checked());
    EXPECT_EQ(f.rgIntegracaoClienteJCOM->ItemIndex(), 1);
  });
}

// The service type's items give the dependent defaults when the type really
// changes; the customer type with the service type give the channel.
TEST_F(PreCadastro, ServiceTypeAndCustomerTypeExits) {
  Edita([&](Editor& f) {
    Abre(f);
    // The fields checked are the ones listed, not the whole record, and each row starts from the
    // state the one before left. A row inserted in the middle can change what the later ones
    // should expect.
    struct Caso {
      TDBEdit* Editor::*edit;
      const char* digitado;
      const char* aviso;  // warning; the focus then stays (or goes to the customer type)
      std::vector<std::pair<const char*, const char*>> campos;
    };
    const char* semItens = "Itens do Tipo de Atendimento não Cadastrado!";
    // Type 71 has two items and its defaults come from the first, 81; 82 is then allowed because
    // the second offers it. Type 72 has one item without level or tray option: the level ends up
    // empty, the option 0. Customer type 4 has a channel row for 71 alone, so 72 leaves the
    // channel empty and does not fall back to 60, whereas type 5 has no such rows and keeps its
    // general 61.
    const Caso casos[] = {
        {&Editor::edtTipoAtendimento, "71", "É Necessário informar o Tipo de Cliente!", {{"ID_CLIENTE_METRAGEM", ""}}},
        // the refused service type stays typed, so the channel is looked up with it
        {&Editor::edtTipoCliente, "4", nullptr, {{"SEQUENCIAL_TIPO_CLIENTE", "40"}, {"ID_CANAL_VENDAS", "62"}}},
        {&Editor::edtTipoAtendimento, "71", nullptr,
         {{"ID_CLIENTE_METRAGEM", "81"}, {"ID_CLIENTE_FUNCIONARIOS", "91"}, {"ID_CLIENTE_NIVEIS", "95"},
          {"BANDEJADO", "1"}, {"DESCRICAO_CLIENTE_METRAGEM", "Até 50 m²"}, {"ID_CANAL_VENDAS", "62"},
          {"DESCRICAO_CANAL_VENDAS", "Balcão"}}},
        {&Editor::edtMetragem, "82", nullptr, {{"DESCRICAO_CLIENTE_METRAGEM", "Até 100 m²"}}},
        // the same service type again: the user's floor area stays
        {&Editor::edtTipoAtendimento, "71", nullptr, {{"ID_CLIENTE_METRAGEM", "82"}}},
        {&Editor::edtMetragem, "83", "Metragem Cliente não Cadastrada para este Tipo de Atendimento!",
         {{"DESCRICAO_CLIENTE_METRAGEM", "Até 100 m²"}}},
        {&Editor::edtMetragem, "82", nullptr, {}},
        {&Editor::edtNivel, "97", nullptr, {{"DESCRICAO_NIVEIS", "Ouro"}}},  // a level of any service type
        // empty item values become 0, which the exits then clear; the type has no channel for 72
        {&Editor::edtTipoAtendimento, "72", nullptr,
         {{"ID_CLIENTE_METRAGEM", "82"}, {"ID_CLIENTE_NIVEIS", ""}, {"DESCRICAO_NIVEIS", ""}, {"BANDEJADO", "0"},
          {"ID_CANAL_VENDAS", ""}}},
        {&Editor::edtTipoCliente, "5", nullptr, {{"ID_CANAL_VENDAS", "61"}, {"DESCRICAO_CANAL_VENDAS", "Varejo"}}},
        {&Editor::edtTipoAtendimento, "73", semItens, {{"DESCRICAO_TIPO_ATENDIMENTO", "Sem itens"}}},
        {&Editor::edtTipoCliente, "8", "Tipo Cliente não Cadastrado!", {}},
        {&Editor::edtTipoCliente, "8", nullptr, {}},  // the same unknown code: no second warning
        {&Editor::edtTipoAtendimento, "", nullptr,
         {{"ID_CLIENTE_METRAGEM", ""}, {"ID_CLIENTE_FUNCIONARIOS", ""}, {"DESCRICAO_CLIENTE_METRAGEM", ""},
          {"ID_CANAL_VENDAS", ""}}},
        {&Editor::edtTipoCliente, "5", nullptr, {}},
        {&Editor::edtTipoAtendimento, "99", "Tipo Atendimento não Cadastrado!", {}},
        {&Editor::edtTipoAtendimento, "99", "Tipo Atendimento não Cadastrado!", {}},  // asked again
    };
    for (const Caso& c : casos) {
      TDBEdit* e = f.*c.edit;
      SCOPED_TRACE(std::string(e->Name()) + " " + c.digitado);
      // Queued before the typing, because the warning appears while the edit is being left.
      if (c.aviso) sessao->ExpectMessage(mtWarning, c.aviso, Buttons({mbOK}));
      Digita(e, c.digitado, f.edtPublico);
      // Verifying in each round ties a warning that failed to appear to its own row instead of to
      // the end of the test.
      sessao->Verify();
      // The missing customer type is recognised by the words "Tipo de Cliente" in the warning.
      // "Tipo Cliente não Cadastrado!" lacks the "de", so that one counts as an ordinary refusal
      // and the focus stays on the edit.
      const bool paraCliente = c.aviso && std::string(c.aviso).find("Tipo de Cliente") != std::string::npos;
      EXPECT_EQ(f.ActiveControl(), !c.aviso ? f.edtPublico : paraCliente ? f.edtTipoCliente : e);
      for (auto [coluna, valor] : c.campos) EXPECT_EQ(Campo(coluna).AsString(), valor) << coluna;
    }
  });
}

TEST_F(PreCadastro, AgentRegionsAndTheButtonsThatNeedAServiceType) {
  Edita([&](Editor& f) {
    Abre(f);
    // An unknown agent is an error message but no refusal, unlike the service and customer types,
    // whose edits hold the focus.
    sessao->ExpectMessage(mtError, "ATENÇÃO! Agente não localizado. Por favor verifique.", Buttons({mbOK}));
    Digita(f.DBEditagente, "9", f.edtPublico);
    EXPECT_EQ(f.ActiveControl(), f.edtPublico);  // reported, not refused
    // The agent has to be known before the region list is opened, since the regions offered are
    // those of the agent.
    Digita(f.DBEditagente, "5", f.edtPublico);
    EXPECT_EQ(f.DBdescagente->Caption(), "Agente Cinco");
    // Only the agent's regions granted to a user who does not see them all.
    std::vector<std::string> vistas;
    Pesquisa(&vistas, "");
    Click(f.btnregiaovenda);
    // Agent 5 works regions 30 and 31, but the user has a grant for 30 alone.
    EXPECT_EQ(vistas, std::vector<std::string>{"30"});
    // Two different reasons with the same answer: 31 is the agent's but not granted to the user,
    // and 32 belongs to another agent. The typed code is held to the same limits as the list.
    for (const char* regiao : {"31", "32"}) {
      sessao->ExpectMessage(mtError, "ATENÇÃO! Região de Venda não localizado. Por favor verifique.", Buttons({mbOK}));
      Digita(f.dbregiaovendaprecad, regiao, f.edtPublico);
      EXPECT_TRUE(Campo("DESCRICAO_REGIAO_VENDA").IsNull()) << regiao;
    }
    Exec("UPDATE ZELOR_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = 1 WHERE USERNAME = 'VENDAS'");
    // The open query still holds the permission it read earlier, so it is closed and opened again
    // to pick up the change.
    f.Q_PermissaoUsuario->Close();
    f.Q_PermissaoUsuario->Open();
    Pesquisa(&vistas, "31");
    Click(f.btnregiaovenda);
    // Seeing all regions lifts the user's limit, not the agent's: 31 joins the list and agent 6's
    // region 32 stays out.
    EXPECT_EQ(vistas, (std::vector<std::string>{"30", "31"}));
    EXPECT_EQ(f.dbregiaovenda->Caption(), "Sul");
    // Registration types granted to the user; a typed unknown one shows nothing.
    Pesquisa(&vistas, "");
    Click(f.btntipocadstro);
    // Type 20 exists too, but the user has been granted type 10 alone.
    EXPECT_EQ(vistas, std::vector<std::string>{"10"});
    Digita(f.DBEdittipocadastro, "30", f.edtPublico);
    EXPECT_TRUE(Campo("DESCRICAO_TIPO_CADASTRO").IsNull());
    // Floor area and level need a service type first.
    for (TSpeedButton* b : {f.btnMetragem, f.btnNivel}) {
      SCOPED_TRACE(b->Name());
      // No service type was given in this test, so both buttons must warn and send the focus to
      // the edit that is missing its value, without opening a list.
      sessao->ExpectMessage(mtWarning, "É Necessário Informar o Tipo de Atendimento!", Buttons({mbOK}));
      Click(b);
      EXPECT_EQ(f.ActiveControl(), f.edtTipoAtendimento);
    }
    // F3 on a disabled button does nothing.
    f.btnTamanho->SetEnabled(false);
    // F3 in the edit follows the state of its button. No search is prepared, so a list opening
    // here would be unexpected.
    ui::testing::ClickInto(f.edtTamanho);
    ui::testing::Key(114);
  });
}

}  // namespace

namespace {

using ui::testing::Check;
using ui::testing::Click;
using ui::testing::EnterText;
using Editor = TF_ParametrosVendaDetalhe;

// Account 3101 has a cost centre and takes only object 601; 3103 takes any;
// 3104 is the head office's (company 2 has company 1 as its branch); 3102
// is another company's.
class MultiCte : public Integracao {
 protected:
  void SetUp() override {
    Integracao::SetUp();
    // The last two numbers are the active flag and whether user permission applies. Category 3 is
    // inactive, and 4 and 5 are restricted, which leaves 1, 2 and 5 for the list.
    for (auto [id, nome, ativa, permissao] :
         {std::tuple{1, "Frete CTe", 1, 0}, std::tuple{2, "CTe Complementar", 1, 0}, std::tuple{3, "Inativa", 0, 0},
          std::tuple{4, "Restrita", 1, 1}, std::tuple{5, "Concedida", 1, 1}})
      Exec("INSERT INTO ZELOR_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "UTILIZA_PERMISSAO_USUARIO) VALUES (" + std::to_string(id) + ", '" + nome + "', " + std::to_string(ativa) +
           ", " + std::to_string(permissao) + ")");
    Exec("INSERT INTO ZELOR_MAT.CATEGORIA_ENTRADA_USUARIO (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO) VALUES (5, 'VENDAS')");
    // Category 4 does have a grant, but for another user. This tells a check for the current
    // user's grant from one that is content with any grant.
    Exec("INSERT INTO ZELOR_MAT.CATEGORIA_ENTRADA_USUARIO (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO) VALUES (4, 'ANA')");
    // The account number typed, such as 3101, differs from the key, 501, and it is the number that
    // the parameters store. The last value marks a cost centre, which only 3101 has.
    for (auto [id, conta, descricao, empresa, centro] :
         {std::tuple{501, "3101", "Fretes", 1, 1}, std::tuple{502, "3102", "Alheia", 3, 0},
          std::tuple{503, "3103", "Sem centro", 1, 0}, std::tuple{504, "3104", "Da matriz", 2, 0}})
      Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, ATIVA, "
           "VISIVEL_FINANCEIRO, POSSUI_CENTRO_CUSTO) VALUES (" + std::to_string(id) + ", '" + conta + "', '" +
           descricao + "', " + std::to_string(empresa) + ", 1, 1, " + std::to_string(centro) + ")");
    // Makes company 2 the head office of company 1, through which account 3104 becomes usable for
    // company 1. Account 3102 belongs to company 3, which has no such link.
    Exec("INSERT INTO ZELOR_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (2, 1)");
    // The description is passed as ready SQL text with its own quotes, so that object 604 can be
    // given a real NULL instead of the word. Object 603 is the inactive one.
    for (auto [id, descricao, ativo] : {std::tuple{601, "'Logística'", 1}, std::tuple{602, "'Comercial'", 1},
                                        std::tuple{603, "'Antigo'", 0}, std::tuple{604, "NULL", 1}})
      Exec("INSERT INTO ZELOR_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (" + std::to_string(id) +
           ", " + descricao + ", " + std::to_string(ativo) + ")");
    // Links by keys: 501 is the row of account 3101.
    Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (501, 601)");
    // The restriction of cost objects by account depends on the unified chart, so it is on by
    // default here and one test turns it off.
    Exec("UPDATE ZELOR.CONFIG_ZELOR SET PLANO_CONTAS_UNIFICADO = 1");
  }
  static void Abre(Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, f.pgcIntegracao->Pages(5));
  }
};

TEST_F(MultiCte, SettingsRoundTripThroughTheirListsAndTheSaveChecks) {
  Edita([&](Editor& f) {
    Abre(f);
    Check(f.ckbAtivarIntegracaoMultiCTe, true);
    // The save wants both categories first.
    sessao->ExpectMessage(mtWarning,
                          "Ao marcar o parâmetro \"Ativar Integração Multi CTe\" é obrigatório informar os campos "
                          "\"Categoria CTe\" e \"Categoria CTe Complementar\".",
                          Buttons({mbOK}));
    Click(f.B_Grava);
    // Of the two missing categories, the first gets the focus.
    EXPECT_EQ(f.ActiveControl(), f.dbeCategoriaCTe);
    std::vector<std::string> vistos;
    Pesquisa(nullptr, "4");
    Click(f.btnAPIIntegracaoMultiCTe);
    EXPECT_EQ(f.txtAPIIntegracaoMultiCTe->Caption(), "Multi CTe");
    Digita(f.edtCodigoFilialIntegracaoMultiCTe, "15", f.dbeCategoriaCTe);
    // Active categories, the restricted ones only when granted to the user.
    Pesquisa(&vistos, "Frete CTe");
    Click(f.btnCategoriaCTe);
    // Five categories exist; the inactive 3 and the restricted 4, granted to someone else, are
    // left out. Unlike the API list, this one is not in name order.
    EXPECT_EQ(vistos, (std::vector<std::string>{"Frete CTe", "CTe Complementar", "Concedida"}));
    EXPECT_EQ(f.txtCategoriaCTe->Caption(), "Frete CTe");
    Pesquisa(nullptr, "CTe Complementar");
    // The first category was searched with its button and this one with F3, so both ways into the
    // list are covered.
    ui::testing::ClickInto(f.dbeCategoriaCTeComplementar);
    ui::testing::Key(114);
    EXPECT_EQ(f.txtCategoriaCTeComplementar->Caption(), "CTe Complementar");
    // Accounts of the company and of its head office, without the others'.
    Pesquisa(&vistos, "Fretes");
    Click(f.sbContaContabilMultiCteDistribuicaoFinanceira);
    // Account 3104 is present through the head office link, while 3102 of company 3 is missing.
    EXPECT_EQ(vistos, (std::vector<std::string>{"Fretes", "Sem centro", "Da matriz"}));
    // The number 3101 is kept in the record, not the key 501.
    EXPECT_EQ(Campo("MULTICTE_CONTA_CONTABIL").AsString(), "3101");
    // The account takes its linked cost object only.
    Pesquisa(&vistos, "Logística");
    Click(f.sbObjetoCustoMultiCteDistribuicaoFinanceira);
    // Objects 602 and 604 are active too, but account 3101 has a cost centre and a link to 601
    // alone.
    EXPECT_EQ(vistos, std::vector<std::string>{"Logística"});
    EXPECT_TRUE(f.vValidaObjetoCustoDaContaContabil);
    Grava(f);
  });
  // This time the save goes through, as both categories are filled in; the first attempt in the
  // same editor must not have left anything behind that blocks it.
  for (auto [coluna, valor] :
       {std::pair{"ATIVAR_INTEGRACAO_MULTI_CTE", "1"}, std::pair{"ID_INTEGRACAO_API_MULTI_CTE", "4"},
        std::pair{"CODIGO_FILIAL_INTEG_MULTI_CTE", "15"}, std::pair{"MULTICTE_CATEGORIA", "1"},
        std::pair{"MULTICTE_COMP_CATEGORIA", "2"}, std::pair{"MULTICTE_CONTA_CONTABIL", "3101"},
        std::pair{"MULTICTE_OBJETO_CUSTO", "601"}})
    EXPECT_EQ(Coluna(coluna), valor) << coluna;
  Edita([&](Editor& f) {
    // The category edits must be usable right after opening because the integration was saved as
    // active, without the check box being clicked again.
    EXPECT_TRUE(f.dbeCategoriaCTe->Enabled());
    for (auto [texto, valor] : {std::pair{f.txtAPIIntegracaoMultiCTe, "Multi CTe"}, std::pair{f.txtCategoriaCTe, "Frete CTe"},
                                std::pair{f.txtCategoriaCTeComplementar, "CTe Complementar"},
                                std::pair{f.txtContaContabilMultiCteDistribuicaoFinanceira, "Fretes"},
                                std::pair{f.txtObjetoCustoMultiCteDistribuicaoFinanceira, "Logística"}})
      EXPECT_EQ(texto->Caption(), valor) << texto->Name();
    EXPECT_EQ(f.edtCodigoFilialIntegracaoMultiCTe->Text(), "15");
  });
}

TEST_F(MultiCte, ExitChecksOfTheLookups) {
  // The integration is switched on in the table beforehand, so the category and account edits can
  // be used as soon as the editor opens.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET ATIVAR_INTEGRACAO_MULTI_CTE = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  const char* naoUsavel = "O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada.";
  // Message and refusal are separate members because they do not always go together: an unknown
  // API id is reported and still lets the focus move on. The message type matters only in rows
  // that have a message.
  struct Caso {
    TDBEdit* Editor::*edit;
    const char* digitado;
    TMsgDlgType tipo;
    const char* mensagem;  // none: accepted
    bool recusa;           // the focus stays
    const char* coluna;
    const char* valor;
  };
  // The rows share one record, and the account accepted last decides which objects pass. Under
  // 3101 object 602 is refused and 601 taken; after 3103, which has no cost centre, 602 is
  // accepted. The inactive 603 is refused even then. Object 604 exists and is active, but without
  // a description it is reported as not found.
  const Caso casos[] = {
      {&Editor::edtAPIIntegracaoMultiCTe, "9", mtError, "ATENÇÃO! API Integração não localizad. Por favor verifique.",
       false, "DESC_INTEGRACAO_API_MULTI_CTE", ""},
      {&Editor::dbeCategoriaCTe, "3", mtWarning, nullptr, false, "DESCR_CATEGORIA_CTE", "Inativa"},  // typed: accepted
      {&Editor::dbeCategoriaCTe, "4", mtWarning, nullptr, false, "DESCR_CATEGORIA_CTE", "Restrita"},
      {&Editor::dbeCategoriaCTe, "99", mtWarning, "Categoria CTe não encontrada, por favor, verifique", true,
       "DESCR_CATEGORIA_CTE", ""},
      {&Editor::dbeCategoriaCTe, "", mtWarning, nullptr, false, "DESCR_CATEGORIA_CTE", ""},
      {&Editor::dbeCategoriaCTeComplementar, "98", mtWarning,
       "Categoria CTe Complementar não encontrada, por favor, verifique", true, "DESCR_CATEGORIA_CTE_COMPL", ""},
      {&Editor::dbeCategoriaCTeComplementar, "2", mtWarning, nullptr, false, "DESCR_CATEGORIA_CTE_COMPL",
       "CTe Complementar"},
      {&Editor::dbeContaContabilMultiCteDistribuicaoFinanceira, "3102", mtWarning,
       "Conta Contábil não encontrada, por favor, verifique", true, "DESCR_CONTA_CONTABIL_MC", ""},
      {&Editor::dbeContaContabilMultiCteDistribuicaoFinanceira, "3104", mtWarning, nullptr, false,
       "DESCR_CONTA_CONTABIL_MC", "Da matriz"},
      {&Editor::dbeContaContabilMultiCteDistribuicaoFinanceira, "3101", mtWarning, nullptr, false,
       "DESCR_CONTA_CONTABIL_MC", "Fretes"},
      // with the unified chart, the account's cost centre takes only its linked object
      {&Editor::dbeObjetoCustoMultiCteDistribuicaoFinanceira, "602", mtWarning, naoUsavel, true,
       "MULTICTE_OBJETO_CUSTO", ""},
      {&Editor::dbeObjetoCustoMultiCteDistribuicaoFinanceira, "601", mtWarning, nullptr, false,
       "DESCR_OBJETO_CUSTO_MC", "Logística"},
      {&Editor::dbeContaContabilMultiCteDistribuicaoFinanceira, "3103", mtWarning, nullptr, false,
       "DESCR_CONTA_CONTABIL_MC", "Sem centro"},
      {&Editor::dbeObjetoCustoMultiCteDistribuicaoFinanceira, "602", mtWarning, nullptr, false,
       "DESCR_OBJETO_CUSTO_MC", "Comercial"},
      {&Editor::dbeObjetoCustoMultiCteDistribuicaoFinanceira, "603", mtWarning, naoUsavel, true,
       "MULTICTE_OBJETO_CUSTO", ""},  // inactive
      {&Editor::dbeObjetoCustoMultiCteDistribuicaoFinanceira, "604", mtWarning,
       "Objeto Custo não encontrado, por favor, verifique!", true, "DESCR_OBJETO_CUSTO_MC", ""},
  };
  Edita([&](Editor& f) {
    Abre(f);
    for (const Caso& c : casos) {
      TDBEdit* e = f.*c.edit;
      SCOPED_TRACE(std::string(e->Name()) + " " + c.digitado);
      if (c.mensagem) sessao->ExpectMessage(c.tipo, c.mensagem, Buttons({mbOK}));
      Digita(e, c.digitado, f.edtCodigoFilialIntegracaoMultiCTe);
      sessao->Verify();
      // Each exit aims at the branch code edit, so finding the focus there means that the value
      // was accepted or merely reported.
      EXPECT_EQ(f.ActiveControl(), c.recusa ? static_cast<TWinControl*>(e) : f.edtCodigoFilialIntegracaoMultiCTe);
      EXPECT_EQ(Campo(c.coluna).AsString(), c.valor) << c.coluna;
      // Clears the refused text so that the next row can leave the edit without meeting the same
      // warning again.
      if (c.recusa) EnterText(e, "");
    }
    EXPECT_EQ(Campo("ID_INTEGRACAO_API_MULTI_CTE").AsString(), "9");  // reported, kept
    // No account: the cost-object list does not open.
    EnterText(f.dbeContaContabilMultiCteDistribuicaoFinanceira, "");
    // Moves out of the account edit first, so that its emptied text has reached the record by the
    // time the cost object button is clicked.
    ui::testing::ClickInto(f.edtCodigoFilialIntegracaoMultiCTe);
    // The button must stop at this warning. No search is prepared, so the list is not expected to
    // open behind it.
    sessao->ExpectMessage(mtWarning, "Informe o campo \"Conta Contábil\".", Buttons({mbOK}));
    Click(f.sbObjetoCustoMultiCteDistribuicaoFinanceira);
  });
}

TEST_F(MultiCte, WithoutTheUnifiedChartEveryActiveCostObjectGoes) {
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET PLANO_CONTAS_UNIFICADO = 0");
  // Uses account 3101 on purpose: it has a cost centre and a link to 601 alone, so under the
  // unified chart the list would offer that single object.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET ATIVAR_INTEGRACAO_MULTI_CTE = 1, MULTICTE_CONTA_CONTABIL = 3101");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    Abre(f);
    std::vector<std::string> vistos;
    Pesquisa(&vistos, "Comercial");
    Click(f.sbObjetoCustoMultiCteDistribuicaoFinanceira);
    // These are 601, 602 and 604. The one without a description counts here, although typing it is
    // refused as not found in the test above; the inactive 603 stays out.
    EXPECT_EQ(vistos.size(), 3u);  // the active ones
    EXPECT_EQ(Campo("DESCR_OBJETO_CUSTO_MC").AsString(), "Comercial");
    // The same pair of account 3101 and object 602 that the unified chart refuses is accepted
    // here, typed as well as chosen from the list.
    Digita(f.dbeObjetoCustoMultiCteDistribuicaoFinanceira, "602", f.edtCodigoFilialIntegracaoMultiCTe);
    EXPECT_EQ(f.ActiveControl(), f.edtCodigoFilialIntegracaoMultiCTe);
  });
}

}  // namespace
