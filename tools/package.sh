#!/usr/bin/env bash
# The package command: sets the machine up if needed, builds the release of the 32-bit
# programs and writes build/package/Vantoro-<version>-win32.zip and, beside it, the
# Windows Installer package Vantoro-<version>-win32.msi (package/make_msi.py, with wixl);
# its last line is the zip's path, the line before it the installer's. Time stamps in the
# zip are SOURCE_DATE_EPOCH, else the last commit's time, so that the same sources give
# the same zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup-machine.sh >/dev/null
tools/build.sh i686 release --target vantoro_package_files >/dev/null
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
fi
export SOURCE_DATE_EPOCH
out=$root/build/package
mkdir -p "$out"
(cd "$root/build/i686-release" && cpack -G ZIP -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$root/build/i686-release/CPackConfig.cmake")
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$root/build/i686-release/CPackConfig.cmake")
python3 package/make_msi.py "$root/build/i686-release/package/stage" "$out/$name.msi" --version "$version" >/dev/null
echo "$out/$name.msi"
echo "$out/$name.zip"
