# Crawl benchmarks against a generated site served on 127.0.0.1: gleanor-run against wget
# --recursive (pages per second, peak memory of the whole process tree, where the time goes),
# and a crawl kept on the site by filters against the same pages listed in the follow box.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()

# The generated site, the memory sampler and the timed runs, shared by the crawl benchmarks.
add_library(gleanor_crawl_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CrawlSite.h ${CMAKE_CURRENT_LIST_DIR}/CrawlSite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrawlMemory.h ${CMAKE_CURRENT_LIST_DIR}/CrawlMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrawlRun.h ${CMAKE_CURRENT_LIST_DIR}/CrawlRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrawlFigures.h ${CMAKE_CURRENT_LIST_DIR}/CrawlFigures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SiteFolder.h ${CMAKE_CURRENT_LIST_DIR}/SiteFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SiteEdits.h ${CMAKE_CURRENT_LIST_DIR}/SiteEdits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealSites.h ${CMAKE_CURRENT_LIST_DIR}/RealSites.cpp)
target_include_directories(gleanor_crawl_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(gleanor_crawl_support PUBLIC Qt6::Core PRIVATE PkgConfig::CPPHTTPLIB)

add_executable(crawl_bench ${CMAKE_CURRENT_LIST_DIR}/CrawlBench.cpp)
target_link_libraries(crawl_bench PRIVATE gleanor_crawl_support)
target_compile_definitions(crawl_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(crawl_bench gleanor-run)

add_executable(filter_bench ${CMAKE_CURRENT_LIST_DIR}/FilterBench.cpp)
target_link_libraries(filter_bench PRIVATE gleanor_crawl_support)
target_compile_definitions(filter_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(filter_bench gleanor-run)

# gleanor-run with lookahead (--parallel K) against one page at a time, locally and with each
# answer 50 ms late, against Scrapy and wget2 with 16 connections and Qt WebEngine alone: rates,
# CPU, peak memory, identical boxes.
add_executable(webengine_ceiling ${CMAKE_CURRENT_LIST_DIR}/WebEngineCeiling.cpp)
target_link_libraries(webengine_ceiling PRIVATE gleanor_webengine Qt6::Gui)
# A helper of the benchmark, not one: bench/run.sh runs what lies in bench/ itself.
set_target_properties(webengine_ceiling PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/helpers)
add_executable(lookahead_bench ${CMAKE_CURRENT_LIST_DIR}/LookaheadBench.cpp)
target_link_libraries(lookahead_bench PRIVATE gleanor_crawl_support)
target_compile_definitions(lookahead_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>"
  WEBENGINE_CEILING="$<TARGET_FILE:webengine_ceiling>" SCRAPY_HARVEST="${CMAKE_CURRENT_LIST_DIR}/ScrapyHarvest.py")
add_dependencies(lookahead_bench gleanor-run webengine_ceiling)

# Real documentation sites (Debian packages) served on 127.0.0.1 and crawled in a network
# namespace of the benchmark's own: both engines, --parallel 1, 4 and 8, with and without delay.
add_executable(realsite_bench ${CMAKE_CURRENT_LIST_DIR}/RealSiteBench.cpp)
target_link_libraries(realsite_bench PRIVATE gleanor_crawl_support gleanor_testserver)
target_compile_definitions(realsite_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(realsite_bench gleanor-run)

# Hostile servers (a compression bomb, an endless body) against the page memory limit.
find_package(ZLIB REQUIRED)
add_executable(hostile_memory_bench ${CMAKE_CURRENT_LIST_DIR}/HostileMemoryBench.cpp)
target_link_libraries(hostile_memory_bench PRIVATE gleanor_crawl_support gleanor_testserver ZLIB::ZLIB
  PkgConfig::CPPHTTPLIB)
target_compile_definitions(hostile_memory_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(hostile_memory_bench gleanor-run)

# What a job folder (--job) costs a crawl, with each engine, and its size against the boxes.
add_executable(job_bench ${CMAKE_CURRENT_LIST_DIR}/JobBench.cpp)
target_link_libraries(job_bench PRIVATE gleanor_crawl_support)
target_compile_definitions(job_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(job_bench gleanor-run)
