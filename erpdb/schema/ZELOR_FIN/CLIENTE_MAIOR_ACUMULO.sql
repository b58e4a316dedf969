-- Runs of the largest-debt-accumulation calculation, one row per request.
CREATE TABLE ZELOR_FIN.CLIENTE_MAIOR_ACUMULO (
  CODIGO_CLIENTE       NUMBER(10),
  DATA_INICIO          DATE,
  DATA_FIM             DATE,
  DATA_PROCESSAMENTO   DATE
);
