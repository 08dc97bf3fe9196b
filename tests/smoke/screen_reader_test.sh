#!/usr/bin/env bash
# A game played by ear: the real Orca screen reader and the real game on a private X server, session
# bus and accessibility bus, both speaking through a private speech-dispatcher whose sound goes to
# ALSA's null device. screen_reader_probe.py plays the game as a player who cannot see the screen
# and reads what was said from the two logs: speech-dispatcher's (every utterance that reached the
# synthesiser, whoever sent it) and Orca's debug log (its SPEECH OUTPUT lines).
# Usage: screen_reader_test.sh PATH/TO/tavelune
# Exits 77 (skipped) with the reason when Orca or the speech service cannot run here, or when Orca,
# emulated, falls behind the game by more than a tick.
set -euo pipefail

game=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
skip() {
    echo "screen reader: SKIPPED: $*"
    exit 77
}
for tool in orca speech-dispatcher espeak-ng; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ]] ||
    skip "speech-dispatcher's espeak-ng module is not installed (speech-dispatcher-espeak-ng)"

source "$here/x11_session.sh"
if [[ -z "${TAVELUNE_ON_OWN_BUS:-}" ]]; then
    export TAVELUNE_ON_OWN_BUS=1
    # A home, settings, runtime folder and sockets of the test's own: Orca reads no user's settings
    # and the buses and the speech service are nobody else's.
    work=$(mktemp -d)
    export TAVELUNE_SPEECH_WORK=$work
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config \
        XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    status=0
    dbus-run-session -- bash "$0" "$game" || status=$?
    if ((status != 0 && status != 77)); then
        echo "--- what Orca said (its debug log's SPEECH OUTPUT lines), the last 40:"
        grep -h 'SPEECH OUTPUT' "$work/orca.log" 2>/dev/null | tail -n 40 || true
        echo "--- what the game wrote on its error output:"
        cat "$work/game.err" 2>/dev/null || true
    fi
    # TAVELUNE_KEEP_LOGS=FOLDER keeps the logs of the run there.
    if [[ -n ${TAVELUNE_KEEP_LOGS:-} ]]; then
        mkdir -p "$TAVELUNE_KEEP_LOGS"
        cp "$work"/*.log "$work"/*.err "$work"/*.out "$TAVELUNE_KEEP_LOGS/" 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
fi
run_on_xvfb "$game"
work=$TAVELUNE_SPEECH_WORK

fail() {
    echo "screen reader: $*" >&2
    exit 1
}

pids=()
# Ends what this script started, the game first, by process id.
stop_all() {
    local pid
    for pid in "${game_pid:-}" "${orca_pid:-}" "${pids[@]}"; do
        [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
    done
}
trap stop_all EXIT

start_openbox || fail "openbox did not start"
pids+=("$openbox_pid")

# The session bus starts the accessibility bus on this first call and answers once it runs. The
# desktop says that a screen reader runs as it starts one: so does this test, before Orca starts.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null || fail "the accessibility bus did not start"
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
    variant:boolean:true >/dev/null || fail "the accessibility bus refused ScreenReaderEnabled"

# The speech service: espeak-ng, French, its sound to ALSA's null device; every message it takes
# and hands to the synthesiser is in its log, with the time.
mkdir -p "$work/speechd/modules"
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$work/speechd/modules/" 2>/dev/null || true
cat >"$work/speechd/speechd.conf" <<EOF
LogLevel 5
LogDir "$work"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
AudioOutputMethod "alsa"
AudioALSADevice "null"
DefaultLanguage "fr"
EOF
export SPEECHD_ADDRESS=unix_socket:$work/speechd.sock
speech-dispatcher --run-single --timeout 0 --config-dir "$work/speechd" \
    --socket-path "$work/speechd.sock" --log-dir "$work" --pid-file "$work/speechd.pid" \
    >"$work/speechd.out" 2>&1 &
pids+=($!)
socket_open() { [[ -S $work/speechd.sock ]] && echo open; }
wait_for 60 socket_open >/dev/null ||
    skip "speech-dispatcher did not open its socket: $(tail -n 5 "$work/speechd.out")"
# How many texts the service has handed to its synthesiser as SPEAK messages (Orca says that it
# runs in one); utterances of one character or key come as CHAR or KEY messages and are not counted.
spoken() { grep -c 'Command sent to output module: |<speak>' "$work/speech-dispatcher.log" 2>/dev/null; }

# Orca with its default settings (none are in the private home), logging everything it says. It is
# never started with --replace, which would end other Orca processes on the machine.
orca --debug-file "$work/orca.log" >"$work/orca.out" 2>&1 &
orca_pid=$!
# Orca says that it runs once it is ready ("Screen reader on." in English here). It ends at once
# where another Orca of the same user runs on the machine.
orca_started() {
    if ! kill -0 "$orca_pid" 2>/dev/null; then
        echo ended
    elif spoken >/dev/null; then
        echo spoke
    fi
}
orca_state=$(wait_for 90 orca_started) ||
    skip "Orca said nothing within 90 s: $(tail -n 5 "$work/orca.out")"
[[ $orca_state == spoke ]] || skip "Orca ended as it started: $(tail -n 5 "$work/orca.out")"

# Qt's accessibility bridge starts of itself, as the accessibility bus says a screen reader runs.
QT_QPA_PLATFORM=xcb "$game" 2>"$work/game.err" &
game_pid=$!
window=$(wait_for 60 game_window) || fail "the game window did not map"

probe=0
/usr/bin/python3 "$here/screen_reader_probe.py" "$window" "$work" || probe=$?
((probe != 77)) || exit 77
((probe == 0)) || fail "the probe failed"
for ((i = 0; i < 100; i++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the program did not end after Non"
xdotool keyup Escape
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the program ended with status $status after Non"
# Without a sound server of its own the game says once that it plays in silence, as it does
# without a screen reader; nothing else.
if grep -v '^tavelune : pas de son' "$work/game.err" >"$work/game.more"; then
    fail "the game wrote on its error output under Orca: $(head -n 20 "$work/game.more")"
fi
echo "screen reader: the game ended with status 0 and wrote nothing on its error output"
