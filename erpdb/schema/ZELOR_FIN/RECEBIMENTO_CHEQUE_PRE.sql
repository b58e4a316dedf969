-- A receipt by post-dated cheque (of the cheque itself): gross, two additions, two discounts, net.
CREATE TABLE ZELOR_FIN.RECEBIMENTO_CHEQUE_PRE (
  ID_RECEBIMENTO_CHEQUE_PRE      NUMBER(10) NOT NULL,
  SEQUENCIAL_CHEQUE_PRE          NUMBER(10),
  DATA                           DATE,
  VALOR                          NUMBER(15,2),
  ACRESCIMO                      NUMBER(15,2),
  JUROS                          NUMBER(15,2),
  DESCONTO                       NUMBER(15,2),
  ABATIMENTO                     NUMBER(15,2),
  VALOR_LIQUIDO                  NUMBER(15,2),
  USUARIO                        VARCHAR2(30),
  DATA_CRIACAO                   DATE,
  OBSERVACAO                     VARCHAR2(2000),
  CONSTRAINT FIN0191_0001 PRIMARY KEY (ID_RECEBIMENTO_CHEQUE_PRE)
);
CREATE INDEX ZELOR_FIN.FIN0191_0101 ON ZELOR_FIN.RECEBIMENTO_CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE);
