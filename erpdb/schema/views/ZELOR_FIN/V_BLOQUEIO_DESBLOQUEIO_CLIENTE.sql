-- The reasons a customer is blocked or released by hand, keyed by the reason
-- code the block history keeps (TIPO_MOTIVO there). TIPO_MOTIVO here is 1 for
-- the release that waits for a credit limit to be approved, 0 for the others.
CREATE VIEW ZELOR_FIN.V_BLOQUEIO_DESBLOQUEIO_CLIENTE AS
SELECT 0 CODIGO_BLOQUEIO, 'Liberado' MOTIVO_BLOQUEIO, 0 TIPO_MOTIVO FROM DUAL
UNION ALL SELECT 1, 'Aguardando Aprovação', 1 FROM DUAL
UNION ALL SELECT 2, 'Inadimplente', 0 FROM DUAL
UNION ALL SELECT 3, 'Cadastro Vencido', 0 FROM DUAL
UNION ALL SELECT 4, 'Sem Movimentação', 0 FROM DUAL
UNION ALL SELECT 5, 'Cliente Cancelado', 0 FROM DUAL
UNION ALL SELECT 6, 'Falta de Documentação', 0 FROM DUAL
UNION ALL SELECT 7, 'Negativado', 0 FROM DUAL
UNION ALL SELECT 10, 'Perca Mercantil', 0 FROM DUAL
UNION ALL SELECT 11, 'Com Restrição', 0 FROM DUAL;
