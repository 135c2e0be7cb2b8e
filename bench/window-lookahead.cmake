# The window's lookahead: a run started from gleanor's window (the real browser, offscreen) on
# the generated site with each answer 50 ms late, "Pages loaded ahead" 1 against 4: pages per
# second and identical boxes.
if(TARGET gleanor_window_browser)
  add_executable(window_lookahead_bench ${CMAKE_CURRENT_LIST_DIR}/WindowLookaheadBench.cpp)
  target_link_libraries(window_lookahead_bench PRIVATE gleanor_window_browser gleanor_crawl_support
                        gleanor_mainwindow Qt6::WebEngineWidgets Qt6::Test)
endif()
