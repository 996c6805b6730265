#!/usr/bin/env bash
# Installs what is missing, builds the two programs, creates the embedded
# database on the first run and starts velkor on it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELKOR_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" velkor Linkwerk
"$root/scripts/first-run.sh"

exec "$build/app/velkor" "$@"
