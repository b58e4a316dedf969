-- A code list whose entries no stored table holds: the columns the screens
-- read, typed, and no rows.
CREATE VIEW ZELOR_FIN.V_TITULO_CONTA_CORRENTE_AGENTE AS
SELECT TO_NUMBER(NULL) SEQUENCIAL_ESPECIE_COMISSAO,
       TO_NUMBER(NULL) VALOR
  FROM DUAL WHERE 1 = 0;
