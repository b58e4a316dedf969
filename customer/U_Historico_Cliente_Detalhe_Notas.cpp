/*
 * Shows the items of one invoice in a read-only grid, with the invoice's overall quantity, weight
 * and value in three labels. The constructor prepares the query without opening it; Mostra binds
 * the invoice key, opens the query, formats its fields, fills the labels and then blocks in the
 * modal form.
 */
#include "customer/U_Historico_Cliente_Detalhe_Notas.h"

#include "customer/GradeColunas.h"
#include "platform/rtl/SysUtils.h"

// The window sums run over the finished inner rows, so each row carries the totals of the whole
// invoice. An item with unit 'U', quantity 3 and price 10 totals 30; with another unit and weight
// 2.5 it totals 25. The outer join keeps an item that has no product row.
TF_Historico_Cliente_Detalhe_Notas::TF_Historico_Cliente_Detalhe_Notas(TComponent* owner) : TF_Consult_Form(owner) {
  SetCaption("Detalhes");
  // The total is by quantity for items sold by the unit, else by weight.
  Q_Itens_Nota = make<TQuery>("Q_Itens_Nota").Database("Data_Base").Sql(R"(SELECT X.*, SUM(X.QTD) OVER () QUANTIDADE_GERAL,
       SUM(X.PESO_UNITA) OVER () PESO_GERAL, SUM(X.TOTAL) OVER () TOTAL_GERAL
  FROM (SELECT DISTINCT I.ID_ITEM_SAIDA_PRODUTO, P.DESCRICAO_FATURAMENTO, I.QTD, I.PESO_UNITA, I.DESCONTO, I.VALOR_UNITA,
               (SELECT SUM(IP.QUANTIDADE_DEVOLVIDA) FROM ZELOR_VEN.ITEM_PEDIDO IP, ZELOR_MAT.NOTA_SAIDA N
                 WHERE N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA AND IP.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
                   AND IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) QUANTIDADE_DEVOLVIDA,
               CASE WHEN I.TIPO_UNIDADE = 'U' THEN NVL(I.QTD, 0) * NVL(I.VALOR_UNITA, 0)
                    ELSE NVL(I.PESO_UNITA, 0) * NVL(I.VALOR_UNITA, 0) END TOTAL
          FROM ZELOR_VEN.ITEM_SAIDA_PRODUTO I, ZELOR_VEN.PRODUTO P
         WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
           AND P.SEQUENCIAL_PRODUTO(+) = I.SEQUENCIAL_PRODUTO) X
 ORDER BY X.ID_ITEM_SAIDA_PRODUTO)");
  DS_Itens_Nota = make<TDataSource>("DS_Itens_Nota").DataSet(Q_Itens_Nota);
  DBGrid_Itens = make<TDBGrid>("DBGrid_Itens").Align(alClient).DataSource(DS_Itens_Nota).ReadOnly(true);
  customer::Colunas(DBGrid_Itens, {{"DESCRICAO_FATURAMENTO", "Produto"}, {"QTD", "Quantidade"}, {"PESO_UNITA", "Peso"},
                                   {"DESCONTO", "Desconto"}, {"VALOR_UNITA", "Valor Unitário"},
                                   {"QUANTIDADE_DEVOLVIDA", "Devoluções"}, {"TOTAL", "Total"}});
  lbQuantidadeGeral = make<TLabel>("lbQuantidadeGeral");
  lbPesoGeral = make<TLabel>("lbPesoGeral");
  lbTotalGeral = make<TLabel>("lbTotalGeral");
  // The base form may not have these buttons, hence the null check.
  for (TControl* c : std::initializer_list<TControl*>{b_detalhe, b_imprime})
    if (c) c->SetVisible(false);
}

void TF_Historico_Cliente_Detalhe_Notas::Mostra(const Variant& sequencialNotaSaida) {
  // Closed first so that a second call runs the query again with the new key.
  Q_Itens_Nota->Close();
  Q_Itens_Nota->ParamByName("SEQUENCIAL_NOTA_SAIDA").SetValue(sequencialNotaSaida);
  Q_Itens_Nota->Open();
  // The formats are set once the query has its columns, and before the labels below read
  // DisplayText, which depends on them.
  for (const char* c : {"QTD", "QUANTIDADE_DEVOLVIDA", "QUANTIDADE_GERAL"})
    Q_Itens_Nota->FieldByName(c).DisplayFormat = "###,###,##0";
  for (const char* c : {"PESO_UNITA", "DESCONTO", "TOTAL", "PESO_GERAL"})
    Q_Itens_Nota->FieldByName(c).DisplayFormat = "###,###,##0.00";
  for (const char* c : {"VALOR_UNITA", "TOTAL_GERAL"}) Q_Itens_Nota->FieldByName(c).DisplayFormat = "##,###,###,##0.00";
  // The current row is enough for the totals, as they repeat on each row.
  lbQuantidadeGeral->SetCaption(Q_Itens_Nota->FieldByName("QUANTIDADE_GERAL").DisplayText());
  lbPesoGeral->SetCaption(Q_Itens_Nota->FieldByName("PESO_GERAL").DisplayText());
  lbTotalGeral->SetCaption(Q_Itens_Nota->FieldByName("TOTAL_GERAL").DisplayText());
  ShowModal();
}
