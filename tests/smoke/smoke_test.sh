#!/usr/bin/env bash
# Runs the real game as a player does, on an X server (Xvfb) under a light window manager
# (openbox): the splash maps, the game window "Tavelune" maps after the hand-over, centred with
# its frame; GO and a few typed keys; then "Quiter", and the program exits with status 0.
# Usage: smoke_test.sh PATH/TO/tavelune
set -euo pipefail

game=$(realpath "$1")
if [[ -z "${TAVELUNE_SMOKE_INSIDE:-}" ]]; then
    export TAVELUNE_SMOKE_INSIDE=1
    # A random first display number, so that X servers of tests run side by side do not race
    # for the same one.
    exec xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1024x768x24" bash "$0" "$game"
fi

fail() {
    echo "smoke: $*" >&2
    exit 1
}

# Polls a command for up to $1 seconds; prints its output once it succeeds with some.
wait_for() {
    local seconds=$1
    shift
    local output
    for ((i = 0; i < seconds * 10; i++)); do
        if output=$("$@" 2>/dev/null) && [[ -n $output ]]; then
            echo "$output"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -o '0x[0-9a-f]*'; }
splash_window() {
    local id
    for id in $(xdotool search --onlyvisible --class tavelune); do
        xwininfo -id "$id" | grep -q 'Width: 187' && xwininfo -id "$id" | grep -q 'Height: 187' &&
            echo "$id" && return 0
    done
    return 1
}
game_window() { xdotool search --onlyvisible --name '^Tavelune$' | head -n 1; }
value() { xwininfo -id "$1" | awk -F: -v key="$2" '$1 ~ key { gsub(/ /, "", $2); print $2 }'; }

openbox >/dev/null 2>&1 &
openbox_pid=$!
trap 'kill "$openbox_pid" 2>/dev/null || true; [[ -n ${game_pid:-} ]] && kill "$game_pid" 2>/dev/null || true' EXIT
wait_for 10 wm_running >/dev/null || fail "openbox did not start"

QT_QPA_PLATFORM=xcb "$game" &
game_pid=$!

splash=$(wait_for 10 splash_window) || fail "the splash window did not map"
xprop -id "$splash" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_SPLASH ||
    fail "the splash is not a splash-type window"
splash_gap_x=$((1024 - 187 - 2 * $(value "$splash" 'Absolute upper-left X')))
splash_gap_y=$((768 - 187 - 2 * $(value "$splash" 'Absolute upper-left Y')))
((splash_gap_x >= -1 && splash_gap_x <= 1 && splash_gap_y >= -1 && splash_gap_y <= 1)) ||
    fail "the splash is not centred"
echo "smoke: splash mapped"

window=$(wait_for 15 game_window) || fail "the game window did not map after the splash"
splash_window >/dev/null && fail "the splash is still shown with the game window"
kill -0 "$game_pid" || fail "the program ended at the hand-over"
echo "smoke: game window mapped"

# Centred as the player sees it: the frame's gaps to the screen's edges differ by a pixel at most.
extents=$(wait_for 5 xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*') ||
    fail "the window manager did not frame the game window"
IFS=', ' read -r left right top bottom <<<"$extents"
sleep 0.5 # let a re-centring after the framing settle
x=$(($(value "$window" 'Absolute upper-left X') - left))
y=$(($(value "$window" 'Absolute upper-left Y') - top))
width=$(($(value "$window" Width) + left + right))
height=$(($(value "$window" Height) + top + bottom))
gap_x=$((1024 - width - 2 * x))
gap_y=$((768 - height - 2 * y))
((gap_x >= -1 && gap_x <= 1 && gap_y >= -1 && gap_y <= 1)) ||
    fail "the game window is not centred: frame ${width}x${height} at ${x},${y}"
echo "smoke: game window centred, frame ${width}x${height} at ${x},${y}"

xdotool windowactivate --sync "$window"
xdotool key --window "$window" F2
sleep 0.3
xdotool type --window "$window" --delay 50 "a5"
xdotool key --window "$window" KP_7 Return Tab space
sleep 0.3
kill -0 "$game_pid" || fail "the game ended while playing"

# Jeu > Quiter, as a player does it: a click on the menu, then the keyboard.
xdotool mousemove --window "$window" 15 10 click 1
sleep 0.5
xdotool key Down Down Return
status=0
for ((i = 0; i < 50; i++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the program did not end after Quiter"
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the program exited with status $status"
echo "smoke: Quiter ended the program with status 0"
