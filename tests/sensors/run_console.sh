#!/usr/bin/env bash
# The built sensors tool under Wine, as a user runs it from a console:
#   tests/sensors/run_console.sh VantoroSensors.exe OUT_DIR
# Each run's standard output, standard error and exit code go to files in OUT_DIR (Wine
# programs write to files, never to pipes); check_console.py then checks them. No display
# is needed: the tool has no window.
set -euo pipefail
exe=$1; out=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${VANTORO_BUILD:-}" ]; then
  d=$(cd "$(dirname "$exe")" && pwd)
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  # Both architectures share the prefix one level above their own build folders.
  VANTORO_BUILD=$(dirname "$d")
fi
export VANTORO_BUILD
source "$here/../../tools/wine-env.sh"
ensure_prefix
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
exec python3 "$here/check_console.py" "$out"
