CREATE TABLE ZELOR_VEN.TIPO_TABELA (
  ID_TIPO_TABELA  NUMBER(10) NOT NULL,
  -- shown by the customer history list (inferred: the list names only its description)
  DESCRICAO       VARCHAR2(100),
  CONSTRAINT VEN0190_0001 PRIMARY KEY (ID_TIPO_TABELA)
);
