#!/usr/bin/env bash
# Runs one libFuzzer target for a while and fails when it finds a crash or when the coverage it
# reaches stays below a floor (a sign that the code under test is no longer instrumented).
#   scripts/fuzz-run.sh BINARY SECONDS MIN_COVERAGE SEED_FOLDER [more libFuzzer flags]
set -euo pipefail
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
binary=$1 seconds=$2 floor=$3 seeds=$4
shift 4
work="$(dirname "$binary")/corpus-$(basename "$binary")"
mkdir -p "$work" "$work-findings"
log="$work.log"
if ! "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work-findings/" \
    "$@" "$work" "$seeds" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "(the failing input is in $work-findings)" >&2
  echo "$(basename "$binary"): the fuzzer found a failure" >&2
  exit 1
fi
coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo 0)
echo "$(basename "$binary"): coverage $coverage (floor $floor)"
if [ "$coverage" -lt "$floor" ]; then
  echo "$(basename "$binary"): coverage $coverage is below the floor of $floor" >&2
  exit 1
fi
