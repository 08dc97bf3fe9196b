# Sourced: a private PulseAudio server with one null sink, never the machine's own server.
#
#   start_sound_server DIR   starts it with its state, runtime files and socket under DIR and
#                            exports PULSE_SERVER; its sink is "tavelune", at 48000 Hz mono (the
#                            game's own format, so that what it plays is recorded sample for
#                            sample), and "tavelune.monitor" records it
#   stop_sound_server
#   pause_sound_server       stops what serves the socket, as a desktop's restart does: the
#                            whole server, or on PipeWire pipewire-pulse alone
#   resume_sound_server      starts it again on the same socket, once its sink is listed
#   sound_server_pids        the server's processes, one per line
#   sink_cycle_usec          the cycle the sink keeps, as its streams ask, in microseconds
#
# TAVELUNE_SOUND_SERVER=pipewire starts PipeWire with its PulseAudio protocol server instead, with
# the same sink and monitor (tests/sound/pipewire_server.sh); the default is PulseAudio.

source "$(dirname "${BASH_SOURCE[0]}")/pipewire_server.sh"

start_sound_server() {
    local dir=$1
    sound_server_dir=$dir
    case ${TAVELUNE_SOUND_SERVER:-pulseaudio} in
    pulseaudio) ;;
    pipewire)
        start_pipewire_server "$dir"
        return
        ;;
    *)
        echo "TAVELUNE_SOUND_SERVER is pulseaudio or pipewire, not $TAVELUNE_SOUND_SERVER" >&2
        return 1
        ;;
    esac
    mkdir -p "$dir/home" "$dir/runtime"
    HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime PULSE_RUNTIME_PATH=$dir/runtime \
        PULSE_STATE_PATH=$dir/home pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --disallow-exit --use-pid-file=no --log-target=stderr --log-level=warning \
        -L "module-null-sink sink_name=tavelune rate=48000 channels=1 channel_map=mono" \
        -L "module-native-protocol-unix socket=$dir/socket auth-anonymous=1" \
        >>"$dir/server.log" 2>&1 &
    sound_server_pid=$!
    export PULSE_SERVER=unix:$dir/socket
    # Up to two minutes of the clock, however slowly a busy machine starts it; at once if it ends.
    await_server $((SECONDS + 120)) pactl info >/dev/null 2>&1 && return 0
    echo "the private sound server did not start:" >&2
    cat "$dir/server.log" >&2
    return 1
}

stop_sound_server() {
    stop_pipewire_server
    [[ -n ${sound_server_pid:-} ]] || return 0
    kill "$sound_server_pid" 2>/dev/null || true
    wait "$sound_server_pid" 2>/dev/null || true
    sound_server_pid=
}

pause_sound_server() {
    if ((${#pipewire_pids[@]})); then
        pause_pipewire_pulse
    else
        stop_sound_server
    fi
}

resume_sound_server() {
    if ((${#pipewire_pids[@]})); then
        resume_pipewire_pulse || pipewire_failed
    else
        start_sound_server "$sound_server_dir"
    fi
}

sound_server_pids() {
    local pid
    for pid in ${sound_server_pid:-} "${pipewire_pids[@]}"; do
        echo "$pid"
    done
}

# Runs a command every tenth of a second until it succeeds, as long as every process of the server
# started so far lives and the clock (SECONDS) has not reached $1; fails otherwise.
await_server() {
    local deadline=$1 pid
    shift
    until "$@"; do
        for pid in $(sound_server_pids); do
            kill -0 "$pid" 2>/dev/null || return 1
        done
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# PulseAudio shows the cycle as the sink's configured latency, PipeWire as the node latency of the
# stream that asks for it (with one stream playing, the game's).
sink_cycle_usec() {
    if ((${#pipewire_pids[@]})); then
        LC_ALL=C pactl list sink-inputs | awk -F' = ' '/node.latency = /{
            gsub(/"/, "", $2); split($2, f, "/"); printf "%d\n", f[1] * 1000000 / f[2] }'
    else
        LC_ALL=C pactl list sinks | awk '/^\tName: /{ ours = $2 == "tavelune" }
            ours { for (i = 2; i < NF; i++) if ($(i - 1) == "configured" && $(i + 1) == "usec") print $i }'
    fi
}
