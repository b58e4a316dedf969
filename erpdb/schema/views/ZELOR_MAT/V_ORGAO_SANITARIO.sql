-- A code list whose entries no stored table holds: the columns the screens
-- read, typed, and no rows.
CREATE VIEW ZELOR_MAT.V_ORGAO_SANITARIO AS
SELECT TO_NUMBER(NULL) CODIGO,
       TO_CHAR(NULL) DESCRICAO
  FROM DUAL WHERE 1 = 0;
