# gleanor-run: unit tests of the runner's decisions, and the program end to end against
# pages a test server serves on 127.0.0.1.
include(GoogleTest)

# No browser: one process per test is cheap.
add_executable(gleanor_runner_unit_tests ${CMAKE_CURRENT_LIST_DIR}/RunnerUnitTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ShardTest.cpp)
target_link_libraries(gleanor_runner_unit_tests PRIVATE gleanor_runner gleanor_testprinters GTest::gtest_main)
gtest_discover_tests(gleanor_runner_unit_tests TEST_PREFIX "gleanor-run.unit." DISCOVERY_MODE PRE_TEST)

# Each case starts its own server and runs gleanor-run as a child process.
add_executable(gleanor_run_tests
  ${CMAKE_CURRENT_LIST_DIR}/RunnerTestMain.cpp ${CMAKE_CURRENT_LIST_DIR}/GleanorRunTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExampleScriptsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ShardRunTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineDifferentialTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LookaheadDifferentialTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinkFormsDifferentialTest.cpp ${CMAKE_CURRENT_LIST_DIR}/AutoEngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PolitenessRunTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChangesRunTest.cpp ${CMAKE_CURRENT_LIST_DIR}/JobRunTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettleRunTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DifferentialRun.h ${CMAKE_CURRENT_LIST_DIR}/DifferentialRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunnerProcess.h ${CMAKE_CURRENT_LIST_DIR}/RunnerProcess.cpp)
target_link_libraries(gleanor_run_tests PRIVATE gleanor_testsite gleanor_textio gleanor_crawl_support Qt6::Test
  GTest::gtest PkgConfig::CPPHTTPLIB)
target_compile_definitions(gleanor_run_tests PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>"
  GLEANOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(gleanor_run_tests gleanor-run)
gtest_discover_tests(gleanor_run_tests TEST_PREFIX "gleanor-run.e2e." DISCOVERY_MODE PRE_TEST
  PROPERTIES TIMEOUT 300)

# The demo harvests the demo site headless and prints its addresses.
add_test(NAME gleanor-run.demo COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/demo.sh ${CMAKE_BINARY_DIR})
set_tests_properties(gleanor-run.demo PROPERTIES TIMEOUT 300 PASS_REGULAR_EXPRESSION "info@harbour-cafe\\.example")

# Real documentation sites (Debian packages) served on 127.0.0.1, crawled in a network
# namespace of the test's own: lookahead against one page at a time.
add_executable(real_site_tests
  ${CMAKE_CURRENT_LIST_DIR}/RealSiteTestMain.cpp ${CMAKE_CURRENT_LIST_DIR}/RealSiteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealSiteChangesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DifferentialRun.h ${CMAKE_CURRENT_LIST_DIR}/DifferentialRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunnerProcess.h ${CMAKE_CURRENT_LIST_DIR}/RunnerProcess.cpp)
target_link_libraries(real_site_tests PRIVATE gleanor_testserver gleanor_testprinters gleanor_textio
  gleanor_crawl_support Qt6::Test GTest::gtest)
target_compile_definitions(real_site_tests PRIVATE GLEANOR_RUN="$<TARGET_FILE:gleanor-run>")
add_dependencies(real_site_tests gleanor-run)
# The namespace is entered once per process, before any thread. A few shards (gtest's own
# sharding), each in a namespace of its own, so the parallel test run spreads them over the cores.
foreach(shard RANGE 4)
  add_test(NAME gleanor-run.real-sites.${shard} COMMAND real_site_tests)
  # COST: started first on a fresh build, which has no timings yet to order the run by.
  set_tests_properties(gleanor-run.real-sites.${shard} PROPERTIES TIMEOUT 900 COST 100
    ENVIRONMENT "GTEST_TOTAL_SHARDS=5;GTEST_SHARD_INDEX=${shard}")
endforeach()
