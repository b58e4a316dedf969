-- Parameters the host leaves for the library on its own connection: each
-- session sees only its own rows, and they survive its commits.
CREATE GLOBAL TEMPORARY TABLE ZELOR.ZELOR_SESSION (
  NAME     VARCHAR2(100) NOT NULL,
  C_VALUE  VARCHAR2(4000),
  N_VALUE  NUMBER
) ON COMMIT PRESERVE ROWS;
