-- Accounting inconsistencies recorded by the accounting integration for the
-- action that failed. Private to the session: the error form lists the whole
-- table and then empties it, and must neither show nor wipe another user's.
CREATE GLOBAL TEMPORARY TABLE ZELOR_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(4),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(30),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;
