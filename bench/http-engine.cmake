# gleanor-run --engine http against wget -r (locally) and wget2 with 16 connections (50 ms
# latency), its memory and cost per page from 1,000 to 10,000 pages, the HTTP browser's
# lookahead driven directly, and sites served by nginx (scripts/install-deps.sh --bench) from
# 5,000 to a million pages.
add_executable(http_engine_bench ${CMAKE_CURRENT_LIST_DIR}/HttpEngineBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpEngineServed.h ${CMAKE_CURRENT_LIST_DIR}/HttpEngineServed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaticSite.h ${CMAKE_CURRENT_LIST_DIR}/StaticSite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NginxServer.h ${CMAKE_CURRENT_LIST_DIR}/NginxServer.cpp)
target_link_libraries(http_engine_bench PRIVATE gleanor_crawl_support gleanor_http)
target_compile_definitions(http_engine_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(http_engine_bench gleanor-run)
