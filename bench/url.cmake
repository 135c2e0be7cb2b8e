# What resolving a link costs: the URL unit beside QUrl (bench/UrlBench.cpp).
find_package(benchmark REQUIRED)
add_executable(url_bench ${CMAKE_CURRENT_LIST_DIR}/UrlBench.cpp)
target_link_libraries(url_bench PRIVATE gleanor_html gleanor_testsite benchmark::benchmark)
