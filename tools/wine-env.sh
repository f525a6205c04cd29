# Sourced by the project's scripts: the Wine environment of one build folder.
#   VANTORO_BUILD  the build folder (default: build/ beside this tools/ folder)
# Gives: WINEPREFIX inside the build folder, code page 936 through the zh_CN.UTF-8
# locale, quiet Wine, no installer prompts, a display (a private Xvfb when none is set),
# the fonts of a Chinese Windows in the prefix (at VANTORO_LOG_PIXELS dots per inch when
# set), and the helpers wine_for_exe, prepare_wine_for, ensure_prefix, ensure_display,
# share_wineserver, hold_wineserver, copy_prefix, test_arch, reported_windows_version.

VANTORO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VANTORO_BUILD_GIVEN=${VANTORO_BUILD:-}
VANTORO_BUILD=${VANTORO_BUILD:-$VANTORO_ROOT/build}
mkdir -p "$VANTORO_BUILD"
export VANTORO_BUILD WINEPREFIX=$VANTORO_BUILD/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

# The architecture the tests run as: the shipped 32-bit build where this kernel runs
# 32-bit code itself, the 64-bit build of the same sources where it cannot (32-bit code
# then goes through an emulator, far too slow for a whole suite). Decided by asking the
# kernel, not by what binfmt_misc shows: a chroot may not mount it although the
# kernel's emulator registration still applies.
test_arch() {
  if python3 "$VANTORO_ROOT/tools/kernel_runs_32bit.py"; then
    echo i686
  else
    echo x86_64
  fi
}

# The folder whose Wine prefix a program at PATH uses, or nothing when PATH lies in no build
# folder. A build folder is the one holding CMakeCache.txt; both architectures and both
# build types (build/i686, build/i686-release, ...) share the prefix one level above their
# own folders.
prefix_folder_of() {
  local d
  d=$(cd "$(dirname "$1")" && pwd)
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  if [ -f "$d/CMakeCache.txt" ]; then dirname "$d"; fi
}

# prepare_wine_for PROGRAM: before the scripts run a built program: the prefix of the
# program's build folder (unless VANTORO_BUILD was set before this file was sourced), made
# once with its fonts, the display, and a wineserver that the runs after it share.
prepare_wine_for() {
  local folder
  if [ -z "$VANTORO_BUILD_GIVEN" ]; then
    folder=$(prefix_folder_of "$1")
    if [ -n "$folder" ]; then
      VANTORO_BUILD=$folder WINEPREFIX=$folder/wineprefix
      mkdir -p "$VANTORO_BUILD"
    fi
  fi
  ensure_prefix  # and the display
  share_wineserver
}

# The Wine loader for a PE file: 64-bit images go straight to wine64.
wine_for_exe() {
  local machine
  machine=$(python3 - "$1" <<'PY'
import struct, sys
with open(sys.argv[1], 'rb') as f:
    data = f.read(4096)
off = struct.unpack_from('<I', data, 0x3c)[0]
print(hex(struct.unpack_from('<H', data, off + 4)[0]))
PY
)
  if [ "$machine" = 0x8664 ] && [ -x /usr/lib/wine/wine64 ]; then
    echo /usr/lib/wine/wine64
  else
    echo wine
  fi
}

# The prefix of this build folder, made once, with the fonts below. Its desktop process
# starts with it and keeps the display it found then, so the display comes first: a prefix
# made without one gives the first program a desktop that draws nothing. The server that
# set the fonts is let go before any program starts, so the first start already finds the
# prefix as every later one does.
ensure_prefix() {
  ensure_display
  (
    flock 9
    local created=0
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      if [ -n "${VANTORO_PREFIX_SEED:-}" ] && [ -f "$VANTORO_PREFIX_SEED/system.reg" ]; then
        echo "wine: the prefix $WINEPREFIX as a copy of $VANTORO_PREFIX_SEED" >&2
        copy_prefix "$VANTORO_PREFIX_SEED" "$WINEPREFIX"
      else
        echo "wine: creating the prefix $WINEPREFIX (once per build folder)" >&2
        "$(wine_loader)" wineboot -i >"$VANTORO_BUILD/wineboot.log" 2>&1 || true
        wineserver -w || true
      fi
      created=1
    fi
    ensure_prefix_fonts
    ensure_prefix_dpi
    ensure_prefix_version
    if [ "$created" = 1 ]; then wineserver -w || true; fi
  ) 9>"$VANTORO_BUILD/.wineprefix.lock"
}

# VANTORO_PREFIX_SEED, when set, names a finished prefix, with no server running in it,
# that a new prefix starts as a copy of: making one with wineboot copies 1.3 GB of DLLs and
# takes minutes on a loaded machine. The registry and the small files are copied; the DLL
# folders, which Wine writes only when it updates the prefix for a new Wine, are hard links:
# the copy costs seconds.
copy_prefix() {
  local from=$1 to=$2 folder
  mkdir -p "$to"
  tar -C "$from" --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/syswow64 \
    --exclude=./drive_c/windows/winsxs -cf - . | tar -C "$to" -xpf -
  for folder in system32 syswow64 winsxs; do
    if [ -d "$from/drive_c/windows/$folder" ]; then cp -al "$from/drive_c/windows/$folder" "$to/drive_c/windows/"; fi
  done
}

# VANTORO_LOG_PIXELS, when set, is the prefix's display resolution in dots per inch: 120
# for Windows XP's "large size" fonts (Vista and 7 at 125 %), 144 for its custom 150 %. Wine takes it
# from LogPixels (DWORD) in the user's font settings and in the machine's current hardware
# profile, read as a program starts: set before the product's first start.
ensure_prefix_dpi() {
  local want=${VANTORO_LOG_PIXELS:-} key hex
  [ -n "$want" ] || return 0
  hex=$(printf '%08x' "$want")
  grep -q "^\"LogPixels\"=dword:$hex" "$WINEPREFIX/user.reg" 2>/dev/null \
    && grep -q "^\"LogPixels\"=dword:$hex" "$WINEPREFIX/system.reg" 2>/dev/null && return 0
  for key in 'HKCU\Software\Wine\Fonts' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    "$(wine_loader)" reg add "$key" /v LogPixels /t REG_DWORD /d "$want" /f >>"$VANTORO_BUILD/wineboot.log" 2>&1 || true
  done
}

# VANTORO_WINDOWS_VERSION, when set, is the Windows version the prefix reports to its
# programs (Wine's per-prefix setting, as winecfg writes it: winxp, winxp64, win7, win10...).
ensure_prefix_version() {
  local want=${VANTORO_WINDOWS_VERSION:-}
  [ -n "$want" ] || return 0
  grep -q "^\"Version\"=\"$want\"" "$WINEPREFIX/user.reg" 2>/dev/null && return 0
  "$(wine_loader)" reg add 'HKCU\Software\Wine' /v Version /d "$want" /f >>"$VANTORO_BUILD/wineboot.log" 2>&1 || true
}

# The version the prefix reports, as `ver` prints it (for example 5.1.2600 for Windows XP).
reported_windows_version() {
  "$(wine_loader)" cmd /c ver 2>/dev/null </dev/null | tr -d '\r' | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1
}

# The fonts a Chinese Windows draws the program with. Its dialogs are in 10-point 宋体,
# whose dialog base units there are 7 x 13 (the main dialog's client area 380 x 382);
# "AR PL SungtiL GB" has the same metrics, while the CJK face Wine picks by itself makes
# them 7 x 17 and the dialog 390 x 548. Caption buttons are glyphs of Marlett, which a
# prefix made before fonts-wine was installed lacks (the buttons then read "0 1 r").
# Both are set in new and existing prefixes alike.
SONG_FACE="AR PL SungtiL GB"
ensure_prefix_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts marlett=/usr/share/wine/fonts/marlett.ttf
  if [ -f "$marlett" ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts" && cp "$marlett" "$fonts/marlett.ttf"
  fi
  grep -q "^\"SimSun\"=\"$SONG_FACE\"" "$WINEPREFIX/system.reg" 2>/dev/null && return 0
  local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' face
  for face in 宋体 SimSun; do
    "$(wine_loader)" reg add "$key" /v "$face" /d "$SONG_FACE" /f >>"$VANTORO_BUILD/wineboot.log" 2>&1 || true
  done
}

# Whether Wine hands its windows to the X window manager. Our private Xvfb has none, and
# Wine then waits for one each time a window is hidden; a user's desktop has one.
set_window_management() {
  local want=$1 key='HKCU\Software\Wine\X11 Driver'
  if [ "$want" = off ]; then
    grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null && return 0
    "$(wine_loader)" reg add "$key" /v Managed /d N /f >/dev/null 2>&1 || true
  else
    grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null || return 0
    "$(wine_loader)" reg delete "$key" /v Managed /f >/dev/null 2>&1 || true
  fi
}

# A wineserver that Wine starts by itself leaves 3 s after its last client, and a client
# that connects just as it leaves fails ("wine client error: recvmsg: connection reset by
# peer"). `wineserver -p` cannot change a server that already runs, and its delay must be
# joined to the option (`-p60`): `-p 60` means a server that never leaves.
#
# share_wineserver: before a test's Wine programs, starts a server that stays 60 s after
# its last client, so that a run of tests finds the one the first test started; a server
# already running is left as it is.
share_wineserver() {
  wineserver -p60 </dev/null >/dev/null 2>&1 || true
}

# hold_wineserver: one server for a whole test run, until `wineserver -k`; a server
# already running is let go (or stopped) first.
hold_wineserver() {
  local _
  for _ in 1 2 3; do
    wineserver -p </dev/null >/dev/null 2>&1 && return 0
    timeout 20 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null || true
  done
  echo "wine-env: could not start a persistent wineserver for $WINEPREFIX" >&2
  return 1
}

wine_loader() {
  if [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64; else echo wine; fi
}

# ensure_display: the display set, when it answers; else this build folder's private
# Xvfb, started once. The server chooses its own display number (-displayfd) and says it
# only once it listens, so two checkouts on one machine, or another root that shares the
# machine's abstract X sockets, cannot take the same display; a display is recorded only
# after it has answered.
ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local record=$VANTORO_BUILD/xvfb.display pidfile=$VANTORO_BUILD/xvfb.pid
  (
    flock 9
    if [ -f "$record" ] && [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null \
       && DISPLAY=$(cat "$record") xdpyinfo >/dev/null 2>&1; then
      exit 0
    fi
    rm -f "$record" "$pidfile"
    local number_file=$VANTORO_BUILD/xvfb.number pid number="" _
    : >"$number_file"
    # The display outlives this script: it must not hold the lock (fd 9) while it runs.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >"$VANTORO_BUILD/xvfb.log" 2>&1 9>&- &
    pid=$!
    for _ in $(seq 100); do
      number=$(head -n 1 "$number_file")
      if [ -n "$number" ] && DISPLAY=:$number xdpyinfo >/dev/null 2>&1; then
        echo "$pid" >"$pidfile"
        echo ":$number" >"$record"
        exit 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    echo "wine-env: Xvfb gave no answering display (display '${number}'; see $VANTORO_BUILD/xvfb.log)" >&2
    exit 1
  ) 9>"$VANTORO_BUILD/.xvfb.lock" || return 1
  DISPLAY=$(cat "$record")
  export DISPLAY
}

# Stops the private Xvfb of this build folder, if one runs.
stop_private_display() {
  [ -f "$VANTORO_BUILD/xvfb.pid" ] && kill "$(cat "$VANTORO_BUILD/xvfb.pid")" 2>/dev/null || true
  rm -f "$VANTORO_BUILD/xvfb.pid" "$VANTORO_BUILD/xvfb.display" "$VANTORO_BUILD/xvfb.number"
}
