#!/usr/bin/env bash
# Builds the exporter's platform-free part natively with clang in build/native: its unit
# tests and its fuzz target, under AddressSanitizer and UBSan (tests/exporter/native).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root/tests/exporter/native" -B "$root/build/native" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  >/dev/null
cmake --build "$root/build/native" -j"$(nproc)" >/dev/null
