#!/usr/bin/env bash
# check_screenshots.sh SOURCE_DIR: every screenshot the metainfo names is a committed picture of
# packaging/screenshots/ (the address is that file in the project's repository) of the size
# stated beside it, with a caption; and every committed screenshot is named there.
set -euo pipefail
source_dir=${1:?usage: check_screenshots.sh SOURCE_DIR}
metainfo=$source_dir/packaging/io.github.tavelune.tavelune.metainfo.xml
folder=$source_dir/packaging/screenshots
prefix=https://raw.githubusercontent.com/tavelune/tavelune/main/packaging/screenshots/
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

named=()
while read -r width height url; do
    [[ $url == "$prefix"* ]] || fail "$url is not a file of packaging/screenshots/ in the repository"
    file=${url#"$prefix"}
    named+=("$file")
    [[ -f $folder/$file ]] || {
        fail "$file is not committed"
        continue
    }
    size=$(identify -format '%m %w %h' "$folder/$file")
    [[ $size == "PNG $width $height" ]] || fail "$file is $size, the metainfo says PNG $width $height"
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\([^<]*\)</image>.*|\1 \2 \3|p' "$metainfo")
[[ ${#named[@]} -gt 0 ]] || fail "the metainfo names no screenshot"

screenshots=$(grep -c '<screenshot[ >]' "$metainfo")
captions=$(grep -c '<caption>' "$metainfo")
[[ $captions -eq $screenshots && ${#named[@]} -eq $screenshots ]] ||
    fail "$screenshots screenshots, ${#named[@]} images, $captions captions"

for path in "$folder"/*.png; do
    [[ " ${named[*]} " == *" $(basename "$path") "* ]] || fail "$(basename "$path") is named nowhere"
done
exit $status
