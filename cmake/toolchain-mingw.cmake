# Windows with mingw-w64, for one architecture:
#   -DVANTORO_ARCH=i686    32-bit (PE32), the shipped programs
#   -DVANTORO_ARCH=x86_64  64-bit (PE32+), the same programs for test hosts whose kernel
#                          runs no 32-bit code
# CMake reads this file again for its own test projects; the architecture goes along.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANTORO_ARCH VANTORO_THREADS)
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
# The thread model, by what the bytes may import:
#   win32  the Release build, the programs users get: the posix model's runtime
#          (winpthread) imports GetTickCount64, which Windows XP's kernel32 lacks, and a
#          program importing it does not start there. The programs need no std::thread
#          or std::mutex.
#   posix  the Debug build, the test executables: GoogleTest locks with std::mutex,
#          which the win32 model lacks.
if(NOT VANTORO_THREADS)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(VANTORO_THREADS win32)
  else()
    set(VANTORO_THREADS posix)
  endif()
endif()
if(NOT VANTORO_THREADS MATCHES "^(win32|posix)$")
  message(FATAL_ERROR "VANTORO_THREADS must be win32 or posix, not ${VANTORO_THREADS}")
endif()
set(CMAKE_C_COMPILER ${TOOL_PREFIX}-gcc-${VANTORO_THREADS})
set(CMAKE_CXX_COMPILER ${TOOL_PREFIX}-g++-${VANTORO_THREADS})
# The release objects are LTO objects: the archiver indexes them through the cross
# compiler's own LTO plugin (gcc-ar). Plain ar finds a plugin only where a native GCC put
# one in /usr/lib/bfd-plugins, which a fresh machine lacks.
set(CMAKE_AR ${TOOL_PREFIX}-gcc-ar-${VANTORO_THREADS} CACHE FILEPATH "archiver that takes LTO objects" FORCE)
set(CMAKE_RANLIB ${TOOL_PREFIX}-gcc-ranlib-${VANTORO_THREADS} CACHE FILEPATH "indexer that takes LTO objects" FORCE)
set(CMAKE_RC_COMPILER ${TOOL_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOL_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
