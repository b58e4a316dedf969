# Outbound invoices: 1,000 notes through the base layout against the same
# statements and cells done directly on SQLite.
if(TARGET outbound_invoice AND TARGET erpdb)
  find_package(SQLite3 REQUIRED)
  add_executable(outbound_invoice_bench ${CMAKE_CURRENT_LIST_DIR}/outbound_invoice.cpp)
  target_link_libraries(outbound_invoice_bench PRIVATE outbound_invoice erpdb benchmark::benchmark SQLite::SQLite3)
endif()

# The Dornivex group's form and continuous form, against the same statements
# and cells done directly on SQLite.
if(TARGET outbound_invoice AND TARGET erpdb)
  add_executable(outbound_invoice_dornivex_bench ${CMAKE_CURRENT_LIST_DIR}/outbound_invoice_dornivex.cpp)
  target_link_libraries(outbound_invoice_dornivex_bench PRIVATE outbound_invoice erpdb benchmark::benchmark
                                                                SQLite::SQLite3)
endif()

# The client layouts printed as one report a run (Crandel, Lurdavia), with a
# durable page write and a transaction per note, against the same work done
# directly on SQLite.
if(TARGET outbound_invoice AND TARGET erpdb)
  add_executable(outbound_invoice_clientes_bench ${CMAKE_CURRENT_LIST_DIR}/outbound_invoice_clientes.cpp)
  target_link_libraries(outbound_invoice_clientes_bench PRIVATE outbound_invoice erpdb benchmark::benchmark
                                                                SQLite::SQLite3)
endif()
