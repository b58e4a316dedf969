-- Cities; rows may be added by the postal-code lookup.
CREATE TABLE ZELOR_FIN.CIDADE (
  ID_CIDADE              NUMBER(10)    NOT NULL,
  CODIGO                 NUMBER(10)    NOT NULL,
  DESCRICAO              VARCHAR2(100) NOT NULL,
  UF                     CHAR(2)       NOT NULL,
  CODIGO_MUNICIPIO_IBGE  NUMBER(7),
  CODIGO_CIDADE  NUMBER(10),
  CONSTRAINT FIN0002_0001 PRIMARY KEY (ID_CIDADE)
);
