-- Accounting parameters, one row per company.
CREATE TABLE ZELOR_FIS.PARAMETROS (
  CODIGO_EMPRESA                 NUMBER(10),
  CRIAR_CONTA_ANALIT_CLIENTE     VARCHAR2(100),
  CRIAR_CONTA_ANALIT_FORNECEDOR  VARCHAR2(100),
  UTILIZA_CONTAS_ANALITICAS      NUMBER(1) DEFAULT 0,
  -- the ledger type (D, R, C, A, P) of the synthetic accounts customers' analytic accounts go under
  TIPO_CLASSIFICACAO_CLIENTE     VARCHAR2(2)
);
