#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tavelune need, when they are missing.
# Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(
    # build
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    # GNOME's place for the boxes and the splash, and the maximise request withdrawn: GTK's shell
    # protocol and the standard one over the Wayland client library, on the Wayland surfaces that
    # Qt's platform interface hands out
    libwayland-dev wayland-protocols qt6-base-private-dev
    # the application icon, rendered from its drawing
    qt6-svg-dev
    # packaging and its checks (librsvg draws the icon as desktops do; lintian, and man-db and
    # groff for the manual pages)
    desktop-file-utils appstream devscripts dpkg-dev librsvg2-bin lintian man-db groff-base
    # tests
    libgtest-dev
    # the sound: libpulse to build; a private PulseAudio server and its clients for the tests
    libpulse-dev pulseaudio pulseaudio-utils
    # robustness: fuzzing (clang's libFuzzer), memory checks, the key storm on an X server
    clang libclang-rt-dev valgrind xvfb xauth xdotool x11-utils imagemagick
    # the smoke test: the real game under Xvfb with a light window manager, driven and observed
    xvfb xauth openbox xdotool x11-utils
    # the accessibility test: a private session bus, the accessibility bus, a reader of it
    dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
    # the Wayland smoke test: the real game as a native Wayland client on a headless compositor
    sway wtype grim jq qt6-wayland
    # the GNOME smoke test: the real game on a headless GNOME Shell (Wayland only, on private
    # buses), read and driven through the shell's own scripting and screenshots
    gnome-shell dbus-daemon python3-gi jq imagemagick
    # benchmarks: the X client that watches windows map
    libxcb1-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
