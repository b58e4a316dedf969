/*
 * Builds the editing form for one price-table type: a read-only code, the description and five
 * check boxes. All are bound to the data source the caller passes, so the form runs no query and
 * edits that dataset's current row.
 */
#include "customer/U_Tipo_Tabela_Detalhe.h"

TF_Tipo_Tabela_Detalhe::TF_Tipo_Tabela_Detalhe(TComponent* owner, TDataSource* fonte) : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Tipo Tabela");
  dbeCodigo = make<TDBEdit>("dbeCodigo").Parent(this).DataSource(fonte).DataField("ID_TIPO_TABELA").ReadOnly(true);
  dbeDescricao = make<TDBEdit>("dbeDescricao").Parent(this).DataSource(fonte).DataField("DESCRICAO");
  // Makes a check box that stores 1 or 0, the values the list turns into "Sim" and "Não".
  auto caixa = [&](const char* nome, const char* titulo, const char* campo) -> TDBCheckBox* {
    return make<TDBCheckBox>(nome).Parent(this).Caption(titulo).DataSource(fonte).DataField(campo)
        .ValueChecked("1").ValueUnchecked("0");
  };
  dbcNecessitaAprovacao = caixa("dbcNecessitaAprovacao", "Necessita Aprovação", "NECESSITA_APROVACAO");
  dbcPermitirAlterarPreco = caixa("dbcPermitirAlterarPreco",
                                  "Desabilitar Visualização do Preço de Tabela na Digitação do Pedido",
                                  "PERMITIR_ALTERAR_PRECO");
  dbcTabelaCusto = caixa("dbcTabelaCusto", "Tabela de Custo", "TABELA_CUSTO");
  dbcCampanhaVenda = caixa("dbcCampanhaVenda", "Campanha Venda", "CAMPANHA_VENDA");
  dbcTabelaVenda = caixa("dbcTabelaVenda", "Tabela de Venda", "TABELA_VENDA");
}

void TF_Tipo_Tabela_Detalhe::FormShow(TObject* Sender) {
  // Set ahead of the base call so it is already in place there; the code box before it is
  // read-only.
  FirstTabField = dbeDescricao;
  TF_DetailGrid2::FormShow(Sender);
}
