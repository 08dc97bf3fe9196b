#!/usr/bin/env bash
# Runs a program under valgrind's memcheck and fails on any invalid access, use of an
# uninitialised value, or byte definitely or indirectly lost; memory still reachable at the end
# (the toolkit's one-time allocations) is not a leak. The program must also end with the
# expected status. Prints valgrind's figures.
# Usage: run_memcheck.sh NAME EXPECTED_STATUS INPUT_FILE [--suppressions FILE] [--preload LIBRARY]
#            -- PROGRAM ARGS...
set -uo pipefail
name=$1 expected=$2 input=$3
shift 3
suppressions=()
preload=()
while [[ $1 != -- ]]; do
    case $1 in
    --suppressions) suppressions=(--suppressions="$2") ;;
    --preload) preload=(env LD_PRELOAD="$2") ;;
    *)
        echo "run_memcheck.sh: unknown option $1" >&2
        exit 2
        ;;
    esac
    shift 2
done
shift

log=$(mktemp)
errors_of_program=$(mktemp)
trap 'rm -f "$log" "$errors_of_program"' EXIT
# valgrind passes the program's LD_PRELOAD on, after its own.
"${preload[@]}" valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --track-origins=yes --num-callers=30 \
    "${suppressions[@]}" --log-file="$log" "$@" <"$input" >/dev/null 2>"$errors_of_program"
status=$?

errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
definitely=$(sed -n 's/.*definitely lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tail -n 1)
indirectly=$(sed -n 's/.*indirectly lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tail -n 1)
suppressed=$(sed -n 's/.*suppressed: \([0-9,]*\) bytes.*/\1/p' "$log" | tail -n 1)
echo "memcheck $name: ${errors:-?} errors, definitely lost ${definitely:-0} bytes," \
    "indirectly lost ${indirectly:-0} bytes (suppressed ${suppressed:-0}), exit $status"
if [[ $status -ne $expected || ${errors:-1} -ne 0 ]]; then
    cat "$log"
    echo "--- the program's standard error:"
    cat "$errors_of_program"
    echo "memcheck $name: FAILED (expected exit $expected and no error)" >&2
    exit 1
fi
