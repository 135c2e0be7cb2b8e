# The adaptive engine's limit: a template whose script makes a mail link on one page in ten only.
add_executable(auto_limits_bench ${CMAKE_CURRENT_LIST_DIR}/AutoLimitsBench.cpp)
target_link_libraries(auto_limits_bench PRIVATE gleanor_crawl_support gleanor_testsite)
target_compile_definitions(auto_limits_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(auto_limits_bench gleanor-run)
