#!/usr/bin/env bash
# Runs every fuzzing harness of tests/fuzz (built by tools/build.sh fuzz) from its committed seed corpus.
# Usage: tools/fuzz.sh [RUNS]           each harness for RUNS executions (default 3000: the smoke check of
#                                       tools/test.sh, the whole set well under 3 minutes on two cores)
#        tools/fuzz.sh --time SECONDS [RUNS]
#                                       each harness for SECONDS, or RUNS executions if it gets there first (a
#                                       longer run; new inputs are kept in $LUMORA_BUILD/fuzz-corpus/<harness>,
#                                       never in the committed seeds)
# A finding stops its harness with a crash file in $LUMORA_BUILD/fuzz-findings; the script exits non-zero.
set -uo pipefail
source "$(dirname "$0")/lib/common.sh"
limit=(-runs="${1:-3000}")
if [ "${1:-}" = --time ]; then
  limit=(-max_total_time="${2:?seconds}")
  [ -n "${3:-}" ] && limit+=(-runs="$3")
fi
bin=$LUMORA_BUILD/fuzz
findings=$LUMORA_BUILD/fuzz-findings
mkdir -p "$findings"
status=0
for harness in "$bin"/fuzz_*; do
  [ -x "$harness" ] || continue
  name=$(basename "$harness")
  work=$LUMORA_BUILD/fuzz-corpus/$name
  mkdir -p "$work"
  if "$harness" "${limit[@]}" -max_len=8192 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$findings/$name-" "$work" "$LUMORA_ROOT/tests/fuzz/corpus/$name" \
       >"$findings/$name.log" 2>&1; then
    printf '  %-24s %s\n' "$name" "$(grep -E '^stat::number_of_executed_units' "$findings/$name.log" | awk '{print $2}') runs, no finding"
  else
    printf '  %-24s FINDING (see %s)\n' "$name" "$findings/$name.log"
    status=1
  fi
done
exit $status
