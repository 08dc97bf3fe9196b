#!/usr/bin/env bash
# The real game heard as a player hears it, through a private sound server whose null sink is
# recorded (tests/sound/sound_server.sh), on an X server under a window manager.
#
#   sound_test.sh GAME LISTEN LIT SOUNDS heard
#       the splash's double beep once a second, then a game: the right sound for a first point,
#       a second point at a slow interval and one at a fast interval, nothing before a point,
#       for a wrong key or a missed turn; one stream for the whole run, named and with its role,
#       which follows the default output when the player chooses another.
#   sound_test.sh GAME LISTEN LIT SOUNDS absent|mute
#       no server at the address, or one that takes the connection and never answers: the
#       splash, the hand-over, points and Quiter as ever, exit 0, at most one line on stderr.
#   sound_test.sh GAME LISTEN LIT SOUNDS restart|late
#       the server stopped while the splash plays and started again on the same socket, where
#       the splash's next double beeps find it; or started only once the splash has closed,
#       where the game finds it at GO, with no sound asked for in between: the game says once on
#       stderr that the sound is lost and once that it is back, and everything it plays once the
#       server is there again is heard whole: the double beeps the splash has left, then the
#       four points of heard.
#
# LISTEN is tavelune-listen, LIT tavelune-lit; SOUNDS the folder of the game's sound files.
set -euo pipefail

game=$(realpath "$1")
listen=$(realpath "$2")
lit_square=$(realpath "$3")
sounds=$(realpath "$4")
mode=$5
test_name="sound ($mode)"
here=$(dirname "$(realpath "$0")")
source "$here/../smoke/x11_session.sh"
run_on_xvfb "$game" "$listen" "$lit_square" "$sounds" "$mode"
source "$here/sound_server.sh"

work=$(mktemp -d)
cleanup() {
    local status=$?
    [[ -n ${game_pid:-} ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n ${recorder_pid:-} ]] && kill "$recorder_pid" 2>/dev/null || true
    [[ -n ${mute_pid:-} ]] && kill "$mute_pid" 2>/dev/null || true
    stop_sound_server
    kill "${openbox_pid:-}" 2>/dev/null || true
    if ((status != 0)) && [[ -s $work/server/server.log ]]; then
        echo "$test_name: what the sound server said:" >&2
        cat "$work/server/server.log" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# Ends the recording, once the server has taken everything recorded, and waits until the server
# has let the recorder go.
stop_recorder() {
    kill -INT "$recorder_pid" 2>/dev/null || fail "the recorder had ended: the sound server stopped"
    wait "$recorder_pid" || true
    recorder_pid=
    wait_for 120 bash -c '[[ -z $(pactl list short source-outputs) ]] && echo gone' >/dev/null ||
        fail "the recorder stayed connected"
}
start_openbox || fail "openbox did not start"
# Qt's own warning about a missing runtime folder would count as a line on stderr.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# Records the sink of the server started last into $work/recording.raw, in recorder_pid, and
# wakes the sink, as a desktop's is.
record_sink() {
    # The recorder keeps the sink to a 1 ms cycle. The sink's monitor hands on what the sink has
    # prepared as soon as it is prepared; when a sound arrives and the sink rewinds what it had
    # prepared to mix the sound in at once, the recording keeps the silence it already had and
    # loses as much of the sound's start, though a sound card plays the sound whole. With a
    # longer cycle, the recording showed sounds cut by up to the cycle (7 ms of a beep at 10 ms).
    parec --device=tavelune.monitor --format=s16le --rate=48000 --channels=1 \
        --latency-msec=1 >"$work/recording.raw" &
    recorder_pid=$!
    # The recorder is connected once the server lists it.
    wait_for 120 pactl list short source-outputs >/dev/null || fail "the recorder did not start"
    # The first stream ever to play on a fresh null sink waits a long time before the sink asks
    # it for data (0.7 to 1.7 s measured here: the splash's first double beep came that late and
    # ran into the second), while every later start on it is prompt. A tenth of a second of
    # silence played and drained first leaves the sink as a desktop's sink is, already woken.
    # It goes over the socket, not through shared memory: PulseAudio 16 hands the recorder the
    # very blocks a client shares, and when that client leaves while the recorder still holds
    # some, the server now and then aborts on its own count of them ("Assertion
    # 'pa_atomic_load(&b->pool->stat.imported_size) >= (int) b->length' failed"): 3 of 300
    # warm-ups here under load, and once in CI. The game's blocks are shared as on a desktop;
    # it leaves only once the recording has ended.
    printf 'enable-shm = no\n' >"$work/socket-only.conf"
    head -c 9600 /dev/zero | PULSE_CLIENTCONFIG=$work/socket-only.conf pacat --playback --raw \
        --format=s16le --rate=48000 --channels=1 --latency-msec=10 --client-name=warm-up ||
        fail "the null sink played nothing"
}

# The game's environment; the test's own tools reach the server through PULSE_SERVER.
game_env=()
case $mode in
heard)
    start_sound_server "$work/server" || fail "no private sound server"
    record_sink
    ;;
restart | late)
    # The game reaches the server through a link to its socket, made only once the sink is
    # recorded and awake, so that the recording holds everything the game plays after the
    # server's return, and a server woken by the game's first sound does not delay it.
    game_env=(PULSE_SERVER="unix:$work/address")
    if [[ $mode == restart ]]; then
        start_sound_server "$work/server" || fail "no private sound server"
        ln -s "$work/server/socket" "$work/address"
    fi
    ;;
absent)
    export PULSE_SERVER=unix:$work/no-server
    ;;
mute)
    # Takes connections and never answers.
    python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8)
held = []
while True: held.append(s.accept())' "$work/mute-server" &
    mute_pid=$!
    wait_for 10 test -S "$work/mute-server" >/dev/null || true
    export PULSE_SERVER=unix:$work/mute-server
    ;;
*) fail "unknown mode $mode" ;;
esac

# The game's sink inputs as "index|application.name|media.role|application.icon_name".
game_streams() {
    pactl list sink-inputs | awk -F' = ' '
        /^Sink Input #/ { if (index_ != "") print index_ "|" name "|" role "|" icon; index_ = substr($0, 13); name = role = icon = "" }
        /application.name = / { name = $2 }
        /media.role = / { role = $2 }
        /application.icon_name = / { icon = $2 }
        END { if (index_ != "") print index_ "|" name "|" role "|" icon }' | tr -d '"'
}

env "${game_env[@]}" QT_QPA_PLATFORM=xcb "$game" 2>"$work/stderr" &
game_pid=$!
splash=$(wait_for 120 splash_window) || fail "the splash window did not map"
echo "$test_name: splash mapped"
if [[ $mode == restart || $mode == late ]]; then
    if [[ $mode == restart ]]; then
        wait_for 120 game_streams >/dev/null || fail "the game opened no stream while the splash plays"
        rm "$work/address"
        pause_sound_server
        echo "$test_name: the server stopped while the splash plays"
    fi
    wait_for 120 grep 'pas de son' "$work/stderr" >/dev/null ||
        fail "the game did not say that the sound is lost"
    if [[ $mode == restart ]]; then
        resume_sound_server || fail "the private sound server did not start again"
    else
        wait_for 120 game_window >/dev/null || fail "the game window did not map after the splash"
        start_sound_server "$work/server" || fail "no private sound server"
    fi
    record_sink
    ln -s "$work/server/socket" "$work/address"
    back=$(date +%s.%N)
    # While the splash asks for its double beeps, one of them finds the server; once it has closed,
    # GO does.
    while [[ -z $(game_streams) ]] && splash_window >/dev/null; do
        sleep 0.05
    done
    if [[ -n $(game_streams) ]]; then
        echo "$test_name: the game found the server" \
            "$(awk -v from="$back" -v to="$(date +%s.%N)" 'BEGIN { printf "%.2f", to - from }') s" \
            "after its return, while the splash plays"
    else
        echo "$test_name: the splash closed before the game found the server"
    fi
fi
if [[ $mode == heard ]]; then
    streams=$(wait_for 120 game_streams) || fail "the game opened no stream while the splash plays"
    # Whether the game's stream is corked: yes or no.
    corked() {
        pactl list sink-inputs | awk -v stream="Sink Input #${streams%%|*}" '
            $0 == stream { ours = 1; next }
            /^Sink Input #/ { ours = 0 }
            ours && $1 == "Corked:" { print $2; exit }'
    }
    resting() { [[ $(corked) == yes ]] && echo resting; }
    # While the splash beeps every second its stream stays open between the beeps, so that each
    # starts at once. Once seen open, it may be seen corked only as the splash closes.
    looks_open=0 looks_corked=0
    while splash_window >/dev/null; do
        case $(corked) in
        no) looks_open=$((looks_open + 1)) ;;
        yes) ((looks_open == 0)) || looks_corked=$((looks_corked + 1)) ;;
        esac
        sleep 0.1
    done
    ((looks_open > 0 && looks_corked <= 1)) ||
        fail "the stream was open at $looks_open looks and corked at $looks_corked while the splash plays"
    echo "$test_name: the stream is held open while the splash plays"
fi
window=$(wait_for 120 game_window) || fail "the game window did not map after the splash"
echo "$test_name: game window mapped"
if [[ $mode == heard ]]; then
    # Stopped, before GO, the game rests its stream once the splash's beeps are over: it keeps no
    # sound device awake.
    wait_for 120 resting >/dev/null ||
        fail "the stream was not corked while the game waits for GO"
    echo "$test_name: the stream rests corked while the game waits for GO"
fi
xdotool windowactivate --sync "$window"

# Waits until square $1 (laid out as on a numeric keypad) is lit, for the turn's keys to be typed
# in time however late a busy machine shows it.
into_turn() { "$lit_square" "$window" "$1" 120 >/dev/null || fail "square $1 did not light"; }

# The game's draws are the same at every start: at 3000 ms square 3 lights first and shows 5.
xdotool key --window "$window" F2
into_turn 3
xdotool type --window "$window" --delay 400 "35" # a first point, then a second point, slow
sleep 0.4

# Option > Vitesse at 1510 ms: after the next first point the interval is 1500, a fast one. Done
# at once, before the next tick draws again.
open_menu "$window"
xdotool key Right Return # Option, its first item
wait_for 120 xdotool search --onlyvisible --name '^VITESSE$' >/dev/null || fail "Vitesse asked nothing"
xdotool key ctrl+a
xdotool type "1510"
xdotool key Return
wait_for 120 bash -c "! xdotool search --onlyvisible --name '^VITESSE$' >/dev/null && echo gone" \
    >/dev/null || fail "the Vitesse box did not close"
xdotool windowactivate --sync "$window"

# GO again: square 8 lights, showing 9.
xdotool key --window "$window" F2
into_turn 8
xdotool type --window "$window" --delay 400 "89" # a first point, then a second point, fast
# A wrong key, then two turns left unanswered: nothing is heard for them.
sleep 0.4
xdotool type --window "$window" "0"
sleep 3.5
kill -0 "$game_pid" || fail "the game ended while playing"
if [[ $mode == restart || $mode == late ]]; then
    stop_recorder
fi

if [[ $mode == heard ]]; then
    streams_at_end=$(game_streams)
    [[ $(corked) == no ]] || fail "the stream was corked while the game runs"
    echo "$test_name: the stream is held open while the game runs"
    # Without the recorder, the sink keeps the cycle the game's stream asks for; every cycle wakes
    # the sound server, so it is no shorter than a desktop's usual one (1024 frames at 48 kHz).
    stop_recorder
    cycle=$(sink_cycle_usec)
    ((${cycle:-0} >= 20000)) ||
        fail "the game's stream keeps the sink to a cycle of ${cycle:-no} usec, under 20 ms"
    echo "$test_name: the stream leaves the sink a cycle of $cycle usec"
    # The player chooses another output, as when headphones are plugged in: the game's stream
    # moves to it, as it is tied to no device of its own.
    pactl load-module module-null-sink sink_name=casque rate=48000 channels=1 \
        channel_map=mono >/dev/null || fail "no second sink"
    pactl set-default-sink casque
    on_new_output() {
        pactl list short sink-inputs | awk -v stream="${streams%%|*}" \
            -v sink="$(pactl list short sinks | awk '$2 == "casque" { print $1 }')" \
            '$1 == stream && $2 == sink { print "moved" }'
    }
    wait_for 120 on_new_output >/dev/null ||
        fail "the game's stream stayed on its sink when the default output changed"
    echo "$test_name: the stream follows the default output"
fi
# Jeu > Quiter, as a player does it: a click on the menu, then the keyboard.
open_menu "$window"
xdotool key Down Down Return
expect_clean_exit "$game_pid" 120
game_pid=
echo "$test_name: Quiter ended the program with status 0"

case $mode in
absent | mute)
    lines=$(wc -l <"$work/stderr")
    cat "$work/stderr" >&2
    ((lines <= 1)) || fail "$lines lines on standard error, at most one expected"
    echo "$test_name: silent, $lines line(s) on standard error"
    exit 0
    ;;
restart | late)
    cat "$work/stderr" >&2
    awk 'NR == 1 && /^tavelune : pas de son \(.*\) ; le jeu continue en silence\.$/ { lost = 1 }
        NR == 2 && $0 == "tavelune : le son est de retour." { back = 1 }
        END { exit !(NR == 2 && lost && back) }' "$work/stderr" ||
        fail "one line for the sound lost and one for its return expected on standard error"
    echo "$test_name: one line on standard error for the sound lost, one for its return"
    ;;
heard)
    # The stream: one, named and with its role and icon, the same from the splash to the end.
    [[ $(wc -l <<<"$streams") == 1 && $streams == "$streams_at_end" ]] ||
        fail "one stream for the whole run expected; during the splash: $streams; at the end: $streams_at_end"
    IFS='|' read -r _ name role icon <<<"$streams"
    [[ $name == Tavelune && $role == game && $icon == io.github.tavelune.tavelune ]] ||
        fail "the stream is named '$name' with role '$role' and icon '$icon'"
    echo "$test_name: one stream, '$name', role '$role', icon '$icon'"
    ;;
esac

"$listen" "$work/recording.raw" "$sounds"/beep.wav "$sounds"/TAVELUNE{1,2,3}.wav >"$work/heard"
cat "$work/heard"
# The splash's double beeps: at least 12 when the game has the server from the start, any number
# after its return.
least_beeps=0
[[ $mode == heard ]] && least_beeps=12
awk -v out=/dev/stderr -v least="$least_beeps" '
    $3 < 0.95 { print "sound at " $1 " s is like none of the game'"'"'s (best " $2 " at " $3 ")" > out; bad = 1 }
    { when[NR] = $1; name[NR] = $2 }
    END {
        if (bad) exit 1
        # The splash: beeps two by two, each pair a second after the last.
        n = 0; while (name[n + 1] == "beep.wav") n++
        if (n < least || n % 2) { print n " beeps during the splash: pairs, once a second, expected" > out; exit 1 }
        for (i = 1; i < n; i += 2) {
            apart = when[i + 1] - when[i]
            if (apart < 0.105 || apart > 0.2) { print "the beeps of a pair are " apart " s apart" > out; exit 1 }
            if (i > 1 && (when[i] - when[i - 2] < 0.8 || when[i] - when[i - 2] > 1.3)) {
                print "double beeps " when[i] - when[i - 2] " s apart" > out; exit 1
            }
        }
        # The game: the four points, nothing else.
        got = ""; for (i = n + 1; i <= NR; i++) got = got " " name[i]
        want = " TAVELUNE2.wav TAVELUNE1.wav TAVELUNE2.wav TAVELUNE3.wav"
        if (got != want) { print "heard after the splash:" got "; expected:" want > out; exit 1 }
        print n / 2 " double beeps, then" got
    }' "$work/heard" || fail "the game was not heard as it plays"
