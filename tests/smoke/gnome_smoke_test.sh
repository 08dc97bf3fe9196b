#!/usr/bin/env bash
# Runs the real game as a native Wayland client of a private headless GNOME Shell (Wayland only,
# no Xwayland), on private session and system buses, with settings of its own: the splash maps
# borderless at its size, centred; after the hand-over the game window "Tavelune" maps with the
# menu entry's application id, the game's own title bar in place of Qt's (no border around the
# 640 pixels of the picture), and its board painted pixel for pixel; GNOME's maximise key and a
# double click on the title bar leave the window where it is, unmaximised; F1 opens the rules box
# over the game window, whose own title bar's close button closes it; the bar's minimise button
# minimises the window, which comes back as it was; GO and typed keys light the board; "Quiter"
# ends the program with status 0. A second run answers the settings' input boxes, loses a game and
# plays again, every box over the game window, and ends with the compositor's close, status 0
# too. The game writes nothing on its error output.
#
# GNOME Shell lets no stranger script it or take screenshots: an extension kept beside this test
# (gnome_shell/) puts the private shell in its unsafe mode, after which org.gnome.Shell.Eval reads
# the windows and types through a virtual keyboard of the shell's own, and
# org.gnome.Shell.Screenshot takes the pictures. GNOME Shell 43 and 44 load an extension as a
# script, 45 and later only as a module: a shell older than 43 is skipped, as is a shell that
# cannot start here.
# Usage: gnome_smoke_test.sh PATH/TO/tavelune APPLICATION_ID PATH/TO/square-rest.png
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/common.sh"

# ctest reads this status as a skip; the reason goes on the output first.
skip() {
    echo "smoke: skipped: $*"
    exit 77
}

game=$(realpath "$1")
app_id=$2
rest_square=$(realpath "$3")
for tool in gnome-shell dbus-daemon jq compare; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null ||
    fail "Python's GObject bindings are missing (tools/install-deps.sh installs python3-gi)"

shell_version=$(gnome-shell --version | grep -o '[0-9][0-9.]*' | head -n 1)
shell_major=${shell_version%%.*}
if ((shell_major >= 45)); then
    extension_form=module
elif ((shell_major >= 43)); then
    extension_form=legacy
else
    skip "GNOME Shell $shell_version: this test knows the extensions of GNOME Shell 43 and later"
fi

# Under QEMU's user emulation (a root of another architecture, as tools/test-in-debian.sh runs),
# the shell's drawing, software OpenGL itself emulated, can be too slow for the 8 s splash: under
# Debian 12's QEMU 7.2 the shell listed the splash on arm64 but had not placed it when it ended
# (under Debian 13's QEMU 10 it did, but not for the game built with AddressSanitizer). There,
# and only there, that is a skip with what was seen.
# TAVELUNE_EMULATED says how the programs run there (tests/CMakeLists.txt).
splash_missed() {
    [[ -z ${TAVELUNE_EMULATED:-} ]] || skip "the shell and the game run emulated" \
        "($TAVELUNE_EMULATED), too slowly for the 8 s splash: $*"
    fail "$*"
}

work=$(mktemp -d)
pids=()    # the buses and the shell, until the end
game_pid=  # the game while it runs
# On a failure, what the shell said and the last screenshots are kept for a look.
cleanup() {
    local status=$? pid
    if ((status != 0 && status != 77)); then
        shell_eval 'global.get_window_actors().map(a => a.meta_window.get_title())' \
            >"$work/windows.log" 2>&1 || true
    fi
    for pid in $game_pid "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if ((status != 0 && status != 77)); then
        local kept
        kept=$(mktemp -d "${TMPDIR:-/tmp}/gnome-smoke.XXXXXX")
        cp "$work"/*.png "$work"/*.log "$kept"/ 2>/dev/null || true
        echo "smoke: screenshots and logs kept in $kept" >&2
        if [[ -s $work/game-stderr.log ]]; then
            echo "smoke: the game's error output, its last 60 lines:" >&2
            tail -n 60 "$work/game-stderr.log" >&2
        fi
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A sound server of its own, so that the game plays (and says nothing about a missing one).
source "$here/../sound/sound_server.sh"
start_sound_server "$work/sound" || exit 1
pids+=("$sound_server_pid")

# The session's own folders and settings: nothing of the machine's user is read. GLib's key file
# backend reads the settings from a file, where the test's extension is enabled.
session=$work/session
mkdir -p "$session/home" "$session/config/glib-2.0/settings" "$session/cache"
mkdir -m 700 "$session/runtime"
uuid=tavelune-test@tavelune.github.io
extension=$session/data/gnome-shell/extensions/$uuid
mkdir -p "$extension"
cp "$here/gnome_shell/$extension_form/extension.js" "$extension/"
cat >"$extension/metadata.json" <<METADATA
{"uuid": "$uuid", "name": "Tavelune test", "description": "Opens the test's private shell to the test",
 "shell-version": ["$shell_major"]}
METADATA
cat >"$session/config/glib-2.0/settings/keyfile" <<SETTINGS
[org/gnome/shell]
enabled-extensions=['$uuid']
disable-user-extensions=false
SETTINGS
# The shell offers to force a window to quit that has not answered its ping for 5 s, in a box of
# its own that takes the keyboard, whose default button is "Force Quit": the test's next Return
# then ends the game. Emulated, the sanitizer build shows a box for the first time 17 s after F1
# (Debian 13 arm64), with no answer meanwhile; there the shell does not check. Natively it checks
# as on a player's desktop.
if [[ -n ${TAVELUNE_EMULATED:-} ]]; then
    printf '[org/gnome/mutter]\ncheck-alive-timeout=0\n' >>"$session/config/glib-2.0/settings/keyfile"
fi
session_env=(env -i PATH="$PATH" HOME="$session/home" XDG_RUNTIME_DIR="$session/runtime"
    XDG_CONFIG_HOME="$session/config" XDG_DATA_HOME="$session/data" XDG_CACHE_HOME="$session/cache"
    GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    LANG="${LANG:-C.UTF-8}" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$session/system_bus")

# The shell will not start without a system bus: a private one that lets everyone in, and a
# private session bus.
cat >"$session/system.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$session/system_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONFIG
"${session_env[@]}" dbus-daemon --config-file="$session/system.conf" --nofork \
    >"$work/system-bus.log" 2>&1 &
pids+=($!)
"${session_env[@]}" dbus-daemon --session --address="unix:path=$session/session_bus" --nofork \
    >"$work/session-bus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$session/session_bus
socket_up() { [[ -S $1 ]] && echo up; }
wait_for 60 socket_up "$session/system_bus" >/dev/null || fail "the private system bus did not start"
wait_for 60 socket_up "$session/session_bus" >/dev/null || fail "the private session bus did not start"

"${session_env[@]}" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" gnome-shell --headless \
    --wayland --no-x11 --virtual-monitor 1280x800 >"$work/shell.log" 2>&1 &
shell_pid=$!
pids+=("$shell_pid")

shell_eval() { /usr/bin/python3 "$here/gnome_shell/shell.py" eval "$1"; }
shell_ready() { [[ $(shell_eval 'global.context.unsafe_mode') == true ]] && echo ready; }
if ! wait_for 120 shell_ready >/dev/null; then
    kill -0 "$shell_pid" 2>/dev/null ||
        skip "GNOME Shell $shell_version did not start here; its last words: $(tail -n 10 "$work/shell.log")"
    fail "GNOME Shell $shell_version does not answer through the test's extension: $(tail -n 5 "$work/shell.log")"
fi
socket=$session/runtime/wayland-0
[[ -S $socket ]] || fail "GNOME Shell has no Wayland socket at $socket"
echo "smoke: GNOME Shell $shell_version started, headless, Wayland only"

# A virtual keyboard and pointer of the shell's own, and the game's windows as the shell sees them;
# the shell starts in its overview, which would cover the windows.
shell_eval '(() => {
    const {Clutter, GLib, Meta} = imports.gi;
    // GNOME 48 reaches the backend through the stage; 43 has only the default one.
    const backend = global.stage.context?.get_backend() ?? Clutter.get_default_backend();
    const seat = backend.get_default_seat();
    const keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    const pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    let time = GLib.get_monotonic_time();
    const next = () => (time = Math.max(time + 1000, GLib.get_monotonic_time()));
    const frame = w => {
        const r = w.get_frame_rect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
    };
    global.taveluneTest = {
        // Keys by their key names: "F1" pressed and released, "+Alt_L" pressed, "-Alt_L" released.
        keys(names) {
            for (const name of names) {
                const keyval = Clutter[`KEY_${name.replace(/^[+-]/, "")}`];
                if (keyval === undefined)
                    throw new Error(`no key ${name}`);
                if (name[0] !== "-")
                    keyboard.notify_keyval(next(), keyval, Clutter.KeyState.PRESSED);
                if (name[0] !== "+")
                    keyboard.notify_keyval(next(), keyval, Clutter.KeyState.RELEASED);
            }
            return true;
        },
        // Clicks of the first button at x, y of the screen, count of them in a row.
        click(x, y, count) {
            pointer.notify_absolute_motion(next(), x, y);
            for (let i = 0; i < count; i++) {
                pointer.notify_button(next(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
                pointer.notify_button(next(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
            }
            return true;
        },
        windows(appId) {
            return global.get_window_actors().map(a => a.meta_window)
                .filter(w => w.get_wm_class() === appId).map(w => ({
                    title: w.get_title(), appId: w.get_wm_class(), frame: frame(w),
                    maximized: w.get_maximized ? w.get_maximized() !== 0 : w.is_maximized(),
                    minimized: w.minimized,
                    focused: w.has_focus(),
                    parent: w.get_transient_for()?.get_title() ?? null,
                }));
        },
        // How many menus are shown (the test runs no other program with menus).
        menus() {
            const types = [Meta.WindowType.DROPDOWN_MENU, Meta.WindowType.POPUP_MENU];
            return global.get_window_actors()
                .filter(a => types.includes(a.meta_window.get_window_type())).length;
        },
        restore(title) {
            global.get_window_actors().map(a => a.meta_window)
                .filter(w => w.get_title() === title).forEach(w => {
                    w.unminimize();
                    w.activate(global.get_current_time());
                });
            return true;
        },
        close(title) {
            global.get_window_actors().map(a => a.meta_window)
                .filter(w => w.get_title() === title)
                .forEach(w => w.delete(global.get_current_time()));
            return true;
        },
        workArea() {
            const r = Main.layoutManager.getWorkAreaForMonitor(Main.layoutManager.primaryIndex);
            return {x: r.x, y: r.y, width: r.width, height: r.height};
        },
    };
    return true;
})()' >/dev/null || fail "the shell did not take the test's helpers"
# Hidden once the shell has started up, whose last step may show the overview again.
no_overview() {
    [[ $(shell_eval '(() => {
        const startingUp = Main.layoutManager._startingUp;
        if (!startingUp)
            Main.overview.hide();
        return !startingUp && !Main.overview.visible && !Main.overview.animationInProgress;
    })()') == true ]] && echo hidden
}
wait_for 60 no_overview >/dev/null || fail "the shell's overview stays over the windows"

# The windows of the game: one JSON object a line.
windows() { shell_eval "global.taveluneTest.windows('$app_id')" | jq -c '.[]'; }
splash_window() { windows | jq -c 'select(.frame.width == 187 and .frame.height == 187)'; }
game_window() { windows | jq -c 'select(.title == "Tavelune" and .frame.width > 187)'; }
focused_game_window() { game_window | jq -c 'select(.focused)'; }
# A box with this title that has the keyboard.
box_window() { windows | jq -c --arg title "$1" 'select(.title == $title and .focused)'; }
# Waits for the box with this title, which must stand over the game window, as its dialog: centred
# across it, and within it from top to bottom. Qt 6.4 tells the compositor the box's size without
# the borders of its own title bar, and the compositor centres that size: the box may stand off
# by a border's width (the game window's frame, 640 pixels wide inside, shows it).
expect_box_over_game_window() {
    local box game
    box=$(wait_for 30 box_window "$1") || fail "$2"
    game=$(game_window)
    jq -e --argjson game "$game" '.parent == "Tavelune" and
        ((.frame.x + .frame.width / 2) - ($game.frame.x + $game.frame.width / 2) | fabs) <=
            ($game.frame.width - 640) / 2 + 1 and
        .frame.y >= $game.frame.y and
        .frame.y + .frame.height <= $game.frame.y + $game.frame.height' <<<"$box" >/dev/null ||
        fail "the box $1 is not over the game window $(field .frame "$game"): $(field .frame "$box")"
    echo "smoke: the box $1 opened over the game window"
}
no_box_window() { [[ -z $(windows | jq -c --arg title "$1" 'select(.title == $title)') ]] && echo gone; }
field() { jq -c -r "$1" <<<"$2"; }
# Keys by their names, as the shell's keyboard types them: "F1", "+Alt_L" (held), "-Alt_L".
keys() {
    local names
    names=$(printf '%s\n' "$@" | jq -R . | jq -sc .)
    shell_eval "global.taveluneTest.keys($names)" >/dev/null || fail "the shell did not type $*"
}
# Keys that open a menu, then the menu seen on the screen before any other key, as a player sees
# it: the shell gives a menu the keyboard only for the latest key typed, and keys typed at once
# after it would be later already (the menu closes as it opens; seen at load 20).
menu_shown() { (($(shell_eval 'global.taveluneTest.menus()') > 0)) && echo shown; }
open_menu() {
    keys "$@"
    wait_for 30 menu_shown >/dev/null || fail "no menu opened on $*"
}

# Starts the game and waits for its splash, then for the game window in its place.
start_game() {
    env -u DISPLAY WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$work/client" \
        XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland \
        "$game" 2>>"$work/game-stderr.log" &
    game_pid=$!
    splash=$(wait_for 60 splash_window) || splash_missed "the splash window did not map"
    [[ $(field .appId "$splash") == "$app_id" ]] || fail "the splash's application id is not $app_id"
    # Centred where windows go, below the shell's top bar, as on X11 it is centred on the screen.
    # The shell lists a new window, at its size, a moment before it places and shows it, at the
    # top-left of the work area: a busy machine lets the test see that moment.
    local area
    area=$(shell_eval 'global.taveluneTest.workArea()')
    centred_splash() {
        splash_window | jq -c --argjson area "$area" 'select(
            ((.frame.x + .frame.width / 2) - ($area.x + $area.width / 2) | fabs) <= 1 and
            ((.frame.y + .frame.height / 2) - ($area.y + $area.height / 2) | fabs) <= 1)'
    }
    wait_for 60 centred_splash >/dev/null ||
        splash_missed "the splash is not centred on the screen: $(field .frame "$(splash_window)")"
    echo "smoke: splash mapped borderless, 187x187, centred"
    # Likewise the game window, placed and shown once it has the keyboard.
    window=$(wait_for 60 focused_game_window) || fail "the game window did not map after the splash"
    [[ -z $(splash_window) ]] || fail "the splash is still shown with the game window"
    kill -0 "$game_pid" || fail "the program ended at the hand-over"
    echo "smoke: game window mapped"
}
mkdir -m 700 "$work/client"

# The picture, 640x480, at the bottom of the window's frame: the game draws its own title bar on
# GNOME, inside the window, with no border.
picture_geometry() {
    local node
    node=$(game_window) || return 1
    echo "$(field .frame.x "$node") $(($(field .frame.y "$node") + \
        $(field .frame.height "$node") - 480)) 640 480"
}
shot() {
    # shellcheck disable=SC2046 # the geometry is four numbers
    /usr/bin/python3 "$here/gnome_shell/shell.py" shot $(picture_geometry) "$work/$1.png" >/dev/null
}
# How many pixels of two pictures differ; a picture may be cut as file.png[78x78+10+20].
differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print $1 }'; }
differs_from_first_shot() {
    shot now && [[ $(differing "$work/first.png" "$work/now.png") != 0 ]] && echo differs
}
same_place() {
    local now
    now=$(game_window) || return 1
    [[ $(field '.frame' "$now") == "$(field '.frame' "$window")" && $(field .maximized "$now") == false ]]
}

start_game
[[ $(field .appId "$window") == "$app_id" ]] || fail "the game window's application id is not $app_id"
[[ $(field .frame.width "$window") == 640 ]] ||
    fail "the game window has borders, not the game's own title bar: $(field .frame "$window")"

# The board painted: each square shows the square at rest, pixel for pixel, once the window has
# its title bar and its first picture on screen.
board_at_rest() {
    local row column x y
    shot first || return 1
    for row in 0 1 2; do
        for column in 0 1 2; do
            x=$((187 + column * 79 + (column == 2)))
            y=$((22 + row * 79))
            [[ $(differing "$work/first.png[78x78+$x+$y]" "$rest_square") == 0 ]] || return 1
        done
    done
    echo painted
}
wait_for 30 board_at_rest >/dev/null || fail "the board is not painted as nine squares at rest"
echo "smoke: board painted, window frame $(field '"\(.frame.width)x\(.frame.height)"' "$window")"

# Every way left to ask for the window maximised, each followed by F1: the window keeps its fixed
# size, its place and its normal state. A refusal shows no change to wait for, but the rules box
# comes after the request's answer. The game's own title bar has no maximise button: on its right,
# 38 pixels high, round buttons 24 pixels wide, 8 from the edge and 6 apart: close, then minimise.
window=$(game_window)
frame=$(field .frame "$window")
# The middle of the title bar, and of a button of a window's bar, the first from the right being 1.
title_bar="$(($(field .x "$frame") + $(field .width "$frame") / 2)), $(($(field .y "$frame") + 19)), 2"
bar_button() { echo "$(($(field .x "$1") + $(field .width "$1") - 20 - ($2 - 1) * 30)), $(($(field .y "$1") + 19)), 1"; }
for request in "Super+Up" "a double click on the title bar"; do
    case $request in
    Super+Up) keys +Super_L Up -Super_L ;;
    *) shell_eval "global.taveluneTest.click($title_bar)" >/dev/null ;;
    esac
    keys F1
    expect_box_over_game_window "LE JEU" "F1 did not open the rules box"
    same_place || fail "$request moved or maximised the game window: $(game_window)"
    echo "smoke: $request left the window as it was"
    keys Return
    wait_for 30 no_box_window "LE JEU" >/dev/null || fail "the rules box did not close on Return"
done
echo "smoke: rules box opened and closed"

# The close button of the rules box's own title bar.
keys F1
expect_box_over_game_window "LE JEU" "F1 did not open the rules box"
shell_eval "global.taveluneTest.click($(bar_button "$(field .frame "$(box_window "LE JEU")")" 1))" \
    >/dev/null
wait_for 30 no_box_window "LE JEU" >/dev/null || fail "the rules box's close button did not close it"
echo "smoke: the box's close button closed it"

# The game window's minimise button, then the window back as it was; GO then shows that it is
# painted still.
minimised() { [[ $(field .minimized "$(game_window)") == true ]] && echo minimised; }
shell_eval "global.taveluneTest.click($(bar_button "$frame" 2))" >/dev/null
wait_for 30 minimised >/dev/null || fail "the title bar's minimise button did not minimise the window"
shell_eval 'global.taveluneTest.restore("Tavelune")' >/dev/null
back() { same_place && [[ $(field .focused "$(game_window)") == true ]] && echo back; }
wait_for 30 back >/dev/null || fail "the window did not come back as it was: $(game_window)"
echo "smoke: the title bar's minimise button minimised the window; it came back as it was"

keys F2
wait_for 30 differs_from_first_shot >/dev/null || fail "GO lit no square"
keys a 5 KP_7 Return Tab space
kill -0 "$game_pid" || fail "the game ended while playing"
echo "smoke: GO lit the board; keys typed"

# Jeu > Quiter from the keyboard: Alt takes the menu bar, Down opens Jeu.
open_menu +Alt_L -Alt_L Down
keys Down Return
expect_clean_exit "$game_pid" 30
game_pid=
echo "smoke: Quiter ended the program with status 0"

# The settings' input boxes from the menu Option: the fastest ticks and a single error allowed,
# so that GO soon loses the game; its question answered "Oui", the game starts again.
start_game
answer_box() {
    expect_box_over_game_window "$1" "the box $1 did not open"
    local digits
    mapfile -t digits < <(grep -o . <<<"$2")
    keys End BackSpace BackSpace BackSpace BackSpace "${digits[@]}" Return
    wait_for 30 no_box_window "$1" >/dev/null || fail "the box $1 did not close on Return"
}
open_menu +Alt_L -Alt_L Right Down
keys Return
answer_box VITESSE 100
open_menu +Alt_L -Alt_L Right Down
keys Down Return
answer_box ERREURS 1
echo "smoke: settings input boxes answered"
keys F2
# At 100 ms the loss comes within a few ticks; with the settings left at 3000 ms and 10 errors it
# would take six ticks, 18 s.
wait_for 15 box_window FIN >/dev/null || fail "the game was not lost soon with the new settings"
expect_box_over_game_window FIN "the game-over box did not open"
keys Return
wait_for 30 no_box_window FIN >/dev/null || fail "the game-over box did not close on Return"
kill -0 "$game_pid" || fail "the program ended on Oui"
echo "smoke: game over, Oui plays again"

# The compositor's close.
shell_eval "global.taveluneTest.close('Tavelune')" >/dev/null
still_running() { kill -0 "$game_pid" 2>/dev/null || echo ended; }
if ! wait_for 30 still_running >/dev/null && command -v gdb >/dev/null; then
    # Where the program stands, for a run whose machine is gone.
    echo "smoke: the program is still running 30 s after the compositor's close; its threads:" >&2
    gdb -p "$game_pid" -batch -ex 'thread apply all bt 20' 2>&1 | grep -E '^(Thread|#)' >&2 || true
fi
expect_clean_exit "$game_pid" 30
game_pid=
echo "smoke: the compositor's close ended the program with status 0"

[[ ! -s $work/game-stderr.log ]] || fail "the game wrote on its error output: $(cat "$work/game-stderr.log")"
echo "smoke: nothing on the error output"
