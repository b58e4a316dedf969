// The integration tab's routing and trip-monitoring pages: which orders go
// to the route planner and through which layout, folders and credentials,
// and which monitoring service reports the trips. The services are reached
// by other programs; the passwords are kept as typed for them and never
// shown (masked entry, left out of screen dumps).
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// Column 1 is the id and column 2 the name; the ResultField and DefaultField set in
// CriaAbaRoteirizacao count on this order.
const char* const kPesquisaApi =
    "SELECT ID_INTEGRACAO_API \"Código\", NOME \"Nome\" FROM ZELOR_MAT.INTEGRACAO_API ORDER BY NOME";

}  // namespace

// A missing form or table gives false instead of a failure. Handlers that write fields ask this
// first, because a data set refuses field changes while it is only browsing.
bool TF_ParametrosVendaDetalhe::EmEdicao() const {
  TFDQuery* t = F_ParametrosVenda ? F_ParametrosVenda->MainTable : nullptr;
  return t && t->Active() && (t->State() == dsEdit || t->State() == dsInsert);
}

// Builds both pages top down through the small local helpers, then wires the lookups. The page
// controls, cbxLayoutIntegracao, dblkModalidadeFrete and the list queries are used here without
// being created, so they must exist before the call.
void TF_ParametrosVendaDetalhe::CriaAbaRoteirizacao() {
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  auto painel = [this](TWinControl* pai, const char* nome) {
    return make<TPanel>(nome).Parent(pai).Align(alTop).Caption("").Get();
  };
  auto rotulo = [this](TWinControl* pai, const char* nome, const char* caption) {
    return make<TLabel>(nome).Parent(pai).Caption(caption).Get();
  };
  auto edita = [this, rotulo](TWinControl* pai, const char* nome, const char* caption, const char* campo) {
    // The label takes its name from the edit: "DBEdit6" gets "lblDBEdit6". The temporary string
    // lives until the call has returned, so its c_str stays valid throughout.
    rotulo(pai, (std::string("lbl") + nome).c_str(), caption);
    return Edita(pai, nome, campo);
  };
  // The fixed lists select constant rows and read no table.
  auto lista = [this](const char* nome, TFDQuery* q, std::initializer_list<std::pair<const char*, const char*>> linhas) {
    // Builds one SELECT per row, joined by UNION ALL; the first routing row becomes SELECT 1
    // CODIGO, 'Roteirizador' DESCRICAO FROM DUAL. Codes are inserted as given, so text codes must
    // bring their own quotes, as 'R' does. Descriptions are quoted here, so an apostrophe in one
    // would have to be doubled.
    std::string sql;
    for (auto [codigo, descricao] : linhas)
      sql += std::string(sql.empty() ? "" : "UNION ALL\n") + "SELECT " + codigo + " CODIGO, '" + descricao +
             "' DESCRICAO FROM DUAL\n";
    q->SQL().SetText(sql);
    // Without a name only the query text is set and no data source is made; the caller for the
    // routing list ignores the null result.
    if (!nome) return static_cast<TDataSource*>(nullptr);
    TDataSource* d = make<TDataSource>(nome);
    d->SetDataSet(q);
    return d;
  };
  auto combo = [this, ds](TWinControl* pai, const char* nome, const char* campo, TDataSource* lista) {
    TDBLookupComboBox* c = make<TDBLookupComboBox>(nome).Parent(pai).DataSource(ds).DataField(campo).Get();
    c->SetListSource(lista);
    // CODIGO and DESCRICAO are the column aliases that lista writes into its SELECT; renaming them
    // there means renaming them here.
    c->SetKeyField("CODIGO");
    c->SetListField("DESCRICAO");
    c->OnCloseUp = ui::Bind(this, &TF_ParametrosVendaDetalhe::cbxLayoutIntegracaoCloseUp);
    return c;
  };

  // Sistema de Roteirização
  TTabSheet* rota = pgcIntegracao->Pages(0);
  pnlRotaPedido = painel(rota, "pnlRotaPedido");
  // Values pair with items by position: "Faturados" stores F and "Aprovados" stores A. The filter
  // group below works the same way, where the third item, "Data de Entrega", stores T.
  rgRoteirizarPedido = make<TDBRadioGroup>("rgRoteirizarPedido").Parent(pnlRotaPedido).Caption("Roteirizar Pedidos")
                           .DataSource(ds).DataField("ROTEIRIZAR_PEDIDOS").Columns(2)
                           .Items({"Faturados", "Aprovados"})
                           .With([](TDBRadioGroup& r) { r.SetValues({"F", "A"}); });
  rgRoteirizarPedidoFiltro = make<TDBRadioGroup>("rgRoteirizarPedidoFiltro").Parent(pnlRotaPedido)
                                 .Caption("Filtro Pedido").DataSource(ds).DataField("ROTEIRIZAR_PEDIDOS_FILTRO")
                                 .Columns(3).Items({"Data de Faturamento", "Data de Emissão", "Data de Entrega"})
                                 .With([](TDBRadioGroup& r) { r.SetValues({"F", "E", "T"}); });
  // These codes are numbers, and cbxLayoutIntegracaoCloseUp tests 1, 4 and 5 literally, so
  // renumbering a row changes which panels appear.
  lista(nullptr, Q_LayoutIntegracao,
        {{"1", "Roteirizador"}, {"2", "Roteirizador Visilog"}, {"3", "Pathfind"}, {"4", "Ravex 2.0"}, {"5", "Roadnet"}});
  rotulo(pnlRotaPedido, "lblcbxLayoutIntegracao", "Layout Integração");
  // This box already exists and is only moved onto the panel; its key and list fields must match
  // the aliases of the list above.
  cbxLayoutIntegracao->SetParent(pnlRotaPedido);
  cbxLayoutIntegracao->SetKeyField("CODIGO");
  cbxLayoutIntegracao->SetListField("DESCRICAO");
  cbxLayoutIntegracao->OnCloseUp = ui::Bind(this, &TF_ParametrosVendaDetalhe::cbxLayoutIntegracaoCloseUp);

  pnlApiRavex = painel(rota, "pnlApiRavex");
  // Bound to the same column, ID_API_RAVEX, as dbApiIntegracaoRavex2 on the monitoring page, so
  // both edits show one stored value.
  dbIdApiRav2 = edita(pnlApiRavex, "dbIdApiRav2", "ID API", "ID_API_RAVEX");
  btnIdApiRav2 = Botao(pnlApiRavex, "btnIdApiRav2");
  DBText71 = RotuloDescricao(pnlApiRavex, "DBText71", "DSC_API_CARGA_TRAFEGUS");
  DBEdit2 = edita(pnlApiRavex, "DBEdit2", "ID Empresa Ravex", "ID_EMPRESA_RAVEX");
  DBE_IdEmbacadorRavex = edita(pnlApiRavex, "DBE_IdEmbacadorRavex", "ID Embarcador Ravex", "ID_EMBARCADOR_RAVEX");

  pnlExportacao = painel(rota, "pnlExportacao");
  pnlCaminhoExportacao = painel(pnlExportacao, "pnlCaminhoExportacao");
  // The heights of the two path panels are added up in cbxLayoutIntegracaoCloseUp to size
  // pnlExportacao around whichever of them shows.
  pnlCaminhoExportacao->SetHeight(45);
  edtCaminhoArquivoExportacao = edita(pnlCaminhoExportacao, "edtCaminhoArquivoExportacao", "Caminho Arquivo Exportação",
                                      "CAMINHO_GRAVACAO_ARQUIVO_EXP");
  btnCaminhoArquivoExportacao = Botao(pnlCaminhoExportacao, "btnCaminhoArquivoExportacao");
  pnlCaminhoImportacao = painel(pnlExportacao, "pnlCaminhoImportacao");
  pnlCaminhoImportacao->SetHeight(45);
  lblCaminhoArqivoImportacao = rotulo(pnlCaminhoImportacao, "lblCaminhoArqivoImportacao", "Caminho Arquivo Importação");
  edtCaminhoArquivoImportacao = Edita(pnlCaminhoImportacao, "edtCaminhoArquivoImportacao", "CAMINHO_IMP_PED_ROTEIRIZADOR");
  // Top and height are fixed here because cbxLayoutIntegracaoCloseUp computes the position of
  // pnlWebservice from them.
  edtCaminhoArquivoImportacao->SetTop(20);
  edtCaminhoArquivoImportacao->SetHeight(21);
  btnCaminhoArquivoImportacao = Botao(pnlCaminhoImportacao, "btnCaminhoArquivoImportacao");
  // Folders are chosen, never typed.
  for (TDBEdit* e : {edtCaminhoArquivoExportacao, edtCaminhoArquivoImportacao}) {
    e->SetReadOnly(true);
    e->SetColor(clBtnFace);
  }
  btnCaminhoArquivoExportacao->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnCaminhoArquivoExportacaoClick);
  btnCaminhoArquivoImportacao->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnCaminhoArquivoImportacaoClick);

  pnlWebservice = painel(rota, "pnlWebservice");
  pnlWebservice->SetHeight(45);
  DBEdit6 = edita(pnlWebservice, "DBEdit6", "Usuário WebService", "USUARIO_WS_VISILOG");
  DBEdit34 = edita(pnlWebservice, "DBEdit34", "Senha WebService", "SENHA_WS_VISILOG");
  DBEdit34->SetPasswordChar('*');

  pnlDespesaPedagio = painel(rota, "pnlDespesaPedagio");
  edtDespesaPedagio = edita(pnlDespesaPedagio, "edtDespesaPedagio", "Despesa Pedágio", "CODIGO_DESPESA_PEDAGIO");
  btnDespesaPedagio = Botao(pnlDespesaPedagio, "btnDespesaPedagio");
  DBText69 = RotuloDescricao(pnlDespesaPedagio, "DBText69", "DESCRICAO_DESPESA_PEDAGIO");
  btnDespesaPedagio->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnDespesaPedagioClick);
  edtDespesaPedagio->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtDespesaPedagioExit);
  edtDespesaPedagio->OnKeyDown = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtDespesaPedagioKeyDown);

  // Sistema Monitoramento
  TTabSheet* monitoramento = pgcIntegracao->Pages(1);
  // Each time the page is shown the visibility rule runs again, so the pages match the record
  // current at that moment.
  monitoramento->OnShow = ui::Bind(this, &TF_ParametrosVendaDetalhe::TabSheet4Show);
  chkUtilizaMonitoramento = Marca(monitoramento, "chkUtilizaMonitoramento",
                                  "Utiliza Sistema de Monitoramento de Viagens", "UTILIZA_MONITORAMENTO_VIAGEM");
  // The quoted letters are what LAYOUT_INTEGRACAO stores. Each one also needs its place in
  // kPaginas, in the order of the pages of pgcMonitoramento: R is page 0, P 1, T 2 and X 3.
  DS_LayoutIntegracaoMonitoramento =
      lista("DS_LayoutIntegracaoMonitoramento", Q_LayoutIntegracaoMonitoramento,
            {{"'R'", "RAVEX 1.0"}, {"'P'", "PATHFIND"}, {"'T'", "TRAFEGUS"}, {"'X'", "Ravex 2.0"}});
  rotulo(monitoramento, "lblcmbLayoutIntegracao", "Layout Integração");
  cmbLayoutIntegracao = combo(monitoramento, "cmbLayoutIntegracao", "LAYOUT_INTEGRACAO", DS_LayoutIntegracaoMonitoramento);
  pgcMonitoramento->SetParent(monitoramento);

  TTabSheet* ravex = pgcMonitoramento->Pages(0);
  edtCaminhoExportacao = edita(ravex, "edtCaminhoExportacao", "Caminho Arquivo Exportação", "CAMINHO_EXPORTACAO_XML");
  edtCaminhoExportacao->SetReadOnly(true);
  edtCaminhoExportacao->SetColor(clWindow);
  // The edit is read-only, so a key press in it opens the folder dialog instead of typing.
  edtCaminhoExportacao->OnKeyDown = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtCaminhoExportacaoKeyDown);
  SpeedButton5 = Botao(ravex, "SpeedButton5");
  SpeedButton5->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::SpeedButton5Click);
  edtTempMinima = edita(ravex, "edtTempMinima", "Temperatura Mínima", "TEMPERATURA_MINIMA");
  edtTempMaxima = edita(ravex, "edtTempMaxima", "Temperatura Máxima", "TEMPERATURA_MAXIMA");
  edtCodigoCancelamento = edita(ravex, "edtCodigoCancelamento", "Código Cancelamento", "CODIGO_CANCELAMENTO");
  DS_TipoMonitoramento = lista("DS_TipoMonitoramento", Q_TipoMonitoramento,
                               {{"'DIS'", "Distribuição"},
                                {"'DRI'", "Distribuição com gerenciamento de risco"},
                                {"'TRF'", "Transfência"},
                                {"'TRI'", "Transferência com gerenciamento de risco"},
                                {"'GRI'", "Apenas gerenciamento de risco"}});
  rotulo(ravex, "lblcmbDistribuicao", "Tipo Monitoramento");
  cmbDistribuicao = combo(ravex, "cmbDistribuicao", "TIPO_MONITORAMENTO", DS_TipoMonitoramento);
  TGroupBox* ws = make<TGroupBox>("gbWebServiceRavex").Parent(ravex).Caption("Web Service").Get();
  edtUsuario = edita(ws, "edtUsuario", "Usuário", "WEB_SERVICE_USUARIO");
  edtSenha = edita(ws, "edtSenha", "Senha", "WEB_SERVICE_SENHA");
  edtSenha->SetPasswordChar('*');
  edtHost = edita(ws, "edtHost", "Host", "WEB_SERVICE_HOST");
  edtUrl = edita(ws, "edtUrl", "URL", "WEB_SERVICE_URL");

  TTabSheet* pathfind = pgcMonitoramento->Pages(1);
  dbAPI_IntegracaoPathFind = edita(pathfind, "dbAPI_IntegracaoPathFind", "API Integração", "ID_API_CARGA_PATHFIND");
  btAPI_IntegracaoPathFind = Botao(pathfind, "btAPI_IntegracaoPathFind");
  DBText51 = RotuloDescricao(pathfind, "DBText51", "DSC_API_CARGA_PATHFIND");
  TTabSheet* trafegus = pgcMonitoramento->Pages(2);
  dbAPI_IntegracaoTrafegus = edita(trafegus, "dbAPI_IntegracaoTrafegus", "API Integração", "ID_API_CARGA_TRAFEGUS");
  btAPI_IntegracaoTrafegus = Botao(trafegus, "btAPI_IntegracaoTrafegus");
  DBText52 = RotuloDescricao(trafegus, "DBText52", "DSC_API_CARGA_TRAFEGUS");
  dbCodigoPGR_Padrao = edita(trafegus, "dbCodigoPGR_Padrao", "Código PGR Padrão", "CODIGO_PGR_PADRAO");
  dbCodigoPGR_Padrao->OnKeyPress = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbCodigoPGR_PadraoKeyPress);
  TTabSheet* ravex2 = pgcMonitoramento->Pages(3);
  dbApiIntegracaoRavex2 = edita(ravex2, "dbApiIntegracaoRavex2", "API Integração", "ID_API_RAVEX");
  btAPI_IntegracaoRavex2 = Botao(ravex2, "btAPI_IntegracaoRavex2");
  DBText70 = RotuloDescricao(ravex2, "DBText70", "DSC_API_CARGA_TRAFEGUS");

  // The four API fields: one list, each its own exit; the two Ravex ones have no F3.
  TCampoPesquisa api;
  api.SQL = [] { return std::string(kPesquisaApi); };
  // The lookup returns column 1, the id, which is what the four bound columns hold, while the
  // search starts on column 2, the name.
  api.ResultField = 1;
  api.DefaultField = 2;
  api.DefaultOperator = 1;
  api.Liga(dbIdApiRav2, btnIdApiRav2);
  api.Liga(dbApiIntegracaoRavex2, btAPI_IntegracaoRavex2);
  api.Liga(dbAPI_IntegracaoPathFind, btAPI_IntegracaoPathFind);
  api.Liga(dbAPI_IntegracaoTrafegus, btAPI_IntegracaoTrafegus);
  // These assignments come after Liga so that they are the ones that stand; moved above it, they
  // could be replaced by what Liga attaches.
  dbIdApiRav2->OnKeyDown = nullptr;
  dbApiIntegracaoRavex2->OnKeyDown = nullptr;
  dbIdApiRav2->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbIdApiRav2Exit);
  dbApiIntegracaoRavex2->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbApiIntegracaoRavex2Exit);
  dbAPI_IntegracaoPathFind->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbAPI_IntegracaoPathFindExit);
  dbAPI_IntegracaoTrafegus->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbAPI_IntegracaoTrafegusExit);

  // The default freight modality's box of the invoicing tab applies the rule too.
  dblkModalidadeFrete->OnCloseUp = ui::Bind(this, &TF_ParametrosVendaDetalhe::cbxLayoutIntegracaoCloseUp);
  // The box is passed only to satisfy the signature, since the handler ignores its sender and
  // reads the layouts itself.
  DefinePasso("cbxLayoutIntegracaoCloseUp", [this] { cbxLayoutIntegracaoCloseUp(cbxLayoutIntegracao); });
}

// Which panels and monitoring pages show, from the monitoring layout (M)
// and the routing layout the box shows (K).
void TF_ParametrosVendaDetalhe::cbxLayoutIntegracaoCloseUp(TObject*) {
  // The monitoring layout comes from the record's field while the routing layout comes from the
  // box, so the two values are read in different ways.
  const std::string m = Campo("LAYOUT_INTEGRACAO").AsString();
  const Variant chave = cbxLayoutIntegracao->KeyValue();
  // Null, empty or non-numeric keys all end as -1, which equals none of the codes tested below and
  // therefore gives the general arrangement of panels.
  const int k = chave.IsNull() || VarToStr(chave).empty() ? -1 : static_cast<int>(TextoParaValor(VarToStr(chave), -1));
  static const char* const kPaginas = "RPTX";
  // The position of the letter is the page index: "T" is found at 2, the third page. An empty,
  // longer or unlisted value gives npos, and the tabs then stay as they were.
  const size_t pagina = m.size() == 1 ? std::string_view(kPaginas).find(m[0]) : std::string_view::npos;
  // The page shown first: hiding the others then never leaves no page on top.
  if (pagina != std::string_view::npos) {
    pgcMonitoramento->Pages(static_cast<int>(pagina))->SetTabVisible(true);
    for (int i = 0; i < pgcMonitoramento->PageCount(); ++i)
      if (static_cast<size_t>(i) != pagina) pgcMonitoramento->Pages(i)->SetTabVisible(false);
  }
  // Only routing layout 1 combined with monitoring R offers the import folder; X hides its
  // controls whatever the routing layout. Other monitoring values enter neither branch and leave
  // those three controls as they are.
  if (m == "R") {
    const bool importa = k == 1;
    for (TControl* c : std::initializer_list<TControl*>{lblCaminhoArqivoImportacao, edtCaminhoArquivoImportacao,
                                                        btnCaminhoArquivoImportacao})
      c->SetVisible(importa);
    // With the edit at top 20 and height 21, the web service panel goes to 20 + 21 - 1 = 40 when
    // the import controls show, and to 19 otherwise.
    pnlWebservice->SetTop(importa ? edtCaminhoArquivoImportacao->Top() + edtCaminhoArquivoImportacao->Height() - 1
                                  : edtCaminhoArquivoImportacao->Top() - 1);
    // Placed after the web service panel has moved, because it starts at that panel's lower edge:
    // 40 + 45 = 85, or 19 + 45 = 64.
    pnlDespesaPedagio->SetTop(pnlWebservice->Top() + pnlWebservice->Height());
  } else if (m == "X") {
    for (TControl* c : std::initializer_list<TControl*>{lblCaminhoArqivoImportacao, edtCaminhoArquivoImportacao,
                                                        btnCaminhoArquivoImportacao})
      c->SetVisible(false);
  }
  // Of the panels switched here, code 4 leaves only the Ravex one. Code 5 leaves only the export
  // panel, without its import part. Any other code, -1 included, shows everything but the Ravex
  // panel.
  pnlApiRavex->SetVisible(k == 4);
  pnlWebservice->SetVisible(k != 4 && k != 5);
  pnlDespesaPedagio->SetVisible(k != 4 && k != 5);
  pnlExportacao->SetVisible(k != 4);
  // Reads the visibility just set on the line before, so the two lines cannot change places.
  pnlCaminhoImportacao->SetVisible(pnlExportacao->Visible() && k != 5);
  // Depends on the import panel's visibility being settled first. With both path panels at 45 the
  // height is 45 + 2 + 45 = 92; without the import panel it is 47.
  pnlExportacao->SetHeight(pnlCaminhoExportacao->Height() + 2 +
                           (pnlCaminhoImportacao->Visible() ? pnlCaminhoImportacao->Height() : 0));
  // Lets the new layout be painted at once. Other waiting events may run inside this call too, so
  // it stays last, when every panel has its final state.
  Application->ProcessMessages();
}

void TF_ParametrosVendaDetalhe::TabSheet4Show(TObject* Sender) { cbxLayoutIntegracaoCloseUp(Sender); }

namespace {
// The folder dialog from the edit's folder (or the host program's) into the
// column; nothing while the button is off or the record only shown.
void EscolhePasta(TF_ParametrosVendaDetalhe& f, TSpeedButton* botao, TDBEdit* edit, const char* coluna) {
  if (!botao->Enabled() || !f.EmEdicao()) return;
  // The edit's text only gives the dialog its starting point; an empty one falls back to the
  // folder of the running program.
  std::string pasta = Trim(edit->Text());
  if (pasta.empty()) pasta = ExtractFilePath(Application->ExeName());
  // The variable goes in as the starting folder and comes back as the chosen one. A cancelled
  // dialog returns false, and the column keeps its value.
  if (!SelectDirectory("", "", pasta, sdAllowCreate | sdPerformCreate | sdPrompt)) return;
  // The value is written to the field and not to the edit, which is read-only and shows it through
  // its data binding.
  f.Campo(coluna).SetAsString(pasta);
}
}  // namespace

void TF_ParametrosVendaDetalhe::btnCaminhoArquivoExportacaoClick(TObject*) {
  EscolhePasta(*this, btnCaminhoArquivoExportacao, edtCaminhoArquivoExportacao, "CAMINHO_GRAVACAO_ARQUIVO_EXP");
}

void TF_ParametrosVendaDetalhe::btnCaminhoArquivoImportacaoClick(TObject*) {
  EscolhePasta(*this, btnCaminhoArquivoImportacao, edtCaminhoArquivoImportacao, "CAMINHO_IMP_PED_ROTEIRIZADOR");
}

void TF_ParametrosVendaDetalhe::SpeedButton5Click(TObject*) {
  EscolhePasta(*this, SpeedButton5, edtCaminhoExportacao, "CAMINHO_EXPORTACAO_XML");
}

// The key is not examined, so whichever one reaches the edit clicks the button, and the checks in
// EscolhePasta decide whether a dialog opens.
void TF_ParametrosVendaDetalhe::edtCaminhoExportacaoKeyDown(TObject*, uint16_t&, TShiftState) { SpeedButton5->Click(); }

// Digits, backspace and the clipboard keys; anything else is dropped.
void TF_ParametrosVendaDetalhe::dbCodigoPGR_PadraoKeyPress(TObject*, char16_t& Key) {
  // A Ctrl combination arrives as the letter's place in the alphabet: C is 3, V is 22 and X is 24.
  // Without these the edit would lose its clipboard shortcuts.
  const bool aceita = (Key >= u'0' && Key <= u'9') || Key == 8 || Key == 3 || Key == 22 || Key == 24;
  // A key set to 0 is treated as handled, so the character never reaches the edit.
  if (!aceita) Key = 0;
}

void TF_ParametrosVendaDetalhe::btnDespesaPedagioClick(TObject*) {
  // Focusing a hidden or disabled control raises an error, hence the test first.
  if (edtDespesaPedagio->CanFocus()) edtDespesaPedagio->SetFocus();
  // The list is limited to type C, the same rule edtDespesaPedagioExit enforces on a typed code,
  // so a picked code is not refused for its type.
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT CODIGO_DESPESA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FRO.TIPO_DESPESA "
      "WHERE TIPO_DESPESA = 'C' ORDER BY CODIGO_DESPESA",
      1, 2, 2, pgWordSearch, "");
  // Leaving the search without a choice changes nothing and does not put the record into edit
  // mode.
  if (v.IsNull()) return;
  // Must come before the write below, and edtDespesaPedagioExit also needs the editing state, as
  // it returns at once without it.
  F_ParametrosVenda->dsMainTable->Edit();
  Campo("CODIGO_DESPESA_PEDAGIO").SetValue(v);
  edtDespesaPedagioExit(edtDespesaPedagio);
}

void TF_ParametrosVendaDetalhe::edtDespesaPedagioKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3, key code 114, opens the same search as the button.
  if (Key == 114) btnDespesaPedagio->Click();
}

// Only a credit expense type of the fleet module carries the tolls.
void TF_ParametrosVendaDetalhe::edtDespesaPedagioExit(TObject*) {
  // While a record is only being viewed, passing through the field neither queries nor warns.
  if (!EmEdicao()) return;
  auto limpa = [this] {
    // Fields already null are left alone, so clearing does not write to them again without need.
    for (const char* c : {"DESCRICAO_DESPESA_PEDAGIO", "ID_TIPO_DESPESA_PEDAGIO"})
      if (!Campo(c).IsNull()) Campo(c).Clear();
  };
  TField& codigo = Campo("CODIGO_DESPESA_PEDAGIO");
  // A code of blanks counts as empty. Having no toll expense is valid, so the derived fields are
  // cleared without a message.
  if (codigo.IsNull() || Trim(codigo.AsString()).empty()) {
    limpa();
    return;
  }
  ConsultaSessao c;
  // The type is fetched and not filtered on, so that an unknown code and a code of the wrong type
  // can each get their own message.
  c.q.SQL().SetText(
      "SELECT SEQUENCIAL_TIPO_DESPESA, DESCRICAO, TIPO_DESPESA FROM ZELOR_FRO.TIPO_DESPESA\n"
      " WHERE CODIGO_DESPESA = :CODIGO");
  c.q.ParamByName("CODIGO").SetValue(codigo.Value());
  c.q.Open();
  // Stays null when the code is accepted; otherwise it holds the message to show.
  const char* recusa = nullptr;
  if (c.q.IsEmpty())
    recusa = "Tipo Despesa inválido ou não cadastrado.";
  else if (c.q.FieldByName("TIPO_DESPESA").AsString() != "C")
    recusa = "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.";
  if (recusa) {
    MessageDlg(recusa, mtWarning, Buttons({mbOK}));
    // Only the description and the id are cleared. The typed code stays in place so the user can
    // correct it.
    limpa();
    if (edtDespesaPedagio->CanFocus()) edtDespesaPedagio->SetFocus();
    // Abort leaves by a silent exception, so it has to follow the message, the clearing and the
    // focus. It also keeps the two writes below for accepted codes only.
    Abort();
  }
  Campo("DESCRICAO_DESPESA_PEDAGIO").SetValue(c.q.FieldByName("DESCRICAO").Value());
  // The record keeps the row's SEQUENCIAL_TIPO_DESPESA beside the typed code, and both must always
  // come from the same row; that is why a refused or empty code clears this field.
  Campo("ID_TIPO_DESPESA_PEDAGIO").SetValue(c.q.FieldByName("SEQUENCIAL_TIPO_DESPESA").Value());
}

namespace {
// The API's name into the description column; an id without a row leaves it empty.
void DescreveApi(TF_ParametrosVendaDetalhe& f, const char* coluna, const char* descricao) {
  TField& id = f.Campo(coluna);
  // An empty id returns before the lookup, so the description column is not touched in that case.
  if (!f.EmEdicao() || id.IsNull() || Trim(id.AsString()).empty()) return;
  // The id is read as an integer and passed as a double, the numeric form this Variant is built
  // from.
  f.Campo(descricao).SetValue(BuscaValorCampo("ZELOR_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API",
                                              Variant(static_cast<double>(id.AsInteger()))));
}
}  // namespace

// This exit and the next one make the same call because their two edits, on different pages, share
// the column ID_API_RAVEX.
void TF_ParametrosVendaDetalhe::dbIdApiRav2Exit(TObject*) {
  DescreveApi(*this, "ID_API_RAVEX", "DSC_API_CARGA_TRAFEGUS");
}
void TF_ParametrosVendaDetalhe::dbApiIntegracaoRavex2Exit(TObject*) {
  DescreveApi(*this, "ID_API_RAVEX", "DSC_API_CARGA_TRAFEGUS");
}
void TF_ParametrosVendaDetalhe::dbAPI_IntegracaoPathFindExit(TObject*) {
  // The id column goes first and the description column second. Both are plain strings, so only
  // their order tells the source from the target.
  DescreveApi(*this, "ID_API_CARGA_PATHFIND", "DSC_API_CARGA_PATHFIND");
}
void TF_ParametrosVendaDetalhe::dbAPI_IntegracaoTrafegusExit(TObject*) {
  DescreveApi(*this, "ID_API_CARGA_TRAFEGUS", "DSC_API_CARGA_TRAFEGUS");
}
