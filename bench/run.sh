#!/usr/bin/env bash
# make bench: every benchmark, each on a private X server (Xvfb, no window manager), printed as one
# table with the date, the machine and how busy it was. Ratios are taken within this run only.
#
#   bench/run.sh BUILD_DIR          about nine minutes: 4 s idle windows, 2000 keys
#   BENCH_FULL=1 bench/run.sh ...   the full run: 10 s idle windows, twice the ticks, 5000 keys
set -euo pipefail

build=${1:?usage: bench/run.sh BUILD_DIR}
if [[ ${BENCH_FULL:-0} == 1 ]]; then
    mode="full: 10 rounds, 10 s idle windows, 2x periods, 5000 keys"
    start_args=(--rounds 10 --idle 10)
    no_server_args=(--rounds 3 --idle 10)
    tick_args=(--scale 2)
    key_args=(--keys 5000)
    sound_args=(--sounds 200)
else
    mode="quick: 10 rounds, 4 s idle windows (BENCH_FULL=1 for 10 s), 2000 keys"
    start_args=(--rounds 10 --idle 4)
    no_server_args=(--rounds 3 --idle 4)
    tick_args=(--scale 1)
    key_args=(--keys 2000)
    sound_args=(--sounds 100)
fi

# Busy and total jiffies of the whole machine, from /proc/stat.
cpu_jiffies() {
    awk '/^cpu / { busy = $2 + $3 + $4 + $7 + $8; total = busy + $5 + $6; print busy, total }' /proc/stat
}
load1() { cut -d' ' -f1 /proc/loadavg; }

# Other people's builds may share the machine. Where allowed, everything measured (the game, the
# floor and the X server alike) runs at real-time priority: a woken task at a mere raised nice level
# can still wait out a busy neighbour's time slice (a few ms) before it runs, which is the
# neighbour's noise, not the program's. Failing that, nice -10; failing that, normal priority.
if chrt -f 1 true 2>/dev/null; then
    priority=(chrt -f 1)
    priority_note="real-time priority (SCHED_FIFO 1) for everything measured"
elif nice -n -10 true 2>/dev/null; then
    priority=(nice -n -10)
    priority_note="nice -10 for everything measured"
else
    priority=()
    priority_note="normal priority"
fi

on_x() {
    # The key bench shows two windows side by side, hence the wide screen.
    "${priority[@]}" xvfb-run -a -s "-screen 0 2048x1152x24 -nolisten tcp" "$@"
}

table=$(mktemp)
sound_dir=$(mktemp -d)
source "$(dirname "$0")/../tests/sound/sound_server.sh"
trap 'stop_sound_server; rm -rf "$table" "$sound_dir"' EXIT
# A private sound server with a null sink, as a desktop has one: the game plays through it in
# every bench, and the sound bench records it.
start_sound_server "$sound_dir"
read -r busy0 total0 < <(cpu_jiffies)
load_start=$(load1)
started=$(date -u '+%Y-%m-%d %H:%M UTC')

echo "Running the benchmarks ($mode); progress below, the table at the end." >&2
on_x "$build/bench/tavelune-bench-ticks" "${tick_args[@]}" >>"$table"
on_x "$build/bench/tavelune-bench-keys" "${key_args[@]}" >>"$table"
on_x "$build/bench/tavelune-bench-sound" "${sound_args[@]}" >>"$table"
for pid in $(sound_server_pids); do
    start_args+=(--sound-server "$pid")
done
on_x "$build/bench/launch/tavelune-bench-start" --game "$build/ui/tavelune" \
    --floor "$build/bench/floor/tavelune-floor" "${start_args[@]}" >>"$table"
# Again with no sound server at all, as on a desktop without one or before it has started: only
# the wake-ups and CPU time, over fewer rounds.
on_x "$build/bench/launch/tavelune-bench-start" --game "$build/ui/tavelune" \
    --floor "$build/bench/floor/tavelune-floor" "${no_server_args[@]}" --no-sound-server >>"$table"

read -r busy1 total1 < <(cpu_jiffies)
busy_percent=$(( 100 * (busy1 - busy0) / (total1 - total0) ))
model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)

echo
echo "Tavelune benchmarks, $started ($mode)"
echo
echo "Machine: $(nproc) cores, ${model:-unknown model}; $(uname -sr)."
echo "Noise: load average $load_start at the start, $(load1) at the end; the machine's CPUs were"
echo "${busy_percent}% busy over the run (every process, the benchmarks included); $priority_note."
echo
echo "| Measure | Tavelune | Floor (1.00), or plain QTimer | Ratio | Target | This run |"
echo "|---|---|---|---|---|---|"
cat "$table"
