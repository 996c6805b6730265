#!/usr/bin/env bash
# Starts a throwaway MariaDB server in its own data folder, reachable only
# through a socket in that folder, and prints the VELKOR_TEST_MYSQL value
# for the tests. Usage: start-mariadb.sh <folder>; stop with
# kill "$(cat <folder>/mariadb.pid)".
set -euo pipefail
dir="$1"
mkdir -p "$dir"
datadir="$dir/data"
socket="$dir/mysqld.sock"
user="$(id -un)"

if [ ! -d "$datadir/mysql" ]; then
  mariadb-install-db --no-defaults --datadir="$datadir" --user="$user" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1
fi
mariadbd --no-defaults --datadir="$datadir" --socket="$socket" --skip-networking \
  --pid-file="$dir/mariadb.pid" --user="$user" --character-set-server=utf8mb4 \
  --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=2 \
  >"$dir/server.log" 2>&1 &

for _ in $(seq 1 100); do
  if mariadb-admin --no-defaults --socket="$socket" -uroot ping >/dev/null 2>&1; then
    echo "server=$socket;user=root;password="
    exit 0
  fi
  sleep 0.2
done
echo "MariaDB did not start; see $dir/server.log" >&2
exit 1
