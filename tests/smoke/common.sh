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

# Waits up to $2 seconds for process $1, a child of this shell, to end, and fails unless it ended
# with status 0.
expect_clean_exit() {
    local pid=$1 seconds=$2 status=0
    local deadline=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the program did not end within $seconds s"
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
# after $2, says where, and shows the end of the game's error output ($1/game-stderr.log).
keep_what_failed() {
    local work=$1 kept
    kept=$(mktemp -d "${TMPDIR:-/tmp}/$2.XXXXXX")
    cp "$work"/*.png "$work"/*.ppm "$work"/*.log "$kept"/ 2>/dev/null || true
    echo "smoke: screenshots and logs kept in $kept" >&2
    # What the game said, for a run whose files are gone with its machine.
    if [[ -s $work/game-stderr.log ]]; then
        echo "smoke: the game's error output, its last 60 lines:" >&2
        tail -n 60 "$work/game-stderr.log" >&2
    fi
}
