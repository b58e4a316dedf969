# The scaled demo database (--create-demo --scale N, N = 100,000 unless
# ZELOR_BENCH_SCALE says otherwise): each keyed SELECT of the corpus (target:
# median <= 2 ms), and the corpus's SELECTs through the engine against the
# same translated statements stepped on SQLite (target: <= 1.10x).
if(TARGET erpdb AND TARGET platform_oracle)
  find_package(SQLite3 REQUIRED)
  add_executable(erpdb_scaled_bench ${CMAKE_CURRENT_LIST_DIR}/erpdb_scaled.cpp)
  target_link_libraries(erpdb_scaled_bench PRIVATE erpdb platform_oracle benchmark::benchmark SQLite::SQLite3)
  target_compile_definitions(erpdb_scaled_bench PRIVATE
    ZELOR_SQL_CORPUS="${PROJECT_SOURCE_DIR}/platform/oracle/tests/data/statements.sql")
endif()
