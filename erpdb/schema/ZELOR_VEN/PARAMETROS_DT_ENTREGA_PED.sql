-- Earliest delivery date of an order by weekday and hour of its issue, per
-- company: the general rule (no region, no line) and its variants.
CREATE TABLE ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED (
  ID_PARAMETROS_DT_ENTREGA_PED  NUMBER(10) NOT NULL,
  APOS_HORARIO                  NUMBER(15,10),
  APOS_NUMERO_DIAS              NUMBER(5),
  ATE_HORARIO                   NUMBER(15,10),
  ATE_NUMERO_DIAS               NUMBER(5),
  CODIGO_EMPRESA                NUMBER(10),
  DIA_SEMANA                    NUMBER(10),
  SEQUENCIAL_LINHA              NUMBER(10),
  SEQUENCIAL_REGIAO_VENDA       NUMBER(10),
  CONSTRAINT VEN0158_0001 PRIMARY KEY (ID_PARAMETROS_DT_ENTREGA_PED)
);
