// The invoicing tab's cancellation and generic-import pages: what a
// cancelled invoice does to its titles and stock, and which product groups
// an imported invoice writes off.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// Serves two callers: the search button lists it whole, and dbeTipoMovEstoqueEstornoExit appends
// one more AND line to test a typed code. It must therefore end inside its WHERE clause, with no
// ORDER BY, and keep the alias T.
const char* const kTipoMovEstorno =
    "SELECT T.CODIGO_TIPO_MOVIMENTACAO \"Código\", T.DESCRICAO \"Descrição\"\n"
    "  FROM ZELOR_MAT.TIPO_MOVIMENTACAO T, ZELOR_MAT.ESPECIE E\n"
    " WHERE T.CODIGO_ESPECIE = E.CODIGO_ESPECIE\n"
    "   AND T.OPERACAO = 'E'\n"
    "   AND E.INCIDE_VALOR_CUSTO = 0\n"
    "   AND E.SOBREPOR_VALOR_CUSTO = 0";

// DBEdit48Exit repeats these two conditions when it looks up a typed code, so a change here has to
// be made there as well, or the search and the typed entry will accept different instructions.
const char* const kInstrucao =
    "SELECT CODIGO_INSTRUCAO_COBRANCA \"Código\", DESCRICAO \"Descrição\"\n"
    "  FROM ZELOR_FIN.INSTRUCAO_COBRANCA\n"
    " WHERE GERA_REMESSA = 1\n"
    "   AND TIPO_COMPLEMENTO = 'C'";

}  // namespace

// Creates part of the controls and wires handlers to others it doesn't create, such as
// cxRetornoAutomatico, edtDestinoRecep, DBCheckBox63, DBEdit93, DBEdit94, cxGrid1 and pnlEtqOV.
// Those, along with both queries, must exist before the call. The two tabs are taken by position,
// 1 and 5, so reordering the pages of pgcFaturamento would put these controls on the wrong tab.
void TF_ParametrosVendaDetalhe::CriaAbaCancelamentoImportacao() {
  // With no main form the bound controls are still created, but with a null data source.
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  auto edita = [this, ds](TWinControl* pai, const char* nome, const char* campo) {
    return make<TDBEdit>(nome).Parent(pai).DataSource(ds).DataField(campo).Get();
  };
  // The description boxes can't be typed in and are skipped by Tab; what they show comes from the
  // bound DESC or NOME column. The reference to edita is valid only while this method runs, so
  // this lambda must not be kept in an event handler.
  auto descricao = [this, &edita](TWinControl* pai, const char* nome, const char* campo) {
    TDBEdit* e = edita(pai, nome, campo);
    e->SetReadOnly(true);
    e->SetTabStop(false);
    e->SetColor(clBtnFace);
    return e;
  };
  auto botao = [this](TWinControl* pai, const char* nome) { return make<TSpeedButton>(nome).Parent(pai).Get(); };
  // F3 in an edit presses its search button.
  auto f3 = [](TDBEdit* e, TSpeedButton* b) {
    // Testing Enabled makes the key obey the same lock as the button: after
    // HabilitaGeraSaidaEstoque(false), F3 can't open the two import searches.
    e->OnKeyDown = [b](TObject*, uint16_t& Key, TShiftState) {
      if (Key == 114 && b->Enabled()) b->Click();
    };
  };
  // A search whose choice goes to the column, then the edit's exit check.
  auto pesquisa = [this](TSpeedButton* b, TDBEdit* e, const char* campo, std::function<std::string()> sql,
                         int preset, int operador) {
    // Everything is captured by value because the handler outlives this call. The SQL arrives as a
    // function and is built at each click, so a query that depends on the current record sees the
    // values of that moment.
    b->OnClick = [this, e, campo, sql, preset, operador](TObject*) {
      if (e->CanFocus()) e->SetFocus();
      Variant v = F_PesquisaGlobalXE->Open(sql(), 1, preset, operador, pgWordSearch, "");
      // A null result means nothing was chosen; leaving here keeps the record out of edit mode.
      if (v.IsNull()) return;
      // The dataset has to be in edit mode before a field can be assigned.
      F_ParametrosVenda->dsMainTable->Edit();
      Campo(campo).SetValue(v);
      // Assigning the column doesn't raise the edit's exit event, so it is called by hand to fill
      // in the description and apply the same check a typed code gets.
      if (e->OnExit) e->OnExit(e);
    };
  };

  // Cancelamento Nota
  TTabSheet* canc = pgcFaturamento->Pages(1);
  make<TLabel>("lblTipoBaixaCancelamento").Parent(canc).Caption("Tipo Baixa");
  DBEdit37 = edita(canc, "DBEdit37", "CODIGO_BAIXA_CANCELAMENTO_NOTA");
  SpeedButton22 = botao(canc, "SpeedButton22");
  dbeDescBaixaCancelamento = descricao(canc, "dbeDescBaixaCancelamento", "DESC_BAIXA_CANCELAMENTO_NOTA");
  // The settlement type is stored as chosen; its description comes with the record.
  SpeedButton22->OnClick = [this](TObject*) {
    if (DBEdit37->CanFocus()) DBEdit37->SetFocus();
    Variant v = F_PesquisaGlobalXE->Open(
        "SELECT CODIGO_TIPO_BAIXA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.TIPO_BAIXA WHERE TIPO = 'N' "
        "ORDER BY DESCRICAO",
        1, 2, 2, pgWordSearch, "");
    if (v.IsNull()) return;
    F_ParametrosVenda->dsMainTable->Edit();
    Campo("CODIGO_BAIXA_CANCELAMENTO_NOTA").SetValue(v);
  };
  make<TLabel>("lblInstrucaoCancelamento").Parent(canc).Caption("Instrução");
  DBEdit48 = edita(canc, "DBEdit48", "CODIGO_INSTRUCAO_CANCELAMENTO");
  btnInstrucaoCancelamento = botao(canc, "btnInstrucaoCancelamento");
  dbeDescInstrucaoCancelamento = descricao(canc, "dbeDescInstrucaoCancelamento", "DESC_INSTRUCAO_CANCELAMENTO");
  DBEdit48->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit48Exit);
  pesquisa(btnInstrucaoCancelamento, DBEdit48, "CODIGO_INSTRUCAO_CANCELAMENTO", [] { return std::string(kInstrucao); },
           2, 2);
  f3(DBEdit48, btnInstrucaoCancelamento);
  make<TLabel>("lblTipoMovEstoqueEstorno").Parent(canc).Caption("Tipo Mov. Estoque Estorno");
  dbeTipoMovEstoqueEstorno = edita(canc, "dbeTipoMovEstoqueEstorno", "TIPO_MOV_ESTOQUE_CANCELAMENTO");
  btnTipoMovEstoqueEstorno = botao(canc, "btnTipoMovEstoqueEstorno");
  dbeDescTipoMovEstoqueEstorno = descricao(canc, "dbeDescTipoMovEstoqueEstorno", "DESC_MOV_CANCELAMENTO_ESTORNO");
  dbeTipoMovEstoqueEstorno->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbeTipoMovEstoqueEstornoExit);
  pesquisa(btnTipoMovEstoqueEstorno, dbeTipoMovEstoqueEstorno, "TIPO_MOV_ESTOQUE_CANCELAMENTO",
           [] { return std::string(kTipoMovEstorno); }, 2, 2);
  f3(dbeTipoMovEstoqueEstorno, btnTipoMovEstoqueEstorno);
  chkExigeRecpFisRetEstCancelamento =
      make<TDBCheckBox>("chkExigeRecpFisRetEstCancelamento").Parent(canc)
          .Caption("Exige Recepção Física de Retorno do Estoque no Cancelamento").DataSource(ds)
          .DataField("EXIGE_RECEPCAO_CANCELAMENTO")
          .With([](TDBCheckBox& c) {
            c.SetValueChecked("1");
            c.SetValueUnchecked("0");
          })
          .Get();
  chkExigeRecpFisRetEstCancelamento->OnClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::chkExigeRecpFisRetEstCancelamentoClick);
  cxRetornoAutomatico->Properties().OnEditValueChanged =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::cxRetornoAutomaticoPropertiesChange);
  edtDescDestinoRecep = descricao(canc, "edtDescDestinoRecep", "DESC_DESTINO_RECEP");
  edtDestinoRecep->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtDestinoRecepExit);
  btnDestino->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnDestinoClick);
  // Only the text is set here; both parameters, station and company, need values before the query
  // is opened.
  Q_PermiteCamara->SQL().SetText(
      "SELECT PERMITE_ENDERECAR_CAMARA\n"
      "  FROM ZELOR_PCP.PARAMETRO_BALANCA\n"
      " WHERE ESTACAO = :p_estacao\n"
      "   AND CODIGO_EMPRESA = :codigo_empresa");

  // Importação Nota Saída (Genérica)
  TTabSheet* imp = pgcFaturamento->Pages(5);
  DBCheckBox63->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBCheckBox63Click);
  dbeNomeAlmoxarifadoImportacao = descricao(imp, "dbeNomeAlmoxarifadoImportacao", "NOME_ALMOXARIFADO_ESTOQUE_NOTA");
  dbeDescTipoMovImportacao = descricao(imp, "dbeDescTipoMovImportacao", "DESCRICAO_TIPO_MOV_IMPORTACAO");
  DBEdit93->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit93Exit);
  DBEdit94->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit94Exit);
  pesquisa(btnAlmoxarifadoImportacao, DBEdit93, "ALMOXARIFADO_ESTOQUE_NOTA",
           [this] {
             // The company code is cast to an integer before it becomes text: 3.0 gives "3",
             // whereas to_string on the double would put "3.000000" into the SQL. DBEdit93Exit
             // builds its condition the same way.
             return "SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Almoxarifado\" FROM ZELOR_MAT.V_ALMOXARIFADO "
                    "WHERE CODIGO_EMPRESA = " +
                    std::to_string(static_cast<long long>(Campo("CODIGO_EMPRESA").AsFloat()));
           },
           2, 1);
  pesquisa(btnTipoMovimentacaoImportacao, DBEdit94, "TIPO_MOVIMENTACAO_IMPORTACAO",
           [] {
             return std::string(
                 "SELECT CODIGO_TIPO_MOVIMENTACAO \"Código\", DESCRICAO \"Descrição\", OPERACAO \"Operação\" "
                 "FROM ZELOR_MAT.TIPO_MOVIMENTACAO WHERE OPERACAO = 'S'");
           },
           2, 1);
  f3(DBEdit93, btnAlmoxarifadoImportacao);
  f3(DBEdit94, btnTipoMovimentacaoImportacao);

  // The groups' flag holds for every company: no company condition, each row written as posted.
  Q_GeraSaidaEstoque->SQL().SetText(
      "SELECT G.CODIGO_FAMILIA, G.CODIGO_GRUPO, G.NOME NOME_GRUPO, F.NOME NOME_FAMILIA,\n"
      "       G.BAIXA_ESTOQUE_IMPORTACAO_NOTA\n"
      "  FROM ZELOR_MAT.GRUPO G, ZELOR_MAT.FAMILIA F, ZELOR_MAT.ALMOXARIFADO A\n"
      " WHERE G.CODIGO_FAMILIA = F.CODIGO_FAMILIA\n"
      "   AND F.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO\n"
      " ORDER BY G.CODIGO_FAMILIA, G.CODIGO_GRUPO");
  // The query joins three tables, so the one that receives the updates has to be named; the flag
  // belongs to GRUPO.
  Q_GeraSaidaEstoque->UpdateOptions.UpdateTableName = "ZELOR_MAT.GRUPO";
  Q_GeraSaidaEstoque->UpdateOptions.KeyFields = "CODIGO_GRUPO";
  // Abort raises a silent exception, which cancels the insert without a message. This covers
  // inserts made on the dataset itself, while the grid options below cover those made through the
  // view.
  Q_GeraSaidaEstoque->BeforeInsert = [](TDataSet&) { Abort(); };
  DS_GeraSaidaEstoque = make<TDataSource>("DS_GeraSaidaEstoque");
  DS_GeraSaidaEstoque->SetDataSet(Q_GeraSaidaEstoque);
  cxGrid1DBTableView1 = make<TcxGridDBTableView>("cxGrid1DBTableView1");
  cxGrid1->SetActiveView(cxGrid1DBTableView1);
  cxGrid1DBTableView1->DataController().SetDataSource(DS_GeraSaidaEstoque);
  cxGrid1DBTableView1->OptionsData.Inserting = false;
  cxGrid1DBTableView1->OptionsData.Deleting = false;
  // Columns appear in the order of these calls, and only the flag can be edited. The family and
  // group columns are kept in members because MarcaGrupos reads the row keys through their
  // indexes.
  auto coluna = [this](const char* campo, const char* titulo, bool editavel) {
    TcxGridDBColumn* c = cxGrid1DBTableView1->CreateColumn();
    c->DataBinding.FieldName = campo;
    c->SetCaption(titulo);
    c->Options.Editing = editavel;
    return c;
  };
  cxGrid1DBTableView1BAIXA_ESTOQUE_IMPORTACAO_NOTA = coluna("BAIXA_ESTOQUE_IMPORTACAO_NOTA", "", true);
  cxGrid1DBTableView1CODIGO_FAMILIA = coluna("CODIGO_FAMILIA", "Famíla", false);
  coluna("NOME_FAMILIA", "Descrição", false);
  cxGrid1DBTableView1CODIGO_GRUPO = coluna("CODIGO_GRUPO", "Grupo", false);
  coluna("NOME_GRUPO", "Descrição", false);
  // A flag changed in the grid stays pending while its row is in edit mode. Posting on exit saves
  // the last row touched even if the user never moves to another one.
  cxGrid1->OnExit = [this](TObject*) {
    if (Q_GeraSaidaEstoque->State() == dsEdit) Q_GeraSaidaEstoque->Post();
  };
  b_SelecionarTodosEtqOV = botao(pnlEtqOV, "b_SelecionarTodosEtqOV");
  // MarcaGrupos takes the target flag value, 1 or 0, or -1 to invert each row.
  b_SelecionarTodosEtqOV->OnClick = [this](TObject*) { MarcaGrupos(1); };
  b_DesmarcarTodosEtqOv = botao(pnlEtqOV, "b_DesmarcarTodosEtqOv");
  b_DesmarcarTodosEtqOv->OnClick = [this](TObject*) { MarcaGrupos(0); };
  b_InverterSelecaoEtqOV = botao(pnlEtqOV, "b_InverterSelecaoEtqOV");
  b_InverterSelecaoEtqOV->OnClick = [this](TObject*) { MarcaGrupos(-1); };
}

// Physical reception and automatic return exclude each other: ticking this box disables and
// unticks the other, and cxRetornoAutomaticoPropertiesChange does the reverse lock. Unticking it
// only enables the other box again.
void TF_ParametrosVendaDetalhe::chkExigeRecpFisRetEstCancelamentoClick(TObject*) {
  const bool exige = chkExigeRecpFisRetEstCancelamento->Checked();
  cxRetornoAutomatico->SetEnabled(!exige);
  if (!exige) return;
  cxRetornoAutomatico->SetChecked(false);
  edtDestinoRecep->SetText("");
}

void TF_ParametrosVendaDetalhe::cxRetornoAutomaticoPropertiesChange(TObject*) {
  const bool liga = cxRetornoAutomatico->Checked();
  // The column is written only in edit mode and only when it differs, so showing a record doesn't
  // alter it. With 1 stored, a ticked box writes nothing and an unticked one writes 0.
  if (EmEdicao() && Inteiro("REALIZA_RECEPCAO_AUTO") != (liga ? 1 : 0))
    Campo("REALIZA_RECEPCAO_AUTO").SetAsInteger(liga ? 1 : 0);
  chkExigeRecpFisRetEstCancelamento->SetEnabled(!liga);
  if (!liga) {
    // Without automatic return there is no destination, so code, description and id are cleared
    // together. Outside edit mode the record is left alone and only the controls below change.
    if (EmEdicao()) {
      if (!Campo("CODIGO_DESTINO").IsNull()) Campo("CODIGO_DESTINO").Clear();
      if (!Campo("DESC_DESTINO_RECEP").IsNull()) Campo("DESC_DESTINO_RECEP").Clear();
      if (!Campo("ID_DESTINO_RECEPCAO").IsNull()) Campo("ID_DESTINO_RECEPCAO").Clear();
    }
  }
  edtDestinoRecep->SetEnabled(liga);
  btnDestino->SetEnabled(liga);
  edtDestinoRecep->SetColor(liga ? clWindow : clBtnFace);
}

void TF_ParametrosVendaDetalhe::btnDestinoClick(TObject*) {
  if (edtDestinoRecep->CanFocus()) edtDestinoRecep->SetFocus();
  // The flag picks one of two separate lists: with 1, destinations that have an ID_CAMARA; with
  // any other value, those that have none.
  const std::string camara = permite_enderecar_camara == 1 ? "IS NOT NULL" : "IS NULL";
  Variant id = F_PesquisaGlobalXE->Open(
      "SELECT CODIGO_DESTINO \"Código\", DESCRICAO \"Descrição\", ID_DESTINO_RECEPCAO_PRODUTO \"Id\"\n"
      "  FROM ZELOR_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT\n"
      " WHERE ATIVO = 1\n"
      "   AND ID_CAMARA " + camara + "\n"
      " ORDER BY CODIGO_DESTINO",
      3, 2, 3, pgWordSearch, "");
  if (id.IsNull()) return;
  F_ParametrosVenda->dsMainTable->Edit();
  Campo("ID_DESTINO_RECEPCAO").SetValue(id);
  // The search returns the destination's id, while the edit shows its code, so the code is looked
  // up from the id before the exit handler uses it to fetch the description.
  Variant codigo = BuscaValorCampo("ZELOR_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT", "CODIGO_DESTINO",
                                   "ID_DESTINO_RECEPCAO_PRODUTO", id);
  if (!codigo.IsNull()) Campo("CODIGO_DESTINO").SetAsFloat(TextoParaValor(codigo.AsString(), 0));
  edtDestinoRecepExit(edtDestinoRecep);
}

// A code typed by hand is shown with its description; only the search sets the stored destination.
void TF_ParametrosVendaDetalhe::edtDestinoRecepExit(TObject*) {
  TField& codigo = Campo("CODIGO_DESTINO");
  // Zero counts as no destination, just like null, and is turned into null so that only one form
  // of empty is stored.
  if (codigo.IsNull() || codigo.AsFloat() == 0) {
    if (!codigo.IsNull()) codigo.Clear();
    Campo("DESC_DESTINO_RECEP").Clear();
    return;
  }
  Variant d = BuscaValorCampo("ZELOR_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT", "DESCRICAO", "CODIGO_DESTINO", codigo.Value());
  if (d.IsNull()) {
    MessageDlg("Destino de Recepção não encontrado. Por favor, verifique!", mtError, Buttons({mbOK}));
    // Abort leaves the handler before the description is assigned, so an unknown code never
    // overwrites it.
    Abort();
  }
  Campo("DESC_DESTINO_RECEP").SetValue(d);
}

void TF_ParametrosVendaDetalhe::dbeTipoMovEstoqueEstornoExit(TObject*) {
  TField& tipo = Campo("TIPO_MOV_ESTOQUE_CANCELAMENTO");
  if (tipo.IsNull()) return;
  // The description is looked up by code alone, before the rule is checked, so a refused type
  // still shows its name beside the error message.
  Campo("DESC_MOV_CANCELAMENTO_ESTORNO")
      .SetValue(BuscaValorCampo("ZELOR_MAT.TIPO_MOVIMENTACAO", "DESCRICAO", "CODIGO_TIPO_MOVIMENTACAO", tipo.Value()));
  ConsultaSessao c;
  // Adding the code to the search's own query keeps both rules identical: a returned row means the
  // type is allowed, and an empty result means it is refused.
  c.q.SQL().SetText(std::string(kTipoMovEstorno) + "\n   AND T.CODIGO_TIPO_MOVIMENTACAO = :CODIGO");
  c.q.ParamByName("CODIGO").SetValue(tipo.Value());
  c.q.Open();
  if (!c.q.IsEmpty()) return;
  MessageDlg("Tipo Mov. Estorno Estoque utilizado não é permitido. Informar Tipo de Movimentação de Entrada e que não "
             "incida no Custo Médio.",
             mtError, Buttons({mbOK}));
  Abort();
}

// A null code, or one that fails the search's two conditions, ends with a null description;
// neither case shows a message or stops the user.
void TF_ParametrosVendaDetalhe::DBEdit48Exit(TObject*) {
  TField& codigo = Campo("CODIGO_INSTRUCAO_CANCELAMENTO");
  Variant d = codigo.IsNull() ? Variant(Null)
                              : BuscaValorCampo("ZELOR_FIN.INSTRUCAO_COBRANCA", "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA",
                                                codigo.Value(), "GERA_REMESSA = 1 AND TIPO_COMPLEMENTO = 'C'");
  Campo("DESC_INSTRUCAO_CANCELAMENTO").SetValue(d);
}

void TF_ParametrosVendaDetalhe::DBEdit93Exit(TObject*) {
  TField& nome = Campo("NOME_ALMOXARIFADO_ESTOQUE_NOTA");
  if (Trim(DBEdit93->Text()).empty()) {
    nome.Clear();
    return;
  }
  const std::string daEmpresa =
      "CODIGO_EMPRESA = " + std::to_string(static_cast<long long>(Campo("CODIGO_EMPRESA").AsFloat()));
  // The lookup result goes straight into the name column, which then also tells whether the
  // warehouse was found for this company.
  nome.SetValue(BuscaValorCampo("ZELOR_MAT.V_ALMOXARIFADO", "NOME", "CODIGO_ALMOXARIFADO",
                                Campo("ALMOXARIFADO_ESTOQUE_NOTA").Value(), daEmpresa));
  if (!nome.IsNull()) return;
  MessageDlg("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", mtError, Buttons({mbOK}));
  // The rejected code is erased before Abort, since no statement after it would run.
  Campo("ALMOXARIFADO_ESTOQUE_NOTA").Clear();
  nome.Clear();
  Abort();
}

// The description follows the code: null when the code is empty, otherwise whatever the lookup
// returns. Nothing is refused here.
void TF_ParametrosVendaDetalhe::DBEdit94Exit(TObject*) {
  TField& tipo = Campo("TIPO_MOVIMENTACAO_IMPORTACAO");
  Campo("DESCRICAO_TIPO_MOV_IMPORTACAO")
      .SetValue(tipo.IsNull() ? Variant(Null)
                              : BuscaValorCampo("ZELOR_MAT.TIPO_MOVIMENTACAO", "DESCRICAO", "CODIGO_TIPO_MOVIMENTACAO",
                                                tipo.Value()));
}

void TF_ParametrosVendaDetalhe::DBCheckBox63Click(TObject*) { HabilitaGeraSaidaEstoque(DBCheckBox63->Checked()); }

// Locks or unlocks the whole import block at once. The grey colour is set by hand on the two edits
// so that they look as locked as they are.
void TF_ParametrosVendaDetalhe::HabilitaGeraSaidaEstoque(bool Habilita) {
  for (TControl* c : std::initializer_list<TControl*>{DBEdit93, DBEdit94, btnAlmoxarifadoImportacao,
                                                      btnTipoMovimentacaoImportacao, pnlEtqOV, cxGrid1})
    c->SetEnabled(Habilita);
  DBEdit93->SetColor(Habilita ? clWindow : clMenu);
  DBEdit94->SetColor(Habilita ? clWindow : clMenu);
}

// Works in two passes over the grid: it collects the row keys, then finds and updates each row in
// the query.
void TF_ParametrosVendaDetalhe::MarcaGrupos(int Valor) {
  TFDQuery* q = Q_GeraSaidaEstoque;
  if (!q->Active()) return;
  auto& dc = cxGrid1DBTableView1->DataController();
  const int familia = cxGrid1DBTableView1CODIGO_FAMILIA->Index();
  const int grupo = cxGrid1DBTableView1CODIGO_GRUPO->Index();
  // The keys are copied first because Locate, Edit and Post move and change the dataset behind the
  // grid, so row positions read during the updates couldn't be relied on.
  std::vector<std::pair<Variant, Variant>> linhas;
  for (int i = 0; i < dc.RecordCount(); ++i) linhas.emplace_back(dc.Values(i, familia), dc.Values(i, grupo));
  for (const auto& [f, g] : linhas) {
    // Both key parts are needed to find the row; one that can no longer be located is skipped.
    if (!q->Locate("CODIGO_FAMILIA;CODIGO_GRUPO", std::vector<Variant>{f, g})) continue;
    TField& flag = q->FieldByName("BAIXA_ESTOQUE_IMPORTACAO_NOTA");
    const int atual = flag.IsNull() ? -1 : flag.AsInteger();
    // Inverting turns 1 into 0, and both 0 and null into 1. Marking all changes only rows at 0,
    // and unmarking all only rows at 1; null reads as -1, so those two leave it as it is. Rows
    // already at the target are skipped, which avoids needless updates.
    int novo;
    if (Valor == -1)
      novo = atual == 1 ? 0 : 1;
    else if (Valor == 1 ? atual == 0 : atual == 1)
      novo = Valor;
    else
      continue;
    q->Edit();
    flag.SetAsInteger(novo);
    q->Post();
  }
}
