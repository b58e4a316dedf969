CREATE TABLE ZELOR_MAT.ESTADO (
  CODIGO_REGIAO_UF             CHAR(2),
  NOME                         VARCHAR2(100),
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10),
  UF                           CHAR(2)
);
