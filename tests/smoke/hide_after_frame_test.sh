#!/usr/bin/env bash
# A window that paints without pause, hidden and shown again HIDES times as a native Wayland client
# of a private headless sway, every hide waiting for the frame in flight: the program ends with
# status 0, having hidden it every time. Without the wait, Qt 6.4's Wayland client frees a frame
# callback twice when a hide meets its answer, and the program aborts.
# Usage: hide_after_frame_test.sh PATH/TO/hide_after_frame_stress HIDES
set -euo pipefail
source "$(dirname "$(realpath "$0")")/common.sh"

stress=$(realpath "$1")
hides=$2
for tool in sway swaymsg setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

work=$(mktemp -d)
pids=()
cleanup() {
    local status=$? pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if ((status != 0)); then
        keep_what_failed "$work" hide-after-frame
    fi
    rm -rf "$work"
}
trap cleanup EXIT

start_sway "$work"
# Frames answered four times as often as on a 60 Hz screen: more hides meet an answer.
swaymsg -- output HEADLESS-1 mode --custom 1024x768@240Hz >/dev/null ||
    fail "sway refused a 240 Hz output"
# The window paints into shared memory, as the game's do; no client buffer integration is loaded
# (the name matches none, which Qt says once), so neither is Mesa's EGL, whose lasting allocations
# the sanitizer build could match to their suppressions only by unwinding every allocation in
# full, many times slower.
status=0
said=$(QT_QPA_PLATFORM=wayland QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none "$stress" "$hides" \
    2>"$work/stress-stderr.log") || status=$?
if ((status != 0)); then
    compositor="sway still runs"
    kill -0 "${pids[0]}" 2>/dev/null || compositor="sway has ended"
    fail "the program ended with status $status ($compositor): $(tail -n 3 "$work/stress-stderr.log")"
fi
[[ $said == "hidden $hides times" ]] || fail "the program said '$said'"
