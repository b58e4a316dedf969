-- The users a collection instruction is limited to; an instruction without rows is open to every user.
CREATE TABLE ZELOR_FIN.INSTRUCAO_COBRANCA_USUARIO (
  CODIGO_INSTRUCAO_COBRANCA  NUMBER(10) NOT NULL,
  USUARIO                    VARCHAR2(30) NOT NULL,
  CONSTRAINT FIN0242_0001 PRIMARY KEY (CODIGO_INSTRUCAO_COBRANCA, USUARIO)
);
