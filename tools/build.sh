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
# Configured every time: a layer or test folder that appears is picked up at once.
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw.cmake" -DVANTORO_ARCH="$arch" \
      -DCMAKE_BUILD_TYPE="$cmake_type" >/dev/null
cmake --build "$dir" -j"$(nproc)" "$@"
