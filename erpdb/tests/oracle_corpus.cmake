# The engine's run of the system's SQL corpus (platform/oracle), here because
# it needs the stand-in schema.
zelor_test(oracle_corpus_tests LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OracleCorpusTest.cpp
  LIBS erpdb)
target_compile_definitions(oracle_corpus_tests PRIVATE
  ZELOR_SQL_CORPUS="${PROJECT_SOURCE_DIR}/platform/oracle/tests/data/statements.sql"
  ZELOR_ERPDB_CATALOGUE="${CMAKE_CURRENT_LIST_DIR}/data/catalogue.txt")
