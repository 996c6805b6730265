#!/usr/bin/env bash
# The scale table: demo data for N employees (a year of entries up to
# yesterday's date in the year, closed periods) on the embedded kind and on
# MariaDB, with the time it took, the size on disk, the number of files and
# the peak resident memory of the generating program.
# Usage: bench/scale.sh [N …]   (default 100 1000 10000; build first)
# MariaDB: VELKOR_TEST_MYSQL names the server (scripts/start-mariadb.sh);
# without it only the embedded kind is measured. The databases are kept in
# $VELKOR_SCALE_DIR (default a new folder under /tmp) for the logon and
# overview benchmarks: its machine settings files are <kind>-<N>.conf.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELKOR_BUILD_DIR:-$root/build}"
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100 1000 10000)
dir="${VELKOR_SCALE_DIR:-$(mktemp -d /tmp/velkor-scale.XXXXXX)}"
mkdir -p "$dir"
export VELKOR_USER_SETTINGS="$dir/user.conf"

socket="" user=""
if [ -n "${VELKOR_TEST_MYSQL:-}" ]; then
  socket="$(sed -n 's/.*server=\([^;]*\).*/\1/p' <<<"$VELKOR_TEST_MYSQL")"
  user="$(sed -n 's/.*user=\([^;]*\).*/\1/p' <<<"$VELKOR_TEST_MYSQL")"
fi

# Runs the demo data and prints "seconds peak-kilobytes".
fill() {
  local log="$dir/$1-$2.log"
  /usr/bin/time -f "%e %M" -o "$dir/time" "$build/app/velkor" --demo-data "$2" >"$log" 2>&1
  cat "$dir/time"
}

printf '%-8s %7s %10s %10s %8s %12s\n' kind N seconds size files "peak RSS"
for n in "${counts[@]}"; do
  export VELKOR_MACHINE_SETTINGS="$dir/embedded-$n.conf"
  rm -rf "$dir/embedded-$n" "$VELKOR_MACHINE_SETTINGS"
  VELKOR_ADMIN_PASSWORD='Skala-Messung-1' "$build/app/velkor" --create-database "$dir/embedded-$n" >/dev/null
  read -r seconds kb < <(fill embedded "$n")
  printf '%-8s %7s %10s %10s %8s %9s MB\n' embedded "$n" "$seconds" "$(du -sh "$dir/embedded-$n" | cut -f1)" \
    "$(find "$dir/embedded-$n" -type f | wc -l)" "$((kb / 1024))"

  [ -n "$socket" ] || continue
  export VELKOR_MACHINE_SETTINGS="$dir/mariadb-$n.conf"
  schema="velkor_scale_$n"
  mariadb --no-defaults --socket="$socket" -u"$user" -e "DROP DATABASE IF EXISTS $schema"
  rm -f "$VELKOR_MACHINE_SETTINGS"
  "$build/bench/scale_database" "$VELKOR_MACHINE_SETTINGS" "$socket" "$schema" "$user"
  read -r seconds kb < <(fill mariadb "$n")
  datadir="$(mariadb --no-defaults --socket="$socket" -u"$user" -N -e "SELECT @@datadir")"
  size="$(du -sh "$datadir/$schema" | cut -f1)"
  printf '%-8s %7s %10s %10s %8s %9s MB\n' mariadb "$n" "$seconds" "$size" "-" "$((kb / 1024))"
done
echo "databases in $dir"
