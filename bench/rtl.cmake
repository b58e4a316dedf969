# Run-time layer: number and date formatting.
if(TARGET platform_rtl)
  add_executable(rtl_bench ${CMAKE_CURRENT_LIST_DIR}/rtl_format.cpp)
  target_link_libraries(rtl_bench PRIVATE platform_rtl benchmark::benchmark)
endif()
