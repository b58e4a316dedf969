-- Roles a party can play, by fixed code: 1 customer, 2 sales agent,
-- 3 supplier, 4 carrier, 5 cattle rancher, 6 livestock adviser, 7 employee,
-- 9 cooperative member, 10 contract worker.
CREATE TABLE ZELOR_VEN.TIPO_ENTIDADE (
  ID_TIPO_ENTIDADE      NUMBER(10)    NOT NULL,
  CODIGO_TIPO_ENTIDADE  NUMBER(3)     NOT NULL,
  DESCRICAO             VARCHAR2(60)  NOT NULL,
  ATIVADO               NUMBER(1)     DEFAULT 1 NOT NULL,
  CONSTRAINT VEN0581_0001 PRIMARY KEY (ID_TIPO_ENTIDADE),
  CONSTRAINT VEN0581_0002 UNIQUE (CODIGO_TIPO_ENTIDADE)
);
