#!/usr/bin/env bash
# The run command as a new user meets it with no display: it must print where it saved
# the screenshot, and the screenshot must show the window as a Chinese Windows draws it
# (tests/e2e/check_run_screenshot.py). CI runs this in a fresh Debian 12 root, where the
# prefix is new and this is its first program start.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(bash tools/run.sh)
echo "$out"
shot=${out##*Screenshot: }
if [ "$shot" = "$out" ] || [ ! -f "$shot" ]; then
  echo "check-run-command: the run command named no screenshot" >&2
  exit 1
fi
python3 tests/e2e/check_run_screenshot.py "$shot"
