# The plug-in's start and end: load + DBSync + LibExit (target: <= 20 ms median).
if(TARGET Tarvolib_2 AND TARGET erpdb)
  add_executable(libs_load_bench ${CMAKE_CURRENT_LIST_DIR}/libs_load.cpp)
  target_link_libraries(libs_load_bench PRIVATE erpdb benchmark::benchmark ${CMAKE_DL_LIBS})
  add_dependencies(libs_load_bench Tarvolib_2)
  target_compile_definitions(libs_load_bench PRIVATE TARVOLIB_2_PATH="$<TARGET_FILE:Tarvolib_2>")
endif()
