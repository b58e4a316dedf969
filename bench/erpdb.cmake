# What a test pays before its first statement: a fresh database with the schema.
if(TARGET erpdb)
  add_executable(erpdb_bench ${CMAKE_CURRENT_LIST_DIR}/erpdb_schema.cpp)
  target_link_libraries(erpdb_bench PRIVATE erpdb benchmark::benchmark)
endif()
