#!/usr/bin/env bash
# Runs the real game as a native Wayland client on a private headless compositor (sway, with
# Xwayland off): the splash maps borderless at its size; after the hand-over the game window
# "Tavelune" maps with the menu entry's application id and its board painted, and stays painted
# when the compositor switches it to client-side decorations and back; GO and typed keys light
# the board; the rules box opens and closes; "Quiter" ends the program with status 0. A second
# run answers the settings' input boxes, loses a game and plays again, and ends with the
# compositor's close, status 0 too. The game writes nothing on its error output.
# Usage: wayland_smoke_test.sh PATH/TO/tavelune APPLICATION_ID PATH/TO/square-rest.png
set -euo pipefail
source "$(dirname "$(realpath "$0")")/common.sh"

game=$(realpath "$1")
app_id=$2
rest_square=$(realpath "$3")
for tool in sway swaymsg wtype grim jq compare setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

work=$(mktemp -d)
pids=()     # the compositor and the keyboard, until the end
game_pid=   # the game while it runs
# On a failure, what the compositor said and the last screenshots are kept for a look.
cleanup() {
    local status=$? pid
    if ((status != 0)); then
        swaymsg -t get_tree >"$work/windows.log" 2>&1 || true
    fi
    for pid in "${pids[@]}" $game_pid; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if ((status != 0)); then
        keep_what_failed "$work" wayland-smoke
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A sound server of its own, so that the game plays (and says nothing about a missing one).
source "$(dirname "$0")/../sound/sound_server.sh"
start_sound_server "$work/sound" || exit 1
pids+=("$sound_server_pid")

start_sway "$work"

# One virtual keyboard for the whole run: a keyboard made anew for each key would come and go
# with the seat's keyboard, and the game would miss the keys sent as it comes.
wtype -s 86400000 &
pids+=($!)

# The windows of the game: one JSON object a line.
windows() { swaymsg -t get_tree | jq -c '.. | objects | select(.app_id? != null)'; }
splash_window() { windows | jq -c 'select(.window_rect.width == 187 and .window_rect.height == 187)'; }
game_window() { windows | jq -c 'select(.name == "Tavelune" and .window_rect.width > 187)'; }
# A box with this title that has the keyboard.
box_window() { windows | jq -c --arg title "$1" 'select(.name == $title and .focused)'; }
no_box_window() { [[ -z $(windows | jq -c --arg title "$1" 'select(.name == $title)') ]] && echo gone; }
field() { jq -r "$1" <<<"$2"; }
keys() { wtype "$@"; }

# Starts the game and waits for its splash, then for the game window in its place.
start_game() {
    QT_QPA_PLATFORM=wayland "$game" 2>>"$work/game-stderr.log" &
    game_pid=$!
    splash=$(wait_for 60 splash_window) || fail "the splash window did not map"
    [[ $(field .app_id "$splash") == "$app_id" ]] || fail "the splash's application id is not $app_id"
    [[ $(field .rect.width "$splash")x$(field .rect.height "$splash") == 187x187 ]] ||
        fail "the splash is not borderless at 187x187: $(field .rect "$splash")"
    echo "smoke: splash mapped borderless, 187x187"
    window=$(wait_for 60 game_window) || fail "the game window did not map after the splash"
    [[ -z $(splash_window) ]] || fail "the splash is still shown with the game window"
    kill -0 "$game_pid" || fail "the program ended at the hand-over"
    echo "smoke: game window mapped"
}

# The game window's inside (menu bar and board) on screen: where the window's surface begins, past
# the decorations that Qt draws itself (Qt 6.4 to 6.8: a 3-pixel border, a 30-pixel title bar)
# when the compositor leaves them to the client.
inside_width=0
inside_height=0
inside_geometry() {
    local node x y
    node=$(game_window) || return 1
    x=$(($(field .rect.x "$node") + $(field .window_rect.x "$node")))
    y=$(($(field .rect.y "$node") + $(field .window_rect.y "$node")))
    if [[ $(field .border "$node") == csd ]]; then
        x=$((x + 3))
        y=$((y + 30))
    fi
    echo "$x,$y ${inside_width}x${inside_height}"
}
shot() { grim -g "$(inside_geometry)" "$work/$1.png"; }
# Qt 6.8 fits its own decorations inside the size that sway configures, which keeps a floating
# window's size when it changes the decorations: the inside then loses their width at the right
# and their height at the bottom (6 x 33 pixels). Qt 6.4 grows the window instead. With Qt's
# decorations, what both show is compared.
compared_part() {
    if [[ $(field .border "$(game_window)") == csd ]]; then
        echo "[$((inside_width - 6))x$((inside_height - 33))+0+0]"
    fi
}
same_as_first_shot() {
    local part
    part=$(compared_part)
    shot now && [[ $(differing "$work/first.png$part" "$work/now.png$part") == 0 ]] && echo same
}
differs_from_first_shot() {
    shot now && [[ $(differing "$work/first.png" "$work/now.png") != 0 ]] && echo differs
}

start_game
[[ $(field .app_id "$window") == "$app_id" ]] || fail "the game window's application id is not $app_id"
[[ $(field .type "$window") == floating_con ]] ||
    fail "the compositor tiles the game window instead of leaving it its fixed size"
inside_width=$(field .window_rect.width "$window")
inside_height=$(field .window_rect.height "$window")
((inside_width == 640 && inside_height > 480)) ||
    fail "the game window is ${inside_width}x${inside_height}, not the menu bar over 640x480"
menu_height=$((inside_height - 480))

# The board painted: each square shows the square at rest, pixel for pixel.
shot first
expect_board_at_rest "$work/first.png" "$menu_height" "$rest_square"
echo "smoke: board painted, inside ${inside_width}x${inside_height}"

# The compositor switches the window, already shown, between its decorations and the client's.
con_id=$(field .id "$window")
for border in csd normal csd pixel; do
    swaymsg "[con_id=$con_id] border $border" >/dev/null
    wait_for 20 same_as_first_shot >/dev/null ||
        fail "with border $border the window's inside differs from its first look in $(differing "$work/first.png" "$work/now.png") pixels"
    echo "smoke: border $border: the board stays painted"
done
swaymsg "[con_id=$con_id] border normal" >/dev/null

keys -k F1
wait_for 30 box_window "LE JEU" >/dev/null || fail "F1 did not open the rules box"
keys -k Return
wait_for 30 no_box_window "LE JEU" >/dev/null || fail "the rules box did not close on Return"
echo "smoke: rules box opened and closed"

keys -k F2
wait_for 30 differs_from_first_shot >/dev/null || fail "GO lit no square"
keys a5 -k KP_7 -k Return -k Tab -k space
kill -0 "$game_pid" || fail "the game ended while playing"
echo "smoke: GO lit the board; keys typed"

# Jeu > Quiter from the keyboard: Alt takes the menu bar, Down opens Jeu.
keys -P alt_l -p alt_l -k Down -k Down -k Return
expect_clean_exit "$game_pid" 30
game_pid=
echo "smoke: Quiter ended the program with status 0"

# The settings' input boxes from the menu Option: the fastest ticks and a single error allowed,
# so that GO soon loses the game; its question answered "Oui", the game starts again.
start_game
answer_box() {
    wait_for 30 box_window "$1" >/dev/null || fail "the box $1 did not open"
    # The default text ("2000" or "10") erased from its end rather than selected: a selection
    # goes to the primary selection, whose data Qt's Wayland client never frees.
    keys -k End -k BackSpace -k BackSpace -k BackSpace -k BackSpace "$2" -k Return
    wait_for 30 no_box_window "$1" >/dev/null || fail "the box $1 did not close on Return"
}
keys -P alt_l -p alt_l -k Right -k Down -k Return
answer_box VITESSE 100
keys -P alt_l -p alt_l -k Right -k Down -k Down -k Return
answer_box ERREURS 1
echo "smoke: settings input boxes answered"
keys -k F2
# At 100 ms the loss comes within a few ticks; with the settings left at 3000 ms and 10 errors it
# would take six ticks, 18 s.
wait_for 15 box_window FIN >/dev/null || fail "the game was not lost soon with the new settings"
keys -k Return
wait_for 30 no_box_window FIN >/dev/null || fail "the game-over box did not close on Return"
kill -0 "$game_pid" || fail "the program ended on Oui"
echo "smoke: game over, Oui plays again"

# The compositor's close.
swaymsg "[con_id=$(field .id "$window")] kill" >/dev/null
expect_clean_exit "$game_pid" 30
game_pid=
echo "smoke: the compositor's close ended the program with status 0"

# Each wtype's keyboard leaves the seat when it ends, and sway 1.10 then tells the game that the
# keyboard has no keymap, which Qt 6.8 reports: the test's doing, not the game's.
errors=$(grep -v -x 'qt.qpa.wayland: unknown keymap format: 0' "$work/game-stderr.log" || true)
[[ -z $errors ]] || fail "the game wrote on its error output: $errors"
echo "smoke: nothing on the error output"
