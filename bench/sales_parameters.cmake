# Sales-parameters list on 1,000 companies against its statement stepped on
# SQLite; the editor opened from "&Altera" and saved unchanged.
if(TARGET sales_parameters AND TARGET erpdb)
  find_package(SQLite3 REQUIRED)
  add_executable(sales_parameters_bench ${CMAKE_CURRENT_LIST_DIR}/sales_parameters.cpp)
  target_link_libraries(sales_parameters_bench PRIVATE sales_parameters erpdb platform_oracle benchmark::benchmark
                                                       SQLite::SQLite3)
endif()
