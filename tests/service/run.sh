#!/usr/bin/env bash
# The exporter's service and the Windows Installer package under Wine, on the release build:
#   tests/service/run.sh sc  OUT_DIR VantoroSensors.exe service_board.exe WinIo32.dll
#   tests/service/run.sh msi OUT_DIR VantoroSensors.exe service_board.exe WinIo32.dll ...
# hands over to check_sc.py or check_msi.py. VANTORO_BUILD names the folder of their own
# prefix: the services and products they install stay out of the other tests' prefix. What
# Wine needs for services:
#   - they live only while the prefix's server does (Wine ends them half a second after the
#     prefix's last ordinary process): the server is held (wineserver -p) for the run and
#     ended after it;
#   - the server, services.exe and the services keep the standard error of the session's
#     first Wine command: a file, never a pipe, which also collects the event log's lines
#     (Wine shows ReportEvent's errors on its eventlog debug channel);
#   - a new prefix's server has ended (wineserver -w) before a service starts in it;
#   - installed shortcuts make no menu entries on the Linux desktop (winemenubuilder off).
set -euo pipefail
mode=$1 out=$2; shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${VANTORO_BUILD:?names the folder of the Wine prefix of these tests}"
source "$here/../../tools/wine-env.sh"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
ensure_prefix  # waits for a new prefix's server to end
wineserver -k 2>/dev/null || true  # one left running has another standard error
hold_wineserver
trap 'wineserver -k 2>/dev/null || true' EXIT
rm -rf "$out"
mkdir -p "$out"
# The session's first command, whose standard error the services keep: a service left
# installed by an earlier run that was cut short (the session's start started it) goes.
tool=$1
WINEDEBUG=-all,err+eventlog "$(wine_for_exe "$tool")" "$tool" --uninstall-service \
  >"$out/first.out" 2>"$out/services.log" </dev/null || true
python3 "$here/check_$mode.py" --loader "$(wine_loader)" --out "$out" --services-log "$out/services.log" "$@"
