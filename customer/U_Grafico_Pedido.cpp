/*
 * Sums invoice totals per month for a set of customers, draws them as a line and prints the chart
 * on request. The constructor ties Series1 to QueryGrafico but leaves the query closed, so
 * EMPRESA, DATA_INI and DATA_FIM must be set, CLAUSULA_IN filled under CHAVE 1 and the query
 * opened before Mostra is called.
 */
#include "customer/U_Grafico_Pedido.h"

#include "customer/U_Grafico_Produto.h"

TF_Grafico_Pedido::TF_Grafico_Pedido(TComponent* owner) : TF_Single_Form(owner) {
  SetCaption("Gráfico Pedido");
  SetWindowState(wsMaximized);
  // ANO_MES is a number such as 202403, so ORDER BY 2 puts 12/2023 before 01/2024, which the text
  // label would not do. NVL keeps invoices without a SITUACAO, because NULL NOT IN (...) is not
  // true.
  QueryGrafico = make<TQuery>("QueryGrafico").Database("Data_Base").Sql(R"(SELECT TO_CHAR(N.DATA_EMISSAO, 'MM/YYYY') LABEL,
       TO_NUMBER(TO_CHAR(N.DATA_EMISSAO, 'YYYYMM')) ANO_MES, SUM(NVL(N.VALOR_TOTAL, 0)) VALOR
  FROM ZELOR_MAT.NOTA_SAIDA N, ZELOR_VEN.PEDIDO P, ZELOR_FIN.REPRESENTANTE R, ZELOR_VEN.CATEGORIA_PEDIDO CP
 WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
   AND R.CODIGO_REPRESENTANTE(+) = P.CODIGO_REPRESENTANTE
   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO(+) = P.SEQUENCIAL_CATEGORIA_PEDIDO
   AND P.CODIGO_EMPRESA = :EMPRESA
   AND P.CODIGO_CLIENTE IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 1)
   AND N.DATA_EMISSAO BETWEEN :DATA_INI AND :DATA_FIM
   AND NVL(N.SITUACAO, ' ') NOT IN ('C', 'R')
 GROUP BY TO_CHAR(N.DATA_EMISSAO, 'MM/YYYY'), TO_NUMBER(TO_CHAR(N.DATA_EMISSAO, 'YYYYMM'))
 ORDER BY 2)");
  DBChart1 = make<TDBChart>("DBChart1").Align(alClient);
  DBChart1->LeftAxisTitle = "Valores em Reais";
  DBChart1->ValueFormat = ",0.00";
  DBChart1->Foot = "Período";
  DBChart1->View3D = true;
  DBChart1->View3DPercent = 10;
  DBChart1->LegendVisible = true;
  DBChart1->LegendPercent = true;
  Series1 = DBChart1->AddSeries<TLineSeries>();
  Series1->DataSource = QueryGrafico;
  Series1->XValuesField = "ANO_MES";
  Series1->XLabelsSource = "LABEL";
  Series1->YValuesField = "VALOR";
  Series1->Style.color = 0xFF0000;
  Series1->Style.squarePoints = true;
  Series1->Style.marksVisible = false;
  Series1->Style.order = print::chart::Order::Ascending;
  B_Imprime = BotaoBarra("B_Imprime", "&Imprime", "Imprime o relatório").OnClick(this, &TF_Grafico_Pedido::B_ImprimeClick);
  PrintDialog1 = make<TPrintDialog>("PrintDialog1");
}

void TF_Grafico_Pedido::B_ImprimeClick(TObject*) { ImprimeGrafico(PrintDialog1, DBChart1); }

void TF_Grafico_Pedido::Mostra() {
  // The field is looked up for its display format only while the query is open.
  if (QueryGrafico->Active()) QueryGrafico->FieldByName("VALOR").DisplayFormat = "###,###,##0.00";
  DBChart1->RefreshData();
  ShowModal();
}
