# Windows with mingw-w64 (posix thread model), for one architecture:
#   -DVANTORO_ARCH=i686    32-bit (PE32), the shipped programs
#   -DVANTORO_ARCH=x86_64  64-bit (PE32+), the same programs for test hosts whose kernel
#                          runs no 32-bit code
# CMake reads this file again for its own test projects; the architecture goes along.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANTORO_ARCH)
if(NOT VANTORO_ARCH)
  set(VANTORO_ARCH i686)
endif()
if(VANTORO_ARCH STREQUAL "i686")
  set(CMAKE_SYSTEM_PROCESSOR x86)
elseif(VANTORO_ARCH STREQUAL "x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  message(FATAL_ERROR "VANTORO_ARCH must be i686 or x86_64, not ${VANTORO_ARCH}")
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(TOOL_PREFIX ${VANTORO_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${TOOL_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOL_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOOL_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOL_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
