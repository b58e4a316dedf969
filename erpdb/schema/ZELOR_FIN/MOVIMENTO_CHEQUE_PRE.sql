CREATE TABLE ZELOR_FIN.MOVIMENTO_CHEQUE_PRE (
  ID_MOVIMENTO_CHEQUE_PRE  NUMBER(10) NOT NULL,
  -- a bank movement of a cheque: its bank-movement key orders them; type 2 is a
  -- return, with its reason
  SEQUENCIAL_CHEQUE_PRE          NUMBER(10),
  SEQUENCIAL_MOVIMENTO_BANCARIO  NUMBER(10),
  TIPO_MOVIMENTO                 NUMBER(2),
  DATA_LIQUIDACAO                DATE,
  CODIGO_MOTIVO_DEVOLUCAO        NUMBER(10),
  -- settlement kind of a settlement (type 1)
  CODIGO_TIPO_BAIXA              NUMBER(10),
  -- amounts: gross, two additions, two discounts, net
  VALOR                          NUMBER(15,2),
  ACRESCIMO                      NUMBER(15,2),
  JUROS                          NUMBER(15,2),
  DESCONTO                       NUMBER(15,2),
  ABATIMENTO                     NUMBER(15,2),
  VALOR_LIQUIDO                  NUMBER(15,2),
  USUARIO                        VARCHAR2(30),
  DATA_CRIACAO                   DATE,
  OBSERVACAO                     VARCHAR2(2000),
  CONSTRAINT FIN0177_0001 PRIMARY KEY (ID_MOVIMENTO_CHEQUE_PRE)
);
CREATE INDEX ZELOR_FIN.FIN0177_0101 ON ZELOR_FIN.MOVIMENTO_CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_MOVIMENTO_BANCARIO);
