/*
 * Maintains the list of suppliers tied to a state for the company of the current record. Showing
 * the window reads the list; the add button picks a supplier in the global search and inserts a
 * row, and the delete button removes the current one after a question. Both work on one
 * cached-updates query and finish with ApplyUpdates and then CommitUpdates. The query's own events
 * set the key columns, restrict the generated statements and check the state, so a post is
 * validated wherever it starts.
 */
#include "sales_parameters/U_ParametrosVendaDetalheFornecedorUF.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_Zelor7.h"

// Builds the queries, grid and buttons but opens nothing: the company parameter is not known until
// FormShowFornecedor sets it.
TF_ParametrosVendaDetalheFornecedorUF::TF_ParametrosVendaDetalheFornecedorUF(TComponent* owner)
    : TF_Print_FormXE(owner) {
  SetCaption("Fornecedores por UF");
  Q_Estados = NovaConsulta(this, "Q_Estados");
  Q_Estados->SQL().SetText("select UF \n  from zelor_mat.estado \n ORDER BY UF");
  Q_parametros_uf = NovaConsulta(this, "Q_parametros_uf");
  Q_parametros_uf->SQL().SetText(
      "SELECT U.ID_PARAMETROS_FORNECEDOR_UF,\n"
      "       U.CODIGO_EMPRESA,\n"
      "       U.UF,\n"
      "       U.CODIGO_FORNECEDOR,\n"
      "       F.RAZAO_SOCIAL\n"
      "  FROM ZELOR_VEN.PARAMETROS_FORNECEDOR_UF U,\n"
      "       ZELOR_MAT.FORNECEDOR F\n"
      " WHERE U.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR\n"
      "   AND U.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      "ORDER BY 1");
  // With cached updates, Post and Delete change memory only; the table is written when
  // ApplyUpdates runs.
  Q_parametros_uf->CachedUpdates = true;
  // The select joins two tables, so the one that receives the changes has to be named.
  Q_parametros_uf->UpdateOptions.UpdateTableName = "ZELOR_VEN.PARAMETROS_FORNECEDOR_UF";
  // The events are attached before the first Open because AfterOpen has to adjust the fields as
  // soon as they exist.
  Q_parametros_uf->AfterOpen = [this](TDataSet& ds) { Q_parametros_ufAfterOpen(ds); };
  Q_parametros_uf->AfterInsert = [this](TDataSet& ds) { Q_parametros_ufAfterInsert(ds); };
  Q_parametros_uf->BeforePost = [this](TDataSet& ds) { Q_parametros_ufBeforePost(ds); };
  DS_parametros_uf = make<TDataSource>("DS_parametros_uf");
  DS_parametros_uf->SetDataSet(Q_parametros_uf);
  // Read-only, so the grid cannot start a row that skips the supplier search and its activity
  // check.
  DBGrid1 = make<TDBGrid>("DBGrid1").Align(alClient).ReadOnly(true);
  DBGrid1->SetDataSource(DS_parametros_uf);
  for (auto [titulo, campo] : {std::pair{"UF", "UF"}, std::pair{"Código", "CODIGO_FORNECEDOR"},
                               std::pair{"Razão Social", "RAZAO_SOCIAL"}}) {
    TColumn* c = DBGrid1->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  btnAdiciona = BotaoBarra("btnAdiciona", "&Adiciona", "Adiciona Fornecedor de UF ainda não utilizada");
  btnAdiciona->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalheFornecedorUF::btnAdicionaClick);
  btnExcluir = BotaoBarra("btnExcluir", "&Exclui", "Exclui Fornecedor");
  btnExcluir->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalheFornecedorUF::btnExcluirClick);
  OnShow = ui::Bind(this, &TF_ParametrosVendaDetalheFornecedorUF::FormShowFornecedor);
}

// Runs the inherited FormShow first, then hides the print-related buttons and moves the exit
// button to the left edge.
void TF_ParametrosVendaDetalheFornecedorUF::FormShowFornecedor(TObject* Sender) {
  FormShow(Sender);
  B_Visualiza->SetVisible(false);
  B_Imprime->SetVisible(false);
  B_Envia->SetVisible(false);
  ToolButton1->SetVisible(false);
  B_Sair->SetLeft(0);
  Q_Estados->Close();
  Q_Estados->Open();
  // Closing first forces a fresh read for the company of the record now open; the parameter is set
  // before Open so that it takes effect.
  Q_parametros_uf->Close();
  Q_parametros_uf->ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
  Q_parametros_uf->Open();
}

// Leaves the row's ID as the sole column in the WHERE of generated updates and deletes. The other
// columns lose pfInWhere, so a row is located by its key and not by its old values.
void TF_ParametrosVendaDetalheFornecedorUF::Q_parametros_ufAfterOpen(TDataSet&) {
  for (int i = 0; i < Q_parametros_uf->FieldCount(); ++i) {
    TField& f = Q_parametros_uf->Fields()[i];
    if (SameText(f.FieldName(), "ID_PARAMETROS_FORNECEDOR_UF"))
      f.ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
    else
      f.ProviderFlags &= ~unsigned(pfInWhere);
  }
  // The name comes from the joined supplier table, so zero flags keep it out of the statements
  // written to PARAMETROS_FORNECEDOR_UF.
  Q_parametros_uf->FieldByName("RAZAO_SOCIAL").ProviderFlags = 0;
  Q_parametros_uf->FieldByName("RAZAO_SOCIAL").Required = false;
}

// Fires inside Insert, before btnAdicionaClick fills the supplier. The ID must exist by then,
// since the duplicate check in BeforePost compares against it.
void TF_ParametrosVendaDetalheFornecedorUF::Q_parametros_ufAfterInsert(TDataSet&) {
  Q_parametros_uf->FieldByName("ID_PARAMETROS_FORNECEDOR_UF")
      .SetAsFloat(ProximoSequencial("zelor_ven.seq_parametros_fornecedor_uf"));
  Q_parametros_uf->FieldByName("CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
}

// Refuses the row if the state is already taken for the company or differs from the supplier's own
// state. Abort raises a silent exception, so Post does not happen and the caller has to cancel the
// pending row.
void TF_ParametrosVendaDetalheFornecedorUF::Q_parametros_ufBeforePost(TDataSet&) {
  const std::string uf = Q_parametros_uf->FieldByName("UF").AsString();
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  // Excluding the row's own ID keeps it from clashing with itself. If company 1 already has a row
  // for SP, a second SP row under a new ID finds it and is refused.
  q.SQL().SetText(
      "SELECT 1 FROM ZELOR_VEN.PARAMETROS_FORNECEDOR_UF\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND UF = :UF\n"
      "   AND ID_PARAMETROS_FORNECEDOR_UF <> :ID_PARAMETROS_FORNECEDOR_UF");
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Q_parametros_uf->FieldByName("CODIGO_EMPRESA").AsFloat());
  q.ParamByName("UF").SetAsString(uf);
  q.ParamByName("ID_PARAMETROS_FORNECEDOR_UF").SetAsFloat(Q_parametros_uf->FieldByName("ID_PARAMETROS_FORNECEDOR_UF").AsFloat());
  q.Open();
  if (!q.IsEmpty()) {
    MessageDlg("Atenção! Já existe um fornecedor cadastrado com esta UF, por favor Verifique!", mtError, Buttons({mbOK}));
    Abort();
  }
  // The same query object serves both checks, so it is closed before its text changes.
  q.Close();
  q.SQL().SetText("SELECT uf   \n  FROM ZELOR_MAT.FORNECEDOR F\n WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");
  q.ParamByName("CODIGO_FORNECEDOR").SetAsFloat(Q_parametros_uf->FieldByName("CODIGO_FORNECEDOR").AsFloat());
  q.Open();
  const std::string ufFornecedor = q.IsEmpty() ? "" : q.Fields()[0].AsString();
  // The comparison is exact, so a difference in letter case also counts as a different state.
  if (ufFornecedor != uf) {
    MessageDlg("UF escolhida " + uf + " é diferente da UF " + ufFornecedor + " do Fornecedor! Por Favor Verifique!",
               mtError, Buttons({mbOK}));
    Abort();
  }
}

// Search, activity check, insert, then write. Everything that can stop the user early comes before
// Insert, so those exits leave no pending row behind.
void TF_ParametrosVendaDetalheFornecedorUF::btnAdicionaClick(TObject*) {
  // The search text uses :EMPRESA_UF in both subqueries, so the parameter is created before Open
  // runs it.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "EMPRESA_UF").SetAsFloat(EmpresaDoRegistro());
  // Offers suppliers not yet linked for this company whose state is still free: once SP is taken,
  // no supplier from SP is listed. BeforePost repeats the state check against the table at posting
  // time.
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT F.CODIGO_FORNECEDOR \"Código\", F.UF, F.RAZAO_SOCIAL \"Razão Social\"\n"
      "  FROM ZELOR_MAT.FORNECEDOR F\n"
      " WHERE F.ID_ENTIDADE IN (SELECT E.ID_ENTIDADE FROM ZELOR_VEN.V_ENTIDADE E)\n"
      "   AND F.CODIGO_FORNECEDOR NOT IN (SELECT U.CODIGO_FORNECEDOR FROM ZELOR_VEN.PARAMETROS_FORNECEDOR_UF U\n"
      "                                    WHERE U.CODIGO_EMPRESA = :EMPRESA_UF)\n"
      "   AND F.UF NOT IN (SELECT U.UF FROM ZELOR_VEN.PARAMETROS_FORNECEDOR_UF U\n"
      "                     WHERE U.CODIGO_EMPRESA = :EMPRESA_UF)\n"
      " ORDER BY F.CODIGO_FORNECEDOR",
      1, 3, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  const double codigo = v.AsFloat();
  const Variant entidade = BuscaValorCampo("ZELOR_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", Variant(codigo));
  if (entidade.IsNull() || EntidadeAtiva(TextoParaValor(entidade.AsString(), 0)) != 1) {
    MessageDlg("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError,
               Buttons({mbOK}));
    Abort();
  }
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  q.SQL().SetText("select uf, razao_social \n  from zelor_mat.fornecedor \n where codigo_fornecedor = :codigo_fornecedor");
  q.ParamByName("codigo_fornecedor").SetAsFloat(codigo);
  q.Open();
  // Insert triggers AfterInsert, which supplies the ID and the company; the remaining fields are
  // filled here.
  Q_parametros_uf->Insert();
  try {
    Q_parametros_uf->FieldByName("CODIGO_FORNECEDOR").SetAsFloat(codigo);
    Q_parametros_uf->FieldByName("UF").SetAsString(q.FieldByName("uf").AsString());
    Q_parametros_uf->FieldByName("RAZAO_SOCIAL").SetAsString(q.FieldByName("razao_social").AsString());
    Q_parametros_uf->Post();
  } catch (...) {
    // A refused Post leaves the dataset in insert mode. Cancel drops that row, and rethrowing
    // keeps the code below from applying anything.
    Q_parametros_uf->Cancel();
    throw;
  }
  // ApplyUpdates sends the cached row and CommitUpdates then clears the change log, so the next
  // change starts from an empty cache.
  Q_parametros_uf->ApplyUpdates();
  Q_parametros_uf->CommitUpdates();
}

void TF_ParametrosVendaDetalheFornecedorUF::btnExcluirClick(TObject*) {
  if (!Q_parametros_uf->Active() || Q_parametros_uf->IsEmpty()) return;
  if (MessageDlg("Deseja Realmente excluir este fornecedor?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  // Marks the row as deleted in the cache; the statement sent by ApplyUpdates finds it by ID
  // alone, as set up in AfterOpen.
  Q_parametros_uf->Delete();
  Q_parametros_uf->ApplyUpdates();
  Q_parametros_uf->CommitUpdates();
}
