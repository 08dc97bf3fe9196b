#!/usr/bin/env bash
# A key storm: the real program on its own X server (Xvfb), a game at the shortest interval
# (100 ms), and bursts of random keys sent through the server to the game window: letters, digits
# of both rows, Enter, Escape, Tab, accented and non-Latin characters, control codes, held keys
# repeating, and now and then F1. Each burst starts with GO (F2), so that the error limit (30) is
# never passed within a burst: an Escape typed into the game-over box would answer it "Non" and
# end the program, as it should. Every tenth round types nothing until the game is lost and
# answers the game-over question "Oui". Afterwards the program must still answer: the menus open
# their boxes, GO starts a game that moves, Quiter ends it with status 0; and it must have printed
# nothing (no Qt warning) on its way.
# Usage: key_storm.sh PROGRAM CHARACTERS [SEED]
set -euo pipefail
program=$1
characters=$2
RANDOM=${3:-1}

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime # Qt warns when it has none
mkdir -m 700 "$XDG_RUNTIME_DIR"
server=
game=
cleanup() {
    [[ -n $game ]] && kill "$game" 2>/dev/null
    [[ -n $server ]] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "storm: FAILED: $*" >&2
    if [[ -s $work/stderr ]]; then
        echo "--- the program's standard error:" >&2
        head -n 40 "$work/stderr" >&2
    fi
    exit 1
}

# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
export QT_QPA_PLATFORM=xcb

"$program" >"$work/stdout" 2>"$work/stderr" &
game=$!

alive() { kill -0 "$game" 2>/dev/null; }

# xdotool on a window that may be going: tried again a few times before the storm gives up.
x() {
    local error
    for _ in 1 2 3; do
        error=$(xdotool "$@" 2>&1 >/dev/null) && return
        alive || fail "the program ended (${sent:-0} characters sent)"
        sleep 0.2
    done
    fail "xdotool $*: $error"
}

# The one visible window of that exact title, if any.
window() { { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | head -n 1; }

# Waits up to $2 seconds for a window titled $1 and prints its id.
await() {
    local id
    for _ in $(seq $(($2 * 10))); do
        id=$(window "$1")
        if [[ -n $id ]]; then
            echo "$id"
            return
        fi
        alive || fail "the program ended while waiting for \"$1\""
        sleep 0.1
    done
    fail "no window \"$1\" after $2 s"
}

# The game window, which comes after the splash: the same title, but larger.
game_window() {
    local id width
    for id in $(xdotool search --onlyvisible --name '^Tavelune$' 2>/dev/null); do
        width=$(xdotool getwindowgeometry "$id" 2>/dev/null |
            sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
        if ((${width:-0} >= 600)); then
            echo "$id"
            return
        fi
    done
}
# Waits for it to stand still: the same window for a second.
main= steady=0
for _ in $(seq 300); do
    id=$(game_window)
    if [[ -n $id && $id == "$main" ]]; then
        steady=$((steady + 1))
        ((steady == 10)) && break
    else
        main=$id steady=0
    fi
    alive || fail "the program ended before its game window showed"
    sleep 0.1
done
((steady == 10)) || fail "no game window after 30 s"

# A menu command by the mouse: the menu's title at x on the menu bar, then the item'th item.
menu() {
    x windowfocus --sync "$main" mousemove --window "$main" "$1" 8 click 1
    sleep 0.5
    local keys=()
    for _ in $(seq "$2"); do keys+=(Down); done
    x key "${keys[@]}" Return
}
readonly JEU=19 OPTION=63
# Replies $2 in the input box titled $1.
reply() {
    local box
    box=$(await "$1" 10)
    x windowfocus --sync "$box" key ctrl+a type "$2"
    x key Return
    for _ in $(seq 50); do
        [[ -z $(window "$1") ]] && return
        sleep 0.1
    done
    fail "the box \"$1\" stayed open after the reply $2"
}

# Whether the game window changes within a second (the game runs).
moving() {
    x windowfocus --sync "$main"
    import -window "$main" "$work/a.png"
    sleep 1
    import -window "$main" "$work/b.png"
    [[ $(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true) != 0 ]]
}

menu $OPTION 1
reply VITESSE 100
menu $OPTION 2
reply ERREURS 30

keys=({a..z} {A..Z} {0..9} KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9 KP_0
    Return KP_Enter Escape space Tab BackSpace Delete
    eacute egrave agrave ccedilla ecircumflex udiaeresis oe guillemotleft
    Cyrillic_zhe Greek_OMEGA hebrew_aleph U0663 U4E2D U1F600
    ctrl+a ctrl+c ctrl+j ctrl+m ctrl+z ctrl+bracketleft ctrl+at)
sent=0 repeats=0 lost=0 rules=0

# Presses Return in the box titled $1 (its default button) until the box has gone. The keys of
# the last burst may still close it first, before or while it is given the focus.
dismiss() {
    local box
    for _ in $(seq 50); do
        box=$(window "$1")
        [[ -z $box ]] && return
        xdotool windowfocus --sync "$box" key Return >/dev/null 2>&1 || true
        sleep 0.1
    done
    fail "the box \"$1\" stayed open"
}

# The rules box (F1) resets the game; it is closed between bursts.
close_rules() {
    if [[ -n $(window "LE JEU") ]]; then
        dismiss "LE JEU"
        rules=$((rules + 1))
    fi
}

# Types nothing until the game is lost, then answers "Oui" (the default button).
lose() {
    await FIN 20 >/dev/null
    dismiss FIN
    lost=$((lost + 1))
}

start=$SECONDS
round=0
while ((sent < characters)); do
    alive || fail "the program ended during the storm, after $sent characters"
    close_rules
    [[ -n $(window FIN) ]] && fail "the game was lost within a burst"
    x windowfocus --sync "$main"
    # Synthetic keys with modifiers can leave the toolkit believing a modifier is still down,
    # which turns F2 into Ctrl+F2: a real press and release of each puts the state right. (Alt
    # is only released: a lone Alt press would select the menu bar.)
    x keydown Shift_L keyup Shift_L keydown Control_L keyup Control_L keyup Alt_L
    x key --window "$main" F2
    round=$((round + 1))
    if ((round % 10 == 0)); then
        lose
    elif ((RANDOM % 8 == 0)); then # a key held down: auto-repeat, as X delivers it
        key=${keys[RANDOM % ${#keys[@]}]}
        count=$((5 + RANDOM % 25))
        held=()
        for _ in $(seq $count); do held+=("$key"); done
        x keydown --window "$main" --delay 0 "${held[@]}" keyup --window "$main" "$key"
        sent=$((sent + count))
        repeats=$((repeats + 1))
    else
        burst=()
        ((RANDOM % 60 == 0)) && burst+=(F1)
        for _ in $(seq 25); do burst+=("${keys[RANDOM % ${#keys[@]}]}"); done
        x key --window "$main" --delay 0 "${burst[@]}"
        sent=$((sent + 25))
    fi
done
seconds=$((SECONDS - start))
alive || fail "the program ended at the end of the storm"
sleep 0.3
close_rules

# Still answering: the settings stop the game; GO starts one that moves; Quiter ends the program.
menu $OPTION 1
reply VITESSE 150.5
moving && fail "the game still moves after the Vitesse command"
x windowfocus --sync "$main" key F2
moving || fail "GO (F2) does not start a game after the storm"
menu $OPTION 2
reply ERREURS 10
menu $JEU 2
for _ in $(seq 100); do
    alive || break
    sleep 0.1
done
alive && fail "Quiter did not end the program"
status=0
wait "$game" || status=$?
game=
((status == 0)) || fail "the program ended with status $status"
[[ -s $work/stderr ]] && fail "the program printed on its standard error"
echo "storm: $sent characters in $seconds s ($repeats held keys, $lost games lost and answered" \
    "Oui, $rules rules boxes closed); still responsive, nothing on standard error"
