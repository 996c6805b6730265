#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded database on the
# first run and starts velkor on it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELKOR_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

data="${VELKOR_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Velkor}"
export VELKOR_MACHINE_SETTINGS="${VELKOR_MACHINE_SETTINGS:-${XDG_CONFIG_HOME:-$HOME/.config}/Fennick-Net/Velkor6-machine.conf}"
mkdir -p "$(dirname "$VELKOR_MACHINE_SETTINGS")"

if [ ! -f "$data/verwaltung.mdb" ]; then
  # The documented demo password; the first logon asks for a new one.
  VELKOR_ADMIN_PASSWORD="${VELKOR_ADMIN_PASSWORD:-Velkor-Demo1}" \
    "$build/app/velkor" --create-database "$data"
  echo "Erste Anmeldung: Benutzer 'admin', Passwort '${VELKOR_ADMIN_PASSWORD:-Velkor-Demo1}' (muss geändert werden)."
  # For a first look: VELKOR_DEMO_EMPLOYEES=12 bash scripts/run.sh fills in
  # demonstration employees with this year's entries.
  if [ "${VELKOR_DEMO_EMPLOYEES:-0}" -gt 0 ]; then
    "$build/app/velkor" --demo-data "$VELKOR_DEMO_EMPLOYEES"
  else
    echo "Demodaten: VELKOR_DEMO_EMPLOYEES=12 beim ersten Start setzen oder '$build/app/velkor --demo-data 12'."
  fi
fi

exec "$build/app/velkor" "$@"
