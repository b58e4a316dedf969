# The party list over 100,000 parties: its refresh and its search, against the
# same translated statements stepped directly on SQLite (target: <= 2x).
if(TARGET erpdb AND TARGET customer)
  find_package(SQLite3 REQUIRED)
  add_executable(customer_entidades_bench ${CMAKE_CURRENT_LIST_DIR}/customer_entidades.cpp)
  target_link_libraries(customer_entidades_bench PRIVATE customer erpdb platform_oracle benchmark::benchmark
                        SQLite::SQLite3)
endif()

# Customer history on the scaled demo database (100,000 customers, 1,000,000
# titles; ZELOR_BENCH_SCALE or ZELOR_BENCH_DB as for erpdb_scaled): the list's
# search against its translated statement stepped on SQLite (target: <= 2x),
# and the credit detail of a customer with 10,000 titles (target: <= 100 ms).
if(TARGET customer AND TARGET erpdb)
  find_package(SQLite3 REQUIRED)
  add_executable(customer_bench ${CMAKE_CURRENT_LIST_DIR}/customer.cpp)
  target_link_libraries(customer_bench PRIVATE customer erpdb platform_oracle platform_ui_testing benchmark::benchmark
                                               SQLite::SQLite3)
endif()

# The customer registry over 1,000 rows in each child list: opening and saving
# it, against the same statements stepped directly on SQLite (target: <= 2x).
if(TARGET erpdb AND TARGET customer)
  add_executable(customer_registro_bench ${CMAKE_CURRENT_LIST_DIR}/customer_registro.cpp)
  target_link_libraries(customer_registro_bench PRIVATE customer erpdb platform_oracle benchmark::benchmark
                        SQLite::SQLite3)
endif()
