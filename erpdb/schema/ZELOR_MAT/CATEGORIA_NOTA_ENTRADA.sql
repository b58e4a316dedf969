-- Categoria Nota Entrada: catalogue columns.
CREATE TABLE ZELOR_MAT.CATEGORIA_NOTA_ENTRADA (
  SEQUENCIAL_CATEGORIA_ENTRADA  NUMBER(10) NOT NULL,
  ADIANTAMENTO                  VARCHAR2(100),
  ATIVA                         NUMBER(1),
  DATA_EMISSAO                  DATE,
  DATA_ENTRADA                  DATE,
  DESCRICAO                     VARCHAR2(100),
  DESC_CATEGORIA                VARCHAR2(100),
  ESPECIE                       VARCHAR2(2),
  ORDEM_COMPRA                  NUMBER(10),
  SEQUENCIAL_NOTA_ENTRADA       NUMBER(10),
  SERIE                         VARCHAR2(100),
  UTILIZA_PERMISSAO_USUARIO     NUMBER(1),
  VALOR_PAGO                    NUMBER(15,2),
  VALOR_TOTAL                   NUMBER(15,2),
  PRIMARY KEY (SEQUENCIAL_CATEGORIA_ENTRADA)
);
