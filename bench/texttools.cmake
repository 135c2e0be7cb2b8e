# The text tools on large inputs: word density of a 10 MB article, the keyword mixer on
# 2,000 keywords with the double filter; and the same through the windows' buttons.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_library(bench_sample_text STATIC ${CMAKE_CURRENT_LIST_DIR}/SampleText.h ${CMAKE_CURRENT_LIST_DIR}/SampleText.cpp)
  target_include_directories(bench_sample_text PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(bench_sample_text PUBLIC texttools_logic)

  add_executable(texttools_bench ${CMAKE_CURRENT_LIST_DIR}/TextToolsBench.cpp)
  target_link_libraries(texttools_bench PRIVATE bench_sample_text texttools_logic benchmark::benchmark)

  add_executable(texttools_windows_bench ${CMAKE_CURRENT_LIST_DIR}/TextToolsWindowsBench.cpp)
  target_link_libraries(texttools_windows_bench PRIVATE bench_sample_text texttools_windows benchmark::benchmark)
else()
  message(STATUS "Google Benchmark not found: texttools_bench is not built")
endif()
