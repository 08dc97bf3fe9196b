# Helpers to run the real game on a private X server under openbox and follow its windows; sourced
# by the smoke test and by tools/screenshots.sh. The sourcing script calls run_on_xvfb first.

# Runs the sourcing script again inside a fresh Xvfb of 1024x768, with the same arguments, and
# ends the current one with its status. Inside, it returns and the script goes on.
run_on_xvfb() {
    if [[ -z "${TAVELUNE_X11_INSIDE:-}" ]]; then
        export TAVELUNE_X11_INSIDE=1
        # A random first display number, so that X servers of tests run side by side do not race
        # for the same one.
        exec xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1024x768x24" bash "$0" "$@"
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
# "X Y WIDTH HEIGHT", once the window is framed and settled; fails if it is never framed.
frame_geometry() {
    local extents left right top bottom
    extents=$(wait_for 120 xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*') ||
        return 1
    IFS=', ' read -r left right top bottom <<<"$extents"
    sleep 0.5 # let a re-centring after the framing settle
    echo "$(($(value "$1" 'Absolute upper-left X') - left)) $(($(value "$1" 'Absolute upper-left Y') - top))" \
        "$(($(value "$1" Width) + left + right)) $(($(value "$1" Height) + top + bottom))"
}

# Starts openbox and waits until it manages the screen; its process id is in openbox_pid.
start_openbox() {
    openbox >/dev/null 2>&1 &
    openbox_pid=$!
    wait_for 120 wm_running >/dev/null
}
