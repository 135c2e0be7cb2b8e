# make deb: one Debian package "gleanor" with everything installed above, written to the
# build folder. Its Depends come from dpkg-shlibdeps.

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE _deb_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _deb_arch_status)
if(NOT _deb_arch_status EQUAL 0 OR _deb_arch STREQUAL "")
  message(STATUS "dpkg not found: make deb is not available")
  set(GLEANOR_DEB_FILE "")
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gleanor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_deb_arch})
set(GLEANOR_DEB_FILE ${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}_${_deb_arch}.deb)
set(CPACK_DEBIAN_FILE_NAME ${GLEANOR_DEB_FILE})
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGE_CONTACT "${GLEANOR_MAKER_NAME} <${GLEANOR_MAKER_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GLEANOR_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "script-driven web crawler and text tools
Gleanor runs crawl scripts line by line against a real embedded web browser
(Chromium through Qt WebEngine): it visits pages, follows their links to a
chosen depth, collects links, e-mail addresses and text pieces, fills in
forms and watches pages for changes. gleanor-run runs the same scripts
without a window, for servers and cron jobs, and can split a crawl over
several machines.
.
Lexibox and lexibox-cli offer the text tools: a sentence mixer, article
statistics, a word-density table and a keyword mixer.")

# Chromium's helper process (libqt6webenginecore6-bin), which is started rather than linked,
# comes in through the dependency information of Qt WebEngine's own library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
