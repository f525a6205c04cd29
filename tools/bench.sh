#!/usr/bin/env bash
# The benchmark command: builds if needed and prints every figure of the program on the
# simulated board in one table. Nothing here asserts a timing.
#   BENCH_IDLE_SECONDS  how long the idle window is watched (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup-machine.sh >/dev/null
source tools/wine-env.sh
arch=$(test_arch)
tools/build.sh "$arch" >/dev/null
tools/build.sh i686 --target Vantoro VantoroSim >/dev/null
ensure_prefix
had_display=${DISPLAY:-}
ensure_display
set_window_management off
export BENCH_IDLE_SECONDS=${BENCH_IDLE_SECONDS:-60}

echo "| figure | value | value |"
echo "|---|---|---|"
tools/wine-run.sh "build/$arch/bench/hardware_bench.exe" | grep '^| [a-z]' | grep -v '^| figure'
tools/wine-run.sh "build/$arch/bench/ui_bench.exe" | sed 's/ |$/ | |/'

# Whole program: process start to its window on screen.
exe=build/$arch/app/VantoroSim.exe
start=$(date +%s.%N)
"$(wine_for_exe "$exe")" "$exe" >"$VANTORO_BUILD/bench-run.log" 2>&1 &
pid=$!
until xdotool search --onlyvisible --name 'Quorvane' >/dev/null 2>&1; do
  sleep 0.02
  if [ "$(echo "$(date +%s.%N) - $start > 30" | bc)" = 1 ]; then break; fi
done
shown=$(date +%s.%N)
kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
printf '| process start to the window on screen (%s, Wine) | %.0f ms | |\n' "$arch" "$(echo "($shown - $start) * 1000" | bc)"

for a in i686 x86_64; do
  for p in Vantoro VantoroSim; do
    f=build/$a/app/$p.exe
    [ -f "$f" ] && printf '| executable size, %s %s.exe | %d KiB | |\n' "$a" "$p" $(( $(stat -c %s "$f") / 1024 ))
  done
done
if [ -z "$had_display" ]; then stop_private_display; fi
