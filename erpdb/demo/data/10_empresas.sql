-- The group's two plants; their logos are written by the demo builder.
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, RAMO_ATIVIDADE)
VALUES (1, 'Frigorífico Demonstração Ltda', '20.030.040/0001-93', 'MS', 'FRIG');
INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, RAMO_ATIVIDADE)
VALUES (2, 'Frigorífico Demonstração Ltda - Filial Agro', '20.030.040/0002-74', 'MT', 'AGRI');
