# The party list over 100,000 parties: its refresh and its search, against the
# same translated statements stepped directly on SQLite (target: <= 2x).
if(TARGET erpdb AND TARGET customer)
  find_package(SQLite3 REQUIRED)
  add_executable(customer_entidades_bench ${CMAKE_CURRENT_LIST_DIR}/customer_entidades.cpp)
  target_link_libraries(customer_entidades_bench PRIVATE customer erpdb platform_oracle benchmark::benchmark
                        SQLite::SQLite3)
endif()

# The customer registry over 1,000 rows in each child list: opening and saving
# it, against the same statements stepped directly on SQLite (target: <= 2x).
if(TARGET erpdb AND TARGET customer)
  add_executable(customer_registro_bench ${CMAKE_CURRENT_LIST_DIR}/customer_registro.cpp)
  target_link_libraries(customer_registro_bench PRIVATE customer erpdb platform_oracle benchmark::benchmark
                        SQLite::SQLite3)
endif()
