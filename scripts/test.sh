#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, starts a throwaway
# MariaDB server (and the test directory server when its script is there),
# runs every test with CTest and stops the servers again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELKOR_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

services="$(mktemp -d /tmp/velkor-test-services.XXXXXX)"
cleanup() {
  [ -f "$services/mariadb/mariadb.pid" ] && kill "$(cat "$services/mariadb/mariadb.pid")" 2>/dev/null || true
  [ -x "$root/scripts/start-slapd.sh" ] && "$root/scripts/start-slapd.sh" stop "$services/slapd" >/dev/null 2>&1 || true
  rm -rf "$services"
}
trap cleanup EXIT

if mysql_spec="$("$root/scripts/start-mariadb.sh" "$services/mariadb")"; then
  export VELKOR_TEST_MYSQL="$mysql_spec"
  echo "MariaDB test server: $VELKOR_TEST_MYSQL"
elif [ "${CI:-}" = "true" ]; then
  echo "The MariaDB test server did not start." >&2
  exit 1
fi

if [ -x "$root/scripts/start-slapd.sh" ]; then
  if ldap_env="$("$root/scripts/start-slapd.sh" start "$services/slapd")"; then
    eval "$ldap_env"
  elif [ "${CI:-}" = "true" ]; then
    echo "The LDAP test server did not start." >&2
    exit 1
  fi
fi

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
