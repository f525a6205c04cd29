#!/usr/bin/env bash
# The benchmark command: builds if needed and prints the figures of the program on the
# simulated board. Nothing here asserts a timing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup-machine.sh >/dev/null
source tools/wine-env.sh
arch=$(test_arch)
tools/build.sh "$arch" >/dev/null
ensure_prefix
ensure_display
tools/wine-run.sh "build/$arch/bench/hardware_bench.exe"
