#!/usr/bin/env bash
# A program in a drive's root under Wine: a free drive letter is mapped to a temporary
# folder holding the probe program (as Vantoro.exe) and the stand-in driver library, and
# the program run as X:\Vantoro.exe must load X:\WinIo32.dll, its folder being "X:\".
#   tests/hardware/run_drive_root.sh driver_probe.exe WinIo32.dll
set -euo pipefail
probe=$1; library=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../tools/wine-env.sh"
prepare_wine_for "$probe"

root=$(mktemp -d "$VANTORO_BUILD/drive-root.XXXXXX")
letter=""
cleanup() {
  [ -n "$letter" ] && rm -f "$WINEPREFIX/dosdevices/$letter:"
  rm -rf "$root"
}
trap cleanup EXIT
# The first letter no drive uses; ln fails on a name that exists, so two runs never share one.
for l in y x w v u t s r q p o n m l k j i h g; do
  if ln -s "$root" "$WINEPREFIX/dosdevices/$l:" 2>/dev/null; then letter=$l; break; fi
done
if [ -z "$letter" ]; then echo "FAIL no free drive letter in $WINEPREFIX/dosdevices"; exit 1; fi
cp "$probe" "$root/Vantoro.exe"
cp "$library" "$root/WinIo32.dll"

rc=0
"$(wine_for_exe "$probe")" "$letter:\\Vantoro.exe" "$letter:\\report.txt" >"$root/run.out" 2>&1 </dev/null || rc=$?
report=$(tr -d '\r' <"$root/report.txt" 2>/dev/null || true)
drive=${letter^^}
expected=$(printf 'granted=1\nlibrary=%s:\\WinIo32.dll\napp=Vantoro' "$drive")
# The drive letter as the system spells it, either case.
if [ "$rc" -ne 0 ] || [ "${report^^}" != "${expected^^}" ]; then
  echo "FAIL the program in $drive:\\ (exit code $rc)"
  echo "expected:"; echo "$expected"
  echo "actual:"; echo "$report"
  exit 1
fi
echo "the program in $drive:\\ found its library there"
