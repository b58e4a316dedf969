-- A purchase of packaging from the supplier: its entry note, the cost
-- accounts and cost centres its payable titles are spread over, and an
-- apportionment table made from it.
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (1, 'Embalagens', 1);
INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (2, 'Fretes sobre compras', 1);
INSERT INTO ZELOR_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (1, 'Desossa', 1);
INSERT INTO ZELOR_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (2, 'Expedição', 1);
INSERT INTO ZELOR_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, DATA_ENTRADA, ORIGEM, SITUACAO,
                                    VALOR_TOTAL, OBSERVACOES)
VALUES (1, 1, '18845', TRUNC(SYSDATE) - 10, 'CP', 'A', 4255.40, 'Caixas de papelão e filme para embalagem a vácuo.');
INSERT INTO ZELOR_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO, SEQUENCIAL_NOTA_ENTRADA)
VALUES (1, 'Rateio de embalagens', 1);
