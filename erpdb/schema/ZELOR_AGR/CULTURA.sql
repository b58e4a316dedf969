CREATE TABLE ZELOR_AGR.CULTURA (
  ID_CULTURA              NUMBER(10) NOT NULL,
  CODIGO_CULTURA          NUMBER(10),
  -- unit the crop is traded in (e.g. SC for bags)
  CODIGO_UNIDADE_MEDIDA   VARCHAR2(10),
  DESCRICAO               VARCHAR2(100),
  -- average yield per hectare, in the crop's unit
  MEDIA_PRODUTIVIDADE_HA  NUMBER(15,4),
  -- kilograms per unit of the crop
  FATOR_CONVERSAO_KG      NUMBER(15,4),
  CONSTRAINT AGR0100_0001 PRIMARY KEY (ID_CULTURA)
);
