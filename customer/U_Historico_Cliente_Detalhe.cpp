/*
 * Runs the detail screen that shows one customer's credit, titles, invoices, occurrences and
 * related data, for the current row of the customer list's query, which it borrows as MainTable.
 * The constructor builds the queries, their sources and the tabs, while FormShow binds the row,
 * reads parameters and rights, fills the credit panel and sets the period. Filtering then writes
 * the customer, or its whole network, into key list 1, closes the results that depend on it and
 * reloads the tab in view. Other tabs load through CarregaAba when they are chosen, so a closed
 * query is the sign that a tab is stale. Several statements read key list 1 when they open, so it
 * must be rewritten before they are reopened.
 */
#include "customer/U_Historico_Cliente_Detalhe.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <memory>
#include <thread>

#include "customer/GradeColunas.h"
#include "customer/U_Cheque.h"
#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Historico_Cliente.h"
#include "customer/U_Consulta_Titulo_Receber_Comentarios_Historico.h"
#include "customer/U_Grafico_Pedido.h"
#include "customer/U_Grafico_Produto.h"
#include "customer/U_Historico_Cliente_Detalhe_Notas.h"
#include "customer/U_Historico_Cliente_Detalhe_Ocorrencia.h"
#include "customer/U_Relatorio_Analise_Credito_Vesquil.h"
#include "framework/C_EntryGrid2.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {

// The panel columns both statements share.
const std::string kCreditoComum = R"(SELECT TRANSLATE(UPPER(TRIM(C.INSCRICAO_ESTADUAL)), 'X.-/', 'X') INSCRICAO_ESTADUAL, C.UF,
       C.TIPO_PESSOA, S.DESCRICAO DESCRICAO_SITUACAO, C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE,
       NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
       NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM ZELOR_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0) VALOR_LIMITE_PEDIDO_REDE,
)";

// The live figures. The inline view X calls the package functions once per figure, so the sums
// above can reuse its names: a limit of 1000, a debit of 300 and pending orders of 200 give a
// total debit of 500 and 500 available. The constant observation and state columns are there
// because AtualizaCredito reads the same column names from either statement. The shared text ends
// in a comma, so what is appended must begin with a column.
const std::string kCreditoAtual = kCreditoComum + R"(       X.VALOR_CREDITO_TOTAL, X.VALOR_DEBITO_FINANCEIRO, X.VALOR_DEBITO_PEDIDOS_PENDENTES,
       X.VALOR_DEBITO_FINANCEIRO + X.VALOR_DEBITO_PEDIDOS_PENDENTES VALOR_DEBITO_TOTAL,
       X.VALOR_CREDITO_TOTAL - X.VALOR_DEBITO_FINANCEIRO - X.VALOR_DEBITO_PEDIDOS_PENDENTES VALOR_DISPONIVEL,
       ' ' OBSERVACAO_ATUALIZACAO, 1 SITUACAO_ATUALIZACAO
  FROM ZELOR_FIN.CLIENTE C, ZELOR_FIN.SITUACAO_CLIENTE S,
       (SELECT NVL(ZELOR_FIN.PKG_CLIENTE.LIMITE_CREDITO(:CODIGO_CLIENTE), 0) VALOR_CREDITO_TOTAL,
               NVL(ZELOR_FIN.PKG_CLIENTE.VALOR_DEBITO(:CODIGO_CLIENTE), 0) VALOR_DEBITO_FINANCEIRO,
               NVL(ZELOR_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:CODIGO_CLIENTE, 0, 0), 0) VALOR_DEBITO_PEDIDOS_PENDENTES
          FROM DUAL) X
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE)";

// The same panel columns taken from stored figures instead of computed ones. A customer can have
// several stored rows, and the one with the highest ID_HISTORICO_LIMITE_CREDITO is used. Here the
// total debit and the available value come as stored and are not recalculated from their parts.
const std::string kCreditoReplicado = kCreditoComum + R"(       NVL(R.VALOR_CREDITO_TOTAL, 0) VALOR_CREDITO_TOTAL, NVL(R.VALOR_DEBITO_FINANCEIRO, 0) VALOR_DEBITO_FINANCEIRO,
       NVL(R.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PEDIDOS_PENDENTES,
       NVL(R.VALOR_DEBITO_TOTAL, 0) VALOR_DEBITO_TOTAL, NVL(R.VALOR_DISPONIVEL, 0) VALOR_DISPONIVEL,
       R.OBSERVACAO_ATUALIZACAO, R.SITUACAO_ATUALIZACAO
  FROM ZELOR_FIN.CLIENTE C, ZELOR_FIN.SITUACAO_CLIENTE S, ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL R
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE
   AND R.CODIGO_CLIENTE(+) = C.CODIGO_CLIENTE
   AND R.ID_HISTORICO_LIMITE_CREDITO(+) = (SELECT MAX(R2.ID_HISTORICO_LIMITE_CREDITO)
                                             FROM ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL R2
                                            WHERE R2.CODIGO_CLIENTE = C.CODIGO_CLIENTE))";

// Titles and cheques of the key-list customers, of permitted companies taking
// part in credit, due in the period, by the three state switches.
const std::string kEmpresaCredito = R"( IN (SELECT P.CODIGO_EMPRESA FROM ZELOR.EMPRESAS_PERMITIDAS P, ZELOR_FIS.EMPRESA E
                          WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND E.PARTICIPA_CREDITO_COBRANCA = 1))";
// The switches are joined by OR, so they widen the result and do not narrow one another. A title
// open for 10 days past its due date passes with ATRASADOS = 1 and a range of 5 to 30; with
// ABERTOS = 1 it passes whatever the range says. With the three switches at 0 no row qualifies.
// The braces mark the columns that Estado fills in, as titles and cheques name them differently.
const std::string kEstado = R"(
   AND ((:LIQUIDADOS = 1 AND {BAIXA} IS NOT NULL) OR (:ABERTOS = 1 AND {BAIXA} IS NULL)
        OR (:ATRASADOS = 1 AND {BAIXA} IS NULL AND TRUNC(SYSDATE) - {VENCIMENTO} BETWEEN :dia_inicial AND :dia_final)))";

// Turns the state condition into one for a given table by replacing the marks in a copy of the
// template. {BAIXA} occurs three times, so the search starts over until no mark is left. For that
// loop to end, a replacement must not contain the mark it replaces.
std::string Estado(const std::string& baixa, const std::string& vencimento) {
  std::string e = kEstado;
  for (auto [marca, valor] : {std::pair<std::string, std::string>{"{BAIXA}", baixa}, {"{VENCIMENTO}", vencimento}})
    for (size_t p; (p = e.find(marca)) != std::string::npos;) e.replace(p, marca.size(), valor);
  return e;
}

// Builds one half of the titles: those with a row in RELACIONAMENTO_TITULO_RECEBER when
// `vinculados` is true, those without one otherwise. EXISTS and NOT EXISTS split the titles
// exactly, so joining both halves with UNION ALL repeats none. The linked half looks up the
// highest invoice number reached through the invoice or the order; the other half puts a typed
// null in that place. Column order and types must stay in step with Cheques, because a union
// matches by position.
std::string Titulos(bool vinculados) {
  return std::string(R"(SELECT 'TIT' TIPO, T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.CODIGO_CLIENTE, T.CODIGO_EMPRESA, T.DATA_VENCIMENTO,
       T.NUMERO_TITULO, ES.CODIGO_ESPECIE, T.DATA_EMISSAO, T.CODIGO_REPRESENTANTE, RP.RAZAO_SOCIAL NOME_REPRESENTANTE,
       T.VALOR, T.DATA_BAIXA,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE, T.CODIGO_INDICE) VALOR_RECEBIDO,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ATUALIZADO,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ABERTO,
       TB.DESCRICAO DESCRICAO_BAIXA, TO_DATE(NULL) DATA_DEVOLUCAO, TO_CHAR(NULL) MOTIVO_DEVOLUCAO, )") +
         (vinculados ? R"((SELECT TO_CHAR(MAX(N.NOTA_SAIDA)) FROM ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER RT, ZELOR_MAT.NOTA_SAIDA N
         WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
           AND (N.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA OR N.SEQUENCIAL_PEDIDO = RT.SEQUENCIAL_PEDIDO)))"
                     : "TO_CHAR(NULL)") +
         R"( NOTA_SAIDA
  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO ES, ZELOR_FIN.REPRESENTANTE RP, ZELOR_FIN.TIPO_BAIXA TB
 WHERE T.CODIGO_CLIENTE IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 1)
   AND T.CODIGO_EMPRESA)" + kEmpresaCredito + R"(
   AND T.DATA_VENCIMENTO BETWEEN :Data_Ini AND :Data_Fim
   AND )" + (vinculados ? "" : "NOT ") + R"(EXISTS (SELECT 1 FROM ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER RT
                WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND ES.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO
   AND RP.CODIGO_REPRESENTANTE(+) = T.CODIGO_REPRESENTANTE
   AND TB.CODIGO_TIPO_BAIXA(+) = T.CODIGO_TIPO_BAIXA)" +
         Estado("T.DATA_BAIXA", "T.DATA_VENCIMENTO");
}

// The cheque's latest bank movement up to now, when it is a return (type 2).
const std::string kUltimaDevolucao = R"((SELECT M.ID_MOVIMENTO_CHEQUE_PRE FROM ZELOR_FIN.MOVIMENTO_CHEQUE_PRE M
         WHERE M.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE AND M.TIPO_MOVIMENTO = 2
           AND M.SEQUENCIAL_MOVIMENTO_BANCARIO = (SELECT MAX(M2.SEQUENCIAL_MOVIMENTO_BANCARIO)
                                                     FROM ZELOR_FIN.MOVIMENTO_CHEQUE_PRE M2
                                                    WHERE M2.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE
                                                      AND M2.DATA_LIQUIDACAO <= SYSDATE)))";

// Builds one half of the cheques, laid out position by position like Titulos, so VENCIMENTO lands
// under DATA_VENCIMENTO and VALOR_BAIXADO under VALOR_RECEBIDO. A returned cheque is joined to its
// latest movement for the date and reason of the return; the other half demands that no such
// movement exists and fills both places with typed nulls. A cheque returned once but moved again
// since then therefore counts as not returned.
std::string Cheques(bool devolvidos) {
  return std::string(R"(SELECT 'CHE' TIPO, C.SEQUENCIAL_CHEQUE_PRE CHAVE, C.CODIGO_CLIENTE, C.CODIGO_EMPRESA, C.VENCIMENTO,
       TO_CHAR(C.NUMERO_CHEQUE), 'CHE', C.DATA, C.CODIGO_REPRESENTANTE, RP.RAZAO_SOCIAL, C.VALOR, C.DATA_BAIXA,
       C.VALOR_BAIXADO, ZELOR_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE)),
       ZELOR_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE)), TB.DESCRICAO, )") +
         (devolvidos ? "MD.DATA_LIQUIDACAO, MO.DESCRICAO" : "TO_DATE(NULL), TO_CHAR(NULL)") +
         R"(, ZELOR_VEN.NOTA_SAIDA_CHEQUE(C.SEQUENCIAL_CHEQUE_PRE)
  FROM ZELOR_FIN.CHEQUE_PRE C, ZELOR_FIN.REPRESENTANTE RP, ZELOR_FIN.TIPO_BAIXA TB)" +
         (devolvidos ? ", ZELOR_FIN.MOVIMENTO_CHEQUE_PRE MD, ZELOR_FIN.MOTIVO_DEVOLUCAO MO" : "") + R"(
 WHERE C.CODIGO_CLIENTE IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 1)
   AND C.CODIGO_EMPRESA)" + kEmpresaCredito + R"(
   AND C.VENCIMENTO BETWEEN :Data_Ini AND :Data_Fim
   AND RP.CODIGO_REPRESENTANTE(+) = C.CODIGO_REPRESENTANTE
   AND TB.CODIGO_TIPO_BAIXA(+) = C.CODIGO_TIPO_BAIXA
   AND )" + (devolvidos ? "MD.ID_MOVIMENTO_CHEQUE_PRE = " + kUltimaDevolucao +
                                "\n   AND MO.CODIGO_MOTIVO_DEVOLUCAO(+) = MD.CODIGO_MOTIVO_DEVOLUCAO"
                          : "NOT EXISTS " + kUltimaDevolucao) +
         Estado("C.DATA_BAIXA", "C.VENCIMENTO");
}

// The four halves make up the grid's rows. Titulos(true) has to stay first, because a union takes
// its column names from the first branch and the cheque branches give none. The OVER () totals
// cover the whole result and repeat on each row: two documents of 100 and 50 both carry quantity 2
// and total 150. The text is built while the program loads, so the constants used by Titulos,
// Cheques and Estado must stay defined above this line.
const std::string kTitulo = "SELECT X.*, COUNT(*) OVER () QUANTIDADE_TITULO, SUM(X.VALOR) OVER () VALOR_TOTAL_TITULO,\n"
                            "       SUM(X.VALOR_ABERTO) OVER () TOTAL_ABERTO\n  FROM (" +
                            Titulos(true) + "\nUNION ALL\n" + Titulos(false) + "\nUNION ALL\n" + Cheques(false) +
                            "\nUNION ALL\n" + Cheques(true) + ") X\n ORDER BY X.DATA_VENCIMENTO DESC";

// The customers the form is working on, as a sub-select. RefazClausula fills the list, and a
// statement sees its content at the moment it is opened. With an empty list the condition matches
// no customer.
const std::string kClausula1 = "(SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 1)";
// Permitted companies without the credit participation test of kEmpresaCredito; the products tab
// uses this wider set. The text begins with IN, so it must directly follow a column name.
const std::string kEmpresaPermitida = " IN (SELECT P.CODIGO_EMPRESA FROM ZELOR.EMPRESAS_PERMITIDAS P)";

// Billed invoices of sales orders; the return's inbound invoice, else the
// occurrence report's of an item of the order.
const std::string kPedido = R"(SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA,
       TRUNC(P.DATA_FATURAMENTO) DATA_FATURAMENTO, N.QUANTIDADE_VOLUMES, N.PESO_BRUTO, N.VALOR_TOTAL,
       DECODE(P.SITUACAO, 'E', 'EMITIDO', 'A', 'APROVADO', 'C', 'CANCELADO', 'F', 'FATURADO') SITUACAO,
       P.CODIGO_CLIENTE,
       NVL((SELECT MAX(D.NUMERO_NOTA_ENTRADA) FROM ZELOR_VEN.DEVOLUCAO_CLIENTE_NOTA DN, ZELOR_VEN.DEVOLUCAO_CLIENTE D
             WHERE DN.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA
               AND D.ID_DEVOLUCAO_CLIENTE = DN.ID_DEVOLUCAO_CLIENTE AND NVL(D.SITUACAO, ' ') NOT IN ('C', 'R')),
           (SELECT MAX(B.NOTA_ENTRADA) FROM ZELOR_VEN.BOLETIM_OCORRENCIA_DEV B, ZELOR_VEN.ITEM_PEDIDO I
             WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND B.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO))
         NOTA_DEVOLUCAO
  FROM ZELOR_MAT.NOTA_SAIDA N, ZELOR_VEN.PEDIDO P, ZELOR_VEN.CATEGORIA_PEDIDO CP
 WHERE P.CODIGO_CLIENTE IN )" + kClausula1 + R"(
   AND N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
   AND NVL(N.SITUACAO, ' ') NOT IN ('C', 'R')
   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
   AND CP.OPERACAO = 'V'
   AND P.CODIGO_EMPRESA)" + kEmpresaCredito + R"(
   AND N.DATA_EMISSAO BETWEEN :DATA_INI AND :DATA_FIM
 ORDER BY P.DATA_FATURAMENTO DESC)";

// Quantities per product over the orders issued in the period, whether billed or not, leaving out
// cancelled ones. NVL matters in that test: comparing a null situation with 'C' would drop the
// order. ORDER BY 3 sorts by the summed quantity, smallest first, so inserting a column before it
// changes the order. DESCRICAO_GRAFICO joins the first 20 characters of the description, the code
// and the unit, and needs no grouping of its own because it is made of grouped columns.
const std::string kProdutos = R"(SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO, SUM(I.QUANTIDADE) QUANTIDADE,
       SUBSTR(PR.DESCRICAO, 1, 20) || ' - ' || PR.CODIGO_PRODUTO || ' - ' || PR.CODIGO_UNIDADE_MEDIDA DESCRICAO_GRAFICO
  FROM ZELOR_VEN.PEDIDO P, ZELOR_VEN.ITEM_PEDIDO I, ZELOR_VEN.PRODUTO PR
 WHERE P.CODIGO_CLIENTE IN )" + kClausula1 + R"(
   AND NVL(P.SITUACAO, ' ') <> 'C'
   AND P.DATA_EMISSAO BETWEEN :DATA_INI AND :DATA_FIM
   AND P.CODIGO_EMPRESA)" + kEmpresaPermitida + R"(
   AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 GROUP BY PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.CODIGO_UNIDADE_MEDIDA
 ORDER BY 3)";

// The customers whose titles a credit figure of C looks at: the key list, or
// for a network member the network head.
const std::string kClientesDoNumero = "((C.CGC_MATRIZ IS NULL AND {X}.CODIGO_CLIENTE IN " + kClausula1 +
                                      ")\n         OR {X}.CODIGO_CLIENTE IN (SELECT M.CODIGO_CLIENTE FROM ZELOR_FIN.CLIENTE M "
                                      "WHERE M.CGC = C.CGC_MATRIZ))";

// Puts the caller's table alias in both places of the condition, giving T.CODIGO_CLIENTE for "T".
// The text also refers to C, the outer customer, so it works just inside a statement that has the
// customer table under that alias. An alias containing the mark itself would keep the loop
// running.
std::string ClientesDoNumero(const std::string& alias) {
  std::string s = kClientesDoNumero;
  for (size_t p; (p = s.find("{X}")) != std::string::npos;) s.replace(p, 3, alias);
  return s;
}

// Assembles the statement that gives one credit summary row per customer of key list 1, ordered by
// code. It is a function because the largest purchase, the package prefix and the customer
// condition are repeated inside it. The statistics tab shows the rows, and the CISP tab reads two
// columns of the same result.
std::string DadosCredito() {
  // The largest title value among the customers of the figure. It is used twice: as the
  // MAIOR_COMPRA column, and as the value that DATA_MAIOR_COMPRA looks for, which yields the
  // latest issue date when several titles share that value. Both uses need the same customer and
  // company conditions, or the date could belong to a different amount.
  const std::string maior = "(SELECT MAX(T.VALOR) FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.CODIGO_EMPRESA" +
                            kEmpresaCredito + " AND " + ClientesDoNumero("T") + ")";
  const std::string acumulo = "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.";
  // With processa_maior_exposicao at 1, MAIOR_ACUMULO and its date carry the largest exposure,
  // otherwise the largest accumulation; the two CISP columns carry the accumulation in either
  // case. ATRASO is the worst delay of settled titles and cheques, counted from the extended due
  // date. NVL stands in for a missing side: titles up to 12 days late and no settled cheque give
  // 12, while titles paid at best 3 days early and no cheque give 0.
  return R"(SELECT C.CODIGO_CLIENTE, E.DATA_CADASTRO, S.DESCRICAO SITUACAO_CLIENTE,
       NVL(ZELOR_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) LIMITE_CREDITO,
       NVL(ZELOR_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE), 0) VALOR_DEBITO,
       )" + acumulo + R"(VALOR_DEBITO_VENCIDO(C.CODIGO_CLIENTE) VENCIDO,
       )" + acumulo + R"(VALOR_DEBITO_VINCENDO(C.CODIGO_CLIENTE) VINCENDO,
       )" + acumulo + R"(VALOR_DEBITO_A_VENCER(C.CODIGO_CLIENTE) A_VENCER,
       NVL(ZELOR_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)
         - NVL(ZELOR_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE), 0) LIMITE_DISPONIVEL,
       )" + maior + R"( MAIOR_COMPRA,
       (SELECT MAX(T.DATA_EMISSAO) FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.CODIGO_EMPRESA)" + kEmpresaCredito +
         " AND " + ClientesDoNumero("T") + " AND T.VALOR = " + maior + R"() DATA_MAIOR_COMPRA,
       )" + acumulo + R"(VALOR_ULTIMA_COMPRA(C.CODIGO_CLIENTE) ULTIMA_COMPRA,
       )" + acumulo + R"(DATA_ULTIMA_COMPRA(C.CODIGO_CLIENTE) DATA_ULTIMA_COMPRA,
       DECODE(:processa_maior_exposicao, 1, )" + acumulo + "VALOR_MAIOR_EXPOSICAO(C.CODIGO_CLIENTE), " + acumulo +
         R"(VALOR_MAIOR_ACUMULO(C.CODIGO_CLIENTE)) MAIOR_ACUMULO,
       DECODE(:processa_maior_exposicao, 1, )" + acumulo + "DATA_MAIOR_EXPOSICAO(C.CODIGO_CLIENTE), " + acumulo +
         R"(DATA_MAIOR_ACUMULO(C.CODIGO_CLIENTE)) DATA_MAIOR_ACUMULO,
       GREATEST(NVL((SELECT MAX(TRUNC(T.DATA_BAIXA) - ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(T.CODIGO_EMPRESA,
                                                                                              T.DATA_VENCIMENTO))
                       FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.DATA_BAIXA IS NOT NULL AND )" + ClientesDoNumero("T") + R"(), 0),
                NVL((SELECT MAX(TRUNC(H.DATA_BAIXA) - ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(H.CODIGO_EMPRESA,
                                                                                              H.VENCIMENTO))
                       FROM ZELOR_FIN.CHEQUE_PRE H WHERE H.DATA_BAIXA IS NOT NULL AND )" + ClientesDoNumero("H") + R"(), 0))
         ATRASO,
       ZELOR_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO(C.CODIGO_CLIENTE, 'A') MEDIA_DIAS_ATRASO,
       )" + acumulo + R"(VALOR_MAIOR_ACUMULO(C.CODIGO_CLIENTE) MAIOR_ACUMULO_CISP,
       )" + acumulo + R"(DATA_MAIOR_ACUMULO(C.CODIGO_CLIENTE) DATA_MAIOR_ACUMULO_CISP
  FROM ZELOR_FIN.CLIENTE C, ZELOR_VEN.ENTIDADE E, ZELOR_FIN.SITUACAO_CLIENTE S
 WHERE C.CODIGO_CLIENTE IN )" + kClausula1 + R"(
   AND E.ID_ENTIDADE(+) = C.ID_ENTIDADE
   AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE
 ORDER BY C.CODIGO_CLIENTE)";
}

// The agent must exist in REPRESENTANTE, but the entity is outer joined, so an agent without an
// entity row still appears, with an empty name.
const std::string kRepresentante = R"(SELECT CR.CODIGO_REPRESENTANTE, E.NOME
  FROM ZELOR_FIN.CLIENTE_REPRESENTANTE CR, ZELOR_FIN.REPRESENTANTE R, ZELOR_VEN.ENTIDADE E
 WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE
   AND E.ID_ENTIDADE(+) = R.ID_ENTIDADE
 ORDER BY CR.CODIGO_REPRESENTANTE)";

const std::string kProprietario = R"(SELECT P.NOME, P.CPF, P.PERCENTUAL, P.DATA_ENTRADA
  FROM ZELOR_FIN.CLIENTE_PROPRIETARIO P
 WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY P.NOME)";

// Two switches pick inclusions and exclusions; with both at 0 the result is empty. The description
// columns fall back to exclusion and partner for whatever is not 'I' or 'E' respectively.
const std::string kCispAlerta = R"(SELECT I.ASSOCIADO, A.CODIGO_ALERTA, A.DESCRICAO, I.DATA_GERACAO, I.SITUACAO,
       DECODE(I.SITUACAO, 'I', 'INCLUSÃO', 'EXCLUSÃO') DESC_SITUACAO, DECODE(I.TIPO, 'E', 'EMPRESA', 'SÓCIO') DESC_TIPO
  FROM ZELOR_FIN.CISP_ALERTA_INFORMACAO I, ZELOR_FIN.CISP_ALERTA A
 WHERE I.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND A.ID_CISP_ALERTA = I.ID_CISP_ALERTA
   AND ((:INCLUSAO = 1 AND I.SITUACAO = 'I') OR (:EXCLUSAO = 1 AND I.SITUACAO = 'E'))
 ORDER BY I.ASSOCIADO, A.CODIGO_ALERTA, I.DATA_GERACAO DESC)";

// The final date arrives as midnight, so 0.99999 of a day is added to take in changes made during
// that day: it reaches 23:59:59. Without it, a change made at 10:00 on the last day would be
// missing.
const std::string kHistoricoAlteracao = R"(SELECT H.DATA, H.USUARIO, H.HISTORICO, H.MOTIVO, H.PRAZO_AVALIACAO
  FROM ZELOR_FIN.HISTORICO_LIMITE_CREDITO H
 WHERE H.COD_CLIENTE = :CODIGO_CLIENTE
   AND H.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999
 ORDER BY H.DATA DESC)";

// Shared by the delete button and the query's BeforeDelete handler, so both refusals read the
// same.
const char* const kSefazExclusao =
    "Operação não Permitida! Não é possivel excluir uma ocorrência do Tipo Ocorrência Sefaz.";
// The codes follow the items of rgFiltroOcorrencia one for one and are picked by its index: item
// 4, SEFAZ, gives "Z". Adding or moving an item there means doing the same here.
const char* const kTiposOcorrencia[] = {"TODOS", "E", "S", "P", "Z", "O"};

// Repeats in code what the DECODE of Q_Ocorrencia does on the server, with unknown codes falling
// to "Outras". A new type has to be added in both places, or a row's description would change once
// it is queried again.
std::string DescricaoTipo(const std::string& tipo) {
  if (tipo == "E") return "Serasa";
  if (tipo == "S") return "SCI";
  if (tipo == "P") return "SPC";
  if (tipo == "Z") return "Sefaz";
  return "Outras";
}

using customer::Colunas;

std::string Valor(TQuery* q, const char* campo) {
  return FormatFloat("#,###,###,##0.00", q->FieldByName(campo).AsFloat());
}

}  // namespace

// Creates the queries before the sources and grids that point to them, then the header, the credit
// panel and the tabs. No query is opened here, and DS_Lista gets its data set in FormShow, so the
// form can be built before a customer is chosen.
TF_Historico_Cliente_Detalhe::TF_Historico_Cliente_Detalhe(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Histórico");
  Q_Credito_Cliente = make<TQuery>("Q_Credito_Cliente").Database("Data_Base").Sql(kCreditoAtual);
  // Finds the customer's whole network by code. The first half takes the customer and those that
  // name it as head; the second takes its head and the other branches. For a branch B under head
  // H, the first half gives B and the second gives H with its branches, B included; UNION keeps B
  // from appearing twice. RefazClausula relies on that when it copies these codes into the key
  // list.
  qryMatrizFilial = make<TQuery>("qryMatrizFilial").Database("Data_Base").Sql(R"(SELECT C.CODIGO_CLIENTE
  FROM ZELOR_FIN.CLIENTE C
 WHERE C.CGC = :CGC OR C.CGC_MATRIZ = :CGC
UNION
SELECT C.CODIGO_CLIENTE
  FROM ZELOR_FIN.CLIENTE C
 WHERE C.CGC = :CGC_MATRIZ OR C.CGC_MATRIZ = :CGC_MATRIZ)");
  // Both statistics queries read their customers from key list 1 and not from a parameter, so they
  // are reopened without binding anything, once RefazClausula has run.
  Q_Titulo_Estat = make<TQuery>("Q_Titulo_Estat").Database("Data_Base").Sql(SqlTituloEstat(CLIENTES_CHAVE_1));
  Q_Cheque_Estat = make<TQuery>("Q_Cheque_Estat").Database("Data_Base").Sql(SqlChequeEstat(CLIENTES_CHAVE_1));
  Q_Titulo = make<TQuery>("Q_Titulo").Database("Data_Base").Sql(kTitulo);
  DS_Titulo = make<TDataSource>("DS_Titulo").DataSet(Q_Titulo);
  Q_Rede = make<TQuery>("Q_Rede").Database("Data_Base").Sql(R"(SELECT V.CODIGO_CLIENTE, V.CGC, V.RAZAO_SOCIAL, V.NOME_FANTAZIA
  FROM ZELOR_FIN.V_CLIENTE V
 WHERE V.CGC_MATRIZ = :MATRIZ
 ORDER BY V.CODIGO_CLIENTE)");
  // HISTORICO_REDUZIDO and DESC_TIPO_CONSULTA are computed here and are not columns of the table.
  // The insert and update statements below leave them out, and BeforePost fills them for the row
  // being posted.
  Q_Ocorrencia = make<TQuery>("Q_Ocorrencia").Database("Data_Base").Sql(R"(SELECT O.*, SUBSTR(O.HISTORICO, 1, 250) HISTORICO_REDUZIDO,
       DECODE(O.TIPO_CONSULTA, 'E', 'Serasa', 'S', 'SCI', 'P', 'SPC', 'Z', 'Sefaz', 'Outras') DESC_TIPO_CONSULTA
  FROM ZELOR_FIN.OCORRENCIA_CLIENTE O
 WHERE O.CODIGO_CLIENTE IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 1)
   AND (:TIPO_CONSULTA = 'TODOS' OR O.TIPO_CONSULTA = :TIPO_CONSULTA)
 ORDER BY O.DATA DESC)");
  // Edits are held in the client until they are applied, and then go out through the three
  // statements of UpdateSQL_Ocorrencia. They are needed because a result with computed columns
  // gives no direct way to write the row back.
  Q_Ocorrencia->CachedUpdates = true;
  UpdateSQL_Ocorrencia = make<TUpdateSQL>("UpdateSQL_Ocorrencia");
  // The row is found by the OLD_ value, the key as it was read. The attachment's content is not
  // part of this statement; just its file name is updated here.
  UpdateSQL_Ocorrencia->ModifySQL.SetText(R"(UPDATE ZELOR_FIN.OCORRENCIA_CLIENTE
   SET CODIGO_CLIENTE = :CODIGO_CLIENTE, DATA = :DATA, HISTORICO = :HISTORICO, DATA_AGENDA = :DATA_AGENDA,
       TIPO_OCORRENCIA = :TIPO_OCORRENCIA, TIPO_CONSULTA = :TIPO_CONSULTA, NOME_ARQUIVO = :NOME_ARQUIVO
 WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE)");
  // EMPTY_BLOB() stores an initialized, zero-length attachment instead of a null, so the content
  // can be written into the row afterwards.
  UpdateSQL_Ocorrencia->InsertSQL.SetText(R"(INSERT INTO ZELOR_FIN.OCORRENCIA_CLIENTE
  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, HISTORICO, DATA_AGENDA, TIPO_OCORRENCIA, TIPO_CONSULTA,
   NOME_ARQUIVO, ARQUIVO)
VALUES
  (:SEQUENCIAL_OCORRENCIA_CLIENTE, :CODIGO_CLIENTE, :DATA, :HISTORICO, :DATA_AGENDA, :TIPO_OCORRENCIA, :TIPO_CONSULTA,
   :NOME_ARQUIVO, EMPTY_BLOB()))");
  UpdateSQL_Ocorrencia->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE");
  Q_Ocorrencia->SetUpdateObject(UpdateSQL_Ocorrencia);
  Q_Ocorrencia->ParamByName("TIPO_CONSULTA").SetAsString("TODOS");
  // Fills a new occurrence before the user sees it. The key is drawn from the sequence at once, so
  // a cancelled insert leaves a gap in the numbers. The customer is the list's current one even
  // while the network is being considered, and the date is the server's, independent of the
  // workstation clock. The type starts as "O", which is described as "Outras".
  Q_Ocorrencia->AfterInsert = [](TDataSet& d) {
    d.FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE").SetAsFloat(ProximoSequencial("ZELOR_FIN.sq_ocorrencia_cliente"));
    if (F_Historico_Cliente)
      d.FieldByName("CODIGO_CLIENTE").SetAsInteger(F_Historico_Cliente->Q_Cliente->FieldByName("CODIGO_CLIENTE").AsInteger());
    d.FieldByName("DATA").SetAsDateTime(DataServidor());
    d.FieldByName("TIPO_OCORRENCIA").SetAsInteger(0);
    d.FieldByName("TIPO_CONSULTA").SetAsString("O");
  };
  // The server computes these two columns at query time, so without this the row just posted would
  // go on showing its former text and type description until the query is opened again.
  Q_Ocorrencia->BeforePost = [](TDataSet& d) {
    d.FieldByName("HISTORICO_REDUZIDO").SetAsString(d.FieldByName("HISTORICO").AsString());
    d.FieldByName("DESC_TIPO_CONSULTA").SetAsString(DescricaoTipo(d.FieldByName("TIPO_CONSULTA").AsString()));
  };
  // Stops the deletion at the data set, whatever path led to it. Abort raises a silent exception,
  // so the user sees this message and the row stays. B_ExcluiOcorrenciaClick makes the same test
  // earlier, before the editor is involved.
  Q_Ocorrencia->BeforeDelete = [](TDataSet& d) {
    if (d.FieldByName("TIPO_CONSULTA").AsString() == "Z") {
      MessageDlg(kSefazExclusao, mtError, Buttons({mbOK}));
      Abort();
    }
  };
  DS_Ocorrencia = make<TDataSource>("DS_Ocorrencia").DataSet(Q_Ocorrencia);
  DS_Lista = make<TDataSource>("DS_Lista");
  DS_Titulo_Estat = make<TDataSource>("DS_Titulo_Estat").DataSet(Q_Titulo_Estat);
  DS_Cheque_Estat = make<TDataSource>("DS_Cheque_Estat").DataSet(Q_Cheque_Estat);
  DS_Rede = make<TDataSource>("DS_Rede").DataSet(Q_Rede);

  // The base form may have been built without these buttons, hence the null tests.
  if (B_Novo) B_Novo->SetVisible(false);
  if (B_Grava) B_Grava->SetVisible(false);
  if (B_Sair) B_Sair->SetCaption("Fechar");
  b_detalhe = BotaoBarra("b_detalhe", "&Detalhes", "").OnClick(this, &TF_Historico_Cliente_Detalhe::b_detalheClick);

  Panel_Cabecalho = make<TPanel>("Panel_Cabecalho").Align(alTop).Height(90);
  // The header fields show the list's own live row through DS_Lista. They are read-only because
  // typing in them would otherwise edit the data set that the customer list is using.
  auto campo = [&](const char* nome, const char* dado) {
    TDBEdit* e = make<TDBEdit>(nome).Parent(Panel_Cabecalho).DataSource(DS_Lista).DataField(dado);
    e->SetReadOnly(true);
    return e;
  };
  DBEdit_Codigo = campo("DBEdit_Codigo", "CODIGO_CLIENTE");
  DBEdit_Razao = campo("DBEdit_Razao", "RAZAO_SOCIAL");
  DBEdit_Fantasia = campo("DBEdit_Fantasia", "NOME_FANTASIA");
  Label_CGC = make<TLabel>("Label_CGC").Parent(Panel_Cabecalho).Caption("CNPJ");
  DBEdit_CGC = campo("DBEdit_CGC", "CGC");
  DBEdit_Inscricao = campo("DBEdit_Inscricao", "INSCRICAO_ESTADUAL");
  DBEdit_Regiao = campo("DBEdit_Regiao", "DESCRICAO_REGIAO");
  Label_Periodo = make<TLabel>("Label_Periodo").Parent(Panel_Cabecalho).Caption("Período");
  DateEdit1 = make<TDateEdit>("DateEdit1").Parent(Panel_Cabecalho);
  Label_Ate = make<TLabel>("Label_Ate").Parent(Panel_Cabecalho).Caption("até");
  DateEdit2 = make<TDateEdit>("DateEdit2").Parent(Panel_Cabecalho);
  B_Executar = make<TSpeedButton>("B_Executar").Parent(Panel_Cabecalho).Caption("Filtrar")
                   .OnClick(this, &TF_Historico_Cliente_Detalhe::B_ExecutarClick);
  cbConsiderarRede = make<TCheckBox>("cbConsiderarRede").Parent(Panel_Cabecalho).Caption("Considerar Rede");
  // Releasing the mouse on the box filters at once.
  cbConsiderarRede->OnMouseUp = [this](TObject* s, TMouseButton, TShiftState, int, int) { cbConsiderarRedeMouseUp(s); };

  GroupBox_Situacao = make<TGroupBox>("GroupBox_Situacao").Parent(Panel_Cabecalho).Caption("Situação do Cliente ");
  // The counter numbers the component names in the order of the captions: "Cliente" becomes
  // Label_Situacao1 and "Pedidos à Faturar" Label_Situacao7. Component names must be unique within
  // the form.
  int n = 0;
  for (const char* rotulo : {"Cliente", "Rede", "Limite Crédito", "Débito", "Disponível p/ Compra", "Limite p/ Pedido",
                             "Pedidos à Faturar"})
    make<TLabel>("Label_Situacao" + std::to_string(++n)).Parent(GroupBox_Situacao).Caption(rotulo);
  auto valor = [&](const char* nome) { return static_cast<TLabel*>(make<TLabel>(nome).Parent(GroupBox_Situacao)); };
  // The five figures come in two sets of labels, customer and network. AtualizaCredito fills both
  // sets, and RegraPainelRede decides which of them is visible.
  lbLimiteCliente = valor("lbLimiteCliente");
  lbDebitoCliente = valor("lbDebitoCliente");
  lbDisponivelCliente = valor("lbDisponivelCliente");
  lbLimitePedidoCliente = valor("lbLimitePedidoCliente");
  lbPedidosCliente = valor("lbPedidosCliente");
  lbLimiteRede = valor("lbLimiteRede");
  lbDebitoRede = valor("lbDebitoRede");
  lbDisponivelRede = valor("lbDisponivelRede");
  lbLimitePedidoRede = valor("lbLimitePedidoRede");
  lbPedidosRede = valor("lbPedidosRede");
  lbSituacao = valor("lbSituacao");
  lbAtualizacao = valor("lbAtualizacao");
  btnAtualizaLimiteCredito = make<TSpeedButton>("btnAtualizaLimiteCredito").Parent(GroupBox_Situacao)
                                 .OnClick(this, &TF_Historico_Cliente_Detalhe::btnAtualizaLimiteCreditoClick);

  PageControl1 = make<TPageControl>("PageControl1").Align(alClient)
                     .OnChange(this, &TF_Historico_Cliente_Detalhe::PageControl1Change);
  TabEndereco = make<TTabSheet>("TabEndereco").PageControl(PageControl1).Caption("Endereço");
  TabTitulos = make<TTabSheet>("TabTitulos").PageControl(PageControl1).Caption("Títulos");
  // The box is ticked before its handler is attached, so building the form does not run
  // cbTitulosClick. The same order is kept for the open titles' box below.
  cbLiquidados = make<TCheckBox>("cbLiquidados").Parent(TabTitulos).Caption("Liquidados").Checked(true)
                     .OnClick(this, &TF_Historico_Cliente_Detalhe::cbTitulosClick);
  cbEmAberto = make<TCheckBox>("cbEmAberto").Parent(TabTitulos).Caption("Em Aberto").Checked(true)
                   .OnClick(this, &TF_Historico_Cliente_Detalhe::cbTitulosClick);
  cbAtrasados = make<TCheckBox>("cbAtrasados").Parent(TabTitulos).Caption("Atrasados")
                    .OnClick(this, &TF_Historico_Cliente_Detalhe::cbAtrasadosClick);
  // The day range stays hidden until cbAtrasados is ticked, since the statement ignores both
  // limits while that switch is 0.
  seDiaInicial = make<TSpinEdit>("seDiaInicial").Parent(TabTitulos).Visible(false);
  lbAteDias = make<TLabel>("lbAteDias").Parent(TabTitulos).Caption("até").Visible(false);
  seDiaFinal = make<TSpinEdit>("seDiaFinal").Parent(TabTitulos).Visible(false);
  DBGrid_Titulo = make<TDBGrid>("DBGrid_Titulo").Parent(TabTitulos).DataSource(DS_Titulo);
  TabEstatisticas = make<TTabSheet>("TabEstatisticas").PageControl(PageControl1).Caption("Estatísticas");
  TabRede = make<TTabSheet>("TabRede").PageControl(PageControl1).Caption("Rede");
  DBGrid_Rede = make<TDBGrid>("DBGrid_Rede").Parent(TabRede).DataSource(DS_Rede);
  Colunas(DBGrid_Rede, {{"CODIGO_CLIENTE", "Código Cliente"}, {"CGC", "CNPJ"}, {"RAZAO_SOCIAL", "Razão Social"},
                        {"NOME_FANTAZIA", "Nome Fantasia"}});
  TabOcorrencias = make<TTabSheet>("TabOcorrencias").PageControl(PageControl1).Caption("Ocorrências");
  rgFiltroOcorrencia = make<TRadioGroup>("rgFiltroOcorrencia").Parent(TabOcorrencias).Caption("Filtrar ");
  for (const char* f : {"Todas", "Serasa", "CSI", "SPC", "SEFAZ", "Outras"}) rgFiltroOcorrencia->Items()->Add(f);
  // The first item is selected before OnClick is attached; the other way round, the selection
  // could open the occurrences before there is a key list to read.
  rgFiltroOcorrencia->SetItemIndex(0);
  rgFiltroOcorrencia->OnClick = [this](TObject*) { Atualiza_Ocorrencia(); };
  B_Adiciona = make<TSpeedButton>("B_Adiciona").Parent(TabOcorrencias).Caption("Adiciona")
                   .OnClick(this, &TF_Historico_Cliente_Detalhe::B_AdicionaClick);
  B_Modifica = make<TSpeedButton>("B_Modifica").Parent(TabOcorrencias).Caption("Modifica")
                   .OnClick(this, &TF_Historico_Cliente_Detalhe::B_ModificaClick);
  B_ExcluiOcorrencia = make<TSpeedButton>("B_ExcluiOcorrencia").Parent(TabOcorrencias).Caption("Exclui")
                           .OnClick(this, &TF_Historico_Cliente_Detalhe::B_ExcluiOcorrenciaClick);
  B_AbrirAnexo = make<TSpeedButton>("B_AbrirAnexo").Parent(TabOcorrencias).Caption("&Abrir Anexo")
                     .OnClick(this, &TF_Historico_Cliente_Detalhe::B_AbrirAnexoClick);
  // Changes go through the editor form, not through the grid: a double click takes the same path
  // as the Modifica button, with its test for Sefaz rows.
  DBGrid_Ocorrencia = make<TDBGrid>("DBGrid_Ocorrencia").Parent(TabOcorrencias).DataSource(DS_Ocorrencia).ReadOnly(true);
  Colunas(DBGrid_Ocorrencia, {{"DATA", "Data"}, {"USUARIO", "Usuário"}, {"HISTORICO_REDUZIDO", "Histórico"},
                              {"DESC_TIPO_CONSULTA", "Consulta"}, {"NOME_ARQUIVO", "Anexo"}});
  DBGrid_Ocorrencia->OnDblClick = ui::Bind(this, &TF_Historico_Cliente_Detalhe::B_ModificaClick);
  // The editor belongs to this form and lives as long as it does. Its source points to the same
  // Q_Ocorrencia as the grid, so both share one cursor and the defaults and refusals set on that
  // query apply to the editor too.
  F_Ocorrencia = ui::Create<TF_Historico_Cliente_Detalhe_Ocorrencia>(this);
  F_Ocorrencia->DS_Ocorrencia->SetDataSet(Q_Ocorrencia);
  // These builders come last: CriaAbas already needs Panel_Cabecalho, TabEndereco, TabTitulos and
  // DBGrid_Titulo, which are created above.
  CriaAbas();
  CriaCredito();
  CriaSerasa();
}

// Prepares the form for the list's current customer, each time it is shown. Parameters and rights
// are read before the customer is opened, the network is settled before the key list is written,
// and the dates are set before the filter runs, as B_ExecutarClick aborts on an empty date.
void TF_Historico_Cliente_Detalhe::FormShow(TObject* Sender) {
  PageControl1->SetActivePage(TabEndereco);
  b_detalhe->SetVisible(false);
  TF_DetailGrid2::FormShow(Sender);
  SetWindowState(wsMaximized);
  // This is the list's query itself, not a copy: its position decides the customer here, and it
  // remains the list's to open and close. Without a list the pointer is null, which is why the
  // methods below test it.
  MainTable = F_Historico_Cliente ? F_Historico_Cliente->Q_Cliente : nullptr;
  DS_Lista->SetDataSet(MainTable);
  // The server's date without the time. DBGrid_TituloDrawColumnCell compares due dates with it, so
  // overdue colouring does not depend on the workstation clock.
  vDataAtual = DateOf(DataServidor());
  const Variant replicacao = LeConfiguracao("utiliza_replicacao_dados");
  vUtilizaReplicacaoDados = replicacao.IsNull() ? 0 : replicacao.AsInteger();
  // A failure to read this parameter is taken as 0, so the form still opens and the panel uses the
  // live figures.
  try {
    const Variant rpl = BuscaValorCampo("ZELOR_VEN.PARAMETROS", "UTILIZA_LIMITE_CREDITO_RPL", "CODIGO_EMPRESA", "",
                                        Variant(v_DEFAULT_COMPANY));
    vUtilizaLimiteCreditoRpl = rpl.IsNull() ? 0 : rpl.AsInteger();
  } catch (const std::exception&) {
    vUtilizaLimiteCreditoRpl = 0;
  }
  for (TQuery* q : {Q_ParametrosVendas, Q_Parametros}) {
    q->Close();
    q->ParamByName("CODIGO_EMPRESA").SetAsFloat(v_DEFAULT_COMPANY);
    q->Open();
  }
  // The rights first: opening the customer row already asks them.
  Q_Permissao->Close();
  Q_Permissao->Open();
  // From here on the current row is read without further tests, so a missing or empty list ends
  // the preparation at this point.
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  AbreCliente();
  RegraPainelRede();
  AtualizaCredito();

  qryMatrizFilial->Close();
  qryMatrizFilial->ParamByName("CGC").SetAsString(MainTable->FieldByName("CGC").AsString());
  qryMatrizFilial->ParamByName("CGC_MATRIZ").SetAsString(MainTable->FieldByName("CGC_MATRIZ").AsString());
  qryMatrizFilial->Open();
  // The customer alone is no network.
  bool rede = false;
  // The network query returns the customer itself as well, so a count of rows above zero proves
  // nothing; another code has to turn up. With rows 10 and 25 and customer 10, the 25 makes it a
  // network, while a lone row 10 does not.
  const int codigo = MainTable->FieldByName("CODIGO_CLIENTE").AsInteger();
  for (qryMatrizFilial->First(); !qryMatrizFilial->Eof(); qryMatrizFilial->Next())
    if (qryMatrizFilial->FieldByName("CODIGO_CLIENTE").AsInteger() != codigo) rede = true;
  cbConsiderarRede->SetVisible(rede);
  // The tick may be left from the customer shown before. It is removed because the hidden box
  // would still make RefazClausula write the network list.
  if (!rede) cbConsiderarRede->SetChecked(false);

  // The period: the company's dates, else its days around today, else 180 days.
  const TDateTime hoje = Date();
  // Works out one end of the period; `sinal` is -1 for the start and +1 for the end. A fixed date
  // that is neither null nor 0 wins. Otherwise the days parameter is counted from today: 30 gives
  // a start 30 days ago, and a null gives 180 days.
  auto limite = [&](const char* data, const char* dias, int sinal) {
    const Variant d = BuscaValorCampo("ZELOR_FIN.PARAMETROS", data, "CODIGO_EMPRESA", "", Variant(v_DEFAULT_COMPANY));
    if (!d.IsNull() && d.AsFloat() != 0) return TDateTime(d.AsFloat());
    const Variant n = BuscaValorCampo("ZELOR_FIN.PARAMETROS", dias, "CODIGO_EMPRESA", "", Variant(v_DEFAULT_COMPANY));
    return TDateTime(hoje.Val + sinal * (n.IsNull() ? 180 : n.AsFloat()));
  };
  DateEdit1->SetDate(limite("DATA_INICIO_HISTORICO_CLIENTE", "DIA_INICIO_HISTORICO_CLIENTE", -1));
  DateEdit2->SetDate(limite("DATA_FIM_HISTORICO_CLIENTE", "DIA_FIM_HISTORICO_CLIENTE", +1));
  const bool fisica = MainTable->FieldByName("TIPO_PESSOA").AsString() == "F";
  Label_CGC->SetCaption(fisica ? "CPF" : "CNPJ");
  lbTipoPessoa->SetCaption(fisica ? "Física" : "Jurídica");
  // Runs the filter for the new customer, which rewrites key list 1 and closes the previous
  // customer's results. The address tab is in view and CarregaAba has nothing to load for it, so
  // the heavier queries wait until their tabs are chosen.
  B_ExecutarClick(this);
  b_detalhe->SetVisible(false);
  Verifica_Bloqueio();

  // A right counts just when the user's employee row exists and holds 1; no row or another value
  // leaves the button disabled.
  auto direito = [&](const char* campo) { return !Q_Permissao->IsEmpty() && Q_Permissao->FieldByName(campo).AsInteger() == 1; };
  b_altera->SetEnabled(direito("AJUSTAR_LIMITE_CLIENTE"));
  b_bloquear->SetEnabled(direito("PERMITE_BLOQ_MANUAL_CLIENTE"));
  EstadoInicialCredito();
  TabBloqueioEntidade->SetTabVisible(v_utiliza_bloqueio_entidade == 1);
  if (v_utiliza_bloqueio_entidade == 1) {
    Q_Bloqueio_Entidade->Close();
    Q_Bloqueio_Entidade->ParamByName("ID_ENTIDADE").SetValue(MainTable->FieldByName("ID_ENTIDADE").Value());
    Q_Bloqueio_Entidade->Open();
  }
  // Setting a box that is already ticked changes nothing and may raise no click, so the alerts are
  // loaded by the explicit call, which also replaces those of the customer shown before.
  cbCispInclusao->SetChecked(true);
  cbCispExclusao->SetChecked(true);
  cbCispClick(this);
  edtDataIniHistorico->SetDate(TDateTime(hoje.Val - 365));
  edtDataFimHistorico->SetDate(hoje);
  AbreHistoricoAlteracao();
  // CarregaAba looks at this visibility before opening the punctuality history, so switching the
  // policy off also saves the query.
  TabHistoricoPontualidade->SetTabVisible(ParametroVenda("ATIVA_POLITICA_PONTUALIDADE") == 1);
  // The caption must follow the same parameter that DadosCredito receives, since the MAIOR_ACUMULO
  // column changes its meaning with it.
  lbMaiorAcumulo->SetCaption(ParametroVenda("PROCESSA_MAIOR_EXPOSICAO") == 1 ? "Maior Exposição" : "Maior Acúmulo");
}

// Gives 0 for a closed query, for a company without a parameter row and for a null, so callers
// that test for 1 treat these cases as switched off.
int TF_Historico_Cliente_Detalhe::ParametroVenda(const char* campo) const {
  if (!Q_ParametrosVendas->Active() || Q_ParametrosVendas->IsEmpty()) return 0;
  TField& f = Q_ParametrosVendas->FieldByName(campo);
  return f.IsNull() ? 0 : f.AsInteger();
}

// Chooses which column of the credit panel is shown. A customer without a head shows its own
// figures; a branch shows the network's, unless its IGNORAR_LIMITE_CREDITO_MATRIZ is 1. That flag
// is looked up in the table on each call, so a change made since the list was opened is noticed.
void TF_Historico_Cliente_Detalhe::RegraPainelRede() {
  if (!MainTable || !MainTable->Active()) return;
  const bool temMatriz = !MainTable->FieldByName("CGC_MATRIZ").AsString().empty();
  bool cliente = !temMatriz;
  if (temMatriz) {
    const Variant ignora = BuscaValorCampo("ZELOR_FIN.CLIENTE", "IGNORAR_LIMITE_CREDITO_MATRIZ", "CODIGO_CLIENTE", "",
                                           MainTable->FieldByName("CODIGO_CLIENTE").Value());
    cliente = !ignora.IsNull() && ignora.AsInteger() == 1;
  }
  for (TLabel* l : {lbLimiteCliente, lbDisponivelCliente, lbLimitePedidoCliente, lbPedidosCliente}) l->SetVisible(cliente);
  for (TLabel* l : {lbLimiteRede, lbDebitoRede, lbDisponivelRede, lbLimitePedidoRede, lbPedidosRede})
    l->SetVisible(!cliente);
  // The customer's debit label is left out of the first loop because it stays visible in both
  // cases.
  lbDebitoCliente->SetVisible(true);
}

// Reloads the credit panel. The query is closed first, so an early return leaves it closed and
// does not leave another customer's figures open in it. In replicated mode the stored figures are
// refreshed before they are read; otherwise the statement computes them as it opens.
void TF_Historico_Cliente_Detalhe::AtualizaCredito() {
  Q_Credito_Cliente->Close();
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  const Variant codigo = MainTable->FieldByName("CODIGO_CLIENTE").Value();
  // Looks the code up by itself simply to learn whether the customer is stored. A row that exists
  // just in the list's data set has no credit to compute.
  if (BuscaValorCampo("ZELOR_FIN.CLIENTE", "CODIGO_CLIENTE", "CODIGO_CLIENTE", "", codigo).IsNull()) return;
  lbAtualizacao->SetVisible(vUtilizaLimiteCreditoRpl == 1);
  // The statement is chosen before its parameter is bound further down, because the parameters
  // belong to the text that is set.
  Q_Credito_Cliente->SQL().SetText(vUtilizaLimiteCreditoRpl == 1 ? kCreditoReplicado : kCreditoAtual);
  if (vUtilizaLimiteCreditoRpl == 1) {
    TDatabase* base = TDatabase::Find("Data_Base");
    // Tries the refresh up to three times and stops at the first call that reports P_ATUALIZOU =
    // 1. There is a one second pause after the first and second failures and none after the third,
    // so the pauses add up to two seconds at worst. When no attempt succeeds, the panel still
    // opens and shows the last stored figures.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
      bool atualizou = false;
      if (!base->InTransaction()) base->StartTransaction();
      try {
        TStoredProc proc;
        proc.DatabaseName = "Data_Base";
        proc.StoredProcName = "ZELOR_VEN.ATUALIZA_HIST_CREDITO_CLIENTE";
        proc.Params().CreateParam(ftFloat, "P_CODIGO_CLIENTE", ptInput).SetValue(codigo);
        proc.Params().CreateParam(ftFloat, "P_EMPRESA_LOCAL", ptInput).SetValue(EmpresaAtual());
        proc.Params().CreateParam(ftFloat, "P_ATUALIZOU", ptOutput);
        proc.ExecProc();
        atualizou = proc.ParamByName("P_ATUALIZOU").AsInteger() == 1;
      } catch (const std::exception&) {
        // Tried again below; the panel shows what the rows hold.
      }
      base->Commit();
      if (atualizou) break;
      if (tentativa < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
  }
  Q_Credito_Cliente->ParamByName("CODIGO_CLIENTE").SetValue(codigo);
  Q_Credito_Cliente->Open();
  TQuery* q = Q_Credito_Cliente;
  // The same figure goes to the customer's and the network's label, whichever is visible. The
  // order limit is the exception: it comes in two separate columns, one for the customer and one
  // for its head.
  for (TLabel* l : {lbLimiteCliente, lbLimiteRede}) l->SetCaption(Valor(q, "VALOR_CREDITO_TOTAL"));
  for (TLabel* l : {lbDebitoCliente, lbDebitoRede}) l->SetCaption(Valor(q, "VALOR_DEBITO_FINANCEIRO"));
  for (TLabel* l : {lbDisponivelCliente, lbDisponivelRede}) l->SetCaption(Valor(q, "VALOR_DISPONIVEL"));
  for (TLabel* l : {lbPedidosCliente, lbPedidosRede}) l->SetCaption(Valor(q, "VALOR_DEBITO_PEDIDOS_PENDENTES"));
  lbLimitePedidoCliente->SetCaption(Valor(q, "VALOR_LIMITE_PEDIDO"));
  lbLimitePedidoRede->SetCaption(Valor(q, "VALOR_LIMITE_PEDIDO_REDE"));
  lbSituacao->SetCaption(q->FieldByName("DESCRICAO_SITUACAO").AsString());
  lbAtualizacao->SetCaption(q->FieldByName("OBSERVACAO_ATUALIZACAO").AsString());
  // A stored state of 0 turns the note red. The live statement returns a constant 1, so its note
  // stays black.
  lbAtualizacao->Font().Color = q->FieldByName("SITUACAO_ATUALIZACAO").AsInteger() == 0 ? clRed : clBlack;
}

// After confirmation the visibility rule is applied again before the figures, as the flag that
// lets a branch ignore its head may have changed since the form was shown.
void TF_Historico_Cliente_Detalhe::btnAtualizaLimiteCreditoClick(TObject*) {
  if (Application->MessageBox("Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?",
                              ".:: Atenção ::.", MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  RegraPainelRede();
  AtualizaCredito();
}

// Tied to the mouse and not to the click event, so FormShow can untick the box in code without
// running the filter halfway through its preparation.
void TF_Historico_Cliente_Detalhe::cbConsiderarRedeMouseUp(TObject* Sender) { B_ExecutarClick(Sender); }

// Applies the period and the network choice. Everything is checked before anything is changed: an
// Abort on an empty date or a reversed range leaves the key list and the open results as they
// were.
void TF_Historico_Cliente_Detalhe::B_ExecutarClick(TObject*) {
  if (DateEdit1->IsEmpty() || DateEdit2->IsEmpty()) {
    MessageDlg("Data não pode estar vazia!", mtError, Buttons({mbOK}));
    Abort();
  }
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  // The day range is checked just when it will be used. Equal limits pass, so 5 to 5 asks for
  // titles exactly five days late.
  if (cbAtrasados->Checked() && seDiaFinal->Value() < seDiaInicial->Value()) {
    MessageDlg("Dias atraso inicial não pode ser maior que o final", mtError, Buttons({mbOK}));
    seDiaInicial->SetFocus();
    Abort();
  }
  // Must come before the queries are reopened, since they read key list 1 at opening and would
  // otherwise bring back the former customers.
  RefazClausula();
  Atualiza_Ocorrencia();
  // Closing is what marks the other tabs as stale: CarregaAba opens these queries again when their
  // tab is next chosen. Q_Cheque_Estat needs no mention, as it is reopened together with
  // Q_Titulo_Estat.
  for (TQuery* q : {Q_Pedido, Q_Titulo, Q_Produtos, Q_Titulo_Estat}) q->Close();
  CarregaAba(true);
  // CarregaAba has no branch for this tab, so it is loaded here, as PageControl1Change also does.
  if (PageControl1->ActivePage() == tsGerenciamentoCarteira) {
    AbreCarteiraSerasa();
    cxGridCamposView->DataController().SetDataSource(nullptr);
  }
}

void TF_Historico_Cliente_Detalhe::PageControl1Change(TObject*) {
  TTabSheet* aba = PageControl1->ActivePage();
  // The chart is offered on the two tabs that bt_GraficoClick handles.
  bt_Grafico->SetEnabled(aba == TabFaturamento || aba == TabProdutos);
  b_detalhe->SetVisible(aba == TabTitulos);
  // Not forced: a tab whose period query is still open keeps its rows, so moving back and forth
  // does not query again.
  CarregaAba(false);
  if (aba == TabHistoricoAlteracao) {
    // Entering this tab puts the period back to the last 365 days, so dates typed on an earlier
    // visit are dropped.
    const TDateTime hoje = Date();
    edtDataIniHistorico->SetDate(TDateTime(hoje.Val - 365));
    edtDataFimHistorico->SetDate(hoje);
    const bool motivo = !Q_Parametros->IsEmpty() && Q_Parametros->FieldByName("SOLICITA_MOTIVO_ALT_LIMITE_CRE").AsInteger() == 1;
    // Indexes 3 and 4 are MOTIVO and PRAZO_AVALIACAO, by the column order given in CriaAbas.
    // Inserting a column before them there would make this hide the wrong ones.
    for (int i = 3; i < 5; ++i) DBGrid_Historico_Alteracao->Columns()[i]->SetVisible(motivo);
    AbreHistoricoAlteracao();
  } else if (aba == tsGerenciamentoCarteira) {
    AbreCarteiraSerasa();
  }
}

// The title of the current row in the receivable titles' editor, read-only.
void TF_Historico_Cliente_Detalhe::b_detalheClick(TObject*) {
  if (!Q_Titulo->Active() || Q_Titulo->IsEmpty()) return;
  // a cheque row opens the cheque list's editor, read-only
  if (Q_Titulo->FieldByName("TIPO").AsString() == "CHE")
    return TF_Cheque::MostraCheque(this, Q_Titulo->FieldByName("CHAVE").Value(), Q_Titulo->FieldByName("CODIGO_EMPRESA").Value());
  if (Q_Titulo->FieldByName("TIPO").AsString() != "TIT") return;
  // The list form is created to open the one title and is released when this method ends, also if
  // an exception leaves it. It has to outlive the modal editor below, which shows its data.
  std::unique_ptr<TF_Titulo_Receber_Novo> lista(ui::Create<TF_Titulo_Receber_Novo>(this, &F_Titulo_Receber_Novo));
  TQuery* q = lista->Q_Titulo_Receber;
  q->Close();
  q->ParamByName("EMPRESA").SetAsFloat(0);
  for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q->ParamByName(p).SetAsString("S");
  q->ParamByName("CHAVE").SetAsFloat(Q_Titulo->FieldByName("CHAVE").AsFloat());
  q->Open();
  TF_Titulo_Receber_Novo_Detalhe* editor = F_Titulo_Receber_Novo_Detalhe;
  // The editor's controls are disabled as a whole, then the exit button is enabled again, or the
  // modal form would offer no button to leave it.
  HabilitaControles(editor, false);
  editor->B_Sair->SetEnabled(true);
  // Hiding the two menu items is not enough, since a shortcut can be pressed without the item
  // being seen; clearing it keeps insert and save out of reach from the keyboard.
  for (TMenuItem* m : {editor->Novo1, editor->Grava1}) {
    m->SetVisible(false);
    m->SetShortCut(0);
  }
  editor->ShowModal();
}

// Loads what the active tab needs. Invoices, products, titles and statistics are kept while open
// and reloaded when `forcado` is true, which the filter passes because the period or the key list
// changed. Credit, agents and partners hang on the customer alone and are read again at each
// visit. Tabs without a branch here, such as the address, need no loading.
void TF_Historico_Cliente_Detalhe::CarregaAba(bool forcado) {
  TTabSheet* aba = PageControl1->ActivePage();
  const bool temCliente = MainTable && MainTable->Active() && !MainTable->IsEmpty();
  // Closes before testing for a customer, so that without one the previous rows disappear. The
  // query may therefore still be closed on return, which is why the partners' branch tests Active
  // before it touches a field.
  auto doCliente = [&](TQuery* q, const char* parametro, const char* campo) {
    q->Close();
    if (!temCliente) return;
    q->ParamByName(parametro).SetValue(MainTable->FieldByName(campo).Value());
    q->Open();
  };
  if (aba == TabFaturamento) {
    if (forcado || !Q_Pedido->Active()) {
      AbrePeriodo(Q_Pedido, "DATA_INI", "DATA_FIM");
      // The formats are set after the opening and repeated with it, because they belong to the
      // fields of the open result.
      Q_Pedido->FieldByName("VALOR_TOTAL").DisplayFormat = "##,###,##0.00";
      Q_Pedido->FieldByName("QUANTIDADE_VOLUMES").DisplayFormat = "###,###,##0";
      Q_Pedido->FieldByName("PESO_BRUTO").DisplayFormat = "###,###,##0.00";
    }
  } else if (aba == TabProdutos) {
    if (forcado || !Q_Produtos->Active()) AbrePeriodo(Q_Produtos, "DATA_INI", "DATA_FIM");
  } else if (aba == TabCredito) {
    AbreCliente();
    doCliente(Q_Bloqueio, "CODIGO_CLIENTE", "CODIGO_CLIENTE");
    // The punctuality history is skipped when FormShow has hidden its tab.
    if (TabHistoricoPontualidade->TabVisible()) doCliente(Q_HistoricoPontualidade, "CODIGO_CLIENTE", "CODIGO_CLIENTE");
    const bool motivo = !Q_Parametros->IsEmpty() && Q_Parametros->FieldByName("SOLICITA_MOTIVO_ALT_LIMITE_CRE").AsInteger() == 1;
    for (TControl* c : std::initializer_list<TControl*>{lbMotivo, txtMotivo, lbEmAvaliacaoAte, txtEmAvaliacaoAte,
                                                         lbLimiteAlteradoPor, txtLimiteAlteradoPor})
      c->SetVisible(motivo);
  } else if (aba == TabAgentes) {
    doCliente(Q_Representante, "CODIGO_CLIENTE", "CODIGO_CLIENTE");
  } else if (aba == TabSocios) {
    doCliente(Q_Proprietario, "CODIGO_CLIENTE", "CODIGO_CLIENTE");
    if (Q_Proprietario->Active()) Q_Proprietario->FieldByName("PERCENTUAL").DisplayFormat = "##,###,##0.00";
  } else if (aba == TabTitulos) {
    if (forcado || !Q_Titulo->Active()) AbreTitulos();
  } else if (aba == TabEstatisticas) {
    // Q_Titulo_Estat stands for the whole tab: the filter closes it, and its state alone decides
    // whether the three queries are run again.
    if (forcado || !Q_Titulo_Estat->Active()) {
      for (TQuery* q : {Q_Titulo_Estat, Q_Cheque_Estat}) {
        q->Close();
        q->Open();
      }
      Q_DadosCredito->Close();
      // Bound before opening, as the statement uses it to choose between the largest exposure and
      // the largest accumulation.
      Q_DadosCredito->ParamByName("processa_maior_exposicao").SetAsInteger(ParametroVenda("PROCESSA_MAIOR_EXPOSICAO"));
      Q_DadosCredito->Open();
      for (const char* c : {"LIMITE_CREDITO", "VALOR_DEBITO", "VENCIDO", "VINCENDO", "A_VENCER", "LIMITE_DISPONIVEL",
                            "MAIOR_COMPRA", "ULTIMA_COMPRA", "MAIOR_ACUMULO", "MAIOR_ACUMULO_CISP"})
        Q_DadosCredito->FieldByName(c).DisplayFormat = ",0.00";
      Q_DadosCredito->FieldByName("MEDIA_DIAS_ATRASO").DisplayFormat = "##,###,##0.##";
      for (const char* c : {"VALOR_VENCIDOS", "VALOR_A_VENCER", "VALOR_VINCENDOS", "VALOR_COM_ATRASO", "VALOR_EM_DIA",
                            "VALOR_ANTECIPADOS", "VALOR_TOTAL_ABERTO", "VALOR_TOTAL_RECEBIDO"}) {
        Q_Titulo_Estat->FieldByName(c).DisplayFormat = "##,###,##0.00";
        // Cheques have no column for documents due today.
        if (TField* f = Q_Cheque_Estat->FindField(c)) f->DisplayFormat = ",0.00";
      }
      for (const char* c : {"QUANTIDADE_VENCIDOS", "QUANTIDADE_A_VENCER", "QUANTIDADE_VINCENDOS", "QUANTIDADE_COM_ATRASO",
                            "QUANTIDADE_EM_DIA", "QUANTIDADE_ANTECIPADOS", "QUANTIDADE_TOTAL_ABERTO",
                            "QUANTIDADE_TOTAL_RECEBIDO"})
        Q_Titulo_Estat->FieldByName(c).DisplayFormat = "###,###,##0";
      for (TQuery* q : {Q_Titulo_Estat, Q_Cheque_Estat}) q->FieldByName("MEDIA_DIAS_ATRASO").DisplayFormat = "##,###,##0.##";
    }
  } else if (aba == TabCisp) {
    // Shares Q_DadosCredito with the statistics tab and opens it just when that tab has not done
    // so yet. The parameter is bound here too, so whichever tab comes first leaves a result the
    // other can use.
    if (!Q_DadosCredito->Active()) {
      Q_DadosCredito->ParamByName("processa_maior_exposicao").SetAsInteger(ParametroVenda("PROCESSA_MAIOR_EXPOSICAO"));
      Q_DadosCredito->Open();
    }
    lbMaiorAcumuloCisp->SetCaption(FormatFloat(",0.00", Q_DadosCredito->FieldByName("MAIOR_ACUMULO_CISP").AsFloat()));
    lbDataMaiorAcumuloCisp->SetCaption(Q_DadosCredito->FieldByName("DATA_MAIOR_ACUMULO_CISP").AsString());
  } else if (aba == TabRede && Q_Rede->IsEmpty() && MainTable && MainTable->Active() && MainTable->State() != dsInsert) {
    // The network is listed by its head. A branch whose CGC_MATRIZ is H binds H; H itself has none
    // and binds its own CGC, which is H as well, so both get the same list. The result is kept
    // until FormClose closes it.
    const std::string matriz = MainTable->FieldByName("CGC_MATRIZ").AsString();
    Q_Rede->Close();
    Q_Rede->ParamByName("MATRIZ").SetAsString(matriz.empty() ? MainTable->FieldByName("CGC").AsString() : matriz);
    Q_Rede->Open();
  }
}

// Runs the titles and cheques statement with the period and the state boxes turned into 1 or 0.
// The day limits are bound even when cbAtrasados is not ticked, because the statement contains
// them in either case and ignores them while ATRASADOS is 0.
void TF_Historico_Cliente_Detalhe::AbreTitulos() {
  Q_Titulo->Close();
  Q_Titulo->ParamByName("Data_Ini").SetAsDateTime(DateEdit1->Date());
  Q_Titulo->ParamByName("Data_Fim").SetAsDateTime(DateEdit2->Date());
  Q_Titulo->ParamByName("LIQUIDADOS").SetAsInteger(cbLiquidados->Checked() ? 1 : 0);
  Q_Titulo->ParamByName("ABERTOS").SetAsInteger(cbEmAberto->Checked() ? 1 : 0);
  Q_Titulo->ParamByName("ATRASADOS").SetAsInteger(cbAtrasados->Checked() ? 1 : 0);
  Q_Titulo->ParamByName("dia_inicial").SetAsInteger(seDiaInicial->Value());
  Q_Titulo->ParamByName("dia_final").SetAsInteger(seDiaFinal->Value());
  Q_Titulo->Open();
  for (const char* c : {"VALOR", "VALOR_RECEBIDO", "VALOR_ATUALIZADO", "VALOR_ABERTO", "VALOR_TOTAL_TITULO", "TOTAL_ABERTO"})
    Q_Titulo->FieldByName(c).DisplayFormat = "##,###,##0.00";
  Q_Titulo->FieldByName("QUANTIDADE_TITULO").DisplayFormat = "##,###,##0";
}

// A click on a state box queries again just when the titles are already open; if they are closed,
// CarregaAba will read the boxes when the tab is loaded.
void TF_Historico_Cliente_Detalhe::cbTitulosClick(TObject*) {
  if (Q_Titulo->Active()) AbreTitulos();
}

// Shows or hides the day limits and leaves the rows alone, which gives the user time to type the
// range. It takes effect the next time AbreTitulos runs.
void TF_Historico_Cliente_Detalhe::cbAtrasadosClick(TObject*) {
  for (TControl* c : std::initializer_list<TControl*>{seDiaInicial, lbAteDias, seDiaFinal})
    c->SetVisible(cbAtrasados->Checked());
}

void TF_Historico_Cliente_Detalhe::Atualiza_Ocorrencia() {
  Q_Ocorrencia->Close();
  Q_Ocorrencia->ParamByName("TIPO_CONSULTA").SetAsString(kTiposOcorrencia[std::max(rgFiltroOcorrencia->ItemIndex(), 0)]);
  Q_Ocorrencia->Open();
}

void TF_Historico_Cliente_Detalhe::B_AdicionaClick(TObject*) {
  // The editor is reused between calls and may still be locked from viewing a Sefaz occurrence, so
  // it is unlocked before a new record.
  F_Ocorrencia->Editavel(true);
  F_Ocorrencia->NovoRegistro(Q_Ocorrencia);
  // Querying again brings the server's own computed columns and the date order, and leaves out the
  // new row if its type does not match the current filter.
  Atualiza_Ocorrencia();
}

void TF_Historico_Cliente_Detalhe::B_ModificaClick(TObject*) {
  if (!Q_Ocorrencia->Active() || Q_Ocorrencia->IsEmpty()) return;
  // A Sefaz occurrence can still be opened for reading: the editor is locked, the user is told so
  // and the form is shown all the same.
  const bool sefaz = Q_Ocorrencia->FieldByName("TIPO_CONSULTA").AsString() == "Z";
  F_Ocorrencia->Editavel(!sefaz);
  if (sefaz) MessageDlg("Atenção! Não é possível alterar ocorrências do tipo SEFAZ!", mtInformation, Buttons({mbOK}));
  F_Ocorrencia->AlteraRegistro(Q_Ocorrencia);
  Atualiza_Ocorrencia();
}

void TF_Historico_Cliente_Detalhe::B_ExcluiOcorrenciaClick(TObject*) {
  if (!Q_Ocorrencia->Active() || Q_Ocorrencia->IsEmpty()) return;
  // Refuses before the editor's delete routine starts; the query's BeforeDelete repeats the test
  // for deletions that do not come through this button.
  if (Q_Ocorrencia->FieldByName("TIPO_CONSULTA").AsString() == "Z") {
    MessageDlg(kSefazExclusao, mtError, Buttons({mbOK}));
    return;
  }
  F_Ocorrencia->ExcluiRegistro(Q_Ocorrencia);
  Atualiza_Ocorrencia();
}

// The attachment is written under the last part of its stored name, made a
// valid file name, into the user's own temporary folder.
void TF_Historico_Cliente_Detalhe::B_AbrirAnexoClick(TObject*) {
  if (!Q_Ocorrencia->Active() || Q_Ocorrencia->IsEmpty()) return;
  // The name and the content are read by key in a query of their own, so they come from the stored
  // row and not from the cached one in the grid.
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("SELECT NOME_ARQUIVO, ARQUIVO_OCORRENCIA, ARQUIVO FROM ZELOR_FIN.OCORRENCIA_CLIENTE "
                  "WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :CHAVE");
  q.ParamByName("CHAVE").SetValue(Q_Ocorrencia->FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE").Value());
  q.Open();
  const std::string guardado = q.IsEmpty() ? "" : q.FieldByName("NOME_ARQUIVO").AsString();
  // A row that no longer exists and a row with a blank name both count as having no attachment.
  if (Trim(guardado).empty()) {
    MessageDlg("Não há aquivo em anexo! Verifique.", mtInformation, Buttons({mbOK}));
    return;
  }
  const std::string nome = NomeArquivoGuardado(guardado);
  std::string caminho;
  // Whatever fails in here, from an unusable name to a full disk, reaches the user as the one
  // message below that asks for the file to be attached again.
  try {
    if (nome.empty()) throw Exception("nome de arquivo inválido");
    const std::filesystem::path pasta = std::filesystem::path(PastaTemporaria()) / "QUILBREX";
    std::filesystem::create_directories(pasta);
    caminho = (pasta / nome).string();
    // The content is taken from ARQUIVO, and from ARQUIVO_OCORRENCIA when that column is null.
    const std::vector<uint8_t> bytes = !q.FieldByName("ARQUIVO").IsNull() ? q.FieldByName("ARQUIVO").AsBytes()
                                                                         : q.FieldByName("ARQUIVO_OCORRENCIA").AsBytes();
    // An earlier copy with the same name is overwritten. The stream is local to the try block, so
    // the file is flushed and closed before AbreArquivo hands it over.
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw Exception("falha ao gravar");
  } catch (const std::exception&) {
    throw Exception("Erro ao Abrir o Arquivo! Por favor, anexe novamente!");
  }
  try {
    AbreArquivo(caminho);
  } catch (const std::exception&) {
    // A workstation that cannot open the file is not reported.
  }
}

// The tabs that only show data, the toolbar's screens and the data sets the
// credit terms and blocks read.
void TF_Historico_Cliente_Detalhe::CriaAbas() {
  // The helpers return plain pointers out of the building chain. The queries get their text and
  // stay closed here, as their parameters are bound later by the methods that open them.
  auto consulta = [&](const char* nome, const std::string& sql) {
    return static_cast<TQuery*>(make<TQuery>(nome).Database("Data_Base").Sql(sql));
  };
  auto fonte = [&](const char* nome, TDataSet* ds) { return static_cast<TDataSource*>(make<TDataSource>(nome).DataSet(ds)); };
  auto grade = [&](const char* nome, TWinControl* pai, TDataSource* ds) {
    TDBGrid* g = make<TDBGrid>(nome).Parent(pai).DataSource(ds).ReadOnly(true);
    // The lambda copies the grid pointer, because the local variable is gone by the time a title
    // is clicked.
    g->OnTitleClick = [g](TColumn* c) { OrdenaGridPeloTitulo(g, c); };
    return g;
  };
  Q_Pedido = consulta("Q_Pedido", kPedido);
  Q_Produtos = consulta("Q_Produtos", kProdutos);
  Q_DadosCredito = consulta("Q_DadosCredito", DadosCredito());
  Q_Representante = consulta("Q_Representante", kRepresentante);
  Q_Proprietario = consulta("Q_Proprietario", kProprietario);
  Q_Cisp_Alerta = consulta("Q_Cisp_Alerta", kCispAlerta);
  Q_Historico_Alteracao = consulta("Q_Historico_Alteracao", kHistoricoAlteracao);
  Q_Parametros = consulta("Q_Parametros", R"(SELECT UTILIZA_CISP, SOLICITA_MOTIVO_ALT_LIMITE_CRE, PRAZO_AVALIACAO_CREDITO
  FROM ZELOR_FIN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)");
  Q_ParametrosVendas = consulta("Q_ParametrosVendas", R"(SELECT LIMITE_ATRASO_BLOQUEIO, DESBLOQUEIO_REDE, VALIDAR_EXISTENCIA_TITULOS_VEN,
       ATIVA_POLITICA_PONTUALIDADE, NVL(ATIVAR_CONTROLE_ANALI_CREDITO, 0) ATIVAR_CONTROLE_ANALI_CREDITO,
       NVL(APROVAR_DESBLOQ_INADIMPLENTE, 0) APROVAR_DESBLOQ_INADIMPLENTE,
       NVL(APROVAR_DESBLOQUEIO_INATIVOS, 0) APROVAR_DESBLOQUEIO_INATIVOS,
       NVL(PROCESSA_MAIOR_EXPOSICAO, 0) PROCESSA_MAIOR_EXPOSICAO
  FROM ZELOR_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)");
  // The employee is found by the database session's own user name, so no parameter is bound and
  // the rights are those of whoever is connected.
  Q_Permissao = consulta("Q_Permissao", R"(SELECT AJUSTAR_LIMITE_CLIENTE, PERMITE_BLOQ_MANUAL_CLIENTE, PERM_AJUSTAR_LIMITE_CONGELADO
  FROM ZELOR_RH.FUNCIONARIO
 WHERE USERNAME = USER)");
  DS_Pedido = fonte("DS_Pedido", Q_Pedido);
  DS_Produtos = fonte("DS_Produtos", Q_Produtos);
  DS_DadosCredito = fonte("DS_DadosCredito", Q_DadosCredito);
  DS_Representante = fonte("DS_Representante", Q_Representante);
  DS_Proprietario = fonte("DS_Proprietario", Q_Proprietario);
  DS_Cisp_Alerta = fonte("DS_Cisp_Alerta", Q_Cisp_Alerta);
  DS_Historico_Alteracao = fonte("DS_Historico_Alteracao", Q_Historico_Alteracao);

  lbTipoPessoa = make<TLabel>("lbTipoPessoa").Parent(Panel_Cabecalho);
  // The list row's address, as the list reads it.
  for (auto [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
           {"ENDERECO", "Endereço"}, {"BAIRRO", "Bairro"}, {"E_MAIL", "E-mail"}, {"FONE", "Fone"}, {"FAX", "Fax"},
           {"UF", "UF"}, {"CIDADE", "Cidade"}, {"CEP", "CEP"}, {"CAIXA_POSTAL", "Caixa Postal"}}) {
    // The component names are made from the field name, as in DBEdit_CIDADE, so the names in this
    // list must be fields of the customer list's query and may not repeat one already used on the
    // form.
    make<TLabel>(std::string("Label_") + campo).Parent(TabEndereco).Caption(titulo);
    TDBEdit* e = make<TDBEdit>(std::string("DBEdit_") + campo).Parent(TabEndereco).DataSource(DS_Lista).DataField(campo);
    e->SetReadOnly(true);
  }
  bt_Grafico = BotaoBarra("bt_Grafico", "G&ráfico", "").OnClick(this, &TF_Historico_Cliente_Detalhe::bt_GraficoClick);
  bt_Grafico->SetEnabled(false);
  SpeedButton1 = BotaoBarra("SpeedButton1", "Detalhe &Cliente", "")
                     .OnClick(this, &TF_Historico_Cliente_Detalhe::SpeedButton1Click);
  b_analise = BotaoBarra("b_analise", "A&nálise de Crédito", "").OnClick(this, &TF_Historico_Cliente_Detalhe::b_analiseClick);
  B_Detalhes_Itens_Notas = BotaoBarra("B_Detalhes_Itens_Notas", "&Itens da Nota", "")
                               .OnClick(this, &TF_Historico_Cliente_Detalhe::B_Detalhes_Itens_NotasClick);
  // The button stays hidden; a double click on the invoice grid reaches the same handler.
  B_Detalhes_Itens_Notas->SetVisible(false);

  TabFaturamento = make<TTabSheet>("TabFaturamento").PageControl(PageControl1).Caption("Faturamento");
  // The tab is created after those of the constructor, so its place is set by hand. Counting from
  // 0, it goes right after the address, and the products tab follows at 2.
  TabFaturamento->SetPageIndex(1);
  DBGrid_Pedido = grade("DBGrid_Pedido", TabFaturamento, DS_Pedido);
  Colunas(DBGrid_Pedido, {{"NUMERO_PEDIDO", "Número Pedido"}, {"NOTA_SAIDA", "Nota Fiscal"},
                          {"DATA_FATURAMENTO", "Data Faturamento"}, {"QUANTIDADE_VOLUMES", "Quantidade"},
                          {"PESO_BRUTO", "Peso"}, {"VALOR_TOTAL", "Valor"}, {"SITUACAO", "Situação"},
                          {"CODIGO_CLIENTE", "Cliente"}, {"NOTA_DEVOLUCAO", "Nota Devolução"}});
  DBGrid_Pedido->OnDblClick = ui::Bind(this, &TF_Historico_Cliente_Detalhe::B_Detalhes_Itens_NotasClick);
  // Runs as the data set changes state or row, so the button's enabling follows whether there is
  // an invoice to open.
  DS_Pedido->OnDataChange = [this](TDataSource&, TField*) {
    B_Detalhes_Itens_Notas->SetEnabled(Q_Pedido->Active() && !Q_Pedido->IsEmpty());
  };
  TabProdutos = make<TTabSheet>("TabProdutos").PageControl(PageControl1).Caption("Produtos");
  TabProdutos->SetPageIndex(2);
  DBGrid_Produtos = grade("DBGrid_Produtos", TabProdutos, DS_Produtos);
  Colunas(DBGrid_Produtos, {{"CODIGO_PRODUTO", "Código"}, {"DESCRICAO", "Descrição"}, {"QUANTIDADE", "Quantidade"}});
  DBGrid_Produtos->OnKeyPress = [this](TObject*, char16_t& tecla) { LocalizaNaGrid(DBGrid_Produtos, tecla); };

  Colunas(DBGrid_Titulo, {{"TIPO", "Tipo"}, {"CODIGO_EMPRESA", "Empresa"}, {"NUMERO_TITULO", "Título"},
                          {"CODIGO_ESPECIE", "Espécie"}, {"DATA_EMISSAO", "Emissão"}, {"DATA_VENCIMENTO", "Vencimento"},
                          {"VALOR", "Valor"}, {"DATA_BAIXA", "Data Liquidação"}, {"VALOR_RECEBIDO", "Recebido"},
                          {"VALOR_ATUALIZADO", "Atualizado"}, {"VALOR_ABERTO", "Aberto"},
                          {"DESCRICAO_BAIXA", "Baixa"}, {"DATA_DEVOLUCAO", "Última Devolução"},
                          {"MOTIVO_DEVOLUCAO", "Motivo Devolução"}, {"NOTA_SAIDA", "Nota Fiscal"},
                          {"NOME_REPRESENTANTE", "Agente"}});
  DBGrid_Titulo->SetReadOnly(true);
  DBGrid_Titulo->OnTitleClick = [this](TColumn* c) { OrdenaGridPeloTitulo(DBGrid_Titulo, c); };
  // The drawing handler works by field name and reads Q_Titulo's current row, so renaming
  // DATA_VENCIMENTO or VALOR in the columns above would lose their colours.
  DBGrid_Titulo->OnDrawColumnCell = [this](TObject* s, const TRect& r, int d, TColumn* c, TGridDrawState e) {
    DBGrid_TituloDrawColumnCell(s, r, d, c, e);
  };
  b_comentario = make<TSpeedButton>("b_comentario").Parent(TabTitulos).Caption("Comentário")
                     .OnClick(this, &TF_Historico_Cliente_Detalhe::b_comentarioClick);
  DBGrid_Rede->OnTitleClick = [this](TColumn* c) { OrdenaGridPeloTitulo(DBGrid_Rede, c); };
  DBGrid_Ocorrencia->OnTitleClick = [this](TColumn* c) { OrdenaGridPeloTitulo(DBGrid_Ocorrencia, c); };

  lbMaiorAcumulo = make<TLabel>("lbMaiorAcumulo").Parent(TabEstatisticas).Caption("Maior Acúmulo");
  DBGrid_DadosCredito = grade("DBGrid_DadosCredito", TabEstatisticas, DS_DadosCredito);
  Colunas(DBGrid_DadosCredito, {{"CODIGO_CLIENTE", "Cliente"}, {"DATA_CADASTRO", "Cadastro"},
                                {"SITUACAO_CLIENTE", "Situação"}, {"LIMITE_CREDITO", "Limite"},
                                {"VALOR_DEBITO", "Débito"}, {"VENCIDO", "Vencido"}, {"VINCENDO", "Vincendo"},
                                {"A_VENCER", "A Vencer"}, {"LIMITE_DISPONIVEL", "Disponível"},
                                {"MAIOR_COMPRA", "Maior Compra"}, {"DATA_MAIOR_COMPRA", "Data"},
                                {"ULTIMA_COMPRA", "Última Compra"}, {"DATA_ULTIMA_COMPRA", "Data"},
                                {"MAIOR_ACUMULO", "Maior Acúmulo"}, {"DATA_MAIOR_ACUMULO", "Data"},
                                {"ATRASO", "Maior Atraso"}, {"MEDIA_DIAS_ATRASO", "Média Dias Atraso"}});

  TabAgentes = make<TTabSheet>("TabAgentes").PageControl(PageControl1).Caption("Agentes de Vendas");
  DBGrid_Representante = grade("DBGrid_Representante", TabAgentes, DS_Representante);
  Colunas(DBGrid_Representante, {{"CODIGO_REPRESENTANTE", "Código"}, {"NOME", "Nome"}});
  TabSocios = make<TTabSheet>("TabSocios").PageControl(PageControl1).Caption("Sócios");
  DBGrid_Proprietario = grade("DBGrid_Proprietario", TabSocios, DS_Proprietario);
  Colunas(DBGrid_Proprietario, {{"NOME", "Nome"}, {"CPF", "CPF"}, {"PERCENTUAL", "Percentual"},
                                {"DATA_ENTRADA", "Data Entrada"}});
  TabCisp = make<TTabSheet>("TabCisp").PageControl(PageControl1).Caption("CISP Alerta");
  cbCispInclusao = make<TCheckBox>("cbCispInclusao").Parent(TabCisp).Caption("Inclusão").Checked(true)
                       .OnClick(this, &TF_Historico_Cliente_Detalhe::cbCispClick);
  cbCispExclusao = make<TCheckBox>("cbCispExclusao").Parent(TabCisp).Caption("Exclusão").Checked(true)
                       .OnClick(this, &TF_Historico_Cliente_Detalhe::cbCispClick);
  lbMaiorAcumuloCisp = make<TLabel>("lbMaiorAcumuloCisp").Parent(TabCisp);
  lbDataMaiorAcumuloCisp = make<TLabel>("lbDataMaiorAcumuloCisp").Parent(TabCisp);
  DBGrid_Cisp = grade("DBGrid_Cisp", TabCisp, DS_Cisp_Alerta);
  Colunas(DBGrid_Cisp, {{"ASSOCIADO", "Associado"}, {"CODIGO_ALERTA", "Código Alerta"}, {"DESCRICAO", "Descrição"},
                        {"DATA_GERACAO", "Data Geração"}, {"DESC_SITUACAO", "Situação"}, {"DESC_TIPO", "Tipo"}});
  DBGrid_Cisp->OnDrawColumnCell = [this](TObject* s, const TRect& r, int d, TColumn* c, TGridDrawState e) {
    DBGrid_CispDrawColumnCell(s, r, d, c, e);
  };
  TabHistoricoAlteracao = make<TTabSheet>("TabHistoricoAlteracao").PageControl(PageControl1)
                              .Caption("Histório Alteração Crédito");
  edtDataIniHistorico = make<TDateEdit>("edtDataIniHistorico").Parent(TabHistoricoAlteracao);
  edtDataFimHistorico = make<TDateEdit>("edtDataFimHistorico").Parent(TabHistoricoAlteracao);
  B_FiltrarHistorico = make<TSpeedButton>("B_FiltrarHistorico").Parent(TabHistoricoAlteracao).Caption("Filtrar")
                           .OnClick(this, &TF_Historico_Cliente_Detalhe::B_FiltrarHistoricoClick);
  DBGrid_Historico_Alteracao = grade("DBGrid_Historico_Alteracao", TabHistoricoAlteracao, DS_Historico_Alteracao);
  Colunas(DBGrid_Historico_Alteracao, {{"DATA", "Data"}, {"USUARIO", "Usuario"}, {"HISTORICO", "Histórico"},
                                       {"MOTIVO", "Motivo"}, {"PRAZO_AVALIACAO", "Prazo Avaliação"}});
}

// The period's two dates into a query and open it.
void TF_Historico_Cliente_Detalhe::AbrePeriodo(TQuery* q, const char* inicio, const char* fim) {
  q->Close();
  q->ParamByName(inicio).SetAsDateTime(DateEdit1->Date());
  q->ParamByName(fim).SetAsDateTime(DateEdit2->Date());
  q->Open();
}

// Leaves the grid empty when there is no customer. Both dates are taken as they stand; FormShow
// and PageControl1Change set them first, and B_FiltrarHistoricoClick checks those typed by the
// user.
void TF_Historico_Cliente_Detalhe::AbreHistoricoAlteracao() {
  Q_Historico_Alteracao->Close();
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  Q_Historico_Alteracao->ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_Historico_Alteracao->ParamByName("DATA_INICIAL").SetAsDateTime(edtDataIniHistorico->Date());
  Q_Historico_Alteracao->ParamByName("DATA_FINAL").SetAsDateTime(edtDataFimHistorico->Date());
  Q_Historico_Alteracao->Open();
}

void TF_Historico_Cliente_Detalhe::B_FiltrarHistoricoClick(TObject*) {
  if (edtDataIniHistorico->IsEmpty() || edtDataFimHistorico->IsEmpty()) {
    MessageDlg("A Data não pode estar vazia!", mtError, Buttons({mbOK}));
    Abort();
  }
  AbreHistoricoAlteracao();
}

// Serves both boxes and is also called by FormShow. With neither box ticked the query still runs
// and returns nothing, which empties the grid.
void TF_Historico_Cliente_Detalhe::cbCispClick(TObject*) {
  Q_Cisp_Alerta->Close();
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  Q_Cisp_Alerta->ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_Cisp_Alerta->ParamByName("INCLUSAO").SetAsInteger(cbCispInclusao->Checked() ? 1 : 0);
  Q_Cisp_Alerta->ParamByName("EXCLUSAO").SetAsInteger(cbCispExclusao->Checked() ? 1 : 0);
  Q_Cisp_Alerta->Open();
}

// Colours a cell from the row being drawn, then lets the grid paint it. A returned cheque is
// written in red while open and in blue once settled; other documents are black, and the focused
// selection is white so it stays readable.
void TF_Historico_Cliente_Detalhe::DBGrid_TituloDrawColumnCell(TObject*, const TRect&, int, TColumn* Column,
                                                               TGridDrawState State) {
  TCanvas& canvas = DBGrid_Titulo->Canvas();
  const bool liquidado = !Q_Titulo->FieldByName("DATA_BAIXA").IsNull();
  const bool devolvido = Q_Titulo->FieldByName("TIPO").AsString() == "CHE" && !Q_Titulo->FieldByName("DATA_DEVOLUCAO").IsNull();
  if ((State & gdSelected) && (State & gdFocused))
    canvas.Font.Color = clWhite;
  else
    canvas.Font.Color = devolvido ? (liquidado ? clBlue : clRed) : clBlack;
  // Overdue means not settled and due strictly before the server's date: a title due today is not
  // overdue yet. The result colours the background of the due date and value columns, including in
  // the selected row.
  const bool vencido = !liquidado && Q_Titulo->FieldByName("DATA_VENCIMENTO").AsDateTime().Val < vDataAtual.Val;
  if (Column->FieldName() == "DATA_VENCIMENTO") canvas.Brush.Color = vencido ? 0x4A4AFF : 0xB9B975;
  if (Column->FieldName() == "VALOR") canvas.Brush.Color = vencido ? 0x8080FF : 0xD5D5AA;
  DBGrid_Titulo->DefaultDrawColumnCell({}, 0, Column, State);
}

void TF_Historico_Cliente_Detalhe::DBGrid_CispDrawColumnCell(TObject*, const TRect&, int, TColumn* Column,
                                                             TGridDrawState State) {
  // Exclusions are drawn in red. The test uses the SITUACAO code, not the translated text that the
  // grid shows.
  DBGrid_Cisp->Canvas().Font.Color = Q_Cisp_Alerta->FieldByName("SITUACAO").AsString() == "E" ? clRed : clBlack;
  DBGrid_Cisp->DefaultDrawColumnCell({}, 0, Column, State);
}

void TF_Historico_Cliente_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  // Closed so the next customer's network is read: CarregaAba loads the network tab just when this
  // query has no rows.
  Q_Rede->Close();
  RemoveCamposSerasa();
  TF_DetailGrid2::FormClose(Sender, Action);
}

// The key list 1 again: the network or the customer alone.
void TF_Historico_Cliente_Detalhe::RefazClausula() {
  // Clearing comes first, or the customers of the previous choice would stay in the list beside
  // the new ones. The network branch copies the codes found by qryMatrizFilial, which already
  // include the customer. If there is neither a network choice nor a current customer, the list
  // stays empty and the queries that read it return no rows.
  LimpaClausulaIn(1);
  if (cbConsiderarRede->Checked()) {
    for (qryMatrizFilial->First(); !qryMatrizFilial->Eof(); qryMatrizFilial->Next())
      GravaClausulaIn(1, qryMatrizFilial->FieldByName("CODIGO_CLIENTE").Value());
  } else if (MainTable && MainTable->Active() && !MainTable->IsEmpty()) {
    GravaClausulaIn(1, MainTable->FieldByName("CODIGO_CLIENTE").Value());
  }
}

// The heading of both charts, with the dates as typed at that moment.
std::string TF_Historico_Cliente_Detalhe::Titulo() const {
  return "Cliente: " + (MainTable ? MainTable->FieldByName("RAZAO_SOCIAL").AsString() : std::string()) +
         " - Periodo: " + DateEdit1->Text() + " a " + DateEdit2->Text();
}

void TF_Historico_Cliente_Detalhe::bt_GraficoClick(TObject*) {
  if (PageControl1->ActivePage() == TabProdutos) {
    std::unique_ptr<TF_Grafico_Produto> g(ui::Create<TF_Grafico_Produto>(this));
    g->DBChart1->Title = Titulo();
    // The products chart draws the rows already loaded in the tab, while the billing chart below
    // runs a query of its own for the default company over the same period.
    g->Mostra(Q_Produtos);
  } else if (PageControl1->ActivePage() == TabFaturamento) {
    std::unique_ptr<TF_Grafico_Pedido> g(ui::Create<TF_Grafico_Pedido>(this));
    g->DBChart1->Title = Titulo();
    TQuery* q = g->QueryGrafico;
    q->Close();
    q->ParamByName("EMPRESA").SetAsInteger(static_cast<int>(v_DEFAULT_COMPANY));
    q->ParamByName("Data_Ini").SetAsDateTime(DateEdit1->Date());
    q->ParamByName("Data_Fim").SetAsDateTime(DateEdit2->Date());
    q->Open();
    g->Mostra();
  }
}

// The customer's registry, shown read-only.
void TF_Historico_Cliente_Detalhe::SpeedButton1Click(TObject*) {
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  entidade::ConsultaCliente(this, MainTable->FieldByName("ID_ENTIDADE").AsInteger());
}

void TF_Historico_Cliente_Detalhe::b_analiseClick(TObject*) {
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  // The report form lives in a global pointer, so a local object deletes it and resets the pointer
  // however this method ends, including by an exception. Without the reset, later code could
  // follow a pointer to a deleted form.
  struct Libera {
    ~Libera() {
      delete F_Relatorio_Analise_Credito_Vesquil;
      F_Relatorio_Analise_Credito_Vesquil = nullptr;
    }
  } libera;
  Application->CreateForm(F_Relatorio_Analise_Credito_Vesquil);
  TF_Relatorio_Analise_Credito_Vesquil* f = F_Relatorio_Analise_Credito_Vesquil;
  f->DateEdit1->SetDate(DateEdit1->Date());
  f->DateEdit2->SetDate(DateEdit2->Date());
  f->Edit_Cliente->SetText(MainTable->FieldByName("CGC").AsString());
  f->SetConsiderarRede(cbConsiderarRede->Checked());
  // Setting the text in code does not raise the field's exit event, so its handler is called by
  // hand, once the dates, the customer's CGC and the network choice are in place.
  f->Edit_ClienteExit(f->Edit_Cliente);
  f->ShowModal();
  // Puts key list 1 back to this form's customers after the report closes, so the next tab opened
  // here does not depend on what the list held meanwhile.
  RefazClausula();
}

void TF_Historico_Cliente_Detalhe::B_Detalhes_Itens_NotasClick(TObject*) {
  // The test is needed although the button is disabled without rows, because the grid's double
  // click arrives here directly.
  if (!Q_Pedido->Active() || Q_Pedido->IsEmpty()) return;
  std::unique_ptr<TF_Historico_Cliente_Detalhe_Notas> f(ui::Create<TF_Historico_Cliente_Detalhe_Notas>(this));
  f->Mostra(Q_Pedido->FieldByName("SEQUENCIAL_NOTA_SAIDA").Value());
}

void TF_Historico_Cliente_Detalhe::b_comentarioClick(TObject*) {
  if (!Q_Titulo->Active() || Q_Titulo->IsEmpty()) return;
  std::unique_ptr<TF_Consulta_Titulo_Receber_Comentarios_Historico> f(
      ui::Create<TF_Consulta_Titulo_Receber_Comentarios_Historico>(this));
  f->Mostra(Q_Titulo->FieldByName("CHAVE").Value());
}
