-- Estado: catalogue columns.
CREATE TABLE ZELOR_MAT.ESTADO (
  UF                           CHAR(2) NOT NULL,
  CODIGO_EMPRESA               NUMBER(10),
  CODIGO_REGIAO_UF             CHAR(2),
  NOME                         VARCHAR2(100),
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10),
  PRIMARY KEY (UF)
);
