#!/usr/bin/env bash
# Builds the Debian package of the game from a Release build of its own: build-deb.sh BUILD_DIR.
# Only what the package holds is built; the package lands in BUILD_DIR, and its path is the
# last line printed.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:?usage: build-deb.sh BUILD_DIR}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DTAVELUNE_DEBIAN_PACKAGE=ON
cmake --build "$build_dir" --target tavelune_installable -j "${JOBS:-$(nproc)}"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/*.deb
