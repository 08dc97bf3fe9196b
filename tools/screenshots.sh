#!/usr/bin/env bash
# screenshots.sh TAVELUNE TAVELUNE_SCRIPT OUT_DIR: takes the screenshots that software centres show
# (make screenshots), from the real game on a private X server under openbox, on a plain desktop:
# the splash, a game in progress and the "Vitesse" box. Each is the part of the screen under the
# game window's frame, so that all three have one size.
#
# The game draws its squares from a generator that starts the same at every run, so the text
# view of the engine, fed the same ticks and keys, tells which square lights up and which digit
# follows; the real game is then played with those keys, each sent once the window shows the
# previous step.
set -euo pipefail

game=$(realpath "$1")
script_console=$(realpath "$2")
out=$(realpath "$3")
source "$(dirname "$0")/../tests/smoke/x11_session.sh"
run_on_xvfb "$game" "$script_console" "$out"

fail() {
    echo "screenshots: $*" >&2
    exit 1
}

trap 'kill "${openbox_pid:-}" "${game_pid:-}" "${root_pid:-}" 2>/dev/null || true' EXIT
start_openbox || fail "openbox did not start"
# The desktop's ground, in the steel blue of a plain desktop.
convert -size 1024x768 xc:'#3c6382' png:- | display -window root - &
root_pid=$!

QT_QPA_PLATFORM=xcb "$game" &
game_pid=$!

# The game window, once shown, is centred like the splash before it; its frame is measured then,
# and the splash, taken first, is cut to the same place.
splash=$(wait_for 10 splash_window) || fail "the splash did not map"
# Any frame of its animation shows it; a second in, the animation is under way.
sleep 1.2
splash_shot=$(mktemp --suffix=.png)
import -window root "$splash_shot"

window=$(wait_for 15 game_window) || fail "the game window did not map"
geometry=$(wait_for 120 centred_frame "$window") || fail "openbox did not frame and centre the game window"
read -r x y width height <<<"$geometry"
frame=${width}x${height}+${x}+${y}
# Without the time stamps that ImageMagick writes, a file changes only when its picture does.
shoot() { import -window root -crop "$frame" +repage -strip "$out/$1"; }
convert "$splash_shot" -crop "$frame" +repage -strip "$out/introduction.png"
rm -f "$splash_shot"

# A fingerprint of what the game window shows; it changes when the board or a counter does.
picture() { import -window "$window" rgb:- | md5sum; }
changed_from() { [[ $(picture) != "$1" ]] && echo changed; }
# Sends a key, or nothing, then waits until the window shows something new.
step() {
    local before
    before=$(picture)
    [[ -n $1 ]] && xdotool type --window "$window" "$1"
    wait_for 20 changed_from "$before" >/dev/null || fail "the window did not change after '$1'"
}
# The state the text view reaches after the commands so far.
moves=go
state() { printf '%s\n' "$moves" | "$script_console" | grep '^state' | tail -n 1; }
field() { state | grep -o " $1=[0-9]*" | cut -d= -f2; }

xdotool windowactivate --sync "$window"
xdotool key --window "$window" F2
# Three whole turns, then the lit square of the fourth: its digit shows, waiting to be typed, and
# the score is 7. Each key comes well within the 3 seconds of a tick; look at the picture all the
# same, as the game's own counters are not read here.
for turn in 1 2 3 4; do
    moves+=$'\ntick'
    step ""
    square=$(field touche)
    moves+=$'\nkey '$square
    step "$square"
    [[ $turn -eq 4 ]] && break
    digit=$(field numero)
    moves+=$'\nkey '$digit
    step "$digit"
done
shoot partie.png

# Option > Vitesse, by the menu bar and the keyboard.
open_menu "$window"
xdotool key Right Return
wait_for 10 xdotool search --onlyvisible --name '^VITESSE$' >/dev/null || fail "the Vitesse box did not open"
sleep 0.5
shoot vitesse.png
echo "screenshots: introduction.png partie.png vitesse.png in $out"
