-- The reasons a customer is blocked or released by hand, keyed by the reason
-- code the block history keeps (its TIPO_MOTIVO). TIPO_MOTIVO here: 1 for a
-- release that waits for a credit limit to be approved, 0 for the others.
CREATE TABLE ZELOR_FIN.MOTIVO_BLOQUEIO_CLIENTE (
  CODIGO_BLOQUEIO  NUMBER(10)     NOT NULL,
  DESCRICAO        VARCHAR2(100)  NOT NULL,
  TIPO_MOTIVO      NUMBER(1)      DEFAULT 0 NOT NULL,
  CONSTRAINT FIN0234_0001 PRIMARY KEY (CODIGO_BLOQUEIO)
);
