#!/usr/bin/env bash
# Installs the Debian packages that one or more of the project's uses need, when they are missing:
#
#   tools/install-deps.sh GROUP...
#
# build    building and running the game (make build, make run)
# test     the tests, on top of build (make test)
# package  the Debian package, on top of build (make package)
# bench    the benchmarks, on top of build (make bench)
#
# Safe to run again: it installs nothing that is already there. As root it installs what is
# missing and says what; as another user it lists what is missing and fails.
set -euo pipefail

build=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    # GNOME's place for the boxes and the splash, and what its compositor offers: GTK's shell
    # protocol over the Wayland client library, on the Wayland surfaces that Qt's platform
    # interface hands out
    libwayland-dev qt6-base-private-dev
    # the application icon, rendered from its drawing
    qt6-svg-dev
    # the sound, through the desktop's sound server
    libpulse-dev
    # speech for screen readers: the speech service's client library, which the game links where
    # its Qt has no announcements (before Qt 6.8)
    libspeechd-dev
    # the game as a native client of a Wayland desktop
    qt6-wayland
)

# What the tests and the benchmarks are built against.
test_frameworks=(libgtest-dev libxcb1-dev)

test=(
    "${test_frameworks[@]}"
    # the packaging checks (librsvg draws the icon as desktops do; lintian, and man-db and groff
    # for the manual pages)
    desktop-file-utils appstream devscripts dpkg-dev file librsvg2-bin lintian man-db groff-base
    # a private PulseAudio server and its clients, which the sound tests record
    pulseaudio pulseaudio-utils
    # robustness: fuzzing (clang's libFuzzer), memory checks, the key storm on an X server
    clang libclang-rt-dev valgrind xvfb xdotool x11-utils imagemagick
    # the smoke test: the real game under Xvfb with a light window manager, driven and observed
    openbox
    # the accessibility test: a private session bus, the accessibility bus, a reader of it
    dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
    # the screen reader test: the game played by ear under the real Orca, both speaking through a
    # private speech-dispatcher with espeak-ng
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    # the Wayland smoke test: the real game on a headless compositor
    sway wtype grim jq
    # the KWin smoke test: the real game on a headless KWin under its Breeze title bar, read
    # through KWin's scripts and screenshots over a private session bus, and typed to by a small
    # client of KWin's fake-input interface, built from that protocol's description and the Linux
    # key codes
    kwin-wayland kwin-style-breeze dbus-daemon dbus-bin python3-gi jq imagemagick
    libwayland-dev plasma-wayland-protocols linux-libc-dev
    # the GNOME smoke test: the real game on a headless GNOME Shell (Wayland only, on private
    # buses), read and driven through the shell's own scripting and screenshots
    gnome-shell dbus-daemon python3-gi jq imagemagick
)

# dpkg-buildflags for the hardening flags, dpkg-shlibdeps and file for the package's dependencies.
package=(dpkg-dev file)

bench=(
    "${test_frameworks[@]}"
    # each benchmark on a private X server, its sounds through a private PulseAudio server
    xvfb xauth pulseaudio pulseaudio-utils
)

(($# > 0)) || { echo "usage: install-deps.sh build|test|package|bench..." >&2; exit 2; }
wanted=()
for group in "$@"; do
    case $group in
    build) wanted+=("${build[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    *) echo "install-deps.sh: no group '$group' (build, test, package or bench)" >&2; exit 2 ;;
    esac
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages for $*: ${missing[*]}" >&2
    echo "Install them as root: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

echo "Installing for $*: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
