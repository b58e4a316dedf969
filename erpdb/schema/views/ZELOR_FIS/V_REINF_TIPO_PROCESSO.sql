-- A code list whose entries no stored table holds: the columns the screens
-- read, typed, and no rows.
CREATE VIEW ZELOR_FIS.V_REINF_TIPO_PROCESSO AS
SELECT TO_NUMBER(NULL) CODIGO,
       TO_CHAR(NULL) DESCRICAO
  FROM DUAL WHERE 1 = 0;
