#!/usr/bin/env bash
# Configures and builds one architecture in one build type:
#   tools/build.sh [i686|x86_64] [debug|release] [cmake --build args...]
# Build folders: build/ARCH for the debug build (the tests, with the debug checks live),
# build/ARCH-release for the release build (the programs users get; i686 is the shipped one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}; shift || true
type=debug
case "${1:-}" in debug|release) type=$1; shift ;; esac
if [ "$type" = release ]; then
  dir=$root/build/$arch-release; cmake_type=Release
else
  dir=$root/build/$arch; cmake_type=Debug
fi
# The thread model by build type (cmake/toolchain-mingw.cmake says why). A folder configured
# with the other model's compiler is configured anew: CMake keeps the compiler it first found.
threads=posix
[ "$type" = release ] && threads=win32
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$dir"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null | head -n 1 || true)
if [ -n "$compiler" ] && [ "${compiler##*/}" != "$arch-w64-mingw32-g++-$threads" ]; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
# Configured every time: a layer or test folder that appears is picked up at once.
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw.cmake" -DVANTORO_ARCH="$arch" \
      -DVANTORO_THREADS="$threads" -DCMAKE_BUILD_TYPE="$cmake_type" >/dev/null
cmake --build "$dir" -j"$(nproc)" "$@"
