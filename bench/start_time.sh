#!/usr/bin/env bash
# Start time of velkor against a bare Qt window, from the command to the
# painted logon panel (velkor --quit-when-shown) and to the painted window
# (bench/bare_window), on the offscreen platform and under a virtual X
# server, runs alternating. Prints the median of each and their ratio.
# Usage: bench/start_time.sh [runs]   (default 20; build first)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELKOR_BUILD_DIR:-$root/build}"
runs="${1:-20}"
velkor="$build/app/velkor"
bare="$build/bench/bare_window"
[ -x "$velkor" ] && [ -x "$bare" ] || { echo "Build first: $velkor and $bare are needed." >&2; exit 2; }

work="$(mktemp -d /tmp/velkor-start.XXXXXX)"
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

export VELKOR_MACHINE_SETTINGS="$work/machine.conf" VELKOR_USER_SETTINGS="$work/user.conf"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
VELKOR_ADMIN_PASSWORD='Start-Messung-1' "$velkor" --create-database "$work/db" >/dev/null

# Milliseconds of one run of the command.
elapsed() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
  local label="$1" bare_file="$work/bare" velkor_file="$work/velkor"
  : >"$bare_file"; : >"$velkor_file"
  elapsed "$bare" >/dev/null; elapsed "$velkor" --quit-when-shown >/dev/null # warm the caches
  for _ in $(seq 1 "$runs"); do
    elapsed "$bare" >>"$bare_file"
    elapsed "$velkor" --quit-when-shown >>"$velkor_file"
  done
  local b v
  b=$(median <"$bare_file"); v=$(median <"$velkor_file")
  awk -v l="$label" -v b="$b" -v v="$v" -v n="$runs" 'BEGIN {
    printf "%-10s bare window %7.1f ms   velkor %7.1f ms   ratio %.2f   (median of %d runs each)\n", l, b / 1000, v / 1000, v / b, n }'
}

QT_QPA_PLATFORM=offscreen measure offscreen

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do
  DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
DISPLAY="$display" QT_QPA_PLATFORM=xcb measure xvfb
