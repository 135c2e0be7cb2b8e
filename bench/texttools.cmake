# The text tools on large inputs: word density of a 10 MB article, the keyword mixer on
# 2,000 keywords with the double filter; and the same through the windows' buttons, set against
# lexibox-cli's time for the same job.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_library(bench_sample_text STATIC ${CMAKE_CURRENT_LIST_DIR}/SampleText.h ${CMAKE_CURRENT_LIST_DIR}/SampleText.cpp)
  target_include_directories(bench_sample_text PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(bench_sample_text PUBLIC texttools_logic)

  add_executable(texttools_bench ${CMAKE_CURRENT_LIST_DIR}/TextToolsBench.cpp)
  target_link_libraries(texttools_bench PRIVATE bench_sample_text texttools_logic benchmark::benchmark)

  add_executable(texttools_windows_bench ${CMAKE_CURRENT_LIST_DIR}/TextToolsWindowsBench.cpp)
  target_link_libraries(texttools_windows_bench PRIVATE bench_sample_text texttools_windows benchmark::benchmark)
  # The window's time is set against lexibox-cli's on the same job.
  if(TARGET lexibox-cli)
    target_compile_definitions(texttools_windows_bench PRIVATE LEXIBOX_CLI="$<TARGET_FILE:lexibox-cli>")
    add_dependencies(texttools_windows_bench lexibox-cli)
  else()
    target_compile_definitions(texttools_windows_bench PRIVATE LEXIBOX_CLI="lexibox-cli")
  endif()
else()
  message(STATUS "Google Benchmark not found: texttools_bench is not built")
endif()
