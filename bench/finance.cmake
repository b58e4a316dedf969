# Receivable titles list: the customer search over 1,000,000 titles, from the
# search button to the grid shown, against its translated statement stepped
# on SQLite (target: <= 2x).
if(TARGET finance AND TARGET erpdb)
  find_package(SQLite3 REQUIRED)
  add_executable(finance_bench ${CMAKE_CURRENT_LIST_DIR}/finance_titulos.cpp)
  target_link_libraries(finance_bench PRIVATE finance erpdb platform_oracle benchmark::benchmark SQLite::SQLite3)
endif()
