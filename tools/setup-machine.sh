#!/usr/bin/env bash
# Installs what building, running and testing need on a fresh Debian 12 machine.
# Safe to run again: every step checks first and does nothing when already done.
set -euo pipefail

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo "$@"; else echo "setup: run as root to install: $*" >&2; exit 1; fi
  else
    "$@"
  fi
}

packages=(
  cmake make g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686
  g++-mingw-w64-x86-64 googletest wine wine32:i386 wine64 qemu-user xvfb xdotool x11-utils imagemagick
  locales fonts-wqy-zenhei fonts-arphic-gbsn00lp fonts-wine python3 xauth bc clang-format black flake8 git
  clang libfuzzer-14-dev libclang-rt-14-dev curl wrk
  prometheus prometheus-alertmanager python3-yaml
  wixl msitools
  chromium python3-yaml
)

missing=()
have_i386=0
dpkg --print-foreign-architectures | grep -qx i386 && have_i386=1
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "$have_i386" -eq 0 ]; then
  echo "setup: adding the i386 architecture"
  need_root dpkg --add-architecture i386
fi
if [ "${#missing[@]}" -gt 0 ] || [ "$have_i386" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  need_root apt-get update -qq
  need_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine's ANSI code page follows the locale: zh_CN.UTF-8 gives code page 936. de_DE.UTF-8,
# whose decimal mark is a comma, is for the tests that numbers keep their point.
for wanted in zh_CN de_DE; do
  if ! locale -a 2>/dev/null | grep -qi "^$wanted\.utf-\?8$"; then
    echo "setup: generating the $wanted.UTF-8 locale"
    need_root sed -i "s/^# *\($wanted.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen || echo "$wanted.UTF-8 UTF-8" | need_root tee -a /etc/locale.gen >/dev/null
    need_root locale-gen >/dev/null
  fi
done
# Debian's prometheus gives promtool and the server that tests start on loopback ports of
# their own; prometheus-alertmanager gives amtool and the Alertmanager that the alarm
# chain's test starts the same way. Where an init system runs, installing either also
# starts its packaged service (every address, ports 9090 and 9093) and enables it at
# boot; in a root without one (CI's fresh root) invoke-rc.d finds no runlevel and starts
# nothing. The tests need no such service: one that this run's install started is stopped
# and disabled, and must be gone after.
service_runs() {
  if [ -d /run/systemd/system ]; then
    systemctl is-active --quiet "$1.service"
  else
    [ -s "/run/prometheus/$1.pid" ] && ps -p "$(cat "/run/prometheus/$1.pid")" >/dev/null
  fi
}
for service in prometheus prometheus-alertmanager; do
  [[ " ${missing[*]} " == *" $service "* ]] || continue
  if [ -d /run/systemd/system ]; then
    need_root systemctl disable --now --quiet "$service.service"
  else
    if service_runs "$service"; then need_root "/etc/init.d/$service" stop >/dev/null; fi
    need_root update-rc.d "$service" disable >/dev/null 2>&1 || echo "setup: the $service service may start at boot" >&2
  fi
  if service_runs "$service"; then
    echo "setup: the $service service that its install started still runs" >&2
    exit 1
  fi
done

# Wine's ANSI code page follows the locale: zh_CN.UTF-8 gives code page 936.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "setup: generating the zh_CN.UTF-8 locale"
  need_root sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | need_root tee -a /etc/locale.gen >/dev/null
  need_root locale-gen >/dev/null
fi
# Some kernels (virtual machines built without 32-bit emulation) cannot run 32-bit
# programs, Wine's 32-bit loader among them. There the loader goes through qemu's user
# emulation, and the test suite runs the 64-bit build (see test_arch in
# tools/wine-env.sh). The registration is the kernel's: a chroot may see it work without
# binfmt_misc mounted, so what counts is whether a 32-bit program runs.
if ! python3 "$(dirname "$0")/kernel_runs_32bit.py" && ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    need_root mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || true
  fi
  if [ -e /proc/sys/fs/binfmt_misc/register ] && [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    echo "setup: this kernel runs no 32-bit code; registering qemu-i386 for it"
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:OC' \
      | need_root tee /proc/sys/fs/binfmt_misc/register >/dev/null
  fi
  /lib/ld-linux.so.2 --version >/dev/null 2>&1 || { echo "setup: 32-bit programs still do not run" >&2; exit 1; }
fi
echo "setup: machine ready"
