-- Body rows of an outbound note in print order: products, discount or other
-- text rows (no product) and the body observation (OBSERVACAO_CORPO).
CREATE TABLE ZELOR_MAT.ITEM_NOTA_SAIDA (
  SEQUENCIAL_ITEM_NOTA        NUMBER(10)     NOT NULL,
  SEQUENCIAL_NOTA_SAIDA       NUMBER(10)     NOT NULL,
  ORDEM                       NUMBER(5)      NOT NULL,
  CODIGO_PRODUTO              NUMBER(10),
  DESCRICAO                   VARCHAR2(120),
  CODIGO_CLASSIFICACAO        VARCHAR2(10),
  CODIGO_SITUACAO_TRIBUTARIA  VARCHAR2(3),
  CODIGO_UNIDADE_MEDIDA       VARCHAR2(6),
  PESO_LIQUIDO                NUMBER(15,3),
  VALOR_UNITARIO              NUMBER(15,4),
  TOTAL_ITEM                  NUMBER(15,2),
  ALIQUOTA_ICMS               NUMBER(5,2),
  LOTE                        VARCHAR2(20),
  OBSERVACAO_CORPO            VARCHAR2(2000),
  CONSTRAINT MAT0004_0001 PRIMARY KEY (SEQUENCIAL_ITEM_NOTA)
);
