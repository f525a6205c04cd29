#!/usr/bin/env bash
# Runs a Windows executable under Wine; CTest uses it as the cross-compiling emulator.
# The prefix is the one of the executable's build folder (tools/wine-env.sh) unless
# VANTORO_BUILD is set; Wine's output goes to files, never through a pipe.
set -euo pipefail
exe=$1; shift
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
prepare_wine_for "$exe"
# Wine's own helper processes inherit the output handles and outlive the program;
# a file keeps them from holding CTest's pipe open.
out=$(mktemp "$VANTORO_BUILD/wine-run.XXXXXX")
rc=0
"$(wine_for_exe "$exe")" "$exe" "$@" >"$out" 2>&1 </dev/null || rc=$?
cat "$out"; rm -f "$out"
exit $rc
