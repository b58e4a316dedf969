# List screen: open and show 100,000 rows against SQLite stepped directly; a filter rewrite and reopen.
if(TARGET erpdb)
  find_package(SQLite3 REQUIRED)
  add_executable(framework_screens_bench ${CMAKE_CURRENT_LIST_DIR}/framework_screens.cpp)
  target_link_libraries(framework_screens_bench PRIVATE framework erpdb benchmark::benchmark SQLite::SQLite3)
endif()
