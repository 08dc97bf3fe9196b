# Sourced: a private PipeWire with its PulseAudio protocol server (pipewire-pulse) and its session
# manager (WirePlumber), never the machine's own servers or buses.
#
#   start_pipewire_server DIR   starts the three with their configuration, state, runtime files and
#                               sockets under DIR and exports PULSE_SERVER; as with
#                               start_sound_server, the sink is "tavelune", a null sink at 48000 Hz
#                               mono, and "tavelune.monitor" records it
#   stop_pipewire_server
#   pause_pipewire_pulse        stops pipewire-pulse alone, as an upgrade restarts it
#   resume_pipewire_pulse       starts it again on the same socket, once it lists the sink
#
# Needs pipewire, pipewire-pulse and wireplumber: run here with Debian 12's PipeWire 0.3.65 and
# WirePlumber 0.4.13, and with Debian 13's 1.4.2 and 0.5.8 (in a debootstrapped tree).
# No D-Bus is needed: both buses point at a socket that does not exist, so nothing can reach the
# machine's own, and the session manager's device monitors (ALSA, Bluetooth, cameras) and portal
# access, which would look for devices or buses, are off. Nor is any X server needed: DISPLAY and
# WAYLAND_DISPLAY are taken away from the three.

# The environment of the three servers, as a command prefix: pipewire_env=(env ...), set by
# start_pipewire_server. "${pipewire_env[@]}" pw-dump (or pw-top, pw-cli) looks at the graph.
set_pipewire_env() {
    local dir=$pipewire_dir
    pipewire_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u PIPEWIRE_REMOTE -u PULSE_SERVER
        HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state"
        XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/runtime" PIPEWIRE_RUNTIME_DIR="$dir/runtime"
        PULSE_RUNTIME_PATH="$dir/runtime/pulse" DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus"
        DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/no-bus")
}

# Writes the configuration of the three under $pipewire_dir/config.
write_pipewire_config() {
    local config=$pipewire_dir/config
    mkdir -p "$config/pipewire/pipewire.conf.d" "$config/pipewire/pipewire-pulse.conf.d" \
        "$config/wireplumber/main.lua.d" "$config/wireplumber/bluetooth.lua.d" \
        "$config/wireplumber/wireplumber.conf.d"
    cat >"$config/pipewire/pipewire.conf.d/tavelune.conf" <<'EOF'
context.objects = [
    { factory = adapter
        args = {
            factory.name     = support.null-audio-sink
            node.name        = tavelune
            node.description = "Tavelune null sink"
            media.class      = Audio/Sink
            audio.rate       = 48000
            audio.channels   = 1
            audio.position   = [ MONO ]
            object.linger    = true
            priority.session = 2000
            priority.driver  = 2000
        }
    }
]
EOF
    cat >"$config/pipewire/pipewire-pulse.conf.d/tavelune.conf" <<EOF
pulse.properties = {
    server.address = [ "unix:$pipewire_dir/socket" ]
}
EOF
    # WirePlumber 0.4 reads Lua; a file of the same name as one of its own takes its place, the
    # others run in the order of their names, between its defaults (50-) and its start (90-).
    # WirePlumber 0.5 has no Lua files of its own, and warns of any it finds.
    if [[ -d /usr/share/wireplumber/main.lua.d ]]; then
        cat >"$config/wireplumber/main.lua.d/60-tavelune.lua" <<'EOF'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
EOF
        cat >"$config/wireplumber/bluetooth.lua.d/60-tavelune.lua" <<'EOF'
bluez_monitor.enabled = false
EOF
    fi
    # WirePlumber 0.5 reads profiles instead; 0.4 ignores them.
    cat >"$config/wireplumber/wireplumber.conf.d/tavelune.conf" <<'EOF'
wireplumber.profiles = {
    main = {
        monitor.alsa = disabled
        monitor.alsa-midi = disabled
        monitor.bluez = disabled
        monitor.bluez-midi = disabled
        monitor.v4l2 = disabled
        monitor.libcamera = disabled
        support.dbus = disabled
        support.reserve-device = disabled
        support.portal-permissionstore = disabled
        support.logind = disabled
    }
}
EOF
}

# Whether the session manager sees the sink: pipewire-pulse lists it, and its monitor, only then.
pipewire_sink_ready() {
    pactl list short sinks 2>/dev/null | grep -q $'\ttavelune\t' &&
        pactl list short sources 2>/dev/null | grep -q $'\ttavelune.monitor\t'
}

pipewire_pids=()

start_pipewire_server() {
    pipewire_dir=$1
    mkdir -p "$pipewire_dir/home" "$pipewire_dir/state" "$pipewire_dir/data"
    mkdir -p -m 700 "$pipewire_dir/runtime"
    write_pipewire_config
    set_pipewire_env
    "${pipewire_env[@]}" pipewire >"$pipewire_dir/pipewire.log" 2>&1 &
    pipewire_pids=($!)
    export PULSE_SERVER=unix:$pipewire_dir/socket
    # Up to two minutes of the clock for the three, however slowly a busy machine starts them; at
    # once if one ends.
    local deadline=$((SECONDS + 120))
    if await_server "$deadline" test -S "$pipewire_dir/runtime/pipewire-0"; then
        "${pipewire_env[@]}" wireplumber >"$pipewire_dir/wireplumber.log" 2>&1 &
        pipewire_pids+=($!)
        resume_pipewire_pulse && return 0
    fi
    pipewire_failed
    return 1
}

# pipewire-pulse, always the last of pipewire_pids.
pause_pipewire_pulse() {
    local last=$((${#pipewire_pids[@]} - 1))
    kill "${pipewire_pids[last]}" 2>/dev/null || true
    wait "${pipewire_pids[last]}" 2>/dev/null || true
    unset "pipewire_pids[last]"
}

resume_pipewire_pulse() {
    "${pipewire_env[@]}" pipewire-pulse >>"$pipewire_dir/pipewire-pulse.log" 2>&1 &
    pipewire_pids+=($!)
    # Up to two minutes of the clock, at once if a process of the server ends.
    await_server $((SECONDS + 120)) pipewire_sink_ready
}

# Says why the server did not start, with its logs.
pipewire_failed() {
    echo "the private PipeWire server did not start:" >&2
    local log
    for log in pipewire wireplumber pipewire-pulse; do
        [[ -f $pipewire_dir/$log.log ]] && echo "--- $log" >&2 && cat "$pipewire_dir/$log.log" >&2
    done
    return 1
}

stop_pipewire_server() {
    local pid i
    # The clients first, the graph's owner last.
    for ((i = ${#pipewire_pids[@]} - 1; i >= 0; i--)); do
        pid=${pipewire_pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    pipewire_pids=()
}
