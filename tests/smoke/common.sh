# Shared by the smoke tests, which source it: failing with a message, waiting for a thing,
# comparing the pictures of the board, and keeping what a failed run leaves.

fail() {
    echo "smoke: $*" >&2
    exit 1
}

# Polls a command for up to $1 seconds of the clock, however slowly each try runs on a busy
# machine; prints its output once it succeeds with some.
wait_for() {
    local seconds=$1
    shift
    local output deadline=$((SECONDS + seconds))
    while :; do
        if output=$("$@" 2>/dev/null) && [[ -n $output ]]; then
            echo "$output"
            return 0
        fi
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Where gdb is at hand, prints the stack of each thread of process $1, to show where it is held.
print_stacks() {
    command -v gdb >/dev/null || return 0
    echo "smoke: the stacks of process $1:" >&2
    gdb -p "$1" -batch -ex 'thread apply all bt 30' 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
}

# Waits up to $2 seconds for process $1, a child of this shell, to end, and fails unless it ended
# with status 0; on the way, prints where a program that does not end is held.
expect_clean_exit() {
    local pid=$1 seconds=$2 status=0
    local deadline=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null; do
        if ((SECONDS >= deadline)); then
            print_stacks "$pid"
            fail "the program did not end within $seconds s"
        fi
        sleep 0.1
    done
    wait "$pid" || status=$?
    ((status == 0)) || fail "the program exited with status $status"
}

# How many pixels of two pictures differ; a picture may be cut as file.png[78x78+10+20].
differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print $1 }'; }

# Fails unless each square of the board in picture $1, the game window's inside with its menu bar
# $2 pixels high, shows the square at rest of picture $3, pixel for pixel.
expect_board_at_rest() {
    local picture=$1 menu_height=$2 rest_square=$3 row column x y
    for row in 0 1 2; do
        for column in 0 1 2; do
            x=$((187 + column * 79 + (column == 2)))
            y=$((menu_height + 22 + row * 79))
            [[ $(differing "$picture[78x78+$x+$y]" "$rest_square") == 0 ]] ||
                fail "square at $x,$y is not painted as a square at rest"
        done
    done
}

# After a failed run: copies the pictures and logs of the run's folder $1 to a new folder named
# after $2, says where, and shows the end of each log: the game's or test program's error output,
# the compositor's, the keyboard's.
keep_what_failed() {
    local work=$1 kept log
    kept=$(mktemp -d "${TMPDIR:-/tmp}/$2.XXXXXX")
    cp "$work"/*.png "$work"/*.ppm "$work"/*.log "$kept"/ 2>/dev/null || true
    echo "smoke: screenshots and logs kept in $kept" >&2
    # What each program said, for a run whose files are gone with its machine.
    for log in "$work"/*.log; do
        [[ -s $log ]] || continue
        echo "smoke: ${log##*/}, its last 60 lines:" >&2
        tail -n 60 "$log" >&2
    done
}

# Starts a private headless sway in folder $1 (Xwayland off, one 1024x768 output, the software
# renderer, no input devices), adds it to the caller's pids, and points this shell's Wayland
# clients at it, with none of the machine's displays. sway refuses to run as root, so root runs it
# as nobody; the clients reach its socket by its path. It logs at its "info" level (-V), where it
# says why it drops a client: Debian's sway (1.7, 1.10) keeps at most 4 KiB of events for a client
# that reads late, and past that closes its connection ("Data too big for buffer", "error in client
# communication"), which the client takes for a compositor that died.
start_sway() {
    local work=$1 runtime=$1/compositor socket
    local as_compositor=()
    mkdir -m 700 "$runtime"
    chmod 711 "$work"
    printf '%s\n' 'xwayland disable' 'output HEADLESS-1 resolution 1024x768' >"$work/sway.config"
    chmod 644 "$work/sway.config"
    if [[ $(id -u) -eq 0 ]]; then
        chown nobody "$runtime"
        as_compositor=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        "${as_compositor[@]}" test -r "$work/sway.config" ||
            fail "nobody cannot reach $work: give TMPDIR a folder that others may pass through"
    fi
    "${as_compositor[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        SWAYSOCK="$runtime/sway.sock" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman sway -V -c "$work/sway.config" >"$work/sway.log" 2>&1 &
    pids+=($!)
    socket=$(wait_for 60 sway_socket "$runtime") ||
        fail "sway did not start: $(tail -n 5 "$work/sway.log")"
    mkdir -m 700 "$work/client"
    unset DISPLAY
    export WAYLAND_DISPLAY=$socket XDG_RUNTIME_DIR=$work/client SWAYSOCK=$runtime/sway.sock
    wait_for 30 swaymsg -t get_version >/dev/null || fail "sway does not answer on its socket"
}

# The Wayland socket that sway opened in its runtime folder $1.
sway_socket() {
    local socket
    for socket in "$1"/wayland-*; do
        [[ -S $socket ]] && echo "$socket" && return 0
    done
    return 1
}
