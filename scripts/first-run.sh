#!/usr/bin/env bash
# The first start on this machine: creates the embedded database in
# ${VELKOR_DATA_DIR:-${XDG_DATA_HOME:-~/.local/share}/Velkor} and writes the
# machine settings to the place velkor looks at first when it is started
# directly (~/.config/Fennick-Net/Velkor6-machine.conf, or the file named by
# VELKOR_MACHINE_SETTINGS). Does nothing when the database is there already.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELKOR_BUILD_DIR:-$root/build}"
data="${VELKOR_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Velkor}"

[ -f "$data/verwaltung.mdb" ] && exit 0

# The documented demo password; the first logon asks for a new one.
password="${VELKOR_ADMIN_PASSWORD:-Velkor-Demo1}"
VELKOR_ADMIN_PASSWORD="$password" "$build/app/velkor" --create-database "$data"
echo "Erste Anmeldung: Benutzer 'admin', Passwort '$password' (muss geändert werden)."
# For a first look: VELKOR_DEMO_EMPLOYEES=12 bash scripts/run.sh fills in
# demonstration employees with this year's entries.
if [ "${VELKOR_DEMO_EMPLOYEES:-0}" -gt 0 ]; then
  "$build/app/velkor" --demo-data "$VELKOR_DEMO_EMPLOYEES"
else
  echo "Demodaten: VELKOR_DEMO_EMPLOYEES=12 beim ersten Start setzen oder '$build/app/velkor --demo-data 12'."
fi
