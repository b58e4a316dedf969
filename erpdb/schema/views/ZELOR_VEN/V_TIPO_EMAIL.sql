-- One row per e-mail type; "FA" is the billing type.
CREATE VIEW ZELOR_VEN.V_TIPO_EMAIL AS
SELECT 'FA' CODIGO, 'Faturamento' DESCRICAO FROM DUAL
UNION ALL
SELECT 'FI', 'Financeiro' FROM DUAL
UNION ALL
SELECT 'CO', 'Comercial' FROM DUAL;
