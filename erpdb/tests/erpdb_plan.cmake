# SQLite's query plans of the corpus's keyed lookups on a small scaled
# database (the generated load of the demo builder).
find_package(SQLite3 REQUIRED)
zelor_test(erpdb_plan_tests LABEL erpdb
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlanTest.cpp
  LIBS erpdb SQLite::SQLite3)
target_compile_definitions(erpdb_plan_tests PRIVATE
  ZELOR_SQL_CORPUS="${PROJECT_SOURCE_DIR}/platform/oracle/tests/data/statements.sql")
