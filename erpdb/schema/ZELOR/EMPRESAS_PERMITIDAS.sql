-- The companies each database user may see. The ERP answers this per
-- connected user; the stand-in keeps the user beside the company.
CREATE TABLE ZELOR.EMPRESAS_PERMITIDAS (
  USUARIO         VARCHAR2(30)  NOT NULL,
  CODIGO_EMPRESA  NUMBER(4)     NOT NULL,
  PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);
