# Data layer: open-and-fetch through TQuery against the engine and SQLite.
if(TARGET platform_db AND TARGET platform_oracle)
  find_package(SQLite3 REQUIRED)
  add_executable(db_fetch_bench ${CMAKE_CURRENT_LIST_DIR}/db_fetch.cpp)
  target_link_libraries(db_fetch_bench PRIVATE platform_db platform_oracle benchmark::benchmark SQLite::SQLite3)
endif()
