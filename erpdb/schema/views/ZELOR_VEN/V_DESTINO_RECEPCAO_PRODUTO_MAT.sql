-- A code list whose entries no stored table holds: the columns the screens
-- read, typed, and no rows.
CREATE VIEW ZELOR_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT AS
SELECT TO_NUMBER(NULL) CODIGO,
       TO_CHAR(NULL) DESCRICAO,
       TO_NUMBER(NULL) ATIVO
  FROM DUAL WHERE 1 = 0;
