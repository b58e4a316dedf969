-- Users who may delete other users' collection follow-up comments, per company.
CREATE TABLE ZELOR_VEN.PARAMETROS_USUARIO_COBRANCA (
  CODIGO_EMPRESA               NUMBER(10),
  USUARIO                      VARCHAR2(30),
  CODIGO_SITUACAO              NUMBER(10),
  CODIGO_SITUACAO_DESBLOQUEIO  NUMBER(10),
  CODIGO_SITUACAO_INATIVO      NUMBER(10),
  COD_SIT_CLI_PRECAD           NUMBER(10),
  ID_AUTO_TEXTO                NUMBER(10)
);
