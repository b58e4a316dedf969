/*
 * Lists, adds and deletes one company's rows of PARAMETRO_EXPEDICAO_TENDAL. The constructor only
 * prepares the query and the grid; Abre has to run before the dialog is shown, because it binds
 * the company and opens the query. Adding starts an insert, lets the AfterInsert handler fill
 * company and key, asks the global search for a product, then posts and reopens the query.
 */
#include "sales_parameters/U_ParametrosVendaDetalheExcecoes.h"

#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_Zelor7.h"

TF_ParametrosVendaDetalheExcecoes::TF_ParametrosVendaDetalheExcecoes(TComponent* owner) : TCF_DetailGridXE(owner) {
  SetCaption("Confirmação de Peso na Expedição de Tendal - Exceções");
  // Drops whatever handlers the base constructor left on these events, so opening the query is up
  // to Abre.
  OnShow = nullptr;
  OnClose = nullptr;
  OnActivate = nullptr;
  Q_ParametrosProdutoExpedicao = NovaConsulta(this, "Q_ParametrosProdutoExpedicao");
  Q_ParametrosProdutoExpedicao->SQL().SetText(
      "SELECT PR.CODIGO_PRODUTO \n"
      "      , PR.DESCRICAO\n"
      "      , P.CODIGO_EMPRESA\n"
      "      , P.SEQUENCIAL_PRODUTO\n"
      "      , P.ID_PARAMETRO_EXPEDICAO_TENDAL\n"
      "  FROM ZELOR_VEN.PARAMETRO_EXPEDICAO_TENDAL  P ,\n"
      "             ZELOR_VEN.PRODUTO PR \n"
      "WHERE P.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO \n"
      "      AND P.CODIGO_EMPRESA   = :CODIGO_EMPRESA");
  // The SELECT joins two tables, so the table and key to write to are named here; PRODUTO is only
  // read.
  Q_ParametrosProdutoExpedicao->UpdateOptions.UpdateTableName = "ZELOR_VEN.PARAMETRO_EXPEDICAO_TENDAL";
  Q_ParametrosProdutoExpedicao->UpdateOptions.KeyFields = "ID_PARAMETRO_EXPEDICAO_TENDAL";
  Q_ParametrosProdutoExpedicao->AfterInsert = [this](TDataSet& ds) { Q_ParametrosProdutoExpedicaoAfterInsert(ds); };
  DS_ParametrosProdutoExpedicao = make<TDataSource>("DS_ParametrosProdutoExpedicao");
  DS_ParametrosProdutoExpedicao->SetDataSet(Q_ParametrosProdutoExpedicao);
  DBGrid1 = make<TDBGrid>("DBGrid1").Align(alClient).ReadOnly(true);
  DBGrid1->SetDataSource(DS_ParametrosProdutoExpedicao);
  for (auto [titulo, campo] : {std::pair{"Produto", "CODIGO_PRODUTO"}, std::pair{"Descrição", "DESCRICAO"}}) {
    TColumn* c = DBGrid1->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  btnAdicionarProduto = BotaoBarra("btnAdicionarProduto", "&Adicionar", "");
  btnAdicionarProduto->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalheExcecoes::btnAdicionarProdutoClick);
  btnExcluirProduto = BotaoBarra("btnExcluirProduto", "&Excluir", "");
  btnExcluirProduto->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalheExcecoes::btnExcluirProdutoClick);
  B_Novo->SetVisible(false);
  B_Grava->SetVisible(false);
}

// Closing first makes the query run again with the current company and fresh rows.
void TF_ParametrosVendaDetalheExcecoes::Abre() {
  Q_ParametrosProdutoExpedicao->Close();
  Q_ParametrosProdutoExpedicao->ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
  Q_ParametrosProdutoExpedicao->Open();
}

// Runs inside Insert(), before a product is chosen; the add button fills SEQUENCIAL_PRODUTO
// afterwards.
void TF_ParametrosVendaDetalheExcecoes::Q_ParametrosProdutoExpedicaoAfterInsert(TDataSet&) {
  Q_ParametrosProdutoExpedicao->FieldByName("CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
  Q_ParametrosProdutoExpedicao->FieldByName("ID_PARAMETRO_EXPEDICAO_TENDAL")
      .SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_PARAMETRO_EXPEDICAO_TENDAL"));
}

void TF_ParametrosVendaDetalheExcecoes::btnAdicionarProdutoClick(TObject*) {
  Q_ParametrosProdutoExpedicao->Insert();
  // The search text below uses :EMPRESA_TENDAL, so the parameter is created before Open runs it.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "EMPRESA_TENDAL").SetAsFloat(EmpresaDoRegistro());
  Variant v(Null);
  try {
    // Products the company already lists are left out by NOT IN, so the search does not offer a
    // duplicate.
    v = F_PesquisaGlobalXE->Open(
        "SELECT PR.CODIGO_PRODUTO \"Código\", PR.DESCRICAO \"Descrição\"\n"
        "  FROM ZELOR_VEN.PRODUTO PR\n"
        " WHERE PR.TIPO_CLASSIFICACAO = 'CCO'\n"
        "   AND PR.SEQUENCIAL_PRODUTO NOT IN (SELECT P.SEQUENCIAL_PRODUTO FROM ZELOR_VEN.PARAMETRO_EXPEDICAO_TENDAL P\n"
        "                                      WHERE P.CODIGO_EMPRESA = :EMPRESA_TENDAL)",
        1, 2, 1, pgWordSearch, "");
  } catch (...) {
    // A failed search must not leave the half-filled row pending in the query; the error still
    // reaches the caller.
    Q_ParametrosProdutoExpedicao->Cancel();
    throw;
  }
  if (v.IsNull()) {
    Q_ParametrosProdutoExpedicao->Cancel();
    return;
  }
  // The search yields the product code, while the row stores SEQUENCIAL_PRODUTO, hence the lookup.
  Q_ParametrosProdutoExpedicao->FieldByName("SEQUENCIAL_PRODUTO")
      .SetValue(BuscaValorCampo("ZELOR_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", v));
  Q_ParametrosProdutoExpedicao->Post();
  // The insert filled no code or description; reopening reads them through the join.
  Abre();
}

void TF_ParametrosVendaDetalheExcecoes::btnExcluirProdutoClick(TObject*) {
  if (Q_ParametrosProdutoExpedicao->Active() && !Q_ParametrosProdutoExpedicao->IsEmpty())
    Q_ParametrosProdutoExpedicao->Delete();
}
