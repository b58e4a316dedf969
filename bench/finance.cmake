# Receivables: a bank settlement of 100 titles through the screen against the
# same work done directly on SQLite.
if(TARGET finance AND TARGET erpdb)
  find_package(SQLite3 REQUIRED)
  add_executable(finance_settlement_bench ${CMAKE_CURRENT_LIST_DIR}/finance_settlement.cpp)
  target_link_libraries(finance_settlement_bench PRIVATE finance erpdb benchmark::benchmark SQLite::SQLite3)
endif()
