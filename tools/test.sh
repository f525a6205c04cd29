#!/usr/bin/env bash
# The project's test command: sets the machine up, builds, and runs the tests under Wine
# on a virtual display. Safe to run again; cleans up the display and Wine processes it
# started.
#   tools/test.sh              every group, in the order below
#   tools/test.sh GROUP...     the groups named, in the order below (docs/testing.md)
# Each group is one CTest label of one build folder (but packaged, the scenario runner):
#   smoke32     the 32-bit debug build's smoke executable, where the kernel runs no 32-bit
#               code (elsewhere the whole suite runs 32-bit);
#   shipped     the shipped programs' imports, headers and manifests: the i686 release build;
#   prometheus  the alert rules, the example configuration and the Alertmanager
#               configuration in the zip, with Prometheus's and Alertmanager's own tools,
#               and the harness that runs a Prometheus server for tests (no Wine);
#   suites      every in-process GoogleTest suite (hardware, framework, resources, dialogs,
#               the console tool, the exporter, its server and service, sharing): the debug
#               build (debug checks live);
#   programs    end-to-end scenarios and the console tool's runs: the release programs of
#               the test architecture;
#   native      the exporter's protocol side natively (clang, sanitizers, a short fuzz run);
#   exporter    the built exporter under Wine on loopback;
#   alerting    the alarm's whole way on loopback: a room of exporters under Wine, one with
#               a drill, Prometheus, Alertmanager and stand-ins of the operators' receivers;
#   packaged    the packaged 32-bit programs, unpacked from the zip users get: a short
#               scenario;
#   service     the exporter's service under Wine's sc, and the installer under Wine's
#               msiexec.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The groups, in the order they run; the arguments choose among them.
all_groups=(smoke32 shipped prometheus suites programs native exporter alerting packaged service)
chosen=()
for name in "$@"; do
  case " ${all_groups[*]} " in
    *" $name "*) ;;
    *) echo "test.sh: no group \"$name\"; the groups: ${all_groups[*]}" >&2; exit 2 ;;
  esac
done
for name in "${all_groups[@]}"; do
  if [ "$#" -eq 0 ] || [[ " $* " == *" $name "* ]]; then chosen+=("$name"); fi
done
# wanted NAME...: whether any of the groups named is to run.
wanted() {
  local name
  for name in "$@"; do
    [[ " ${chosen[*]} " == *" $name "* ]] && return 0
  done
  return 1
}

# Each phase's time: where a run spends it, printed before the closing line.
phase_times=() phase_name="" phase_began=$(date +%s)
phase() {
  local now
  now=$(date +%s)
  [ -n "$phase_name" ] && phase_times+=("$(printf '%6d s  %s' $((now - phase_began)) "$phase_name")")
  phase_name=$1 phase_began=$now
  if [ -n "$1" ]; then echo "== $1"; fi
}

phase "machine set-up"
bash tools/setup-machine.sh
phase "house style"
bash tools/check-format.sh
source tools/wine-env.sh
arch=$(test_arch)

if wanted suites; then
  phase "building the tests ($arch, debug)"
  tools/build.sh "$arch"
fi
unpacked=$root/build/package/unpacked
if wanted shipped prometheus programs exporter alerting packaged service; then
  phase "building the release programs ($arch) and the package (i686)"
  tools/build.sh "$arch" release --target Vantoro VantoroSim VantoroSensors e2e_inspect e2e_reference_menu \
    service_board service_winio
  zip=$(bash tools/package.sh | tail -n 1)
  echo "$zip"
  tools/build.sh i686 release --target vista_only >/dev/null
fi
if [ "$arch" != i686 ] && wanted smoke32; then
  phase "building the 32-bit debug smoke tests"
  tools/build.sh i686 --target smoke32
fi
if wanted shipped prometheus programs exporter alerting packaged service; then
  rm -rf "$unpacked"
  python3 -m zipfile -e "$zip" "$unpacked"
fi

if wanted native; then
  phase "building the exporter's protocol side natively (clang, ASan and UBSan)"
  bash tools/build-native.sh
fi

# The Wine prefix and the display, for every group but those that start no Windows
# program (shipped, prometheus, native).
if wanted smoke32 suites programs exporter alerting packaged service; then
  phase "the Wine prefix and the display"
  had_display=${DISPLAY:-}
  ensure_prefix
  set_window_management off
  python3 tests/e2e/desktop_shell.py "$(wine_loader)"  # the scenarios' desktop shell, written once
  cleanup() {
    wineserver -k 2>/dev/null || true
    local folder
    for folder in winxp dpi120 dpi144 service; do
      WINEPREFIX=$root/build/$arch-release/$folder/wineprefix wineserver -k 2>/dev/null || true
    done
    if [ -z "$had_display" ]; then stop_private_display; fi
  }
  trap cleanup EXIT
  # The tests' own prefixes (Windows XP, large fonts, the service's) start as copies of this
  # one as it stands now, set up and with no server running, instead of a wineboot each.
  timeout 60 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null || true
  rm -rf "$root/build/wineprefix-seed"
  copy_prefix "$WINEPREFIX" "$root/build/wineprefix-seed"
  export VANTORO_PREFIX_SEED=$root/build/wineprefix-seed
  # One wineserver for the whole run, with its output away from CTest's pipes; the set-up
  # above may have started one that would leave between two tests.
  hold_wineserver
fi

# tests_run LOG: how many tests a group's output shows as run: CTest's summary line
# ("... out of N"), else the scenarios' result lines.
tests_run() {
  local total
  total=$(sed -n 's/.*tests failed out of \([0-9][0-9]*\).*/\1/p' "$1" | tail -n 1)
  if [ -n "$total" ]; then echo "$total"; return; fi
  grep -cE '^scenario [a-z0-9_]+: (passed|FAILED)' "$1" || true
}

# group NAME TITLE COMMAND...: one group of tests, run when chosen. Red when the command
# fails or ran no test: a label or registration that stops matching must not pass
# unnoticed. The output goes to
# a file (Wine's helper processes would hold a pipe open) and is shown as it comes.
passed=0 failed=0
group() {
  local key=$1 name="$1: $2" log=$root/build/test-group.log rc=0 ran pid
  shift 2
  wanted "$key" || return 0
  phase "$name"
  : >"$log"  # there before tail looks, whichever of the two starts first
  "$@" >"$log" 2>&1 &
  pid=$!
  tail -n +1 -f --pid="$pid" "$log" || true  # showing it must not end the run before the group does
  wait "$pid" || rc=$?
  ran=$(tests_run "$log")
  echo "-- $name: $ran tests ran, exit status $rc"
  if [ "$rc" -eq 0 ] && [ "$ran" -gt 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}
if [ "$arch" = i686 ] && [ "$#" -gt 0 ] && wanted smoke32; then
  echo "-- smoke32: this kernel runs 32-bit code, and the suites group runs the whole suite 32-bit"
fi
if [ "$arch" != i686 ]; then
  # This kernel runs 32-bit code only through an emulator: the 32-bit debug build runs
  # its hardware, driver, resource, window and sensors suites as one executable (each
  # emulated process start costs about a minute); the whole suite runs on the 64-bit
  # build of the same sources.
  group smoke32 "32-bit smoke tests (debug, emulated; slow to start)" \
    ctest --test-dir "build/i686" -L smoke32 --output-on-failure --no-tests=error
fi
group shipped "the shipped programs: imports and header against Windows XP SP3, manifests (i686 release)" \
  ctest --test-dir build/i686-release -L shipped --output-on-failure --no-tests=error
group prometheus "the alert rules, the example and Alertmanager configurations in the zip, the server harness (no Wine)" \
  ctest --test-dir build/i686-release -L prometheus --output-on-failure --no-tests=error
group suites "the in-process suites: hardware, framework, resources, dialogs, readings, tool, sensors, exporter, server, service, sharing ($arch, debug)" \
  ctest --test-dir "build/$arch" -L suites --output-on-failure --no-tests=error
group programs "end-to-end scenarios and the console tool on the release programs ($arch)" \
  ctest --test-dir "build/$arch-release" -L programs --output-on-failure --no-tests=error
group native "the exporter's protocol side natively: unit tests under ASan and UBSan, a 30 s fuzz run" \
  ctest --test-dir build/native -L native --output-on-failure --no-tests=error
group exporter "the exporter under Wine on loopback: pages, start-up errors, abuse (release, $arch)" \
  ctest --test-dir "build/$arch-release" -L exporter --output-on-failure --no-tests=error
# Verbose: the chain prints its latencies (fan stop to message, fan turning to all-clear).
group alerting "the alarm's whole way: 10 exporters under Wine, Prometheus, Alertmanager, webhook and WeChat stand-ins (release, $arch)" \
  ctest --test-dir "build/$arch-release" -L alerting --verbose --no-tests=error
group packaged "the packaged 32-bit programs (emulated where the kernel runs no 32-bit code)" \
  tests/e2e/run.sh "build/$arch-release" "build/package/e2e" --programs "$unpacked" packaged
# The service and the package's full run on the test architecture's programs (a 32-bit
# service would start emulated, a minute a start); the shipped 32-bit package's tables,
# and its install and removal, which start none of its programs. Verbose: the tests print
# the service's start and stop times and the installer's size.
group service "the exporter service under Wine's sc and the installer under its msiexec (release, $arch)" \
  ctest --test-dir "build/$arch-release" -L service --verbose --no-tests=error
phase ""
echo "== time per phase"
printf '%s\n' "${phase_times[@]}"
echo "groups: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
