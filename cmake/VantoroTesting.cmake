# GoogleTest from Debian's googletest sources, built by the cross compiler, and
# vantoro_add_test(): one test executable, registered with CTest, run through Wine, label
# suites.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# A GoogleTest run passes only when it reached its closing summary with no test failed:
# a process that ends early (a crash, a lost wineserver) fails, whatever its exit code.
set(VANTORO_GTEST_PASSED "\\[  PASSED  \\] [0-9]+ tests?\\.")
set(VANTORO_GTEST_FAILED "\\[  FAILED  \\]|wine client error")

# vantoro_add_test(NAME SOURCES... [LIBS libs...] [PROPERTIES props...] [SMOKE32]
#                  [SMOKE32_SKIP sources...])
# SMOKE32: the suite joins the 32-bit smoke executable too (tests/CMakeLists.txt), but for
# the sources in SMOKE32_SKIP (long runs of many thousand steps, which an emulator would
# take hours over; the 64-bit build runs them whole).
function(vantoro_add_test name)
  cmake_parse_arguments(T "SMOKE32" "" "SOURCES;LIBS;PROPERTIES;SMOKE32_SKIP" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest_main)
  # The program a test is built into, for the tests of the running program's own path.
  target_compile_definitions(${name} PRIVATE VANTORO_TEST_PROGRAM="${name}.exe")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=0)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 PASS_REGULAR_EXPRESSION "${VANTORO_GTEST_PASSED}"
    FAIL_REGULAR_EXPRESSION "${VANTORO_GTEST_FAILED}" ${T_PROPERTIES})
  # Every in-process GoogleTest suite is in the group "suites" (tools/test.sh).
  set_property(TEST ${name} APPEND PROPERTY LABELS suites)
  if(T_SMOKE32)
    list(REMOVE_ITEM T_SOURCES ${T_SMOKE32_SKIP})
    foreach(source ${T_SOURCES})
      get_filename_component(source ${source} ABSOLUTE)
      set_property(GLOBAL APPEND PROPERTY VANTORO_SMOKE32_SOURCES ${source})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VANTORO_SMOKE32_LIBS ${T_LIBS})
  endif()
endfunction()

# vantoro_stand_in_driver(TARGET FOLDER [NAME]): a stand-in port-driver library built by
# the tests, as the programs load it: NAME.dll (default WinIo32) in FOLDER, its stdcall
# exports undecorated, the sources' root on its include path, no runtime DLL of its own.
function(vantoro_stand_in_driver target folder)
  set(name WinIo32)
  if(ARGC GREATER 2)
    set(name ${ARGV2})
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${folder})
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
    target_link_options(${target} PRIVATE -Wl,--kill-at)  # undecorated stdcall names
  endif()
  target_link_options(${target} PRIVATE -static-libgcc)
endfunction()
