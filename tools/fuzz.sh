#!/usr/bin/env bash
# Fuzzes the exporter's protocol side (everything a network client or an option can feed
# it) natively with clang's libFuzzer under AddressSanitizer, UBSan and LeakSanitizer:
#   tools/fuzz.sh [SECONDS]      (default 60)
# Starts from the corpus kept in tests/exporter/fuzz/corpus and keeps what it finds in
# build/native/corpus for the next run. Prints the executions, the coverage and any crash;
# exits 1 when the fuzzer found one (its input is kept in build/native/crashes/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
bash "$root/tools/setup-machine.sh" >/dev/null
bash "$root/tools/build-native.sh"
native=$root/build/native
mkdir -p "$native/corpus" "$native/crashes"
log=$native/fuzz.log
status=0
# The first folder takes what is found; the kept corpus is read only.
"$native/exporter_fuzz" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$native/crashes/" "$native/corpus" "$root/tests/exporter/fuzz/corpus" >"$log" 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
coverage=$(echo "$done_line" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
features=$(echo "$done_line" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
corpus=$(find "$native/corpus" -type f | wc -l)
echo "fuzz: ${seconds} s, ${executions:-?} executions, coverage ${coverage:-?} edges (${features:-?} features), corpus $corpus inputs"
if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
  echo "fuzz: FAILED (exit status $status); the report:" >&2
  grep -E -A30 'ERROR:|runtime error:' "$log" | head -60 >&2
  ls "$native/crashes" >&2
  exit 1
fi
echo "fuzz: no crash, no leak, no sanitizer report"
