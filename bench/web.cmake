# The browser view: one key press through the model to the update sent, on a
# form of 200 controls (target: <= 5 ms), and the bytes one scroll step of a
# 100,000-row grid sends.
if(TARGET platform_ui_web)
  add_executable(web_view_bench ${CMAKE_CURRENT_LIST_DIR}/web_view.cpp)
  target_link_libraries(web_view_bench PRIVATE platform_ui_web benchmark::benchmark)
endif()
