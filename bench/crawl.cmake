# gleanor-run harvesting a generated 1,000-page site on 127.0.0.1, against wget --recursive on
# the same server: pages per second, peak memory of the whole process tree, where the time goes.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
add_executable(crawl_bench
  ${CMAKE_CURRENT_LIST_DIR}/crawl_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crawl_site.h ${CMAKE_CURRENT_LIST_DIR}/crawl_site.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crawl_memory.h ${CMAKE_CURRENT_LIST_DIR}/crawl_memory.cpp)
target_link_libraries(crawl_bench PRIVATE Qt6::Core PkgConfig::CPPHTTPLIB)
target_compile_definitions(crawl_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(crawl_bench gleanor-run)
