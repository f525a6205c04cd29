#!/usr/bin/env bash
# Holds every C++ file of the tree to the house style in .clang-format, every Python file
# to black's layout (pyproject.toml) and flake8's checks (.flake8), and every product
# folder to the includes its row of tools/check_includes.py allows, and the layout table of
# docs/developer.md to that table (tools/check_layout_doc.py), and the operator's table of
# exit codes to the tool's (tools/check_exit_codes_doc.py; each check's own test first):
#   tools/check-format.sh          lists the files that differ and fails if any does
#   tools/check-format.sh --fix    rewrites them in the house style (flake8's findings are
#                                  then left to mend by hand)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for tool in clang-format black flake8; do
  command -v $tool >/dev/null || { echo "check-format: $tool is not installed (tools/setup-machine.sh installs it)" >&2; exit 1; }
done
mapfile -t files < <(git ls-files '*.cpp' '*.h')
mapfile -t python < <(git ls-files '*.py')
if [ "${1:-}" = --fix ]; then
  clang-format -i --style=file "${files[@]}"
  black -q "${python[@]}"
  flake8 "${python[@]}"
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
if ! black --check "${python[@]}" 2>/dev/null; then
  black --check "${python[@]}" 2>&1 | grep "^would reformat" >&2 || true
  echo "check-format: Python file(s) above do not follow black's layout (tools/check-format.sh --fix rewrites them)" >&2
  black -q --diff "${python[@]}" | head -20 >&2 || true
  exit 1
fi
flake8 "${python[@]}" || { echo "check-format: flake8's findings above are to mend by hand" >&2; exit 1; }
echo "check-format: ${#files[@]} C++ files follow .clang-format, ${#python[@]} Python files black and flake8"
python3 tools/check_includes_test.py
python3 tools/check_includes.py
python3 tools/check_layout_doc_test.py
python3 tools/check_layout_doc.py
python3 tools/check_exit_codes_doc_test.py
python3 tools/check_exit_codes_doc.py
