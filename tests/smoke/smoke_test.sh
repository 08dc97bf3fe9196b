#!/usr/bin/env bash
# Runs the real game as a player does, on an X server (Xvfb) under a light window manager
# (openbox): the splash maps, the game window "Tavelune" maps after the hand-over, centred with
# its frame; GO and a few typed keys; then "Quiter", and the program exits with status 0.
# Usage: smoke_test.sh PATH/TO/tavelune
set -euo pipefail

game=$(realpath "$1")
source "$(dirname "$0")/x11_session.sh"
run_on_xvfb "$game"

trap 'kill "${openbox_pid:-}" 2>/dev/null || true; [[ -n ${game_pid:-} ]] && kill "$game_pid" 2>/dev/null || true' EXIT
start_openbox || fail "openbox did not start"

QT_QPA_PLATFORM=xcb "$game" &
game_pid=$!

splash=$(wait_for 120 splash_window) || fail "the splash window did not map"
xprop -id "$splash" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_SPLASH ||
    fail "the splash is not a splash-type window"
splash_gap_x=$((1024 - 187 - 2 * $(value "$splash" 'Absolute upper-left X')))
splash_gap_y=$((768 - 187 - 2 * $(value "$splash" 'Absolute upper-left Y')))
((splash_gap_x >= -1 && splash_gap_x <= 1 && splash_gap_y >= -1 && splash_gap_y <= 1)) ||
    fail "the splash is not centred"
echo "smoke: splash mapped"

window=$(wait_for 120 game_window) || fail "the game window did not map after the splash"
splash_window >/dev/null && fail "the splash is still shown with the game window"
kill -0 "$game_pid" || fail "the program ended at the hand-over"
echo "smoke: game window mapped"

# Centred as the player sees it: the frame's gaps to the screen's edges differ by a pixel at most,
# once the window manager has framed it (and re-centred it, if it moved it).
geometry=$(wait_for 120 centred_frame "$window") ||
    fail "the game window is not centred: frame $(frame_geometry "$window" || echo missing)"
read -r x y width height <<<"$geometry"
echo "smoke: game window centred, frame ${width}x${height} at ${x},${y}"

xdotool windowactivate --sync "$window"
xdotool key --window "$window" F2
sleep 0.3
xdotool type --window "$window" --delay 50 "a5"
xdotool key --window "$window" KP_7 Return Tab space
sleep 0.3
kill -0 "$game_pid" || fail "the game ended while playing"

# Jeu > Quiter, as a player does it: a click on the menu, then the keyboard.
open_menu "$window"
xdotool key Down Down Return
status=0
for ((i = 0; i < 1200; i++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the program did not end after Quiter"
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the program exited with status $status"
echo "smoke: Quiter ended the program with status 0"
