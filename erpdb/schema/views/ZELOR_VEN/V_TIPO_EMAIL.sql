-- A code list whose entries no stored table holds: the columns the screens
-- read, typed, and no rows.
CREATE VIEW ZELOR_VEN.V_TIPO_EMAIL AS
SELECT TO_CHAR(NULL) CODIGO,
       TO_CHAR(NULL) DESCRICAO
  FROM DUAL WHERE 1 = 0;
