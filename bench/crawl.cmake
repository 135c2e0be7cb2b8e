# Crawl benchmarks against a generated site served on 127.0.0.1: gleanor-run against wget
# --recursive (pages per second, peak memory of the whole process tree, where the time goes),
# and a crawl kept on the site by filters against the same pages listed in the follow box.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
add_library(crawl_bench_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/crawl_site.h ${CMAKE_CURRENT_LIST_DIR}/crawl_site.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crawl_memory.h ${CMAKE_CURRENT_LIST_DIR}/crawl_memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_process.h ${CMAKE_CURRENT_LIST_DIR}/bench_process.cpp)
target_include_directories(crawl_bench_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(crawl_bench_support PUBLIC Qt6::Core PkgConfig::CPPHTTPLIB)

foreach(bench crawl_bench filter_bench)
  add_executable(${bench} ${CMAKE_CURRENT_LIST_DIR}/${bench}.cpp)
  target_link_libraries(${bench} PRIVATE crawl_bench_support)
  target_compile_definitions(${bench} PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
  add_dependencies(${bench} gleanor-run)
endforeach()
