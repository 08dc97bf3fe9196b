#!/usr/bin/env bash
# Runs `make test` on a fresh minimal Debian root, as a new user would on a new machine:
#
#   tools/test-in-debian.sh bookworm|trixie [SOURCE]
#
# debootstrap builds the root from the Debian mirror that this machine's apt already uses
# (MIRROR=URL overrides it), the committed HEAD of SOURCE (a git checkout, this one by default) is
# cloned into it, and `make test` runs there as root, installing what it needs through
# tools/install-deps.sh. CI=true is passed on as in CI, so that warnings fail the build
# (CI= turns it off). The root lives under ROOTS_DIR (/var/tmp/tavelune-roots) and is removed at
# the end unless KEEP_ROOT=1; downloaded packages are kept in CACHE_DIR
# (/var/cache/tavelune-test-in-debian) so that a second run fetches nothing again. Needs root,
# debootstrap, git and unshare (util-linux). Exits with the status of `make test`.
set -euo pipefail

release=${1:?usage: test-in-debian.sh bookworm|trixie [SOURCE]}
source_repo=$(cd "${2:-$(dirname "$0")/..}" && git rev-parse --show-toplevel)
roots_dir=${ROOTS_DIR:-/var/tmp/tavelune-roots}
cache_dir=${CACHE_DIR:-/var/cache/tavelune-test-in-debian}/$release
ci=${CI-true}

die() { echo "test-in-debian: $*" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || die "run it as root (debootstrap and chroot need it)"
for tool in debootstrap git unshare chroot; do
    command -v "$tool" >/dev/null || die "$tool is missing (apt-get install debootstrap git util-linux)"
done
[[ -e /usr/share/debootstrap/scripts/$release ]] || die "debootstrap does not know '$release'"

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
root=$(mktemp -d "$roots_dir/$release.XXXXXX")
chmod 755 "$root"
started=$SECONDS

# Removes the root once nothing is mounted in it any more (the mounts live in a private mount
# namespace and go with it; --one-file-system keeps rm on the root's own files whatever happens).
cleanup() {
    local status=$?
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

echo "test-in-debian: $release from $mirror into $root"
debootstrap --variant=minbase --include=ca-certificates,make \
    --cache-dir="$cache_dir/debootstrap" "$release" "$root" "$mirror"

cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb ${mirror%/debian}/debian-security $release-security main
EOF
echo "$release-tavelune" >"$root/etc/hostname"

git clone --quiet --no-local "$source_repo" "$root/root/tavelune"
echo "test-in-debian: testing $(git -C "$root/root/tavelune" log -1 --format='%h %s')"

# A private mount, PID and IPC namespace: whatever the tests leave running ends with it, and so
# do the mounts.
set +e
unshare --mount --pid --ipc --fork --propagation private bash -euo pipefail -c '
    root=$1 cache=$2 ci=$3
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount --bind "$cache" "$root/var/cache/apt/archives"
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb CI="$ci" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "apt-get update -q && cd /root/tavelune && make test"
' test-in-debian "$root" "$cache_dir/apt" "$ci"
status=$?
set -e

elapsed=$((SECONDS - started))
printf 'test-in-debian: %s: make test exited %d after %dm%02ds\n' \
    "$release" "$status" $((elapsed / 60)) $((elapsed % 60))
exit "$status"
