#!/usr/bin/env bash
# command_line_test.sh PATH/TO/tavelune VERSION: runs the real program with no display at all
# (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM) on each command line of the table below.
# Had it started Qt's GUI, it would abort for want of a display; instead each command line must
# end with its status and print only what the table expects, on the expected stream.
set -euo pipefail
game=${1:?usage: command_line_test.sh PATH/TO/tavelune VERSION}
version=${2:?usage: command_line_test.sh PATH/TO/tavelune VERSION}
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

help='^Utilisation : tavelune \[OPTION\]$'
try='^Essayez « tavelune --help » pour en savoir plus\.$'
# exit status | a line of standard output (extended regex; empty: no output) | a line of
# standard error (likewise) | the arguments
cases=(
    "0|$help||--help"
    "0|$help||-h"
    "0|^Tavelune ${version//./\\.}\$||--version"
    "0|$help||--version --help"
    "0|^Tavelune ${version//./\\.}\$||-platform offscreen --display :9 --version"
    "0|$help||-style=Fusion --stylesheet x.qss -reverse -widgetcount -qmljsdebugger=port:1 -h"
    "2||^tavelune : option inconnue « --aide »\$|--aide"
    "2||$try|--aide"
    "2||^tavelune : option inconnue « -help »\$|-help"
    "2||^tavelune : argument inattendu « partie »\$|partie"
    "2||^tavelune : argument inattendu « - »\$|-"
    "2||^tavelune : option inconnue « --bogus »\$|--help --bogus"
    "2||^tavelune : l'option « -platform » demande une valeur\$|--version -platform"
)

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for case in "${cases[@]}"; do
    IFS='|' read -r want_status want_out want_err arguments <<<"$case"
    read -ra words <<<"$arguments"
    got_status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" "${words[@]}" >"$out" 2>"$err" ||
        got_status=$?
    [[ $got_status == "$want_status" ]] ||
        fail "tavelune $arguments: status $got_status, not $want_status; stderr: $(cat "$err")"
    for stream in out err; do
        want=want_$stream
        file=${!stream}
        if [[ -z ${!want} ]]; then
            [[ ! -s $file ]] || fail "tavelune $arguments: unexpected std$stream: $(cat "$file")"
        else
            grep -Eq -- "${!want}" "$file" ||
                fail "tavelune $arguments: no std$stream line matches ${!want}: $(cat "$file")"
        fi
    done
done
exit $status
