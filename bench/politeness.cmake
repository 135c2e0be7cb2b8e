# gleanor-run --delay 200 --parallel 8 over pages on one host against the same number spread
# over eight loopback hosts: the delay holds per host, so eight hosts go about eight times as
# fast; the servers' logs give the least gap any host saw.
add_executable(politeness_bench ${CMAKE_CURRENT_LIST_DIR}/PolitenessBench.cpp)
target_link_libraries(politeness_bench PRIVATE gleanor_crawl_support gleanor_testserver)
target_compile_definitions(politeness_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(politeness_bench gleanor-run)
