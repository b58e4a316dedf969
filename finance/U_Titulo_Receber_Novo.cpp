/*
 * Runs the receivable titles screen: search, insert, edit, delete, export and printing over one
 * cached query, Q_Titulo_Receber, which the grid and the editor form share. A search restores the
 * stored SQL text, binds the filters and opens the query; the BeforeOpen handler then switches
 * criteria blocks on or off. A save passes through BeforePost, which fills derived fields and
 * aborts on a broken rule, and AfterPost, which writes the cte link and may post once more with a
 * moved due date. A second query feeds the manual title report, previewed or stored as a PDF.
 */
#include "finance/U_Titulo_Receber_Novo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_Preview.h"
#include "platform/db/SaveStep.h"
#include "platform/print/DataSetRows.h"
#include "platform/print/Export.h"
#include "platform/print/Report.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Titulo_Receber_Novo* F_Titulo_Receber_Novo = nullptr;

namespace {

// The display columns are read-only and never stored; the criteria blocks
// at the end are switched by the search. The due date is ordered as an
// expression: an index walk in due-date order would otherwise win over the
// criteria's own indexes.
const char* const kTituloReceber = R"(/*PRG #4049*/
SELECT T.*, T.SEQUENCIAL_TITULO_RECEBER CHAVE,
       EMI.RAZAO_SOCIAL EMITENTE,
       SUBSTR(DECODE(T.CODIGO_CLIENTE, NULL, EMP.DESCRICAO, C.RAZAO_SOCIAL), 1, 40) DESCRICAO_TITULO,
       SUBSTR(DECODE(T.CODIGO_CLIENTE, NULL, EMP.DESCRICAO, C.RAZAO_SOCIAL), 1, 40) FAVORECIDO,
       C.NOME_FANTAZIA NOME_FANTASIA_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.ID_ENTIDADE,
       CID.DESCRICAO CIDADE_CLIENTE, C.CGC CLIENTE_CNPJ,
       R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, EMP.DESCRICAO DESCRICAO_EMPENHO,
       LOC.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       T.VALOR - NVL(T.VALOR_RECEBIDO, 0) VALOR_LIQUIDO,
       EC.TIPO TIPO_COBRANCA, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,
       ES.DESCRICAO DESCRICAO_ESPECIE_TITULO, ES.CODIGO_ESPECIE,
       I.DESCRICAO DESCRICAO_INDICE, I.MASCARA, I.CIFRA,
       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR(ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE), 'FM9990D00000') COTACAO_DIA,
       TO_CHAR(T.DATA_EMISSAO, 'DD/MM/YYYY') || ' - ' || TO_CHAR(ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO), 'FM9990D00000') COTACAO_EMISSAO,
       CASE WHEN NVL(T.VALOR_LUCRO_PERDA, 0) <> 0 AND T.CODIGO_INDICE_LUCRO_PERDA <> T.CODIGO_INDICE
            THEN ZELOR_FIN.VALOR_TITULO_LUCRO_PERDA(T.SEQUENCIAL_TITULO_RECEBER, NVL(T.DATA_BAIXA, :HOJE))
            WHEN T.CODIGO_INDICE <> (SELECT MAX(CF.MOEDA_NACIONAL) FROM ZELOR.CONFIG_ZELOR CF)
            THEN T.VALOR * DECODE(T.ORIGEM, 'F', NVL(T.VALOR_CAMBIO_FATURAMENTO, ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO)),
                                  ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO))
            ELSE T.VALOR END VALOR_CONVERTIDO,
       CASE WHEN NVL(T.VALOR_LUCRO_PERDA, 0) <> 0 AND T.CODIGO_INDICE_LUCRO_PERDA <> T.CODIGO_INDICE
            THEN ZELOR_FIN.VALOR_TITULO_LUCRO_PERDA(T.SEQUENCIAL_TITULO_RECEBER, NVL(T.DATA_BAIXA, :HOJE))
            ELSE T.VALOR END VALOR_TOTAL_CONVERTIDO,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_CANCELADO,
       CASE WHEN T.CODIGO_INDICE NOT IN (SELECT NVL(MAX(CF.MOEDA_NACIONAL), -1) FROM ZELOR.CONFIG_ZELOR CF
                                         UNION ALL SELECT NVL(MAX(CF.MOEDA_ESTRANGEIRA1), -1) FROM ZELOR.CONFIG_ZELOR CF
                                         UNION ALL SELECT NVL(MAX(CF.MOEDA_ESTRANGEIRA2), -1) FROM ZELOR.CONFIG_ZELOR CF)
            THEN ROUND(T.VALOR - ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE, T.CODIGO_INDICE), 2)
                 * ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)
            ELSE ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE) END VALOR_ATUALIZADO,
       CASE WHEN T.CODIGO_INDICE NOT IN (SELECT NVL(MAX(CF.MOEDA_NACIONAL), -1) FROM ZELOR.CONFIG_ZELOR CF
                                         UNION ALL SELECT NVL(MAX(CF.MOEDA_ESTRANGEIRA1), -1) FROM ZELOR.CONFIG_ZELOR CF
                                         UNION ALL SELECT NVL(MAX(CF.MOEDA_ESTRANGEIRA2), -1) FROM ZELOR.CONFIG_ZELOR CF)
            THEN ROUND(T.VALOR - ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE, T.CODIGO_INDICE), 2)
                 * ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)
            ELSE ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE) END VALOR_ABERTO,
       CASE WHEN T.CODIGO_INDICE NOT IN (SELECT NVL(MAX(CF.MOEDA_NACIONAL), -1) FROM ZELOR.CONFIG_ZELOR CF
                                         UNION ALL SELECT NVL(MAX(CF.MOEDA_ESTRANGEIRA1), -1) FROM ZELOR.CONFIG_ZELOR CF
                                         UNION ALL SELECT NVL(MAX(CF.MOEDA_ESTRANGEIRA2), -1) FROM ZELOR.CONFIG_ZELOR CF)
            THEN ROUND(T.VALOR - ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE, T.CODIGO_INDICE), 2)
            ELSE ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE)
                 / NULLIF(ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, NVL(T.DATA_EMISSAO, :HOJE)), 0) END VALOR_ATUALIZADO_DOLAR,
       CASE WHEN T.CODIGO_INDICE NOT IN (SELECT NVL(MAX(CF.MOEDA_NACIONAL), -1) FROM ZELOR.CONFIG_ZELOR CF
                                         UNION ALL SELECT NVL(MAX(CF.MOEDA_ESTRANGEIRA1), -1) FROM ZELOR.CONFIG_ZELOR CF
                                         UNION ALL SELECT NVL(MAX(CF.MOEDA_ESTRANGEIRA2), -1) FROM ZELOR.CONFIG_ZELOR CF)
            THEN ROUND(T.VALOR - ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE, T.CODIGO_INDICE), 2)
            ELSE ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE)
                 / NULLIF(ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, NVL(T.DATA_EMISSAO, :HOJE)), 0) END VALOR_ABERTO_DOLAR,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE, T.CODIGO_INDICE) VALOR_RECEBIDO_GRID,
       DECODE(T.ORIGEM, 'F', T.VALOR_CAMBIO_FATURAMENTO, ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO)) VALOR_CAMBIO,
       CASE WHEN ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) = 0 THEN ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE - 1)
            ELSE ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) END COTACAO_HOJE,
       (SELECT MAX(IN2.CIFRA) FROM ZELOR.CONFIG_ZELOR CF, ZELOR_FIN.INDICE IN2
         WHERE IN2.CODIGO_INDICE = CF.MOEDA_NACIONAL) CIFRA_MOEDA_NACIONAL,
       OC.DESCRICAO DESCRICAO_OBJETO_CUSTO, CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE,
       CCR.NUMERO_CONTA NUMERO_CONTA_CORRES, CCR.NOME NOME_CONTA_CORRES,
       B.NOME NOME_BANCO, BC.NOME NOME_BANCO_CORRESPONDENTE,
       NS.NOTA_SAIDA, NS.ESPECIE ESPECIE_NOTA, NS.SERIE SERIE_NOTA, RT.NUMERO_INVOICE, RT.NUMERO_ORDEM_VENDA,
       E.CGC EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, E.ENDERECO EMPRESA_ENDERECO, E.CEP EMPRESA_CEP,
       E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE,
       DECODE(T.SITUACAO_APROVACAO, 'P', 'Pendente', 'N', 'Aguardando Aprovação', 'R', 'Reprovado', 'Aprovado') DESCRICAO_SITUACAO_APROVACAO,
       NVL(T.SITUACAO_APROVACAO, 'A') SITUACAO_APROVA,
       CASE WHEN T.SITUACAO_APROVACAO IS NULL THEN T.DATA_CRIACAO WHEN T.SITUACAO_APROVACAO = 'P' THEN NULL
            ELSE T.DATA_APROVACAO END DATA_APROVA,
       CASE WHEN T.SITUACAO_APROVACAO IS NULL THEN T.USUARIO_CRIACAO WHEN T.SITUACAO_APROVACAO = 'P' THEN NULL
            ELSE T.USUARIO_APROVACAO END USUARIO_APROVA,
       NVL(T.RETORNADO_CARTEIRA_COBRANCA, 0) RETORNADO_CARTEIRA_COBRANC,
       :ABERTO P_ABERTO, :LIQUIDADO P_LIQUIDADO, :VENCIDO P_VENCIDO, :CHAVE P_CHAVE, :EMPRESA P_EMPRESA,
       :USUARIO P_USUARIO, :NUMERO_TITULO P_NUMERO_TITULO, :CODIGO_ESPECIE P_CODIGO_ESPECIE,
       :NUMERO_TITULO_BANCO P_NUMERO_TITULO_BANCO, :FAVORECIDO P_FAVORECIDO, :NOME_FANTAZIA P_NOME_FANTAZIA,
       :NOTA_SAIDA P_NOTA_SAIDA, :DATA_EMISSAO P_DATA_EMISSAO, :DATA_VENCIMENTO P_DATA_VENCIMENTO,
       :DATA_VENCIMENTO_ORIGINAL P_DATA_VENCIMENTO_ORIGINAL, :DATA_BAIXA P_DATA_BAIXA, :VALOR P_VALOR,
       :AGENTE P_AGENTE, :EMPENHO P_EMPENHO, :BORDERO P_BORDERO, :CODIGO_CLIENTE P_CODIGO_CLIENTE,
       :NUMERO_INVOICE P_NUMERO_INVOICE, :NUMERO_ORDEM_VENDA P_NUMERO_ORDEM_VENDA
  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIS.EMPRESA E, ZELOR_FIS.EMPRESA LOC, ZELOR_GER.EMPENHO EMP,
       ZELOR_FIN.ESPECIE_TITULO ES, ZELOR_FIN.BANCO B, ZELOR_FIN.BANCO BC, ZELOR_FIN.REPRESENTANTE R,
       ZELOR_FIN.CLIENTE C, ZELOR_FIN.CLIENTE EMI, ZELOR_GER.OBJETO_CUSTO OC, ZELOR_FIN.ESPECIE_COBRANCA EC,
       ZELOR_FIN.INDICE I, ZELOR_FIN.CONTA_CORRENTE CC, ZELOR_FIN.CONTA_CORRENTE CCR, ZELOR_FIN.BORDERO BO,
       ZELOR_FIN.CEP CP, ZELOR_FIN.CIDADE CID,
       (SELECT RL.SEQUENCIAL_TITULO_RECEBER, RL.SEQUENCIAL_NOTA_SAIDA, INV.ID_INVOICE, INV.NUMERO_INVOICE,
               INV.ID_ORDEM_VENDA NUMERO_ORDEM_VENDA
          FROM ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER RL, ZELOR_VEN.CONTAINER CT, ZELOR_VEN.INVOICE INV
         WHERE RL.SEQUENCIAL_NOTA_SAIDA IS NOT NULL
           AND CT.SEQUENCIAL_PEDIDO(+) = RL.SEQUENCIAL_PEDIDO
           AND INV.ID_INVOICE(+) = CT.ID_INVOICE) RT,
       ZELOR_MAT.NOTA_SAIDA NS
 WHERE E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
   AND E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZELOR.EMPRESAS_PERMITIDAS EP)
   AND LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
   AND EMP.CODIGO_EMPENHO = T.CODIGO_EMPENHO
   AND ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
   AND B.CODIGO_BANCO(+) = T.CODIGO_BANCO
   AND BC.CODIGO_BANCO(+) = T.BANCO_CORRESPONDENTE
   AND R.CODIGO_REPRESENTANTE(+) = T.CODIGO_REPRESENTANTE
   AND C.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE
   AND EMI.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE_EMITENTE
   AND OC.CODIGO_OBJETO_CUSTO(+) = T.CODIGO_OBJETO_CUSTO
   AND EC.ID_ESPECIE_COBRANCA(+) = T.ID_ESPECIE_COBRANCA
   AND I.CODIGO_INDICE(+) = T.CODIGO_INDICE
   AND CC.SEQUENCIAL_CONTA_CORRENTE(+) = T.SEQUENCIAL_CONTA_CORRENTE
   AND CCR.SEQUENCIAL_CONTA_CORRENTE(+) = T.SEQ_CONTA_CORRESPONDENTE
   AND BO.SEQUENCIAL_BORDERO(+) = T.SEQUENCIAL_BORDERO
   AND CP.CEP(+) = C.CEP
   AND CID.CODIGO_CIDADE(+) = CP.CODIGO_CIDADE
   AND RT.SEQUENCIAL_TITULO_RECEBER(+) = T.SEQUENCIAL_TITULO_RECEBER
   AND NS.SEQUENCIAL_NOTA_SAIDA(+) = RT.SEQUENCIAL_NOTA_SAIDA
/*CRITERIO-00(I)*/ AND T.NUMERO_TITULO == :NUMERO_TITULO /*CRITERIO-00(F)*/
/*CRITERIO-01(I)*/ AND T.SEQUENCIAL_TITULO_RECEBER == :CHAVE /*CRITERIO-01(F)*/
/*CRITERIO-02(I)*/ AND ES.CODIGO_ESPECIE == :CODIGO_ESPECIE /*CRITERIO-02(F)*/
/*CRITERIO-03(I)*/ AND T.NUMERO_TITULO_BANCO == :NUMERO_TITULO_BANCO /*CRITERIO-03(F)*/
/*CRITERIO-04(I)*/ AND C.RAZAO_SOCIAL == :FAVORECIDO /*CRITERIO-04(F)*/
/*CRITERIO-05(I)*/ AND C.NOME_FANTAZIA == :NOME_FANTAZIA /*CRITERIO-05(F)*/
/*CRITERIO-06(I)*/ AND NS.NOTA_SAIDA == :NOTA_SAIDA /*CRITERIO-06(F)*/
/*CRITERIO-07(I)*/ AND T.DATA_EMISSAO == :DATA_EMISSAO /*CRITERIO-07(F)*/
/*CRITERIO-08(I)*/ AND T.DATA_VENCIMENTO == :DATA_VENCIMENTO /*CRITERIO-08(F)*/
/*CRITERIO-09(I)*/ AND T.DATA_VENCIMENTO_ORIGINAL == :DATA_VENCIMENTO_ORIGINAL /*CRITERIO-09(F)*/
/*CRITERIO-10(I)*/ AND T.DATA_BAIXA == :DATA_BAIXA /*CRITERIO-10(F)*/
/*CRITERIO-11(I)*/ AND T.VALOR == :VALOR /*CRITERIO-11(F)*/
/*CRITERIO-12(I)*/ AND R.RAZAO_SOCIAL == :AGENTE /*CRITERIO-12(F)*/
/*CRITERIO-13(I)*/ AND EMP.DESCRICAO == :EMPENHO /*CRITERIO-13(F)*/
/*CRITERIO-14(I)*/ AND BO.SEQUENCIAL_BORDERO == :BORDERO /*CRITERIO-14(F)*/
/*CRITERIO-15(I)*/ AND T.CODIGO_CLIENTE == :CODIGO_CLIENTE /*CRITERIO-15(F)*/
/*CRITERIO-16(I)*/ AND RT.NUMERO_INVOICE == :NUMERO_INVOICE /*CRITERIO-16(F)*/
/*CRITERIO-17(I)*/ AND RT.NUMERO_ORDEM_VENDA == :NUMERO_ORDEM_VENDA /*CRITERIO-17(F)*/
/*CRITERIO-A(I)*/ AND T.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/
/*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= :HOJE /*CRITERIO-B(F)*/
/*CRITERIO-C(I)*/ AND T.DATA_VENCIMENTO < :HOJE /*CRITERIO-C(F)*/
/*CRITERIO-D(I)*/ AND T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY') /*CRITERIO-D(F)*/
/*CRITERIO-F(I)*/ AND (T.DATA_VENCIMENTO >= :HOJE OR T.DATA_BAIXA IS NOT NULL) /*CRITERIO-F(F)*/
/*CRITERIO-U(I)*/ AND T.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/
/*CRITERIO-E(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/
 ORDER BY T.DATA_VENCIMENTO + 0, T.SEQUENCIAL_TITULO_RECEBER)";

// The row is found through OLD_CHAVE, the key it had when it was read, while CHAVE is the current
// one. DATA_BAIXA, ABATIMENTO, ID_CONTRATO, SEQUENCIAL_ROMANEIO, MANUAL and SITUACAO_APROVACAO are
// written by the insert and not here, so changing them in the dataset does not reach a stored
// title. TRUNC strips the time from the emission, due and discount dates, which the search relies
// on when it compares a due date with a plain day.
const char* const kUpdModify = R"(/*PRG #4049*/
UPDATE ZELOR_FIN.TITULO_RECEBER SET
  SEQUENCIAL_TITULO_RECEBER = :CHAVE, SEQUENCIAL_COBRANCA = :SEQUENCIAL_COBRANCA,
  SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA,
  CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_CLIENTE = :CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO,
  CODIGO_TIPO_BAIXA = :CODIGO_TIPO_BAIXA, CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE, CODIGO_EMPRESA = :CODIGO_EMPRESA,
  SEQUENCIAL_TITULO_ANTERIOR = :SEQUENCIAL_TITULO_ANTERIOR, SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO,
  DATA_EMISSAO = TRUNC(:DATA_EMISSAO), DATA_VENCIMENTO_ORIGINAL = TRUNC(:DATA_VENCIMENTO_ORIGINAL),
  DATA_VENCIMENTO = TRUNC(:DATA_VENCIMENTO), VALOR = NVL(:VALOR, 0), NUMERO_TITULO = :NUMERO_TITULO,
  MULTA = NVL(:MULTA, 0), MORA_DIARIA = NVL(:MORA_DIARIA, 0), DESCONTO = NVL(:DESCONTO, 0),
  DATA_DESCONTO = TRUNC(:DATA_DESCONTO), VALOR_RECEBIDO = NVL(:VALOR_RECEBIDO, 0), ORIGEM = :ORIGEM,
  JUSTIFICATIVA = :JUSTIFICATIVA, USUARIO_BAIXA = :USUARIO_BAIXA, COMISSAO = NVL(:COMISSAO, 0),
  TERMO_RESPONSABILIDADE = NVL(:TERMO_RESPONSABILIDADE, 0), USUARIO_REABERTURA = :USUARIO_REABERTURA,
  DATA_REABERTURA = :DATA_REABERTURA, DATA_COMISSAO = :DATA_COMISSAO, DESPESAS = NVL(:DESPESAS, 0),
  NUMERO_COBRANCA = NVL(:NUMERO_COBRANCA, 0), NUMERO_RECNO_DATAFLEX = :NUMERO_RECNO_DATAFLEX,
  CODIGO_REPRESENTANTE_BAIXA = :CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD = :SEQUENCIAL_AD,
  CODIGO_INDICE = :CODIGO_INDICE, CODIGO_BANCO = :CODIGO_BANCO, DATA_LUCRO_PERDA = TRUNC(:DATA_LUCRO_PERDA),
  CODIGO_INDICE_LUCRO_PERDA = :CODIGO_INDICE_LUCRO_PERDA, VALOR_LUCRO_PERDA = NVL(:VALOR_LUCRO_PERDA, 0),
  ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL, OBSERVACAO = :OBSERVACAO,
  CODIGO_CLIENTE_EMITENTE = :CODIGO_CLIENTE_EMITENTE, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,
  SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE, SEQ_CONTA_CORRESPONDENTE = :SEQ_CONTA_CORRESPONDENTE,
  BANCO_CORRESPONDENTE = :BANCO_CORRESPONDENTE, DATA_FECHAMENTO_CAMBIO = :DATA_FECHAMENTO_CAMBIO,
  VALOR_FECHAMENTO_CAMBIO = NVL(:VALOR_FECHAMENTO_CAMBIO, 0)
WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE)";

// MANUAL and SITUACAO_APROVACAO are computed from ORIGEM, not taken from the dataset fields of the
// same name: origin D stores 1 and P, any other origin stores 0 and null, and the listing shows
// that null as approved. NVL turns an amount left empty into 0. A new column needs its place in
// the column list and the same place in the values, and an entry in the update as well if it may
// change later.
const char* const kUpdInsert = R"(/*PRG #4049*/
INSERT INTO ZELOR_FIN.TITULO_RECEBER
  (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TRANSPORTADORA, CODIGO_EMPENHO,
   CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_TIPO_BAIXA, CODIGO_REPRESENTANTE, CODIGO_EMPRESA,
   SEQUENCIAL_TITULO_ANTERIOR, SEQUENCIAL_BORDERO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR,
   NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_BAIXA, VALOR_RECEBIDO, ORIGEM, JUSTIFICATIVA,
   USUARIO_BAIXA, COMISSAO, TERMO_RESPONSABILIDADE, USUARIO_REABERTURA, DATA_REABERTURA, DATA_COMISSAO, ABATIMENTO,
   DESPESAS, NUMERO_COBRANCA, NUMERO_RECNO_DATAFLEX, CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD, CODIGO_INDICE,
   CODIGO_BANCO, DATA_LUCRO_PERDA, CODIGO_INDICE_LUCRO_PERDA, VALOR_LUCRO_PERDA, ID_CONTRATO, ID_ESPECIE_COBRANCA,
   CODIGO_EMPRESA_LOCAL, OBSERVACAO, CODIGO_CLIENTE_EMITENTE, CODIGO_OBJETO_CUSTO, SEQUENCIAL_CONTA_CORRENTE,
   SEQ_CONTA_CORRESPONDENTE, BANCO_CORRESPONDENTE, DATA_FECHAMENTO_CAMBIO, VALOR_FECHAMENTO_CAMBIO,
   SEQUENCIAL_ROMANEIO, MANUAL, SITUACAO_APROVACAO)
VALUES
  (:CHAVE, :SEQUENCIAL_COBRANCA, :SEQUENCIAL_NOTA_SAIDA, :SEQUENCIAL_TRANSPORTADORA, :CODIGO_EMPENHO,
   :CODIGO_CLIENTE, :SEQUENCIAL_ESPECIE_TITULO, :CODIGO_TIPO_BAIXA, :CODIGO_REPRESENTANTE, :CODIGO_EMPRESA,
   :SEQUENCIAL_TITULO_ANTERIOR, :SEQUENCIAL_BORDERO, TRUNC(:DATA_EMISSAO), TRUNC(:DATA_VENCIMENTO_ORIGINAL),
   TRUNC(:DATA_VENCIMENTO), NVL(:VALOR, 0), :NUMERO_TITULO, NVL(:MULTA, 0), NVL(:MORA_DIARIA, 0), NVL(:DESCONTO, 0),
   TRUNC(:DATA_DESCONTO), :DATA_BAIXA, NVL(:VALOR_RECEBIDO, 0), :ORIGEM, :JUSTIFICATIVA, :USUARIO_BAIXA,
   NVL(:COMISSAO, 0), NVL(:TERMO_RESPONSABILIDADE, 0), :USUARIO_REABERTURA, :DATA_REABERTURA, :DATA_COMISSAO,
   NVL(:ABATIMENTO, 0), NVL(:DESPESAS, 0), NVL(:NUMERO_COBRANCA, 0), :NUMERO_RECNO_DATAFLEX,
   :CODIGO_REPRESENTANTE_BAIXA, :SEQUENCIAL_AD, :CODIGO_INDICE, :CODIGO_BANCO, TRUNC(:DATA_LUCRO_PERDA),
   :CODIGO_INDICE_LUCRO_PERDA, NVL(:VALOR_LUCRO_PERDA, 0), :ID_CONTRATO, :ID_ESPECIE_COBRANCA,
   :CODIGO_EMPRESA_LOCAL, :OBSERVACAO, :CODIGO_CLIENTE_EMITENTE, :CODIGO_OBJETO_CUSTO, :SEQUENCIAL_CONTA_CORRENTE,
   :SEQ_CONTA_CORRESPONDENTE, :BANCO_CORRESPONDENTE, :DATA_FECHAMENTO_CAMBIO, NVL(:VALOR_FECHAMENTO_CAMBIO, 0),
   :SEQUENCIAL_ROMANEIO, DECODE(:ORIGEM, 'D', 1, 0), DECODE(:ORIGEM, 'D', 'P', NULL)))";

// Deletes by the key as it was read, like the update.
const char* const kUpdDelete = R"(/*PRG #4049*/
DELETE FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE)";

// Feeds the manual title report with one row for CHAVE, already joined into printable "code -
// name" texts; the DECODE on each optional code gives null rather than a lone dash when the outer
// join finds nothing. For a title in a currency other than the national one, VALOR_ATUALIZADO is
// the open balance times the rate of the day: 100.00 with 40.00 settled, at a rate of 5, gives
// 300.00. A company outside EMPRESAS_PERMITIDAS gives no row at all.
const char* const kRelatorio = R"(SELECT T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.NUMERO_TITULO,
       '(' || TO_CHAR(LOC.CODIGO_EMPRESA, 'fm00') || ') ' || LOC.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, 'fm00') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       ES.CODIGO_ESPECIE || ' - ' || ES.DESCRICAO DESCRICAO_ESPECIE_TITULO,
       DECODE(C.CODIGO_CLIENTE, NULL, NULL, C.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL) RAZAO_SOCIAL_CLIENTE,
       DECODE(EMI.CODIGO_CLIENTE, NULL, NULL, EMI.CODIGO_CLIENTE || ' - ' || EMI.RAZAO_SOCIAL) RAZAO_SOCIAL_EMITENTE,
       DECODE(R.CODIGO_REPRESENTANTE, NULL, NULL, R.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL) RAZAO_SOCIAL_REPRESENTANTE,
       EMP.CODIGO_EMPENHO || ' - ' || EMP.DESCRICAO DESCRICAO_EMPENHO,
       DECODE(B.CODIGO_BANCO, NULL, NULL, B.CODIGO_BANCO || ' - ' || B.NOME) NOME_BANCO,
       DECODE(CC.SEQUENCIAL_CONTA_CORRENTE, NULL, NULL, CC.NUMERO_CONTA || ' - ' || CC.NOME) NOME_CONTA_CORRENTE,
       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.DATA_DESCONTO,
       I.DESCRICAO DESCRICAO_INDICE,
       (SELECT MAX(IN2.CIFRA) FROM ZELOR.CONFIG_ZELOR CF, ZELOR_FIN.INDICE IN2
         WHERE IN2.CODIGO_INDICE = CF.MOEDA_NACIONAL) CIFRA_MOEDA_NACIONAL,
       T.VALOR, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.ABATIMENTO,
       CASE WHEN T.CODIGO_INDICE <> (SELECT NVL(MAX(CF.MOEDA_NACIONAL), -1) FROM ZELOR.CONFIG_ZELOR CF)
            THEN ROUND(T.VALOR - ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE, T.CODIGO_INDICE), 2)
                 * ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)
            ELSE ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE) END VALOR_ATUALIZADO,
       T.USUARIO_CRIACAO || ' ' || TO_CHAR(T.DATA_CRIACAO, 'DD/MM/YYYY') CRIACAO,
       T.OBSERVACAO,
       'TR' || T.SEQUENCIAL_TITULO_RECEBER || '_' || TO_CHAR(SYSDATE, 'ddmmyyyy_hh24miss') ARQUIVO
  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIS.EMPRESA E, ZELOR_FIS.EMPRESA LOC, ZELOR_GER.EMPENHO EMP,
       ZELOR_FIN.ESPECIE_TITULO ES, ZELOR_FIN.BANCO B, ZELOR_FIN.REPRESENTANTE R, ZELOR_FIN.CLIENTE C,
       ZELOR_FIN.CLIENTE EMI, ZELOR_FIN.INDICE I, ZELOR_FIN.CONTA_CORRENTE CC
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE
   AND E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
   AND E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZELOR.EMPRESAS_PERMITIDAS EP)
   AND LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
   AND EMP.CODIGO_EMPENHO = T.CODIGO_EMPENHO
   AND ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
   AND B.CODIGO_BANCO(+) = T.CODIGO_BANCO
   AND R.CODIGO_REPRESENTANTE(+) = T.CODIGO_REPRESENTANTE
   AND C.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE
   AND EMI.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE_EMITENTE
   AND I.CODIGO_INDICE(+) = T.CODIGO_INDICE
   AND CC.SEQUENCIAL_CONTA_CORRENTE(+) = T.SEQUENCIAL_CONTA_CORRENTE)";

// The search fields of the panel, in the combo's order.
struct CampoPesquisa {
  // Both the caption in the combo and the name that OperadorDeValor tests, so changing it here
  // means changing it there.
  const char* texto;
  // The query parameter that receives the value; the SQL block with this entry's index has to use
  // the same name.
  const char* parametro;
  // Decides how BindCriterio converts the typed text: Numero and Data refuse text that does not
  // convert, while NumeroOuZero takes it as 0.
  enum Tipo { Texto, Numero, NumeroOuZero, Data } tipo;
};
// The position is the contract: entry i is item i of ComboBox1 and block CRITERIO-i of the SQL, so
// Valor, entry 11, works through CRITERIO-11. An entry put in the middle shifts the later ones and
// needs the SQL blocks renumbered; a new entry at the end needs a block 18.
const CampoPesquisa kCampos[] = {
    {"Numero Titulo", "NUMERO_TITULO", CampoPesquisa::Texto},
    {"Chave", "CHAVE", CampoPesquisa::Numero},
    {"Codigo Especie", "CODIGO_ESPECIE", CampoPesquisa::Texto},
    {"Numero Titulo Banco", "NUMERO_TITULO_BANCO", CampoPesquisa::Texto},
    {"Favorecido", "FAVORECIDO", CampoPesquisa::Texto},
    {"Nome Fantasia Cliente", "NOME_FANTAZIA", CampoPesquisa::Texto},
    {"Nota Saida", "NOTA_SAIDA", CampoPesquisa::Numero},
    {"Data Emissao", "DATA_EMISSAO", CampoPesquisa::Data},
    {"Data Vencimento", "DATA_VENCIMENTO", CampoPesquisa::Data},
    {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", CampoPesquisa::Data},
    {"Data Baixa", "DATA_BAIXA", CampoPesquisa::Data},
    {"Valor", "VALOR", CampoPesquisa::Numero},
    {"Agente", "AGENTE", CampoPesquisa::Texto},
    {"Conta Contabil - Empenho", "EMPENHO", CampoPesquisa::Texto},
    {"Borderô", "BORDERO", CampoPesquisa::NumeroOuZero},
    {"Código Cliente", "CODIGO_CLIENTE", CampoPesquisa::Texto},
    {"Invoice", "NUMERO_INVOICE", CampoPesquisa::Texto},
    {"Ordem Venda", "NUMERO_ORDEM_VENDA", CampoPesquisa::NumeroOuZero},
};
constexpr int kNumCampos = static_cast<int>(sizeof kCampos / sizeof kCampos[0]);

// Text fields get three pattern operators first, which AplicaOperadorCriterio turns into LIKE and
// BindCriterio into % signs around the value. AplicaOperadorCriterio accepts these nine words and
// no others, so a new operator has to be added there too.
const char* const kOperadoresTexto[] = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
const char* const kOperadoresValor[] = {"=", "<", "<=", ">", ">=", "<>"};

// Chooses between the two operator lists. The nine captions named here are the entries of kCampos
// whose kind is not Texto: a pattern operator on them would add % to a value that then no longer
// reads as a number or a date.
bool OperadorDeValor(int campo) {
  const std::string t = kCampos[campo].texto;
  return t == "Chave" || t == "Nota Saida" || t == "Data Emissao" || t == "Data Vencimento" ||
         t == "Vencimento Original" || t == "Data Baixa" || t == "Valor" || t == "Borderô" || t == "Ordem Venda";
}

// Names the blocks that the open handler switches off before it turns on the wanted ones:
// CRITERIO-00 to CRITERIO-17, following the size of kCampos, and then the lettered ones. The
// stored SQL text carries its blocks in force, so a lettered block added there but left out of
// this list would filter every search.
std::vector<std::string> TodosOsBlocos() {
  std::vector<std::string> b;
  for (int i = 0; i < kNumCampos; ++i) {
    char nome[16];
    std::snprintf(nome, sizeof nome, "CRITERIO-%02d", i);
    b.push_back(nome);
  }
  for (const char* x : {"A", "B", "C", "D", "U", "E", "F"}) b.push_back(std::string("CRITERIO-") + x);
  return b;
}

// Blocks switched on for each (ABERTO, LIQUIDADO, VENCIDO); none: all titles.
std::vector<std::string> BlocosDaSituacao(bool aberto, bool liquidado, bool vencido) {
  // A keeps titles not settled, B those due today or later, C those due before today, D the
  // settled ones, and F those settled or not yet due. Abertos alone therefore gives A and B, the
  // open titles not yet due; Abertos with Vencidos gives just A, the open titles whatever their
  // due date; Vencidos alone gives A and C, the open ones past due. All three flags together, or
  // none, fall through to the last line and add no filter.
  if (aberto && !liquidado && !vencido) return {"A", "B"};
  if (aberto && liquidado && !vencido) return {"F"};
  if (aberto && !liquidado && vencido) return {"A"};
  if (!aberto && liquidado && !vencido) return {"D"};
  if (!aberto && liquidado && vencido) return {"C"};
  if (!aberto && !liquidado && vencido) return {"A", "C"};
  return {};
}

// Users whose employee row says so see only the titles they created.
bool RestringeTitulosUsuario() {
  // The restriction holds only when the employee row has 0 in this column; a null answer leaves
  // the user unrestricted. BeforeOpen asks again at each open of the titles query.
  const Variant v = BuscaValorCampo("ZELOR_RH.FUNCIONARIO", "VISUALIZAR_TITULO_RECEBER", "USERNAME", "",
                                    Variant(Trim(UsuarioBanco())));
  return !v.IsNull() && v.AsFloat() == 0;
}

// "1234,5" as the export writes amounts: "1234.50".
std::string ValorCsv(TField& f) {
  // A null amount becomes an empty column instead of 0.00.
  if (f.IsNull()) return "";
  std::string s = FormatFloat("0.00", f.AsFloat());
  // The comma separates the columns of the export, so a decimal comma from the regional settings
  // would split one amount in two.
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

}  // namespace

// The callers in this unit keep the result in a unique_ptr, so the query is freed on every way
// out, an Abort included.
std::unique_ptr<TQuery> ConsultaPropria() { return NovaConsulta(); }

// The number of days back that the emission date of a new manual title may lie. A null parameter
// gives 0, which switches the rule off in habilitarDataEmissao.
double DiasEmissaoTituloAvulso() {
  const Variant v = BuscaValorCampo("ZELOR_FIS.PARAMETRO_CONTABIL", "VALOR_N", "NOME", "",
                                    Variant(std::string("p$dias_emissao_titulo_avulso")));
  return v.IsNull() ? 0 : v.AsFloat();
}

// Rounds to four decimals when Decimais is 4 and to two for any other number. nearbyint follows
// the current rounding mode, by default half to even: 0.125 becomes 12.5 and then 12, giving 0.12,
// while 0.375 becomes 37.5 and then 38, giving 0.38.
double ArredondaValor(int Decimais, double Valor) {
  const double escala = Decimais == 4 ? 10000 : 100;
  return std::nearbyint(Valor * escala) / escala;
}

// Builds the screen in order of dependency: the query with its update object and handlers first,
// then the controls bound to it, and last the editor, which is given the same dataset so that both
// forms work on one current row. The titles query is not opened here, FormShow does that through
// the search; only the company list is opened, and its key 0 is then selected.
TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(TComponent* owner) : TF_EntryGrid2(owner) {
  SetCaption("Títulos a Receber");
  Q_Titulo_Receber = make<TQuery>("Q_Titulo_Receber").Database("Data_Base").Sql(kTituloReceber);
  // With cached updates a Post changes only the local row; the statements of Upd_Titulo_Receber
  // run when the updates are applied. A handler that needs the row in the database must apply
  // first, as the AfterPost handler does for the cte link.
  Q_Titulo_Receber->CachedUpdates = true;
  Upd_Titulo_Receber = make<TUpdateSQL>("Upd_Titulo_Receber");
  Upd_Titulo_Receber->ModifySQL.SetText(kUpdModify);
  Upd_Titulo_Receber->InsertSQL.SetText(kUpdInsert);
  Upd_Titulo_Receber->DeleteSQL.SetText(kUpdDelete);
  Q_Titulo_Receber->SetUpdateObject(Upd_Titulo_Receber);
  Q_Titulo_Receber->BeforeOpen = [this](TDataSet& d) { Q_Titulo_ReceberBeforeOpen(d); };
  Q_Titulo_Receber->AfterOpen = [this](TDataSet& d) { Q_Titulo_ReceberAfterOpen(d); };
  Q_Titulo_Receber->AfterInsert = [this](TDataSet& d) { Q_Titulo_ReceberAfterInsert(d); };
  Q_Titulo_Receber->BeforePost = [this](TDataSet& d) { Q_Titulo_ReceberBeforePost(d); };
  Q_Titulo_Receber->AfterPost = [this](TDataSet& d) { Q_Titulo_ReceberAfterPost(d); };
  Q_Titulo_Receber->AfterEdit = [this](TDataSet& d) { Q_Titulo_ReceberAfterEdit(d); };
  // EMPRESA 0 stands for all companies and CHAVE 0 for no single title. With the three situation
  // flags at S no situation block is switched on, so an open made before any search is not
  // narrowed by them.
  Q_Titulo_Receber->ParamByName("EMPRESA").SetAsFloat(0);
  Q_Titulo_Receber->ParamByName("CHAVE").SetAsFloat(0);
  for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) Q_Titulo_Receber->ParamByName(p).SetAsString("S");
  DS_Titulo_Receber = make<TDataSource>("DS_Titulo_Receber").DataSet(Q_Titulo_Receber);

  // The first SELECT adds key 0 as the choice of all companies, the same 0 that leaves CRITERIO-E
  // off in BeforeOpen. The second lists just the companies for which PERMISSAO_EMPRESA answers 1.
  Q_Empresa = make<TQuery>("Q_Empresa").Database("Data_Base").Sql(R"(SELECT 0 CODIGO_EMPRESA, '<Todas>' NOME FROM DUAL
UNION
SELECT E.CODIGO_EMPRESA, '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL NOME
  FROM ZELOR_FIS.EMPRESA E
 WHERE ZELOR.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)");
  DS_Empresa = make<TDataSource>("DS_Empresa").DataSet(Q_Empresa);
  Q_RelatorioTituloReceber = make<TQuery>("Q_RelatorioTituloReceber").Database("Data_Base").Sql(kRelatorio);

  Panel1 = make<TPanel>("Panel1").Align(alTop);
  DBLookupComboBox1 = make<TDBLookupComboBox>("DBLookupComboBox1").Parent(Panel1);
  DBLookupComboBox1->SetListSource(DS_Empresa);
  DBLookupComboBox1->SetKeyField("CODIGO_EMPRESA");
  DBLookupComboBox1->SetListField("NOME");
  DBLookupComboBox1->OnCloseUp = ui::Bind(this, &TF_Titulo_Receber_Novo::DBLookupComboBox1CloseUp);
  ComboBox1 = make<TComboBox>("ComboBox1").Parent(Panel1).Style(csDropDownList)
                  .OnChange(this, &TF_Titulo_Receber_Novo::ComboBox1Change);
  // Filled in table order and to be kept unsorted, because ItemIndex is later used directly as the
  // index into kCampos.
  for (const CampoPesquisa& c : kCampos) ComboBox1->Items()->Add(c.texto);
  ComboBox2 = make<TComboBox>("ComboBox2").Parent(Panel1).Style(csDropDownList);
  Word_Search = make<TEdit>("Word_Search").Parent(Panel1);
  B_Pesquisa = make<TSpeedButton>("B_Pesquisa").Parent(Panel1).Caption("Pesquisa")
                   .OnClick(this, &TF_Titulo_Receber_Novo::B_PesquisaClick);
  rbMaiusculas = make<TRadioButton>("rbMaiusculas").Parent(Panel1).Caption("&Maiúsculas");
  rbMaiusculas->SetChecked(true);
  rbMinusculas = make<TRadioButton>("rbMinusculas").Parent(Panel1).Caption("Minúsc&ulas");
  rbIdentico = make<TRadioButton>("rbIdentico").Parent(Panel1).Caption("I&dêntico");
  cbAbertos = make<TCheckBox>("cbAbertos").Parent(Panel1).Caption("Abertos");
  cbAbertos->SetChecked(true);
  cbLiquidados = make<TCheckBox>("cbLiquidados").Parent(Panel1).Caption("Liquidados");
  cbVencidos = make<TCheckBox>("cbVencidos").Parent(Panel1).Caption("Vencidos");
  for (TCheckBox* c : {cbAbertos, cbLiquidados, cbVencidos})
    c->OnClick = ui::Bind(this, &TF_Titulo_Receber_Novo::cbSituacaoClick);

  // Nothing here reopens a title: the button has no action of its own.
  b_reabertura = make<TSpeedButton>("b_reabertura").Parent(ToolBar1).Caption("&Reabertura");
  b_exportar = make<TSpeedButton>("b_exportar").Parent(ToolBar1).Caption("E&xportar").Hint("Exportar dados")
                   .OnClick(this, &TF_Titulo_Receber_Novo::b_exportarClick);
  Exportar1 = make<TMenuItem>("Exportar1").Menu(PopupMenu1).Caption("Exportar")
                  .OnClick([this](TObject* s) { b_exportarClick(s); });
  OpenDialog1 = make<TOpenDialog>("OpenDialog1");

  DBGrid1 = make<TDBGrid>("DBGrid1").Align(alClient).DataSource(DS_Titulo_Receber).ReadOnly(true);
  DBGrid1->OnDblClick = [this](TObject* s) { B_AlteraClick(s); };
  struct Coluna { const char* campo; const char* titulo; };
  // FormShow renames column 15 by its position, so a column added or moved before CODIGO_EMPENHO
  // changes which heading gets rewritten there.
  for (const Coluna& c : std::vector<Coluna>{{"CODIGO_EMPRESA", "Empresa"}, {"CHAVE", "Chave"},
                                             {"CODIGO_ESPECIE", "Esp."}, {"NUMERO_TITULO", "Número"},
                                             {"CODIGO_CLIENTE", "Cliente"}, {"DESCRICAO_TITULO", "Favorecido"},
                                             {"CIDADE_CLIENTE", "Cidade"}, {"DATA_VENCIMENTO", "Vencimento"},
                                             {"CIFRA", "Moeda"}, {"VALOR", "Valor"},
                                             {"VALOR_CANCELADO", "Valor Cancelado"},
                                             {"VALOR_RECEBIDO_GRID", "Valor Recebido"},
                                             {"VALOR_ATUALIZADO", "Valor Atualizado"}, {"DATA_EMISSAO", "Emissão"},
                                             {"CODIGO_TIPO_BAIXA", "Tipo Baixa"}, {"CODIGO_EMPENHO", "Empenho"},
                                             {"DATA_BAIXA", "Liquidação"},
                                             {"DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança"},
                                             {"SEQUENCIAL_BORDERO", "Borderô"}}) {
    TColumn* col = DBGrid1->Columns().Add();
    col->SetFieldName(c.campo);
    col->Title().Caption = c.titulo;
  }
  OnKeyDown = ui::Bind(this, &TF_Titulo_Receber_Novo::FormKeyDown);
  // Key preview hands keys to the form before the focused control; FormKeyDown depends on it to
  // catch F9 from any field.
  SetKeyPreview(true);
  B_Novo->OnClick = ui::Bind(this, &TF_Titulo_Receber_Novo::B_NovoClick);

  MainTable = Q_Titulo_Receber;
  Grid = nullptr;  // the generic listing is not this screen's
  // Taken before the first open, while each numbered criterion still holds its == mark. Opening
  // rewrites the text in place, and B_PesquisaClick goes back to this copy.
  sql_anterior = Q_Titulo_Receber->SQL().Text();
  // The editor posts through the same query, so a save made there runs the handlers connected
  // above.
  F_Titulo_Receber_Novo_Detalhe = ui::Create<TF_Titulo_Receber_Novo_Detalhe>(this);
  F_Titulo_Receber_Novo_Detalhe->DS_Titulo_Receber->SetDataSet(Q_Titulo_Receber);
  F_Titulo_Receber_Novo_Detalhe->MainTable = Q_Titulo_Receber;
  Q_Empresa->Open();
  DBLookupComboBox1->SetKeyValue(Variant(0));
}

TF_Titulo_Receber_Novo::~TF_Titulo_Receber_Novo() {
  // The editor goes with this form's components; only the global is ours to clear.
  F_Titulo_Receber_Novo_Detalhe = nullptr;
  // The global is cleared only when it points at the form being destroyed, so that another
  // instance stays reachable.
  if (F_Titulo_Receber_Novo == this) F_Titulo_Receber_Novo = nullptr;
}

// Runs the search before the base class handler, which thus finds the query open. It then picks
// the first search field and fills the operator list that goes with it; an empty search text adds
// no criterion, so the search does not depend on these combos until something is typed.
void TF_Titulo_Receber_Novo::FormShow(TObject* Sender) {
  B_PesquisaClick(Sender);
  TF_EntryGrid2::FormShow(Sender);
  ComboBox1->SetItemIndex(0);
  ComboBox1Change(ComboBox1);
  consulta = false;
  // Column 15 is CODIGO_EMPENHO in the constructor's list. Only its heading follows
  // plano_contas_unificado; the field behind it stays the same.
  if (TColumn* c = DBGrid1->Columns().Items(15))
    c->Title().Caption = plano_contas_unificado != 0 ? "Conta Contábil" : "Empenho";
}

void TF_Titulo_Receber_Novo::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F9) {
    // Zeroing the key marks it as handled, so the focused control does not act on F9 as well.
    Key = 0;
    B_PesquisaClick(B_Pesquisa);
  }
}

// b_parcela is enabled for a new title only; B_AlteraClick disables it before an edit. Both set it
// before the editor takes over, so the button never keeps the state of the previous use.
void TF_Titulo_Receber_Novo::B_NovoClick(TObject*) {
  F_Titulo_Receber_Novo_Detalhe->b_parcela->SetEnabled(true);
  F_Titulo_Receber_Novo_Detalhe->NovoRegistro(Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_AlteraClick(TObject*) {
  F_Titulo_Receber_Novo_Detalhe->b_parcela->SetEnabled(false);
  F_Titulo_Receber_Novo_Detalhe->AlteraRegistro(Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_ExcluiClick(TObject*) { F_Titulo_Receber_Novo_Detalhe->ExcluiRegistro(Q_Titulo_Receber); }

// Binds EMPRESA and reopens at once, without going through B_PesquisaClick. The situation boxes
// are read by that method alone, so a tick changed since the last search takes effect at the next
// one.
void TF_Titulo_Receber_Novo::DBLookupComboBox1CloseUp(TObject*) {
  Q_Titulo_Receber->Close();
  Q_Titulo_Receber->ParamByName("EMPRESA").SetValue(DBLookupComboBox1->KeyValue());
  Q_Titulo_Receber->Open();
}

// The operators depend on the field, so the list is rebuilt and set to its first entry at each
// change: Contendo for a text field, = for a value field. With no field chosen the text list is
// used.
void TF_Titulo_Receber_Novo::ComboBox1Change(TObject*) {
  ComboBox2->Items()->Clear();
  const int campo = ComboBox1->ItemIndex();
  if (campo >= 0 && campo < kNumCampos && OperadorDeValor(campo)) {
    for (const char* o : kOperadoresValor) ComboBox2->Items()->Add(o);
  } else {
    for (const char* o : kOperadoresTexto) ComboBox2->Items()->Add(o);
  }
  ComboBox2->SetItemIndex(0);
}

void TF_Titulo_Receber_Novo::cbSituacaoClick(TObject* Sender) {
  // Keeps at least one box ticked: clearing the last one ticks Abertos, or Liquidados when Abertos
  // was the one cleared. With no box ticked, BlocosDaSituacao would give no filter and the search
  // would bring titles in every situation.
  if (cbAbertos->Checked() || cbLiquidados->Checked() || cbVencidos->Checked()) return;
  (Sender == cbAbertos ? cbLiquidados : cbAbertos)->SetChecked(true);
}

// The order matters: the query is closed before its text and parameters change, and opening it
// fires the BeforeOpen handler, which reads EMPRESA, CHAVE and the three situation flags to choose
// the blocks. An error during the open, such as a search value that does not convert, puts the
// cursor back and goes on to the caller.
void TF_Titulo_Receber_Novo::B_PesquisaClick(TObject*) {
  const TCursor antes = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  try {
    // The text goes back to the stored one, so the operator of the last
    // search leaves its block again; the parameter values stay by name.
    Q_Titulo_Receber->Close();
    Q_Titulo_Receber->SQL().SetText(sql_anterior);
    const Variant empresa = DBLookupComboBox1->KeyValue();
    Q_Titulo_Receber->ParamByName("EMPRESA").SetAsFloat(empresa.IsNull() ? 0 : empresa.AsFloat());
    // Zero cancels the single-title path of BeforeOpen, which skips the situation filters. A
    // search by the field Chave binds the typed key later, in BindCriterio.
    Q_Titulo_Receber->ParamByName("CHAVE").SetAsFloat(0);
    Q_Titulo_Receber->ParamByName("ABERTO").SetAsString(cbAbertos->Checked() ? "S" : "N");
    Q_Titulo_Receber->ParamByName("LIQUIDADO").SetAsString(cbLiquidados->Checked() ? "S" : "N");
    Q_Titulo_Receber->ParamByName("VENCIDO").SetAsString(cbVencidos->Checked() ? "S" : "N");
    Q_Titulo_Receber->Open();
  } catch (...) {
    Screen->SetCursor(antes);
    throw;
  }
  Screen->SetCursor(antes);
}

// Writes the operator into the line of one block, because an operator is part of the statement
// text and cannot be passed as a parameter. In the line that holds the block's opening mark the ==
// placeholder gives way to it: with Contendo, CRITERIO-04 reads C.RAZAO_SOCIAL LIKE :FAVORECIDO.
// An operator outside the list, an empty one included, raises an exception before the text is
// touched.
void TF_Titulo_Receber_Novo::AplicaOperadorCriterio(const std::string& Bloco, const std::string& Operador) {
  static const std::vector<std::string> permitidos = {"Contendo", "Iniciado", "Finalizado", "=", "<",
                                                      "<=",       ">",        ">=",         "<>"};
  if (std::find(permitidos.begin(), permitidos.end(), Operador) == permitidos.end())
    throw Exception("Operador de pesquisa inválido: " + Operador);
  const std::string sql = (Operador == "Contendo" || Operador == "Iniciado" || Operador == "Finalizado") ? "LIKE" : Operador;
  TStringList& linhas = Q_Titulo_Receber->SQL();
  const std::string marca = "/*" + Bloco + "(I)*/";
  for (int i = 0; i < linhas.Count(); ++i) {
    const std::string linha = linhas[i];
    if (linha.find(marca) == std::string::npos) continue;
    // Works line by line, so a criterion has to stand on the same line as its opening mark; broken
    // over two lines, it would keep its ==.
    linhas.SetStrings(i, SubstituiTexto(linha, "==", sql));
  }
}

// Turns the typed text into the parameter value in steps: trim, letter case, wildcards for the
// pattern operators, and last the conversion to the field's kind. Typing silva with Maiúsculas and
// Iniciado binds SILVA%. The SQL compares the column as it is stored, with no change of case, so
// the choice of case decides what is found.
void TF_Titulo_Receber_Novo::BindCriterio(int Indice, const std::string& Operador) {
  const CampoPesquisa& campo = kCampos[Indice];
  TParam& p = Q_Titulo_Receber->ParamByName(campo.parametro);
  std::string valor = Trim(Word_Search->Text());
  if (rbMaiusculas->Checked()) valor = UpperCase(valor);
  else if (rbMinusculas->Checked()) valor = LowerCase(valor);
  if (Operador == "Contendo") valor = "%" + valor + "%";
  else if (Operador == "Iniciado") valor = valor + "%";
  else if (Operador == "Finalizado") valor = "%" + valor;
  // A value that is not of the field's kind is refused in the user's words.
  try {
    switch (campo.tipo) {
      case CampoPesquisa::Texto: p.SetAsString(valor); break;
      case CampoPesquisa::Numero: p.SetAsFloat(StrToFloat(valor)); break;
      case CampoPesquisa::NumeroOuZero: p.SetAsFloat(StrToFloatDef(valor, 0)); break;
      case CampoPesquisa::Data: p.SetAsDateTime(StrToDate(valor)); break;
    }
  } catch (const EConvertError&) {
    // Quotes the text as it was typed, not valor, whose letter case may already have been changed.
    throw Exception("Valor inválido para " + std::string(campo.texto) + ": " + Trim(Word_Search->Text()));
  }
}

// Prepares the SQL at every open, whoever asks for it. The blocks all go off first and the wanted
// ones then go on, so none is left over from the last open. A CHAVE other than 0 selects a single
// title and skips the situation filters; otherwise the three flags choose the blocks. The user,
// company and search text criteria are added in both cases.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforeOpen(TDataSet&) {
  TQuery& q = *Q_Titulo_Receber;
  AlternaTrechoSQL(q, TodosOsBlocos(), false);
  // The server's date without its time. Due dates are saved without a time as well, so a title due
  // today satisfies T.DATA_VENCIMENTO >= :HOJE and does not count as overdue; with the current
  // hour left in, it would.
  q.ParamByName("HOJE").SetAsDateTime(DateOf(DataServidor()));
  // Bound even when the user block stays off, since the select list returns :USUARIO as P_USUARIO.
  q.ParamByName("USUARIO").SetAsString(Trim(UsuarioBanco()));
  if (RestringeTitulosUsuario()) AlternaTrechoSQL(q, {"CRITERIO-U"}, true);
  if (q.ParamByName("EMPRESA").AsFloat() != 0) AlternaTrechoSQL(q, {"CRITERIO-E"}, true);
  if (q.ParamByName("CHAVE").AsFloat() != 0) {
    AlternaTrechoSQL(q, {"CRITERIO-01"}, true);
    ComboBox2->SetItemIndex(3);
    AplicaOperadorCriterio("CRITERIO-01", ComboBox2->ItemIndex() >= 0 ? ComboBox2->Text() : "=");
  } else {
    std::vector<std::string> blocos;
    for (const std::string& b : BlocosDaSituacao(q.ParamByName("ABERTO").AsString() == "S",
                                                 q.ParamByName("LIQUIDADO").AsString() == "S",
                                                 q.ParamByName("VENCIDO").AsString() == "S"))
      blocos.push_back("CRITERIO-" + b);
    if (!blocos.empty()) AlternaTrechoSQL(q, blocos, true);
  }
  const int campo = ComboBox1->ItemIndex();
  // Blank search text means no criterion, whatever field and operator the combos show.
  if (!Trim(Word_Search->Text()).empty() && campo >= 0 && campo < kNumCampos) {
    char bloco[16];
    std::snprintf(bloco, sizeof bloco, "CRITERIO-%02d", campo);
    AlternaTrechoSQL(q, {bloco}, true);
    const std::string operador = ComboBox2->ItemIndex() >= 0 ? ComboBox2->Text() : "";
    AplicaOperadorCriterio(bloco, operador);
    BindCriterio(campo, operador);
  }
}

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterOpen(TDataSet& d) {
  // FindField is tested before each format is set, so a column dropped from the SELECT does not
  // stop the open.
  for (const char* f : {"VALOR", "VALOR_CONVERTIDO", "VALOR_CANCELADO", "VALOR_RECEBIDO", "VALOR_LUCRO_PERDA",
                        "ABATIMENTO", "DESCONTO", "MULTA", "VALOR_ATUALIZADO", "VALOR_ABERTO", "VALOR_RECEBIDO_GRID",
                        "VALOR_TOTAL_CONVERTIDO", "VALOR_ATUALIZADO_DOLAR", "VALOR_ABERTO_DOLAR"})
    if (TField* x = d.FindField(f)) x->DisplayFormat = ",0.00";
  // Rates and the daily interest need four decimals: 0.0333 a day would show as 0.03 in the format
  // above.
  for (const char* f : {"MORA_DIARIA", "VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
    if (TField* x = d.FindField(f)) x->DisplayFormat = ",0.0000";
  // Display columns are filled by the rules and never written.
  for (int i = 0; i < d.FieldCount(); ++i) d.Fields()[i].ReadOnly = false;
}

// --- save rules -----------------------------------------------------------

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterInsert(TDataSet& d) {
  // Fills the defaults of a new title. The key is drawn now rather than at the post, so the checks
  // made before the post, such as the advance total that leaves this title out, can already use
  // it.
  TF_Titulo_Receber_Novo_Detalhe* ed = F_Titulo_Receber_Novo_Detalhe;
  d.FieldByName("CHAVE").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_TITULO_RECEBER"));
  const Variant combo = DBLookupComboBox1->KeyValue();
  // The company chosen in the list wins; with all companies selected (0), or nothing selected, the
  // current company is used. Both company fields of the title start with it.
  const double empresa = !combo.IsNull() && combo.AsFloat() != 0 ? combo.AsFloat() : EmpresaAtual().AsFloat();
  d.FieldByName("CODIGO_EMPRESA").SetAsFloat(empresa);
  d.FieldByName("CODIGO_EMPRESA_LOCAL").SetAsFloat(empresa);
  // Runs the editor's exit rule for DBEdit11 by hand, as assigning fields in code does not move
  // the focus out of a control. It comes after the company fields are filled, and is skipped while
  // AdiantamentoFornecedorDetalhe is set.
  if (!AdiantamentoFornecedorDetalhe && ed) ed->DBEdit11Exit(ed->DBEdit11);
  // Origin D decides what the insert statement stores for MANUAL and SITUACAO_APROVACAO. The four
  // assignments that follow make the row on screen agree with that before it is read again.
  d.FieldByName("ORIGEM").SetAsString("D");
  d.FieldByName("MANUAL").SetAsFloat(1);
  d.FieldByName("SITUACAO_APROVACAO").SetAsString("P");
  d.FieldByName("DESCRICAO_SITUACAO_APROVACAO").SetAsString("Pendente");
  d.FieldByName("SITUACAO_APROVA").SetAsString("P");
  d.FieldByName("CODIGO_INDICE").SetValue(BuscaValorCampo("ZELOR_FIS.EMPRESA", "CODIGO_INDICE", "CODIGO_EMPRESA", "",
                                                          Variant(empresa)));
  // The same Date() that ValidaDataEmissao compares with, so a default left untouched lies inside
  // the allowed range.
  d.FieldByName("DATA_EMISSAO").SetAsDateTime(Date());
  TQuery* esp = nullptr;
  // Proposes the title kind with the highest code. Only the code and its description are filled;
  // SEQUENCIAL_ESPECIE_TITULO, the key that is stored, is looked up from the code in step 2 of the
  // post.
  AbreConsulta(esp, R"(SELECT E.CODIGO_ESPECIE, E.DESCRICAO FROM ZELOR_FIN.ESPECIE_TITULO E
 WHERE E.CODIGO_ESPECIE = (SELECT MAX(X.CODIGO_ESPECIE) FROM ZELOR_FIN.ESPECIE_TITULO X))");
  // AbreConsulta hands the query back through a raw pointer; dono takes it over so that it is
  // freed when the method ends, also by an exception. donoCifra does the same below.
  std::unique_ptr<TQuery> dono(esp);
  if (!esp->IsEmpty()) {
    d.FieldByName("CODIGO_ESPECIE").SetValue(esp->FieldByName("CODIGO_ESPECIE").Value());
    d.FieldByName("DESCRICAO_ESPECIE_TITULO").SetValue(esp->FieldByName("DESCRICAO").Value());
  }
  d.FieldByName("VALOR_FECHAMENTO_CAMBIO").SetAsFloat(0);
  TQuery* cifra = nullptr;
  AbreConsulta(cifra, R"(SELECT I.CIFRA FROM ZELOR.CONFIG_ZELOR C, ZELOR_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_NACIONAL)");
  std::unique_ptr<TQuery> donoCifra(cifra);
  if (!cifra->IsEmpty()) d.FieldByName("CIFRA_MOEDA_NACIONAL").SetValue(cifra->FieldByName("CIFRA").Value());
  d.FieldByName("NUMERO_TITULO_BANCO").SetAsString(".");
}

// The emission rule binds only a row being inserted, with an origin that starts with D, while the
// parameter gives more than 0 days. rfind from position 0 tests just the start of the text.
bool TF_Titulo_Receber_Novo::habilitarDataEmissao(TDataSet& d) {
  return d.State() == dsInsert && d.FieldByName("ORIGEM").AsString().rfind("D", 0) == 0 && DiasEmissaoTituloAvulso() > 0;
}

// Accepts an emission date from n days ago up to today, both included: with 5 days and today the
// 20th, the 15th to the 20th pass. Where the rule does not apply it answers true without looking
// at the date. An empty date is refused. A refusal shows the allowed range and returns false,
// leaving the Abort to the BeforePost handler.
bool TF_Titulo_Receber_Novo::ValidaDataEmissao(TDataSet& d) {
  if (!habilitarDataEmissao(d)) return true;
  const double n = DiasEmissaoTituloAvulso();
  const TDateTime hoje = Date();
  // Without floor, an emission of today that carries a time of day would be greater than hoje and
  // be refused.
  const double emissao = std::floor(d.FieldByName("DATA_EMISSAO").AsDateTime().Val);
  if (!d.FieldByName("DATA_EMISSAO").IsNull() && emissao >= hoje.Val - n && emissao <= hoje.Val) {
    if (TF_Titulo_Receber_Novo_Detalhe* ed = F_Titulo_Receber_Novo_Detalhe) {
      // An accepted date locks the editor's field, so it is not changed again after the check.
      ed->DBEdit_Emissao->SetReadOnly(true);
      ed->DBEdit_Emissao->SetColor(clBtnFace);
    }
    return true;
  }
  Application->MessageBox("Data de Emissão não permitida!\r Informe uma data entre " +
                              FormatDateTime("dd/mm/yyyy", TDateTime(hoje.Val - n)) + " e " +
                              FormatDateTime("dd/mm/yyyy", hoje),
                          "Atenção", MB_ICONWARNING);
  return false;
}

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforePost(TDataSet& d) {
  // Checks and completes the row in numbered steps; a rule that fails shows its message and calls
  // Abort, which ends the post with a silent exception. The order counts: step 3 reloads the
  // company parameters that step 7 reads, and the cte flag is set at the very end, so a refused
  // post leaves it as it was. The editor may be absent, so ed is tested wherever it is used.
  TF_Titulo_Receber_Novo_Detalhe* ed = F_Titulo_Receber_Novo_Detalhe;
  // Steps 1 and 4 and the mandatory cost object of step 7 bind only a new row; the remaining steps
  // apply to an edit too, except the emission rule, which tests the state for itself.
  const bool inserindo = d.State() == dsInsert;
  const int unificado = ed ? ed->plano_contas_unificado : 0;
  // 1
  if (inserindo) d.FieldByName("MANUAL").SetAsFloat(d.FieldByName("ORIGEM").AsString() == "D" ? 1 : 0);
  // 2
  d.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(
      BuscaValorCampo("ZELOR_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "",
                      d.FieldByName("CODIGO_ESPECIE").Value()));
  // 3
  if (ed) {
    // The company may have changed in the editor since the last load, so its parameters are read
    // again for the company now in the row.
    ed->Q_Parametro->Close();
    ed->Q_Parametro->ParamByName("CODIGO_EMPRESA").SetValue(d.FieldByName("CODIGO_EMPRESA").Value());
    ed->Q_Parametro->Open();
  }
  // 4
  if (inserindo && d.FieldByName("ORIGEM").AsString() == "F") {
    // Titles of origin F can be edited on this screen but not created on it.
    MessageDlg("Não é possível incluir títulos com a Origem Faturamento!", mtInformation, Buttons({mbOK}));
    Abort();
  }
  // 5
  if (d.FieldByName("CODIGO_CLIENTE").IsNull())
    d.FieldByName("DESCRICAO_TITULO").SetValue(BuscaValorCampo("ZELOR_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "",
                                                               d.FieldByName("CODIGO_EMPENHO").Value()));
  else
    d.FieldByName("DESCRICAO_TITULO").SetValue(BuscaValorCampo("ZELOR_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                                                               d.FieldByName("CODIGO_CLIENTE").Value()));
  // 6
  const Variant grupo = d.FieldByName("CODIGO_EMPENHO").IsNull()
                            ? Variant(Null)
                            : BuscaValorCampo("ZELOR_GER.EMPENHO E, ZELOR_GER.GRUPO_EMPENHO G", "G.TIPO", "E.CODIGO_EMPENHO",
                                              "G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
                                              d.FieldByName("CODIGO_EMPENHO").Value());
  // The group must be of type R or I. An empty CODIGO_EMPENHO gives a null type above and is
  // refused with the same message, which makes that field mandatory in effect.
  if (grupo.IsNull() || (grupo.AsString() != "R" && grupo.AsString() != "I")) {
    MessageDlg(unificado != 0 ? "A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !"
                              : "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !",
               mtError, Buttons({mbOK}));
    Abort();
  }
  // 7
  const bool objetoObrigatorio =
      ed && ed->Q_Parametro->Active() && !ed->Q_Parametro->IsEmpty() &&
      ed->Q_Parametro->FieldByName("OBRIGATORIO_OBJETO_CUSTO").AsFloat() == 1;
  // With an editor the text of DBEdit15 is tested, without one the field itself.
  const bool objetoVazio = ed ? Trim(ed->DBEdit15->Text()).empty() : d.FieldByName("CODIGO_OBJETO_CUSTO").IsNull();
  if (unificado == 1 && ed) {
    // Has to come before the tests below, which read Q_ContaContabil. That query may be closed or
    // empty after the call; temConta covers both, and the account rules are then skipped.
    ed->verifica_conta_contabil(d.FieldByName("CODIGO_EMPENHO").AsFloat());
    TQuery& cc = *ed->Q_ContaContabil;
    const bool temConta = cc.Active() && !cc.IsEmpty();
    if (temConta && cc.FieldByName("POSSUI_OBJETO_CUSTO").AsFloat() >= 1) {
      if (inserindo && objetoObrigatorio && objetoVazio) {
        ShowMessage("Objeto de Custo Obrigatório");
        Abort();
      }
      // Looks the cost object up among the active ones linked to this account; a null answer means
      // that it is not allowed there. A row without a cost object is looked up as -1. Unlike the
      // mandatory test above, this one also applies to an edit.
      const Variant permitido = BuscaValorCampo(
          "ZELOR_GER.OBJETO_CUSTO O, ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L", "O.CODIGO_OBJETO_CUSTO",
          "O.CODIGO_OBJETO_CUSTO", "O.ATIVO = 1 AND L.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND L.CODIGO_CONTA_CONTABIL = " +
                                       FloatToStr(cc.FieldByName("CODIGO_CONTA_CONTABIL").AsFloat()),
          d.FieldByName("CODIGO_OBJETO_CUSTO").IsNull() ? Variant(-1) : d.FieldByName("CODIGO_OBJETO_CUSTO").Value());
      if (permitido.IsNull()) {
        MessageDlg("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ", mtError,
                   Buttons({mbOK}));
        Abort();
      }
    }
    // When the account has POSSUI_CENTRO_CUSTO at 0 the row loses its cost object, after the
    // checks above have run on it.
    if (temConta && cc.FieldByName("POSSUI_CENTRO_CUSTO").AsFloat() == 0) d.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
    if (!d.FieldByName("CODIGO_EMPENHO").IsNull()) {
      std::unique_ptr<TQuery> valida = ConsultaPropria();
      // Counts the accounts that make this empenho usable. The empenho must be active with
      // TIPO_EMPENHO_FINANCEIRO 1, an account must carry the same code, that account must belong
      // to the title's company or to one that has it as a branch in FILIAL, and it must have no
      // child accounts. A count of 0 refuses the post, so a grouping account with others below it
      // cannot take a title.
      valida->SQL().SetText(R"(SELECT COUNT(*) QTDE
  FROM ZELOR_GER.EMPENHO E, ZELOR_FIS.CONTA_CONTABIL C
 WHERE E.CODIGO_EMPENHO = :EMPENHO
   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND C.CONTA = TO_CHAR(E.CODIGO_EMPENHO)
   AND (C.CODIGO_EMPRESA = :EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))
   AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)");
      valida->ParamByName("EMPRESA").SetValue(d.FieldByName("CODIGO_EMPRESA").Value());
      valida->ParamByName("EMPENHO").SetValue(d.FieldByName("CODIGO_EMPENHO").Value());
      valida->Open();
      if (valida->FieldByName("QTDE").AsInteger() == 0) {
        MessageDlg("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
                   "configurá-la no cadastro de Plano de Contas! ",
                   mtError, Buttons({mbOK}));
        Abort();
      }
    }
  } else if (inserindo && objetoObrigatorio && objetoVazio) {
    // Reached when the unified plan or the editor is missing: no account is consulted, and just
    // the mandatory cost object of a new title is enforced.
    ShowMessage("Objeto de Custo Obrigatório");
    Abort();
  }
  // 8
  d.FieldByName("TIPO_COBRANCA").SetValue(BuscaValorCampo("ZELOR_FIN.ESPECIE_COBRANCA", "TIPO", "ID_ESPECIE_COBRANCA", "",
                                                          d.FieldByName("ID_ESPECIE_COBRANCA").Value()));
  // 9, 10
  if (ed) {
    ed->ValidaContaCorrente();
    // The panel follows the field, so it disappears again when the corresponding account is
    // cleared.
    ed->Panel8->SetVisible(!d.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull());
  }
  // 11
  const Variant adiantamento = BuscaValorCampo("ZELOR_FIN.ADIANTAMENTO_RESARCIMENTO", "ID_ADIANTAMENTO_FORNECEDOR",
                                               "SEQUENCIAL_TITULO_RECEBER", "", d.FieldByName("CHAVE").Value());
  // A link already stored for this title wins over an id set beforehand. With neither, the id
  // stays 0 and the limit of the advance is not checked.
  if (!adiantamento.IsNull()) id_adiantamento_fornecedor = adiantamento.AsFloat();
  if (id_adiantamento_fornecedor != 0) {
    std::unique_ptr<TQuery> q = ConsultaPropria();
    // TOTAL_TITULO leaves out the title being saved, by its key, because its value is added from
    // the row further down; on an edit the value stored earlier would otherwise be counted as
    // well. NVL makes both sums 0 when nothing has been compensated or refunded yet.
    q->SQL().SetText(R"(SELECT A.VALOR_ADIANTAMENTO, A.DATA_CRIACAO,
       ROUND(NVL((SELECT SUM(V.VALOR_PAGO) FROM ZELOR_MAT.VENCIMENTOS_NOTA V
                   WHERE V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR), 0), 2) VALOR_PAGO,
       ROUND(NVL((SELECT SUM(T.VALOR) FROM ZELOR_FIN.ADIANTAMENTO_RESARCIMENTO R, ZELOR_FIN.TITULO_RECEBER T
                   WHERE R.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR
                     AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
                     AND T.SEQUENCIAL_TITULO_RECEBER <> :CHAVE), 0), 2) TOTAL_TITULO
  FROM ZELOR_FIN.ADIANTAMENTO_FORNECEDOR A
 WHERE A.ID_ADIANTAMENTO_FORNECEDOR = :ID)");
    q->ParamByName("ID").SetAsFloat(id_adiantamento_fornecedor);
    q->ParamByName("CHAVE").SetValue(d.FieldByName("CHAVE").Value());
    q->Open();
    if (!q->IsEmpty()) {
      const double pago = q->FieldByName("VALOR_PAGO").AsFloat();
      const double titulos = q->FieldByName("TOTAL_TITULO").AsFloat();
      const double valorAdiantamento = q->FieldByName("VALOR_ADIANTAMENTO").AsFloat();
      const double valor = d.FieldByName("VALOR").AsFloat();
      // An advance of 1000.00 with 300.00 compensated and 500.00 in other titles leaves room for
      // 200.00: exactly 200.00 passes and 200.01 is refused. Both sides are rounded to cents, so
      // the binary fractions of the sum cannot tip the comparison.
      if (ArredondaValor(2, valor + pago + titulos) > ArredondaValor(2, valorAdiantamento)) {
        const std::string soma = "A somatória dos ressarcimentos: " + FormatFloat("####0.00", titulos + valor) +
                                 " com valor compensado :" + FormatFloat("####0.00", pago) +
                                 ", ultrapassa o valor do adiantamento:" + FormatFloat("####0.00", valorAdiantamento) +
                                 ". Por Favor, verifique!";
        // With telaAdiantamentoFornecedor at 1 the totals alone are reported; otherwise the
        // message first says that the title belongs to an advance, and of which day.
        ShowMessage(telaAdiantamentoFornecedor == 1
                        ? soma
                        : "Este título pertence a um Adiantamento de Fornecedores do dia " +
                              q->FieldByName("DATA_CRIACAO").AsString() + "." + soma);
        Abort();
      }
    }
  }
  // 12
  struct Parte { const char* campo; const char* nome; const char* tabela; const char* chave; const char* texto; };
  // One loop serves the client, the emitter and the agent: each code leads to its entity, which
  // must be active. The emitter is also a row of CLIENTE, hence the same table under another field
  // name.
  for (const Parte& p : {Parte{"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "ZELOR_FIN.CLIENTE", "CODIGO_CLIENTE", "Cliente"},
                         Parte{"CODIGO_CLIENTE_EMITENTE", "EMITENTE", "ZELOR_FIN.CLIENTE", "CODIGO_CLIENTE", "Emitente"},
                         Parte{"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE", "ZELOR_FIN.REPRESENTANTE",
                               "CODIGO_REPRESENTANTE", "Agente"}}) {
    TField& codigo = d.FieldByName(p.campo);
    // A party left empty, by a null or zero code or by a blank name, is not checked.
    if (codigo.IsNull() || codigo.AsFloat() == 0 || d.FieldByName(p.nome).AsString().empty()) continue;
    const Variant entidade = BuscaValorCampo(p.tabela, "ID_ENTIDADE", p.chave, "", codigo.Value());
    // A party whose row gives no entity is refused in the same way as one whose entity is
    // inactive.
    if (entidade.IsNull() || EntidadeAtiva(entidade.AsFloat()) == 0) {
      MessageDlg(std::string("Atenção! Esse ") + p.texto +
                     " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                 mtError, Buttons({mbOK}));
      Abort();
    }
  }
  // 13
  if (!ValidaDataEmissao(d)) Abort();
  // 14
  if (d.FieldByName("ORIGEM").AsString() != "F") {
    // USUARIO_APROVA and DATA_APROVA appear in neither the insert nor the update statement, so
    // filling them changes the row on screen and not the table.
    if (d.FieldByName("USUARIO_APROVA").AsString().empty() && !d.FieldByName("USUARIO_CRIACAO").AsString().empty())
      d.FieldByName("USUARIO_APROVA").SetValue(d.FieldByName("USUARIO_CRIACAO").Value());
    if (d.FieldByName("DATA_APROVA").IsNull() && !d.FieldByName("DATA_CRIACAO").IsNull())
      d.FieldByName("DATA_APROVA").SetValue(d.FieldByName("DATA_CRIACAO").Value());
  }
  // Set only after the rules above have passed; the AfterPost handler consumes it.
  linkCtePendente_ = cte && id_cte > 0;
}

// Links the title to id_cte. NOT EXISTS makes a second call for the same pair insert nothing,
// which matters when the due date is moved: the extra post goes through BeforePost again, the flag
// is set again, and this method runs a second time for the same title.
void TF_Titulo_Receber_Novo::GravaLinkCte() {
  std::unique_ptr<TQuery> q = ConsultaPropria();
  q->SQL().SetText(R"(INSERT INTO ZELOR_FIS.CTE_TITULO_RECEBER (ID_CTE_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, ID_CTE)
SELECT ZELOR_FIS.SQ_CTE_TITULO_RECEBER.NEXTVAL, :TITULO, :CTE FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM ZELOR_FIS.CTE_TITULO_RECEBER X
                    WHERE X.SEQUENCIAL_TITULO_RECEBER = :TITULO AND X.ID_CTE = :CTE))");
  q->ParamByName("TITULO").SetValue(Q_Titulo_Receber->FieldByName("CHAVE").Value());
  q->ParamByName("CTE").SetAsFloat(id_cte);
  q->ExecSQL();
}

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterPost(TDataSet& d) {
  TF_Titulo_Receber_Novo_Detalhe* ed = F_Titulo_Receber_Novo_Detalhe;
  // The id holds for one title only; left set, the next title would be measured against the
  // advance of this one.
  id_adiantamento_fornecedor = 0;
  // The link needs the title stored: the row goes to the database first,
  // in the same transaction as the rest of the save.
  if (linkCtePendente_) {
    linkCtePendente_ = false;
    d.ApplyUpdates();
    GravaLinkCte();
  }
  if (ed && VarToStr(LeConfiguracao("UTILIZA_REPLICACAO_DADOS")) == "1" && !d.FieldByName("CODIGO_EMPRESA").IsNull()) {
    // With replication switched on, a title saved with a company has its company field and button
    // locked in the editor.
    ed->DBEdit30->SetReadOnly(true);
    ed->DBEdit30->SetColor(clBtnFace);
    ed->b_empresa->SetEnabled(false);
  }
  if (ed) {
    // The editor's old bank and account move on to the values just posted, so they describe the
    // saved row and not the state before the edit.
    ed->old_banco = d.FieldByName("CODIGO_BANCO").AsFloat();
    ed->old_conta = d.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
  }
  // The Post at the end of this method calls this same handler again; the flag makes that inner
  // call leave here, so the date is moved at most once per save.
  if (reaplicandoVencimento_ || d.FieldByName("DATA_VENCIMENTO").IsNull()) return;
  std::unique_ptr<TQuery> q = ConsultaPropria();
  // Asks the database for the extended due date, by the local company rather than CODIGO_EMPRESA.
  // If it answers the 12th for a title due on the 10th, the row is edited to the 12th and posted
  // again; null or the same day ends the method. DATA_VENCIMENTO_ORIGINAL is not touched, so the
  // agreed date stays on record.
  q->SQL().SetText(
      "SELECT ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(:EMPRESA, :VENCIMENTO) VENCIMENTO FROM DUAL");
  q->ParamByName("EMPRESA").SetValue(d.FieldByName("CODIGO_EMPRESA_LOCAL").Value());
  q->ParamByName("VENCIMENTO").SetAsDateTime(d.FieldByName("DATA_VENCIMENTO").AsDateTime());
  q->Open();
  const TField& prorrogado = q->FieldByName("VENCIMENTO");
  if (prorrogado.IsNull() ||
      std::floor(prorrogado.AsDateTime().Val) == std::floor(d.FieldByName("DATA_VENCIMENTO").AsDateTime().Val))
    return;
  // The moved date is posted once more; the second post finds nothing to move.
  reaplicandoVencimento_ = true;
  try {
    d.Edit();
    d.FieldByName("DATA_VENCIMENTO").SetAsDateTime(prorrogado.AsDateTime());
    d.Post();
  } catch (...) {
    // Reset on failure too, or the due dates of later titles would no longer be checked.
    reaplicandoVencimento_ = false;
    throw;
  }
  reaplicandoVencimento_ = false;
}

// Narrows the choices of DBRadioGroup1 when a row enters edit. Items 2 to 5 are switched off for
// any title; for origin F, with the editor visible, items 0, 1 and 6 follow, so none of the first
// seven can be picked. The item count is tested for 2 to 6, so a shorter list is accepted there.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterEdit(TDataSet& d) {
  TF_Titulo_Receber_Novo_Detalhe* ed = F_Titulo_Receber_Novo_Detalhe;
  if (!ed) return;
  TDBRadioGroup* g = ed->DBRadioGroup1;
  for (int i = 2; i <= 5 && i < g->Items()->Count(); ++i) g->SetItemEnabled(i, false);
  if (ed->Visible() && d.FieldByName("ORIGEM").AsString() == "F") {
    g->SetItemEnabled(0, false);
    g->SetItemEnabled(1, false);
    if (g->Items()->Count() > 6) g->SetItemEnabled(6, false);
  }
}

// --- export and reports ---------------------------------------------------

void TF_Titulo_Receber_Novo::b_exportarClick(TObject*) {
  // Exports the rows of the open query, that is the result of the last search. A cancelled dialog
  // ends without a message; an empty file name, a closed query or an empty one is reported and
  // writes nothing. The extension .csv is added to the name given.
  if (!OpenDialog1->Execute()) return;
  if (OpenDialog1->FileName().empty()) {
    MessageDlg("ATENÇÃO: Escolha um arquivo de saída válido !", mtError, Buttons({mbOK}));
    return;
  }
  TQuery& q = *Q_Titulo_Receber;
  if (!q.Active() || q.IsEmpty()) {
    MessageDlg("Não há dados para serem gerados !", mtInformation, Buttons({mbOK}));
    return;
  }
  std::vector<std::string> linhas;
  linhas.push_back("Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,Empenho ,Emissão ,Vencimento ,"
                   "Vencimento Original ,Valor ,Data Baixa ,Valor Baixa ,Tipo Baixa, Espécie Cobrança ");
  for (q.First(); !q.Eof(); q.Next()) {
    std::string l;
    // The values follow the order of the heading line: ten fields as text, then value, settlement
    // date, amount received, settlement type and collection kind, fifteen columns in all. A column
    // added to one must be added to the other at the same place.
    for (const char* f : {"CODIGO_EMPRESA", "CHAVE", "CODIGO_ESPECIE", "NUMERO_TITULO", "DESCRICAO_TITULO",
                          "CODIGO_CLIENTE", "CODIGO_EMPENHO", "DATA_EMISSAO", "DATA_VENCIMENTO",
                          "DATA_VENCIMENTO_ORIGINAL"})
      l += q.FieldByName(f).AsString() + ",";
    l += ValorCsv(q.FieldByName("VALOR")) + ",";
    l += q.FieldByName("DATA_BAIXA").AsString() + ",";
    l += ValorCsv(q.FieldByName("VALOR_RECEBIDO")) + ",";
    l += q.FieldByName("CODIGO_TIPO_BAIXA").AsString() + ", ";
    l += q.FieldByName("DESCRICAO_ESPECIE_COBRANCA").AsString();
    linhas.push_back(l);
  }
  // Written whole or not at all: a file that cannot be written leaves nothing behind.
  print::WriteCsv(OpenDialog1->FileName() + ".csv", linhas);
  MessageDlg("Arquivo gerado !", mtInformation, Buttons({mbOK}));
}

void TF_Titulo_Receber_Novo::B_PrintClick(TObject* Sender) {
  // The base class handler runs first; the listing after it is built here, over the rows that the
  // grid is showing.
  TF_EntryGrid2::B_PrintClick(Sender);
  print::report::TBandedReport r;
  r.Title = "Listagem de Títulos a Receber";
  r.Page = print::report::PageSetup::A4();
  r.Page.marginLeft = r.Page.marginRight = r.Page.marginTop = r.Page.marginBottom = 6.35;
  using print::report::Element;
  // Both helpers leave top at 0. That suits the detail and footer bands; for the header lines the
  // caller sets top on cab.elements.back() right after adding the element.
  auto rotulo = [](double x, double w, const std::string& t) {
    Element e;
    e.kind = Element::Label;
    e.left = x, e.width = w, e.height = 4, e.text = t;
    return e;
  };
  auto campo = [](double x, double w, const std::string& f, const std::string& m = "") {
    Element e;
    e.kind = Element::DataText;
    e.left = x, e.width = w, e.height = 4, e.field = f, e.mask = m;
    return e;
  };
  auto& cab = r.AddBand(print::report::BandKind::PageHeader, 24);
  Element titulo = rotulo(0, 190, "Listagem de Títulos a Receber");
  titulo.font.size = 14, titulo.font.bold = true;
  cab.elements.push_back(titulo);
  const auto marca = [](TCheckBox* c) { return std::string(c->Checked() ? "[X] " : "[ ] ") + c->Caption(); };
  cab.elements.push_back(rotulo(0, 40, marca(cbAbertos)));
  cab.elements.back().top = 8;
  cab.elements.push_back(rotulo(40, 40, marca(cbLiquidados)));
  cab.elements.back().top = 8;
  cab.elements.push_back(rotulo(80, 40, marca(cbVencidos)));
  cab.elements.back().top = 8;
  cab.elements.push_back(rotulo(0, 190, "Empresa: " + DBLookupComboBox1->Text()));
  cab.elements.back().top = 13;
  // The three arrays run in parallel. Positions 7, 8 and 9 are the amounts: they get the number
  // mask in the loop and are totalled through 7 + i, so a new column has to go before them and
  // those indexes have to be moved on. Position 4, the name, is the one with a width of 48.
  const double xs[] = {0, 10, 24, 32, 52, 100, 118, 136, 154, 172};
  const char* titulos[] = {"Emp.", "Chave", "Esp.", "Número", "Favorecido", "Emissão", "Vencimento",
                           "Vr. Original", "Vr. Recebido", "Vr. Atualizado"};
  const char* campos[] = {"CODIGO_EMPRESA", "CHAVE", "CODIGO_ESPECIE", "NUMERO_TITULO", "DESCRICAO_TITULO",
                          "DATA_EMISSAO", "DATA_VENCIMENTO", "VALOR", "VALOR_RECEBIDO_GRID", "VALOR_ATUALIZADO"};
  auto& det = r.AddBand(print::report::BandKind::Detail, 4.5);
  for (int i = 0; i < 10; ++i) {
    cab.elements.push_back(rotulo(xs[i], 18, titulos[i]));
    cab.elements.back().top = 19;
    det.elements.push_back(campo(xs[i], i == 4 ? 48 : 18, campos[i], i >= 7 ? "##,##0.00" : ""));
  }
  double totais[3] = {0, 0, 0};
  // Adds up each row after it is printed, while the query still stands on it. totais is captured
  // by reference, so the callbacks are valid only while this method runs; Execute is called before
  // it returns.
  det.afterPrint = [&](print::report::Band&) {
    for (int i = 0; i < 3; ++i) totais[i] += Q_Titulo_Receber->FieldByName(campos[7 + i]).AsFloat();
  };
  auto& resumo = r.AddBand(print::report::BandKind::Summary, 6);
  resumo.elements.push_back(rotulo(136 - 20, 18, "Total"));
  for (int i = 0; i < 3; ++i) {
    // The text stays empty until print time, since the totals are complete only after the last
    // detail row. k is a copy, so each callback keeps its own column.
    resumo.elements.push_back(rotulo(xs[7 + i], 18, ""));
    const int k = i;
    resumo.elements.back().onPrint = [&totais, k](Element& e) { e.text = FormatFloat("##,##0.00", totais[k]); };
  }
  auto& rodape = r.AddBand(print::report::BandKind::PageFooter, 6);
  rodape.elements.push_back(rotulo(0, 60, "Zelor - Sistemas Corporativos"));
  Element emissao;
  emissao.kind = Element::SysDateTime, emissao.left = 60, emissao.width = 50, emissao.height = 4, emissao.text = "Emissão: ";
  rodape.elements.push_back(emissao);
  Element pagina;
  pagina.kind = Element::PageNumber, pagina.left = 110, pagina.width = 30, pagina.height = 4, pagina.text = "Página: ";
  rodape.elements.push_back(pagina);
  rodape.elements.push_back(rotulo(140, 50, "Usuário: " + Trim(UsuarioBanco())));
  print::DataSetRows linhas(*Q_Titulo_Receber);
  r.Rows = &linhas;
  // Stops the grid from following the report through the rows. Both ways out enable the controls
  // again; a missed call would leave the grid frozen.
  Q_Titulo_Receber->DisableControls();
  try {
    std::unique_ptr<TF_Preview> preview(ui::Create<TF_Preview>(this));
    preview->Execute(&r);
  } catch (...) {
    Q_Titulo_Receber->EnableControls();
    throw;
  }
  Q_Titulo_Receber->EnableControls();
}

// Lays out the manual title report for both of its uses, the preview and the stored PDF; the
// caller supplies r.Rows. The fields stand in the page header and there is no detail band, which
// suits a query of one row. y goes down from 18 in steps of 6 and reaches 132 at the observation,
// inside the band height of 150, so new lines have little room left.
void TF_Titulo_Receber_Novo::MontaRelatorioAprovacao(print::report::TBandedReport& r) {
  r.Title = "Título a Receber Manual";
  r.Page = print::report::PageSetup::Letter();
  using print::report::Element;
  auto& cab = r.AddBand(print::report::BandKind::PageHeader, 150);
  double y = 0;
  // Adds two elements per call: the italic caption at x, then the value at x + 30. An empty field
  // name gives an empty label instead of a data field. Lines further down count on this pair,
  // where size() - 2 is the caption just added and back() its value.
  auto add = [&](double x, double w, const std::string& texto, const std::string& campo, double top, bool negrito = false,
                 const std::string& mascara = "") {
    Element l;
    l.kind = Element::Label, l.left = x, l.top = top, l.width = 28, l.height = 4, l.text = texto;
    l.font.size = 8, l.font.italic = true;
    cab.elements.push_back(l);
    Element v;
    v.kind = campo.empty() ? Element::Label : Element::DataText;
    v.left = x + 30, v.top = top, v.width = w, v.height = 4, v.field = campo, v.mask = mascara;
    v.font.bold = negrito;
    cab.elements.push_back(v);
  };
  if (std::unique_ptr<TPicture> logo = LogotipoEmpresa()) {
    Element img;
    img.kind = Element::Image, img.left = 0, img.top = 0, img.width = 30, img.height = 15;
    img.image.assign(logo->Data().begin(), logo->Data().end());
    // A logo without any bytes is left out instead of adding an empty image.
    if (!img.image.empty()) cab.elements.push_back(img);
  }
  Element titulo;
  titulo.kind = Element::Label, titulo.left = 40, titulo.width = 120, titulo.height = 7;
  titulo.text = "Título a Receber Manual", titulo.font.size = 14, titulo.font.bold = true;
  cab.elements.push_back(titulo);
  y = 18;
  add(0, 40, "Chave", "CHAVE", y, true);
  add(90, 60, "Número", "NUMERO_TITULO", y, true);
  struct Linha { const char* t; const char* c; };
  for (const Linha& l : {Linha{"Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM"}, Linha{"Empresa", "RAZAO_SOCIAL_EMPRESA"},
                         Linha{"Espécie", "DESCRICAO_ESPECIE_TITULO"}, Linha{"Cliente", "RAZAO_SOCIAL_CLIENTE"},
                         Linha{"Emitente", "RAZAO_SOCIAL_EMITENTE"}, Linha{"Agente", "RAZAO_SOCIAL_REPRESENTANTE"},
                         Linha{"Conta Contábil", "DESCRICAO_EMPENHO"}}) {
    y += 6;
    add(0, 150, l.t, l.c, y);
  }
  y += 6;
  add(0, 60, "Banco", "NOME_BANCO", y);
  add(95, 70, "Conta Corrente", "NOME_CONTA_CORRENTE", y);
  y += 6;
  add(0, 40, "Movimento", "DATA_EMISSAO", y, false, "dd/mm/yyyy");
  y += 6;
  add(0, 40, "Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", y, false, "dd/mm/yyyy");
  add(95, 40, "Vencimento", "DATA_VENCIMENTO", y, false, "dd/mm/yyyy");
  y += 6;
  add(0, 60, "Moeda", "DESCRICAO_INDICE", y);
  const char* const valor = "#,0.00;-#,0.00";
  y += 6;
  add(0, 40, "Valor", "VALOR", y, true, valor);
  // negrito reaches only the value, so the caption, the element before it, is made bold here.
  cab.elements[cab.elements.size() - 2].font.bold = true;
  y += 6;
  add(0, 40, "Multa", "MULTA", y, false, valor);
  y += 6;
  add(0, 40, "Mora Diária", "MORA_DIARIA", y, false, valor);
  y += 6;
  add(0, 40, "Desconto", "DESCONTO", y, false, valor);
  add(72, 30, "%        Até", "DATA_DESCONTO", y, false, "dd/mm/yyyy");
  y += 6;
  add(0, 40, "Abatimento", "ABATIMENTO", y, false, valor);
  y += 6;
  add(0, 40, "Valor Atualizado", "VALOR_ATUALIZADO", y, true, valor);
  cab.elements[cab.elements.size() - 2].font.bold = true;
  y += 6;
  add(0, 150, "Criação", "CRIACAO", y);
  y += 6;
  add(0, 150, "Observação", "", y);
  Element memo;
  memo.kind = Element::Memo, memo.left = 30, memo.top = y, memo.width = 170, memo.height = 4, memo.field = "OBSERVACAO";
  // An observation can run over several lines, so the empty value label that add has just placed
  // is replaced by a memo.
  cab.elements.back() = memo;
  auto& rodape = r.AddBand(print::report::BandKind::PageFooter, 6);
  Element fab;
  fab.kind = Element::Label, fab.width = 60, fab.height = 4, fab.text = "Zelor - Sistemas Corporativos";
  rodape.elements.push_back(fab);
  Element em;
  em.kind = Element::SysDateTime, em.left = 60, em.width = 50, em.height = 4, em.text = "Emissão:", em.mask = "dd/mm/yyyy hh:nn";
  rodape.elements.push_back(em);
  Element pg;
  pg.kind = Element::PageNumber, pg.left = 110, pg.width = 30, pg.height = 4, pg.text = "Página:";
  rodape.elements.push_back(pg);
  Element us;
  us.kind = Element::Label, us.left = 140, us.width = 60, us.height = 4, us.text = "Usuário: " + UsuarioBanco();
  rodape.elements.push_back(us);
}

// Renders the same layout as the preview into memory. Q_RelatorioTituloReceber must already be
// open on the wanted title, as GeraRelatorio leaves it, and linhas has to live until RenderPdf
// returns, because the report holds only its address.
std::string TF_Titulo_Receber_Novo::RelatorioAprovacaoPdf() {
  print::report::TBandedReport r;
  MontaRelatorioAprovacao(r);
  // The page prints the report query's one row.
  print::DataSetRows linhas(*Q_RelatorioTituloReceber);
  r.Rows = &linhas;
  return r.RenderPdf();
}

// Loads the title with its amounts valued at Data and then goes one of two ways: GeraArquivo 1
// stores the PDF with the title, any other value shows the preview. The message about an empty
// result appears only for 0; for other values the method just returns, so a caller storing the
// file gets no sign that nothing was found.
void TF_Titulo_Receber_Novo::GeraRelatorio(double Chave, TDateTime Data, int GeraArquivo) {
  TQuery& q = *Q_RelatorioTituloReceber;
  q.Close();
  q.ParamByName("CHAVE").SetAsFloat(Chave);
  q.ParamByName("HOJE").SetAsDateTime(Data);
  q.Open();
  if (q.IsEmpty()) {
    if (GeraArquivo == 0) MessageDlg("Não Existe dados para ser impresso.", mtInformation, Buttons({mbOK}));
    return;
  }
  if (GeraArquivo != 1) {
    try {
      print::report::TBandedReport r;
      MontaRelatorioAprovacao(r);
      print::DataSetRows linhas(q);
      r.Rows = &linhas;
      std::unique_ptr<TF_Preview> preview(ui::Create<TF_Preview>(this));
      preview->Execute(&r);
    } catch (...) {
      q.Close();
      throw;
    }
    q.Close();
    return;
  }
  // The PDF is made before the transaction begins, so the transaction covers just the write. This
  // call reads ARQUIVO and the title's fields from the open query, which is why the query is not
  // closed before it.
  ArquivoRelatorio arquivo = PreparaRelatorioAprovacao();
  TDatabase* base = Q_RelatorioTituloReceber->Database();
  db::RunInTransaction(*base, ModoDevolucao() && base->InTransaction(), [&] { GravaRelatorioAprovacao(Chave, arquivo); });
}

TF_Titulo_Receber_Novo::ArquivoRelatorio TF_Titulo_Receber_Novo::PreparaRelatorioAprovacao() {
  // Rendered into the user's temporary folder under a name of its own and
  // read back as it is stored; the file goes whatever happens.
  ArquivoRelatorio a;
  // ARQUIVO joins the title key and the server's time to the second, in the pattern
  // TR123_ddmmyyyy_hhmmss. The same name, with .PDF, is later stored beside the contents.
  a.nome = Q_RelatorioTituloReceber->FieldByName("ARQUIVO").AsString() + ".PDF";
  const std::string caminho = PastaTemporaria() + "/" + a.nome;
  const std::string pdf = RelatorioAprovacaoPdf();
  // The destructor removes the file on every way out, the exceptions below included. It uses the
  // error_code form of remove, because an exception leaving a destructor would end the program.
  struct Apaga {
    std::string p;
    ~Apaga() {
      std::error_code ec;
      std::filesystem::remove(p, ec);
    }
  } apaga{caminho};
  {
    // The inner scope closes the stream, and so flushes the bytes to the file, before it is read
    // back below.
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    if (!f) throw Exception("Não foi possível criar o arquivo " + caminho);
    f.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    if (!f) throw Exception("Não foi possível gravar o arquivo " + caminho);
  }
  std::ifstream f(caminho, std::ios::binary);
  a.conteudo.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  if (!f.eof() && f.fail()) throw Exception("Não foi possível ler o arquivo " + caminho);
  return a;
}

void TF_Titulo_Receber_Novo::GravaRelatorioAprovacao(double Chave, const ArquivoRelatorio& Arquivo) {
  // One row per title; the caller's transaction decides when it is kept.
  std::unique_ptr<TQuery> bloco = ConsultaPropria();
  // Tries the update first and inserts only when it hit no row, so making the report again
  // replaces the stored one. Doing both in one block needs a single call to the database, and each
  // parameter, though named in both statements, is bound once.
  bloco->SQL().SetText(R"(BEGIN
  UPDATE ZELOR_FIN.TITULO_RECEBER_ANEXO
     SET NOME_RELATORIO = :NOME_RELATORIO, RELATORIO_APROVACAO = :RELATORIO_APROVACAO
   WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER;
  IF SQL%NOTFOUND THEN
    INSERT INTO ZELOR_FIN.TITULO_RECEBER_ANEXO (ID_TITULO_RECEBER_ANEXO, SEQUENCIAL_TITULO_RECEBER, NOME_RELATORIO, RELATORIO_APROVACAO)
    VALUES (ZELOR_FIN.SQ_TITULO_RECEBER_ANEXO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_RELATORIO, :RELATORIO_APROVACAO);
  END IF;
END;)");
  bloco->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(Chave);
  bloco->ParamByName("NOME_RELATORIO").SetAsString(Arquivo.nome);
  // A PDF is binary data and may hold zero bytes, so it is bound as a blob and not as a string.
  bloco->ParamByName("RELATORIO_APROVACAO").SetAsBlob(Arquivo.conteudo);
  bloco->ExecSQL();
}
