#!/usr/bin/env bash
# The built sensors tool under Wine, as a user runs it from a console:
#   tests/sensors/run_console.sh VantoroSensors.exe OUT_DIR
# Each run's standard output, standard error and exit code go to files in OUT_DIR (Wine
# programs write to files, never to pipes); check_console.py then checks them. The tool
# has no window, but Wine gets the display all the same: a Wine process started without
# one can leave the prefix's desktop without a display for the windowed tests after it.
set -euo pipefail
exe=$1; out=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../tools/wine-env.sh"
prepare_wine_for "$exe"
loader=$(wine_for_exe "$exe")
rm -rf "$out"; mkdir -p "$out"

# run NAME ARGS...: one run of the tool.
run() {
  local name=$1; shift
  local rc=0
  "$loader" "$exe" "$@" >"$out/$name.out" 2>"$out/$name.err" </dev/null || rc=$?
  echo "$rc" >"$out/$name.rc"
}
run json --simulated --count 3 --format json
run csv --simulated --count 2 --interval 100 --format csv
run text --simulated --count 1
run help --help
run bad_arguments --count 0
# The tool's own folder holds no port-driver library: the grant is refused.
run no_driver --count 1 --format json

# A reader that stops after two lines (`| head -2`): the next write fails on the closed
# pipe and the endless run ends at once with exit code 74. The reader here is head, not
# Wine, so the pipe is safe; a timeout stands in for a run that would go on.
set +e
timeout 60 "$loader" "$exe" --simulated --format csv --interval 100 2>"$out/closed_pipe.err" </dev/null \
  | head -2 >"$out/closed_pipe.out"
echo "${PIPESTATUS[0]}" >"$out/closed_pipe.rc"
set -e

# Ctrl+C: Wine turns SIGINT into the console's Ctrl+C event. The run has no count, so it
# goes on until then; the signal comes once two readings are out (the handler is surely in
# place) and only while the tool still runs: one that had ended by itself would pass
# unseen. What happened goes to ctrl_c.signal for check_console.py.
running() {  # a live process, not one that has ended and waits to be reaped
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [ -n "$state" ] && [ "$state" != Z ]
}
"$loader" "$exe" --simulated --format json --interval 100 >"$out/ctrl_c.out" 2>"$out/ctrl_c.err" </dev/null &
pid=$!
for _ in $(seq 600); do
  [ "$(wc -l <"$out/ctrl_c.out")" -ge 2 ] && break
  running "$pid" || break
  sleep 0.1
done
signalled=0
if running "$pid" && kill -INT "$pid" 2>/dev/null; then signalled=1; fi
ended_after_signal=0
if [ "$signalled" = 1 ]; then
  for _ in $(seq 300); do
    if ! running "$pid"; then ended_after_signal=1; break; fi
    sleep 0.1
  done
fi
if running "$pid"; then
  echo "still running 30 s after Ctrl+C" >>"$out/ctrl_c.err"
  kill "$pid" 2>/dev/null || true
fi
rc=0; wait "$pid" || rc=$?
echo "$rc" >"$out/ctrl_c.rc"
printf 'running when signalled: %s\nended after the signal: %s\n' "$signalled" "$ended_after_signal" \
  >"$out/ctrl_c.signal"
exec python3 "$here/check_console.py" "$out"
