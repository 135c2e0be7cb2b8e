# The text tools on large inputs: word density of a 10 MB article, the keyword mixer on
# 2,000 keywords with the double filter.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(texttools_bench ${CMAKE_CURRENT_LIST_DIR}/texttools_bench.cpp)
  target_link_libraries(texttools_bench PRIVATE texttools_logic benchmark::benchmark)
else()
  message(STATUS "Google Benchmark not found: texttools_bench is not built")
endif()
