#!/usr/bin/env bash
# A key storm: the real program on its own X server (Xvfb), a game at the shortest interval
# (100 ms), and bursts of random keys sent through the server to the game window: letters, digits
# of both rows, Enter, Escape, Tab, accented and non-Latin characters, control codes, held keys
# repeating, and now and then F1. Each burst starts with GO (F2), sent with it, so that the error
# limit (50, the highest) is never passed within a burst: an Escape typed into the game-over box
# would answer it "Non" and end the program, as it should. A game that a slow machine lets run out
# between two bursts is answered "Oui", and so is the one of every tenth round, which types
# nothing until the game is lost. Afterwards the program must still answer: the menus open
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
source "$(dirname "$0")/../sound/sound_server.sh"
# A program already gone must not stop the cleanup half-way (errexit), or the server would stay
# and hold the test's output open.
cleanup() {
    [[ -z $game ]] || kill "$game" 2>/dev/null || true
    [[ -z $server ]] || kill "$server" 2>/dev/null || true
    stop_sound_server
    wait 2>/dev/null || true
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

# How long any one wait may last: a busy machine can hold the server or the program back for
# many seconds, and each wait ends as soon as what it waits for has happened.
readonly PATIENCE=120

# Runs a command every tenth of a second until it succeeds; fails with "$1 after ... s" when it
# has not within PATIENCE seconds, or at once when the program has ended.
until_ok() {
    local what=$1 deadline=$((SECONDS + PATIENCE))
    shift
    until "$@"; do
        alive || fail "the program ended while waiting ($what)"
        ((SECONDS < deadline)) || fail "$what after $PATIENCE s"
        sleep 0.1
    done
}

# Until the game starts, the server is what must stay alive.
alive() { kill -0 "${game:-$server}" 2>/dev/null; }

# Xvfb picks a free display and writes its number. It never resets, which would close the game
# on its way in if the last xdotool left then.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
server=$!
until_ok "Xvfb gave no display" test -s "$work/display"
export DISPLAY=:$(cat "$work/display")
# A sound server of its own, so that the storm's points are played (and nothing is said about a
# missing server).
start_sound_server "$work/sound" || fail "no private sound server"
export QT_QPA_PLATFORM=xcb

"$program" >"$work/stdout" 2>"$work/stderr" &
game=$!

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

shown() { [[ -n $(window "$1") ]]; }
gone() { ! shown "$1"; }

# Waits for a window titled $1 and prints its id.
await() {
    until_ok "no window \"$1\"" shown "$1"
    window "$1"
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
# Waits for it to stand still: the same window for ten polls in a row.
main= steady=0
steady_game_window() {
    local id
    id=$(game_window)
    if [[ -n $id && $id == "$main" ]]; then
        steady=$((steady + 1))
    else
        main=$id steady=0
    fi
    ((steady >= 10))
}
until_ok "no steady game window" steady_game_window

# Whether a menu of the game has dropped down: a window of the game's that no window manager
# may manage (override-redirect), as the toolkit makes its popup menus.
menu_window() {
    local id
    for id in $(xdotool search --onlyvisible --class '^tavelune$' 2>/dev/null); do
        grep -q 'Override Redirect State: yes' <<<"$(xwininfo -id "$id" 2>/dev/null)" &&
            echo "$id" && return
    done
    return 1
}
menu_open() { menu_window >/dev/null; }

# Presses Return in the box titled $1 (its default button) until the box has gone. The keys of
# the last burst may still close it first, before or while it is given the focus.
press_return_in() {
    local box
    box=$(window "$1")
    [[ -z $box ]] && return
    xdotool windowfocus --sync "$box" key Return >/dev/null 2>&1 || true
    sleep 0.5
    gone "$1"
}
dismiss() { until_ok "the box \"$1\" still open" press_return_in "$1"; }

# The rules box (F1) resets the game; it is closed between bursts.
close_rules() {
    if [[ -n $(window "LE JEU") ]]; then
        dismiss "LE JEU"
        rules=$((rules + 1))
    fi
}

# Types nothing until the game is lost, then answers "Oui" (the default button).
lose() {
    await FIN >/dev/null
    dismiss FIN
    lost=$((lost + 1))
}

# A menu command by the mouse: the menu's title at x on the menu bar, then, once the menu has
# dropped down, a click on its item'th item (every menu of the game has two items, of one height;
# the keyboard would not do, as a menu opened again may start on the item chosen last time). A box that holds the click back (a rules box
# that a late key of the storm opened, a game that ran out meanwhile) is closed and the click made
# again.
menu() {
    local deadline=$((SECONDS + PATIENCE)) popup height
    while :; do
        until menu_open; do
            close_rules
            if shown FIN; then lose; fi
            x windowfocus --sync "$main" mousemove --window "$main" "$1" 8 click 1
            until menu_open || shown "LE JEU" || shown FIN; do
                alive || fail "the program ended while its menu was opening"
                ((SECONDS < deadline)) || fail "no menu dropped down after $PATIENCE s"
                sleep 0.1
            done
        done
        # The menu may close again before the click (a game running out meanwhile): then anew.
        popup=$(menu_window) &&
            height=$(xwininfo -id "$popup" 2>/dev/null | sed -n 's/^ *Height: *//p') &&
            [[ -n $height ]] &&
            xdotool mousemove --window "$popup" 20 $((height * (2 * $2 - 1) / 4)) click 1 \
                >/dev/null 2>&1 && return
        ((SECONDS < deadline)) || fail "no item of the menu could be chosen after $PATIENCE s"
    done
}
readonly JEU=19 OPTION=63
# Replies $2 in the input box titled $1.
reply() {
    local box
    box=$(await "$1")
    x windowfocus --sync "$box" key ctrl+a type "$2"
    x key Return
    until_ok "the box \"$1\" still open after the reply $2" gone "$1"
}

# Whether the game window changes within a second (the game runs).
moving() {
    x windowfocus --sync "$main"
    import -window "$main" "$work/a.png"
    sleep 1
    import -window "$main" "$work/b.png"
    [[ $(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true) != 0 ]]
}
still() { ! moving; }

sent=0 repeats=0 lost=0 rules=0
menu $OPTION 1
reply VITESSE 100
menu $OPTION 2
reply ERREURS 50

keys=({a..z} {A..Z} {0..9} KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9 KP_0
    Return KP_Enter Escape space Tab BackSpace Delete
    eacute egrave agrave ccedilla ecircumflex udiaeresis oe guillemotleft
    Cyrillic_zhe Greek_OMEGA hebrew_aleph U0663 U4E2D U1F600
    ctrl+a ctrl+c ctrl+j ctrl+m ctrl+z ctrl+bracketleft ctrl+at)

start=$SECONDS
round=0
while ((sent < characters)); do
    alive || fail "the program ended during the storm, after $sent characters"
    close_rules
    if shown FIN; then lose; fi
    x windowfocus --sync "$main"
    # Synthetic keys with modifiers can leave the toolkit believing a modifier is still down,
    # which turns F2 into Ctrl+F2: a real press and release of each puts the state right. (Alt
    # is only released: a lone Alt press would select the menu bar.)
    x keydown Shift_L keyup Shift_L keydown Control_L keyup Control_L keyup Alt_L
    round=$((round + 1))
    if ((round % 10 == 0)); then
        x key --window "$main" F2
        lose
    elif ((RANDOM % 8 == 0)); then # a key held down: auto-repeat, as X delivers it
        key=${keys[RANDOM % ${#keys[@]}]}
        count=$((5 + RANDOM % 25))
        held=()
        for _ in $(seq $count); do held+=("$key"); done
        x key --window "$main" F2 keydown --window "$main" --delay 0 "${held[@]}" \
            keyup --window "$main" "$key"
        sent=$((sent + count))
        repeats=$((repeats + 1))
    else
        burst=()
        # Not in the last bursts, so that its box has opened before the storm ends.
        ((RANDOM % 60 == 0 && sent + 50 < characters)) && burst+=(F1)
        for _ in $(seq 25); do burst+=("${keys[RANDOM % ${#keys[@]}]}"); done
        x key --window "$main" --delay 0 F2 "${burst[@]}"
        sent=$((sent + 25))
    fi
done
seconds=$((SECONDS - start))
alive || fail "the program ended at the end of the storm"
close_rules

# Still answering: the settings stop the game; GO starts one that moves; Quiter ends the program.
menu $OPTION 1
reply VITESSE 150.5
until_ok "the game still moves after the Vitesse command" still
x windowfocus --sync "$main" key F2
until_ok "GO (F2) has not started a game after the storm" moving
menu $OPTION 2
reply ERREURS 10
menu $JEU 2
deadline=$((SECONDS + PATIENCE))
while alive; do
    ((SECONDS < deadline)) || fail "Quiter has not ended the program after $PATIENCE s"
    sleep 0.1
done
status=0
wait "$game" || status=$?
game=
((status == 0)) || fail "the program ended with status $status"
[[ -s $work/stderr ]] && fail "the program printed on its standard error"
echo "storm: $sent characters in $seconds s ($repeats held keys, $lost games lost and answered" \
    "Oui, $rules rules boxes closed); still responsive, nothing on standard error"
