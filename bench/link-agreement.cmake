# How alike the engines read addresses: web-platform-tests' URL cases and the link forms of
# real pages through the WebEngine and the HTTP browser (counts, not times).
add_executable(link_agreement ${CMAKE_CURRENT_LIST_DIR}/LinkAgreement.cpp)
target_link_libraries(link_agreement PRIVATE gleanor_http gleanor_webengine gleanor_testsite Qt6::Gui)
target_compile_definitions(link_agreement PRIVATE
  URL_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/browsers/http/url/data/urltestdata.json")
