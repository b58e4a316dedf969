-- Collection instructions given for a post-dated cheque; never changed, only added and removed.
CREATE TABLE ZELOR_FIN.INSTRUCAO_CHEQUE (
  ID_INSTRUCAO_CHEQUE        NUMBER(10) NOT NULL,
  CODIGO_INSTRUCAO_COBRANCA  NUMBER(10),
  SEQUENCIAL_CHEQUE_PRE      NUMBER(10),
  DATA                       DATE,
  -- numeric id of the database user who gave it
  USUARIO                    NUMBER(10),
  COMPLEMENTO                VARCHAR2(100),
  OBSERVACAO                 VARCHAR2(1024),
  USUARIO_CRIACAO            NUMBER(10),
  CONSTRAINT FIN0162_0001 PRIMARY KEY (ID_INSTRUCAO_CHEQUE)
);
CREATE INDEX ZELOR_FIN.FIN0162_0101 ON ZELOR_FIN.INSTRUCAO_CHEQUE (SEQUENCIAL_CHEQUE_PRE);
