#!/usr/bin/env bash
# Runs the real game with its accessibility bridge on, as under a screen reader: on a private
# session bus with its own accessibility bus (AT-SPI) and X server, then reads and plays it
# through that bus (accessibility_probe.py), and expects it to end with status 0.
# Usage: accessibility_test.sh PATH/TO/tavelune
set -euo pipefail

game=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/x11_session.sh"
if [[ -z "${TAVELUNE_ON_OWN_BUS:-}" ]]; then
    export TAVELUNE_ON_OWN_BUS=1
    # A runtime folder of its own too, where the accessibility bus puts its socket.
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    status=0
    dbus-run-session -- bash "$0" "$game" || status=$?
    rm -rf "$XDG_RUNTIME_DIR"
    exit "$status"
fi
run_on_xvfb "$game"

fail() {
    echo "accessibility: $*" >&2
    exit 1
}

trap 'kill "${openbox_pid:-}" 2>/dev/null || true; [[ -n ${game_pid:-} ]] && kill "$game_pid" 2>/dev/null || true' EXIT
start_openbox || fail "openbox did not start"

# The session bus starts the accessibility bus on this first call and answers once it runs.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null || fail "the accessibility bus did not start"

# Qt's bridge to the bus starts when the desktop says a screen reader runs; here, without one, it
# is told to start.
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$game" &
game_pid=$!
window=$(wait_for 30 game_window) || fail "the game window did not map"

/usr/bin/python3 "$here/accessibility_probe.py" "$window" || fail "the probe failed"
# "Non" ends the program.
for ((i = 0; i < 100; i++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the program did not end after Non"
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the program ended with status $status after Non"
echo "accessibility: the game ended with status 0"
