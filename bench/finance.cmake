# Receivables: a bank settlement of 100 titles through the screen against the
# same work done directly on SQLite.
if(TARGET finance AND TARGET erpdb)
  find_package(SQLite3 REQUIRED)
  add_executable(finance_settlement_bench ${CMAKE_CURRENT_LIST_DIR}/finance_settlement.cpp)
  target_link_libraries(finance_settlement_bench PRIVATE finance erpdb benchmark::benchmark SQLite::SQLite3)
endif()

# Receivable titles list: the customer search over 1,000,000 titles, from the
# search button to the grid shown, against its translated statement stepped
# on SQLite (target: <= 2x).
if(TARGET finance AND TARGET erpdb)
  find_package(SQLite3 REQUIRED)
  add_executable(finance_bench ${CMAKE_CURRENT_LIST_DIR}/finance_titulos.cpp)
  target_link_libraries(finance_bench PRIVATE finance erpdb platform_oracle benchmark::benchmark SQLite::SQLite3)
endif()
