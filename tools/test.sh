#!/usr/bin/env bash
# The project's test command: sets the machine up, builds, and runs every test under
# Wine on a virtual display. Safe to run again; cleans up the display and Wine
# processes it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/setup-machine.sh
source tools/wine-env.sh
arch=$(test_arch)

echo "== building ($arch)"
tools/build.sh "$arch"
if [ "$arch" != i686 ]; then
  echo "== building the shipped 32-bit program and its smoke tests"
  tools/build.sh i686 --target smoke32
fi

had_display=${DISPLAY:-}
ensure_prefix
ensure_display
set_window_management off
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -z "$had_display" ]; then stop_private_display; fi
}
trap cleanup EXIT
# A persistent wineserver started here, with its output away from CTest's pipes.
wineserver -p 30 </dev/null >/dev/null 2>&1 || true

status=0
if [ "$arch" != i686 ]; then
  # This kernel runs 32-bit code only through an emulator: the shipped 32-bit build runs
  # its hardware, driver, resource and window tests; the whole suite, end-to-end tests
  # included, runs on the 64-bit build.
  echo "== 32-bit smoke tests (emulated; slow to start)"
  ctest --test-dir "build/i686" -L smoke32 --output-on-failure || status=1
fi
echo "== all tests ($arch)"
ctest --test-dir "build/$arch" --output-on-failure || status=1
exit $status
