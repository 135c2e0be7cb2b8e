# gleanor: the crawler's main window over the WebEngine browser.
if(TARGET gleanor_webengine)
  # The window's browser as the program makes it; the window's end-to-end tests and benchmark
  # make it the same way.
  add_library(gleanor_window_browser STATIC
    ${CMAKE_CURRENT_LIST_DIR}/window/WindowBrowser.h ${CMAKE_CURRENT_LIST_DIR}/window/WindowBrowser.cpp)
  target_include_directories(gleanor_window_browser PUBLIC ${CMAKE_CURRENT_LIST_DIR}/window)
  target_link_libraries(gleanor_window_browser PUBLIC gleanor_mainwindow gleanor_webengine Qt6::WebEngineWidgets)

  add_executable(gleanor ${CMAKE_CURRENT_LIST_DIR}/gleanor.cpp)
  target_link_libraries(gleanor PRIVATE gleanor_window_browser gleanor_mainwindow gleanor_wizards texttools_windows
    gleanor_webengine Qt6::WebEngineWidgets)
  # "Open Example Scripts" looks in "Scripts" beside the program in the build folder.
  if(TARGET gleanor_example_scripts)
    add_dependencies(gleanor gleanor_example_scripts)
  endif()
  install(TARGETS gleanor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
