#!/usr/bin/env bash
# check_tree.sh ROOT VERSION BINDIR: the game as installed under ROOT (a staging folder standing
# for /) with prefix /usr, its program in /usr/BINDIR, has every file where the desktop and man
# look for it; the desktop entry and the AppStream metainfo pass their validators without errors
# or warnings and agree with each other and with the installed files; the manual pages format
# without a warning.
set -euo pipefail
usage="usage: check_tree.sh ROOT VERSION BINDIR"
root=${1:?$usage}
version=${2:?$usage}
bindir=${3:?$usage}
id=io.github.tavelune.tavelune
usr=$root/usr
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

expected=(
    "$usr/$bindir/tavelune"
    "$desktop"
    "$metainfo"
    "$usr/share/doc/tavelune/copyright"
    "$usr/share/icons/hicolor/scalable/apps/$id.svg"
    "$usr/share/doc/tavelune/changelog.Debian.gz"
    "$usr/share/man/man6/tavelune.6.gz"
    "$usr/share/man/fr/man6/tavelune.6.gz"
)
for size in 16 24 32 48 64 128 256 512; do
    expected+=("$usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [[ -f $file ]] || fail "missing ${file#"$root"}"
done
[[ -x $usr/$bindir/tavelune ]] || fail "/usr/$bindir/tavelune is not executable"
[[ $status -eq 0 ]] || exit 1

# desktop-file-validate exits 0 after warnings, so its report is read as well.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
if grep -Eq 'error:|warning:' <<<"$report"; then fail "desktop-file-validate reports problems"; fi
[[ -z $report ]] || echo "$report"

# appstreamcli fails on warnings too; validate-tree also checks the metainfo against the
# desktop entry it launches. Its pedantic remarks are read as well and must be none, save one
# from validators older than AppStream 1.0 (Debian 12's 0.16): "unknown-tag developer". They
# predate the <developer> element that 1.0 asks for in place of <developer_name>, and no one
# form of the developer's name leaves both without a remark.
report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate"
echo "$report"
remarks=$(grep -E '^[EWIP]: ' <<<"$report" || true)
if [[ $(appstreamcli --version) =~ version:\ 0\. ]]; then
    remarks=$(grep -Ev ': unknown-tag developer$' <<<"$remarks" || true)
fi
[[ -z $remarks ]] || fail "appstreamcli validate --pedantic remarks: $remarks"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

key() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(key Icon) == "$id" ]] || fail "desktop Icon=$(key Icon), the installed icon is $id"
[[ $(key Exec) == tavelune ]] || fail "desktop Exec=$(key Exec) is not the installed tavelune"
[[ ";$(key Categories)" == *";Game;"* ]] || fail "the desktop entry is not in the Game category"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $id.desktop"
grep -q "<binary>tavelune</binary>" "$metainfo" || fail "metainfo does not provide the binary"
newest=$(grep -o -m1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[[ $newest == "$version" ]] || fail "newest metainfo release is $newest, the program is $version"

# groff's warnings all on (-ww), its output thrown away (-z): it must say nothing. lexgrog reads
# the NAME (NOM) line as man-db's whatis does.
for page in "$usr/share/man/man6/tavelune.6.gz" "$usr/share/man/fr/man6/tavelune.6.gz"; do
    messages=$(zcat "$page" | LC_ALL=C.UTF-8 groff -k -ww -z -man 2>&1)
    [[ -z $messages ]] || fail "${page#"$root"}: groff says: $messages"
    lexgrog "$page" | grep -q ': "tavelune - ' || fail "${page#"$root"}: no whatis entry"
done

exit $status
