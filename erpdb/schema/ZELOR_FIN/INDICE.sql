-- Indice: catalogue columns.
CREATE TABLE ZELOR_FIN.INDICE (
  CODIGO_INDICE            NUMBER(10) NOT NULL,
  ABATIMENTO               NUMBER(15,2),
  CIFRA                    VARCHAR2(100),
  CIFRA_MOEDA_NACIONAL     VARCHAR2(100),
  COTACAO_DIA              VARCHAR2(100),
  DATA                     DATE,
  DESCRICAO                VARCHAR2(100),
  DESCRICAO_INDICE         VARCHAR2(100),
  DESPESAS                 NUMBER(15,2),
  MOEDA_NACIONAL           VARCHAR2(100),
  MORA_DIARIA              NUMBER(15,2),
  MULTA                    NUMBER(15,2),
  VALOR                    NUMBER(15,2),
  VALOR_FECHAMENTO_CAMBIO  NUMBER(1),
  PRIMARY KEY (CODIGO_INDICE)
);
