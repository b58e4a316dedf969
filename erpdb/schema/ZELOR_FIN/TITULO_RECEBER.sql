-- Receivable titles. A title of an order is numbered after the invoice that
-- bills it: the invoice number followed by the part from the first "-".
CREATE TABLE ZELOR_FIN.TITULO_RECEBER (
  SEQUENCIAL_TITULO_RECEBER  NUMBER(10)    NOT NULL,
  NUMERO_TITULO              VARCHAR2(20)  NOT NULL,
  SEQUENCIAL_PEDIDO          NUMBER(10),
  SEQUENCIAL_NOTA_SAIDA      NUMBER(10),
  DATA_EMISSAO               DATE,
  DATA_VENCIMENTO            DATE          NOT NULL,
  VALOR                      NUMBER(15,2)  NOT NULL,
  ADIANTAMENTO               NUMBER(1)     DEFAULT 0 NOT NULL,
  SITUACAO                   VARCHAR2(2)   DEFAULT 'AB' NOT NULL,
  CONSTRAINT FIN0020_0001 PRIMARY KEY (SEQUENCIAL_TITULO_RECEBER)
);
