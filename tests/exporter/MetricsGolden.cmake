# The one golden /metrics page (metrics-page.txt), which the Prometheus harness serves
# as it is, as a C++ header for the page's tests: kMetricsPageGolden in
# MetricsPageGolden.h, made anew when the page changes.
#   vantoro_metrics_golden(TARGET)
set(VANTORO_METRICS_GOLDEN_PAGE ${CMAKE_CURRENT_LIST_DIR}/metrics-page.txt)
function(vantoro_metrics_golden target)
  file(READ ${VANTORO_METRICS_GOLDEN_PAGE} VANTORO_METRICS_PAGE)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/metrics_golden)
  file(CONFIGURE OUTPUT ${folder}/MetricsPageGolden.h
    CONTENT "// Made by CMake from tests/exporter/metrics-page.txt: the one golden /metrics page.\n#pragma once\nconstexpr char kMetricsPageGolden[] = R\"page(@VANTORO_METRICS_PAGE@)page\";\n"
    @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANTORO_METRICS_GOLDEN_PAGE})
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
