# The exporter's platform-free tests, listed once for both builds that run them: the
# Windows debug build (tests/exporter/CMakeLists.txt, target exporter_tests) and the native
# build under the sanitizers (tests/exporter/native/CMakeLists.txt). A new test of the
# protocol side is one line here.
set(VANTORO_EXPORTER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RequestHeadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MetricsPageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ipv4Test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadingCacheTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdmissionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AcceptPauseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardPageTest.cpp)
