# The embedded engine: the corpus's SELECTs through the engine against the
# same translated statements stepped directly on SQLite.
if(TARGET erpdb AND TARGET platform_oracle)
  find_package(SQLite3 REQUIRED)
  add_executable(oracle_exec_bench ${CMAKE_CURRENT_LIST_DIR}/oracle_exec.cpp)
  target_link_libraries(oracle_exec_bench PRIVATE erpdb platform_oracle benchmark::benchmark SQLite::SQLite3)
  target_compile_definitions(oracle_exec_bench PRIVATE
    ZELOR_SQL_CORPUS="${PROJECT_SOURCE_DIR}/platform/oracle/tests/data/statements.sql")
endif()

# SQL front end: translation of the statement corpus (target: the whole corpus
# cold <= 50 ms).
if(TARGET platform_oracle)
  add_executable(oracle_translate_bench ${CMAKE_CURRENT_LIST_DIR}/oracle_translate.cpp)
  target_link_libraries(oracle_translate_bench PRIVATE platform_oracle benchmark::benchmark)
  target_compile_definitions(oracle_translate_bench PRIVATE
    ZELOR_SQL_CORPUS="${PROJECT_SOURCE_DIR}/platform/oracle/tests/data/statements.sql")
endif()

# SUM of a NUMBER(15,2) column of 1,000,000 rows through the engine against
# SUM of a REAL column on SQLite (target: <= 1.5x).
if(TARGET platform_oracle)
  find_package(SQLite3 REQUIRED)
  add_executable(oracle_sum_bench ${CMAKE_CURRENT_LIST_DIR}/oracle_sum.cpp)
  target_link_libraries(oracle_sum_bench PRIVATE platform_oracle benchmark::benchmark SQLite::SQLite3)
endif()
