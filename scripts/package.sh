#!/usr/bin/env bash
# Builds the Debian package build/velkor_<version>_amd64.deb (installs what
# is missing, builds, runs CPack). Install it with
#   sudo apt install ./build/velkor_<version>_amd64.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELKOR_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
cpack -G DEB >/dev/null
ls "$build"/velkor_*_amd64.deb
