#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzz target (every one, or those named: formfile
# contents ...) for FUZZ_SECONDS seconds (30 unless set), from its seed corpus into a fresh
# scratch corpus under build-fuzz/fuzz/runs/<name>. A crash, a sanitizer report, a leak, an
# allocation past 1 GiB or an input slower than 5 s fails the run; the input that did it is
# left beside the run's log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}

cmake --preset fuzz
cmake --build --preset fuzz

out=build-fuzz/fuzz
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for program in "$out"/fuzz-*; do
    targets+=("${program##*/fuzz-}")
  done
fi

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1
passed=0
failed=0
for name in "${targets[@]}"; do
  run="$out/runs/$name"
  rm -rf "$run"
  mkdir -p "$run/corpus"
  mkdir -p "$out/seeds/$name"
  status=0
  "$out/fuzz-$name" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$run/" "$run/corpus" "$out/seeds/$name" >"$run/log" 2>&1 || status=$?
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$run/log" | tail -1)
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "fuzz-$name: ${seconds}s, ${rate:-?} executions a second, no fault"
  else
    failed=$((failed + 1))
    echo "fuzz-$name: FAILED (exit $status); the log is $run/log:"
    grep -E -A40 '^==[0-9]+==|runtime error|ERROR: libFuzzer|Slow unit|out-of-memory|does not load' "$run/log" | head -80 || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
