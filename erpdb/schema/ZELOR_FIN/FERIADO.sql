-- Holidays on which no title falls due, read by
-- ZELOR_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO. A row without a company
-- holds for every company.
CREATE TABLE ZELOR_FIN.FERIADO (
  DATA            DATE        NOT NULL,
  CODIGO_EMPRESA  NUMBER(10)
);
CREATE INDEX ZELOR_FIN.FIN0301_0101 ON ZELOR_FIN.FERIADO (DATA);
