#!/usr/bin/env bash
# Runs `make test` on a fresh minimal Debian root, as a new user would on a new machine:
#
#   tools/test-in-debian.sh bookworm|trixie [ARCHITECTURE] [SOURCE]
#
# ARCHITECTURE is a Debian architecture name (amd64, arm64...), this machine's own by default. A
# foreign one runs by emulation: qemu-user-static, registered through binfmt_misc, runs the
# root's programs, and the script installs and registers it when it is missing (it says so, and
# stops with the reason where the machine cannot); where Debian's stable release has a newer QEMU
# than the machine's, that one runs the root, for the run only. SOURCE is a git checkout, this one
# by default; it may also come second (`test-in-debian.sh trixie ../other-checkout`): a second
# argument that names a folder is the source.
#
# debootstrap builds the root from the Debian mirror that this machine's apt already uses
# (MIRROR=URL overrides it), the committed HEAD of SOURCE is cloned into it, and `make test` runs
# there as root, installing what it needs through tools/install-deps.sh (first, with the machine's
# network; the tests then run in a network namespace of their own). CI=true is passed on as
# in CI, so that warnings fail the build (CI= turns it off). The root lives under ROOTS_DIR
# (/var/tmp/tavelune-roots) and is removed at the end unless KEEP_ROOT=1; downloaded packages are
# kept in CACHE_DIR (/var/cache/tavelune-test-in-debian), one folder for each release and
# architecture, so that a second run fetches nothing again. Needs root, debootstrap, git, unshare
# (util-linux) and ip (iproute2). Exits with the status of `make test`.
set -euo pipefail

usage="usage: test-in-debian.sh bookworm|trixie [ARCHITECTURE] [SOURCE]"
release=${1:?$usage}
host_arch=$(dpkg --print-architecture)
arch=$host_arch
source_arg=$(dirname "$0")/..
if [[ $# -ge 2 && -d $2 ]]; then
    source_arg=$2
    [[ $# -eq 2 ]] || { echo "$usage" >&2; exit 2; }
elif [[ $# -ge 2 ]]; then
    arch=$2
    source_arg=${3:-$source_arg}
    [[ $# -le 3 ]] || { echo "$usage" >&2; exit 2; }
fi
source_repo=$(cd "$source_arg" && git rev-parse --show-toplevel)
roots_dir=${ROOTS_DIR:-/var/tmp/tavelune-roots}
cache_dir=${CACHE_DIR:-/var/cache/tavelune-test-in-debian}/$release-$arch
ci=${CI-true}

die() { echo "test-in-debian: $*" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || die "run it as root (debootstrap and chroot need it)"
for tool in debootstrap git unshare chroot ip; do
    command -v "$tool" >/dev/null ||
        die "$tool is missing (apt-get install debootstrap git util-linux iproute2)"
done
[[ -e /usr/share/debootstrap/scripts/$release ]] || die "debootstrap does not know '$release'"

# QEMU's name for each architecture whose programs this machine may have to emulate.
qemu_name() {
    case $1 in
    amd64) echo x86_64 ;;
    arm64) echo aarch64 ;;
    armel | armhf) echo arm ;;
    i386) echo i386 ;;
    mips64el) echo mips64el ;;
    ppc64el) echo ppc64le ;;
    riscv64) echo riscv64 ;;
    s390x) echo s390x ;;
    *) return 1 ;;
    esac
}

# Makes sure the kernel hands ARCH's programs to QEMU: binfmt_misc mounted, qemu-user-static
# installed, its entry registered and enabled. The entry is registered with the fix-binary flag,
# so the kernel opens the emulator here, and the root needs no copy of it.
emulate() {
    local arch=$1 qemu entry
    qemu=$(qemu_name "$arch") || die "no emulator known for the architecture '$arch'"
    entry=/proc/sys/fs/binfmt_misc/qemu-$qemu
    if [[ ! -e /proc/sys/fs/binfmt_misc/status ]]; then
        echo "test-in-debian: mounting binfmt_misc"
        # A second run started at the same moment may have mounted it first.
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc ||
            [[ -e /proc/sys/fs/binfmt_misc/status ]] ||
            die "this machine cannot run $arch programs: binfmt_misc cannot be mounted here"
    fi
    if [[ ! -e /usr/share/binfmts/qemu-$qemu ]] || ! command -v update-binfmts >/dev/null; then
        echo "test-in-debian: installing qemu-user-static and binfmt-support to run $arch programs"
        apt-get install -y -q --no-install-recommends qemu-user-static binfmt-support ||
            die "cannot install qemu-user-static and binfmt-support"
    fi
    [[ -e /usr/share/binfmts/qemu-$qemu ]] || die "qemu-user-static has no emulator for $arch"
    if [[ ! -e $entry ]] || [[ $(head -n 1 "$entry") != enabled ]]; then
        echo "test-in-debian: registering qemu-$qemu with binfmt_misc"
        update-binfmts --import "qemu-$qemu" >/dev/null 2>&1 || true
        update-binfmts --enable "qemu-$qemu" || die "cannot register qemu-$qemu with binfmt_misc"
    fi
    [[ $(head -n 1 "$entry" 2>/dev/null) == enabled ]] ||
        die "binfmt_misc does not hand $arch programs to QEMU ($entry)"
    grep -q '^flags:.*F' "$entry" ||
        die "qemu-$qemu is registered without the fix-binary flag: the root could not reach it"
}
# An x86-64 kernel runs i386 programs itself.
emulated=
if [[ $arch != "$host_arch" && ! ($host_arch == amd64 && $arch == i386) ]]; then
    emulated=yes
    emulate "$arch"
fi

# The Debian archive as this machine's apt sources name it: the first URI ending in /debian,
# in one-line (sources.list) or deb822 (*.sources) form.
host_mirror() {
    local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
    cat "${lists[@]}" 2>/dev/null |
        grep -oE '^[[:space:]]*(deb[[:space:]]+(\[[^]]*\][[:space:]]+)?|URIs:[[:space:]]*)[a-z]+://[^[:space:]]*/debian/?([[:space:]]|$)' |
        grep -oE '[a-z]+://[^[:space:]]*' | head -n 1 | sed 's:/*$::' || true
}
mirror=${MIRROR:-$(host_mirror)}
[[ -n $mirror ]] || die "no Debian mirror found in /etc/apt/sources.list*; set MIRROR=URL"

mkdir -p "$roots_dir" "$cache_dir/debootstrap" "$cache_dir/apt/partial"
root=$(mktemp -d "$roots_dir/$release-$arch.XXXXXX")
chmod 755 "$root"
started=$SECONDS

binfmt_entry=
# Removes the root once nothing is mounted in it any more (the mounts live in a private mount
# namespace and go with it; --one-file-system keeps rm on the root's own files whatever happens).
cleanup() {
    local status=$?
    if [[ -n $binfmt_entry ]]; then
        echo -1 >"/proc/sys/fs/binfmt_misc/$binfmt_entry" ||
            echo "test-in-debian: cannot remove the binfmt_misc entry $binfmt_entry" >&2
    fi
    if [[ ${KEEP_ROOT:-0} == 1 ]]; then
        echo "test-in-debian: the root stays in $root"
    elif findmnt -rn -o TARGET | grep -q "^$root"; then
        echo "test-in-debian: something is still mounted under $root; left in place" >&2
    else
        rm -rf --one-file-system "$root"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The emulator matters: under Debian 12's QEMU 7.2 the AddressSanitizer programs that Debian 13's
# arm64 build runs grow past 11 GB until the kernel ends them, and GNOME Shell draws too slowly to
# place the 8-second splash, where under Debian 13's QEMU 10 the former run in 18 MB and the
# shell's test passes, on either release. So when Debian's stable release (or the root's, if newer)
# has a newer qemu-user than the one installed here, its static emulator for this machine (from
# the same mirror, kept under CACHE_DIR) is registered with binfmt_misc, by its package's own
# line under a name of this run's, until the run ends. The kernel tries the newest entry first:
# meanwhile every program of that architecture on the machine runs under it.
newer_emulator() {
    local qemu=$1 apt_dir=${CACHE_DIR:-/var/cache/tavelune-test-in-debian}/qemu-$host_arch
    local installed candidate suite line deb unpacked type offset magic mask interpreter flags
    local apt=(-o Dir::State="$apt_dir/state" -o Dir::State::status="$apt_dir/status"
        -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts=/nonexistent -o APT::Architecture="$host_arch"
        -o APT::Sandbox::User=root -q)
    installed=$(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null) || return 0
    mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
    touch "$apt_dir/status"
    for suite in stable "$release"; do
        printf 'deb %s %s main\ndeb %s %s-updates main\n' "$mirror" "$suite" "$mirror" "$suite"
    done >"$apt_dir/sources.list"
    apt-get "${apt[@]}" update >/dev/null ||
        die "cannot read the package lists of stable and $release from $mirror"
    candidate=$(apt-cache "${apt[@]}" show --no-all-versions qemu-user 2>/dev/null |
        sed -n 's/^Version: //p')
    [[ -n $candidate ]] && dpkg --compare-versions "$candidate" gt "$installed" || return 0
    unpacked=$apt_dir/qemu-user-${candidate#*:}
    if [[ ! -d $unpacked ]]; then
        (cd "$apt_dir" && apt-get "${apt[@]}" download "qemu-user=$candidate" >/dev/null) ||
            die "cannot download qemu-user $candidate"
        deb=$(ls "$apt_dir"/qemu-user_*"${candidate#*:}"_"$host_arch".deb)
        rm -rf "$unpacked.new"
        dpkg-deb -x "$deb" "$unpacked.new" && mv "$unpacked.new" "$unpacked"
    fi
    line=$(cat "$unpacked/usr/share/qemu/binfmt.d/qemu-$qemu.conf" 2>/dev/null) || {
        echo "test-in-debian: qemu-user $candidate registers no emulator for $arch;" \
            "this machine's QEMU $installed runs the root"
        return 0
    }
    # :name:type:offset:magic:mask:interpreter:flags, with this run's name and the unpacked
    # emulator; the fix-binary flag (F) makes the kernel open it now.
    IFS=: read -r _ _ type offset magic mask interpreter flags <<<"$line"
    [[ $flags == *F* ]] ||
        die "qemu-user $candidate registers qemu-$qemu without the fix-binary flag"
    # A run that was killed could not remove its entry; the one whose process is gone goes now.
    local entry
    for entry in /proc/sys/fs/binfmt_misc/tavelune-"$qemu"-*; do
        [[ -e $entry ]] && ! kill -0 "${entry##*-}" 2>/dev/null || continue
        echo "test-in-debian: removing ${entry##*/}, left by a run that was ended"
        echo -1 >"$entry"
    done
    binfmt_entry=tavelune-$qemu-$$
    echo "test-in-debian: Debian's QEMU $candidate runs the root (this machine's is $installed)"
    echo ":$binfmt_entry:$type:$offset:$magic:$mask:$(realpath "$unpacked$interpreter"):$flags" \
        >/proc/sys/fs/binfmt_misc/register ||
        die "cannot register qemu-$qemu of qemu-user $candidate"
}
[[ -z $emulated ]] || newer_emulator "$(qemu_name "$arch")"

echo "test-in-debian: $release for $arch from $mirror into $root"
debootstrap --arch="$arch" --variant=minbase --include=ca-certificates,make \
    --cache-dir="$cache_dir/debootstrap" "$release" "$root" "$mirror"

cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb ${mirror%/debian}/debian-security $release-security main
EOF
echo "$release-tavelune" >"$root/etc/hostname"

git clone --quiet --no-local "$source_repo" "$root/root/tavelune"
echo "test-in-debian: testing $(git -C "$root/root/tavelune" log -1 --format='%h %s')"

# Runs the command $2 in the root as root, in a private mount, PID and IPC namespace: whatever it
# leaves running ends with it, and so do the mounts. With $1 = isolated, in a network namespace of
# its own too, with only a loopback: the X servers and buses of the tests listen on abstract
# sockets, which belong to the network namespace, and a second root's tests run beside must
# neither reach them nor be reached (with a Debian 12 root's tests running beside, two tests of a
# Debian 13 root saw openbox fail to open the display of their own X server, which answered at
# once after).
in_root() {
    local network=$1 command=$2
    unshare --mount --pid --ipc --fork --propagation private ${network:+--net} \
        bash -euo pipefail -c '
        root=$1 cache=$2 ci=$3 network=$4 command=$5
        [[ -z $network ]] || ip link set lo up
        mount -t proc proc "$root/proc"
        mount -t sysfs -o ro sysfs "$root/sys"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
        mount --bind "$cache" "$root/var/cache/apt/archives"
        chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb CI="$ci" \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            bash -c "$command"
    ' test-in-debian "$root" "$cache_dir/apt" "$ci" "$network" "$command"
}

# The packages first, with the machine's network; then the tests, in their own.
set +e
in_root "" "apt-get update -q && cd /root/tavelune && make test-deps" &&
    in_root isolated "cd /root/tavelune && make test"
status=$?
set -e

elapsed=$((SECONDS - started))
printf 'test-in-debian: %s on %s: make test exited %d after %dm%02ds\n' \
    "$release" "$arch" "$status" $((elapsed / 60)) $((elapsed % 60))
exit "$status"
