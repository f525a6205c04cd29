#!/usr/bin/env bash
# Runs a Windows executable under Wine; CTest uses it as the cross-compiling emulator.
# The build folder is found from the executable's path (the folder holding CMakeCache.txt)
# unless VANTORO_BUILD is set; Wine's output goes to files, never through a pipe.
set -euo pipefail
exe=$1; shift
if [ -z "${VANTORO_BUILD:-}" ]; then
  d=$(cd "$(dirname "$exe")" && pwd)
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  # Both architectures share the prefix one level above their own build folders.
  [ -f "$d/CMakeCache.txt" ] && VANTORO_BUILD=$(dirname "$d")
fi
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
ensure_prefix  # and the display
share_wineserver
# Wine's own helper processes inherit the output handles and outlive the program;
# a file keeps them from holding CTest's pipe open.
out=$(mktemp "$VANTORO_BUILD/wine-run.XXXXXX")
rc=0
"$(wine_for_exe "$exe")" "$exe" "$@" >"$out" 2>&1 </dev/null || rc=$?
cat "$out"; rm -f "$out"
exit $rc
