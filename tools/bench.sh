#!/usr/bin/env bash
# The benchmark command: builds if needed and prints every figure of the program on the
# simulated board in one table. The figures of the whole program (idle CPU, start-up) sit
# beside a floor measured in the same run: a bare Win32 window with eight edit fields
# refreshed every 500 ms (bench/FloorBench.cpp). Then the soak table, and the exporter's
# table: GET /metrics under wrk and at a steady pace, beside a bare server over the same
# socket calls (bench/http_bench.py, bench/FloorHttp.cpp), and the board's own page with a
# full hour beside /metrics (bench/BoardPageBench.cpp). Nothing here asserts a timing.
#   tools/bench.sh        every table
#   tools/bench.sh http   the exporter's table alone (builds only its programs; about five
#                         minutes at the default BENCH_HTTP_SECONDS)
#   BENCH_IDLE_SECONDS   how long an idle window is watched (default 60)
#   SOAK_HOURS           hours of mixed use on the virtual clock in the soak table (default
#                        24: 172,800 refresh cycles, about ten minutes)
#   BENCH_HTTP_SECONDS   each wrk run of the exporter's table (default 10; its paced run
#                        counts for twice as long; the table takes about five minutes)
#   BENCH_HTTP_REQUESTS  requests each server has answered at its second memory figure
#                        (default 100000)
#   BENCH_EXPORTER_EXE   the VantoroSensors.exe the exporter's table measures (default the
#                        release build's): a copy of an earlier build, to set two side by side
#   BENCH_ROOM_EXPORTERS the room of the alarm's table: exporters scraped by one Prometheus
#                        (default 100; bench/alert_room_bench.py)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
only=${1:-}
case "$only" in
  "" | http) ;;
  *) echo "usage: tools/bench.sh [http]" >&2; exit 64 ;;
esac
bash tools/setup-machine.sh >/dev/null
source tools/wine-env.sh
arch=$(test_arch)
release=build/$arch-release

# The exporter under load, beside its floor, with one wineserver for the whole table (its
# CPU time is counted too); bench/http_bench.py starts and stops every process it needs.
exporter_table() {
  local exe=${BENCH_EXPORTER_EXE:-$release/sensors/VantoroSensors.exe}
  wineserver -k 2>/dev/null || true
  hold_wineserver
  python3 bench/http_bench.py "$(wine_for_exe "$exe")" "$exe" "$release/bench/floor_http.exe" \
    "$release/bench/board_counter.exe" "build/$arch/tests/sharing/sharedwinio/WinIo32.dll" "$(prefix_wineserver)" "$VANTORO_BUILD/bench-http" ||
    echo "(the exporter's table stopped early: its programs' output is in $VANTORO_BUILD/bench-http)"
}

# The wineserver of this prefix (the one whose environment names it).
prefix_wineserver() {
  local pid
  for pid in $(pgrep -x 'wineserver(64)?'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"; return
    fi
  done
}

if [ "$only" = http ]; then
  tools/build.sh "$arch" release --target VantoroSensors floor_http board_counter >/dev/null
  tools/build.sh "$arch" --target shared_winio >/dev/null  # the counting board's driver library
  had_display=${DISPLAY:-}
  ensure_prefix
  exporter_table
  wineserver -k 2>/dev/null || true
  if [ -z "$had_display" ]; then stop_private_display; fi
  exit 0
fi

programs="Vantoro VantoroSim VantoroSensors"
tools/build.sh "$arch" release --target hardware_bench ui_bench floor_bench soak_bench floor_http board_counter \
  $programs >/dev/null
tools/build.sh i686 release --target $programs board_page_bench >/dev/null
# The debug sizes below, and the sharing tests' stand-in driver library for the counting board.
tools/build.sh "$arch" --target $programs shared_winio >/dev/null
had_display=${DISPLAY:-}
ensure_prefix
set_window_management off
export BENCH_IDLE_SECONDS=${BENCH_IDLE_SECONDS:-60}

echo "| figure | program | floor |"
echo "|---|---|---|"
# The in-process benchmarks have no floor: their one or two values go in the first column.
tools/wine-run.sh "$release/bench/hardware_bench.exe" | tr -d '\r' | grep '^| [a-z]' | grep -v '^| figure' |
  sed -E 's/^(\|[^|]*\|)([^|]*)\|([^|]*)\|$/\1\2;\3| |/'
tools/wine-run.sh "$release/bench/ui_bench.exe" | tr -d '\r' | sed 's/ |$/ | |/'

# CPU seconds (user and system) a process has used so far; 0 when it is gone.
cpu_seconds() {
  local stat
  [ -n "$1" ] && stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
  echo "$stat" | awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); print ($12 + $13) / hz }'
}

# whole EXE CAPTION: starts the program alone in the prefix and prints the milliseconds
# from process start to its window on screen ("timeout" when no window came within 60 s)
# and the CPU seconds per idle minute of the program and the wineserver together.
whole() {
  local exe=$1 caption=$2 start shown pid server cpu0 cpu1 t0 t1 start_ms
  wineserver -k 2>/dev/null || true
  wineserver -p60 </dev/null >/dev/null 2>&1 || true
  start=$(date +%s.%N)
  "$(wine_for_exe "$exe")" "$exe" >"$VANTORO_BUILD/bench-run.log" 2>&1 &
  pid=$!
  shown=
  while [ "$(echo "$(date +%s.%N) - $start > 60" | bc)" = 0 ]; do
    if xdotool search --onlyvisible --name "$caption" >/dev/null 2>&1; then shown=$(date +%s.%N); break; fi
    sleep 0.02
  done
  if [ -n "$shown" ]; then start_ms=$(echo "($shown - $start) * 1000" | bc -l); else start_ms=timeout; fi
  sleep 3
  server=$(prefix_wineserver)
  t0=$(date +%s.%N); cpu0=$(echo "$(cpu_seconds "$pid") + $(cpu_seconds "$server")" | bc -l)
  sleep "$BENCH_IDLE_SECONDS"
  t1=$(date +%s.%N); cpu1=$(echo "$(cpu_seconds "$pid") + $(cpu_seconds "$server")" | bc -l)
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  echo "$start_ms $(echo "($cpu1 - $cpu0) * 60 / ($t1 - $t0)" | bc -l)"
}

# A start-up time in milliseconds, or the timeout it ran into.
start_time() {
  if [ "$1" = timeout ]; then echo "no window within 60 s"; else printf '%.0f ms' "$1"; fi
}

read -r program_ms program_cpu < <(whole "$release/app/VantoroSim.exe" 'Quorvane')
read -r floor_ms floor_cpu < <(whole "$release/bench/floor_bench.exe" 'Vantoro floor')
printf '| process start to the window on screen (%s release, Wine) | %s | %s |\n' "$arch" \
  "$(start_time "$program_ms")" "$(start_time "$floor_ms")"
printf '| CPU time per idle minute, program and wineserver (over %s s) | %.3f s | %.3f s |\n' \
  "$BENCH_IDLE_SECONDS" "$program_cpu" "$floor_cpu"

for a in i686 x86_64; do
  for p in app/Vantoro app/VantoroSim sensors/VantoroSensors; do
    for build in "$a-release release" "$a debug"; do
      set -- $build
      f=build/$1/$p.exe
      [ -f "$f" ] && printf '| executable size, %s %s.exe (%s) | %d KiB | |\n' "$a" "${p#*/}" "$2" $(( $(stat -c %s "$f") / 1024 ))
    done
  done
done

# The board's own page with a full hour kept: its making time beside /metrics, and the
# hour's memory (bench/BoardPageBench.cpp, in-process under Wine).
echo
tools/wine-run.sh "build/i686-release/bench/board_page_bench.exe" | tr -d '\r' | grep '^|'

# A day of mixed use: what the program holds after the first hour and at the end.
echo
tools/wine-run.sh "$release/bench/soak_bench.exe" | tr -d '\r' | grep '^|'

# The exporter's table.
echo
exporter_table

# The alarm's way in a room: 100 exporters, Prometheus, Alertmanager and a webhook sink on
# loopback, one board with a stopped fan (bench/alert_room_bench.py).
echo
python3 bench/alert_room_bench.py "$(wine_for_exe "$release/sensors/VantoroSensors.exe")" \
  "$release/sensors/VantoroSensors.exe" "$VANTORO_BUILD/bench-room" ||
  echo "(the room's table stopped early: its programs' output is in $VANTORO_BUILD/bench-room)"
wineserver -k 2>/dev/null || true
if [ -z "$had_display" ]; then stop_private_display; fi
