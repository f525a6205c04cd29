#!/usr/bin/env bash
# Runs end-to-end scenarios: tests/e2e/run.sh BUILD_DIR OUT_DIR [--programs DIR] SCENARIO...
# BUILD_DIR gives the inspector (and, without --programs, the programs in its app/).
# Sets up the Wine environment of the build folder (its prefix, the locale, a display of
# its own when none is set) and hands over to scenarios.py.
set -euo pipefail
build=$(cd "$1" && pwd); out=$2; shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Both architectures share the prefix one level above their own build folders.
export VANTORO_BUILD=${VANTORO_BUILD:-$(dirname "$build")}
source "$here/../../tools/wine-env.sh"
ensure_prefix  # and the display
share_wineserver
E2E_LOADER=$(wine_for_exe "$build/tests/e2e/e2e_inspect.exe")
export E2E_LOADER
# A --programs among the arguments overrides the default given first.
exec python3 "$here/scenarios.py" --inspector "$build/tests/e2e/e2e_inspect.exe" --programs "$build/app" \
  --out "$out" "$@"
