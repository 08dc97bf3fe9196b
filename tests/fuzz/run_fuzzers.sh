#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, from the committed seed corpus, and
# prints its executions and time. Inputs it finds go to BUILD/corpus/TARGET (kept between runs),
# a failing input to BUILD/artifacts/. Exits non-zero at the first target that fails.
# DETECT_LEAKS=0 turns the leak checks off (the Makefile does so under emulation): libFuzzer's
# after each input, and AddressSanitizer's as the target ends.
# Usage: run_fuzzers.sh BUILD SECONDS
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)

targets=(read_number engine)
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target" "$build/artifacts"
    options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
             -artifact_prefix="$build/artifacts/$target-" -detect_leaks="${DETECT_LEAKS:-1}")
    if [[ -f $here/$target.dict ]]; then
        options+=(-dict="$here/$target.dict")
    fi
    log=$build/$target.log
    if ! ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=${DETECT_LEAKS:-1}" \
        "$build/${target}_fuzzer" "${options[@]}" "$build/corpus/$target" \
        "$here/corpus/$target" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz $target: FAILED (input saved under $build/artifacts/, log $log)" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    echo "fuzz $target: $runs executions in $time s, no failure"
done
echo "fuzz: ${#targets[@]} passed, 0 failed"
