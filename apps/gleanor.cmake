# gleanor: the crawler's main window over the WebEngine browser.
if(TARGET gleanor_webengine)
  add_executable(gleanor ${CMAKE_CURRENT_LIST_DIR}/gleanor.cpp)
  target_link_libraries(gleanor PRIVATE gleanor_mainwindow gleanor_wizards texttools_windows gleanor_webengine
    Qt6::WebEngineWidgets)
  # "Open Example Scripts" looks in "Scripts" beside the program in the build folder.
  if(TARGET gleanor_example_scripts)
    add_dependencies(gleanor gleanor_example_scripts)
  endif()
  install(TARGETS gleanor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
