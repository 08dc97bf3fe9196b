# Shared by the smoke tests, which source it: failing with a message, and waiting for a thing.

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
