#!/usr/bin/env bash
# One end-to-end check of the built exporter under Wine:
#   tests/exporter/run_exporter.sh SCRIPT VantoroSensors.exe OUT_DIR
# with the Wine environment of the program's build folder (its prefix, code page 936, a
# display: a Wine process started without one can leave the prefix's desktop without a
# display for the windowed tests after it).
set -euo pipefail
script=$1; exe=$2; out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../tools/wine-env.sh"
prepare_wine_for "$exe"
rm -rf "$out"; mkdir -p "$out"
exec python3 "$here/$script" "$(wine_for_exe "$exe")" "$exe" "$out"
