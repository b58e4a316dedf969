-- A code list whose entries no stored table holds: the columns the screens
-- read, typed, and no rows.
CREATE VIEW ZELOR_FIN.V_COMP_TIPO_SERVICO_PAGTO AS
SELECT TO_NUMBER(NULL) CODIGO_BANCO,
       TO_CHAR(NULL) COMP_TIPO_SERVICO,
       TO_CHAR(NULL) DESCRICAO_COMP_TIPO_SERVICO
  FROM DUAL WHERE 1 = 0;
