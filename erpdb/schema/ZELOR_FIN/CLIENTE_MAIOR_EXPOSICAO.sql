-- Runs of the largest-exposure calculation, one row per request.
CREATE TABLE ZELOR_FIN.CLIENTE_MAIOR_EXPOSICAO (
  CODIGO_CLIENTE       NUMBER(10),
  DATA_BASE            DATE,
  DATA_PROCESSAMENTO   DATE
);
