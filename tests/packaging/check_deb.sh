#!/usr/bin/env bash
# check_deb.sh WORK_DIR VERSION: builds the Debian package as `make package` does, in
# WORK_DIR/build, and checks it: lintian finds no error and no warning; its control fields, its
# dependencies against this machine, its files (owned by root, none writable by others, matching
# their checksums), their layout once unpacked, its changelog, the hardening of the program, and a
# clean install and removal with dpkg in a throwaway root.
set -euo pipefail
work=${1:?usage: check_deb.sh WORK_DIR VERSION}
version=${2:?usage: check_deb.sh WORK_DIR VERSION}
here=$(cd "$(dirname "$0")" && pwd)
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

bash "$here/../../packaging/build-deb.sh" "$work/build"
deb=$(ls "$work"/build/*.deb)
dpkg-deb --info "$deb"

# Debian's own checker of packages; an override in the package silences a tag only with its
# reason written beside it (packaging/lintian-overrides).
lintian --fail-on error,warning "$deb" || fail "lintian"

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == tavelune ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version-"* ]] || fail "Version $(field Version) is not $version"
[[ $(field Section) == games ]] || fail "Section is $(field Section)"
[[ $(field Priority) == optional ]] || fail "Priority is $(field Priority)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ $(field Description | wc -l) -ge 2 ]] || fail "Description has no long description"
# dpkg-shlibdeps must have found the Qt libraries and libpulse (the sound); the X11 platform plugin is named by hand.
# Libraries renamed for 64-bit time (libqt6core6t64) count as the libraries they were.
depends=$(field Depends)
names=$(sed -E 's/ \([^)]*\)//g; s/, */\n/g' <<<"$depends")
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libpulse0 qt6-qpa-plugins; do
    grep -qxF -e "$needed" -e "${needed}t64" <<<"$names" || fail "Depends lacks $needed: $depends"
done
[[ $(field Recommends) == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland: $(field Recommends)"

# Every dependency is satisfiable here: apt accepts the package (a simulation, nothing changes).
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"
    fail "apt-get cannot install the package"
}

while read -r mode owner _; do
    [[ $owner == root/root ]] || fail "a file is owned by $owner"
    [[ ${mode:8:1} != w ]] || fail "a file is writable by others ($mode)"
done < <(dpkg-deb --contents "$deb")

rm -rf "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
bash "$here/check_tree.sh" "$work/unpacked" "$version" games || fail "unpacked layout"
rm -rf "$work/control"
dpkg-deb --control "$deb" "$work/control"
(cd "$work/unpacked" && md5sum --check --quiet "$work/control/md5sums") || fail "md5sums"
# The newest changelog entry is this very package, signed by its maintainer.
zcat "$work/unpacked/usr/share/doc/tavelune/changelog.Debian.gz" >"$work/changelog"
entry() { dpkg-parsechangelog --file "$work/changelog" --show-field "$1"; }
[[ $(entry Version) == "$(field Version)" ]] ||
    fail "the changelog's newest entry is $(entry Version), the package $(field Version)"
[[ $(entry Maintainer) == "$(field Maintainer)" ]] ||
    fail "the changelog is signed by $(entry Maintainer), the package's maintainer is $(field Maintainer)"
# Fortify turns a libc call into its checked form only where the compiler knows the size of the
# buffer and cannot prove the call safe; this program has no such call, so hardening-check would
# find only unchecked memcpy and memset and call fortify missing. Fortify is checked where it is
# decided instead: every compilation of the package build has it, optimisation on.
# Control-flow protection has one form on each architecture (an architecture missing here has
# none): the flag every compilation must carry, the mark the linker gives a program whose objects
# all carry it, and the hardening-check test of that mark. A program is marked only when every
# object linked into it is, the C library's start files included; where they are not (Debian 12
# and 13 alike on amd64), the program cannot be, and every compilation having the flag is what can
# be checked.
case $(dpkg --print-architecture) in
amd64 | i386) control_flow=(-fcf-protection 'x86 feature: IBT, SHSTK' cfprotection) ;;
arm64) control_flow=(-mbranch-protection=standard 'AArch64 feature: BTI, PAC' branchprotection) ;;
*) control_flow=() ;;
esac
# unmarked_start_file MARK: the first of the start files linked into every program that lacks MARK.
unmarked_start_file() {
    local name file
    for name in Scrt1.o crti.o crtbeginS.o crtendS.o crtn.o; do
        file=$(c++ -print-file-name="$name")
        grep -qF "$1" <<<"$(readelf -n "$file")" || { echo "$file" && return 0; }
    done
    return 1
}
not_asked=(--nofortify)
for test in cfprotection branchprotection; do
    # Debian 12's hardening-check has no branch protection test.
    grep -q -- "--no$test" <<<"$(hardening-check --help 2>&1)" || continue
    if [[ $test != "${control_flow[2]:-}" ]]; then
        not_asked+=("--no$test")
    elif unmarked=$(unmarked_start_file "${control_flow[1]}"); then
        echo "$unmarked is not marked '${control_flow[1]}': hardening-check does not ask for it"
        not_asked+=("--no$test")
    fi
done
hardening-check "${not_asked[@]}" "$work/unpacked/usr/games/tavelune" || fail "hardening"
# Every compilation has fortify with optimisation on, the hardening flags that dpkg-buildflags
# gives on this architecture, and the architecture's control-flow protection.
compilations=$(grep '"command":' "$work/build/compile_commands.json")
count=$(wc -l <<<"$compilations")
with=$(grep -cE -- ' -D_FORTIFY_SOURCE=[23] .* -O[23s] | -O[23s] .* -D_FORTIFY_SOURCE=[23] ' <<<"$compilations" || true)
[[ $with -eq $count ]] || fail "$with of $count compilations have fortify with optimisation on"
[[ -n ${control_flow[0]:-} ]] ||
    echo "$(dpkg --print-architecture) has no control-flow protection flag: none is asked for"
for flag in $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS) \
    $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) ${control_flow[0]:-}; do
    [[ $flag == -O* || $flag == -g* || $flag == -ffile-prefix-map=* ]] && continue
    with=$(grep -cF -- " $flag " <<<"$compilations" || true)
    [[ $with -eq $count ]] || fail "$with of $count compilations have $flag"
done

# A real install and removal by dpkg into a throwaway root: the package must leave nothing behind.
root=$work/root
rm -rf "$root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --force-not-root --force-depends --log=/dev/null "$@"; }
dpkg_root --install "$deb" || fail "dpkg --install"
[[ $(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' tavelune) == "install ok installed" ]] ||
    fail "the package is not installed in the throwaway root"
bash "$here/check_tree.sh" "$root" "$version" games || fail "installed layout"
dpkg_root --purge tavelune || fail "dpkg --purge"
left=$(find "$root" -path "$root/var" -prune -o ! -path "$root" -print)
[[ -z $left ]] || fail "removal left files behind: $left"

exit $status
