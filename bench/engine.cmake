# The engine's own costs, with the fake browser: the end-of-run tidy, the visited test and a
# follow-all crawl.
find_package(benchmark REQUIRED)
add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/EngineBench.cpp)
target_link_libraries(engine_bench PRIVATE gleanor_testsupport benchmark::benchmark)
