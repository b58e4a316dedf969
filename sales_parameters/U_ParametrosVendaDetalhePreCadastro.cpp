// The integration tab's customer pre-registration defaults and the JCOM
// order integration. The commercial profile hangs together: the service
// type's first item gives floor area, employees, level and the tray flag,
// and customer type with service type give the sales channel; both are
// replaced only when the code really changes since the last lookup.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

// Builds two pages of the integration tab and runs the lookup fields on them. A lookup field is a
// code edit with a search button: the button writes the chosen code to the dataset and then calls
// the edit's exit handler, so typed and picked codes pass the same check, which also fills the
// description. The exit handlers do nothing unless EmEdicao holds. The service type's exit is the
// centre of the rest: it loads dependent codes, runs their exits and looks up the sales channel.
// CriaAbaPreCadastro has to run first, since it creates the controls, the handler links and the
// channel query.
double UltimoTipoCliente = 0;
// Both variables hold the last code looked up, with 0 for none; a zero code never reaches the
// comparison because ZeroOuVazio catches it first. They keep manual changes alive: with service
// type 5 remembered, a floor area changed by hand survives another exit from the service type edit
// while it still holds 5.
double UltimoTipoAtendimento = 0;

namespace {

// The number is read last, after null and blank text have been ruled out. So null, "  " and "0"
// count as blank, and "7" does not.
bool ZeroOuVazio(const TField& f) { return f.IsNull() || Trim(f.AsString()).empty() || f.AsFloat() == 0; }

// A refused value: the warning, the focus back on its edit, the exit refused.
[[noreturn]] void Recusa(TWinControl* foco, const char* texto) {
  MessageDlg(texto, mtWarning, Buttons({mbOK}));
  // A hidden or disabled control cannot take the focus, so this is asked first; the refusal goes
  // through either way.
  if (foco->CanFocus()) foco->SetFocus();
  // Abort unwinds the whole handler, so callers need no return after Recusa. When the refusal
  // comes from an exit called by another handler, the remaining steps of that caller are skipped
  // too.
  Abort();
}

const char* const kSemTipoAtendimento = "É Necessário Informar o Tipo de Atendimento!";

// The regions of agent :AGENTE; only those granted to the connected user
// when his employee record does not see every region.
std::string Regioes(bool todas) {
  // The aliases and the column order are both relied on: the search dialog takes the code from
  // column 1 and searches column 2, and the region exit wraps this text in a subquery that names
  // "Nome" and "Região". Change them together.
  std::string sql =
      "SELECT R.SEQUENCIAL_REGIAO_VENDA \"Região\", R.NOME \"Nome\"\n"
      "  FROM ZELOR_FIN.REGIAO_VENDA R, ZELOR_FIN.REGIAO_REPRESENTANTE RR\n"
      " WHERE RR.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
      "   AND RR.CODIGO_REPRESENTANTE = :AGENTE";
  // Appended as one more condition, so the text above must end inside its WHERE clause, without an
  // ORDER BY.
  if (!todas)
    sql += "\n   AND R.SEQUENCIAL_REGIAO_VENDA IN (SELECT U.SEQUENCIAL_REGIAO_VENDA FROM ZELOR_FIN.REGIAO_USUARIO U\n"
           "                                      WHERE U.USUARIO = USER)";
  return sql;
}

}  // namespace

void TF_ParametrosVendaDetalhe::CriaAbaPreCadastro() {
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  // Pages are taken by position, 4 here and 3 for JCOM below, so reordering the tabs would move
  // these controls to the wrong page.
  TTabSheet* aba = pgcIntegracao->Pages(4);
  auto grupo = [this, aba](const char* nome, const char* caption) {
    return make<TGroupBox>(nome).Parent(aba).Caption(caption).Get();
  };
  // Caption, edit, button and description of one lookup field; F3 clicks an enabled button.
  auto campo = [this](TWinControl* pai, const char* caption, const char* edit, const char* coluna,
                             const char* botao, const char* rotulo, const char* descricao, TDBEdit*& e,
                             TSpeedButton*& b, TDBText*& t) {
    make<TLabel>(std::string("lbl") + edit).Parent(pai).Caption(caption);
    // e, b and t are references to the form's own members; filling them here is what lets the
    // loops below and the handlers reach the controls.
    e = Edita(pai, edit, coluna);
    b = Botao(pai, botao);
    t = RotuloDescricao(pai, rotulo, descricao);
    // The key handler outlives this call, so it captures a plain copy of the button pointer rather
    // than the reference parameter.
    TSpeedButton* bb = b;
    e->OnKeyDown = [bb](TObject*, uint16_t& Key, TShiftState) {
      if (Key == 114 && bb->Enabled()) bb->Click();
    };
  };

  TGroupBox* dados = grupo("gbPreCadastro", "Valores Padrão para os dados Pré-Cadastro");
  campo(dados, "Agente", "DBEditagente", "CODIGO_REPRESENTANTE", "btnagente", "DBdescagente", "NOME_FANTASIA_AGENTE",
        DBEditagente, btnagente, DBdescagente);
  campo(dados, "Região de Venda", "dbregiaovendaprecad", "SEQUENCIAL_REGIAO_VENDA", "btnregiaovenda", "dbregiaovenda",
        "DESCRICAO_REGIAO_VENDA", dbregiaovendaprecad, btnregiaovenda, dbregiaovenda);
  campo(dados, "Tipo Cadastro", "DBEdittipocadastro", "CODIGO_TIPO_CADASTRO", "btntipocadstro",
        "DBTextdesctipocadastro", "DESCRICAO_TIPO_CADASTRO", DBEdittipocadastro, btntipocadstro,
        DBTextdesctipocadastro);
  TGroupBox* comercial = grupo("gbInformacoesComerciais", "Valores Padrão para Informações Comerciais");
  campo(comercial, "Tipo Cliente", "edtTipoCliente", "CODIGO_TIPO_CLIENTE", "btnTipoCliente", "txtTipoCliente",
        "DESCRICAO_TIPO_CLIENTE", edtTipoCliente, btnTipoCliente, txtTipoCliente);
  make<TLabel>("lbltxtDetalhe").Parent(comercial).Caption("Detalhe");
  // The detail has no edit or button of its own; it is filled by the customer type's exit.
  txtDetalhe = RotuloDescricao(comercial, "txtDetalhe", "DETALHE_TIPO_CLIENTE");
  campo(comercial, "Tamanho", "edtTamanho", "ID_CLIENTE_TAMANHO", "btnTamanho", "txtTamanho",
        "DESCRICAO_CLIENTE_TAMANHO", edtTamanho, btnTamanho, txtTamanho);
  campo(comercial, "Tipo Atendimento", "edtTipoAtendimento", "ID_TIPO_ATENDIMENTO", "btnTipoAtendimento",
        "txtTipoAtendimento", "DESCRICAO_TIPO_ATENDIMENTO", edtTipoAtendimento, btnTipoAtendimento, txtTipoAtendimento);
  campo(comercial, "Metragem", "edtMetragem", "ID_CLIENTE_METRAGEM", "btnMetragem", "txtMetragem",
        "DESCRICAO_CLIENTE_METRAGEM", edtMetragem, btnMetragem, txtMetragem);
  campo(comercial, "Funcionários", "edtFuncionarios", "ID_CLIENTE_FUNCIONARIOS", "btnFuncionarios", "txtFuncionarios",
        "DESCRICAO_CLIENTE_FUNCIONARIO", edtFuncionarios, btnFuncionarios, txtFuncionarios);
  campo(comercial, "Nível", "edtNivel", "ID_CLIENTE_NIVEIS", "btnNivel", "txtNivel", "DESCRICAO_NIVEIS", edtNivel,
        btnNivel, txtNivel);
  // Captions and stored values are matched by position: "Não" is 0, "Sim" is 1 and "N/A" is 2.
  // Both lists must keep the same order and length. The service type's exit writes into this same
  // column.
  rdgBandejados = make<TDBRadioGroup>("rdgBandejados").Parent(comercial).Caption("Bandejado").DataSource(ds)
                      .DataField("BANDEJADO").Columns(3).Items({"Não", "Sim", "N/A"})
                      .With([](TDBRadioGroup& r) { r.SetValues({"0", "1", "2"}); });
  campo(comercial, "Publico Vendas", "edtPublico", "ID_PUBLICO_VENDAS", "btnPublico", "txtPublico",
        "DESCRICAO_PUBLICO_VENDAS", edtPublico, btnPublico, txtPublico);
  make<TLabel>("lbltxtCanal").Parent(comercial).Caption("Canal Vendas");
  // The channel cannot be typed either: BuscaCanalVendas derives it from customer type and service
  // type.
  txtCanal = RotuloDescricao(comercial, "txtCanal", "DESCRICAO_CANAL_VENDAS");

  using E = TF_ParametrosVendaDetalhe;
  // These loops copy the control pointers, so they must come after the campo calls that create the
  // controls.
  for (auto [b, clique] : {std::pair{btnagente, &E::btnagenteClick}, std::pair{btnregiaovenda, &E::btnregiaovendaClick},
                           std::pair{btntipocadstro, &E::btntipocadstroClick},
                           std::pair{btnTipoCliente, &E::btnTipoClienteClick}, std::pair{btnTamanho, &E::btnTamanhoClick},
                           std::pair{btnTipoAtendimento, &E::btnTipoAtendimentoClick},
                           std::pair{btnMetragem, &E::btnMetragemClick},
                           std::pair{btnFuncionarios, &E::btnFuncionariosClick}, std::pair{btnNivel, &E::btnNivelClick},
                           std::pair{btnPublico, &E::btnPublicoClick}})
    b->OnClick = ui::Bind(this, clique);
  // The search buttons rely on these links as well: Escolhe calls OnExit to validate the chosen
  // code and fill its description.
  for (auto [e, saida] : {std::pair{DBEditagente, &E::DBEditagenteExit},
                          std::pair{dbregiaovendaprecad, &E::dbregiaovendaprecadExit},
                          std::pair{DBEdittipocadastro, &E::DBEdittipocadastroExit},
                          std::pair{edtTipoCliente, &E::edtTipoClienteExit}, std::pair{edtTamanho, &E::edtTamanhoExit},
                          std::pair{edtTipoAtendimento, &E::edtTipoAtendimentoExit},
                          std::pair{edtMetragem, &E::edtMetragemExit},
                          std::pair{edtFuncionarios, &E::edtFuncionariosExit}, std::pair{edtNivel, &E::edtNivelExit},
                          std::pair{edtPublico, &E::edtPublicoExit}})
    e->OnExit = ui::Bind(this, saida);

  // Only the text is set here. The region handlers test whether the query is active and treat a
  // closed or empty one as a user without access to every region.
  Q_PermissaoUsuario->SQL().SetText("SELECT * FROM ZELOR_RH.FUNCIONARIO WHERE USERNAME = USER");
  Q_BuscaCanalVendas = NovaConsulta(this, "Q_BuscaCanalVendas");
  // A channel linked to the pair of customer type and service type (CS) wins over the customer
  // type's own (CT). The left joins keep a customer type with no links, where TC is null and CT is
  // used. A type that has links, but none for the service type asked, gives no row: linked only
  // for service type 2 and asked with 3, it has no channel even if CT has one.
  Q_BuscaCanalVendas->SQL().SetText(
      "SELECT NVL(CS.ID_CANAL_VENDAS, CT.ID_CANAL_VENDAS) ID_CANAL_VENDAS,\n"
      "       NVL(CS.DESCRICAO, CT.DESCRICAO) DESCRICAO_CANAL_VENDAS\n"
      "  FROM ZELOR_FIN.TIPO_CLIENTE T\n"
      "  LEFT JOIN ZELOR_FIN.TIPO_CLIENTE_CANAL TC ON TC.SEQUENCIAL_TIPO_CLIENTE = T.SEQUENCIAL_TIPO_CLIENTE\n"
      "  LEFT JOIN ZELOR_VEN.CANAL_VENDAS CS ON CS.ID_CANAL_VENDAS = TC.ID_CANAL_VENDAS\n"
      "  LEFT JOIN ZELOR_VEN.CANAL_VENDAS CT ON CT.ID_CANAL_VENDAS = T.ID_CANAL_VENDAS\n"
      " WHERE T.CODIGO_TIPO_CLIENTE = :CODIGO_TIPO_CLIENTE\n"
      "   AND (TC.ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO OR TC.SEQUENCIAL_TIPO_CLIENTE IS NULL)\n"
      "   AND NVL(CS.ID_CANAL_VENDAS, CT.ID_CANAL_VENDAS) IS NOT NULL");

  // JCOM
  TTabSheet* jcom = pgcIntegracao->Pages(3);
  cbxAtualizaStatus = Marca(jcom, "cbxAtualizaStatus",
                            "Atualiza Status no Faturamento, Cancelamento e Aprovação dos Pedidos",
                            "ATUALIZA_STATUS_PEDIDO_JCOM");
  cbxAgrupaPedido = Marca(jcom, "cbxAgrupaPedido", "Agrupa Pedido de Mesmo Cliente e Data de Entrega", "AGRUPA_PEDIDOS");
  // The column stores E for the first choice and P for the second, again matched by position.
  rgIntegracaoClienteJCOM = make<TDBRadioGroup>("rgIntegracaoClienteJCOM").Parent(jcom).Caption("Integração Cliente")
                                .DataSource(ds).DataField("INTEGRACAO_CLIENTE_JCOM")
                                .Items({"Integrar direto na Entidade", "Gerar Pré-Cadastro de Cliente"})
                                .With([](TDBRadioGroup& r) { r.SetValues({"E", "P"}); });
}

namespace {
// The search dialog on `sql` (code in column 1, searched on column 2 with
// `operador`): the chosen code goes to the edit's column and its exit runs.
void Escolhe(TDBEdit* e, const std::string& sql, int operador = 3) {
  // A statement with parameters needs them created on the dialog's query before this call, as the
  // region and service type searches do.
  Variant v = F_PesquisaGlobalXE->Open(sql, 1, 2, operador, pgWordSearch, "");
  // Null means nothing was chosen: the field stays as it was and no exit runs.
  if (v.IsNull()) return;
  // The dataset must be in edit state before the field is written, and the exit called below
  // returns at once when EmEdicao is false.
  F_ParametrosVenda->dsMainTable->Edit();
  e->Field()->SetValue(v);
  // Writing the field from code raises no exit event, so the handler is called by hand. If it
  // refuses the code, its Abort ends the button click as well.
  if (e->OnExit) e->OnExit(e);
}
// Taken from the edit and not from the dataset field, so the region list and the region check both
// follow the agent shown on screen.
double Agente(TDBEdit* e) { return TextoParaValor(Trim(e->Text()), 0); }
}  // namespace

void TF_ParametrosVendaDetalhe::btnagenteClick(TObject*) {
  if (!btnagente->Enabled()) return;
  // A speed button does not take the focus when clicked. Moving it here makes the edit being left
  // run its own exit before the search opens; the other buttons do the same.
  DBEditagente->SetFocus();
  Escolhe(DBEditagente,
          "SELECT CODIGO_REPRESENTANTE \"Código\", NOME_FANTASIA \"Fantasia\", CGC_CPF \"CPF/CNPJ\" "
          "FROM ZELOR_FIN.REPRESENTANTE");
}

void TF_ParametrosVendaDetalhe::btnregiaovendaClick(TObject*) {
  if (!btnregiaovenda->Enabled()) return;
  dbregiaovendaprecad->SetFocus();
  // The full list needs a positive answer: an open query, a row, and 1 in VISUALIZAR_REGIOES.
  // Anything else falls back to the granted regions.
  const bool todas = Q_PermissaoUsuario->Active() && !Q_PermissaoUsuario->IsEmpty() &&
                     Q_PermissaoUsuario->FieldByName("VISUALIZAR_REGIOES").AsInteger() == 1;
  // Regioes refers to :AGENTE, so the parameter is created before Escolhe opens the dialog.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "AGENTE").SetAsFloat(Agente(DBEditagente));
  Escolhe(dbregiaovendaprecad, Regioes(todas));
}

void TF_ParametrosVendaDetalhe::btntipocadstroClick(TObject*) {
  DBEdittipocadastro->SetFocus();
  // The join limits the list to types granted to the connected user; DISTINCT keeps a type from
  // appearing once per grant row.
  Escolhe(DBEdittipocadastro,
          "SELECT DISTINCT T.CODIGO \"Código\", T.DESCRICAO \"Descrição\"\n"
          "  FROM ZELOR_FIN.TIPO_CADASTRO T, ZELOR_FIN.TIPO_CADASTRO_USUARIO U\n"
          " WHERE U.ID_TIPO_CADASTRO = T.ID_TIPO_CADASTRO AND U.USUARIO = USER\n"
          " ORDER BY T.CODIGO");
}

void TF_ParametrosVendaDetalhe::btnTipoClienteClick(TObject*) {
  edtTipoCliente->SetFocus();
  Escolhe(edtTipoCliente,
          "SELECT CODIGO_TIPO_CLIENTE \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.TIPO_CLIENTE "
          "ORDER BY CODIGO_TIPO_CLIENTE");
}

void TF_ParametrosVendaDetalhe::btnTamanhoClick(TObject*) {
  edtTamanho->SetFocus();
  Escolhe(edtTamanho,
          "SELECT ID_CLIENTE_TAMANHO \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.CLIENTE_TAMANHO "
          "ORDER BY ID_CLIENTE_TAMANHO");
}

void TF_ParametrosVendaDetalhe::btnTipoAtendimentoClick(TObject*) {
  edtTipoAtendimento->SetFocus();
  Escolhe(edtTipoAtendimento,
          "SELECT ID_TIPO_ATENDIMENTO \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_VEN.TIPO_ATENDIMENTO "
          "ORDER BY ID_TIPO_ATENDIMENTO");
}

namespace {
// Floor areas and employee classes are those of the service type's items;
// the button focuses its edit, then wants a service type.
void EscolheDoAtendimento(TF_ParametrosVendaDetalhe& f, TSpeedButton* botao, TDBEdit* e, const char* tabela,
                          const char* id) {
  if (!botao->Enabled()) return;
  e->SetFocus();
  const TField& atendimento = f.Campo("ID_TIPO_ATENDIMENTO");
  // On refusal the focus goes to the service type edit, the field that has to be filled before
  // this list means anything.
  if (ZeroOuVazio(atendimento)) Recusa(f.edtTipoAtendimento, kSemTipoAtendimento);
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "ID_TIPO_ATENDIMENTO").SetAsFloat(atendimento.AsFloat());
  // Table and column names cannot be bound as parameters, so they are spliced in from the
  // constants of the two callers; the service type itself is bound. `id` must be a column of both
  // the class table and the item table. EXISTS lists a class once, however many items use it.
  Escolhe(e, std::string("SELECT X.") + id + " \"Código\", X.DESCRICAO \"Descrição\" FROM " + tabela +
                 " X\n WHERE EXISTS (SELECT 1 FROM ZELOR_VEN.TIPO_ATENDIMENTO_ITEM I WHERE I." + id + " = X." + id +
                 " AND I.ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO)\n ORDER BY X." + id);
}
}  // namespace

void TF_ParametrosVendaDetalhe::btnMetragemClick(TObject*) {
  EscolheDoAtendimento(*this, btnMetragem, edtMetragem, "ZELOR_FIN.CLIENTE_METRAGEM", "ID_CLIENTE_METRAGEM");
}

void TF_ParametrosVendaDetalhe::btnFuncionariosClick(TObject*) {
  EscolheDoAtendimento(*this, btnFuncionarios, edtFuncionarios, "ZELOR_FIN.CLIENTE_FUNCIONARIOS",
                       "ID_CLIENTE_FUNCIONARIOS");
}

void TF_ParametrosVendaDetalhe::btnNivelClick(TObject*) {
  if (!btnNivel->Enabled()) return;
  // The service type is only required here, it does not filter the list. The check runs before the
  // focus moves to the level edit.
  if (ZeroOuVazio(Campo("ID_TIPO_ATENDIMENTO"))) Recusa(edtTipoAtendimento, kSemTipoAtendimento);
  edtNivel->SetFocus();
  Escolhe(edtNivel,
          "SELECT ID_CLIENTE_NIVEIS \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.CLIENTE_NIVEIS "
          "ORDER BY ID_CLIENTE_NIVEIS");
}

void TF_ParametrosVendaDetalhe::btnPublicoClick(TObject*) {
  edtPublico->SetFocus();
  Escolhe(edtPublico,
          "SELECT ID_PUBLICO_VENDAS \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_VEN.PUBLICO_VENDAS "
          "ORDER BY ID_PUBLICO_VENDAS");
}

// ------------------------------------------------------------- exits

void TF_ParametrosVendaDetalhe::DBEditagenteExit(TObject*) {
  // Merely tabbing through the field while the record is not being edited must not write to the
  // dataset.
  if (!EmEdicao()) return;
  TField& codigo = Campo("CODIGO_REPRESENTANTE");
  TField& nome = Campo("NOME_FANTASIA_AGENTE");
  if (ZeroOuVazio(codigo)) {
    // Cleared only when it holds something, so leaving an empty field does not write to the record
    // again.
    if (!nome.IsNull()) nome.Clear();
    return;
  }
  CampoPesquisa::Obrigatorio(codigo, nome, "ZELOR_FIN.REPRESENTANTE", "NOME_FANTASIA", "CODIGO_REPRESENTANTE",
                             "ATENÇÃO! Agente não localizado. Por favor verifique.", false, false);
}

void TF_ParametrosVendaDetalhe::dbregiaovendaprecadExit(TObject*) {
  if (!EmEdicao()) return;
  TField& regiao = Campo("SEQUENCIAL_REGIAO_VENDA");
  TField& nome = Campo("DESCRICAO_REGIAO_VENDA");
  if (ZeroOuVazio(regiao)) {
    if (!nome.IsNull()) nome.Clear();
    return;
  }
  // The same regions the list offers: of the typed agent, and granted to the user when restricted.
  const bool todas = Q_PermissaoUsuario->Active() && !Q_PermissaoUsuario->IsEmpty() &&
                     Q_PermissaoUsuario->FieldByName("VISUALIZAR_REGIOES").AsInteger() == 1;
  ConsultaSessao c;
  // Wrapping the list's own statement keeps the agent and grant conditions in one place: a typed
  // region passes only if the button would have offered it.
  c.q.SQL().SetText("SELECT \"Nome\" FROM (" + Regioes(todas) + ") WHERE \"Região\" = :REGIAO");
  c.q.ParamByName("AGENTE").SetAsFloat(Agente(DBEditagente));
  c.q.ParamByName("REGIAO").SetValue(regiao.Value());
  c.q.Open();
  if (c.q.IsEmpty()) {
    MessageDlg("ATENÇÃO! Região de Venda não localizado. Por favor verifique.", mtError, Buttons({mbOK}));
    // Unlike Recusa, this does not abort: the name is blanked, the typed code stays in its field
    // and the focus may move on.
    nome.Clear();
    return;
  }
  nome.SetValue(c.q.Fields()[0].Value());
}

void TF_ParametrosVendaDetalhe::DBEdittipocadastroExit(TObject*) {
  if (!EmEdicao()) return;
  TField& codigo = Campo("CODIGO_TIPO_CADASTRO");
  TField& descricao = Campo("DESCRICAO_TIPO_CADASTRO");
  if (ZeroOuVazio(codigo)) {
    if (!descricao.IsNull()) descricao.Clear();
    return;
  }
  // The lookup result is stored as it comes, null included, and this exit shows no warning.
  descricao.SetValue(BuscaValorCampo("ZELOR_FIN.TIPO_CADASTRO", "DESCRICAO", "CODIGO", codigo.Value()));
}

void TF_ParametrosVendaDetalhe::edtTipoClienteExit(TObject*) {
  if (!EmEdicao()) return;
  TField& codigo = Campo("CODIGO_TIPO_CLIENTE");
  if (ZeroOuVazio(codigo)) {
    // The channel goes as well, because it is derived from the customer type. Clearing the code
    // itself turns a typed 0 into null.
    for (const char* c : {"DESCRICAO_TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE", "CODIGO_TIPO_CLIENTE", "ID_CANAL_VENDAS",
                          "DESCRICAO_CANAL_VENDAS"})
      if (!Campo(c).IsNull()) Campo(c).Clear();
    // Forgetting the code makes the next one count as changed: 12, then blank, then 12 again runs
    // the lookup a second time.
    UltimoTipoCliente = 0;
    return;
  }
  if (codigo.AsFloat() == UltimoTipoCliente) return;
  UltimoTipoCliente = codigo.AsFloat();
  ConsultaSessao c;
  c.q.SQL().SetText(
      "SELECT DESCRICAO, SEQUENCIAL_TIPO_CLIENTE, DETALHES FROM ZELOR_FIN.TIPO_CLIENTE "
      "WHERE CODIGO_TIPO_CLIENTE = :CODIGO");
  c.q.ParamByName("CODIGO").SetAsFloat(codigo.AsFloat());
  c.q.Open();
  if (c.q.IsEmpty()) Recusa(edtTipoCliente, "Tipo Cliente não Cadastrado!");
  Campo("DESCRICAO_TIPO_CLIENTE").SetValue(c.q.FieldByName("DESCRICAO").Value());
  Campo("DETALHE_TIPO_CLIENTE").SetValue(c.q.FieldByName("DETALHES").Value());
  Campo("SEQUENCIAL_TIPO_CLIENTE").SetValue(c.q.FieldByName("SEQUENCIAL_TIPO_CLIENTE").Value());
  // The channel needs both codes. Without a service type nothing is looked up here; the service
  // type's exit does it once that is filled in.
  if (!ZeroOuVazio(Campo("ID_TIPO_ATENDIMENTO"))) BuscaCanalVendas();
}

void TF_ParametrosVendaDetalhe::BuscaCanalVendas() {
  // The query is kept between calls, so it is closed first; otherwise it would still hold the rows
  // of the previous pair of codes.
  Q_BuscaCanalVendas->Close();
  Q_BuscaCanalVendas->ParamByName("CODIGO_TIPO_CLIENTE").SetAsFloat(Campo("CODIGO_TIPO_CLIENTE").AsFloat());
  Q_BuscaCanalVendas->ParamByName("ID_TIPO_ATENDIMENTO").SetAsFloat(Campo("ID_TIPO_ATENDIMENTO").AsFloat());
  Q_BuscaCanalVendas->Open();
  // With no channel for this pair both fields are cleared, so the previous pair's channel does not
  // stay on the record.
  if (Q_BuscaCanalVendas->IsEmpty()) {
    Campo("ID_CANAL_VENDAS").Clear();
    Campo("DESCRICAO_CANAL_VENDAS").Clear();
    return;
  }
  Campo("ID_CANAL_VENDAS").SetValue(Q_BuscaCanalVendas->FieldByName("ID_CANAL_VENDAS").Value());
  Campo("DESCRICAO_CANAL_VENDAS").SetValue(Q_BuscaCanalVendas->FieldByName("DESCRICAO_CANAL_VENDAS").Value());
}

void TF_ParametrosVendaDetalhe::edtTipoAtendimentoExit(TObject*) {
  if (!EmEdicao()) return;
  TField& id = Campo("ID_TIPO_ATENDIMENTO");
  if (ZeroOuVazio(id)) {
    Campo("DESCRICAO_TIPO_ATENDIMENTO").SetAsString("");
    // Everything derived from the service type is emptied with it, before the exits below run.
    for (const char* c : {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS", "ID_TIPO_ATENDIMENTO",
                          "ID_CANAL_VENDAS", "DESCRICAO_CANAL_VENDAS"})
      if (!Campo(c).IsNull()) Campo(c).Clear();
    UltimoTipoAtendimento = 0;
    // The three codes are null by now, so these exits take their blank branch: they erase the
    // descriptions and do not ask for a service type.
    edtMetragemExit(edtMetragem);
    edtFuncionariosExit(edtFuncionarios);
    edtNivelExit(edtNivel);
    return;
  }
  // The channel lookup at the end needs the customer type. This stands before the comparison with
  // the remembered code, so it is checked even when the service type has not changed.
  if (ZeroOuVazio(Campo("CODIGO_TIPO_CLIENTE"))) Recusa(edtTipoCliente, "É Necessário informar o Tipo de Cliente!");
  if (id.AsFloat() == UltimoTipoAtendimento) return;
  const Variant descricao = BuscaValorCampo("ZELOR_VEN.TIPO_ATENDIMENTO", "DESCRICAO", "ID_TIPO_ATENDIMENTO", id.Value());
  // An id without a row is refused and not remembered, so that leaving again checks again.
  if (descricao.IsNull()) Recusa(edtTipoAtendimento, "Tipo Atendimento não Cadastrado!");
  UltimoTipoAtendimento = id.AsFloat();
  Campo("DESCRICAO_TIPO_ATENDIMENTO").SetValue(descricao);
  ConsultaSessao c;
  c.q.SQL().SetText(
      "SELECT ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO\n"
      "  FROM ZELOR_VEN.TIPO_ATENDIMENTO_ITEM WHERE ID_TIPO_ATENDIMENTO = :ID");
  c.q.ParamByName("ID").SetAsFloat(id.AsFloat());
  c.q.Open();
  if (c.q.IsEmpty()) Recusa(edtTipoAtendimento, "Itens do Tipo de Atendimento não Cadastrado!");
  // One name serves both sides: each is a column of the item query and a field of the main
  // dataset.
  for (const char* coluna : {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS", "BANDEJADO"}) {
    const TField& item = c.q.FieldByName(coluna);
    // A null becomes 0, which the exits below read as blank. An item without a level writes 0 to
    // ID_CLIENTE_NIVEIS, and edtNivelExit then clears it to null and blanks the description.
    // BANDEJADO has no such exit, so its 0 stays and shows as "Não".
    Campo(coluna).SetAsFloat(item.IsNull() ? 0 : TextoParaValor(item.AsString(), 0));
  }
  // Writing the fields raises no exit events, so the exits are called here, after the loop has
  // stored the codes they read. A refusal in one of them also skips the remaining ones and the
  // channel lookup.
  edtMetragemExit(edtMetragem);
  edtFuncionariosExit(edtFuncionarios);
  edtNivelExit(edtNivel);
  // Both codes are known to be filled at this point, as the checks at the top refuse or return
  // otherwise.
  BuscaCanalVendas();
}

namespace {

// A commercial default's code and description. Empty or 0 blanks the
// description (and clears the code when `limpaCodigo`); otherwise the code
// must have a row, and the floor-area and employee classes also an item of
// the service type, or the warning refuses the exit.
struct Padrao {
  // The callers fill this struct by position, and swapping two of the three flags would still
  // compile, so keep the order of the fields.
  TDBEdit* edit;
  // Used as the field of the main dataset, as the key column of `tabela` and, with
  // `doAtendimento`, as a column of the item table, so the name must exist in each of them.
  const char* codigo;
  const char* descricao;
  const char* tabela;
  bool limpaCodigo;
  // Asks only that some service type be filled in. `doAtendimento` also compares with its items
  // and is set together with this flag, so that the query never gets a blank service type.
  bool precisaAtendimento;
  bool doAtendimento;
  const char* aviso;
};

void SaidaPadrao(TF_ParametrosVendaDetalhe& f, const Padrao& p) {
  if (!f.EmEdicao()) return;
  TField& id = f.Campo(p.codigo);
  // Blank is settled before the service type is asked for. An empty field can therefore always be
  // left, and the service type's exit can call this after clearing its own code.
  if (ZeroOuVazio(id)) {
    if (p.limpaCodigo && !id.IsNull()) id.Clear();
    f.Campo(p.descricao).SetAsString("");
    return;
  }
  const TField& atendimento = f.Campo("ID_TIPO_ATENDIMENTO");
  if (p.precisaAtendimento && ZeroOuVazio(atendimento)) Recusa(p.edit, kSemTipoAtendimento);
  ConsultaSessao c;
  // For the level this gives SELECT X.DESCRICAO FROM ZELOR_FIN.CLIENTE_NIVEIS X WHERE
  // X.ID_CLIENTE_NIVEIS = :V. The names come from the constants in the exits below; the user's
  // value is bound.
  std::string sql = std::string("SELECT X.DESCRICAO FROM ") + p.tabela + " X WHERE X." + p.codigo + " = :V";
  if (p.doAtendimento)
    sql += std::string(" AND EXISTS (SELECT 1 FROM ZELOR_VEN.TIPO_ATENDIMENTO_ITEM I WHERE I.") + p.codigo + " = X." +
           p.codigo + " AND I.ID_TIPO_ATENDIMENTO = :T)";
  c.q.SQL().SetText(sql);
  c.q.ParamByName("V").SetValue(id.Value());
  // :T is in the text only when the item condition was added, so it is bound under the same test.
  if (p.doAtendimento) c.q.ParamByName("T").SetValue(atendimento.Value());
  c.q.Open();
  if (c.q.IsEmpty()) Recusa(p.edit, p.aviso);
  f.Campo(p.descricao).SetValue(c.q.Fields()[0].Value());
}

}  // namespace

void TF_ParametrosVendaDetalhe::edtTamanhoExit(TObject*) {
  // The size does not depend on the service type: it is checked against its own table only.
  SaidaPadrao(*this, {edtTamanho, "ID_CLIENTE_TAMANHO", "DESCRICAO_CLIENTE_TAMANHO", "ZELOR_FIN.CLIENTE_TAMANHO", true,
                      false, false, "Tamanho Cliente não Cadastrado!"});
}

void TF_ParametrosVendaDetalhe::edtMetragemExit(TObject*) {
  // With all three flags set, a floor area that exists but belongs to no item of the current
  // service type is refused just like an unknown one.
  SaidaPadrao(*this, {edtMetragem, "ID_CLIENTE_METRAGEM", "DESCRICAO_CLIENTE_METRAGEM", "ZELOR_FIN.CLIENTE_METRAGEM",
                      true, true, true, "Metragem Cliente não Cadastrada para este Tipo de Atendimento!"});
}

void TF_ParametrosVendaDetalhe::edtFuncionariosExit(TObject*) {
  // The description field is singular, DESCRICAO_CLIENTE_FUNCIONARIO, while the code column and
  // the table are plural.
  SaidaPadrao(*this, {edtFuncionarios, "ID_CLIENTE_FUNCIONARIOS", "DESCRICAO_CLIENTE_FUNCIONARIO",
                      "ZELOR_FIN.CLIENTE_FUNCIONARIOS", true, true, true, "Funcionário Cliente não Cadastrado!"});
}

// Any level goes with any service type, but one is needed.
void TF_ParametrosVendaDetalhe::edtNivelExit(TObject*) {
  SaidaPadrao(*this, {edtNivel, "ID_CLIENTE_NIVEIS", "DESCRICAO_NIVEIS", "ZELOR_FIN.CLIENTE_NIVEIS", true, true, false,
                      "Níveis Cliente não Cadastrado!"});
}

void TF_ParametrosVendaDetalhe::edtPublicoExit(TObject*) {
  // The code is not cleared here: a typed 0 stays in ID_PUBLICO_VENDAS and only the description is
  // blanked.
  SaidaPadrao(*this, {edtPublico, "ID_PUBLICO_VENDAS", "DESCRICAO_PUBLICO_VENDAS", "ZELOR_VEN.PUBLICO_VENDAS", false,
                      false, false, "Publico Vendas não Cadastrado!"});
}
