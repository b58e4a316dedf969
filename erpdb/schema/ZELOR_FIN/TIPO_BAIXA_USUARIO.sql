-- The users a settlement kind is limited to; a kind without rows is open to every user.
CREATE TABLE ZELOR_FIN.TIPO_BAIXA_USUARIO (
  CODIGO_TIPO_BAIXA  NUMBER(10) NOT NULL,
  USUARIO            VARCHAR2(30) NOT NULL,
  CONSTRAINT FIN0240_0001 PRIMARY KEY (CODIGO_TIPO_BAIXA, USUARIO)
);
