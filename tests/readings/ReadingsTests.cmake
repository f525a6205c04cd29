# The readings core's platform-free tests, listed once for both builds that run them: the
# Windows debug build (tests/readings/CMakeLists.txt, target readings_tests) and the native
# build under the sanitizers (tests/exporter/native/CMakeLists.txt).
set(VANTORO_READINGS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ReadingTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecimalTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MetricsTextTest.cpp)
