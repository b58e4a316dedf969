-- Answers of the state company-registry service, kept for a day.
CREATE TABLE ZELOR.CACHE_CADASTRO (
  CNPJ  VARCHAR2(20)   NOT NULL,
  UF    CHAR(2)        NOT NULL,
  XML   VARCHAR2(4000),
  DATA  DATE           DEFAULT SYSDATE NOT NULL
);
