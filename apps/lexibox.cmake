# lexibox: the launcher window over the text-tools windows, English or German.
add_executable(lexibox ${CMAKE_CURRENT_LIST_DIR}/lexibox.cpp)
target_link_libraries(lexibox PRIVATE lexibox_launcher)
install(TARGETS lexibox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
