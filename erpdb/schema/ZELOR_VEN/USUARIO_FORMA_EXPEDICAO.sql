-- Users who may change an order's expedition form while the change is blocked, per company.
CREATE TABLE ZELOR_VEN.USUARIO_FORMA_EXPEDICAO (
  ID_USUARIO_FORMA_EXPEDICAO     NUMBER(10) NOT NULL,
  CODIGO_EMPRESA                 NUMBER(10),
  USUARIO                        VARCHAR2(30),
  CONSTRAINT VEN0197_0001 PRIMARY KEY (ID_USUARIO_FORMA_EXPEDICAO)
);
