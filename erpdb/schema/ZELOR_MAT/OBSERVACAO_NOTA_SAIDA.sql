-- Observations printed under the body of an outbound invoice. ORIGEM 'L'
-- marks the lot and dealer texts that only dealer shipments print.
CREATE TABLE ZELOR_MAT.OBSERVACAO_NOTA_SAIDA (
  SEQUENCIAL_NOTA_SAIDA  NUMBER(10)      NOT NULL,
  ORDEM                  NUMBER(5)       NOT NULL,
  ORIGEM                 CHAR(1)         DEFAULT 'N' NOT NULL,
  OBSERVACAO             VARCHAR2(4000)  NOT NULL,
  CONSTRAINT MAT0005_0001 PRIMARY KEY (SEQUENCIAL_NOTA_SAIDA, ORDEM)
);
