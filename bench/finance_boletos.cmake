# Bank slips of 1,000 titles: numbers, content and PDF (target: at most 2 s),
# with the storing of the slips and their merge timed apart.
if(TARGET finance AND TARGET erpdb)
  add_executable(finance_boletos_bench ${CMAKE_CURRENT_LIST_DIR}/finance_boletos.cpp)
  target_link_libraries(finance_boletos_bench PRIVATE finance erpdb platform_oracle benchmark::benchmark)
endif()
