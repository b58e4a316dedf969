-- Daily quotations of the currency indexes, read by ZELOR_FIN.VALOR_INDICE.
-- A day whose quotation is not known yet is kept with VALOR 0.
CREATE TABLE ZELOR_FIN.INDICE_COTACAO (
  CODIGO_INDICE  NUMBER(10)    NOT NULL,
  DATA           DATE          NOT NULL,
  VALOR          NUMBER(15,6),
  CONSTRAINT FIN0300_0001 PRIMARY KEY (CODIGO_INDICE, DATA)
);
