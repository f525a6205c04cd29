# GoogleTest from Debian's googletest sources, built by the cross compiler, and
# vantoro_add_test(): one test executable, registered with CTest, run through Wine.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# vantoro_add_test(NAME SOURCES... [LIBS libs...] [PROPERTIES props...] [SMOKE32])
# SMOKE32: the suite joins the 32-bit smoke executable too (tests/CMakeLists.txt).
function(vantoro_add_test name)
  cmake_parse_arguments(T "SMOKE32" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=0)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ${T_PROPERTIES})
  if(T_SMOKE32)
    foreach(source ${T_SOURCES})
      get_filename_component(source ${source} ABSOLUTE)
      set_property(GLOBAL APPEND PROPERTY VANTORO_SMOKE32_SOURCES ${source})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VANTORO_SMOKE32_LIBS ${T_LIBS})
  endif()
endfunction()
