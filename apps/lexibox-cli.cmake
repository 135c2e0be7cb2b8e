# lexibox-cli: the text tools' logic on the command line.
add_executable(lexibox-cli
  ${CMAKE_CURRENT_LIST_DIR}/lexibox-cli.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexibox-cli-args.h
  ${CMAKE_CURRENT_LIST_DIR}/lexibox-cli-args.cpp)
target_link_libraries(lexibox-cli PRIVATE texttools_logic gleanor_textio)
install(TARGETS lexibox-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
