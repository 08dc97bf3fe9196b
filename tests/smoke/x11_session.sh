# Helpers to run the real game on a private X server under openbox and follow its windows; sourced
# by the smoke test and by tools/screenshots.sh. The sourcing script calls run_on_xvfb first.

# Runs the sourcing script again with its own Xvfb of 1024x768 as the display, with the same
# arguments, and ends the current one with its status once the server is stopped. Inside, it
# returns and the script goes on. Xvfb itself takes the first free display (-displayfd), so that
# X servers of tests started side by side never pick the same one. It never resets (-noreset): at
# a reset, once its last client has gone, an X server closes every client still on its way in,
# and the tests' short clients (xprop, xdotool) come and go while openbox and the game connect.
run_on_xvfb() {
    [[ -z "${TAVELUNE_X11_INSIDE:-}" ]] || return 0
    export TAVELUNE_X11_INSIDE=1
    local folder server status=0
    folder=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$folder/display" \
        2>"$folder/xvfb.log" &
    server=$!
    trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$folder"' EXIT
    wait_for 120 xvfb_display "$folder/display" "$server" >/dev/null ||
        fail "Xvfb gave no display; it said: $(cat "$folder/xvfb.log")"
    kill -0 "$server" 2>/dev/null || fail "Xvfb ended at its start; it said: $(cat "$folder/xvfb.log")"
    DISPLAY=:$(cat "$folder/display") TAVELUNE_XVFB_LOG=$folder/xvfb.log bash "$0" "$@" ||
        status=$?
    exit "$status"
}
# The display number that Xvfb wrote to $1 once it accepts clients, or "ended" once the server
# $2 has ended without one.
xvfb_display() {
    if [[ -s $1 ]]; then
        cat "$1"
    elif ! kill -0 "$2" 2>/dev/null; then
        echo ended
    fi
}

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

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
# value WINDOW KEY: a figure of xwininfo's report on WINDOW, such as Width.
value() { xwininfo -id "$1" | awk -F: -v key="$2" '$1 ~ key { gsub(/ /, "", $2); print $2 }'; }

# frame_geometry WINDOW: where the window manager's frame round WINDOW stands, as
# "X Y WIDTH HEIGHT"; fails while the window is not framed.
frame_geometry() {
    local extents left right top bottom
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*') ||
        return 1
    IFS=', ' read -r left right top bottom <<<"$extents"
    echo "$(($(value "$1" 'Absolute upper-left X') - left)) $(($(value "$1" 'Absolute upper-left Y') - top))" \
        "$(($(value "$1" Width) + left + right)) $(($(value "$1" Height) + top + bottom))"
}

# centred_frame WINDOW: the frame's geometry as frame_geometry gives it, once the frame stands
# centred on the 1024x768 screen (its gaps to the edges differ by a pixel at most); fails before.
centred_frame() {
    local geometry x y width height gap_x gap_y
    geometry=$(frame_geometry "$1") || return 1
    read -r x y width height <<<"$geometry"
    gap_x=$((1024 - width - 2 * x))
    gap_y=$((768 - height - 2 * y))
    ((gap_x >= -1 && gap_x <= 1 && gap_y >= -1 && gap_y <= 1)) && echo "$geometry"
}

# The open menu's popup: a window of the game's that the window manager does not frame.
menu_popup() {
    local id
    for id in $(xdotool search --onlyvisible --class '^tavelune$'); do
        xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && echo "$id" && return 0
    done
    return 1
}

# open_menu WINDOW: opens the menu bar's first menu (Jeu) of the game window with a click, as a
# player does, and returns once its popup is on screen; the keyboard takes it from there.
open_menu() {
    xdotool mousemove --window "$1" 15 10 click 1
    wait_for 120 menu_popup >/dev/null || fail "the menu did not open"
}

# Starts openbox and waits until it manages the screen; its process id is in openbox_pid. When it
# does not, says why on the error output: whether openbox ended, what it said, whether the X
# server answers, which sockets it has and what it said.
start_openbox() {
    local log state
    log=$(mktemp)
    openbox >"$log" 2>&1 &
    openbox_pid=$!
    state=$(wait_for 120 openbox_state) || state="not managing the screen after 120 s"
    if [[ $state != ended && $state != not* ]]; then
        rm -f "$log"
        return 0
    fi
    {
        echo "openbox on $DISPLAY: $state; it said:"
        cat "$log"
        if xdpyinfo >/dev/null 2>&1; then
            echo "the X server $DISPLAY answers"
        else
            echo "the X server $DISPLAY does not answer"
        fi
        echo "/tmp/.X11-unix holds: $(ls /tmp/.X11-unix 2>&1 | tr '\n' ' ')"
        echo "abstract sockets of $DISPLAY: $(grep -c "@/tmp/.X11-unix/X${DISPLAY#:}$" /proc/net/unix)"
        echo "Xvfb said: $(cat "${TAVELUNE_XVFB_LOG:-/dev/null}")"
    } >&2
    rm -f "$log"
    return 1
}
# "ended" once openbox has ended, the window manager's window once it manages the screen.
openbox_state() {
    kill -0 "$openbox_pid" 2>/dev/null || {
        echo ended
        return 0
    }
    wm_running
}
