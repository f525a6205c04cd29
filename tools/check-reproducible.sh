#!/usr/bin/env bash
# Checks that the shipped bytes depend on the sources alone: clones the committed sources
# twice, into folders of different names and depths, builds the package in each
# (tools/package.sh) and compares the two programs and the zip byte for byte.
#   tools/check-reproducible.sh [COMMIT]   (default: HEAD; uncommitted changes are not seen)
# Takes two release builds (a few minutes); not part of tools/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse "${1:-HEAD}")
work=$(mktemp -d /tmp/vantoro-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
first=$work/a
second=$work/another/folder/for-the-second-clone
status=0
for clone in "$first" "$second"; do
  git clone -q --no-hardlinks "$root" "$clone"
  git -C "$clone" checkout -q "$commit"
  echo "building $commit in $clone"
  bash "$clone/tools/package.sh" >"$clone.log" 2>&1 || { cat "$clone.log"; exit 1; }
done
zip=package/$(basename "$(tail -n 1 "$first.log")")
for f in i686-release/app/Vantoro.exe i686-release/app/VantoroSim.exe "$zip"; do
  if cmp "$first/build/$f" "$second/build/$f"; then
    echo "same bytes: $f ($(sha256sum <"$first/build/$f" | cut -c1-16)...)"
  else
    echo "DIFFERENT: $f"; status=1
  fi
done
exit $status
