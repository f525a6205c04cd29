#!/usr/bin/env bash
# Configures and builds one architecture: tools/build.sh [i686|x86_64] [cmake --build args...]
# Build folders: build/i686 (the shipped 32-bit program) and build/x86_64.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}; shift || true
dir=$root/build/$arch
# Configured every time: a layer or test folder that appears is picked up at once.
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-$arch.cmake" \
      -DCMAKE_BUILD_TYPE="${VANTORO_BUILD_TYPE:-Debug}" >/dev/null
cmake --build "$dir" -j"$(nproc)" "$@"
