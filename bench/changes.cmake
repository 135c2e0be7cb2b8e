# The site change watch: what --changes costs a crawl, the store's size, and whether the report
# lists exactly the edits made to a generated site and to a copy of a real documentation site.
add_executable(changes_bench ${CMAKE_CURRENT_LIST_DIR}/ChangesBench.cpp)
target_link_libraries(changes_bench PRIVATE gleanor_crawl_support)
target_compile_definitions(changes_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(changes_bench gleanor-run)

# The change watch on real documentation sites whose scripts add to their pages after the load:
# false changes in unchanged runs and the edits found, with the settle step and without, with each
# engine, on a quiet machine and with both cores busy.
add_executable(settle_bench ${CMAKE_CURRENT_LIST_DIR}/SettleBench.cpp)
target_link_libraries(settle_bench PRIVATE gleanor_crawl_support gleanor_testserver)
target_compile_definitions(settle_bench PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(settle_bench gleanor-run)
