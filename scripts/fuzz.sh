#!/usr/bin/env bash
# Usage: fuzz.sh BUILD_DIR SECONDS -- runs each libFuzzer target for SECONDS from the seed
# corpus in fuzz/corpus/<target>, growing a working corpus in BUILD_DIR/corpus/<target>, and
# prints each run's last status line. Fails on the first crash, leak or sanitizer report.
set -euo pipefail
build=$1 seconds=$2
cd "$(dirname "$0")/.."
for target in scene options; do
  work="$build/corpus/$target"
  mkdir -p "$work" "$build/findings"
  echo "fuzz_$target: ${seconds}s" >&2
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$work" "fuzz/corpus/$target" 2>"$build/fuzz_$target.log" || {
    tail -40 "$build/fuzz_$target.log" >&2
    exit 1
  }
  grep -E "^#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units|stat::average_exec_per_sec" \
    "$build/fuzz_$target.log" | tail -3 >&2
done
