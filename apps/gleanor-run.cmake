# gleanor-run: a crawl script run with the WebEngine browser or the HTTP browser, and no window.
add_library(gleanor_runner STATIC
  ${CMAKE_CURRENT_LIST_DIR}/runner/RunOptions.h ${CMAKE_CURRENT_LIST_DIR}/runner/RunOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner/RunBoxes.h ${CMAKE_CURRENT_LIST_DIR}/runner/RunBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner/StopSignals.h ${CMAKE_CURRENT_LIST_DIR}/runner/StopSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner/Progress.h ${CMAKE_CURRENT_LIST_DIR}/runner/Progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner/HeadlessRun.h ${CMAKE_CURRENT_LIST_DIR}/runner/HeadlessRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner/BrowserChoice.h ${CMAKE_CURRENT_LIST_DIR}/runner/BrowserChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner/QuietMessages.h ${CMAKE_CURRENT_LIST_DIR}/runner/QuietMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner/Shard.h ${CMAKE_CURRENT_LIST_DIR}/runner/Shard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner/ChangesOutput.h ${CMAKE_CURRENT_LIST_DIR}/runner/ChangesOutput.cpp)
target_include_directories(gleanor_runner PUBLIC ${CMAKE_CURRENT_LIST_DIR}/runner)
target_link_libraries(gleanor_runner PUBLIC gleanor_auto gleanor_webengine gleanor_http gleanor_engine gleanor_session
  Qt6::Gui)

add_executable(gleanor-run ${CMAKE_CURRENT_LIST_DIR}/gleanor-run.cpp)
target_link_libraries(gleanor-run PRIVATE gleanor_runner)
install(TARGETS gleanor-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The example scripts lie in "Scripts" beside the programs in the build folder and in
# share/gleanor/Scripts when installed: the window's "Open Example Scripts" looks in both.
file(GLOB _gleanor_example_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Scripts/*)
add_custom_target(gleanor_example_scripts ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/Scripts ${CMAKE_CURRENT_BINARY_DIR}/Scripts
  DEPENDS ${_gleanor_example_scripts}
  COMMENT "Copying the example scripts beside the programs")
add_dependencies(gleanor-run gleanor_example_scripts)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Scripts/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gleanor/Scripts)
