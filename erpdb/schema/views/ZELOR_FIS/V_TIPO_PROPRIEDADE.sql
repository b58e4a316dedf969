-- A code list whose entries no stored table holds: the columns the screens
-- read, typed, and no rows.
CREATE VIEW ZELOR_FIS.V_TIPO_PROPRIEDADE AS
SELECT TO_NUMBER(NULL) ID,
       TO_CHAR(NULL) DESCRICAO
  FROM DUAL WHERE 1 = 0;
