-- An exchange contract closed for a title in a foreign currency: the title,
-- its currency and the contract's amounts.
CREATE TABLE ZELOR_FIN.CONTRATO_CAMBIO (
  ID_CONTRATO_CAMBIO         NUMBER(10) NOT NULL,
  SEQUENCIAL_TITULO_RECEBER  NUMBER(10),
  CODIGO_INDICE              NUMBER(10),
  VALOR                      NUMBER(15,2),
  VALOR_TITULO               NUMBER(15,2),
  MOEDA_NACIONAL             VARCHAR2(100),
  CONSTRAINT FIN0133_0001 PRIMARY KEY (ID_CONTRATO_CAMBIO)
);
