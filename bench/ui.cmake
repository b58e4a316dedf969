# The UI layer: a screen of 200 controls created, run modally and freed.
if(TARGET platform_ui)
  add_executable(ui_form_bench ${CMAKE_CURRENT_LIST_DIR}/ui_form.cpp)
  target_link_libraries(ui_form_bench PRIVATE platform_ui benchmark::benchmark)
endif()
