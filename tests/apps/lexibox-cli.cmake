# lexibox-cli end to end: the built program run on fixture files the tests write.
include(GoogleTest)

add_executable(lexibox_cli_tests ${CMAKE_CURRENT_LIST_DIR}/LexiboxCliTest.cpp)
target_link_libraries(lexibox_cli_tests PRIVATE Qt6::Core GTest::gtest_main)
target_compile_definitions(lexibox_cli_tests PRIVATE LEXIBOX_CLI="$<TARGET_FILE:lexibox-cli>")
add_dependencies(lexibox_cli_tests lexibox-cli)
gtest_discover_tests(lexibox_cli_tests TEST_PREFIX "lexibox-cli." DISCOVERY_MODE PRE_TEST)
