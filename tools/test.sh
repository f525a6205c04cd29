#!/usr/bin/env bash
# The project's test command: sets the machine up, builds, and runs every test under
# Wine on a virtual display. Safe to run again; cleans up the display and Wine
# processes it started.
#   - unit, framework, resource and window tests: the debug build (debug checks live);
#   - end-to-end scenarios: the release programs of the same architecture;
#   - the packaged 32-bit programs, unpacked from the zip users get: a short scenario.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/setup-machine.sh
echo "== house style"
bash tools/check-format.sh
source tools/wine-env.sh
arch=$(test_arch)

echo "== building the tests ($arch, debug)"
tools/build.sh "$arch"
echo "== building the release programs ($arch) and the package (i686)"
tools/build.sh "$arch" release --target Vantoro VantoroSim VantoroSensors e2e_inspect
zip=$(bash tools/package.sh | tail -n 1)
echo "$zip"
tools/build.sh i686 release --target vista_only >/dev/null
if [ "$arch" != i686 ]; then
  echo "== building the 32-bit debug smoke tests"
  tools/build.sh i686 --target smoke32
fi
unpacked=$root/build/package/unpacked
rm -rf "$unpacked"
python3 -m zipfile -e "$zip" "$unpacked"

had_display=${DISPLAY:-}
ensure_prefix
set_window_management off
cleanup() {
  wineserver -k 2>/dev/null || true
  WINEPREFIX=$root/build/$arch-release/winxp/wineprefix wineserver -k 2>/dev/null || true
  if [ -z "$had_display" ]; then stop_private_display; fi
}
trap cleanup EXIT
# One wineserver for the whole run, with its output away from CTest's pipes; the set-up
# above may have started one that would leave between two tests.
hold_wineserver

passed=0 failed=0
group() {
  echo "== $1"; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}
if [ "$arch" != i686 ]; then
  # This kernel runs 32-bit code only through an emulator: the 32-bit debug build runs
  # its hardware, driver, resource and window tests; the whole suite runs on the 64-bit
  # build of the same sources.
  group "32-bit smoke tests (debug, emulated; slow to start)" \
    ctest --test-dir "build/i686" -L smoke32 --output-on-failure
fi
group "the shipped programs: imports and header against Windows XP SP3, manifests (i686 release)" \
  ctest --test-dir build/i686-release -L shipped --output-on-failure
group "unit, framework, resource and window tests ($arch, debug)" \
  ctest --test-dir "build/$arch" --output-on-failure
group "end-to-end scenarios and the console tool on the release programs ($arch)" \
  ctest --test-dir "build/$arch-release" -L "e2e|console" --output-on-failure
group "the packaged 32-bit programs (emulated where the kernel runs no 32-bit code)" \
  tests/e2e/run.sh "build/$arch-release" "build/package/e2e" --programs "$unpacked" packaged
echo "groups: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
