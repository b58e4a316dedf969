/*
 * Shows the sales parameters, one row per company, in a read-only grid and opens a separate editor
 * to add, change or delete a row. The buttons go through ComEditor, which keeps
 * F_ParametrosVendaDetalhe set just while the action runs; MainTableAfterPost relies on that
 * global to read the editor's memo. Posting a row sends the cached change to the database and then
 * writes the DANFE text in a block that commits. After adding or changing, the list is closed and
 * reopened, whether the action succeeded or threw.
 */
#include "sales_parameters/U_ParametrosVenda.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/StdCtrls.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaRegistro.h"
#include "sales_parameters/U_Zelor7.h"

TF_ParametrosVenda* F_ParametrosVenda = nullptr;

// Gives the company of the list's current row, or 0 when the list form does not exist or its table
// is closed, so callers need not test for either.
double EmpresaDoRegistro() {
  if (!F_ParametrosVenda || !F_ParametrosVenda->MainTable->Active()) return 0;
  return F_ParametrosVenda->MainTable->FieldByName("CODIGO_EMPRESA").AsFloat();
}

namespace {
// The editor of one record action, released however the action ends.
template <class Acao>
void ComEditor(TComponent* dono, Acao&& acao) {
  ui::Create<TF_ParametrosVendaDetalhe>(dono, &F_ParametrosVendaDetalhe);
  // Declared after the editor is created, so its destructor runs on return and on exception alike.
  // The global is cleared before the delete, so code running during destruction does not find a
  // dying editor through it.
  struct Libera {
    ~Libera() {
      TF_ParametrosVendaDetalhe* editor = F_ParametrosVendaDetalhe;
      F_ParametrosVendaDetalhe = nullptr;
      delete editor;
    }
  } libera;
  acao(*F_ParametrosVendaDetalhe);
}
}  // namespace

TF_ParametrosVenda::TF_ParametrosVenda(TComponent* owner) : TCF_EntryGridXE(owner) {
  SetCaption("Parâmetros Módulo de Vendas");
  MainTable->SQL().SetText(ParametrosVenda::SQL_Principal);
  // Posted rows stay in the client's cache until ApplyUpdates, which MainTableAfterPost calls for
  // each post. A post without that call would never reach the table.
  MainTable->CachedUpdates = true;
  MainTable->UpdateOptions.UpdateTableName = "ZELOR_VEN.PARAMETROS";
  MainTable->UpdateOptions.KeyFields = "CODIGO_EMPRESA";
  MainTable->UpdateOptions.CheckRequired = false;
  // This lets columns that do not come from the updated table into the generated statements, which
  // is why MainTableAfterOpen has to clear the flags of the display-only fields.
  MainTable->UpdateOptions.UpdateNonBaseFields = true;
  MainTable->AfterOpen = [this](TDataSet& ds) { MainTableAfterOpen(ds); };
  MainTable->AfterInsert = [this](TDataSet& ds) { MainTableAfterInsert(ds); };
  MainTable->BeforePost = [this](TDataSet& ds) { MainTableBeforePost(ds); };
  MainTable->AfterPost = [this](TDataSet& ds) { MainTableAfterPost(ds); };

  btnNovo->OnClick = ui::Bind(this, &TF_ParametrosVenda::btnNovoClick);
  btnAltera->OnClick = ui::Bind(this, &TF_ParametrosVenda::btnAlteraClick);
  btnExclui->OnClick = ui::Bind(this, &TF_ParametrosVenda::btnExcluiClick);
  btnLocaliza->OnClick = ui::Bind(this, &TF_ParametrosVenda::btnLocalizaClick);
  btnFiltro->SetVisible(false);
  btnImprime->SetVisible(false);

  cxGridParametros = make<TcxGrid>("cxGridParametros").Align(alClient);
  cxGridParametrosDBTV = make<TcxGridDBTableView>("cxGridParametrosDBTV");
  cxGridParametros->SetActiveView(cxGridParametrosDBTV);
  cxGridParametrosDBTV->DataController().SetDataSource(dsMainTable);
  // The grid only displays; changes are made through the editor, so they pass through the table
  // events bound above.
  cxGridParametrosDBTV->OptionsData = {.Editing = false, .Inserting = false, .Deleting = false};
  cxGridParametrosDBTV->OptionsView.ColumnAutoWidth = true;
  cxGridParametrosDBTV->OptionsView.GroupByBox = false;
  cxGridParametrosDBTV->OnDblClick = ui::Bind(this, &TF_ParametrosVenda::cxGridParametrosDBTVDblClick);
  auto coluna = [this](const char* nome, const char* caption, const char* campo) {
    TcxGridDBColumn* c = cxGridParametrosDBTV->CreateColumn();
    c->SetName(nome);
    c->SetCaption(caption);
    c->DataBinding.FieldName = campo;
    c->HeaderAlignmentHorz = taCenter;
    return c;
  };
  cxGridParametrosDBTVCODIGO_EMPRESA = coluna("cxGridParametrosDBTVCODIGO_EMPRESA", "Empresa", "CODIGO_EMPRESA");
  cxGridParametrosDBTVRAZAO_SOCIAL = coluna("cxGridParametrosDBTVRAZAO_SOCIAL", "Razão Social", "RAZAO_SOCIAL");

  Q_ObservacaoBloqueioDevolucao = NovaConsulta(this, "Q_ObservacaoBloqueioDevolucao");
  Q_ObservacaoBloqueioDevolucao->SQL().SetText(
      "SELECT P.CODIGO_EMPRESA\n"
      "   ,   P.ID_SETOR_INDUSTRIA\n"
      "   ,   P.ID_MOTIVO_BLOQUEIO\n"
      "   ,   P.OBSERVACAO\n"
      "  FROM ZELOR_VEN.PARAMETROS P\n"
      " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_ObservacaoBloqueioDevolucao->UpdateOptions.UpdateTableName = "ZELOR_VEN.PARAMETROS";
  Q_ObservacaoBloqueioDevolucao->UpdateOptions.KeyFields = "CODIGO_EMPRESA";
  // The company parameter is filled at each opening, so callers just open the query. One that is
  // already open keeps its old row until it is closed and opened again.
  Q_ObservacaoBloqueioDevolucao->BeforeOpen = [this](TDataSet& ds) { Q_ObservacaoBloqueioDevolucaoBeforeOpen(ds); };
  DS_ObservacaoBloqueioDevolucao = make<TDataSource>("DS_ObservacaoBloqueioDevolucao");
  DS_ObservacaoBloqueioDevolucao->SetDataSet(Q_ObservacaoBloqueioDevolucao);

  Q_ValidaJob = NovaConsulta(this, "Q_ValidaJob");
  Q_AtualizaParametrosNotificacao = NovaConsulta(this, "Q_AtualizaParametrosNotificacao");
  Q_AtualizaParametrosCancelamento = NovaConsulta(this, "Q_AtualizaParametrosCancelamento");
  Q_AtualizaParametroPontualidade = NovaConsulta(this, "Q_AtualizaParametroPontualidade");
  Q_AtualizaParametroInatividade = NovaConsulta(this, "Q_AtualizaParametroInatividade");
  Q_AtualizaParametroMaiorAcumulo = NovaConsulta(this, "Q_AtualizaParametroMaiorAcumulo");
  Q_AtualizaParametroInadimplencia = NovaConsulta(this, "Q_AtualizaParametroInadimplencia");
  PreparaJobs();

  OnShow = ui::Bind(this, &TF_ParametrosVenda::FormShow);
}

// The first load of the list is the same close and open as the locate button's.
void TF_ParametrosVenda::FormShow(TObject*) { btnLocalizaClick(btnLocaliza); }

void TF_ParametrosVenda::btnLocalizaClick(TObject*) {
  // Closing first forces the SELECT to run again; calling Open on an open dataset would leave the
  // old rows in place. Cached changes not yet applied are dropped by the close.
  MainTable->Close();
  MainTable->Open();
}

void TF_ParametrosVenda::btnNovoClick(TObject*) {
  try {
    ComEditor(this, [this](TF_ParametrosVendaDetalhe& editor) { editor.NovoRegistro(MainTable); });
  } catch (...) {
    // By the time this handler runs, ComEditor has unwound and the editor is gone, so no editor
    // control is still working on the table. Reopening drops an unfinished insert before the
    // exception goes on.
    MainTable->Close();
    MainTable->Open();
    throw;
  }
  MainTable->Close();
  MainTable->Open();
}

void TF_ParametrosVenda::btnAlteraClick(TObject*) {
  try {
    // The editor is owned by Application here and by the list form in the other two actions; in
    // each case Libera deletes it first, so the owner is never left to do so.
    ComEditor(Application, [this](TF_ParametrosVendaDetalhe& editor) { editor.AlteraRegistro(MainTable); });
  } catch (...) {
    btnLocalizaClick(btnLocaliza);
    throw;
  }
  btnLocalizaClick(btnLocaliza);
}

void TF_ParametrosVenda::btnExcluiClick(TObject*) {
  ComEditor(this, [this](TF_ParametrosVendaDetalhe& editor) { editor.ExcluiRegistro(MainTable, true, mrNo); });
}

void TF_ParametrosVenda::cxGridParametrosDBTVDblClick(TObject*) { btnAlteraClick(btnAltera); }

// Runs after every opening, because the flags and masks are set on the field objects and the list
// is reopened often.
void TF_ParametrosVenda::MainTableAfterOpen(TDataSet&) {
  AtualizaBotoes();
  SetFlagKey(MainTable, {"CODIGO_EMPRESA"});
  SetFlagField(MainTable, ParametrosVenda::CamposExibicao(), 0);
  // The column read twice arrives a second time under a suffixed name; only
  // the first is the record's, or a save would write the column twice.
  SetFlagField(MainTable, {"PERMISSAO_ESTACAO_EXPEDICAO_1"}, 0);
  auto formato = [this](std::initializer_list<const char*> campos, const char* mascara) {
    // Looked up with FindField, so a column absent from the SELECT is skipped instead of raising.
    // The mask changes only how the value is shown: under "##0.00" a stored 2.5 appears with two
    // decimals, as 2.50 in a locale with a decimal point.
    for (const char* c : campos)
      if (TField* f = MainTable->FindField(c)) f->DisplayFormat = mascara;
  };
  formato({"PERCENTUAL_LIMITE_TROCA", "RETENCAO_ICMS_FRETE_ALIQUOTA", "TEMPERATURA_MINIMA", "TEMPERATURA_MAXIMA"},
          "##0.00");
  formato({"VALOR_MINIMO_BOLETO", "TAXA_ADICIONAL"}, "R$###,###,##0.00");
  formato({"VALOR_PAUTA_FIS"}, ",0.00");
  formato({"PESO_MINIMO_BALANCAO", "PESO_MAXIMO_BALANCAO", "TARA_MINIMA_BALANCAO", "TARA_MAXIMA_BALANCAO"},
          "###,###,##0");
  formato({"PESO_MEDIO_GANCHO", "PESO_MEDIO_PALLET", "LIMITE_QUEBRA_PESO"}, "###,###,##0.000");
}

void TF_ParametrosVenda::MainTableAfterInsert(TDataSet&) {
  // Defaults are written as soon as the insert starts, so the user sees them and can change them
  // before posting. A name that is not a field of the table raises an exception here.
  for (const auto& v : ParametrosVenda::ValoresNovoRegistro()) MainTable->FieldByName(v.Campo).SetValue(v.Valor);
}

// Completes a save in two steps on the same connection: the row itself, then its DANFE text, which
// is bound as a parameter and written by a separate UPDATE.
void TF_ParametrosVenda::MainTableAfterPost(TDataSet&) {
  AtualizaBotoes();
  // The row goes first: the block's commit then ends the whole save at once,
  // and a failing insert leaves nothing committed behind it.
  MainTable->ApplyUpdates();
  ConsultaSessao consultaBloco;
  TFDQuery& bloco = consultaBloco.q;
  bloco.SQL().Add("begin   ");
  // The UPDATE finds a newly inserted row before any commit because both statements run in the
  // same session; the commit inside the block then covers the two together.
  bloco.SQL().Add("  UPDATE ZELOR_VEN.PARAMETROS                          ");
  bloco.SQL().Add("  SET DADOS_ADICIONAIS_DANFE = :DADOS_ADICIONAIS_DANFE ");
  bloco.SQL().Add("  WHERE  CODIGO_EMPRESA = :CODIGO_EMPRESA        ;     ");
  bloco.SQL().Add("commit;                                                ");
  bloco.SQL().Add("end ;                                                  ");
  std::string dados;
  // While an editor is open its memo is the source of the text, and the field's own value is used
  // only when there is none.
  if (F_ParametrosVendaDetalhe) {
    const TStrings& linhas = *F_ParametrosVendaDetalhe->mmDados->Lines();
    // Every line gets a line break, the last one included: the lines "A" and "B" become
    // "A\r\nB\r\n", six characters, and a memo with no lines gives an empty text.
    for (int i = 0; i < linhas.Count(); ++i) dados += linhas[i] + "\r\n";
  } else {
    dados = MainTable->FieldByName("DADOS_ADICIONAIS_DANFE").AsString();
  }
  bloco.ParamByName("DADOS_ADICIONAIS_DANFE").SetAsString(dados);
  bloco.ParamByName("CODIGO_EMPRESA").SetAsFloat(MainTable->FieldByName("CODIGO_EMPRESA").AsFloat());
  bloco.ExecSQL();
}

void TF_ParametrosVenda::Q_ObservacaoBloqueioDevolucaoBeforeOpen(TDataSet&) {
  // With the list closed there is no current row to read, so company 0 is bound instead of
  // touching a closed dataset.
  Q_ObservacaoBloqueioDevolucao->ParamByName("CODIGO_EMPRESA")
      .SetAsFloat(MainTable->Active() ? MainTable->FieldByName("CODIGO_EMPRESA").AsFloat() : 0);
}

bool TF_ParametrosVenda::Fn_CalculoFaturamentoMetodoM() {
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  q.SQL().Add("select calculo_faturamento               ");
  q.SQL().Add("  from zelor.config_zelor t              ");
  q.SQL().Add("  where calculo_faturamento = 'METODO_M' ");
  q.Open();
  // Only the presence of a row matters: one match in the configuration table is enough for true,
  // and no match gives false.
  return !q.IsEmpty();
}

double TF_ParametrosVenda::ConverteVariantEmValor(const Variant& Valor) {
  try {
    // Null is turned into an empty text before the conversion, since it has no string value of its
    // own. A std::exception from reading or converting also ends as 0, so the caller cannot tell a
    // real zero from a value that could not be read.
    return TextoParaValor(Valor.IsNull() ? std::string() : Valor.AsString(), 0);
  } catch (const std::exception&) {
    return 0;
  }
}
