#!/usr/bin/env bash
# check_install.sh BUILD_DIR STAGING VERSION: `cmake --install` of BUILD_DIR, with prefix /usr,
# into the fresh folder STAGING, gives a tree that check_tree.sh accepts.
set -euo pipefail
build_dir=${1:?usage: check_install.sh BUILD_DIR STAGING VERSION}
staging=${2:?usage: check_install.sh BUILD_DIR STAGING VERSION}
version=${3:?usage: check_install.sh BUILD_DIR STAGING VERSION}
rm -rf "$staging"
DESTDIR=$staging cmake --install "$build_dir" --prefix /usr
bash "$(dirname "$0")/check_tree.sh" "$staging" "$version" bin
