-- A code list whose entries no stored table holds: the columns the screens
-- read, typed, and no rows.
CREATE VIEW ZELOR_FIN.V_FINALIDADE_DOC_PAGTO AS
SELECT TO_NUMBER(NULL) CODIGO_BANCO,
       TO_CHAR(NULL) FINALIDADE_DOC,
       TO_CHAR(NULL) DESCRICAO_FINALIDADE_DOC
  FROM DUAL WHERE 1 = 0;
