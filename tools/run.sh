#!/usr/bin/env bash
# The project's run command: builds the release if needed and opens the program on the
# simulated board. On the user's display it runs until closed; with no display it runs a few
# seconds on a virtual display, saves a screenshot of the window and prints where.
#   tools/run.sh [--shipped]   --shipped runs the shipped program (needs WinIo32.dll
#                              beside it to reach a real board; under Wine it will not).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
program=VantoroSim
[ "${1:-}" = --shipped ] && program=Vantoro

bash tools/setup-machine.sh >/dev/null
source tools/wine-env.sh
arch=$(test_arch)
tools/build.sh "$arch" release --target "$program" >/dev/null
exe=$root/build/$arch-release/app/$program.exe
user_display=0
[ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 && user_display=1
ensure_prefix  # and a private display where the user has none

if [ "$user_display" = 1 ]; then
  set_window_management on
  echo "Running $program on $DISPLAY; close its window (or choose 文件 > 退出) to end."
  "$(wine_for_exe "$exe")" "$exe" >"$VANTORO_BUILD/run.log" 2>&1
  exit 0
fi

set_window_management off
"$(wine_for_exe "$exe")" "$exe" >"$VANTORO_BUILD/run.log" 2>&1 &
pid=$!
finish() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  stop_private_display
}
trap finish EXIT
# The window, found by its program's class; the first start in a new prefix is the slow one.
window=
for _ in $(seq 240); do
  window=$(xdotool search --onlyvisible --classname "${program,,}.exe" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "run: $program showed no window within 120 s; its output is in $VANTORO_BUILD/run.log" >&2
  exit 1
fi
seconds=${VANTORO_RUN_SECONDS:-5}
sleep "$seconds"  # a few refresh cycles on screen
mkdir -p "$VANTORO_BUILD/screenshots"
shot=$VANTORO_BUILD/screenshots/$program.png
import -window "$window" "PNG24:$shot"  # the window alone, caption and frame included; 8-bit RGB
echo "No display: ran $program for $seconds s on a virtual display. Screenshot: $shot"
