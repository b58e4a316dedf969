# Tests of the SQL front end (lexer, parser, translator, SQL functions).
find_package(SQLite3 REQUIRED)
zelor_test(oracle_sql_tests LABEL oracle
  SOURCES sql_lexer_test.cpp sql_corpus_test.cpp sql_semantics_test.cpp
  LIBS platform_oracle SQLite::SQLite3)
target_compile_definitions(oracle_sql_tests PRIVATE
  ZELOR_SQL_CORPUS="${PROJECT_SOURCE_DIR}/platform/oracle/tests/data/statements.sql"
  ZELOR_SQL_CASES="${CMAKE_CURRENT_SOURCE_DIR}/data/sql_cases.test")
