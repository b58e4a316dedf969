-- Key lists handed from one statement to a later one ("IN (SELECT NUMERO ...
-- WHERE CHAVE = n)"). Private to the session so that two users filling the
-- same list number never see each other's keys.
CREATE GLOBAL TEMPORARY TABLE ZELOR.CLAUSULA_IN (
  CHAVE     NUMBER(10) NOT NULL,
  NUMERO    NUMBER,
  CARACTER  VARCHAR2(4000),
  DATA      DATE
) ON COMMIT PRESERVE ROWS;
