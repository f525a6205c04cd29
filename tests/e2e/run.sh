#!/usr/bin/env bash
# Runs end-to-end scenarios: tests/e2e/run.sh BUILD_DIR OUT_DIR [--programs DIR] SCENARIO...
# BUILD_DIR gives the inspector (and, without --programs, the programs in its app/).
# Sets up the Wine environment of the build folder (its prefix, the locale, a display of
# its own when none is set) and hands over to scenarios.py. With VANTORO_WINDOWS_VERSION
# (and VANTORO_EXPECT_VERSION, the major.minor it reports) the prefix reports that Windows.
set -euo pipefail
build=$(cd "$1" && pwd); out=$2; shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Both architectures share the prefix one level above their own build folders.
export VANTORO_BUILD=${VANTORO_BUILD:-$(dirname "$build")}
source "$here/../../tools/wine-env.sh"
ensure_prefix  # and the display
set_window_management off  # the scenarios' virtual desktop has no window manager
share_wineserver
if [ -n "${VANTORO_WINDOWS_VERSION:-}" ]; then
  # The scenarios run as on that Windows only if the prefix really reports it.
  reported=$(reported_windows_version)
  expected=${VANTORO_EXPECT_VERSION:?the version VANTORO_WINDOWS_VERSION reports}
  echo "the prefix $WINEPREFIX reports Windows $reported"
  [ "${reported%.*}" = "$expected" ] || { echo "expected Windows $expected" >&2; exit 1; }
fi
E2E_LOADER=$(wine_for_exe "$build/tests/e2e/e2e_inspect.exe")
export E2E_LOADER
# A --programs among the arguments overrides the default given first.
exec python3 "$here/scenarios.py" --inspector "$build/tests/e2e/e2e_inspect.exe" \
  --reference-menu "$build/tests/e2e/e2e_reference_menu.exe" --programs "$build/app" \
  --out "$out" "$@"
