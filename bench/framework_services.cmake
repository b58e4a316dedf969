# Outside services and exports: 1,000 postal-code lookups on the loopback peer
# against the same requests through plain libcurl; a 100,000 x 10 spreadsheet
# export against libxlsxwriter writing the same cells directly.
if(TARGET erpdb AND TARGET framework_testing)
  find_package(CURL REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BENCH_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
  add_executable(framework_services_bench ${CMAKE_CURRENT_LIST_DIR}/framework_services.cpp)
  target_link_libraries(framework_services_bench PRIVATE framework framework_testing erpdb benchmark::benchmark
                        CURL::libcurl PkgConfig::BENCH_XLSXWRITER)
endif()
