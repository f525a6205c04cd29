#!/usr/bin/env bash
# Holds every C++ file of the tree to the house style in .clang-format:
#   tools/check-format.sh          lists the files that differ and fails if any does
#   tools/check-format.sh --fix    rewrites them in the house style
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed (tools/setup-machine.sh installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  clang-format --style=file "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ "${#differ[@]}" -gt 0 ]; then
  echo "check-format: ${#differ[@]} file(s) do not follow .clang-format (tools/check-format.sh --fix rewrites them):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  clang-format --style=file "${differ[0]}" | diff -u "${differ[0]}" - | head -20 >&2 || true
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
