# Character-cell report rendering (targets: 1,000 pages to PDF <= 2 s, to text <= 0.1 s;
# 1,000 invoice pages to printer bytes in at most half the time of the PDF).
if(TARGET platform_print)
  set(print_bench_sources ${CMAKE_CURRENT_LIST_DIR}/print_render.cpp)
  # Without the ui layer the interaction service's entry points come from the tests' stand-in.
  if(NOT TARGET platform_ui)
    list(APPEND print_bench_sources ${PROJECT_SOURCE_DIR}/platform/print/tests/InteractionForTests.cpp)
  endif()
  add_executable(print_bench ${print_bench_sources})
  target_link_libraries(print_bench PRIVATE platform_print benchmark::benchmark)
endif()
